// Prints the README's key list as the key table gives it, for scripts/comprobar_teclas.sh.
#include "reproduccion/teclas.h"

#include <iostream>

int main() {
  std::cout << teclas::readme();
  return 0;
}
