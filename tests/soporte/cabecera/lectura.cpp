#include "lectura.h"

namespace cabecera {

int primero(const std::vector<int>& v) { return leer(v, 0); }

int entero_en(const unsigned char* p) { return leer_entero(p); }

int radio_de_una_rueda() { return radio_de(Rueda{}); }

}  // namespace cabecera
