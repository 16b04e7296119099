// Test code calling a program header's inline function with a read one past the end of the
// heap block: the build's sanitizer must report it, whichever copy of the function is linked.
#include "lectura.h"

#include <cstdio>

int main() {
  const std::vector<int> v(4, 7);
  std::printf("%d %d\n", cabecera::primero(v), cabecera::leer(v, v.size()));
  return 0;
}
