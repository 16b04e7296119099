// Text messages of the realtime channel and the channel addresses from the back end's reply.
#include "perfiles/vivo.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t n) {
  const std::string_view t(reinterpret_cast<const char*>(datos), n);
  vivo::despachar(t, "sync-ana");
  vivo::destino(t, t.substr(0, t.size() / 2), true);
  return 0;
}
