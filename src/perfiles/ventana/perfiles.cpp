/*
 * Runs the dialogs around the profiles of this PC: the window that picks, adds and removes them,
 * the parental PIN prompt and the welcome dialog. A card's click goes through _clic either to
 * cambiar_perfil or to _quitar_perfil, and both write the settings, save them and tell the rest of
 * the program through events or a sync request. comprobar_pin stands before the protected steps
 * and uses _pedir_pin, which runs Tk's event loop until its window goes, so settings read before a
 * prompt may be out of date after it. Handlers and timers belong to tk::Dueno objects of different
 * lifetimes: one for the whole object, one per window and one per build of the profiles window.
 */
#include "perfiles/ventana/perfiles.h"

#include "app/config.h"
#include "app/constantes.h"
#include "app/json_valor.h"
#include "app/registro.h"
#include "app/ventana/app.h"
#include "app/ventana/dibujo.h"
#include "app/ventana/escala.h"
#include "catalogo/claves.h"
#include "catalogo/historial.h"
#include "catalogo/ventana/memoria.h"
#include "catalogo/ventana/sesion.h"
#include "deportes/deportes.h"
#include "deportes/relevancia.h"
#include "mascaras/temas.h"
#include "perfiles/bienvenida.h"
#include "perfiles/perfiles.h"
#include "perfiles/pin.h"
#include "perfiles/sync_perfiles.h"
#include "plataforma/reloj.h"
#include "tk/tk.h"
#include "ui/avatares.h"
#include "ui/btn.h"
#include "ui/elegir_kuvo.h"
#include "ui/emergentes.h"
#include "ui/esqueleto.h"
#include "ui/estilo.h"
#include "ui/tip.h"

#include <openssl/crypto.h>

#include <algorithm>
#include <cmath>
#include <set>

using app::C;
using app::F;
using tk::Obj;
using Json = nlohmann::ordered_json;

namespace {

// Side of the avatar canvas in pixels. The badges and texts on it are placed relative to this
// number, so it can change without moving them off their corners.
constexpr int LADO = 112;

// A missing value, or one that is not text, reads as "". The PIN code in this file takes "" to
// mean that no PIN is set.
std::string texto_cfg(const app::CfgPerfil& cfg, std::string_view k) {
  const Json v = cfg.get(k);
  return v.is_string() ? v.get<std::string>() : std::string();
}

// The default counts for null alone; a stored false stays false. So "parental" missing reads as on
// (default true) and "bienvenida_ok" missing reads as not yet seen (default false).
bool verdadero(const Json& v, bool defecto) { return v.is_null() ? defecto : app::json_verdadero(v); }

// Takes an empty path or a window that has already gone, so closing paths may overlap without
// raising a Tk error.
void destruir_ventana(const std::string& w) {
  if (!w.empty() && tk::existe(w)) tk::llamar({"destroy", Obj(w)});
}

ui::Btn::Opciones boton(std::function<void()> cmd, bool primario, int padx = 18) {
  ui::Btn::Opciones o;
  o.command = std::move(cmd);
  o.font = F["bold"];
  o.bg = C[primario ? "rojo" : "bg3"];
  o.hover = C[primario ? "rojo_h" : "line"];
  o.fg = C[primario ? "sobre" : "blanco"];
  o.padx = padx;
  return o;
}

// A borderless window over the main one, with the header of the program's popups; returns the
// close cross.
std::string cabecera(const std::string& top, std::string_view titulo) {
  // The value returned is the path of the header frame, not of a cross: both callers create their
  // own ui::Equis inside it and bind its click.
  const std::string cab = top + ".cab";
  tk::llamar({"frame", Obj(cab), "-height", app::dp(40), "-background", C["bg3"]});
  tk::llamar({"pack", Obj(cab), "-fill", "x"});
  // Without this the frame would shrink to fit its label and the height given above would be lost.
  tk::llamar({"pack", "propagate", Obj(cab), 0});
  tk::llamar({"label", Obj(cab + ".t"), "-text", Obj(titulo), "-font", F["bold"], "-foreground", C["blanco"],
              "-background", C["bg3"]});
  tk::llamar({"pack", Obj(cab + ".t"), "-side", "left", "-padx", 15});
  return cab;
}

// Overrideredirect takes the window manager's frame away, so the window has no title bar or close
// button of its own; that is why the callers add cabecera and why a one pixel highlight serves as
// border.
void popup(const std::string& top) {
  tk::llamar({"toplevel", Obj(top), "-background", C["bg2"], "-highlightthickness", 1, "-highlightbackground",
              C["line"], "-highlightcolor", C["line"]});
  tk::llamar({"wm", "overrideredirect", Obj(top), 1});
  tk::llamar({"wm", "transient", Obj(top), "."});
  tk::llamar({"wm", "attributes", Obj(top), "-topmost", 1});
}

}  // namespace

Perfiles::Perfiles(App& app) : app_(app), dueno_(std::make_unique<tk::Dueno>()) {
  app.eventos().saliendo.escuchar([this] { cerrar_todo(); });
}

Perfiles::~Perfiles() = default;

std::vector<perfiles::RegistroPerfil> Perfiles::lista_perfiles() const { return catalogo::lista_perfiles(*app_.cfg()); }

std::string Perfiles::perfil_id() const { return catalogo::perfil_id(*app_.cfg()); }

perfiles::RegistroPerfil Perfiles::perfil() const { return catalogo::perfil_activo(*app_.cfg()); }

bool Perfiles::adultos_ocultos() const { return catalogo::parental(*app_.cfg()); }

// ---------------------------------------------------------------------------------------------
// The profiles window

bool Perfiles::abierta() const { return !top_.empty() && tk::existe(top_); }

// Also works with no window open, and ventana_perfiles relies on that before each opening.
// Emptying elegibles_ and cur_ makes a late _aro or _mover return at its first check instead of
// touching canvases that are gone.
void Perfiles::_cerrar_ventana() {
  // The bindings go with their window; a handler running now keeps its own callback alive.
  d_armar_.reset();
  d_top_.reset();
  destruir_ventana(top_);
  top_.clear();
  elegibles_.clear();
  cur_.reset();
}

// Runs when the program is leaving. The shared owner goes first, with the delayed calls it holds,
// and a new one takes its place at once because the other methods use dueno_ without checking it.
void Perfiles::cerrar_todo() {
  dueno_->soltar();
  dueno_ = std::make_unique<tk::Dueno>();
  _cerrar_ventana();
  d_bien_.reset();
  destruir_ventana(bien_top_);
  bien_top_.clear();
  // pin_top_ is not cleared here: _pedir_pin is still waiting on that window, its destruction ends
  // the wait, and _pedir_pin then puts the earlier path back itself.
  destruir_ventana(pin_top_);
}

