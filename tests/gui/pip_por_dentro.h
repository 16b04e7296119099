// Pip's own steps as the tests reach them: each forwards to the private step of the same
// name without its leading underscore. Made afresh wherever it is used; it holds a reference.
#pragma once

#include "reproduccion/ventana/pip.h"

#include <utility>

struct PipPorDentro {
  explicit PipPorDentro(Pip& x) : x_(x) {}

  template <class... A>
  decltype(auto) pip_audio(A&&... a) { return x_._pip_audio(std::forward<A>(a)...); }

  Pip& x_;
};
