// Wheel steps: mouse wheels and touchpads turned into whole scroll steps, with the remainder
// kept per scrolling surface. On X11 each wheel notch arrives as Button-4/5, which the Tk
// binding hands over as a delta of ±120.
#pragma once

#include "tk/tk.h"

#include <map>
#include <string>
#include <string_view>

namespace ui {

// One wheel step in delta units.
inline constexpr int PASO = 120;

struct EstadoRueda {
  long acum = 0;  // signed remainder not yet turned into a step
};

// Whole steps in delta (positive = up or forward). A change of direction drops the old
// remainder; a delta of 0 gives 0 and leaves the state alone.
long pasos_rueda(EstadoRueda& estado, long delta, long paso = PASO);

// 0 <= x < ancho and 0 <= y < alto.
bool punto_dentro(int x, int y, int ancho, int alto);

// The wheel state of each surface key ("scrollbar", "guia", ...), for the whole run. UI thread.
std::map<std::string, EstadoRueda, std::less<>>& RUEDA_EST();

// Whole steps of a wheel event on the surface `clave`.
long pasos_de(const tk::Evento& e, std::string_view clave);
long pasos_de(long delta, std::string_view clave);

}  // namespace ui
