/*
 * Builds the main window's widgets as one Arbol and swaps it for a new one when the theme changes.
 * _construir makes a whole tree under an unpacked root frame; _instalar then makes it the current
 * one, packs it and destroys the former, and both crear_ui and rearmar_ui go through these two
 * steps. Each tree has its own loading cover, whose state moves through esqueleto::siguiente as it
 * is shown, gets its delayed button and is hidden. Session and profile events reach the widgets
 * through listeners set in the constructor.
 */
#include "ui/esqueleto.h"

#include "app/ventana/app.h"
#include "app/constantes.h"
#include "app/ventana/escala.h"
#include "app/ventana/imagenes.h"
#include "tv/ventana/barra_tv.h"
#include "reproduccion/ventana/controles.h"
#include "catalogo/ventana/sesion.h"
#include "inicio/ventana/detalle.h"
#include "inicio/ventana/inicio.h"
#include "mascaras/temas.h"
#include "ui/avatares.h"
#include "ui/barra_superior.h"
#include "ui/btn.h"
#include "ui/elegir_kuvo.h"
#include "ui/escenas.h"
#include "ui/pagina_browse.h"
#include "ui/pagina_conexion.h"
#include "ui/rail.h"
#include "catalogo/ventana/navegacion.h"
#include "app/config.h"
#include "app/json_valor.h"
#include "reproduccion/ventana/supervision.h"
#include "ui/emergentes.h"
#include "ui/estilo.h"

#include <random>

using app::C;
using app::F;
using tk::Obj;

namespace {

// A Tcl global whose name is the same for each tree, so during a rebuild the old and the new
// status labels both follow it.
constexpr std::string_view VAR_ESTADO = "::kuvo_estado";

}  // namespace

// Defined here, where the types behind the unique_ptr members are complete; the header only
// declares them.
Arbol::Arbol() = default;
Arbol::~Arbol() = default;

Esqueleto::Esqueleto(App& app)
    : app_(app), avatares_(std::make_unique<Avatares>(app)), elegir_(std::make_unique<ElegirKuvo>(app)) {
  app.eventos().sesion_abierta.escuchar([this](std::string_view user) { mostrar_cuenta(user); });
  app.eventos().sesion_cerrada.escuchar([this] { mostrar_cuenta(""); });
  app.eventos().sincronizado_con_cambios.escuchar([this] { avatares_->pintar_perfil(); });
  app.eventos().perfil_creado.escuchar([this] { avatares_->pintar_perfil(); });
  // An error while repainting is logged and stops here, so it does not reach the code that
  // announced the change.
  app.eventos().perfil_cambiado.escuchar([this](const CambioPerfil&) {
    try {
      avatares_->pintar_perfil();
    } catch (...) {
      app_.log_exc_lim("pintar_perfil");
    }
  });
}

Esqueleto::~Esqueleto() = default;

void Esqueleto::crear_ui() {
  // Only the first build clears the box's variable; a rebuild puts back the former value with
  // poner_recordar.
  tk::llamar({"set", Obj(PaginaConexion::var_recordar()), 0});
  _instalar(_construir());
}

