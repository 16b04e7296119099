// The back end's trailer lookup answer, read as the program reads it: an id, nothing, or a
// failed lookup; and the id forms the card and the back end hand in.
#include "servicio/trailer.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t largo) {
  const std::string_view texto(reinterpret_cast<const char*>(datos), largo);
  for (int estado : {200, 404}) {
    try {
      const auto id = trailer::leer_busqueda(estado, texto);
      if (id && (estado != 200 || !trailer::es_id(*id))) __builtin_trap();
    } catch (const trailer::ErrorBusqueda&) {
      if (estado != 200) __builtin_trap();
    }
  }
  if (const auto id = trailer::id_valido(texto); id && !trailer::es_id(*id)) __builtin_trap();
  return 0;
}
