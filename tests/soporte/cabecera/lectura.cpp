#include "lectura.h"

namespace cabecera {

int primero(const std::vector<int>& v) { return leer(v, 0); }

}  // namespace cabecera