// The order matters: what the old widgets show is read first, then their users let go, then
// palette and styles change, and only then is the tree built, because widgets take their colours
// from C as they are created. Later failures to fill in fields or the account do not undo the
// change.
bool Esqueleto::rearmar_ui(std::string_view tema) {
  // A copy, since ui::poner_tema overwrites the current id and the way back needs the old one.
  const std::string viejo = app_.tema();
  // What the new widgets must show again.
  bool recordar = false;
  try {
    recordar = app_.recordar_cuenta();
  } catch (...) {
    // The sign-in page's box cannot be read mid-rebuild: the stored setting says it.
    recordar = app::json_verdadero(app_.cfg()->get("recordar", false));
  }
  Seccion seccion = app_.navegacion()->seccion();
  if (!esqueleto::seccion_rearmable(seccion)) seccion = Seccion::inicio;
  const std::string txt = app_.navegacion()->txt_buscar();
  // Nothing may keep pointing into the old widgets: each part that does lets go of them.
  app_.eventos().tema_saliendo.avisar();
  // The fonts stay those chosen at start-up: only the colours change.
  const auto poner_tema = [](const std::string& t) {
    ui::poner_tema(t);
    // The root window is not part of any tree, so a rebuild would leave it in the old colour.
    tk::llamar({".", "configure", "-background", C["bg"]});
  };
  try {
    poner_tema(std::string(tema));
    app_.estilos();
    // _construir finishes before _instalar starts, so an error while building leaves arbol_
    // pointing at the old tree.
    _instalar(_construir());
  } catch (...) {
    app_.log_exc();
    // The old widgets were not recoloured, so going back takes just the palette and the styles.
    // The inner try makes the method still return false if that fails too.
    try {
      poner_tema(viejo);
      app_.estilos();
    } catch (...) {
      app_.log_exc();
    }
    return false;
  }
  if (!app_.sesion()->conectado()) {
    try {
      app_.cargar_campos();
    } catch (const std::exception&) {
      // Stored fields that do not read: the sign-in page starts empty.
    }
  }
  // The box keeps what it showed, whatever the stored setting says.
  conexion().poner_recordar(recordar);
  tk::actualizar(true);
  if (!app_.sesion()->conectado()) {
    app_.navegacion()->ir(Seccion::conexion);
    return true;
  }
  try {
    mostrar_cuenta(app_.cuenta().user());
  } catch (...) {
    app_.log_exc_lim("rearmar_cabecera");
  }
  if (!txt.empty()) {
    app_.navegacion()->ph_in();
    tk::llamar({Obj(barra().e_buscar()), "insert", 0, Obj(txt)});
  }
  if (seccion != Seccion::inicio) app_.navegacion()->ir(seccion, false);
  else app_.navegacion()->ir(Seccion::inicio);
  // Announced after the page has been chosen, so listeners find the new tree installed.
  app_.eventos().tema_cambiado.avisar();
  return true;
}

// Tk's packer hands out space in packing order: top bar, strips, status line and control bar take
// theirs first, and the body, packed last with -expand, gets the rest. The pages' frames are
// created here without being packed.
std::unique_ptr<Arbol> Esqueleto::_construir() {
  auto a = std::make_unique<Arbol>();
  // Each tree gets a root frame of its own name, so that the new one can stand beside the old.
  a->raiz_ = tk::nombre_nuevo(".u");
  tk::llamar({"frame", Obj(a->raiz_), "-background", C["bg"], "-borderwidth", 0, "-highlightthickness", 0});
  try {
    const std::string& r = a->raiz_;
    tk::llamar({"set", Obj(VAR_ESTADO), "Listo."});
    a->top_ = r + ".top";
    tk::llamar({"frame", Obj(a->top_), "-height", app::dp(58), "-background", C["bg"]});
    // Stops the frame from shrinking or growing to fit its children, which keeps the bar at its
    // fixed height.
    tk::llamar({"pack", "propagate", Obj(a->top_), 0});
    tk::llamar({"pack", Obj(a->top_), "-side", "top", "-fill", "x"});
    // Must come right after the top bar is packed: the strips are packed to the top as well and so
    // land directly under it.
    _franja(*a);
    a->status_ = r + ".status";
    tk::llamar({"label", Obj(a->status_), "-textvariable", Obj(VAR_ESTADO), "-background", C["rail"], "-foreground",
                C["t3"], "-font", F["small"], "-anchor", "w", "-padx", 12, "-pady", 2});
    // Packed to the bottom before the control bar, which therefore sits above it.
    tk::llamar({"pack", Obj(a->status_), "-side", "bottom", "-fill", "x"});
    a->ctrl_ = r + ".ctrl";
    tk::llamar({"frame", Obj(a->ctrl_), "-background", C["bg2"]});
    tk::llamar({"pack", Obj(a->ctrl_), "-side", "bottom", "-fill", "x"});
    // The watching-on-TV bar joins here, hidden.
    app_.eventos().arbol_armandose.avisar(r, a->status_);
    a->body_ = r + ".body";
    tk::llamar({"frame", Obj(a->body_), "-background", C["bg"]});
    tk::llamar({"pack", Obj(a->body_), "-side", "top", "-fill", "both", "-expand", 1});
    a->barra_ = std::make_unique<BarraSuperior>(app_, a->top_, a->dueno_);
    // The new bar knows nothing of earlier failed saves, so the kept cause is shown again.
    a->barra_->mostrar_sin_guardar(sin_guardar_);
    a->rail_ = std::make_unique<Rail>(app_, a->body_, a->dueno_);
    a->contenido_ = a->body_ + ".contenido";
    tk::llamar({"frame", Obj(a->contenido_), "-background", C["negro"]});
    tk::llamar({"pack", Obj(a->contenido_), "-side", "left", "-fill", "both", "-expand", 1});
    a->browse_ = std::make_unique<PaginaBrowse>(app_, a->contenido_, a->dueno_);
    a->conexion_ = std::make_unique<PaginaConexion>(app_, a->contenido_, a->dueno_);
    a->pg_home_ = a->contenido_ + ".home";
    tk::llamar({"frame", Obj(a->pg_home_), "-background", C["bg"]});
    a->h_cab_ = a->pg_home_ + ".cab";
    a->h_cuerpo_ = a->pg_home_ + ".cuerpo";
    tk::llamar({"frame", Obj(a->h_cab_), "-background", C["bg"]});
    tk::llamar({"frame", Obj(a->h_cuerpo_), "-background", C["bg"]});
    // The home screen object is made in instalar, once this tree is the window's.
    tk::llamar({"pack", Obj(a->h_cab_), "-side", "top", "-fill", "x", "-padx", 44, "-pady", Obj::lista({16, 10})});
    tk::llamar({"pack", Obj(a->h_cuerpo_), "-side", "top", "-fill", "both", "-expand", 1});
    a->pg_guia_ = a->contenido_ + ".guia";
    tk::llamar({"frame", Obj(a->pg_guia_), "-background", C["bg"]});
    // The statistics page builds its own widgets in this frame.
    a->pg_stats_ = a->contenido_ + ".stats";
    tk::llamar({"frame", Obj(a->pg_stats_), "-background", C["bg"]});
    _velo(*a);
    a->barra_ctrl_ = app_.controles()->crear_ctrl(a->ctrl_, a->dueno_);
    // The control bar shows only while something is loaded or the live page shows.
    a->dueno_.despues(0, [this, ctrl = a->ctrl_] {
      // Runs from the event loop, when _instalar has already made this tree the current one. The
      // path is captured by value and checked in case the frame has gone.
      if (tk::existe(ctrl)) app_.eventos().barra_control_armada.avisar();
    });
    a->dueno_.despues(8000, [this] {
      // Pruning the disk cache goes to the pool so as not to hold up the window; the task captures
      // the image object, not this one.
      if (app_.pool() && app_.imagenes()) app_.pool()->enviar([c = app_.imagenes()] { c->disco_podar(); });
    });
  } catch (...) {
    // Destroying the root frame takes the widgets built so far with it. The rethrow lets
    // rearmar_ui go back to the old theme.
    tk::llamar_si_vive({"destroy", Obj(a->raiz_)});
    throw;
  }
  return a;
}

