// The sign-in page: one card a little above the centre with the logo, the product name and
// slogan, the "Usuario" and "Contraseña" fields, "Recordar datos", the "Conectar" button, the
// privacy link and a message line. Return in either field or the button signs in; the session
// reads and fills the fields, the box, the message line and the button through this page's
// methods. In a short window the card turns compact (no intro line, tighter spacing) and moves
// down so that its top stays on the page; it turns back only once its full height fits again.
// Built once per tree; UI thread.
#pragma once

#include "tk/tk.h"
#include "ui/esqueleto_reglas.h"

#include <memory>
#include <string>
#include <string_view>

class App;

namespace ui {
class Btn;
}

class PaginaConexion {
 public:
  PaginaConexion(App& app, const std::string& contenido, tk::Dueno& d);

  // The layout handler of the page's <Configure>.
  void ajustar();
  // With the page shown and the keyboard elsewhere, it goes to "Usuario" (to "Contraseña" when
  // the user is filled in); while a window holds the grab, once that window goes.
  void foco_inicial() const;

  // The widgets, to read.
  const std::string& pg_conexion() const { return pg_conexion_; }
  const std::string& card() const { return card_; }
  const std::string& e_user() const { return e_user_; }
  const std::string& e_pass() const { return e_pass_; }
  const std::string& lbl_conn_msg() const { return lbl_conn_msg_; }
  const std::shared_ptr<ui::Btn>& btn_conectar() const { return btn_conectar_; }
  // The "Recordar datos" box's Tcl variable, shared by every build of the page.
  static const std::string& var_recordar();

  // What the fields hold now, as typed ("" for a field that no longer stands), and the box.
  std::string usuario() const;
  std::string clave() const;
  bool recordar() const;
  // The password field stands and holds nothing.
  bool clave_vacia() const;
  // Each replaces what its field holds (a remembered account, a trimmed one) or ticks the box.
  void poner_usuario(const std::string& user) const;
  void poner_clave(const std::string& pwd) const;
  void poner_recordar(bool si) const;
  void borrar_clave() const;
  // The message line under the button, in one of the palette's colours, and the button's text.
  void mensaje(std::string_view texto, std::string_view color) const;
  void texto_boton(std::string_view texto) const;

 private:
  std::string _campo(const std::string& padre, const char* texto, bool clave);
  App& app_;
  std::string pg_conexion_, card_, lbl_ing_;
  std::shared_ptr<tk::Foto> logo_conexion_;
  std::string e_user_, e_pass_;
  std::shared_ptr<ui::Btn> btn_conectar_;
  std::string lbl_conn_msg_;
  esqueleto::Compacto comp_;
  tk::Dueno* dueno_;  // the page's owner, which outlives it
  mutable bool campo_pendiente_ = false;  // the page asked for the keyboard; none of its fields has had it since
  mutable std::string grab_esperado_;  // the window holding the grab whose going the page waits for
  mutable tk::Temporizador t_foco_;
};
