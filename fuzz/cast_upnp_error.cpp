// The body of a renderer's refusal, read for its UPnP error code.
#include "tv/cast_dlna.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t largo) {
  cast_casa::leer_error_upnp(std::string_view(reinterpret_cast<const char*>(datos), largo));
  return 0;
}
