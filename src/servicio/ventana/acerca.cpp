/*
 * Shows what the program says about itself and its account: a popup with the account's data, an
 * about dialog and a scrolling window for long texts. The about dialog leads to the others: its
 * links destroy it first and then open the update window or one of two texts, and both texts go
 * through `_ventana_texto`. Each window is filled by a builder lambda handed to `app::caja_modal`,
 * which gets back the close action and the button's path; the input grab is taken afterwards, once
 * the window has its contents. Event bindings are registered through an owner tied to their
 * window, so they go when it is destroyed.
 */
#include "servicio/ventana/acerca.h"

#include "app/carpetas.h"
#include "app/constantes.h"
#include "app/ventana/app.h"
#include "app/ventana/caja_modal.h"
#include "app/ventana/escala.h"
#include "app/ventana/monitores.h"
#include "catalogo/ventana/navegacion.h"
#include "catalogo/ventana/sesion.h"
#include "servicio/licencias_terceros.h"
#include "servicio/privacidad.h"
#include "servicio/ventana/actualizacion.h"
#include "texto/unicode.h"
#include "tk/tk.h"
#include "ui/barra_scroll.h"
#include "ui/btn.h"
#include "ui/dialogo_act.h"
#include "ui/emergentes.h"
#include "ui/estilo.h"
#include "ui/rueda.h"
#include "ui/tip.h"
#include "ui/vida.h"

#include <dlfcn.h>

#include <algorithm>
#include <functional>

using app::C;
using app::F;
using app::dp;
using tk::Obj;

namespace {

// The callbacks of one window, dropped when the window is destroyed.
class Enlaces : public ui::Atado {
 public:
  // Each call makes a new owner, so a window may have several: here one from its builder and one
  // for the grab. The local pointer ends on return, so the reference given back is good only while
  // `ui::atar` keeps the object for `top`.
  static tk::Dueno& de(const std::string& top) {
    auto e = std::make_shared<Enlaces>();
    ui::atar(top, e);
    return e->dueno_;
  }
};

// Closing a window that is already gone does nothing, so the button, the keys and a link may all
// call this for the same path.
void destruir(const std::string& w) {
  if (tk::existe(w)) tk::llamar({"destroy", Obj(w)});
}

// The input grab of a modal window: now, or as soon as the window is mapped when it cannot be
// taken yet.
void tomar_grab(tk::Dueno& d, const std::string& top) {
  // Tk refuses a grab on a window that is not viewable yet, and that refusal arrives here as an
  // exception.
  try {
    tk::llamar({"grab", "set", Obj(top)});
    return;
  } catch (const tk::Error&) {
    // Not shown yet: the <Map> binding below takes the grab.
  }
  d.enlazar(top, "<Map>", [top](const tk::Evento& e) {
    // A toplevel's binding also receives the events of the widgets inside it; without this test
    // every label that gets mapped would ask for the grab.
    if (e.W != top) return;
    tk::llamar_si_vive({"grab", "set", Obj(top)});
  });
}

// `bg` and `hover` are keys of the palette `C`, while `fg` and `fuente` are values already looked
// up: callers pass "bg3" but C["blanco"].
std::shared_ptr<ui::Btn> boton(const std::string& padre, std::string_view texto, std::function<void()> accion,
                               const char* bg, const char* hover, const std::string& fg, const std::string& fuente,
                               int padx) {
  ui::Btn::Opciones o;
  // `accion` is empty after this move, so the keyboard binding below has to take `o.command`.
  o.command = std::move(accion);
  o.bg = C[bg];
  o.hover = C[hover];
  o.fg = fg;
  o.font = fuente;
  o.padx = padx;
  auto b = ui::Btn::crear(padre, texto, o);
  // Tab reaches it with a ring, Return or Space presses it.
  ui::hacer_accesible(b->ruta(), o.command);
  return b;
}

// Returns the path it was given, so a label can be made and packed in one expression. `color` is a
// palette key, `fuente` a font value.
std::string etiqueta(const std::string& w, const std::string& texto, const std::string& fuente, const char* color) {
  tk::llamar({"label", Obj(w), "-text", Obj(texto), "-font", Obj(fuente), "-foreground", Obj(C[color]),
              "-background", Obj(C["bg2"]), "-justify", "center"});
  return w;
}

}  // namespace

Acerca::Acerca(App& app) : app_(app) {}
Acerca::~Acerca() = default;

// ---------------------------------------------------------------------------------------------
// The account popup

