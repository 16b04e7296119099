// A UPnP device description as a renderer on the home network serves it.
#include "tv/cast_dlna.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t largo) {
  cast_casa::describir_dlna("http://192.168.1.20:49152/desc/d.xml",
                            std::string_view(reinterpret_cast<const char*>(datos), largo));
  return 0;
}
