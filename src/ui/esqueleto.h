// The main window's permanent widget tree: the top bar with the theme strip under it, the
// rail and the content pages in the body, the control-bar frame and the status line at the
// bottom, and the hidden loading overlay.
//
// The tree is built whole, into a fresh frame that fills the root window, once at start and
// again at every live theme change; only once the new tree stands does it replace the old one,
// whose widgets, bindings, Tcl commands and timers go with it. A theme that fails half-way
// leaves the old tree (and its palette) in place. So no path or kit object of a tree may be
// kept across a rebuild: read them from here each time (arbol(), rail(), barra(), ...).
// What outlives the tree: the cat-face cache, the crests already reported, the chooser, and
// the mascot's and reminders' periodic checks, started once by the first build.
// Everything here runs on the UI thread.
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

class Rail;
class BarraSuperior;
class PaginaBrowse;
class PaginaConexion;
class Avatares;
class ElegirKuvo;
struct BarraCtrl;

// One build of the tree. Widget fields are Tk paths; all of them die with the tree.
struct Arbol {
  Arbol();
  ~Arbol();
  std::string raiz;  // the frame that holds the whole tree, filling the root
  std::string top, status, ctrl, body, contenido, pg_home, h_cab, h_cuerpo, pg_guia, pg_stats;
  std::string f_loading, lbl_loading;
  std::shared_ptr<ui::Btn> btn_loading;
  tk::Temporizador _loading_job;
  esqueleto::EstadoCarga carga = esqueleto::EstadoCarga::oculto;
  std::unique_ptr<Rail> rail;
  std::unique_ptr<BarraSuperior> barra;
  std::unique_ptr<PaginaBrowse> browse;
  std::unique_ptr<PaginaConexion> conexion;
  std::shared_ptr<BarraCtrl> barra_ctrl;  // the control bar's widgets
  tk::Dueno d;  // bindings, commands and timers of this build
};

class Esqueleto {
 public:
  explicit Esqueleto(App& app);
  ~Esqueleto();
  Esqueleto(const Esqueleto&) = delete;
  Esqueleto& operator=(const Esqueleto&) = delete;

  // The first build; an error reaches the caller (the window's constructor).
  void _crear_ui();
  // The live theme change: palette, styles and a new tree. False when the theme could not be
  // built, in which case the old tree and theme stay and the failure is logged.
  bool _rearmar_ui(std::string_view tema);

  // The loading overlay.
  void mostrar_cargando(std::string_view texto = "Cargando un momento…");
  void ocultar_cargando();
  void _cancelar_carga();

  // Packs the page of a section into the content frame, alone: the home, sign-in, guide and
  // statistics pages, or the browse page for the browse sections; then marks the rail. Shown
  // on the sign-in page, an empty user field takes the keyboard focus.
  void mostrar_pagina(std::string_view seccion);
  // Writes the account name into the top bar and repaints its pictures (sign-in, sign-out).
  void mostrar_cuenta(std::string_view user);

  bool construido() const { return arbol_ != nullptr; }
  // The paths of the tree standing now, to read; only the tree writes them.
  const Arbol& arbol() const { return *arbol_; }
  Rail& rail() { return *arbol_->rail; }
  // The pages and bar of the tree standing now, to read; only the tree changes them.
  const BarraSuperior& barra() const { return *arbol_->barra; }
  const PaginaBrowse& browse() const { return *arbol_->browse; }
  const PaginaConexion& conexion() const { return *arbol_->conexion; }
  Avatares& avatares() { return *avatares_; }
  ElegirKuvo& elegir() { return *elegir_; }

  // Whether the overlay holds the window now, and its state.
  esqueleto::EstadoCarga estado_carga() const;
  // Builds made so far; the periodic checks' chains started (each once).
  int construcciones() const { return construcciones_; }

 private:
  std::unique_ptr<Arbol> construir();
  void franja(Arbol& a);
  void velo(Arbol& a);
  void instalar(std::unique_ptr<Arbol> nuevo);
  void _recuperar_teclado();

  App& app_;
  std::unique_ptr<Arbol> arbol_;
  std::unique_ptr<Avatares> avatares_;
  std::unique_ptr<ElegirKuvo> elegir_;
  // The focus hand-back, across builds. (The mascot's walk and the reminders' check get
  // periodic ticks of their own once those features exist.)
  tk::Dueno ticks_;
  int construcciones_ = 0;
};

// The drip decoration of the "goteo" theme strip: a band along the top edge and drips under
// it, the same at every redraw for a width, more on the right when wider.
void gotear(const std::string& cv, const std::string& col);
