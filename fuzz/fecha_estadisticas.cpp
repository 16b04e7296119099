// A match start as the sports API writes it, read into the Chile time the statistics page
// shows, and the page's search over a table whose team names are the same bytes.
#include <cstddef>
#include <cstdint>
#include <string>

#include "deportes/estadisticas.h"
#include "deportes/estadisticas_pagina.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t n) {
  const std::string t(reinterpret_cast<const char*>(datos), n);
  (void)estadisticas::pagina::cuando(t);
  estadisticas::TablaPosiciones tabla;
  tabla.columnas = {"Pts"};
  tabla.grupos = {{"", {estadisticas::nueva_fila("1", t, t, "", {t})}}};
  (void)estadisticas::pagina::buscar_izq(t.empty() ? std::string("a") : t, &tabla, t, {});
  (void)estadisticas::pagina::fichas(tabla.grupos[0].filas[0], tabla.columnas);
  return 0;
}
