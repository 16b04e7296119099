// A sports API web team search answer, as the statistics team search reads it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "deportes/estadisticas.h"
#include "estadisticas_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t n) {
  const std::string cuerpo(reinterpret_cast<const char*>(datos), n);
  estadisticas::Estadisticas est(fuzz::sirviendo(cuerpo));
  (void)est.buscar_equipos("colo colo");
  // The query itself is outside text too.
  (void)estadisticas::buscar(cuerpo, nullptr);
  (void)estadisticas::norm(cuerpo);
  (void)estadisticas::temporada(cuerpo);
  (void)estadisticas::nombre_ronda(cuerpo);
  (void)estadisticas::traducir_nota_partido(cuerpo);
  return 0;
}
