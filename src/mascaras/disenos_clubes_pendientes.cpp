// Club designs not written yet: each draws the neutral design until its own .cpp replaces
// its line here.
#include "mascaras/disenos_clubes.h"
#include "mascaras/mascara_chuncho.h"

namespace mascaras_skins {

ArteZonas colocolo(Lienzo& L, std::string_view encima) { return grafito(L, encima); }
// L was made from this id's own row, so its size is TAM_C and not grafito's 820 × 720; grafito
// places its shapes at fixed coordinates and does not adapt to the difference.
ArteZonas ucatolica(Lienzo& L, std::string_view encima) { return grafito(L, encima); }
ArteZonas cobreloa(Lienzo& L, std::string_view encima) { return grafito(L, encima); }
ArteZonas unionespanola(Lienzo& L, std::string_view encima) { return grafito(L, encima); }
ArteZonas audax(Lienzo& L, std::string_view encima) { return grafito(L, encima); }
ArteZonas palestino(Lienzo& L, std::string_view encima) { return grafito(L, encima); }
ArteZonas realmadrid(Lienzo& L, std::string_view encima) { return grafito(L, encima); }
ArteZonas barcelona(Lienzo& L, std::string_view encima) { return grafito(L, encima); }
ArteZonas river(Lienzo& L, std::string_view encima) { return grafito(L, encima); }
ArteZonas boca(Lienzo& L, std::string_view encima) { return grafito(L, encima); }

}  // namespace mascaras_skins

namespace mascara_chuncho {

// Takes a scale and a seed instead of a canvas, because the dispatcher calls it before any row,
// and so any size, is looked up.
mascara::ArteZonas generar(double e, std::string_view encima, std::optional<std::uint64_t> semilla) {
  // 30 units taller than grafito's own size.
  mascaras_skins::Lienzo L({820, 750}, e, semilla);
  return mascaras_skins::grafito(L, encima);
}

}  // namespace mascara_chuncho
