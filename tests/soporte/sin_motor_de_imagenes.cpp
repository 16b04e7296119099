// A program of the build that has no way to the picture engine's module (no build RPATH): every
// picture fails with imagen::Error that says so, again on a second try, and what needs no
// engine goes on. Exits 0 when all of that holds, else prints what did not.
#include "imagen/imagen.h"
#include "imagen/sin_motor.h"

#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

namespace {

bool falla_sin_motor(const char* que, const std::function<void()>& f) {
  try {
    f();
  } catch (const imagen::Error& e) {
    if (std::strstr(e.what(), "motor de imágenes")) return true;
    std::printf("%s: el error no dice que falta el motor: %s\n", que, e.what());
    return false;
  }
  std::printf("%s: funcionó sin el motor\n", que);
  return false;
}

}  // namespace

int main() {
  // Quiet without the module: the pictures themselves tell.
  imagen::preparar_motor();
  const imagen::Imagen img(8, 6, imagen::Color{10, 200, 30, 255});
  const std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n', 0, 0, 0, 13};
  bool bien = true;
  for (int vez = 0; vez < 2; ++vez) {
    bien &= falla_sin_motor("decodificar", [&] { imagen::decodificar(png); });
    bien &= falla_sin_motor("codificar", [&] { imagen::codificar_png(img); });
    bien &= falla_sin_motor("escalar", [&] { imagen::escalar(img, 4, 3); });
  }
  // Without the engine: the rules on pixels and the first window's own reader.
  if (imagen::premultiplicar(img).pixel(1, 1) != img.pixel(1, 1) || imagen::recortar(img, 2, 2, 3, 3).ancho() != 3 ||
      imagen::escalar_sin_motor(img, 4, 3).pixel(2, 1) != img.pixel(0, 0)) {
    std::puts("lo que no usa el motor dejó de funcionar");
    bien = false;
  }
  return bien ? 0 : 1;
}
