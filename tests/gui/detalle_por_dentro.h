// Detalle's own steps as the tests reach them: each forwards to the private step of the same
// name without its leading underscore. Made afresh wherever it is used; it holds a reference.
#pragma once

#include "inicio/ventana/detalle.h"

#include <utility>

struct DetallePorDentro {
  explicit DetallePorDentro(Detalle& x) : x_(x) {}

  template <class... A>
  decltype(auto) indice_sug(A&&... a) { return x_._indice_sug(std::forward<A>(a)...); }

  Detalle& x_;
};
