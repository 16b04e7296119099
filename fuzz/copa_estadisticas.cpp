// A sports API cup scoreboard, answering the current and the season's years alike, as the
// statistics cup phases read it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "deportes/estadisticas.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t n) {
  const std::string cuerpo(reinterpret_cast<const char*>(datos), n);
  estadisticas::Estadisticas::Config c;
  c.pedir = [&](const red::Peticion& p) { return red::Respuesta{200, {}, cuerpo, p.url}; };
  c.reloj = [] { return 1'800'000'000.0; };
  c.hoy = [] { return std::chrono::year_month_day{std::chrono::year{2026} / 5 / 10}; };
  estadisticas::Estadisticas est(c);
  (void)est.copa(*estadisticas::liga("eng.fa"));
  return 0;
}
