// The control layer's activity clocks, which the window tests set to stand for a recent key
// or a long quiet, and its keyboard zones, which they set to start a walk from a known place.
#pragma once

#include "reproduccion/ventana/controles.h"

#include <string>

struct ControlesPorDentro {
  static double& ultima_tecla(Controles& c) { return c._ultima_tecla; }
  static double& ultima_actividad(Controles& c) { return c._ultima_actividad; }
  static std::string& zona(Controles& c) { return c._zona; }
  static int& cursor_rail(Controles& c) { return c._rail_i; }
  static bool& zona_player(Controles& c) { return c._zona_player; }
};
