// The navigation rail: the column of icon buttons on the left of the body, one per section,
// with a tooltip each. A click goes to the section; the current section's button has a red
// bar and a white icon; the pointer lights a button; while the keyboard works in the rail a red
// ring marks the button at the keyboard index. Rows share the rail's height (34 to 52 dp).
// Built once per tree; UI thread.
#pragma once

#include "catalogo/seccion.h"

#include <string>
#include <utility>
#include <vector>

class App;

namespace tk {
class Dueno;
}

class Rail {
 public:
  struct Boton {
    std::string fila, barra, icono;
  };

  Rail(App& app, const std::string& body, tk::Dueno& d);

  void rail_click(Seccion clave);
  void marcar_rail(Seccion sel);
  void rail_bordes();
  void ajustar_rail();

  const Boton* boton(Seccion clave) const;

  // The rail's frame.
  const std::string& marco() const { return rail_; }
  // Section and its button, in the keyboard order: 0 is the home screen, 9 the sign-in page.
  const std::vector<std::pair<Seccion, Boton>>& botones() const { return rail_btn_; }
  // Rows given a new height so far.
  int ajustadas() const { return filas_ajustadas_; }

 private:
  friend struct RailPorDentro;  // the tests reach its own steps
  void _rail_hover(Seccion clave, bool dentro);
  std::string rail_;
  std::vector<std::pair<Seccion, Boton>> rail_btn_;
  std::vector<std::string> filas_rail_;
  int filas_ajustadas_ = 0;

  void _add(Seccion clave, const char* icono, const char* tip, const char* side, tk::Dueno& d);
  App& app_;
};
