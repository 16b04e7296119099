// Perfiles's own steps as the tests reach them: each forwards to the private step of the same
// name without its leading underscore. Made afresh wherever it is used; it holds a reference.
#pragma once

#include "perfiles/ventana/perfiles.h"

#include <utility>

struct PerfilesPorDentro {
  explicit PerfilesPorDentro(Perfiles& x) : x_(x) {}

  template <class... A>
  static decltype(auto) pin_hash(A&&... a) { return Perfiles::_pin_hash(std::forward<A>(a)...); }
  template <class... A>
  decltype(auto) bienvenida(A&&... a) { return x_._bienvenida(std::forward<A>(a)...); }

  Perfiles& x_;
};
