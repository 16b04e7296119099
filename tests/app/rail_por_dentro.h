// Rail's own steps as the tests reach them: each forwards to the private step of the same
// name without its leading underscore. Made afresh wherever it is used; it holds a reference.
#pragma once

#include "ui/rail.h"

#include <utility>

struct RailPorDentro {
  explicit RailPorDentro(Rail& x) : x_(x) {}

  template <class... A>
  decltype(auto) rail_hover(A&&... a) { return x_._rail_hover(std::forward<A>(a)...); }

  Rail& x_;
};