void Esqueleto::_instalar(std::unique_ptr<Arbol> nuevo) {
  std::unique_ptr<Arbol> viejo = std::move(arbol_);
  // Replaced before the home screen is made and the pictures are painted, so that code reading
  // arbol() meanwhile gets the new tree.
  arbol_ = std::move(nuevo);
  tk::llamar({"pack", Obj(arbol_->raiz_), "-fill", "both", "-expand", 1});
  app_.usar_var_estado(std::string(VAR_ESTADO));
  app_.poner_inicio(std::make_unique<Inicio>(app_, arbol_->h_cuerpo_));
  if (viejo) {
    // The old widgets first, so that nothing of theirs runs after their owner is gone.
    tk::llamar_si_vive({"grab", "release", Obj(viejo->f_loading_)});
    tk::llamar({"destroy", Obj(viejo->raiz_)});
    viejo.reset();
  }
  ++construcciones_;
  // The Avatares object outlives the trees, but the new widgets start without its pictures.
  avatares_->dibujar_avatar();
  avatares_->pintar_perfil();
  app_.navegacion()->ph_poner();
}

// Draws nothing for a theme with no scene. "goteo" gets one 16-pixel canvas, redrawn at each
// <Configure> because its width is unknown until it is laid out; the others get two plain bars, 3
// and 2 pixels high, in the first two colours.
void Esqueleto::_franja(Arbol& a) {
  const ui::Escena* e = ui::escena(app_.tema());
  if (!e || e->colores.size() < 2) return;
  if (e->estilo == "goteo") {
    const std::string cv = a.raiz_ + ".franja";
    tk::llamar({"canvas", Obj(cv), "-height", 16, "-background", C["bg"], "-highlightthickness", 0,
                "-borderwidth", 0});
    tk::llamar({"pack", Obj(cv), "-side", "top", "-fill", "x"});
    a.franjas_.push_back(cv);
    a.dueno_.enlazar(cv, "<Configure>", [cv, col = std::string(e->colores[0])](const tk::Evento&) { gotear(cv, col); });
    return;
  }
  for (int i = 0; i < 2; ++i) {
    const std::string f = a.raiz_ + ".franja" + std::to_string(i);
    tk::llamar({"frame", Obj(f), "-height", i == 0 ? 3 : 2, "-background", Obj(e->colores[static_cast<std::size_t>(i)]),
                "-borderwidth", 0, "-highlightthickness", 0});
    tk::llamar({"pack", Obj(f), "-side", "top", "-fill", "x"});
    a.franjas_.push_back(f);
  }
}

