// A sports API league scoreboard, as the games in play read it, applied to a standings
// answer of the same bytes and to a fixed table.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>

#include "deportes/estadisticas.h"
#include "estadisticas_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t n) {
  const std::string cuerpo(reinterpret_cast<const char*>(datos), n);
  estadisticas::Estadisticas est(fuzz::sirviendo(cuerpo));
  const auto& chi = *estadisticas::liga("chi.1");
  const auto juegos = est.en_juego(chi);
  (void)estadisticas::en_vivo(est.tabla(chi), juegos);

  auto t = std::make_shared<estadisticas::TablaPosiciones>();
  t->columnas = {"PJ", "G", "E", "P", "DG", "Pts"};
  t->grupos.push_back({"", {}});
  for (const auto& j : juegos)
    for (const auto& id : {j.local, j.visita})
      t->grupos[0].filas.push_back(estadisticas::nueva_fila("9", id, id, "", {"99999999999999", "-", "+", "", "-5", "7"}));
  (void)estadisticas::en_vivo(t, juegos);
  return 0;
}
