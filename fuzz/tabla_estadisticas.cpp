// A sports API standings or rankings answer, as the statistics tables read it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "deportes/estadisticas.h"
#include "estadisticas_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t n) {
  const std::string cuerpo(reinterpret_cast<const char*>(datos), n);
  estadisticas::Estadisticas est(fuzz::sirviendo(cuerpo));
  for (const char* id : {"chi.1", "conmebol.libertadores", "nba", "f1", "atp"}) {
    const auto t = est.tabla(*estadisticas::liga(id));
    (void)estadisticas::equipo_del_tema("Colo-Colo", t.get());
    (void)estadisticas::buscar("colo", t.get());
  }
  return 0;
}
