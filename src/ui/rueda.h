// The widget kit's wheel handling: one wheel state per scrolling surface, for the whole run.
// On X11 each wheel notch arrives as Button-4/5, which the Tk binding hands over as a delta
// of ±120.
#pragma once

#include "kuvo/rueda.h"
#include "tk/tk.h"

#include <map>
#include <string>
#include <string_view>

namespace ui {

// The wheel state of each surface key ("scrollbar", "guia", ...). UI thread.
std::map<std::string, rueda::EstadoRueda, std::less<>>& RUEDA_EST();

// Whole steps of a wheel event on the surface `clave`.
long pasos_de(const tk::Evento& e, std::string_view clave);
long pasos_de(long delta, std::string_view clave);

}  // namespace ui
