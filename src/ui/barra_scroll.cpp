/*
 * Draws a thin scrollbar over the right edge of its parent and fades it in and out. The scrolled
 * widget reports its visible fractions to `set`, which stores them, shows the bar and redraws.
 * Mouse input goes the other way: it only sends `command_` a scroll order, and the thumb moves
 * when the widget reports back through `set`. `_flash` raises the target opacity and restarts the
 * hide timer, and `_anim` moves the real opacity towards that target.
 */
#include "ui/barra_scroll.h"

#include "ui/estilo.h"
#include "ui/mezcla.h"
#include "ui/rueda.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

// Free space in pixels above and below the track.
constexpr double PAD = 4;
// Extra pixels above and below the thumb that still count as touching it.
constexpr double TOLERANCIA = 2;

int entero(std::initializer_list<tk::Obj> orden) { return tk::llamar(orden).entero(); }

}  // namespace

// The canvas is created but not placed; it first appears when `_objetivo` gets a value above 0. An
// empty `bg` takes the theme's background.
std::shared_ptr<BarraScroll> BarraScroll::crear(std::string_view parent, Orden command,
                                                std::string_view bg) {
  std::shared_ptr<BarraScroll> b(new BarraScroll());
  b->ruta_ = nuevo_hijo(parent, "barra");
  b->command_ = std::move(command);
  b->bg_ = bg.empty() ? color("bg") : std::string(bg);
  tk::llamar({"canvas", tk::Obj(b->ruta_), "-width", ANCHO, "-bg", tk::Obj(b->bg_),
              "-highlightthickness", 0, "-bd", 0});
  atar(b->ruta_, b);
  BarraScroll* p = b.get();
  auto& d = b->dueno_;
  const std::string& r = b->ruta_;
  d.enlazar(r, "<Enter>", manejador(p, [](BarraScroll& s, const tk::Evento&) { s._set_estado(true); }));
  d.enlazar(r, "<Leave>", manejador(p, [](BarraScroll& s, const tk::Evento&) { s._set_estado(false); }));
  d.enlazar(r, "<Motion>", manejador(p, [](BarraScroll& s, const tk::Evento& e) { s._motion(e.y); }));
  d.enlazar(r, "<Button-1>", manejador(p, [](BarraScroll& s, const tk::Evento& e) { s._press(e.y); }));
  d.enlazar(r, "<B1-Motion>", manejador(p, [](BarraScroll& s, const tk::Evento& e) { s._drag(e.y); }));
  d.enlazar(r, "<ButtonRelease-1>", manejador(p, [](BarraScroll& s, const tk::Evento&) { s._release(); }));
  d.enlazar_rueda(r, manejador(p, [](BarraScroll& s, const tk::Evento& e) { s.rueda(e); }));
  // The thumb's size and position depend on the bar's height, so a resize needs a redraw.
  d.enlazar(r, "<Configure>", manejador(p, [](BarraScroll& s, const tk::Evento&) { s._dibujar(); }));
  return b;
}

// Appends the order's words to the widget's `yview`: {"moveto", 0.25} becomes `host yview moveto
// 0.25`. The path is captured by value, so the order does not depend on the caller's string.
BarraScroll::Orden BarraScroll::yview_de(std::string host) {
  return [host = std::move(host)](const std::vector<tk::Obj>& palabras) {
    std::vector<tk::Obj> orden = {tk::Obj(host), "yview"};
    orden.insert(orden.end(), palabras.begin(), palabras.end());
    tk::llamar(orden);
  };
}

// Bound on the toplevel because motion over the host's children goes to those children, and by
// Tk's default binding tags reaches the toplevel too.
void BarraScroll::vincular(std::string_view h) {
  host_ = h;
  std::string arriba = tk::llamar({"winfo", "toplevel", tk::Obj(host_)}).str();
  dueno_.enlazar(arriba, "<Motion>",
             manejador(this, [](BarraScroll& s, const tk::Evento& e) { s._host_motion(e.X, e.Y); }));
}

