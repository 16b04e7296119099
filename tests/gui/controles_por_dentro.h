// The control layer's activity clocks, which the window tests set to stand for a recent key
// or a long quiet, and its keyboard zones, which they set to start a walk from a known place.
#pragma once

#include "reproduccion/ventana/controles.h"

#include <string>

struct ControlesPorDentro {
  static double& ultima_tecla(Controles& c) { return c.ultima_tecla_; }
  static double& ultima_actividad(Controles& c) { return c.ultima_actividad_; }
  static teclado::Zona& zona(Controles& c) { return c.zona_; }
  static int& cursor_rail(Controles& c) { return c.rail_i_; }
  static bool& zona_player(Controles& c) { return c.zona_player_; }
};
