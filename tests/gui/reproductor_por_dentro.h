// The current item of the playback engine, which the window tests set to stand for a title
// on view without opening it.
#pragma once

#include "reproduccion/ventana/reproductor.h"

struct ReproductorPorDentro {
  static ItemPtr& actual(Reproductor& r) { return r.actual_; }
};
