// One SSDP answer datagram.
#include "tv/cast_dlna.h"

#include <cstdint>
#include <string_view>

// Passes the whole input to location_ssdp and ignores the result; only a crash or an escaping
// exception counts.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t largo) {
  cast_casa::location_ssdp(std::string_view(reinterpret_cast<const char*>(datos), largo));
  return 0;
}
