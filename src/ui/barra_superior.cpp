/*
 * Builds the bar once, in the constructor, as plain Tk widgets whose handlers call the services
 * reached through app_; afterwards only the unsaved-settings mark is made anew. The handlers
 * capture this and are registered with the Dueno passed in, so the bar must outlive those
 * bindings. The keyboard has its own path: marcar_teclado moves cursor_, _pintar_anillo turns it
 * into a ring, and activar runs the action of a place. The widget list in _pintar_anillo and the
 * branches of activar share one numbering and must change together.
 */
#include "ui/barra_superior.h"

#include "perfiles/ventana/perfiles.h"

#include "app/ventana/app.h"
#include "app/constantes.h"
#include "app/ventana/dibujo.h"
#include "app/ventana/escala.h"
#include "reproduccion/ventana/controles.h"
#include "reproduccion/teclas.h"
#include "reproduccion/ventana/superficie.h"
#include "catalogo/ventana/sesion.h"
#include "servicio/ventana/acerca.h"
#include "tk/tk.h"
#include "ui/ajustes.h"
#include "ui/btn.h"
#include "ui/elegir_kuvo.h"
#include "ui/emergentes.h"
#include "ui/esqueleto.h"
#include "ui/tip.h"
#include "catalogo/ventana/navegacion.h"
#include "ui/estilo.h"

#include <functional>

using app::C;
using app::F;
using tk::Obj;

namespace {

// An empty bg makes Btn fall back to the palette's "bg2", the ground of the account chip and the
// search frame; buttons packed straight onto the bar pass C["bg"] instead.
std::shared_ptr<ui::Btn> boton_icono(const std::string& padre, std::string_view icono, const char* tip,
                                     std::function<void()> accion, int padx, int pady, std::string bg = {}) {
  ui::Btn::Opciones o;
  o.command = std::move(accion);
  o.font = F["icon"];
  o.padx = padx;
  o.pady = pady;
  o.tip = tip;
  o.bg = std::move(bg);
  return ui::Btn::crear(padre, app::ic(icono), std::move(o));
}

// Packed from the top, so the first label made in a frame is the upper line and the second goes
// under it.
void etiqueta(const std::string& w, std::string_view texto, std::string_view fg, std::string_view fuente) {
  tk::llamar({"label", Obj(w), "-text", Obj(texto), "-foreground", Obj(fg), "-background", C["bg2"], "-font",
              Obj(fuente), "-anchor", "w", "-cursor", "hand2"});
  tk::llamar({"pack", Obj(w), "-side", "top", "-anchor", "w"});
}

}  // namespace

