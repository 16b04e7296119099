// The control layer's activity clocks, which the window tests set to stand for a recent key
// or a long quiet.
#pragma once

#include "reproduccion/ventana/controles.h"

struct ControlesPorDentro {
  static double& ultima_tecla(Controles& c) { return c._ultima_tecla; }
  static double& ultima_actividad(Controles& c) { return c._ultima_actividad; }
};
