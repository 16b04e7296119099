// The program's look as the kit reads it at each redraw: the palette C and the font table F.
#pragma once

#include "app/constantes.h"

#include <string>
#include <string_view>

namespace app {

// Font table: key ("ui", "bold", ...) to the name of a Tk named font. Filled by the main
// window before any widget exists; UI thread only.
extern Tabla F;

}  // namespace app

namespace ui {

// A colour of the palette; empty when the palette has no such key.
std::string color(std::string_view clave);
// The Tk font of an entry of the font table; Tk's default font while the table lacks it.
std::string fuente(std::string_view clave);

}  // namespace ui
