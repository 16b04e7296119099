// Geometry questions the mask window asks of its art and zones, in pixels of the art at its
// displayed size. Pure functions.
#pragma once

#include "mascaras/zonas.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace mascara {

// The action of the first button (table order) whose circle widened by 4 pixels holds (x, y),
// boundary included; none when no button does.
std::optional<AccionBoton> boton_en(const Zonas& zonas, double x, double y);

// A run of row y covering [x0, x1).
struct Tramo {
  int y, x0, x1;
  friend bool operator==(const Tramo&, const Tramo&) = default;
};
// Runs of pixels at or above umbral, row by row, left to right.
std::vector<Tramo> tramos(const Gris& alfa, int umbral = 128);

// The band (izq, der) centred on the label's x that no button in its way covers.
std::pair<int, int> espacio_rotulo(const Zonas& zonas, int ancho_arte, double media_alto);

}  // namespace mascara
