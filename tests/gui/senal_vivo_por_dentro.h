// SenalVivo's own steps as the tests reach them: each forwards to the private step of the same
// name without its leading underscore. Made afresh wherever it is used; it holds a reference.
#pragma once

#include "reproduccion/ventana/senal_vivo.h"

#include <utility>

struct SenalVivoPorDentro {
  explicit SenalVivoPorDentro(SenalVivo& x) : x_(x) {}

  template <class... A>
  decltype(auto) banda_prog(A&&... a) { return x_._banda_prog(std::forward<A>(a)...); }
  template <class... A>
  decltype(auto) banda_poner(A&&... a) { return x_._banda_poner(std::forward<A>(a)...); }
  template <class... A>
  decltype(auto) banda_bt(A&&... a) { return x_._banda_bt(std::forward<A>(a)...); }
  template <class... A>
  decltype(auto) senales_lista(A&&... a) { return x_._senales_lista(std::forward<A>(a)...); }
  template <class... A>
  decltype(auto) vars_de(A&&... a) { return x_._vars_de(std::forward<A>(a)...); }

  SenalVivo& x_;
};