// Pack order decides the layout: left-side children line up rightwards in the order they are
// packed, right-side ones from the right edge inwards. Settings, full screen and panels are
// therefore packed in the reverse of their order on screen, which is the order PUESTOS counts.
BarraSuperior::BarraSuperior(App& app, const std::string& top, tk::Dueno& d) : app_(app), top_(top), dueno_(d) {
  // Account chip.
  chip_cuenta_ = top + ".cuenta";
  tk::llamar({"frame", Obj(chip_cuenta_), "-background", C["bg2"], "-cursor", "hand2"});
  tk::llamar({"pack", Obj(chip_cuenta_), "-side", "left", "-padx", Obj::lista({12, 8}), "-pady", 4});
  av_ = chip_cuenta_ + ".av";
  tk::llamar({"canvas", Obj(av_), "-width", app::dp(40), "-height", app::dp(40), "-background", C["bg2"],
              "-highlightthickness", 0, "-cursor", "hand2"});
  tk::llamar({"pack", Obj(av_), "-side", "left", "-padx", Obj::lista({8, 6}), "-pady", 2});
  const std::string txt = chip_cuenta_ + ".txt";
  tk::llamar({"frame", Obj(txt), "-background", C["bg2"], "-cursor", "hand2"});
  tk::llamar({"pack", Obj(txt), "-side", "left", "-padx", Obj::lista({0, 8})});
  lbl_user_ = txt + ".user";
  etiqueta(lbl_user_, "Sin conexión", C["blanco"], F["bold"]);
  lbl_tipo_ = txt + ".tipo";
  etiqueta(lbl_tipo_, "Cuenta de TV", C["t2"], F["small"]);
  // The avatar is painted by the skeleton once this bar is the window's.

  // Profile chip, placed after the account chip's buttons.
  chip_perfil_ = top + ".perfil";
  tk::llamar({"frame", Obj(chip_perfil_), "-background", C["bg2"], "-cursor", "hand2"});
  av_perfil_ = chip_perfil_ + ".av";
  tk::llamar({"canvas", Obj(av_perfil_), "-width", app::dp(36), "-height", app::dp(36), "-background", C["bg2"],
              "-highlightthickness", 0, "-cursor", "hand2"});
  tk::llamar({"pack", Obj(av_perfil_), "-side", "left", "-padx", Obj::lista({8, 6}), "-pady", 4});
  const std::string ptxt = chip_perfil_ + ".txt";
  tk::llamar({"frame", Obj(ptxt), "-background", C["bg2"], "-cursor", "hand2"});
  tk::llamar({"pack", Obj(ptxt), "-side", "left", "-padx", Obj::lista({0, 12})});
  lbl_perfil_ = ptxt + ".nombre";
  etiqueta(lbl_perfil_, "", C["blanco"], F["bold"]);
  lbl_perfil_sub_ = ptxt + ".sub";
  etiqueta(lbl_perfil_sub_, "Cambiar perfil", C["t2"], F["small"]);
  // Tk sends a pointer event to the widget under the pointer, not to the frame around it, so each
  // part of the chip needs the same bindings. Crossing from one part to another gives a Leave and
  // then an Enter, which leaves the hint red while the pointer stays on the chip.
  for (const auto& w : {chip_perfil_, av_perfil_, ptxt, lbl_perfil_, lbl_perfil_sub_}) {
    d.enlazar(w, "<Button-1>", [this](const tk::Evento&) {
      app::sonido();
      app_.emergentes()->alternar_emergente("perfiles", [this] { app_.perfiles()->ventana_perfiles(); });
    });
    d.enlazar(w, "<Enter>", [this](const tk::Evento&) {
      tk::llamar({Obj(lbl_perfil_sub_), "configure", "-foreground", C["rojo"]});
    });
    d.enlazar(w, "<Leave>", [this](const tk::Evento&) {
      tk::llamar({Obj(lbl_perfil_sub_), "configure", "-foreground", C["t2"]});
    });
  }
  ui::Tip::crear(chip_perfil_, "Cambiar de perfil o de kuvo");

  // Both buttons sit inside the account chip but are kept out of the release loop below: a click
  // on reload must not open the account menu too, and the chevron would call it twice.
  auto recargar = boton_icono(chip_cuenta_, "refresh", "Recargar listas", [this] { app_.sesion()->recargar(); }, 8, 6);
  auto chev = boton_icono(chip_cuenta_, "chev", "Cuenta", [this] { _menu_cuenta(); }, 8, 6);
  tk::llamar({"pack", Obj(recargar->ruta()), "-side", "left"});
  tk::llamar({"pack", Obj(chev->ruta()), "-side", "left", "-padx", Obj::lista({0, 4})});
  // On the release: the press on the chip is the one that closes an open account menu.
  for (const auto& w : {chip_cuenta_, av_, txt, lbl_user_, lbl_tipo_})
    d.enlazar(w, "<ButtonRelease-1>", [this](const tk::Evento&) { _menu_cuenta(); });
  tk::llamar({"pack", Obj(chip_perfil_), "-side", "left", "-padx", Obj::lista({0, 8}), "-pady", 4});

  btn_ajustes_ = boton_icono(top, "settings", "Ajustes", [this] { app_.ajustes()->alternar(); }, 10, 6, C["bg"]);
  tk::llamar({"pack", Obj(btn_ajustes_->ruta()), "-side", "right", "-padx", Obj::lista({0, 10})});
  // The temporary string behind c_str() lives until the call ends, and by then boton_icono has
  // copied it into Opciones::tip.
  btn_full_ = boton_icono(top, "full", ("Pantalla completa (" + teclas::nombre(teclas::Que::pantalla_completa) + ")").c_str(), [this] { app_.superficie()->toggle_fullscreen(); }, 10, 6,
                         C["bg"]);
  tk::llamar({"pack", Obj(btn_full_->ruta()), "-side", "right"});
  btn_paneles_ = boton_icono(top, "panel", ("Mostrar/ocultar paneles (" + teclas::nombre(teclas::Que::paneles) + ")").c_str(), [this] { app_.navegacion()->toggle_paneles(); },
                            10, 6, C["bg"]);
  tk::llamar({"pack", Obj(btn_paneles_->ruta()), "-side", "right"});

  // Search frame.
  const std::string fb = top + ".buscar";
  // Tk draws a frame's highlight in -highlightcolor or -highlightbackground depending on whether
  // the frame itself has the focus. Both are set alike, here and in the focus handlers, so the
  // outline depends only on the entry's focus.
  tk::llamar({"frame", Obj(fb), "-background", C["bg2"], "-highlightthickness", 1, "-highlightbackground", C["line"],
              "-highlightcolor", C["line"]});
  tk::llamar({"pack", Obj(fb), "-side", "left", "-fill", "y", "-padx", Obj::lista({4, 8}), "-pady", 10});
  const std::string lupa = fb + ".lupa";
  tk::llamar({"label", Obj(lupa), "-text", Obj(app::ic("search")), "-font", F["icon"], "-foreground", C["t2"],
              "-background", C["bg2"]});
  tk::llamar({"pack", Obj(lupa), "-side", "left", "-padx", Obj::lista({12, 6})});
  const std::string atajo = fb + ".atajo";
  tk::llamar({"label", Obj(atajo), "-text", Obj(teclas::nombre(teclas::Que::buscar)), "-font", F["small_b"], "-foreground", C["t2"], "-background",
              C["bg3"], "-padx", 8, "-pady", 2});
  // Packed before the two buttons, so the shortcut label takes the right end of the box, with
  // clear and then recent searches to its left.
  tk::llamar({"pack", Obj(atajo), "-side", "right", "-padx", 8});
  btn_x_ = boton_icono(fb, "close", "Limpiar búsqueda", [this] { app_.navegacion()->limpiar_buscar(true); }, 6, 2);
  tk::llamar({"pack", Obj(btn_x_->ruta()), "-side", "right"});
  btn_busq_ = boton_icono(fb, "recent", "Búsquedas recientes", [this] { app_.navegacion()->menu_busquedas(); }, 6, 2);
  tk::llamar({"pack", Obj(btn_busq_->ruta()), "-side", "right"});
  e_buscar_ = fb + ".e";
  tk::llamar({"entry", Obj(e_buscar_), "-relief", "flat", "-borderwidth", 0, "-highlightthickness", 0, "-width", 46,
              "-foreground", C["t3"], "-background", C["bg2"], "-insertbackground", C["blanco"], "-font", F["ui"]});
  tk::llamar({"pack", Obj(e_buscar_), "-side", "left", "-fill", "y", "-ipady", 4});
  for (const std::string& w : {fb, e_buscar_})
    d.enlazar(w, "<Enter>", [this](const tk::Evento&) { app_.navegacion()->anticipar_busqueda(); });
  // The box's frame rings while the box has the keyboard; its text chosen for typing over is
  // let go with the keyboard, so that it never reads as a second ring.
  d.enlazar(e_buscar_, "<FocusIn>", [this, fb](const tk::Evento&) {
    // The handler carries its own copy of fb, a local of the constructor, because it runs after
    // the constructor has returned.
    app_.navegacion()->ph_in();
    tk::llamar_si_vive({Obj(fb), "configure", "-highlightbackground", C["rojo"], "-highlightcolor", C["rojo"]});
  });
  d.enlazar(e_buscar_, "<FocusOut>", [this, fb](const tk::Evento&) {
    app_.navegacion()->ph_out();
    tk::llamar_si_vive({Obj(fb), "configure", "-highlightbackground", C["line"], "-highlightcolor", C["line"]});
    tk::llamar_si_vive({Obj(e_buscar_), "selection", "clear"});
  });
  d.enlazar(e_buscar_, "<KeyRelease>", [this](const tk::Evento& e) { app_.navegacion()->buscar_cambio(e); });
  // The box's Escape is its own: it must not go on to the window's Escape as well (which
  // would also close an open card).
  d.enlazar(e_buscar_, "<Escape>", [this](const tk::Evento& e) {
    app_.navegacion()->limpiar_buscar(true);
    e.cortar = true;
  });
  app_.controles()->bind_zonas(e_buscar_, d);
  // The placeholder is put once this bar is the window's.
  _pintar_anillo();
  // The ring follows the keyboard out of the main window and back.
  for (const char* s : {"<FocusIn>", "<FocusOut>"})
    d.enlazar(".", s, [this, &d](const tk::Evento&) { d.en_reposo([this] { _pintar_anillo(); }); });
}

