// Mascota's own steps as the tests reach them: each forwards to the private step of the same
// name without its leading underscore. Made afresh wherever it is used; it holds a reference.
#pragma once

#include "kuvo/ventana/mascota.h"

#include <string>
#include <utility>
#include <vector>

struct MascotaPorDentro {
  explicit MascotaPorDentro(Mascota& x) : x_(x) {}

  void kuvo_correr(const std::string& titulo, const std::vector<deportes::RegistroMarcador>& partidos, bool gol = false) {
    x_._kuvo_correr(titulo, partidos, gol);
  }
  template <class... A>
  decltype(auto) kuvo_cuadros(A&&... a) { return x_._kuvo_cuadros(std::forward<A>(a)...); }
  template <class... A>
  decltype(auto) elegir_kuvo_deportes(A&&... a) { return x_._elegir_kuvo_deportes(std::forward<A>(a)...); }
  template <class... A>
  decltype(auto) elegir_kuvo_cuando(A&&... a) { return x_._elegir_kuvo_cuando(std::forward<A>(a)...); }

  Mascota& x_;
};
