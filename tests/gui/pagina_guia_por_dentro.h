// PaginaGuia's own steps as the tests reach them: each forwards to the private step of the same
// name without its leading underscore. Made afresh wherever it is used; it holds a reference.
#pragma once

#include "deportes/ventana/pagina_guia.h"

#include <optional>
#include <utility>

struct PaginaGuiaPorDentro {
  explicit PaginaGuiaPorDentro(PaginaGuia& x) : x_(x) {}

  void ver_desde_guia(PaginaGuia::ItemPtr it, const PaginaGuia::ColaItems& canales,
                      std::optional<deportes::EntradaGuia> em) {
    x_._ver_desde_guia(std::move(it), canales, std::move(em));
  }

  PaginaGuia& x_;
};
