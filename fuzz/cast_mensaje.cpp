// Bytes from a Cast device's TLS channel: cut into frames, each read as a CastMessage.
#include "tv/cast_mensajes.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t largo) {
  std::string bufer(reinterpret_cast<const char*>(datos), largo);
  try {
    for (const auto& m : cast_casa::cortar_tramas(bufer)) cast_casa::leer_mensaje_cast(m);
  } catch (const cast_casa::ErrorMensajeCast&) {
  }
  try {
    cast_casa::leer_mensaje_cast(std::string_view(reinterpret_cast<const char*>(datos), largo));
  } catch (const cast_casa::ErrorMensajeCast&) {
  }
  return 0;
}
