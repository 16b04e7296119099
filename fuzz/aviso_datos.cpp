// The data after "--aviso" on the notice process's command line: any text either gives a
// notice with an event text or none, never a failure.
#include "sistema/aviso.h"
#include "texto/unicode.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t largo) {
  const std::string_view texto(reinterpret_cast<const char*>(datos), largo);
  const auto d = aviso::decodificar(texto);
  if (d && texto::recortar(d->ev).empty()) __builtin_trap();
  if (d && texto::longitud(d->h) > 5) __builtin_trap();
  return 0;
}
