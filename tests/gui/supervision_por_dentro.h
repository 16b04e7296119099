// Supervision's own steps as the tests reach them: each forwards to the private step of the same
// name without its leading underscore. Made afresh wherever it is used; it holds a reference.
#pragma once

#include "reproduccion/ventana/supervision.h"

#include <utility>

struct SupervisionPorDentro {
  explicit SupervisionPorDentro(Supervision& x) : x_(x) {}

  template <class... A>
  decltype(auto) fin_vigilar(A&&... a) { return x_._fin_vigilar(std::forward<A>(a)...); }

  Supervision& x_;
};
