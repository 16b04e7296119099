/*
 * Keeps headers as a plain list of pairs and searches it from the front, ignoring ASCII case in
 * names. Lookups return copies, so later changes to the list do not touch them.
 */
#include "red/cabeceras.h"

#include <algorithm>

namespace red {

bool mismo_nombre(std::string_view a, std::string_view b) {
  // The sizes are compared first because this std::equal reads as many characters of `b` as `a`
  // has.
  return a.size() == b.size() &&
         std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) { return minuscula(x) == minuscula(y); });
}

Cabeceras::Cabeceras(std::initializer_list<std::pair<std::string, std::string>> lista) : pares_(lista) {}

void Cabeceras::agregar(std::string nombre, std::string valor) { pares_.emplace_back(std::move(nombre), std::move(valor)); }

void Cabeceras::poner(std::string nombre, std::string valor) {
  // Must come before the moves below, which empty `nombre`. The new pair goes to the end, not to
  // the old one's place.
  quitar(nombre);
  agregar(std::move(nombre), std::move(valor));
}

void Cabeceras::quitar(std::string_view nombre) {
  std::erase_if(pares_, [&](const auto& c) { return mismo_nombre(c.first, nombre); });
}

bool Cabeceras::tiene(std::string_view nombre) const {
  return std::any_of(pares_.begin(), pares_.end(), [&](const auto& c) { return mismo_nombre(c.first, nombre); });
}

std::optional<std::string> Cabeceras::valor(std::string_view nombre) const {
  for (const auto& [n, v] : pares_)
    if (mismo_nombre(n, nombre)) return v;
  return std::nullopt;
}

std::vector<std::string> Cabeceras::todos(std::string_view nombre) const {
  std::vector<std::string> r;
  for (const auto& [n, v] : pares_)
    if (mismo_nombre(n, nombre)) r.push_back(v);
  return r;
}

}  // namespace red
