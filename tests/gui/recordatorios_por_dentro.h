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

  template <class... A>
  decltype(auto) avisos_de_equipo(A&&... a) { return x_._avisos_de_equipo(std::forward<A>(a)...); }
  // Whether the next tick waits on a timer.
  bool tic_armado() const { return x_.tic_.pendiente(); }

  Recordatorios& x_;
};
