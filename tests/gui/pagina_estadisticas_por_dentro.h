// PaginaEstadisticas's own steps as the tests reach them: each forwards to the private step of the same
// name without its leading underscore. Made afresh wherever it is used; it holds a reference.
#pragma once

#include "deportes/ventana/pagina_estadisticas.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

struct PaginaEstadisticasPorDentro {
  explicit PaginaEstadisticasPorDentro(PaginaEstadisticas& x) : x_(x) {}

  template <class... A>
  decltype(auto) stats_vivo(A&&... a) { return x_._stats_vivo(std::forward<A>(a)...); }

  // The widgets the keyboard's ring stops at in the content, in screen order: a cup's tabs, the
  // middle (the canvas, or "Reintentar"), the team's buttons.
  std::vector<std::string> paradas_contenido() const {
    std::vector<std::string> r;
    for (const auto& l : x_._lugares()) r.push_back(l.w);
    return r;
  }
  // The widget with the ring, in the column or the content ("" when none): the canvas when it
  // is on the table, whose ringed row fila_anillo names.
  std::string anillo() const {
    if (const std::string c = x_.columna_cursor(); !c.empty()) return c;
    const auto ls = x_._lugares();
    const int i = x_._lugar_actual(ls);
    return i >= 0 ? ls[static_cast<std::size_t>(i)].w : std::string();
  }
  // The team whose row wears the ring, when the ring is on the table.
  std::optional<std::string> fila_anillo() const {
    const auto ls = x_._lugares();
    const int i = x_._lugar_actual(ls);
    if (i < 0 || ls[static_cast<std::size_t>(i)].clave != "centro" || x_.filas_dibujadas_.empty()) return std::nullopt;
    return x_._fila_anillo();
  }

  PaginaEstadisticas& x_;
};