// `inicio` marks the opening made at sign-in and changes the header's question. Whatever popup of
// this kind or kuvo chooser is still up is closed first, so two of them never compete for the
// grab.
void Perfiles::ventana_perfiles(bool inicio) {
  app_.emergentes()->cerrar_emergente("perfiles");
  _cerrar_ventana();
  if (app_.esqueleto()->elegir().abierto()) app_.esqueleto()->elegir().cerrar();
  app_.emergentes()->cerrar_emergente("kuvos");
  top_ = tk::nombre_nuevo(".perfiles");
  popup(top_);
  app_.emergentes()->emergente()["perfiles"] = top_;
  inicio_ = inicio;
  // Each opening starts in the picking mode, whatever mode the last window was closed in.
  quitar_ = agregar_ = false;
  // d_top_ lives as long as the window, d_armar_ only until the next _armar. A binding that must
  // survive a rebuild, such as the <Map> one below, has to go on d_top_.
  d_top_ = std::make_unique<tk::Dueno>();
  _armar();
  tk::llamar({"wm", "protocol", Obj(top_), "WM_DELETE_WINDOW", d_top_->script([this] { _cerrar_ventana(); })});
  app_.emergentes()->traer(top_);
  // The profile in use has the keyboard first: the arrows and Return pick another at once.
  const std::string primero = cur_ && *cur_ < elegibles_.size() ? elegibles_[*cur_].lienzo : std::string();
  app_.emergentes()->contrato_teclado(top_, {.cancelar = [this] { _cerrar_ventana(); }, .primero = primero});
  tk::llamar({"raise", Obj(top_)});
  try {
    tk::llamar({"focus", "-force", Obj(top_)});
    tk::llamar({"grab", "set", Obj(top_)});
  } catch (const tk::Error&) {
    // Not viewable yet (at start it waits for the main window): the grab waits for its Map.
    const std::string t = top_;
    d_top_->enlazar(t, "<Map>", [t](const tk::Evento& e) {
      // A toplevel's bindings also receive the events of the widgets inside it, so the children's
      // own Map events are told apart by their path.
      if (e.W == t) tk::llamar_si_vive({"grab", "set", Obj(t)});
    });
  }
}