void gotear(const std::string& cv, const std::string& col) {
  tk::llamar({Obj(cv), "delete", "all"});
  const int w = tk::llamar({"winfo", "width", Obj(cv)}).entero();
  // The fixed seed repeats the same sequence at each call. The draws for one drip do not depend on
  // the width, so a wider canvas keeps the drips it had and adds more.
  std::mt19937 g(3);
  const auto entero = [&g](int a, int b) { return std::uniform_int_distribution<int>(a, b)(g); };
  tk::llamar({Obj(cv), "create", "rectangle", 0, 0, w, 3, "-fill", Obj(col), "-outline", ""});
  // One drip each 36 pixels from a random start: a start of 10 on a width of 100 gives drips at
  // 10, 46 and 82.
  for (int x = entero(4, 30); x < w; x += 36) {
    const int l = entero(4, 15);
    const int ga = entero(2, 4);
    // A spike narrowing downwards: x = 46, ga = 3 and l = 10 go from 43–49 at y = 2 to 45–47 at y
    // = 10. About six in ten also get a round drop at the tip, here from y = 8 to 13.
    tk::llamar({Obj(cv), "create", "polygon", x - ga, 2, x + ga, 2, x + 1, l, x - 1, l, "-fill", Obj(col), "-outline", ""});
    if (std::uniform_real_distribution<double>(0, 1)(g) < 0.6)
      tk::llamar({Obj(cv), "create", "oval", x - 0.7 * ga, l - 2, x + 0.7 * ga, l + 3, "-fill", Obj(col), "-outline", ""});
  }
}

// The cover is created but not placed, so it stays hidden until mostrar_cargando. Escape cancels
// even before the button has appeared.
void Esqueleto::_velo(Arbol& a) {
  a.f_loading_ = a.raiz_ + ".loading";
  tk::llamar({"frame", Obj(a.f_loading_), "-background", C["bg3"], "-padx", 50, "-pady", 35, "-highlightthickness", 2,
              "-highlightbackground", C["azul_sel"], "-highlightcolor", C["azul_sel"]});
  const std::string reloj = a.f_loading_ + ".reloj";
  tk::llamar({"label", Obj(reloj), "-text", "⏳", "-font", F["icon_xl"], "-foreground", C["rojo"], "-background",
              C["bg3"]});
  tk::llamar({"pack", Obj(reloj), "-pady", Obj::lista({0, 12})});
  a.lbl_loading_ = a.f_loading_ + ".msg";
  tk::llamar({"label", Obj(a.lbl_loading_), "-text", "Cargando…", "-font", F["medio"], "-foreground", C["blanco"],
              "-background", C["bg3"]});
  tk::llamar({"pack", Obj(a.lbl_loading_)});
  ui::Btn::Opciones o;
  o.command = [this] { _cancelar_carga(); };
  o.font = F["small_b"];
  o.fg = C["t2"];
  o.bg = C["bg2"];
  o.hover = C["line"];
  o.padx = 18;
  o.pady = 6;
  a.btn_loading_ = ui::Btn::crear(a.f_loading_, "Cancelar", std::move(o));
  a.dueno_.enlazar(a.f_loading_, "<Button-1>", [](const tk::Evento& e) { e.cortar = true; }, false);
  a.dueno_.enlazar(a.f_loading_, "<Escape>", [this](const tk::Evento& e) {
    _cancelar_carga();
    e.cortar = true;
  }, false);
  a.loading_job_ = {};
}

esqueleto::EstadoCarga Esqueleto::estado_carga() const {
  return arbol_ ? arbol_->carga_ : esqueleto::EstadoCarga::oculto;
}

