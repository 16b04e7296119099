/*
 * Adds up wheel deltas in the caller's state and hands out whole steps, leaving the rest for the
 * next event.
 */
#include "kuvo/rueda.h"

namespace rueda {

long pasos_rueda(EstadoRueda& estado, long delta, long paso) {
  if (delta == 0) return 0;
  long acum = estado.acum;
  if (acum != 0 && (acum < 0) != (delta < 0)) acum = 0;
  acum += delta;
  long pasos = acum / paso;  // truncates toward zero
  // With 100 held, a delta of 50 and steps of 120: one step, 30 kept.
  estado.acum = acum - pasos * paso;
  return pasos;
}

bool punto_dentro(int x, int y, int ancho, int alto) {
  return x >= 0 && x < ancho && y >= 0 && y < alto;
}

}  // namespace rueda