// Rebuilds the window's contents in place from inicio_, quitar_ and agregar_. Code that changes
// one of these flags, or the profile list, calls this afterwards; nothing is updated piece by
// piece.
void Perfiles::_armar() {
  // The window may have been closed while a confirmation ran its event loop, and _clic calls this
  // after one.
  if (!abierta()) return;
  // The previous build's handlers go with it (the cursor keys included).
  d_armar_ = std::make_unique<tk::Dueno>();
  tk::Dueno& d = *d_armar_;
  // The keyboard on a widget of the old build goes with it: the new build's first stop takes it.
  const std::string f = tk::llamar({"focus"}).str();
  // The dot in the prefix keeps a window such as ".perfiles12" from passing for a child of
  // ".perfiles1". The answer has to be taken before the children are destroyed, because the focus
  // is lost with them; the last line of the method uses it.
  const bool con_teclado = f != top_ && f.starts_with(top_ + ".");
  tk::destruir_hijos(top_);
  // The handlers made below hold positions in this vector, so it restarts together with the
  // widgets.
  elegibles_.clear();
  cur_.reset();
  // _crear takes an empty entrada_ as "the form is not up", which is the case until the adding
  // branch sets it again.
  entrada_.clear();
  lbl_err_.clear();

  const std::string cab = cabecera(top_, inicio_ ? "¿QUIÉN ESTÁ VIENDO?" : "PERFILES");
  auto equis = ui::Equis::crear(cab, {"-text", "✕", "-font", Obj(F["bold"]), "-foreground", Obj(C["t2"]),
                                      "-background", Obj(C["bg3"]), "-cursor", "hand2"});
  tk::llamar({"pack", Obj(equis->ruta()), "-side", "right", "-padx", 12});
  d.enlazar(equis->ruta(), "<Button-1>", [this](const tk::Evento&) { _cerrar_ventana(); });

  tk::llamar({"label", Obj(top_ + ".txt"), "-text",
              quitar_ ? "Elige el perfil que quieres quitar (se borran sus listas). El principal no se puede quitar."
                      : "Cada perfil tiene sus favoritos, recientes, Seguir viendo y su tema. El infantil oculta "
                        "siempre el contenido para adultos.",
              "-font", F["small"], "-foreground", C[quitar_ ? "error" : "t2"], "-background", C["bg2"],
              "-wraplength", app::dp(640), "-justify", "center"});
  tk::llamar({"pack", Obj(top_ + ".txt"), "-padx", 24, "-pady", Obj::lista({16, 6})});

  const std::string fila = top_ + ".fichas";
  tk::llamar({"frame", Obj(fila), "-background", C["bg2"]});
  tk::llamar({"pack", Obj(fila), "-padx", 24, "-pady", Obj::lista({10, 6})});
  const std::string actual = perfil_id();
  const auto lista = lista_perfiles();
  int k = 0;
  for (const auto& p : lista) {
    const std::string f = fila + ".f" + std::to_string(k++);
    tk::llamar({"frame", Obj(f), "-background", C["bg2"], "-cursor", "hand2"});
    tk::llamar({"pack", Obj(f), "-side", "left", "-padx", 12});
    // The mark for the profile in use is dropped while removing, which leaves the corner of the
    // avatar free for the cross.
    const bool marca = p.id == actual && !quitar_;
    // The avatar: the cat face with a ring, or a disc in the profile's colour with its initial.
    const std::string cv = f + ".av";
    tk::llamar({"canvas", Obj(cv), "-width", LADO, "-height", LADO, "-background", C["bg2"], "-highlightthickness", 0,
                "-cursor", "hand2"});
    // With no picture for this avatar the card falls back to a coloured disc. Both branches tag
    // their oval "disco", and the ring code of _aro and _pintar_cursor finds it by that tag alone.
    if (auto img = app_.esqueleto()->avatares().img_kuvo(p.avatar, LADO - 14)) {
      tk::llamar({Obj(cv), "create", "oval", 2, 2, LADO - 2, LADO - 2, "-fill", C["bg2"], "-tags", "disco"});
      tk::llamar({Obj(cv), "create", "image", LADO / 2, LADO / 2, "-image", Obj(img->nombre())});
    } else {
      // The remainder of a negative number is negative in C++, so N_COLORES is added and the
      // remainder taken again: a stored -1 becomes N_COLORES - 1, and the index always falls
      // inside the table.
      const auto c = static_cast<std::size_t>(((p.color % perfiles::N_COLORES) + perfiles::N_COLORES) % perfiles::N_COLORES);
      tk::llamar({Obj(cv), "create", "oval", 4, 4, LADO - 4, LADO - 4, "-fill", Obj(perfiles::COLORES[c]), "-tags",
                  "disco"});
      // Only the family is taken from the title font; the size comes from the canvas: 112 * 0.36 =
      // 40.32, cut to 40.
      const std::string familia = tk::llamar({"font", "actual", Obj(F["titulo"]), "-family"}).str();
      tk::llamar({Obj(cv), "create", "text", LADO / 2, LADO / 2 - 2, "-text", Obj(perfiles::inicial(p.nombre)), "-fill",
                  "#FFFFFF", "-font", Obj::lista({Obj(familia), static_cast<int>(LADO * 0.36), "bold"})});
    }
    // An empty outline colour means no outline in Tk, so unmarked cards show no ring.
    tk::llamar({Obj(cv), "itemconfigure", "disco", "-outline", marca ? C["rojo"] : "", "-width", marca ? 4 : 0});
    if (p.infantil) {
      // With a side of 112 the badge spans x 30 to 82 and y 86 to 106, and its text is centred at
      // (56, 96).
      app::rrect(cv, LADO / 2 - 26, LADO - 26, LADO / 2 + 26, LADO - 6, 9, {"-fill", "#FFC94D", "-outline", ""});
      tk::llamar({Obj(cv), "create", "text", LADO / 2, LADO - 16, "-text", "Niños", "-fill", "#1F1500", "-font",
                  F["small_b"]});
    }
    // The main profile has the empty id and gets no cross; _clic refuses it as well.
    if (quitar_ && !p.id.empty()) {
      tk::llamar({Obj(cv), "create", "oval", LADO - 30, 2, LADO - 2, 30, "-fill", C["error"], "-outline", ""});
      tk::llamar({Obj(cv), "create", "text", LADO - 16, 16, "-text", "×", "-fill", "#FFFFFF", "-font", F["bold"]});
    } else if (marca) {
      tk::llamar({Obj(cv), "create", "oval", LADO - 30, 2, LADO - 2, 30, "-fill", C["rojo"], "-outline", ""});
      tk::llamar({Obj(cv), "create", "text", LADO - 16, 16, "-text", "✓", "-fill", C["sobre"], "-font", F["bold"]});
    }
    tk::llamar({"pack", Obj(cv)});
    const std::string nom = f + ".n";
    tk::llamar({"label", Obj(nom), "-text", Obj(p.nombre), "-font", F["bold"], "-foreground",
                C[p.id == actual ? "blanco" : "t2"], "-background", C["bg2"], "-cursor", "hand2"});
    tk::llamar({"pack", Obj(nom), "-pady", Obj::lista({8, 0})});
    if (marca) {
      tk::llamar({"label", Obj(f + ".viendo"), "-text", "Viendo ahora", "-font", F["small"], "-foreground", C["rojo"],
                  "-background", C["bg2"]});
      tk::llamar({"pack", Obj(f + ".viendo")});
    }
    // The position this card will take in elegibles_ once it is pushed at the end of the loop
    // body. Handlers keep the number and not a reference, since the vector moves its elements as
    // it grows; an early `continue` in between would shift the numbers.
    const std::size_t i = elegibles_.size();
    // A click goes to the widget under the pointer and not to its parent frame, so frame, avatar
    // and name are each bound. The id and name are copied because `p` belongs to a list that ends
    // with this method.
    for (const auto& w : {f, cv, nom})
      d.enlazar(w, "<Button-1>", [this, pid = p.id, nombre = p.nombre](const tk::Evento&) { _clic(pid, nombre); });
    d.enlazar(cv, "<Enter>", [this, i](const tk::Evento&) { _aro(i, true); });
    d.enlazar(cv, "<Leave>", [this, i](const tk::Evento&) { _aro(i, false); });
    // Each card is a stop of Tab: Return or Space on it does what a click does, and the cards'
    // cursor follows the keyboard.
    ui::hacer_accesible(cv, [this, pid = p.id, nombre = p.nombre] { _clic(pid, nombre, true); });
    // Tab can move the keyboard without passing through _mover, so the drawn cursor takes its
    // position from the focus here.
    d.enlazar(cv, "<FocusIn>", [this, i](const tk::Evento&) {
      if (i >= elegibles_.size()) return;
      cur_ = i;
      _pintar_cursor();
    });
    elegibles_.push_back({cv, marca, p.id, p.nombre});
  }

  // The card keys exist only while no name is being typed: the text box needs the arrows, the
  // space and Return for itself.
  if (!agregar_ && !elegibles_.empty()) {
    // The first card is the fallback if the active id is not in the list.
    cur_ = 0;
    for (std::size_t j = 0; j < elegibles_.size(); ++j) {
      if (elegibles_[j].pid == actual) {
        cur_ = j;
        break;
      }
    }
    for (const char* t : {"<Left>", "<Up>"}) d.enlazar(top_, t, [this](const tk::Evento& e) { _mover(-1), e.cortar = true; }, false);
    for (const char* t : {"<Right>", "<Down>"}) d.enlazar(top_, t, [this](const tk::Evento& e) { _mover(1), e.cortar = true; }, false);
    for (const char* t : {"<Return>", "<space>"}) {
      d.enlazar(top_, t, [this](const tk::Evento& e) {
        e.cortar = true;
        if (!cur_ || *cur_ >= elegibles_.size()) return;
        // A copy, because _clic closes the window and that empties elegibles_; a reference into
        // the vector would leave it with dead strings halfway through the switch.
        const Ficha f = elegibles_[*cur_];
        _clic(f.pid, f.nombre, true);
      }, false);
    }
    _pintar_cursor();
  } else {
    // An empty script removes a binding in Tk. The toplevel also sees keys pressed in its
    // children, so a binding left over from the picking mode would react to the letters' spaces
    // and arrows in the name box.
    for (const char* t : {"<Left>", "<Right>", "<Up>", "<Down>", "<Return>", "<space>"})
      tk::llamar({"bind", Obj(top_), t, ""});
  }

  const std::string pie = top_ + ".pie";
  tk::llamar({"frame", Obj(pie), "-background", C["bg2"]});
  tk::llamar({"pack", Obj(pie), "-fill", "x", "-padx", 24, "-pady", Obj::lista({14, 20})});
  if (agregar_) {
    tk::llamar({"label", Obj(pie + ".t"), "-text", "Nuevo perfil", "-font", F["bold"], "-foreground", C["blanco"],
                "-background", C["bg2"]});
    tk::llamar({"pack", Obj(pie + ".t"), "-anchor", "w"});
    entrada_ = pie + ".e";
    tk::llamar({"entry", Obj(entrada_), "-font", F["medio"], "-width", 24, "-background", C["bg3"], "-foreground",
                C["blanco"], "-insertbackground", C["blanco"], "-relief", "flat"});
    tk::llamar({"pack", Obj(entrada_), "-anchor", "w", "-ipady", 6, "-pady", Obj::lista({6, 8})});
    // A fresh Tk variable for each build, set to 0, so the box starts unticked whatever was chosen
    // in a form cancelled earlier.
    var_inf_ = tk::nombre_nuevo("::kuvo_perfil_infantil");
    tk::llamar({"set", Obj(var_inf_), 0});
    tk::llamar({"checkbutton", Obj(pie + ".inf"), "-text", "Perfil infantil (oculta siempre el contenido para adultos)",
                "-variable", Obj(var_inf_), "-font", F["small"], "-foreground", C["blanco"], "-background", C["bg2"],
                "-selectcolor", C["bg3"], "-activebackground", C["bg2"], "-activeforeground", C["blanco"], "-bd", 0,
                "-highlightthickness", 0});
    tk::llamar({"pack", Obj(pie + ".inf"), "-anchor", "w"});
    // Return on the box creates the profile, as on the name: bound before its ring's own keys,
    // whose Return would tick it over instead. Space ticks it.
    for (const char* t : {"<Return>", "<KP_Enter>"})
      d.enlazar(pie + ".inf", t, [this](const tk::Evento& e) {
        e.cortar = true;
        _crear();
      });
    ui::hacer_accesible(pie + ".inf");
    // Kept in a member so that _crear can show why a name was refused without rebuilding the form,
    // which would lose what was typed.
    lbl_err_ = pie + ".err";
    tk::llamar({"label", Obj(lbl_err_), "-text", "", "-font", F["small"], "-foreground", C["error"], "-background",
                C["bg2"]});
    tk::llamar({"pack", Obj(lbl_err_), "-anchor", "w"});
    const std::string bs = pie + ".b";
    tk::llamar({"frame", Obj(bs), "-background", C["bg2"]});
    tk::llamar({"pack", Obj(bs), "-anchor", "w", "-pady", Obj::lista({8, 0})});
    auto crear_b = ui::Btn::crear(bs, "Crear perfil", boton([this] { _crear(); }, true));
    tk::llamar({"pack", Obj(crear_b->ruta()), "-side", "left", "-padx", Obj::lista({0, 8})});
    ui::hacer_accesible(crear_b->ruta());
    auto cancelar = ui::Btn::crear(bs, "Cancelar", boton([this] {
      agregar_ = false;
      _armar();
    }, false));
    tk::llamar({"pack", Obj(cancelar->ruta()), "-side", "left"});
    ui::hacer_accesible(cancelar->ruta());
    d.enlazar(entrada_, "<Return>", [this](const tk::Evento& e) {
      e.cortar = true;
      _crear();
    });
    // The name box has the keyboard once it is on screen.
    const std::string e = entrada_;
    // The same check of the path as for the window's grab, with the focus asked for only once the
    // box can take it.
    d.enlazar(e, "<Map>", [e](const tk::Evento& ev) {
      if (ev.W == e) tk::llamar_si_vive({"focus", "-force", Obj(e)});
    });
  } else {
    const std::string bs = pie + ".b";
    tk::llamar({"frame", Obj(bs), "-background", C["bg2"]});
    tk::llamar({"pack", Obj(bs)});
    const std::size_t n = lista.size();
    if (!quitar_) {
      auto kuvo = ui::Btn::crear(bs, "🐱 Cambiar mi kuvo", boton([this] {
        _cerrar_ventana();
        // The delay belongs to dueno_ and not to the window's owners, which _cerrar_ventana has
        // just destroyed together with whatever they had pending.
        dueno_->despues(80, [this] { app_.esqueleto()->elegir().elegir_kuvo(); });
      }, false));
      tk::llamar({"pack", Obj(kuvo->ruta()), "-side", "left", "-padx", 4});
      ui::hacer_accesible(kuvo->ruta());
    }
    // At the limit of perfiles::MAX the button is left out; with a single profile, the main one,
    // so is the removing button below.
    if (n < perfiles::MAX && !quitar_) {
      auto mas = ui::Btn::crear(bs, "+ Agregar perfil", boton([this] {
        agregar_ = true;
        _armar();
      }, true));
      tk::llamar({"pack", Obj(mas->ruta()), "-side", "left", "-padx", 4});
      ui::hacer_accesible(mas->ruta());
    }
    if (n > 1) {
      auto q = ui::Btn::crear(bs, quitar_ ? "Listo" : "Quitar un perfil", boton([this] {
        // The same button enters and leaves the removing mode, under the label "Listo" while it is
        // on.
        quitar_ = !quitar_;
        _armar();
      }, false));
      tk::llamar({"pack", Obj(q->ruta()), "-side", "left", "-padx", 4});
      ui::hacer_accesible(q->ruta());
    }
  }
  _centrar();
  if (con_teclado) app_.emergentes()->dar_teclado(top_);
}