// May be called again while the cover is up: the text changes, the button is hidden and its delay
// starts over.
void Esqueleto::mostrar_cargando(std::string_view texto) {
  if (!arbol_) return;
  Arbol& a = *arbol_;
  tk::llamar({Obj(a.lbl_loading_), "configure", "-text", Obj(texto)});
  tk::llamar({"pack", "forget", Obj(a.btn_loading_->ruta())});
  a.loading_job_.cancelar();
  a.carga_ = esqueleto::siguiente(a.carga_, esqueleto::EventoCarga::mostrar);
  // The reference to the tree is valid in the callback because the timer belongs to that tree's
  // own dueno_. Whether the cover is mapped is passed on, and the button is packed only if the
  // resulting state is con_boton.
  a.loading_job_ = a.dueno_.despues(esqueleto::PLAZO_BOTON_MS, [&a] {
    const bool mapeado = tk::llamar({"winfo", "ismapped", Obj(a.f_loading_)}).booleano();
    a.carga_ = esqueleto::siguiente(a.carga_, esqueleto::EventoCarga::plazo, mapeado);
    if (a.carga_ == esqueleto::EstadoCarga::con_boton)
      tk::llamar({"pack", Obj(a.btn_loading_->ruta()), "-pady", Obj::lista({16, 0})});
  });
  tk::llamar({"raise", Obj(a.f_loading_)});
  tk::llamar({"place", Obj(a.f_loading_), "-relx", 0.5, "-rely", 0.5, "-anchor", "center"});
  // The placing must take effect before the grab, since Tk refuses one on a window that is not
  // viewable.
  tk::actualizar(true);
  try {
    tk::llamar({"grab", "set", Obj(a.f_loading_)});
    tk::llamar({"focus", Obj(a.f_loading_)});
  } catch (const tk::Error&) {
    // The loading cover is not shown yet: the keyboard stays where it is.
  }
}

// The pending timer is cancelled first, so the button cannot turn up on a hidden cover. The
// keyboard check is timed by ticks_, not by the tree's dueno_, so a rebuild within those 40 ms
// does not drop it.
void Esqueleto::ocultar_cargando() {
  if (arbol_) {
    Arbol& a = *arbol_;
    a.loading_job_.cancelar();
    a.loading_job_ = {};
    a.carga_ = esqueleto::siguiente(a.carga_, esqueleto::EventoCarga::ocultar);
    // The loading cover may have gone already.
    tk::llamar_si_vive({"pack", "forget", Obj(a.btn_loading_->ruta())});
    tk::llamar_si_vive({"grab", "release", Obj(a.f_loading_)});
    tk::llamar_si_vive({"place", "forget", Obj(a.f_loading_)});
  }
  // Waits for: what the end of the loading shows (a page, a window) to take the keyboard
  // first; only when nothing has it by then does the main window take it.
  ticks_.despues(40, [this] { _recuperar_teclado(); });
}

void Esqueleto::_cancelar_carga() {
  // Hidden first, so the grab is released before any page change. What follows depends on whether
  // the session was connected, as al_cancelar decides.
  ocultar_cargando();
  const esqueleto::Cancelacion c = esqueleto::al_cancelar(app_.sesion()->conectado());
  if (c.subir_sesion) app_.sesion()->cancelar_intento();
  if (c.boton_conectar) {
    try {
      if (arbol_) arbol_->conexion_->texto_boton("Conectar");
    } catch (const tk::Error&) {
      // The sign-in page went with a rebuild.
    }
  }
  if (c.ir_conexion) app_.navegacion()->ir(Seccion::conexion);
  app_.estado("Carga cancelada.");
}

void Esqueleto::_recuperar_teclado() {
  try {
    // A grab means another window, such as a dialog, holds the input, so the focus is left alone.
    if (!tk::llamar({"grab", "current"}).str().empty()) return;
    const std::string f = tk::llamar({"focus"}).str();
    // A widget on a page that was just hidden still exists but is not viewable; in that case the
    // main window takes the focus.
    if (!f.empty() && tk::existe(f) && tk::llamar({"winfo", "viewable", Obj(f)}).booleano()) return;
    // Without -force: while another program is in front, Tk only remembers it.
    tk::llamar({"focus", "."});
  } catch (const tk::Error&) {
    // The focused window went meanwhile: the next event sets the keyboard.
  }
}

void Esqueleto::mostrar_cuenta(std::string_view user) {
  // Before the first build there is no bar to write to.
  if (!arbol_) return;
  arbol_->barra_->mostrar_cuenta(user);
  avatares_->dibujar_avatar(user);
  avatares_->pintar_perfil();
}

void Esqueleto::mostrar_sin_guardar(std::string_view causa) {
  // Stored even when no tree stands yet; _construir hands it to the next bar.
  sin_guardar_ = causa;
  if (arbol_) arbol_->barra_->mostrar_sin_guardar(causa);
}
