/*
 * Makes a Tk label behave as a push button. crear builds the label, ties the C++ object to its
 * path with atar and binds hover and release on the widget itself, while the press comes through a
 * bind class shared by all buttons. The press sets pulsado_, and _soltar clears it and decides
 * whether the action runs; pulsar reaches the action by path, without pointer state.
 */
#include "ui/btn.h"

#include "app/ventana/dibujo.h"
#include "kuvo/rueda.h"
#include "ui/estilo.h"
#include "ui/tip.h"

namespace ui {

namespace {

// The press binding of the bind class, made once per process and kept for its whole run.
void preparar_clase() {
  // One binding serves every button: the handler finds the pressed one from the event's widget
  // path, and a path without a Btn is ignored.
  static tk::Dueno* d = nullptr;
  if (d) return;
  d = new tk::Dueno();
  d->enlazar(Btn::CLASE, "<ButtonPress-1>", [](const tk::Evento& e) {
    if (auto b = buscar<Btn>(e.W)) b->armar_pulsacion();
  });
}

}  // namespace

std::shared_ptr<Btn> Btn::crear(std::string_view parent, std::string_view text, Opciones o) {
  std::shared_ptr<Btn> b(new Btn());
  b->ruta_ = nuevo_hijo(parent, "btn");
  b->fg_ = o.fg.empty() ? color("blanco") : o.fg;
  b->bg_ = o.bg.empty() ? color("bg2") : o.bg;
  b->hv_ = o.hover.empty() ? color("bg3") : o.hover;
  std::vector<tk::Obj> args = {"label",   tk::Obj(b->ruta_),
                               "-text",   tk::Obj(text),
                               "-font",   tk::Obj(o.font.empty() ? fuente("ui") : o.font),
                               "-fg",     tk::Obj(b->fg_),
                               "-bg",     tk::Obj(b->bg_),
                               "-padx",   tk::Obj(o.padx),
                               "-pady",   tk::Obj(o.pady),
                               "-cursor", "hand2"};
  // Added last because Tk lets the later of two equal options win, so mas can override the
  // defaults above.
  args.insert(args.end(), o.mas.begin(), o.mas.end());
  tk::llamar(args);
  b->command = std::move(o.command);
  atar(b->ruta_, b);

  b->dueno_.enlazar(b->ruta_, "<Enter>", manejador(b.get(), [](Btn& s, const tk::Evento&) { s._enter(); }),
                false);
  b->dueno_.enlazar(b->ruta_, "<Leave>", manejador(b.get(), [](Btn& s, const tk::Evento&) { s._leave(); }),
                false);
  preparar_clase();
  // Tk runs bindtags in order, so with the class in front a button is armed before its own press
  // bindings run, and none of those can stop it by cutting the event short.
  std::vector<tk::Obj> etiquetas = {tk::Obj(CLASE)};
  for (auto& t : tk::llamar({"bindtags", tk::Obj(b->ruta_)}).elementos()) etiquetas.push_back(t);
  tk::llamar({"bindtags", tk::Obj(b->ruta_), tk::Obj::lista(etiquetas)});
  b->dueno_.enlazar(b->ruta_, "<ButtonRelease-1>",
                manejador(b.get(), [](Btn& s, const tk::Evento& e) { s._soltar(e); }), false);
  if (!o.tip.empty()) Tip::crear(b->ruta_, o.tip);
  return b;
}

void Btn::set_texto(std::string_view t) { tk::llamar({tk::Obj(ruta_), "configure", "-text", tk::Obj(t)}); }

bool Btn::pulsar(std::string_view ruta) {
  const auto b = buscar<Btn>(ruta);
  if (!b) return false;
  // The action may rebuild what holds the button: it runs from a copy.
  const auto accion = b->command;
  if (accion) accion();
  return true;
}

// While the pointer is inside, the hover colour is applied instead of bg_, so recolouring does not
// drop the hover look.
void Btn::set_colores(std::string_view bg, std::string_view fg, std::string_view hover) {
  if (!bg.empty()) bg_ = bg;
  if (!fg.empty()) fg_ = fg;
  if (!hover.empty()) hv_ = hover;
  tk::llamar({tk::Obj(ruta_), "configure", "-bg", tk::Obj(dentro_ ? hv_ : bg_), "-fg", tk::Obj(fg_)});
}

void Btn::_enter() {
  dentro_ = true;
  tk::llamar({tk::Obj(ruta_), "configure", "-bg", tk::Obj(hv_)});
}

// pulsado_ is left as it is: dragging out and back in before the release still counts as a click.
void Btn::_leave() {
  dentro_ = false;
  tk::llamar({tk::Obj(ruta_), "configure", "-bg", tk::Obj(bg_)});
}

// Tk sends the release to the widget that was pressed even when the pointer has left it, so the
// position must be checked: on a button 80 wide, a release at x = 95 disarms it and runs nothing.
void Btn::_soltar(const tk::Evento& e) {
  bool armado = pulsado_;
  pulsado_ = false;
  bool adentro = false;
  try {
    int w = tk::llamar({"winfo", "width", tk::Obj(ruta_)}).entero();
    int h = tk::llamar({"winfo", "height", tk::Obj(ruta_)}).entero();
    adentro = rueda::punto_dentro(e.x, e.y, w, h);
  } catch (const tk::Error&) {
    // The button went under the pointer: the release counts as outside.
  }
  if (armado && adentro && command) {
    app::sonido();
    auto accion = command;  // the action may replace itself or destroy the button
    accion();
  }
}

}  // namespace ui
