// The home in the real window with the keyboard in it, for the keyboard tests: signed in to the
// fake panel with the welcome dialog put away, and the main window holding the keyboard for Tk
// and for the X server alike.
#pragma once

#include "con_inicio.h"
#include "teclado_x.h"

#include <string>

namespace inicio_teclado {

// The open top-level child of the main window whose name starts with `prefijo`, or "".
inline std::string ventana_que_empieza(const std::string& prefijo) {
  for (const auto& w : tk::llamar({"winfo", "children", "."}).elementos())
    if (w.str().starts_with(prefijo) && tk::mapeado(w.str())) return w.str();
  return {};
}

class InicioConTeclado : public con_inicio::ConInicio {
 protected:
  // Signed in, on the home, with the keyboard in the main window.
  void en_el_inicio_con_teclado() {
    ASSERT_NO_FATAL_FAILURE(abrir());
    a->cfg()->set("bienvenida_ok", true);
    nucleo::escribir_cuenta(*a, "kuvo", "prueba");
    a->sesion()->conectar();
    ASSERT_TRUE(nucleo::bombear_hasta(
        [&] { return a->sesion()->conectado() && a->navegacion()->seccion() == Seccion::inicio; }));
    tk::llamar({"focus", "-force", "."});
    ASSERT_TRUE(nucleo::bombear_hasta([&] { return teclado_x::con_teclado("."); })) << teclado_x::donde_teclado();
  }
};

}  // namespace inicio_teclado
