// The section on view and a section's load state, which the window tests set to stand for a
// page already shown or a list already loaded without going through the server.
#pragma once

#include "catalogo/ventana/navegacion.h"

#include <string>

struct NavegacionPorDentro {
  static std::string& seccion(Navegacion& n) { return n.seccion_; }
  static EstadoSeccion& estado(Navegacion& n, const std::string& s) { return n.datos_[s]; }
};
