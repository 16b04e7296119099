// Test code calling a program header's inline functions with a fault the build's sanitizers
// must report, whichever copy of the function is linked: a read one past the end of a heap
// block ("desborde"), an int read at an odd address ("desalineado"), a piece taken for a type
// it is not ("tipo"), a read through a null pointer ("nulo"), an address that wraps below address
// zero ("puntero"), a local read after its block ended ("ambito").
#include "lectura.h"

#include <cstdint>
#include <cstdio>
#include <cstring>

int main(int argc, char** argv) {
  const char* caso = argc > 1 ? argv[1] : "desborde";
  if (std::strcmp(caso, "desborde") == 0) {
    const std::vector<int> v(4, 7);
    std::printf("%d %d\n", cabecera::primero(v), cabecera::leer(v, v.size()));
  } else if (std::strcmp(caso, "desalineado") == 0) {
    alignas(int) unsigned char bytes[2 * sizeof(int)] = {1, 2, 3, 4, 5, 6, 7, 8};
    std::printf("%d %d\n", cabecera::entero_en(bytes), cabecera::leer_entero(bytes + 1));
  } else if (std::strcmp(caso, "tipo") == 0) {
    const cabecera::Tuerca t;
    std::printf("%d %d\n", cabecera::radio_de_una_rueda(), cabecera::radio_de(t));
  } else if (std::strcmp(caso, "nulo") == 0) {
    std::printf("%d %d\n", cabecera::valor_de_uno(), cabecera::valor_de(nullptr));
  } else if (std::strcmp(caso, "puntero") == 0) {
    const int x = 0;
    // One int below address zero.
    const auto bajo_cero = -static_cast<std::ptrdiff_t>(reinterpret_cast<std::uintptr_t>(&x) / sizeof(int)) - 1;
    std::printf("%p %p\n", static_cast<const void*>(cabecera::avanzar_uno(&x)),
                static_cast<const void*>(cabecera::avanzar(&x, bajo_cero)));
  } else if (std::strcmp(caso, "ambito") == 0) {
    std::printf("%d %d\n", cabecera::copia_de_uno(), cabecera::copia_tras_su_bloque(argc));
  } else {
    std::fprintf(stderr, "caso desconocido: %s\n", caso);
    return 2;
  }
  return 0;
}
