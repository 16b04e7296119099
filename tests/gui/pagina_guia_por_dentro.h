// PaginaGuia's own steps as the tests reach them: each forwards to the private step of the same
// name without its leading underscore. Made afresh wherever it is used; it holds a reference.
#pragma once

#include "deportes/ventana/pagina_guia.h"
#include "tk/tk.h"

#include <optional>
#include <string>
#include <utility>
#include <vector>

struct PaginaGuiaPorDentro {
  explicit PaginaGuiaPorDentro(PaginaGuia& x) : x_(x) {}

  void ver_desde_guia(PaginaGuia::ItemPtr it, const PaginaGuia::ColaItems& canales,
                      std::optional<deportes::EntradaGuia> em) {
    x_._ver_desde_guia(std::move(it), canales, std::move(em));
  }
  // The widgets the keyboard's ring stops at, in screen order, and the one it is on ("" when it
  // shows nowhere on the page).
  std::vector<std::string> paradas() const {
    std::vector<std::string> r;
    for (const auto& p : x_._paradas()) r.push_back(p.w);
    return r;
  }
  std::string anillo() const {
    const auto ps = x_._paradas();
    const auto i = x_._con_anillo(ps);
    return i ? ps[*i].w : std::string();
  }

  // The list waits to be filled again for what was typed in the search box.
  bool relleno_pendiente() const { return x_.guia_job_->pendiente(); }

  PaginaGuia& x_;
};
