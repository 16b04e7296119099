// One mDNS datagram as a Google Cast device's answer.
#include "tv/cast_casa.h"

#include <cstdint>
#include <stdexcept>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t largo) {
  const std::string_view d(reinterpret_cast<const char*>(datos), largo);
  cast_casa::leer_mdns(d);
  if (largo > 0) {
    try {
      cast_casa::nombre_dns(d, datos[0] % largo);
    } catch (const std::out_of_range&) {
    }
  }
  return 0;
}