// Tk works out requested sizes when it lays widgets out, so pending layout is done first; before
// that reqwidth and reqheight would not count the new widgets. The width never goes below dp(560),
// which keeps a window with one or two cards from looking cramped.
void Perfiles::_centrar() {
  tk::actualizar(true);
  const int w = std::max(tk::llamar({"winfo", "reqwidth", Obj(top_)}).entero(), app::dp(560));
  const int h = tk::llamar({"winfo", "reqheight", Obj(top_)}).entero();
  app_.emergentes()->centrar_en_app(top_, w, h);
}

// Ring under the pointer: white on entering, and on leaving red for the profile in use or none for
// the others. The position is checked because the event may arrive after the cards were rebuilt or
// cleared.
void Perfiles::_aro(std::size_t k, bool puntero) {
  if (k >= elegibles_.size() || !tk::existe(elegibles_[k].lienzo)) return;
  const Ficha& f = elegibles_[k];
  const char* color = puntero ? "blanco" : (f.marca ? "rojo" : nullptr);
  tk::llamar({Obj(f.lienzo), "itemconfigure", "disco", "-outline", color ? C[color] : "", "-width", color ? 4 : 0});
}

// Repaints all the cards and not just the new one, so the card the cursor leaves gets its own ring
// back. White wins over red when the cursor is on the profile in use.
void Perfiles::_pintar_cursor() {
  for (std::size_t k = 0; k < elegibles_.size(); ++k) {
    const Ficha& f = elegibles_[k];
    if (!tk::existe(f.lienzo)) continue;
    const bool aqui = cur_ && *cur_ == k;
    const std::string color = aqui ? C["blanco"] : (f.marca ? C["rojo"] : "");
    tk::llamar({Obj(f.lienzo), "itemconfigure", "disco", "-outline", Obj(color), "-width", aqui || f.marca ? 4 : 0});
  }
}

// Moves round in a circle. With three cards and the cursor on the first, -1 gives (0 - 1) % 3 =
// -1, then (-1 + 3) % 3 = 2, the last. The signed type matters: the subtraction in std::size_t
// would wrap to a huge number.
void Perfiles::_mover(int d) {
  if (!cur_ || elegibles_.empty()) return;
  const auto n = static_cast<long>(elegibles_.size());
  cur_ = static_cast<std::size_t>(((static_cast<long>(*cur_) + d) % n + n) % n);
  _pintar_cursor();
  // The keyboard goes with the cursor, so that Return picks the card it shows.
  tk::llamar_si_vive({"focus", Obj(elegibles_[*cur_].lienzo)});
}

// The PIN and confirmation dialogs take the grab while they are up; without this call the profiles
// window would stay open afterwards without the keyboard or its modal hold.
void Perfiles::_recuperar_grab() {
  if (!abierta()) return;
  try {
    tk::llamar({"grab", "set", Obj(top_)});
    tk::llamar({"focus", "-force", Obj(top_)});
  } catch (const tk::Error&) {
    // The window is not shown yet or has gone: the <Map> binding of its opening grabs it later.
  }
}

// In the picking mode a click switches, in the removing mode it asks and removes. The window
// closes before the switch because cambiar_perfil may open the PIN dialog, which needs the grab.
void Perfiles::_clic(const std::string& pid, const std::string& nombre, bool por_teclas) {
  if (!quitar_) {
    _cerrar_ventana();
    // Carried in a member because cambiar_perfil has no parameter for it; it travels in the
    // perfil_cambiado event and is cleared at once, so switches from other callers do not inherit
    // it.
    por_teclas_ = por_teclas;
    cambiar_perfil(pid);
    por_teclas_ = false;
    return;
  }
  if (pid.empty()) return;
  const auto lista = lista_perfiles();
  const std::string actual = perfil_id();
  const bool hay_pin = !texto_cfg(*app_.cfg(), "pin_parental").empty();
  // The PIN guards removal when either side is a child's profile: the one in use, so a child
  // cannot remove others, or the one to go. Between two ordinary profiles the confirmation is
  // enough.
  if (hay_pin && (perfiles::buscar(lista, actual).infantil || perfiles::buscar(lista, pid).infantil)) {
    const bool ok = comprobar_pin("Quitar perfil", "Escribe el PIN parental para quitar este perfil.");
    // Before looking at the answer, since the dialog took the grab whether it was accepted or
    // cancelled.
    _recuperar_grab();
    if (!ok) return;
  }
  const bool si = app_.popup_modal("Quitar perfil",
                                   "¿Quitar el perfil " + nombre + "? Se borran sus favoritos, recientes y avances.",
                                   TipoDialogo::pregunta_sin_vuelta, 230, "Quitar", "Cancelar");
  _recuperar_grab();
  if (!si) return;
  _quitar_perfil(pid);
  // The removing mode stays on for another pick while some profile besides the main one remains:
  // from three to two it stays, from two to one it ends.
  quitar_ = lista_perfiles().size() > 1;
  _armar();
}

// Shared by Return in the name box, Return on the tick box and the button. A refused name leaves
// settings and form as they are.
void Perfiles::_crear() {
  if (entrada_.empty() || !tk::existe(entrada_)) return;
  const std::string tecleado = tk::llamar({Obj(entrada_), "get"}).str();
  const bool infantil = tk::llamar({"set", Obj(var_inf_)}).entero() != 0;
  auto [lista, msg] = perfiles::agregar(lista_perfiles(), Json(tecleado), infantil);
  if (msg) {
    tk::llamar({Obj(lbl_err_), "configure", "-text", Obj(*msg)});
    return;
  }
  app_.cfg()->set("perfiles", perfiles::a_json(lista));
  // perfiles::agregar puts the new profile last, hence back(). The note of its creation goes in
  // before the save, so the list and the note reach the disk together, and before the sync is
  // asked for.
  catalogo::anotar_creado(*app_.cfg(), lista.back(), app_.memoria()->ahora_sync_ms());
  app_.guardar_config();
  app_.memoria()->sincronizar_pronto();
  agregar_ = false;
  app_.eventos().perfil_creado.avisar();
  _armar();
}

// ---------------------------------------------------------------------------------------------
// Switching and removing

