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
#include <vector>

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
class BarraCtrl;

// One build of the tree. Widget fields are Tk paths; all of them die with the tree. Esqueleto
// builds it and changes it (the loading overlay); everyone else reads it.
class Arbol {
 public:
  Arbol();
  ~Arbol();
  Arbol(const Arbol&) = delete;
  Arbol& operator=(const Arbol&) = delete;

  // The frame that holds the whole tree, filling the root, then the tree's frames and pages.
  const std::string& raiz() const { return raiz_; }
  const std::string& top() const { return top_; }
  const std::string& status() const { return status_; }
  const std::string& ctrl() const { return ctrl_; }
  const std::string& body() const { return body_; }
  // The theme's decoration strips under the top bar, top to bottom; none for most themes.
  const std::vector<std::string>& franjas() const { return franjas_; }
  const std::string& contenido() const { return contenido_; }
  const std::string& pg_home() const { return pg_home_; }
  const std::string& h_cab() const { return h_cab_; }
  const std::string& pg_guia() const { return pg_guia_; }
  const std::string& pg_stats() const { return pg_stats_; }
  const std::string& f_loading() const { return f_loading_; }
  const std::string& lbl_loading() const { return lbl_loading_; }
  const std::shared_ptr<ui::Btn>& btn_loading() const { return btn_loading_; }
  // The loading overlay's "Cancelar" button is still waiting for its delay.
  bool boton_carga_pendiente() const { return loading_job_.pendiente(); }
  const BarraSuperior& barra() const { return *barra_; }
  const PaginaBrowse& browse() const { return *browse_; }
  const PaginaConexion& conexion() const { return *conexion_; }
  // The control bar's widgets; null while the bar is not built.
  BarraCtrl* barra_ctrl() const { return barra_ctrl_.get(); }

 private:
  friend class Esqueleto;
  std::string raiz_;
  std::string top_, status_, ctrl_, body_, contenido_, pg_home_, h_cab_, h_cuerpo_, pg_guia_, pg_stats_;
  std::string f_loading_, lbl_loading_;
  std::vector<std::string> franjas_;
  std::shared_ptr<ui::Btn> btn_loading_;
  tk::Temporizador loading_job_;
  esqueleto::EstadoCarga carga_ = esqueleto::EstadoCarga::oculto;
  std::unique_ptr<Rail> rail_;
  std::unique_ptr<BarraSuperior> barra_;
  std::unique_ptr<PaginaBrowse> browse_;
  std::unique_ptr<PaginaConexion> conexion_;
  std::shared_ptr<BarraCtrl> barra_ctrl_;  // the control bar's widgets
  tk::Dueno dueno_;  // bindings, commands and timers of this build
};

class Esqueleto {
 public:
  explicit Esqueleto(App& app);
  ~Esqueleto();
  Esqueleto(const Esqueleto&) = delete;
  Esqueleto& operator=(const Esqueleto&) = delete;

  // The first build; an error reaches the caller (the window's constructor).
  void crear_ui();
  // The live theme change: palette, styles and a new tree. False when the theme could not be
  // built, in which case the old tree and theme stay and the failure is logged.
  bool rearmar_ui(std::string_view tema);

  // The loading overlay.
  void mostrar_cargando(std::string_view texto = "Cargando un momento…");
  void ocultar_cargando();

  // Writes the account name into the top bar and repaints its pictures (sign-in, sign-out).
  void mostrar_cuenta(std::string_view user);
  // Marks the top bar while the settings cannot be saved, `causa` saying why, through every
  // rebuild of the tree; an empty `causa` takes the mark away (a save succeeded).
  void mostrar_sin_guardar(std::string_view causa);

  bool construido() const { return arbol_ != nullptr; }
  // The paths of the tree standing now, to read; only the tree writes them.
  const Arbol& arbol() const { return *arbol_; }
  Rail& rail() { return *arbol_->rail_; }
  // The pages and bar of the tree standing now, to read (the sign-in page's methods also
  // write into its widgets); only the tree makes and replaces them.
  const BarraSuperior& barra() const { return arbol_->barra(); }
  const PaginaBrowse& browse() const { return arbol_->browse(); }
  const PaginaConexion& conexion() const { return arbol_->conexion(); }
  Avatares& avatares() { return *avatares_; }
  ElegirKuvo& elegir() { return *elegir_; }

  // Whether the overlay holds the window now, and its state.
  esqueleto::EstadoCarga estado_carga() const;
  // Builds made so far; the periodic checks' chains started (each once).
  int construcciones() const { return construcciones_; }

 private:
  void _cancelar_carga();
  std::unique_ptr<Arbol> _construir();
  void _franja(Arbol& a);
  void _velo(Arbol& a);
  void _instalar(std::unique_ptr<Arbol> nuevo);
  void _recuperar_teclado();

  App& app_;
  std::unique_ptr<Arbol> arbol_;
  std::unique_ptr<Avatares> avatares_;
  std::unique_ptr<ElegirKuvo> elegir_;
  // The focus hand-back, across builds. (The mascot's walk and the reminders' check get
  // periodic ticks of their own once those features exist.)
  tk::Dueno ticks_;
  int construcciones_ = 0;
  std::string sin_guardar_;  // why saves fail now; empty while they succeed
};

// The drip decoration of the "goteo" theme strip: a band along the top edge and drips under
// it, the same at every redraw for a width, more on the right when wider.
void gotear(const std::string& cv, const std::string& col);