// No range check: a value outside 0 to PUESTOS - 1 matches no place in _pintar_anillo and so
// clears the ring, which is how -1 works. It can be const because cursor_ is mutable.
void BarraSuperior::marcar_teclado(int i) const {
  cursor_ = i;
  _pintar_anillo();
}

void BarraSuperior::_pintar_anillo() const {
  // The ring shows only while the main window has the keyboard: a window it opened (the
  // settings) holds it meanwhile.
  bool aqui = false;
  try {
    // Tk answers with an empty string when no window of the application has the focus, and that
    // must not reach winfo. The search entry has "." as its toplevel, so the ring may show; a
    // widget inside another toplevel gives that window's path, and aqui stays false.
    const std::string f = tk::llamar({"focus"}).str();
    aqui = !f.empty() && tk::llamar({"winfo", "toplevel", Obj(f)}).str() == ".";
  } catch (const tk::Error&) {
    // The focused widget went meanwhile: no keyboard here.
  }
  // The focus handlers run this at idle time, when the bar's frame may already be gone.
  if (!tk::existe(top_)) return;
  // A hidden ring is painted in the bar's own background, not the chip's, so that it blends with
  // what surrounds the widget.
  const std::string suelo = tk::llamar({Obj(top_), "cget", "-background"}).str();
  const auto ruta = [](const std::shared_ptr<ui::Btn>& b) { return b ? b->ruta() : std::string(); };
  const std::string ws[PUESTOS] = {chip_cuenta_, chip_perfil_, ruta(btn_paneles_), ruta(btn_full_), ruta(btn_ajustes_)};
  // With cursor_ at 1 and the focus in the main window, the profile chip gets the red and the
  // other four get suelo; once the focus leaves, all five get suelo.
  for (int n = 0; n < PUESTOS; ++n) {
    if (ws[n].empty() || !tk::existe(ws[n])) continue;
    // The ring's room stays when it is not drawn, so that nothing in the bar moves.
    const std::string color = aqui && n == cursor_ ? std::string(C["rojo"]) : suelo;
    // Widgets that already look right are not configured again. The thickness is checked as well
    // as the colour, since a widget of matching colour but without the 2 pixel border still needs
    // its room reserved.
    if (tk::llamar({Obj(ws[n]), "cget", "-highlightbackground"}).str() == color &&
        tk::llamar({Obj(ws[n]), "cget", "-highlightthickness"}).entero() == 2)
      continue;
    tk::llamar({Obj(ws[n]), "configure", "-highlightthickness", 2, "-highlightbackground", Obj(color),
                "-highlightcolor", Obj(color)});
  }
}

