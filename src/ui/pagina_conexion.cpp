/*
 * Builds the sign-in card, fits it to the page's height and steers the keyboard to its first
 * useful field. The constructor creates the widgets and binds the events; from then on <Configure>
 * runs ajustar and <Map> runs foco_inicial, which may postpone itself while another window holds
 * the grab. Signing in is left to the session, reached from the button and from Return. The small
 * accessors at the end work straight on the Tk widgets, and most of them first check that the
 * widget still exists, so they can be called after the page is gone.
 */
#include "ui/pagina_conexion.h"

#include "app/ventana/app.h"
#include "app/carpetas.h"
#include "app/constantes.h"
#include "app/ventana/escala.h"
#include "catalogo/ventana/sesion.h"
#include "servicio/ventana/acerca.h"
#include "texto/unicode.h"
#include "tk/tk.h"
#include "ui/btn.h"
#include "ui/estilo.h"
#include "ui/tip.h"

using app::C;
using app::F;
using tk::Obj;

namespace {

// Gives "" for a widget that no longer exists, so a caller can't tell that case from an empty
// field; clave_vacia checks for itself.
std::string leer(const std::string& e) { return tk::existe(e) ? tk::llamar({Obj(e), "get"}).str() : std::string(); }
void reemplazar(const std::string& e, const std::string& texto) {
  if (!tk::existe(e)) return;
  // Insert alone would add to what the field holds, hence the delete first.
  tk::llamar({Obj(e), "delete", 0, "end"});
  tk::llamar({Obj(e), "insert", 0, Obj(texto)});
}

}  // namespace

const std::string& PaginaConexion::var_recordar() {
  // The leading "::" makes the variable global, so the checkbutton and the set commands in
  // recordar and poner_recordar reach the same one from any Tcl scope.
  static const std::string v = "::kuvo_recordar";
  return v;
}