void Acerca::info_cuenta() {
  Sesion& s = *app_.sesion();
  // Without a connection there is no account to show: the user is taken to the connection section
  // and no popup opens.
  if (!s.conectado()) {
    app_.navegacion()->ir(Seccion::conexion);
    return;
  }
  // Only the server's values are cleaned: the wording stays whole and the user sees their name.
  const auto [user, pwd] = app_.cuenta().par();
  app_.popup_modal_limpio("Mi cuenta", sesion::mensaje_cuenta(s.ui_info(), user, pwd, s.de_ts()), TipoDialogo::info, 340);
}

// ---------------------------------------------------------------------------------------------
// The about dialog

void Acerca::acerca_de() {
  const auto& act = app_.actualizacion()->pendiente();
  // A copy, so the dialog's height, the link's text and its action all come from the same
  // announcement even if the pending one changes meanwhile.
  const std::optional<actualizador::InfoActualizacion> anuncio = act;
  const int w = dp(460);
  // The builder captures by reference, but the commands it leaves in the widgets run after this
  // method has returned, so they must capture `top` and the announcement by value.
  const std::string caja = app::caja_modal(app_, ".dialogo_act", 460, anuncio ? 495 : 470, [&](const std::string& top) {
    tk::Dueno& d = Enlaces::de(top);
    const auto cerrar = [top] { destruir(top); };
    // Kept in a member because the label only names the image: if it were released on return, the
    // label would go blank. With no image the label is left out and the name comes first.
    logo_acerca_ = app_.sesion()->img_archivo(app::LOGO, 170);
    if (logo_acerca_) {
      tk::llamar({"label", Obj(top + ".logo"), "-image", Obj(logo_acerca_->nombre()), "-background", Obj(C["bg2"]),
                  "-borderwidth", 0});
      tk::llamar({"pack", Obj(top + ".logo"), "-side", "top", "-pady", Obj::lista({26, 10})});
    }
    // Packs downwards in call order with a gap above only: 8 gives the padding {8, 0}.
    const auto arriba = [](const std::string& w, int encima) {
      tk::llamar({"pack", Obj(w), "-side", "top", "-pady", Obj::lista({encima, 0})});
    };
    arriba(etiqueta(top + ".nombre", std::string(app::NOMBRE_APP), F["grande"], "blanco"), 0);
    arriba(etiqueta(top + ".eslogan", texto::mayusculas(app::ESLOGAN), F["small_b"], "rojo"), 0);
    arriba(etiqueta(top + ".version", "Versión " + std::string(app::VERSION_APP), F["small"], "t2"), 8);
    arriba(etiqueta(top + ".desc",
                    "Reproductor de cuentas Xtream. No incluye canales ni contenido:\n"
                    "reproduce los de la cuenta que te entrega tu proveedor.",
                    F["small"], "t2"),
           6);
    if (anuncio) {
      // A plain label, so the hand cursor, the click and the keyboard access are each added by
      // hand.
      const std::string enlace = etiqueta(
          top + ".act", "Versión nueva disponible: " + anuncio->version + " · Actualizar ahora", F["small_b"], "rojo");
      tk::llamar({Obj(enlace), "configure", "-cursor", "hand2"});
      arriba(enlace, 4);
      const auto actualizar = [this, top, info = *anuncio] {
        destruir(top);
        app_.actualizacion()->ventana_actualizacion(info, info.obligatoria);
      };
      d.enlazar(enlace, "<Button-1>", [actualizar](const tk::Evento&) { actualizar(); });
      ui::hacer_accesible(enlace, actualizar);
    }
    // Widgets packed to the bottom stack upwards, the first one lowest. On screen the links end up
    // above "Cerrar", and the credits below it.
    tk::llamar({"pack", Obj(etiqueta(top + ".creditos", "Reproducción con libVLC (VideoLAN, LGPL) · Hecho en Chile",
                                     F["small"], "t3")),
                "-side", "bottom", "-pady", Obj::lista({0, 14})});
    const auto cerrar_btn = boton(top, "Cerrar", cerrar, "bg3", "line", C["blanco"], F["bold"], 24);
    tk::llamar({"pack", Obj(cerrar_btn->ruta()), "-side", "bottom", "-pady", Obj::lista({0, 12})});
    const std::string fila = top + ".enlaces";
    tk::llamar({"frame", Obj(fila), "-background", Obj(C["bg2"])});
    tk::llamar({"pack", Obj(fila), "-side", "bottom", "-pady", Obj::lista({0, 6})});
    // The dialog goes first, so it is never left under the text window.
    const auto abrir = [this, top](void (Acerca::*f)()) {
      return [this, top, f] {
        destruir(top);
        (this->*f)();
      };
    };
    for (const auto& [texto, f] : {std::pair{"Política de privacidad", &Acerca::politica_privacidad},
                                   std::pair{"Licencias de terceros", &Acerca::licencias_terceros}}) {
      tk::llamar({"pack", Obj(boton(fila, texto, abrir(f), "bg2", "bg3", C["t2"], F["small_b"], 12)->ruta()), "-side",
                  "left"});
    }
    // Made after "Cerrar", which lies under them: Tab reaches them first, as they read.
    tk::llamar({"lower", Obj(fila), Obj(cerrar_btn->ruta())});
    return app::TeclasCaja(cerrar, cerrar, cerrar_btn->ruta());
  });
  // Needs the finished contents, so it comes after the builder. It takes the width already passed
  // through `dp`, unlike `caja_modal` above.
  ui::ajustar_alto(app_, caja, w, false);
  tomar_grab(Enlaces::de(caja), caja);
}

