// The popups' inner state for the window tests: the menu slot's clocks, moved back so that the
// guard after an opening or a closing has passed, and the channel picker open now (its window,
// entry, rows and choice), or its last state; none before the first.
#pragma once

#include "ui/emergentes.h"

struct EmergentesPorDentro {
  static void atrasar_apertura(Emergentes& e, double s) { e.menu_abierto_t_ -= s; }
  static void atrasar_cierre(Emergentes& e, double s) { e.menu_cerrado_t_ -= s; }
  static const auto& selector(const Emergentes& e) { return e.selector_; }
};
