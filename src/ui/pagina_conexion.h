// The sign-in page: one card a little above the centre with the logo, the product name and
// slogan, the "Usuario" and "Contraseña" fields, "Recordar datos", the "Conectar" button, the
// privacy link and a message line. Return in either field or the button signs in (the
// session reads both fields itself). In a short window the card turns compact (no intro line,
// tighter spacing) and moves down so that its top stays on the page; it turns back only once
// its full height fits again. Built once per tree; UI thread.
#pragma once

#include "ui/esqueleto_reglas.h"

#include <memory>
#include <string>
#include <string_view>

class App;

// The Tcl variable of the "Recordar datos" box, which every tree's box shares.
inline constexpr std::string_view VAR_RECORDAR = "::kuvo_recordar";

namespace tk {
class Dueno;
class Foto;
}  // namespace tk
namespace ui {
class Btn;
}

class PaginaConexion {
 public:
  PaginaConexion(App& app, const std::string& contenido, tk::Dueno& d);

  // The layout handler of the page's <Configure>.
  void ajustar();
  // With the page shown, the user field empty and no grab held, the keyboard goes to
  // "Usuario".
  void foco_inicial() const;

  std::string pg_conexion, card, lbl_ing;
  std::shared_ptr<tk::Foto> _logo_conexion;
  std::string e_user, e_pass;
  std::shared_ptr<ui::Btn> btn_conectar;
  std::string lbl_conn_msg;
  esqueleto::Compacto comp;

 private:
  std::string _campo(const std::string& padre, const char* texto, bool clave);
  App& app_;
};
