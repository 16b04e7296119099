// A sports API cup scoreboard, answering the current and the season's years alike, as the
// statistics cup phases read it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "deportes/estadisticas.h"
#include "estadisticas_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t n) {
  const std::string cuerpo(reinterpret_cast<const char*>(datos), n);
  estadisticas::Estadisticas est(fuzz::sirviendo(cuerpo));
  (void)est.copa(*estadisticas::liga("eng.fa"));
  return 0;
}
