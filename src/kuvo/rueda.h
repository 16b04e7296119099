// Wheel steps: mouse wheels and touchpads turned into whole scroll steps. A touchpad sends many
// small deltas; adding them up and giving out whole steps keeps it from jumping a row on every
// event. Each caller owns the small state it passes in. Pure; any thread.
#pragma once

namespace rueda {

// One wheel step in delta units (one notch of a mouse wheel).
inline constexpr long PASO = 120;

struct EstadoRueda {
  long acum = 0;  // signed remainder not yet turned into a step
};

// Whole steps in delta (positive = up or forward). A change of direction drops the old
// remainder; a delta of 0 gives 0 and leaves the state alone.
long pasos_rueda(EstadoRueda& estado, long delta, long paso = PASO);

// 0 <= x < ancho and 0 <= y < alto.
bool punto_dentro(int x, int y, int ancho, int alto);

}  // namespace rueda
