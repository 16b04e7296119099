// The design table and its dispatcher: the one way to a theme's mask art.
//
// Layout of src/mascaras (mask art):
//   mascaras_arte.h/.cpp     the kit: canvas, shading, outlines, rings, finish
//   mascaras_skins.h/.cpp    club pieces: crest, ribbon, club finish, hands; club constants
//   mascara_primitivas.h     colour text and mix, gradient, metal finish, the button painter
//   mascara_geometria.h      button hit test, opaque runs, label band
//   mascara.h                masters on disk, the choice of art, the generic club design
//   disenos.h/.cpp           this table, generar, and the neutral design grafito (grafito.cpp)
//   disenos_clubes.h         the owl (mascara_chuncho.h) and the ten club designs
//   disenos_series.h         the six series designs
//   One .cpp per design, named after it (colocolo.cpp, galaxia.cpp, ...). Designs not written
//   yet live in disenos_clubes_pendientes.cpp / disenos_series_pendientes.cpp and draw grafito;
//   a design's own .cpp replaces its line there.
//
// A design function: ArteZonas fn(Lienzo& L, mascara::Encima encima). L is a fresh canvas of
// the design's size at the requested scale (made here); encima is the action key of the
// button under the pointer ("" for none), handed unchanged to the finish. The function lays
// its pieces back to front and returns what L.terminar (or club_fin) returns. It keeps no
// state; errors are not caught.
#pragma once

#include "mascaras/mascaras_skins.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>
#include <utility>

namespace mascaras_skins {

using FnDiseno = ArteZonas (*)(mascaras_arte::Lienzo& L, mascara::Encima encima);

struct Diseno {
  std::string_view id;
  FnDiseno fn;
  std::pair<int, int> tam;  // design size, design units
};

// Seventeen rows in table order; "udechile" has none (the owl draws on its own canvas).
extern const std::array<Diseno, 17> DISENOS;

// The row of that id (exact match), else the row of "grafito".
const Diseno& diseno_de(std::string_view id);

// The art of theme skin at scale e: "udechile" goes to the owl, every other id to its row
// (grafito when it has none). semilla fixes the grain.
ArteZonas generar(std::string_view skin, double e = 1.0, mascara::Encima encima = {},
                  std::optional<std::uint64_t> semilla = std::nullopt);

// The neutral design (Kuvo over a graphite capsule), 820 × 720.
ArteZonas grafito(mascaras_arte::Lienzo& L, mascara::Encima encima);

}  // namespace mascaras_skins
