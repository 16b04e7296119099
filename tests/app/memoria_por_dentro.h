// Memoria's own steps as the tests reach them: each forwards to the private step of the same
// name without its leading underscore. Made afresh wherever it is used; it holds a reference.
#pragma once

#include "catalogo/ventana/memoria.h"

#include <utility>

struct MemoriaPorDentro {
  explicit MemoriaPorDentro(Memoria& x) : x_(x) {}

  template <class... A>
  decltype(auto) borrar_historial(A&&... a) { return x_._borrar_historial(std::forward<A>(a)...); }

  Memoria& x_;
};
