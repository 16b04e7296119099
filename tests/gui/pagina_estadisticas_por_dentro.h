// PaginaEstadisticas's own steps as the tests reach them: each forwards to the private step of the same
// name without its leading underscore. Made afresh wherever it is used; it holds a reference.
#pragma once

#include "deportes/ventana/pagina_estadisticas.h"

#include <utility>

struct PaginaEstadisticasPorDentro {
  explicit PaginaEstadisticasPorDentro(PaginaEstadisticas& x) : x_(x) {}

  template <class... A>
  decltype(auto) stats_vivo(A&&... a) { return x_._stats_vivo(std::forward<A>(a)...); }

  PaginaEstadisticas& x_;
};