void Perfiles::cambiar_perfil(const std::string& pid, bool forzar) {
  // The order matters throughout: ask for the PIN, warn the listeners, change the settings, save,
  // and only then announce the new profile and its theme. `forzar` skips the PIN and serves
  // removals, where _clic has already asked.
  const std::string actual = perfil_id();
  auto lista = lista_perfiles();
  if (pid == actual) return;
  const bool hay_pin = !texto_cfg(*app_.cfg(), "pin_parental").empty();
  if (!forzar && perfiles::requiere_pin(lista, actual, pid, hay_pin) &&
      !comprobar_pin("Cambiar de perfil", "Escribe el PIN parental para salir del perfil infantil.")) {
    return;
  }
  // The PIN dialog's event loop keeps the program running: a sync may have changed the list.
  if (perfil_id() != actual) return;
  lista = lista_perfiles();
  // Sent while the settings still name the old profile, so listeners can store what belongs to it.
  // After "perfil" is set they would be reading the new one.
  app_.eventos().perfil_saliendo.avisar();
  const bool parental_antes = adultos_ocultos();
  // Takes the theme in use together with the profile being left, and gives back the updated list
  // with the theme for the one being entered.
  auto [nueva, tema] = perfiles::cambiar(lista, actual, app_.tema(), pid);
  app_.cfg()->set("perfiles", perfiles::a_json(nueva));
  app_.cfg()->set("perfil", pid);
  // In seconds, unlike the millisecond stamps of the sync. al_conectar compares it with the clock
  // to decide whether to ask who is watching.
  app_.cfg()->set("perfil_ts", plataforma::segundos_epoca());
  const std::string nombre = perfiles::buscar(nueva, pid).nombre;
  std::optional<std::string> tema_nuevo;
  // A theme name that temas does not know is ignored and the current look stays. The change is
  // stored before the save and drawn last, once the listeners have followed the switch.
  if (tema != app_.tema() && temas::buscar(tema) != nullptr) {
    tema_nuevo = tema;
    app_.cfg()->set("tema", tema);
  }
  app_.guardar_config();
  _aplicar_sonidos();
  // The first field says whether the adult filter differs between the two profiles, which is why
  // its earlier value was taken before the settings changed.
  app_.eventos().perfil_cambiado.avisar({adultos_ocultos() != parental_antes, por_teclas_});
  app_.estado("Hola, " + nombre + ". Estás en tu perfil.");
  if (tema_nuevo) app_.aplicar_tema(*tema_nuevo);
}

// Follow-up for a profile that went away through the sync. It sends the same two events as
// cambiar_perfil but leaves the list and the active id alone, and it does not save, so that stays
// with the caller.
void Perfiles::tras_perfil_quitado_fuera() {
  app_.eventos().perfil_saliendo.avisar();
  app_.cfg()->set("perfil_ts", plataforma::segundos_epoca());
  _aplicar_sonidos();
  // The profile sync loads the lists again itself when the filter changed.
  app_.eventos().perfil_cambiado.avisar({false});
}

void Perfiles::_aplicar_sonidos() { app::SONIDOS.activar(verdadero(app_.cfg()->get("sonidos", true), true)); }

// Leaves the profile before deleting it: a removal of the one in use first switches to the main
// profile, so no data is deleted under an active profile.
void Perfiles::_quitar_perfil(const std::string& pid) {
  if (pid.empty()) return;
  Memoria& m = *app_.memoria();
  if (pid == perfil_id()) cambiar_perfil("", true);
  // The removal is noted only with sync on, and before the local deletion, because the note is
  // made from the profile's record.
  if (app::json_verdadero(app_.cfg()->get("sync_on", false))) {
    const perfiles::RegistroPerfil q = perfiles::buscar(lista_perfiles(), pid);
    if (q.id == pid) {
      catalogo::anotar_quitado(*app_.cfg(), q, m.ahora_sync_ms());
      // The timer can only fire once control is back in the event loop, so the sync runs after the
      // deletion and the save below are finished.
      dueno_->despues(100, [this] { app_.memoria()->sincronizar_pronto(); });
    }
  }
  catalogo::quitar_perfil_local(*app_.cfg(), pid);
  m.recalc_favs();
  app_.guardar_config();
}

// The favourite team's name is optional: without a "stats_fav" object, or with a "nombre" that is
// not text, the theme alone decides.
std::pair<std::vector<std::string>, std::optional<std::string>> Perfiles::mi_equipo() const {
  const Json fav = app_.cfg()->get("stats_fav");
  std::string nombre;
  if (fav.is_object()) {
    if (auto n = fav.find("nombre"); n != fav.end() && n->is_string()) nombre = n->get<std::string>();
  }
  auto r = relevancia::mi_equipo(app_.tema(), nombre);
  return {std::move(r.nombres), std::move(r.club)};
}

// ---------------------------------------------------------------------------------------------
// Parental PIN

std::string Perfiles::_pin_hash(std::string_view p) { return pin::nuevo(p); }

// The path is given out only while the dialog is on screen; afterwards the answer is "", even if
// the member still holds the old path.
std::string Perfiles::entrada_pin() const { return pin_top_.empty() || !tk::existe(pin_top_) ? "" : pin_entrada_; }

std::string Perfiles::linea_espera() const { return pin_top_.empty() || !tk::existe(pin_top_) ? "" : pin_espera_; }

// True lets the caller go on: no PIN is set, the right one was typed, or it was just reset with
// the account password. Cancelling gives false without a message and without counting as a failed
// try.
bool Perfiles::comprobar_pin(std::string_view titulo, std::string_view texto, std::string_view titulo_error) {
  if (texto_cfg(*app_.cfg(), "pin_parental").empty()) return true;
  const auto r = _pedir_pin(titulo, texto, true, false);
  if (!r) return false;
  // The reset has already erased the PIN and saved, so there is nothing left to compare with.
  if (*r == PIN_OLVIDADO) return true;
  // Read again because the settings may have changed while the dialog was up. If the PIN has gone
  // meanwhile, the check passes as it does with none set.
  const std::string guardado = texto_cfg(*app_.cfg(), "pin_parental");
  if (guardado.empty()) return true;
  pin::Intentos in = pin::Intentos::de_json(app_.cfg()->get("pin_intentos"));
  if (pin::coincide(*r, guardado)) {
    // A right PIN clears the failures, so the next wrong one starts counting from the beginning.
    if (in.fallos) app_.cfg()->doc().erase("pin_intentos");
    if (pin::es_antiguo(guardado)) {
      // The older, quick hash is replaced on the first right PIN, here and, through sync,
      // on the household's other devices.
      app_.cfg()->set("pin_parental", pin::nuevo(*r));
      // The PIN travels in the household's block of the sync, which goes out as changed only after
      // being marked.
      app_.memoria()->sincronizacion().sync_marcar_familia();
    }
    app_.guardar_config();
    return true;
  }
  // The failure is stored with its time and saved before the message appears, so closing the
  // program does not clear the count or the wait.
  in.fallo(plataforma::segundos_epoca());
  app_.cfg()->set("pin_intentos", in.a_json());
  app_.guardar_config();
  app_.popup_modal(titulo_error.empty() ? titulo : titulo_error, "El PIN no es correcto.", TipoDialogo::error);
  return false;
}