tk::Obj BarraScroll::script_set() {
  // A weak pointer, so that the script held by Tk does not keep the bar alive; once the bar is
  // gone, the script does nothing.
  std::weak_ptr<BarraScroll> w = std::static_pointer_cast<BarraScroll>(shared_from_this());
  return dueno_.script_args([w](const std::vector<tk::Obj>& args) {
    auto s = w.lock();
    if (s && s->vivo() && args.size() >= 2) s->set(args[0], args[1]);
    return tk::Obj();
  });
}

void BarraScroll::set(const tk::Obj& l, const tk::Obj& h) { set(l.real(), h.real()); }

void BarraScroll::set(double l, double h) {
  // Compared before `lo_` is overwritten. Only a moved start shows the bar; content that grows
  // below changes `h` alone and does not.
  bool movio = std::abs(l - lo_) > 0.00001;
  lo_ = l;
  hi_ = h;
  // The margin absorbs rounding: a visible share of 0.9995 counts as everything in view.
  cabe_ = (hi_ - lo_) >= 0.999;
  if (cabe_)
    _objetivo(0.0);
  else if (movio)
    _flash();
  _dibujar();
}

void BarraScroll::_flash() {
  if (cabe_) return;
  _objetivo(1.0);
  _programar_ocultar();
}

void BarraScroll::_programar_ocultar() {
  // Cancelling first keeps a single timer, so the delay runs from the latest activity.
  job_ocultar_.cancelar();
  job_ocultar_ = dueno_.despues(OCULTAR_MS, llamada(this, [](BarraScroll& s) { s._ocultar(); }));
}

void BarraScroll::_ocultar() {
  job_ocultar_ = {};
  // While the pointer is near or over the bar, or a drag is on, hiding is put off by another full
  // delay.
  if (cerca_ || sobre_ || arrastre_) {
    _programar_ocultar();
    return;
  }
  _objetivo(0.0);
}

void BarraScroll::_colocar() {
  tk::llamar({"place", tk::Obj(ruta_), "-relx", 1.0, "-rely", 0.0, "-relheight", 1.0, "-anchor", "ne",
              "-width", ANCHO});
}

void BarraScroll::_objetivo(double v) {
  obj_ = v;
  if (v > 0 && !puesta_) {
    puesta_ = true;
    try {
      _colocar();
    } catch (const tk::Error&) {
      // The bar's parent went meanwhile: nothing to place.
    }
  }
  // A running animation reads `obj_` at its next step, so starting another would double the speed.
  if (!job_anim_.pendiente()) _anim();
}

void BarraScroll::_anim() {
  job_anim_ = {};
  double d = obj_ - opacidad_;
  // Each step covers 40 % of what is left: 0, 0.4, 0.64, 0.784 and so on. That alone would never
  // arrive, so the last 0.06 is jumped, which also makes the exact comparisons below valid.
  if (std::abs(d) < 0.06)
    opacidad_ = obj_;
  else
    opacidad_ += 0.4 * d;
  _dibujar();
  if (opacidad_ != obj_) {
    job_anim_ = dueno_.despues(PASO_MS, llamada(this, [](BarraScroll& s) { s._anim(); }));
  } else if (opacidad_ == 0 && puesta_) {
    // Taken out of the layout once invisible, so it no longer covers the content under it.
    puesta_ = false;
    tk::llamar({"place", "forget", tk::Obj(ruta_)});
  }
}

void BarraScroll::_host_motion(int X, int Y) {
  bool cerca;
  try {
    if (host_.empty()) return;
    tk::Obj h(host_);
    if (!tk::llamar({"winfo", "ismapped", h}).booleano() || cabe_) {
      cerca_ = false;
      return;
    }
    // `X` and `Y` are screen coordinates, since the event may come from any widget in the window;
    // subtracting the host's origin makes them relative to it.
    int rx = X - entero({"winfo", "rootx", h});
    int ry = Y - entero({"winfo", "rooty", h});
    int w = entero({"winfo", "width", h});
    int alto = entero({"winfo", "height", h});
    cerca = ry >= 0 && ry <= alto && rx >= w - BORDE && rx <= w + 2;
  } catch (const tk::Error&) {
    // The host can be destroyed between events; the state is then left as it was.
    return;
  }
  if (cerca != cerca_) {
    cerca_ = cerca;
    if (!cerca) _programar_ocultar();
  }
  if (cerca) _flash();
}