PaginaConexion::PaginaConexion(App& app, const std::string& contenido, tk::Dueno& d) : app_(app), dueno_(&d) {
  pg_conexion_ = contenido + ".conexion";
  tk::llamar({"frame", Obj(pg_conexion_), "-background", C["bg"]});
  card_ = pg_conexion_ + ".card";
  tk::llamar({"frame", Obj(card_), "-background", C["bg2"], "-padx", 38, "-pady", 30, "-highlightthickness", 1,
              "-highlightbackground", C["line"], "-highlightcolor", C["line"]});
  // A starting position only: ajustar works out -rely again at the page's layout.
  tk::llamar({"place", Obj(card_), "-relx", 0.5, "-rely", 0.46, "-anchor", "center"});
  const std::string cab = card_ + ".cab";
  tk::llamar({"frame", Obj(cab), "-background", C["bg2"]});
  tk::llamar({"pack", Obj(cab), "-anchor", "w"});
  // The label knows the image only by name, so the page holds the Foto itself. Without a logo the
  // header is just the text.
  logo_conexion_ = app_.sesion()->img_archivo(app::LOGO, 96);
  if (logo_conexion_) {
    const std::string logo = cab + ".logo";
    tk::llamar({"label", Obj(logo), "-image", Obj(logo_conexion_->nombre()), "-background", C["bg2"]});
    tk::llamar({"pack", Obj(logo), "-side", "left", "-padx", Obj::lista({0, 16})});
  }
  const std::string tcab = cab + ".t";
  tk::llamar({"frame", Obj(tcab), "-background", C["bg2"]});
  tk::llamar({"pack", Obj(tcab), "-side", "left"});
  const std::string nombre = tcab + ".nombre";
  tk::llamar({"label", Obj(nombre), "-text", Obj(app::NOMBRE_APP), "-font", F["grande"], "-foreground", C["blanco"],
              "-background", C["bg2"]});
  tk::llamar({"pack", Obj(nombre), "-anchor", "w"});
  const std::string eslogan = tcab + ".eslogan";
  tk::llamar({"label", Obj(eslogan), "-text", Obj(texto::mayusculas(app::ESLOGAN)), "-font", F["small_b"],
              "-foreground", C["rojo"], "-background", C["bg2"]});
  tk::llamar({"pack", Obj(eslogan), "-anchor", "w"});
  const std::string acento = card_ + ".acento";
  tk::llamar({"frame", Obj(acento), "-background", C["rojo"], "-height", 3, "-width", app::dp(70)});
  tk::llamar({"pack", Obj(acento), "-anchor", "w", "-pady", Obj::lista({6, 4})});
  lbl_ing_ = card_ + ".ing";
  tk::llamar({"label", Obj(lbl_ing_), "-text", "Ingresa tu usuario y contraseña", "-font", F["ui"], "-foreground",
              C["t2"], "-background", C["bg2"]});
  tk::llamar({"pack", Obj(lbl_ing_), "-anchor", "w", "-pady", Obj::lista({0, 16})});
  // Tab follows creation order among siblings, so the user field must be made before the password
  // field.
  e_user_ = _campo(card_, "Usuario", false);
  e_pass_ = _campo(card_, "Contraseña", true);
  const std::string recordar = card_ + ".recordar";
  // The focus ring always takes its 2 pixels but has the card's colour until the box gets the
  // keyboard, so nothing shifts when it appears.
  tk::llamar({"checkbutton", Obj(recordar), "-text", "Recordar datos", "-variable", Obj(var_recordar()), "-background",
              C["bg2"], "-foreground", C["t2"], "-selectcolor", C["bg3"], "-activebackground", C["bg2"],
              "-activeforeground", C["blanco"], "-font", F["small"], "-borderwidth", 0, "-highlightthickness", 2,
              "-highlightbackground", C["bg2"], "-highlightcolor", C["rojo"]});
  tk::llamar({"pack", Obj(recordar), "-anchor", "w", "-pady", Obj::lista({10, 14})});
  ui::Btn::Opciones o;
  o.command = [this] { app_.sesion()->conectar(); };
  o.font = F["bold"];
  o.bg = C["rojo"];
  o.hover = C["rojo_h"];
  o.fg = C["sobre"];
  o.pady = 10;
  btn_conectar_ = ui::Btn::crear(card_, "Conectar", std::move(o));
  tk::llamar({"pack", Obj(btn_conectar_->ruta()), "-fill", "x"});
  // Every control a click reaches is a stop of Tab too.
  ui::hacer_accesible(btn_conectar_->ruta(), [this] { app_.sesion()->conectar(); });
  const std::string enlace = card_ + ".enlace";
  tk::llamar({"label", Obj(enlace), "-text", "Al conectarte aceptas la Política de privacidad", "-font", F["small"],
              "-foreground", C["t2"], "-background", C["bg2"], "-cursor", "hand2"});
  tk::llamar({"pack", Obj(enlace), "-anchor", "center", "-pady", Obj::lista({8, 0})});
  d.enlazar(enlace, "<Button-1>", [this](const tk::Evento&) { app_.acerca()->politica_privacidad(); });
  ui::hacer_accesible(enlace, [this] { app_.acerca()->politica_privacidad(); });
  // The path is captured by value, since enlace is a local that ends with the constructor.
  d.enlazar(enlace, "<Enter>", [enlace](const tk::Evento&) {
    tk::llamar({Obj(enlace), "configure", "-foreground", C["rojo"]});
  });
  d.enlazar(enlace, "<Leave>", [enlace](const tk::Evento&) {
    tk::llamar({Obj(enlace), "configure", "-foreground", C["t2"]});
  });
  lbl_conn_msg_ = card_ + ".msg";
  tk::llamar({"label", Obj(lbl_conn_msg_), "-text", "", "-font", F["small"], "-foreground", C["t2"], "-background",
              C["bg2"], "-wraplength", app::dp(340), "-justify", "left"});
  tk::llamar({"pack", Obj(lbl_conn_msg_), "-anchor", "w", "-pady", Obj::lista({12, 0})});

  // On the box too: its own Return would tick it over before the sign-in reads it.
  for (const auto& e : {e_user_, e_pass_, recordar})
    d.enlazar(e, "<Return>", [this](const tk::Evento& ev) {
      // cortar stops the event here, before the widget's own handling of Return.
      ev.cortar = true;
      app_.sesion()->conectar();
    });
  d.enlazar(pg_conexion_, "<Configure>", [this](const tk::Evento&) { ajustar(); }, false);
  d.enlazar(pg_conexion_, "<Map>", [this](const tk::Evento&) { foco_inicial(); }, false);
  // Until one of its fields has had the keyboard, the window manager or a window closing may
  // hand it to the bare main window instead: the page takes it again then, once.
  d.enlazar(".", "<FocusIn>", [this](const tk::Evento& e) {
    // A binding on "." also receives events of the widgets inside that window, so e.W has to tell
    // them apart. The added "." in the prefix matters: ".x.conexion.card" is on the page,
    // ".x.conexion2" is not.
    if (e.W == pg_conexion_ || e.W.starts_with(pg_conexion_ + ".")) campo_pendiente_ = false;
    else if (e.W == "." && campo_pendiente_) foco_inicial();
  });
  d.enlazar(pg_conexion_, "<Unmap>", [this](const tk::Evento& e) {
    // Once the page is hidden it must not pull the keyboard back when the main window gets the
    // focus.
    if (e.W == pg_conexion_) campo_pendiente_ = false;
  });
}