// Shows a modal dialog and returns once its window has gone: the accepted text, PIN_OLVIDADO after
// a reset, or nothing if cancelled or closed. `olvido` adds the reset link; `clave` asks for the
// account password instead of a PIN. It never compares a PIN itself; comprobar_pin does.
std::optional<std::string> Perfiles::_pedir_pin(std::string_view titulo, std::string_view texto, bool olvido,
                                                bool clave) {
  const std::string top = tk::nombre_nuevo(".pin");
  // The reset link opens a second dialog of this same method over the first. The outer one's paths
  // are kept here and put back when the inner one ends.
  const std::string pin_antes = pin_top_, entrada_antes = pin_entrada_, espera_antes = pin_espera_;
  auto resultado = std::make_shared<std::optional<std::string>>();
  // Local on purpose: bindings and the countdown's timers end with this call. The countdown holds
  // it by reference and must not outlive it.
  tk::Dueno d;
  tk::llamar({"toplevel", Obj(top), "-background", C["line"]});
  tk::llamar({"wm", "overrideredirect", Obj(top), 1});
  const std::string principal = tk::llamar({"wm", "state", "."}).str();
  // A transient window follows the state of its master, so tied to a hidden or minimised main
  // window it would not appear, and the wait for its visibility further down would not end.
  if (principal != "withdrawn" && principal != "iconic") tk::llamar({"wm", "transient", Obj(top), "."});
  tk::llamar({"wm", "attributes", Obj(top), "-topmost", 1});
  const std::string caja = top + ".caja";
  tk::llamar({"frame", Obj(caja), "-background", C["bg2"], "-padx", 26, "-pady", 20});
  tk::llamar({"pack", Obj(caja), "-padx", 1, "-pady", 1, "-fill", "both", "-expand", 1});
  tk::llamar({"label", Obj(caja + ".t"), "-text", Obj(titulo), "-font", F["medio"], "-foreground", C["blanco"],
              "-background", C["bg2"]});
  tk::llamar({"pack", Obj(caja + ".t"), "-anchor", "w"});
  // Lines broken at the box's inner width: the window is only 380 wide, and a longer line would
  // be cut at both edges.
  tk::llamar({"label", Obj(caja + ".x"), "-text", Obj(texto), "-font", F["small"], "-foreground", C["t2"],
              "-background", C["bg2"], "-justify", "left", "-wraplength", app::dp(380) - 2 - 2 * 26});
  tk::llamar({"pack", Obj(caja + ".x"), "-anchor", "w", "-pady", Obj::lista({4, 12})});
  const std::string e = caja + ".e";
  tk::llamar({"entry", Obj(e), "-show", "•", "-font", F["titulo"], "-width", clave ? 18 : 8, "-justify", "center",
              "-background", C["bg3"], "-foreground", C["blanco"], "-insertbackground", C["blanco"], "-relief", "flat"});
  tk::llamar({"pack", Obj(e), "-ipady", 6});
  // Typing again clears the red of a refused answer. Return is left out because it is the key that
  // sets that red.
  d.enlazar(e, "<Key>", [e](const tk::Evento& ev) {
    if (ev.K != "Return" && tk::existe(e)) tk::llamar({Obj(e), "configure", "-background", C["bg3"]});
  });
  // The wait after too many wrong PINs, counted down in the dialog itself.
  const std::string espera = caja + ".espera";
  // The wait applies only when checking the stored PIN, the case with the reset link. Choosing a
  // new PIN and typing the account password are not held back.
  const bool limitar = !clave && olvido;
  tk::llamar({"label", Obj(espera), "-text", "", "-font", F["small"], "-foreground", C["error"], "-background",
              C["bg2"]});
  tk::llamar({"pack", Obj(espera), "-pady", Obj::lista({6, 0})});
  // Worked out from the saved tries on every call, so closing the dialog and opening it again does
  // not shorten the wait.
  auto segundos = [this] {
    return pin::Intentos::de_json(app_.cfg()->get("pin_intentos")).espera(plataforma::segundos_epoca());
  };
  // The function schedules itself again, and so needs a handle to itself. A weak one is used
  // because a function owning its own shared_ptr would never be freed.
  auto cuenta = std::make_shared<std::function<void()>>();
  *cuenta = [&d, espera, segundos, w = std::weak_ptr<std::function<void()>>(cuenta)] {
    if (!tk::existe(espera)) return;
    const double s = segundos();
    if (s <= 0) {
      tk::llamar({Obj(espera), "configure", "-text", ""});
      return;
    }
    // Rounded up, so 4.2 seconds show as 5 and the text does not reach 0 while the wait is still
    // on.
    tk::llamar({Obj(espera), "configure", "-text",
                Obj("Demasiados intentos. Espera " + std::to_string(static_cast<int>(std::ceil(s))) +
                    " s para volver a probar.")});
    d.despues(1000, [w] {
      if (auto f = w.lock()) (*f)();
    });
  };
  if (limitar) (*cuenta)();

  // Serves the accept button and Return. A password needs only to be non-empty, while a PIN has to
  // pass pin::aceptar; a refused answer turns the box red and leaves the dialog open.
  auto listo = [e, top, clave, limitar, segundos, resultado, cuenta] {
    if (!tk::existe(e)) return;
    const std::string t = tk::llamar({Obj(e), "get"}).str();
    std::optional<std::string> ok;
    if (clave) {
      if (!t.empty()) ok = t;
    } else {
      ok = pin::aceptar(t);
    }
    // Checked at the moment of accepting, because the box stays editable during the wait. The
    // answer is dropped before it is compared, so it does not count as another failure.
    if (ok && limitar && segundos() > 0) {
      (*cuenta)();
      ok.reset();
    }
    if (!ok) {
      tk::llamar({Obj(e), "configure", "-background", C["error"]});
      return;
    }
    *resultado = std::move(ok);
    // Destroying the window ends the tkwait below, so the result has to be stored first.
    tk::llamar({"destroy", Obj(top)});
  };
  if (olvido) {
    const std::string link = caja + ".olvido";
    tk::llamar({"label", Obj(link), "-text", "¿Olvidaste tu PIN?", "-font", F["small"], "-foreground", C["t2"],
                "-background", C["bg2"], "-cursor", "hand2"});
    tk::llamar({"pack", Obj(link), "-pady", Obj::lista({10, 0})});
    // Proves the owner by the account password, asked for in a nested dialog. On a wrong or
    // cancelled answer the PIN dialog stays up and takes the grab back.
    auto olvide = [this, top, e, resultado] {
      const auto pwd = _pedir_pin("Restablecer el PIN", "Escribe la contraseña de tu cuenta de TV para borrar el PIN.",
                                  false, true);
      const std::string real = app_.cuenta().pwd();
      // CRYPTO_memcmp needs two buffers of equal length, so the sizes are compared first; its time
      // does not depend on where the bytes differ. An account with an empty password matches
      // nothing.
      const bool bien = pwd && !real.empty() && pwd->size() == real.size() &&
                        CRYPTO_memcmp(pwd->data(), real.data(), real.size()) == 0;
      if (pwd && !bien) app_.popup_modal("Restablecer el PIN", "La contraseña no es correcta.", TipoDialogo::error);
      if (!bien) {
        try {
          if (tk::existe(top)) {
            tk::llamar({"grab", "set", Obj(top)});
            tk::llamar({"focus", "-force", Obj(e)});
          }
        } catch (const tk::Error&) {
          // The window went during the wait.
        }
        return;
      }
      // The tries go with the PIN, so a running wait does not carry over to the new one. All is
      // saved before the window closes and comprobar_pin goes on.
      app_.cfg()->set("pin_parental", "");
      app_.cfg()->doc().erase("pin_intentos");
      app_.guardar_config();
      app_.estado("PIN borrado. Puedes poner uno nuevo en Ajustes › Familia.");
      *resultado = std::string(PIN_OLVIDADO);
      if (tk::existe(top)) tk::llamar({"destroy", Obj(top)});
    };
    d.enlazar(link, "<Button-1>", [olvide](const tk::Evento&) { olvide(); });
    d.enlazar(link, "<Enter>", [link](const tk::Evento&) { tk::llamar({Obj(link), "configure", "-foreground", C["rojo"]}); });
    d.enlazar(link, "<Leave>", [link](const tk::Evento&) { tk::llamar({Obj(link), "configure", "-foreground", C["t2"]}); });
    ui::hacer_accesible(link, olvide);
  }
  const std::string bs = caja + ".b";
  tk::llamar({"frame", Obj(bs), "-background", C["bg2"]});
  tk::llamar({"pack", Obj(bs), "-pady", Obj::lista({14, 0})});
  auto aceptar = ui::Btn::crear(bs, "Aceptar", boton(listo, true));
  tk::llamar({"pack", Obj(aceptar->ruta()), "-side", "left", "-padx", 4});
  ui::hacer_accesible(aceptar->ruta(), listo);
  // Cancelling only destroys the window: the result was never filled, and its empty value is the
  // answer.
  auto cancelar = ui::Btn::crear(bs, "Cancelar", boton([top] { destruir_ventana(top); }, false));
  tk::llamar({"pack", Obj(cancelar->ruta()), "-side", "left", "-padx", 4});
  ui::hacer_accesible(cancelar->ruta(), [top] { destruir_ventana(top); });
  tk::llamar({"wm", "protocol", Obj(top), "WM_DELETE_WINDOW", d.script([top] { destruir_ventana(top); })});

  // Published before the event loop runs, so that cerrar_todo and the path getters can already
  // find the dialog during the layout and the waits that follow.
  pin_top_ = top;
  pin_entrada_ = e;
  pin_espera_ = espera;
  try {
    tk::actualizar(true);
    const int h = tk::llamar({"winfo", "reqheight", Obj(top)}).entero();
    app_.emergentes()->centrar_en_app(top, app::dp(380), h);
    tk::llamar({"raise", Obj(top)});
    // Tk refuses a grab on a window that is not yet viewable; in that case the code waits for it
    // to appear and tries once more.
    if (!tk::llamar_si_vive({"grab", "set", Obj(top)})) {
      tk::llamar({"tkwait", "visibility", Obj(top)});
      tk::llamar({"grab", "set", Obj(top)});
    }
    app_.emergentes()->contrato_teclado(top, {.aceptar = listo, .cancelar = [top] { destruir_ventana(top); }, .primero = e});
    tk::llamar({"focus", "-force", Obj(e)});
  } catch (...) {
    destruir_ventana(top);
    pin_top_ = pin_antes;
    throw;
  }
  // This wait keeps the event loop running until the window goes. The check comes first because
  // the window may have been closed during the layout above, and waiting on a missing path is an
  // error in Tk.
  if (tk::existe(top)) tk::llamar({"tkwait", "window", Obj(top)});
  pin_top_ = pin_antes;
  pin_entrada_ = entrada_antes;
  pin_espera_ = espera_antes;
  return *resultado;
}

