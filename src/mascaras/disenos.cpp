/*
 * Turns a theme id into finished art on a canvas made for that one call. generar first diverts
 * "udechile", which has no row; the other ids go through diseno_de, a scan of DISENOS. The row
 * found supplies both the canvas size and the function that draws on it.
 */
#include "mascaras/disenos.h"

#include "mascaras/disenos_clubes.h"
#include "mascaras/disenos_series.h"
#include "mascaras/mascara_chuncho.h"
#include "mascaras/mascaras_skins.h"

namespace mascaras_skins {

const std::array<Diseno, 17> DISENOS{{
    {"colocolo", colocolo, TAM_C},
    {"ucatolica", ucatolica, TAM_C},
    {"cobreloa", cobreloa, {820, 680}},
    {"unionespanola", unionespanola, TAM_C},
    {"audax", audax, TAM_C},
    {"palestino", palestino, TAM_C},
    {"realmadrid", realmadrid, TAM_C},
    {"barcelona", barcelona, TAM_C},
    {"river", river, TAM_C},
    {"boca", boca, TAM_C},
    {"galaxia", galaxia, TAM_S},
    {"apocalipsis", apocalipsis, TAM_S},
    {"laboratorio", laboratorio, TAM_S},
    {"reinos", reinos, TAM_S},
    {"mafia", mafia, TAM_S},
    {"misterio80", misterio80, TAM_S},
    {"grafito", grafito, {820, 720}},
}};

const Diseno& diseno_de(std::string_view id) {
  for (const Diseno& d : DISENOS)
    if (d.id == id) return d;
  // Relies on grafito being the last row: one appended after it would become the fallback.
  return DISENOS.back();
}

ArteZonas generar(std::string_view skin, double e, mascara::Encima encima,
                  std::optional<std::uint64_t> semilla) {
  if (skin == "udechile") return mascara_chuncho::generar(e, encima, semilla);
  const Diseno& d = diseno_de(skin);
  Lienzo L(d.tam, e, semilla);
  return d.fn(L, encima);
}

}  // namespace mascaras_skins