// ---------------------------------------------------------------------------------------------
// The long-text window

void Acerca::politica_privacidad() {
  _ventana_texto("POLÍTICA DE PRIVACIDAD", std::string(app::NOMBRE_APP) + " · Política de privacidad",
                 "Versión " + std::string(privacidad::VERSION) + " · Actualizada el " +
                     std::string(privacidad::ACTUALIZADA),
                 privacidad::SECCIONES());
}

void Acerca::licencias_terceros() {
  // The version of the libVLC the start loaded, found in it at run time (none when it failed).
  using Version = const char* (*)();
  // Looked up by name among the global symbols; a library loaded with RTLD_LOCAL would not be
  // found this way.
  const auto version = reinterpret_cast<Version>(::dlsym(RTLD_DEFAULT, "libvlc_get_version"));
  // A missing function and a null answer both end as an empty text, so `SECCIONES` gets no null
  // pointer.
  const char* v = version ? version() : nullptr;
  _ventana_texto("LICENCIAS DE TERCEROS", std::string(app::NOMBRE_APP) + " · Licencias de terceros",
                 "Componentes de código abierto que usa la app", licencias_terceros::SECCIONES(v ? v : ""));
}

std::string Acerca::_ventana_texto(const std::string& cabecera, const std::string& titulo, const std::string& meta,
                                   const Secciones& secciones) {
  const app::Area a = app_.emergentes()->area_app();
  const int alto_app = tk::llamar({"winfo", "height", "."}).entero();
  // At a scale where `dp` changes nothing, an area of 1280x720 and a program 600 high give w =
  // min(700, 1240) = 700 and h = min(680, max(480, 520), 680) = 520. A program 500 high gives 480,
  // the floor, but an area 500 high still caps it at 460.
  const int w = std::min(dp(700), a.ancho() - 40);
  const int h = std::min({dp(680), std::max(dp(480), alto_app - 80), a.alto() - 40});
  const std::string caja = app::caja_modal(app_, ".texto", 1, 1, [&](const std::string& top) {
    // The box is created as 1 by 1; its real size and place are set here.
    app_.emergentes()->centrar_en_app(top, w, h);
    tk::Dueno& d = Enlaces::de(top);
    const auto cerrar = [top] { destruir(top); };

    const std::string cab = top + ".cab";
    tk::llamar({"frame", Obj(cab), "-background", Obj(C["bg3"]), "-height", dp(44)});
    tk::llamar({"pack", Obj(cab), "-side", "top", "-fill", "x"});
    // Without this the frame would shrink to fit its label and lose the height set above.
    tk::llamar({"pack", "propagate", Obj(cab), 0});
    tk::llamar({"label", Obj(cab + ".t"), "-text", Obj(cabecera), "-font", Obj(F["bold"]), "-foreground",
                Obj(C["blanco"]), "-background", Obj(C["bg3"])});
    tk::llamar({"pack", Obj(cab + ".t"), "-side", "left", "-padx", Obj::lista({18, 0})});

    // Packed before the body, which expands: when space is short the packer takes it from the text
    // and the button stays visible.
    const std::string pie = top + ".pie";
    tk::llamar({"frame", Obj(pie), "-background", Obj(C["bg2"])});
    tk::llamar({"pack", Obj(pie), "-side", "bottom", "-fill", "x", "-pady", 12});
    const auto b = boton(pie, "Cerrar", [top] { destruir(top); }, "rojo", "rojo_h", C["sobre"], F["bold"], 26);
    tk::llamar({"pack", Obj(b->ruta()), "-anchor", "center"});

    const std::string cuerpo = top + ".cuerpo";
    tk::llamar({"frame", Obj(cuerpo), "-background", Obj(C["bg2"])});
    tk::llamar({"pack", Obj(cuerpo), "-side", "top", "-fill", "both", "-expand", 1, "-padx", Obj::lista({22, 8}),
                "-pady", Obj::lista({14, 0})});
    const std::string txt = cuerpo + ".txt";
    // Tab skips the text, so the scrolling keys are bound to the window further down. The spacings
    // here hold wherever a tag sets none of its own.
    tk::llamar({"text", Obj(txt), "-background", Obj(C["bg2"]), "-foreground", Obj(C["t2"]), "-font", Obj(F["ui"]),
                "-wrap", "word", "-borderwidth", 0, "-highlightthickness", 0, "-padx", 14, "-pady", 4, "-spacing1", 2,
                "-spacing2", 0, "-spacing3", 6, "-cursor", "arrow", "-relief", "flat", "-insertwidth", 0,
                "-takefocus", 0});
    tk::llamar({"pack", Obj(txt), "-fill", "both", "-expand", 1});
    auto sb = ui::BarraScroll::crear(cuerpo, ui::BarraScroll::yview_de(txt), C["bg2"]);
    // The other half of the link: the bar moves the text through `yview`, and the text reports its
    // position back through this script.
    tk::llamar({Obj(txt), "configure", "-yscrollcommand", sb->script_set()});
    sb->vincular(txt);

    tk::llamar({Obj(txt), "tag", "configure", "titulo", "-font", Obj(F["titulo"]), "-foreground", Obj(C["blanco"]),
                "-spacing3", 2});
    tk::llamar({Obj(txt), "tag", "configure", "meta", "-font", Obj(F["small"]), "-foreground", Obj(C["t3"]),
                "-spacing3", 14});
    tk::llamar({Obj(txt), "tag", "configure", "seccion", "-font", Obj(F["bold"]), "-foreground", Obj(C["rojo"]),
                "-spacing1", 12, "-spacing3", 4});
    // A hanging indent: the wrapped lines of a paragraph start 12 pixels to the right of its first
    // line.
    tk::llamar({Obj(txt), "tag", "configure", "parrafo", "-lmargin1", 2, "-lmargin2", 14});
    const auto poner = [&](const std::string& t, const char* estilo) {
      tk::llamar({Obj(txt), "insert", "end", Obj(t + "\n"), estilo});
    };
    poner(titulo, "titulo");
    poner(meta, "meta");
    for (const auto& [nombre, parrafos] : secciones) {
      poner(nombre, "seccion");
      for (const auto& p : parrafos) poner(p, "parrafo");
    }
    // Must follow the last insert, because a disabled text widget silently ignores insertions,
    // even those made by the program.
    tk::llamar({Obj(txt), "configure", "-state", "disabled"});

    d.enlazar_rueda(txt, [txt](const tk::Evento& e) {
      e.cortar = true;
      // The sign is turned round: 3 steps become "yview scroll -3 units", towards the start, and
      // zero sends nothing.
      if (const long n = ui::pasos_de(e, "ayuda")) tk::llamar({Obj(txt), "yview", "scroll", -n, "units"});
    });
    // Bound to the window, so the keys work while the focus is on the button. `orden` is copied
    // into the callback and appended to the text's `yview`: <End> runs "yview moveto 1.0", which
    // Tk limits to the last screenful.
    const auto desplazar = [&](const char* tecla, std::vector<Obj> orden) {
      d.enlazar(top, tecla, [txt, orden](const tk::Evento& e) {
        e.cortar = true;
        std::vector<Obj> o = {Obj(txt), "yview"};
        o.insert(o.end(), orden.begin(), orden.end());
        tk::llamar(o);
      });
    };
    desplazar("<Up>", {"scroll", -1, "units"});
    desplazar("<Down>", {"scroll", 1, "units"});
    desplazar("<Prior>", {"scroll", -1, "pages"});
    desplazar("<Next>", {"scroll", 1, "pages"});
    desplazar("<Home>", {"moveto", 0.0});
    desplazar("<End>", {"moveto", 1.0});
    return app::TeclasCaja(cerrar, cerrar, b->ruta());
  });
  tomar_grab(Enlaces::de(caja), caja);
  return caja;
}
