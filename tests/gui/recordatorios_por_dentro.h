// Recordatorios's own steps as the tests reach them: each forwards to the private step of the same
// name without its leading underscore. Made afresh wherever it is used; it holds a reference.
#pragma once

#include "perfiles/ventana/recordatorios.h"

#include <utility>

struct RecordatoriosPorDentro {
  explicit RecordatoriosPorDentro(Recordatorios& x) : x_(x) {}

  template <class... A>
  decltype(auto) recordar_tic(A&&... a) { return x_._recordar_tic(std::forward<A>(a)...); }
  template <class... A>
  decltype(auto) toast(A&&... a) { return x_._toast(std::forward<A>(a)...); }
  template <class... A>
  decltype(auto) app_activa(A&&... a) { return x_._app_activa(std::forward<A>(a)...); }

  Recordatorios& x_;
};