// ---------------------------------------------------------------------------------------------
// The parental switch

void Perfiles::_alternar_parental() {
  // A child's profile hides adult content whatever the switch says, so the switch is left
  // untouched and only explained.
  if (perfil().infantil) {
    app_.popup_modal("Control parental", "Este es un perfil infantil: el contenido para adultos siempre está oculto.",
                     TipoDialogo::info);
    return;
  }
  const bool on = verdadero(app_.cfg()->get("parental"), true);
  if (on) {
    // Only showing the content needs the PIN; hiding it is open to everyone. With no PIN set the
    // check passes without a dialog.
    if (!comprobar_pin("Control parental", "Escribe tu PIN para mostrar el contenido para adultos.")) return;
    app_.cfg()->set("parental", false);
  } else {
    // Set before the offer of a PIN, so declining or cancelling either dialog still leaves the
    // content hidden.
    app_.cfg()->set("parental", true);
    if (app_.popup_modal("Control parental",
                         "Contenido para adultos oculto.\n\n¿Quieres poner un PIN de 4 números para que nadie más "
                         "pueda desactivarlo?",
                         TipoDialogo::pregunta, 240, "Poner PIN", "Sin PIN")) {
      if (auto p = _pedir_pin("Elige tu PIN", "4 números. Te lo pediremos para volver a mostrar ese contenido."))
        app_.cfg()->set("pin_parental", _pin_hash(*p));
    }
  }
  // Read again and not taken from `on`, since the dialogs above ran the event loop before the
  // state is reported.
  const bool ahora = verdadero(app_.cfg()->get("parental"), true);
  app_.guardar_config();
  app_.memoria()->sincronizacion().sync_marcar_familia();
  app_.estado(ahora ? "Control parental activado." : "Control parental desactivado.");
  // The loaded lists were built with the earlier filter, so the session loads them again.
  app_.sesion()->recargar();
}

void Perfiles::_cambiar_pin() {
  // With no PIN set this passes straight through, so the same method sets the first PIN and
  // changes an existing one.
  if (!comprobar_pin("Cambiar PIN", "Escribe tu PIN actual.", "Control parental")) return;
  auto p = _pedir_pin("PIN nuevo", "4 números. Te lo pediremos para desactivar el control parental.");
  if (!p) return;
  // Taken before the new PIN is stored; afterwards it would always be true and the message could
  // not tell "guardado" from "cambiado".
  const bool habia = !texto_cfg(*app_.cfg(), "pin_parental").empty();
  app_.cfg()->set("pin_parental", _pin_hash(*p));
  app_.guardar_config();
  app_.memoria()->sincronizacion().sync_marcar_familia();
  app_.estado(habia ? "PIN parental cambiado." : "PIN parental guardado.");
}

// ---------------------------------------------------------------------------------------------
// The welcome dialog

