// Sincronizacion's own steps as the tests reach them: each forwards to the private step of the same
// name without its leading underscore. Made afresh wherever it is used; it holds a reference.
#pragma once

#include "catalogo/sincronizacion.h"

#include <utility>

namespace catalogo {

struct SincronizacionPorDentro {
  explicit SincronizacionPorDentro(Sincronizacion& x) : x_(x) {}

  void sync_reloj(const Json& r) { x_._sync_reloj(r); }
  template <class... A>
  decltype(auto) sync_familia(A&&... a) { return x_._sync_familia(std::forward<A>(a)...); }
  Json sync_cuerpo(const Json& campos = Json::object()) { return x_._sync_cuerpo(campos); }
  template <class... A>
  decltype(auto) sync_conectar(A&&... a) { return x_._sync_conectar(std::forward<A>(a)...); }
  void sync_canal(const Json& rt) { x_._sync_canal(rt); }
  template <class... A>
  decltype(auto) sync_ahora(A&&... a) { return x_._sync_ahora(std::forward<A>(a)...); }

  Sincronizacion& x_;
};

}  // namespace catalogo

using catalogo::SincronizacionPorDentro;
