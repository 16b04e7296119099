// The current item of the playback engine, which the window tests set to stand for a title
// on view without opening it.
#pragma once

#include "reproduccion/ventana/reproductor.h"

#include <utility>

struct ReproductorPorDentro {
  static ItemPtr& actual(Reproductor& r) { return r.actual_; }
  // Its own steps, forwarded to the private step of the same name with the leading underscore.
  template <class... A>
  static decltype(auto) vlc_gen(Reproductor& x, A&&... a) { return x._vlc_gen(std::forward<A>(a)...); }
};
