// Chromecast's own steps as the tests reach them: each forwards to the private step of the same
// name without its leading underscore. Made afresh wherever it is used; it holds a reference.
#pragma once

#include "tv/cast_chromecast.h"

#include <utility>

namespace cast_casa {

struct ChromecastPorDentro {
  explicit ChromecastPorDentro(Chromecast& x) : x_(x) {}

  template <class... A>
  decltype(auto) enviar(A&&... a) { return x_._enviar(std::forward<A>(a)...); }
  template <class... A>
  decltype(auto) pedir(A&&... a) { return x_._pedir(std::forward<A>(a)...); }

  Chromecast& x_;
};

}  // namespace cast_casa

using cast_casa::ChromecastPorDentro;
