// A discovery reply datagram from a home address, as any device on the network may send it.
#include "tv/enviar_tv.h"

#include "texto/unicode.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t n) {
  const std::string_view d(reinterpret_cast<const char*>(datos), n);
  const auto tv = enviar_tv::leer_respuesta_descubrir(d, "192.168.1.20");
  if (tv) {
    if (n > enviar_tv::TOPE_DATAGRAMA || tv->id.empty() || tv->nombre.empty() || tv->puerto < 1 ||
        tv->puerto > 65535 || texto::longitud(tv->id) > 32 || texto::longitud(tv->nombre) > 48 ||
        !texto::utf8_valido(tv->nombre)) {
      std::abort();
    }
  }
  return 0;
}
