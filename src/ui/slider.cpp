/*
 * Draws a slider on a Tk canvas and turns pointer and key events into a value from 0 to 1. Each
 * change of value or state ends in _dibujar, which rebuilds the picture from the fields. Pointer
 * drags and key bursts share arrastrando_: while it is set, set() is ignored and the command hears
 * false, then true once at the end.
 */
#include "ui/slider.h"

#include "ui/estilo.h"
#include "ui/tip.h"

#include <algorithm>
#include <utility>

namespace ui {

namespace {

// Keeps the knob, radius 7 at its largest, inside the canvas at both ends of the track.
constexpr int MARGEN = 8;
constexpr int GROSOR = 4;

int ancho_de(const std::string& ruta) { return tk::llamar({"winfo", "width", tk::Obj(ruta)}).entero(); }

}  // namespace

std::shared_ptr<Slider> Slider::crear(std::string_view parent, Opciones o) {
  std::shared_ptr<Slider> s(new Slider());
  s->ruta_ = nuevo_hijo(parent, "slider");
  s->command_ = std::move(o.command);
  s->color_ = o.color.empty() ? ui::color("rojo") : o.color;
  std::vector<tk::Obj> args = {"canvas", tk::Obj(s->ruta_), "-height", tk::Obj(o.height), "-bg",
                               tk::Obj(o.bg.empty() ? ui::color("bg2") : o.bg),
                               "-highlightthickness", 0, "-bd", 0, "-cursor", "hand2"};
  // The caller's options come last because Tk lets the later of two equal options win.
  args.insert(args.end(), o.mas.begin(), o.mas.end());
  tk::llamar(args);
  atar(s->ruta_, s);
  auto& d = s->dueno_;
  Slider* p = s.get();
  // Also gives the first picture, since the canvas has no useful width until it is laid out.
  d.enlazar(s->ruta_, "<Configure>", manejador(p, [](Slider& x, const tk::Evento&) { x._dibujar(); }));
  d.enlazar(s->ruta_, "<Button-1>", manejador(p, [](Slider& x, const tk::Evento& e) { x._press(e.x); }));
  d.enlazar(s->ruta_, "<B1-Motion>", manejador(p, [](Slider& x, const tk::Evento& e) { x._drag(e.x); }));
  d.enlazar(s->ruta_, "<ButtonRelease-1>",
            manejador(p, [](Slider& x, const tk::Evento& e) { x._release(e.x); }));
  d.enlazar(s->ruta_, "<Enter>", manejador(p, [](Slider& x, const tk::Evento&) { x._set_hover(true); }));
  d.enlazar(s->ruta_, "<Leave>", manejador(p, [](Slider& x, const tk::Evento&) { x._set_hover(false); }));
  return s;
}

// Does not call the command, so a value shown from outside is not reported back as a user's
// change.
void Slider::set(double v) {
  if (arrastrando_) return;
  valor_ = std::clamp(v, 0.0, 1.0);
  _dibujar();
}

void Slider::set(const tk::Obj& v) {
  if (arrastrando_) return;
  set(v.real());
}

void Slider::habilitar(bool si) {
  if (habilitado_ == si) return;
  habilitado_ = si;
  _dibujar();
}

// The inverse of the knob position in _dibujar: on a canvas 216 wide the track is 200, so x = 58
// gives 0.25. Positions beyond the ends are clamped.
double Slider::_x2v(double x) const {
  double w = std::max(1, ancho_de(ruta_) - 2 * MARGEN);
  return std::clamp((x - MARGEN) / w, 0.0, 1.0);
}

void Slider::_press(int x) {
  if (!habilitado_) return;
  arrastrando_ = true;
  valor_ = _x2v(x);
  _dibujar();
  if (command_) command_(valor_, false);
}

void Slider::_drag(int x) {
  if (!arrastrando_) return;
  valor_ = _x2v(x);
  _dibujar();
  if (command_) command_(valor_, false);
}

void Slider::_release(int x) {
  if (!arrastrando_) return;
  valor_ = _x2v(x);
  // Cleared before the drawing, so the knob can shrink, and before the command, so that a set()
  // made from it takes effect.
  arrastrando_ = false;
  _dibujar();
  if (command_) command_(valor_, true);
}

void Slider::por_teclado(double paso, int espera_ms) {
  espera_ms_ = espera_ms;
  // A top-level "." has no parent; the canvas then supplies its own background.
  const std::string padre = tk::llamar({"winfo", "parent", tk::Obj(ruta_)}).str();
  const tk::Obj suelo = tk::llamar({tk::Obj(padre.empty() ? ruta_ : padre), "cget", "-bg"});
  tk::llamar({tk::Obj(ruta_), "configure", "-takefocus", 1, "-highlightthickness", 2, "-highlightbackground", suelo});
  poner_anillo(ruta_);
  Slider* p = this;
  const std::pair<const char*, int> teclas[] = {{"<Left>", -1}, {"<Down>", -1}, {"<Right>", 1}, {"<Up>", 1}};
  for (const auto& [k, signo] : teclas)
    dueno_.enlazar(ruta_, k, manejador(p, [d = signo * paso](Slider& x, const tk::Evento& e) {
                 e.cortar = true;
                 x._tecla(d);
               }));
  // The ring's colour depends on the colours around it, so it is chosen again at each focus.
  dueno_.enlazar(ruta_, "<FocusIn>", [r = ruta_](const tk::Evento&) { poner_anillo(r); });
}

void Slider::_tecla(double d) {
  if (!habilitado_) return;
  // Held until the release, as a drag: what redraws it from outside leaves it alone meanwhile.
  arrastrando_ = true;
  // At an end the value stays put, but the command still hears the step.
  valor_ = std::clamp(valor_ + d, 0.0, 1.0);
  _dibujar();
  if (command_) command_(valor_, false);
  // Each key restarts the wait, so only the last one of a burst leads to the release.
  suelta_.cancelar();
  suelta_ = dueno_.despues(espera_ms_, llamada(this, [](Slider& x) {
                         x.arrastrando_ = false;
                         x._dibujar();
                         if (x.command_) x.command_(x.valor_, true);
                       }));
}

void Slider::_set_hover(bool h) {
  hover_ = h;
  _dibujar();
}

void Slider::_dibujar() {
  tk::Obj cv(ruta_);
  tk::llamar({cv, "delete", "all"});
  int w = ancho_de(ruta_);
  int h = tk::llamar({"winfo", "height", cv}).entero();
  // A canvas not yet laid out reports width 1, and the two margins alone take 16.
  if (w <= 20) return;
  int cy = h / 2;
  tk::llamar({cv, "create", "line", MARGEN, cy, w - MARGEN, cy, "-width", GROSOR, "-fill",
              tk::Obj(ui::color("line")), "-capstyle", "round"});
  double x = MARGEN + (w - 2 * MARGEN) * valor_;
  // At zero the round cap would still leave a dot of accent colour.
  if (x > MARGEN)
    tk::llamar({cv, "create", "line", MARGEN, cy, x, cy, "-width", GROSOR, "-fill", tk::Obj(color_),
                "-capstyle", "round"});
  if (!habilitado_) return;
  int r = (hover_ || arrastrando_) ? 7 : 5;
  tk::llamar({cv, "create", "oval", x - r, cy - r, x + r, cy + r, "-fill", tk::Obj(ui::color("blanco")),
              "-outline", ""});
}

}  // namespace ui
