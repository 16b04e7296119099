/*
 * Gives the header's inline functions a second calling object besides the test's main, so the
 * linker has two copies to choose between.
 */
#include "lectura.h"

namespace cabecera {

int primero(const std::vector<int>& v) { return leer(v, 0); }

int entero_en(const unsigned char* p) { return leer_entero(p); }

int radio_de_una_rueda() { return radio_de(Rueda{}); }

int valor_de_uno() {
  const int uno = 1;
  return valor_de(&uno);
}

const int* avanzar_uno(const int* p) { return avanzar(p, 1); }

int copia_de_uno() { return copia_tras_su_bloque(1); }

}  // namespace cabecera
