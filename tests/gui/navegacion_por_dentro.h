// The section on view and a section's load state, which the window tests set to stand for a
// page already shown or a list already loaded without going through the server.
#pragma once

#include "catalogo/ventana/navegacion.h"

#include <string>
#include <utility>

struct NavegacionPorDentro {
  static Seccion& seccion(Navegacion& n) { return n.seccion_; }
  static EstadoSeccion& estado(Navegacion& n, Seccion s) { return n.datos_[s]; }
  // Whether the search index of the lists as they stand is made.
  static bool indice_listo(const Navegacion& n) { return n.ix_ && n.ix_->clave == n.clave_actual(); }
  // Its own steps, forwarded to the private step of the same name with the leading underscore.
  template <class... A>
  static decltype(auto) es_muro(Navegacion& x, A&&... a) { return x._es_muro(std::forward<A>(a)...); }
  template <class... A>
  static decltype(auto) busquedas(Navegacion& x, A&&... a) { return x._busquedas(std::forward<A>(a)...); }
  template <class... A>
  static decltype(auto) guardar_busqueda(Navegacion& x, A&&... a) { return x._guardar_busqueda(std::forward<A>(a)...); }
  template <class... A>
  static decltype(auto) poner_busqueda(Navegacion& x, A&&... a) { return x._poner_busqueda(std::forward<A>(a)...); }
};