void Perfiles::_bienvenida(bool forzar, int intento) {
  // An open popup or a grab held by another window counts as busy, so the welcome does not
  // interrupt it. `forzar`, the way in from outside the first run, ignores both.
  const bool ocupado = !forzar && (!app_.emergentes()->ventanas_emergentes().empty() ||
                                   !tk::llamar({"grab", "current"}).str().empty());
  switch (bienvenida::decidir(forzar, verdadero(app_.cfg()->get("bienvenida_ok"), false), app_.sesion()->conectado(),
                              ocupado, intento)) {
    case bienvenida::Paso::nada: return;
    case bienvenida::Paso::reintentar:
      // `intento` grows with each postponement and is handed to bienvenida::decidir, which chooses
      // between trying again, giving up and showing the dialog.
      dueno_->despues(bienvenida::ESPERA_MS, [this, intento] { _bienvenida_en_turno(intento + 1); });
      return;
    case bienvenida::Paso::mostrar: break;
  }
  app_.emergentes()->cerrar_emergente("bienvenida");
  d_bien_.reset();
  destruir_ventana(bien_top_);
  const std::string top = tk::nombre_nuevo(".bienvenida");
  bien_top_ = top;
  popup(top);
  app_.emergentes()->emergente()["bienvenida"] = top;
  d_bien_ = std::make_unique<tk::Dueno>();
  tk::Dueno& d = *d_bien_;
  // Shared by the chips and the closing function, which outlive this method. Being a set, it holds
  // each sport once and is saved in key order, not in the order of the clicks.
  auto sel = std::make_shared<std::set<std::string>>();
  if (const Json v = app_.cfg()->get("deportes_pref"); v.is_array()) {
    for (const Json& k : v)
      if (k.is_string()) sel->insert(k.get<std::string>());
  }
  std::string titulo = "MIS DEPORTES";
  if (!forzar) {
    titulo = "BIENVENIDO A ";
    // std::toupper is undefined for negative values, and plain char may be signed, hence the cast.
    // It works byte by byte, so only single-byte letters are changed.
    for (char c : std::string(app::NOMBRE_APP)) titulo += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  }
  const std::string cab = cabecera(top, titulo);
  auto equis = ui::Equis::crear(cab, {"-text", "✕", "-font", Obj(F["bold"]), "-foreground", Obj(C["t2"]),
                                      "-background", Obj(C["bg3"]), "-cursor", "hand2"});
  tk::llamar({"pack", Obj(equis->ruta()), "-side", "right", "-padx", 12});
  const std::string cuerpo = top + ".c";
  tk::llamar({"frame", Obj(cuerpo), "-background", C["bg2"], "-padx", 28, "-pady", 18});
  tk::llamar({"pack", Obj(cuerpo), "-fill", "both", "-expand", 1});

  // Every way out through the dialog's controls ends here. With `guardar` false the stored sports
  // stay as they were, but the welcome still counts as seen and does not come back by itself.
  auto cerrar = [this, top, sel](bool guardar) {
    if (guardar) app_.cfg()->set("deportes_pref", Json(*sel));
    app_.cfg()->set("bienvenida_ok", true);
    app_.guardar_config();
    destruir_ventana(top);
    // Cleared only if it still names this window, so closing an old dialog cannot make the object
    // lose track of a newer one.
    if (bien_top_ == top) bien_top_.clear();
    if (guardar) {
      app_.estado(sel->empty() ? "Listo." : "Listo: tus deportes van primero.");
      // The choice is already saved and the window gone, so a listener that fails is logged and
      // does not break the click's handler.
      try {
        app_.eventos().deportes_elegidos.avisar();
      } catch (...) {
        app_.log_exc();
      }
    }
  };
  if (!forzar) {
    tk::llamar({"label", Obj(cuerpo + ".club"), "-text", "¿De qué equipo eres?", "-font", F["titulo"], "-foreground",
                C["blanco"], "-background", C["bg2"]});
    tk::llamar({"pack", Obj(cuerpo + ".club"), "-anchor", "w"});
    const std::string f = cuerpo + ".fc";
    tk::llamar({"frame", Obj(f), "-background", C["bg2"]});
    tk::llamar({"pack", Obj(f), "-fill", "x", "-pady", Obj::lista({4, 16})});
    tk::llamar({"label", Obj(f + ".t"), "-text",
                "Tu club o serie le da su estilo a la app (si es un club, te avisamos cuando juega).", "-font",
                F["small"], "-foreground", C["t2"], "-background", C["bg2"]});
    tk::llamar({"pack", Obj(f + ".t"), "-side", "left"});
    // Marks the welcome as seen before leaving for the theme picker, so choosing a team counts as
    // having answered it.
    auto club = [this] {
      app_.cfg()->set("bienvenida_ok", true);
      app_.elegir_tema();
    };
    ui::Btn::Opciones o = boton(club, false, 10);
    auto b = ui::Btn::crear(f, "Elegir mi equipo…", std::move(o));
    tk::llamar({"pack", Obj(b->ruta()), "-side", "right"});
    ui::hacer_accesible(b->ruta(), club);
  }
  tk::llamar({"label", Obj(cuerpo + ".dep"), "-text", "¿Qué deportes te gustan?", "-font", F["titulo"], "-foreground",
              C["blanco"], "-background", C["bg2"]});
  tk::llamar({"pack", Obj(cuerpo + ".dep"), "-anchor", "w"});
  tk::llamar({"label", Obj(cuerpo + ".dx"), "-text", "Los ordenamos primero cuando hay varios partidos parecidos.",
              "-font", F["small"], "-foreground", C["t2"], "-background", C["bg2"]});
  tk::llamar({"pack", Obj(cuerpo + ".dx"), "-anchor", "w", "-pady", Obj::lista({2, 12})});
  const std::string grid = cuerpo + ".g";
  tk::llamar({"frame", Obj(grid), "-background", C["bg2"]});
  tk::llamar({"pack", Obj(grid)});
  int k = 0;
  for (const auto& dep : deportes::DEPORTES()) {
    const std::string did(dep.clave);
    // Tk does not allow a widget name to begin with a capital letter; the "c" in front keeps the
    // name valid whatever letter the key starts with.
    const std::string chip = grid + ".c" + did;
    tk::llamar({"label", Obj(chip), "-text", Obj(std::string(dep.emoji) + "  " + std::string(dep.nombre)), "-font",
                F["bold"], "-width", 18, "-pady", 10, "-cursor", "hand2"});
    // Colours come from the shared set each time, so a chip is painted the same way when first
    // built, with the saved sports ticked, and after each click.
    auto pintar = [chip, did, sel] {
      const bool on = sel->count(did) > 0;
      tk::llamar({Obj(chip), "configure", "-background", C[on ? "rojo" : "bg3"], "-foreground",
                  C[on ? "sobre" : "blanco"]});
    };
    auto alternar = [did, sel, pintar] {
      // erase returns how many it removed: 0 means the sport was not chosen, so it is added;
      // otherwise it has just been taken out.
      if (!sel->erase(did)) sel->insert(did);
      app::sonido();
      pintar();
    };
    d.enlazar(chip, "<Button-1>", [alternar](const tk::Evento&) { alternar(); });
    // Three chips to a row: the fifth, with k = 4, goes to row 1, column 1.
    tk::llamar({"grid", Obj(chip), "-row", k / 3, "-column", k % 3, "-padx", 6, "-pady", 6, "-sticky", "ew"});
    pintar();
    ui::hacer_accesible(chip, alternar);
    ++k;
  }
  d.enlazar(equis->ruta(), "<Button-1>", [cerrar](const tk::Evento&) { cerrar(false); });
  const std::string bs = cuerpo + ".b";
  tk::llamar({"frame", Obj(bs), "-background", C["bg2"]});
  tk::llamar({"pack", Obj(bs), "-fill", "x", "-pady", Obj::lista({18, 0})});
  auto listo = ui::Btn::crear(bs, "✓  Listo", boton([cerrar] { cerrar(true); }, true, 22));
  tk::llamar({"pack", Obj(listo->ruta()), "-side", "right"});
  ui::hacer_accesible(listo->ruta(), [cerrar] { cerrar(true); });
  if (!forzar) {
    auto no = ui::Btn::crear(bs, "Ahora no", boton([cerrar] { cerrar(false); }, false, 10));
    tk::llamar({"pack", Obj(no->ruta()), "-side", "right", "-padx", Obj::lista({0, 8})});
    ui::hacer_accesible(no->ruta(), [cerrar] { cerrar(false); });
  }
  tk::actualizar(true);
  app_.emergentes()->centrar_en_app(top, tk::llamar({"winfo", "reqwidth", Obj(top)}).entero(),
                                   tk::llamar({"winfo", "reqheight", Obj(top)}).entero(), false);
  app_.emergentes()->traer(top);
  // Accepting by keyboard saves, like "Listo", which also has the focus first; cancelling by
  // keyboard equals the cross and leaves the sports as they were.
  app_.emergentes()->contrato_teclado(
      top, {.aceptar = [cerrar] { cerrar(true); }, .cancelar = [cerrar] { cerrar(false); }, .primero = listo->ruta()});
}

// bien_top_ is read after the attempt, so when the dialog was shown the queue of popups receives
// the path of the new window.
void Perfiles::_bienvenida_en_turno(int intento) {
  app_.emergentes()->en_turno([this, intento] {
    _bienvenida(false, intento);
    return bien_top_;
  });
}

// ---------------------------------------------------------------------------------------------
// Sign-in

bool Perfiles::al_conectar() {
  // Scheduled before the early returns, so the welcome gets its turn whether or not the profiles
  // window opens. The return value tells just whether that window was opened.
  dueno_->despues(BIENVENIDA_MS, [this] { _bienvenida_en_turno(0); });
  if (lista_perfiles().size() < 2) return false;
  double ts = 0;
  // A missing or non-numeric stamp counts as 0, long ago, so an installation with several profiles
  // and no recorded switch is asked.
  if (const Json v = app_.cfg()->get("perfil_ts"); v.is_number()) ts = v.get<double>();
  if (plataforma::segundos_epoca() - ts <= QUIEN_CADA_S) return false;
  ventana_perfiles(true);
  return true;
}
