// Base64 text in every decoding mode; whatever decodes, encoded again in its alphabet, must
// decode strictly to the same bytes.
#include "texto/base64.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t largo) {
  const std::string_view texto(reinterpret_cast<const char*>(datos), largo);
  for (const auto alfabeto : {texto::Alfabeto::estandar, texto::Alfabeto::url}) {
    for (const bool estricto : {false, true}) {
      for (const bool completar : {false, true}) {
        const auto bytes = texto::decodificar_base64(texto, alfabeto, estricto, completar);
        if (!bytes) continue;
        if (texto::decodificar_base64(texto::codificar_base64(*bytes, alfabeto), alfabeto, true) != bytes) {
          __builtin_trap();
        }
        if (texto::decodificar_base64(texto::codificar_base64(*bytes, alfabeto, false), alfabeto, false, true) !=
            bytes) {
          __builtin_trap();
        }
      }
    }
  }
  return 0;
}
