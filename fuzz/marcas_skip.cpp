// The skip service's answer: intro, recap and credits marks, then the decisions the player
// takes from them at a few positions and durations.
#include "reproduccion/marcas_skip.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t largo) {
  const auto m = marcas_skip::parsear(std::string_view(reinterpret_cast<const char*>(datos), largo));
  if (!m) return 0;
  for (const std::int64_t dur : {std::int64_t{0}, std::int64_t{2'700'000}, INT64_MAX}) {
    for (const std::int64_t pos : {std::int64_t{0}, std::int64_t{60'000}, dur}) {
      marcas_skip::boton_activo(pos, dur, m, nullptr);
      const auto outro = marcas_skip::inicio_creditos(m, dur);
      marcas_skip::momento_siguiente(pos, dur, outro, true, false);
    }
    marcas_skip::usa_aprendida(m, dur, nullptr);
  }
  return 0;
}