// Takes the same numbers as the array in _pintar_anillo; any other value, -1 included, does
// nothing.
void BarraSuperior::activar(int i) const {
  if (i == 0) _menu_cuenta();
  else if (i == 1) app_.emergentes()->alternar_emergente("perfiles", [this] { app_.perfiles()->ventana_perfiles(); });
  else if (i == 2) app_.navegacion()->toggle_paneles();
  else if (i == 3) app_.superficie()->toggle_fullscreen();
  else if (i == PUESTO_AJUSTES) app_.ajustes()->alternar();
}

// With a name given, only the name label changes and lbl_tipo_ keeps the text and colour it has.
// An empty name resets both labels.
void BarraSuperior::mostrar_cuenta(std::string_view user) {
  tk::llamar({Obj(lbl_user_), "configure", "-text", Obj(user.empty() ? std::string_view("Sin conexión") : user)});
  if (user.empty()) tk::llamar({Obj(lbl_tipo_), "configure", "-text", "Cuenta de TV", "-foreground", C["t2"]});
}

void BarraSuperior::mostrar_sin_guardar(std::string_view causa) {
  // Reporting the same cause again leaves the present mark and its tooltip alone. Going from one
  // cause to another destroys the label and makes a new one; going to an empty cause destroys it
  // and leaves lbl_sin_guardar_ empty.
  if (causa == causa_sin_guardar_) return;
  causa_sin_guardar_ = causa;
  // Made anew for each cause: a tooltip keeps the text it was made with.
  if (!lbl_sin_guardar_.empty()) tk::llamar_si_vive({"destroy", Obj(lbl_sin_guardar_)});
  lbl_sin_guardar_.clear();
  if (causa.empty()) return;
  lbl_sin_guardar_ = tk::nombre_nuevo(top_ + ".singuardar");
  tk::llamar({"label", Obj(lbl_sin_guardar_), "-text", "⚠ Sin guardar", "-foreground", C["error"], "-background",
              C["bg"], "-font", F["small_b"], "-cursor", "hand2", "-padx", 6});
  // Without -after the mark would join the end of the packing order, behind the search frame, and
  // get only the space left over. Placed right after the panels button, it lands directly to its
  // left and claims its room before the search frame does.
  tk::llamar({"pack", Obj(lbl_sin_guardar_), "-side", "right", "-after", Obj(btn_paneles_->ruta()), "-padx",
              Obj::lista({0, 6})});
  ui::Tip::crear(lbl_sin_guardar_, causa);
  // Reads the member at click time; causa is only a view and may not outlast this call.
  dueno_.enlazar(lbl_sin_guardar_, "<Button-1>", [this](const tk::Evento&) { app_.estado(causa_sin_guardar_); });
}