std::string PaginaConexion::_campo(const std::string& padre, const char* texto, bool clave) {
  // One fresh number names both label and entry, as in ".rotulo3" and ".campo3", so two fields
  // under the same parent never clash.
  const std::string sufijo = std::to_string(tk::numero_nuevo(".campo"));
  const std::string rotulo = padre + ".rotulo" + sufijo;
  tk::llamar({"label", Obj(rotulo), "-text", texto, "-font", F["small"], "-foreground", C["t2"], "-background",
              C["bg2"]});
  tk::llamar({"pack", Obj(rotulo), "-anchor", "w", "-pady", Obj::lista({8, 3})});
  const std::string e = padre + ".campo" + sufijo;
  std::vector<Obj> orden = {"entry", Obj(e), "-background", C["bg3"], "-foreground", C["blanco"], "-insertbackground",
                            C["blanco"], "-relief", "flat", "-font", F["ui"], "-width", 40, "-borderwidth", 0,
                            "-highlightthickness", 1, "-highlightbackground", C["line"], "-highlightcolor", C["azul"]};
  // -show changes only what is drawn; "get" still returns the typed text.
  if (clave) orden.insert(orden.end(), {"-show", "*"});
  tk::llamar(orden);
  tk::llamar({"pack", Obj(e), "-fill", "x", "-ipady", 7});
  return e;
}

// Runs in two steps: switch between roomy and compact if the rules call for it, then place the
// card by the height it asks for after that switch.
void PaginaConexion::ajustar() {
  try {
    const int alto = tk::llamar({"winfo", "height", Obj(pg_conexion_)}).entero();
    // Below this height nothing is measured or changed, and the card keeps its last layout.
    if (alto < esqueleto::ALTO_MINIMO) return;
    const int pedido = tk::llamar({"winfo", "reqheight", Obj(card_)}).entero();
    // An empty result means the present mode stays; otherwise the value is the new mode, true for
    // compact.
    if (auto compacto = esqueleto::decidir_compacto(comp_, alto, pedido)) {
      const auto hijos = tk::llamar({"pack", "slaves", Obj(card_)}).elementos();
      // Packing order starts with the header and the accent bar, so hijos[1] is the bar, after
      // which the intro line belongs. With fewer than two there is no such anchor.
      if (hijos.size() < 2) return;
      // The roomy values must match those the constructor and _campo use. Compact saves 2 * 22
      // pixels of card padding and 2 * 2 * 4 in the fields, 60 in all, besides the intro line and
      // its 16 pixel gap.
      tk::llamar({Obj(card_), "configure", "-pady", *compacto ? 8 : 30});
      // Forgetting unpacks the label without destroying it, but loses its pack options, so the way
      // back has to give them all again.
      if (*compacto) tk::llamar({"pack", "forget", Obj(lbl_ing_)});
      else
        tk::llamar({"pack", Obj(lbl_ing_), "-anchor", "w", "-pady", Obj::lista({0, 16}), "-after", hijos[1]});
      for (const auto& e : {e_user_, e_pass_}) tk::llamar({"pack", "configure", Obj(e), "-ipady", *compacto ? 3 : 7});
      // Tk recomputes requested sizes when idle; without this the height read next would still be
      // that of the old mode.
      tk::llamar({"update", "idletasks"});
    }
    const int ahora = tk::llamar({"winfo", "reqheight", Obj(card_)}).entero();
    // -rely places the card's centre as a fraction of the page. At 0.46 on an 800 pixel page that
    // is 368, so a 760 pixel card would start 12 pixels above the page's top.
    tk::llamar({"place", "configure", Obj(card_), "-rely", esqueleto::rely_tarjeta(ahora, alto)});
  } catch (const tk::Error&) {
    // The card went during the layout.
  }
}

