// A later start's message to the running copy, as the loopback listener reads it: accepted
// only with the right key, and what it asks is never longer than the limit.
#include "sistema/instancia.h"
#include "texto/unicode.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t largo) {
  const std::string_view texto(reinterpret_cast<const char*>(datos), largo);
  for (std::string_view clave : {"", "k1", "0123456789abcdef0123456789abcdef"}) {
    const auto abrir = instancia::leer_mensaje(texto, clave);
    if (abrir && texto::longitud(*abrir) > instancia::MAX_ABRIR) __builtin_trap();
    if (abrir && instancia::leer_mensaje(instancia::armar_mensaje(clave, *abrir), clave) != abrir) __builtin_trap();
  }
  return 0;
}
