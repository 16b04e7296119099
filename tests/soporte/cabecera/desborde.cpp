// Test code calling a program header's inline functions with a fault the build's sanitizers
// must report, whichever copy of the function is linked: a read one past the end of a heap
// block ("desborde"), an int read at an odd address ("desalineado"), a piece taken for a type
// it is not ("tipo").
#include "lectura.h"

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
  } else {
    std::fprintf(stderr, "caso desconocido: %s\n", caso);
    return 2;
  }
  return 0;
}