// Leaving clears the highlight, but a drag in progress keeps the thumb active through `arrastre_`.
void BarraScroll::_set_estado(bool sobre) {
  sobre_ = sobre;
  if (!sobre) hover_ = false;
  if (sobre)
    _flash();
  else
    _programar_ocultar();
  _dibujar();
}

void BarraScroll::_motion(int y) {
  bool h = _en_pastilla(y);
  if (h != hover_) {
    hover_ = h;
    _dibujar();
  }
}

bool BarraScroll::_en_pastilla(double y) const {
  Geo g = _geo();
  return g.y0 - TOLERANCIA <= y && y <= g.y1 + TOLERANCIA;
}

// With a height of 208 the track is 200. For 0.25 to 0.5 the thumb is 50 long, if `MIN` allows it,
// and starts at 4 + 150 × 0.25 / 0.75 = 54. Dividing by the hidden share makes the thumb touch the
// bottom exactly at the end of the content, even when `MIN` enlarged it. The 1e-09 avoids dividing
// by zero when everything is visible.
BarraScroll::Geo BarraScroll::geo_de(int h, double lo, double hi) {
  double alto_barra = std::max(1, h);
  double pista = std::max(1.0, alto_barra - 2 * PAD);
  double alto = std::min(pista, std::max(static_cast<double>(MIN), pista * (hi - lo)));
  double y0 = PAD + (pista - alto) * std::min(1.0, lo / std::max(1e-09, 1 - (hi - lo)));
  return {y0, y0 + alto, pista, alto, PAD};
}

BarraScroll::Geo BarraScroll::_geo() const {
  return geo_de(entero({"winfo", "height", tk::Obj(ruta_)}), lo_, hi_);
}

void BarraScroll::_dibujar() {
  tk::Obj cv(ruta_);
  tk::llamar({cv, "delete", "all"});
  if (opacidad_ <= 0.02 || cabe_) return;
  Geo g = _geo();
  bool activo = hover_ || arrastre_;
  // Canvas lines have no transparency, so the fade is a blend from the background colour to the
  // thumb's.
  std::string col = mezcla_color(bg_, color(activo ? "rojo" : "line"), std::min(1.0, opacidad_));
  double gr = activo ? GROSOR + 2 : GROSOR;
  double x = ANCHO - 3 - gr / 2;
  double r = gr / 2;
  // Round caps stick out by half the thickness, so both ends are pulled in by `r` to make the
  // thumb end at `y0` and `y1`.
  tk::llamar({cv, "create", "line", x, g.y0 + r, x, std::max(g.y0 + r, g.y1 - r), "-width", gr,
              "-fill", tk::Obj(col), "-capstyle", "round"});
}

void BarraScroll::_press(int y) {
  if (cabe_ || !command_) return;
  Geo g = _geo();
  if (g.y0 - TOLERANCIA <= y && y <= g.y1 + TOLERANCIA) {
    arrastre_ = true;
    // Remembers where the thumb was gripped, so that it does not jump to the pointer when the drag
    // starts.
    dy_ = y - g.y0;
    _dibujar();
    return;
  }
  // A press off the thumb moves one page towards the pointer.
  command_({"scroll", y < g.y0 ? -1 : 1, "pages"});
}

void BarraScroll::_drag(int y) {
  if (!arrastre_ || !command_) return;
  Geo g = _geo();
  // The inverse of `geo_de`. In its example, gripped 6 px below the top and dragged to y = 135,
  // the share is (135 − 6 − 4) / 150 = 0.833, and × 0.75 gives a start of 0.625.
  double libre = std::max(1.0, g.pista - g.alto);
  double frac = std::clamp((y - dy_ - g.pad) / libre, 0.0, 1.0);
  command_({"moveto", frac * (1 - (hi_ - lo_))});
  _flash();
}

void BarraScroll::_release() {
  if (!arrastre_) return;
  arrastre_ = false;
  _programar_ocultar();
  _dibujar();
}

void BarraScroll::rueda(const tk::Evento& e) {
  long n = pasos_de(e, "scrollbar");
  // Three units per wheel step, with the sign reversed; zero steps send no order but still show
  // the bar.
  if (command_ && n != 0) command_({"scroll", static_cast<int>(-3 * n), "units"});
  _flash();
  e.cortar = true;
}

}  // namespace ui
