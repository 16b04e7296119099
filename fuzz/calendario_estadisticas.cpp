// A sports API team schedule answer, as the statistics calendar reads it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "deportes/estadisticas.h"
#include "estadisticas_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t n) {
  const std::string cuerpo(reinterpret_cast<const char*>(datos), n);
  estadisticas::Estadisticas est(fuzz::sirviendo(cuerpo));
  const auto ps = est.calendario(*estadisticas::liga("chi.1"), "1");
  for (const auto& p : ps) {
    (void)estadisticas::resultado(p);
    (void)estadisticas::fecha_chile(p.fecha);
  }
  (void)estadisticas::resumen(ps);
  return 0;
}
