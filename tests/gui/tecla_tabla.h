// Keys of the program's key table typed as a user types them, so that a key changed in the
// table is the key the window tests press.
#pragma once

#include "reproduccion/teclas.h"
#include "soporte/procesos.h"

#include <string>

namespace teclado_x {

// The row of `que` in `donde` as Tk names its key: its first symbol.
inline std::string simbolo(teclas::Donde donde, teclas::Que que) { return teclas::simbolos(teclas::de(donde, que)).at(0); }

// The X11 modifier bits the row asks for (Shift 0x1, Control 0x4), as `event generate -state` takes them.
inline unsigned estado(teclas::Donde donde, teclas::Que que) { return teclas::de(donde, que).mods; }

// The row of `que` in `donde` as xdotool names it: its first symbol with the modifiers it asks
// for ("shift+Tab").
inline std::string nombre_x(teclas::Donde donde, teclas::Que que) {
  const teclas::Tecla& t = teclas::de(donde, que);
  std::string k = teclas::simbolos(t).at(0);
  if (t.mods & teclas::MAYUSCULAS) k = "shift+" + k;
  if (t.mods & teclas::CONTROL) k = "ctrl+" + k;
  return k;
}

inline void pulsar(teclas::Donde donde, teclas::Que que) { procesos::xdotool({"key", nombre_x(donde, que)}); }

// The keyboard zones' step forward and back (Tab, Shift+Tab).
inline std::string tab() { return nombre_x(teclas::Donde::zonas, teclas::Que::zona_siguiente); }
inline std::string tab_atras() { return nombre_x(teclas::Donde::zonas, teclas::Que::zona_anterior); }

}  // namespace teclado_x
