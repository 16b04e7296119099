// Actualizacion's own steps as the tests reach them: each forwards to the private step of the same
// name without its leading underscore. Made afresh wherever it is used; it holds a reference.
#pragma once

#include "servicio/ventana/actualizacion.h"

#include <utility>

struct ActualizacionPorDentro {
  explicit ActualizacionPorDentro(Actualizacion& x) : x_(x) {}

  template <class... A>
  decltype(auto) revisar_actualizacion(A&&... a) { return x_._revisar_actualizacion(std::forward<A>(a)...); }
  template <class... A>
  decltype(auto) aviso_actualizacion(A&&... a) { return x_._aviso_actualizacion(std::forward<A>(a)...); }

  Actualizacion& x_;
};
