// The first window's PNG reader, which reads the logo and the icon without the picture engine,
// on any bytes (a logo edited, cut short, damaged): a picture that scales, or imagen::Error.
#include "imagen/sin_motor.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t largo) {
  try {
    const imagen::Imagen img = imagen::decodificar_png_sin_motor({datos, largo}, 1 << 20);
    if (img.bytes() != static_cast<std::size_t>(img.ancho()) * static_cast<std::size_t>(img.alto()) * 4)
      __builtin_trap();
    const imagen::Imagen chica = imagen::escalar_sin_motor(img, 7, 5);
    if (chica.ancho() != 7 || chica.alto() != 5) __builtin_trap();
  } catch (const imagen::Error&) {
  }
  return 0;
}
