/*
 * Forcing is tested first, so it wins even when busy; otherwise a busy screen retries while
 * intento is 0 to 19.
 */
#include "perfiles/bienvenida.h"

namespace bienvenida {

Paso decidir(bool forzar, bool ya_vista, bool conectado, bool ocupado, int intento) {
  if (forzar) return Paso::mostrar;
  if (ya_vista || !conectado) return Paso::nada;
  if (!ocupado) return Paso::mostrar;
  return intento < REINTENTOS ? Paso::reintentar : Paso::nada;
}

}  // namespace bienvenida