void BarraSuperior::_menu_cuenta() const {
  // Read once, so that the rows and the heading agree. Signed out, the menu has the settings row
  // alone under "Sin conexión"; signed in, an empty entry, the account row and the sign-out row
  // follow it, under the account name.
  const bool dentro = app_.sesion()->conectado();
  std::vector<std::optional<OpcionMenu>> filas;
  // Profiles, family and the mascot's settings are rows of the settings window.
  filas.push_back(OpcionMenu{Emergentes::ico("\uE713", "⚙"), "Ajustes…", [this] { app_.ajustes()->alternar(); }, false});
  if (dentro) filas.emplace_back(std::nullopt);
  if (dentro)
    filas.push_back(OpcionMenu{Emergentes::ico("\uE77B", "👤"), "Mi cuenta", [this] { app_.acerca()->info_cuenta(); },
                               false});
  if (dentro)
    filas.push_back(OpcionMenu{Emergentes::ico("\uF3B1", "\u23FB"), "Cerrar sesión",
                               [this] { app_.sesion()->cerrar_sesion(); }, true});
  app_.emergentes()->menu_popup(chip_cuenta_, std::move(filas),
                               std::pair<std::string, std::string>{dentro ? app_.cuenta().user() : "Sin conexión",
                                                                   "Cuenta de TV"});
}
