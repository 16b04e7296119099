// Keys of the program's key table typed as a user types them, so that a key changed in the
// table is the key the window tests press.
#pragma once

#include "reproduccion/teclas.h"
#include "soporte/procesos.h"

#include <string>

namespace teclado_x {

// The row of `que` in `donde`: its first symbol with the modifiers it asks for.
inline void pulsar(teclas::Donde donde, teclas::Que que) {
  const teclas::Tecla& t = teclas::de(donde, que);
  std::string k = teclas::simbolos(t).at(0);
  if (t.mods & teclas::MAYUSCULAS) k = "shift+" + k;
  if (t.mods & teclas::CONTROL) k = "ctrl+" + k;
  procesos::xdotool({"key", k});
}

}  // namespace teclado_x