// Safe to repeat: it leaves the keyboard alone if the page already has it, and otherwise either
// focuses a field or waits for the grab to end.
void PaginaConexion::foco_inicial() const {
  try {
    // The page counts as shown once packed: Tk maps it only when next idle.
    if (tk::llamar({"winfo", "manager", Obj(pg_conexion_)}).str().empty()) return;
    // The keyboard already on the page stays where the user put it; from elsewhere (the top
    // bar's chip after signing out) it comes to the first field to fill.
    const std::string f = tk::llamar({"focus"}).str();
    if (f == pg_conexion_ || f.starts_with(pg_conexion_ + ".")) {
      campo_pendiente_ = false;
      return;
    }
    // Set before the grab check, so the request stays open on both paths. It is cleared by a
    // <FocusIn> on the page, not by the focus command below.
    campo_pendiente_ = true;
    // A window holding the grab keeps the keyboard until it goes or lets go of it (leaving the
    // screen): the page looks again then, once that event has been handled.
    if (const auto grabs = tk::llamar({"grab", "current"}).elementos(); !grabs.empty()) {
      const std::string g = grabs.front().str();
      // Calling again while the same window holds the grab adds no second pair of bindings.
      if (g != grab_esperado_) {
        grab_esperado_ = g;
        for (const char* ev : {"<Unmap>", "<Destroy>"})
          dueno_->enlazar(g, ev, [this, g](const tk::Evento& e) {
            // Events of the window's children can arrive here too, hence the test on e.W. A
            // closing window may send both <Unmap> and <Destroy>: the first clears grab_esperado_,
            // so the second does nothing. The same test silences an old window once another is
            // awaited.
            if (e.W != g || grab_esperado_ != g) return;
            grab_esperado_.clear();
            t_foco_ = dueno_->en_reposo([this] { foco_inicial(); });
          });
      }
      return;
    }
    // A name already filled in, such as a remembered one, leaves the password as the next thing to
    // type.
    const bool hay_usuario = !tk::llamar({Obj(e_user_), "get"}).str().empty();
    tk::llamar({"focus", Obj(hay_usuario ? e_pass_ : e_user_)});
  } catch (const tk::Error&) {
    // The page went meanwhile: nothing to focus.
  }
}

std::string PaginaConexion::usuario() const { return leer(e_user_); }

std::string PaginaConexion::clave() const { return leer(e_pass_); }

// Unlike clave().empty(), this is false when the field is gone.
bool PaginaConexion::clave_vacia() const { return tk::existe(e_pass_) && leer(e_pass_).empty(); }

// Needs no widget check: it reads the Tcl variable, which the checkbutton creates if it isn't
// there yet and which isn't tied to the widget's life.
bool PaginaConexion::recordar() const { return tk::llamar({"set", Obj(var_recordar())}).booleano(); }

void PaginaConexion::poner_usuario(const std::string& user) const { reemplazar(e_user_, user); }

void PaginaConexion::poner_clave(const std::string& pwd) const { reemplazar(e_pass_, pwd); }

// Writing the variable is enough to redraw the box, which is linked to it by -variable.
void PaginaConexion::poner_recordar(bool si) const { tk::llamar({"set", Obj(var_recordar()), Obj::logico(si)}); }

void PaginaConexion::borrar_clave() const {
  if (tk::existe(e_pass_)) tk::llamar({Obj(e_pass_), "delete", 0, "end"});
}

// color is a key of the palette C, such as "t2" or "rojo", not a "#RRGGBB" value.
void PaginaConexion::mensaje(std::string_view texto, std::string_view color) const {
  if (tk::existe(lbl_conn_msg_))
    tk::llamar({Obj(lbl_conn_msg_), "configure", "-text", Obj(texto), "-foreground", C[std::string(color)]});
}

void PaginaConexion::texto_boton(std::string_view texto) const {
  // The Btn object can outlast its Tk widget, so both the pointer and the widget are checked.
  if (btn_conectar_ && tk::existe(btn_conectar_->ruta())) btn_conectar_->set_texto(texto);
}
