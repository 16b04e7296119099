// The sports guide's rows of the last fill, top to bottom, with their channel panels: read by
// the window tests and the guide's benchmark.
#pragma once

#include "deportes/ventana/pagina_guia.h"

#include <memory>
#include <vector>

struct GuiaPorDentro {
  using Registro = PaginaGuia::Registro;
  static const std::vector<std::shared_ptr<Registro>>& registro(const PaginaGuia& g) { return g.guia_reg_; }
};
