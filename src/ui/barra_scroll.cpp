#include "ui/barra_scroll.h"

#include "ui/estilo.h"
#include "ui/mezcla.h"
#include "ui/rueda.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

constexpr double PAD = 4;
constexpr double TOLERANCIA = 2;

int entero(std::initializer_list<tk::Obj> orden) { return tk::llamar(orden).entero(); }

}  // namespace

std::shared_ptr<BarraScroll> BarraScroll::crear(std::string_view parent, Orden command,
                                                std::string_view bg) {
  std::shared_ptr<BarraScroll> b(new BarraScroll());
  b->ruta_ = nuevo_hijo(parent, "barra");
  b->command = std::move(command);
  b->_bg = bg.empty() ? color("bg") : std::string(bg);
  tk::llamar({"canvas", tk::Obj(b->ruta_), "-width", ANCHO, "-bg", tk::Obj(b->_bg),
              "-highlightthickness", 0, "-bd", 0});
  atar(b->ruta_, b);
  BarraScroll* p = b.get();
  auto& d = b->d_;
  const std::string& r = b->ruta_;
  d.enlazar(r, "<Enter>", manejador(p, [](BarraScroll& s, const tk::Evento&) { s._set_estado(true); }));
  d.enlazar(r, "<Leave>", manejador(p, [](BarraScroll& s, const tk::Evento&) { s._set_estado(false); }));
  d.enlazar(r, "<Motion>", manejador(p, [](BarraScroll& s, const tk::Evento& e) { s._motion(e.y); }));
  d.enlazar(r, "<Button-1>", manejador(p, [](BarraScroll& s, const tk::Evento& e) { s._press(e.y); }));
  d.enlazar(r, "<B1-Motion>", manejador(p, [](BarraScroll& s, const tk::Evento& e) { s._drag(e.y); }));
  d.enlazar(r, "<ButtonRelease-1>", manejador(p, [](BarraScroll& s, const tk::Evento&) { s._release(); }));
  d.enlazar_rueda(r, manejador(p, [](BarraScroll& s, const tk::Evento& e) { s.rueda(e); }));
  d.enlazar(r, "<Configure>", manejador(p, [](BarraScroll& s, const tk::Evento&) { s._dibujar(); }));
  return b;
}

BarraScroll::Orden BarraScroll::yview_de(std::string host) {
  return [host = std::move(host)](const std::vector<tk::Obj>& palabras) {
    std::vector<tk::Obj> orden = {tk::Obj(host), "yview"};
    orden.insert(orden.end(), palabras.begin(), palabras.end());
    tk::llamar(orden);
  };
}

void BarraScroll::vincular(std::string_view h) {
  host = h;
  std::string arriba = tk::llamar({"winfo", "toplevel", tk::Obj(host)}).str();
  d_.enlazar(arriba, "<Motion>",
             manejador(this, [](BarraScroll& s, const tk::Evento& e) { s._host_motion(e.X, e.Y); }));
}

tk::Obj BarraScroll::script_set() {
  std::weak_ptr<BarraScroll> w = std::static_pointer_cast<BarraScroll>(shared_from_this());
  return d_.script_args([w](const std::vector<tk::Obj>& args) {
    auto s = w.lock();
    if (s && s->vivo() && args.size() >= 2) s->set(args[0], args[1]);
    return tk::Obj();
  });
}

void BarraScroll::set(const tk::Obj& l, const tk::Obj& h) { set(l.real(), h.real()); }

void BarraScroll::set(double l, double h) {
  bool movio = std::abs(l - lo) > 0.00001;
  lo = l;
  hi = h;
  _cabe = (hi - lo) >= 0.999;
  if (_cabe)
    _objetivo(0.0);
  else if (movio)
    _flash();
  _dibujar();
}

void BarraScroll::_flash() {
  if (_cabe) return;
  _objetivo(1.0);
  _programar_ocultar();
}

void BarraScroll::_programar_ocultar() {
  _job_ocultar.cancelar();
  _job_ocultar = d_.despues(OCULTAR_MS, llamada(this, [](BarraScroll& s) { s._ocultar(); }));
}

void BarraScroll::_ocultar() {
  _job_ocultar = {};
  if (_cerca || _sobre || _arrastre) {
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
  obj = v;
  if (v > 0 && !_puesta) {
    _puesta = true;
    try {
      _colocar();
    } catch (const tk::Error&) {
      // The bar's parent went meanwhile: nothing to place.
    }
  }
  if (!_job_anim.pendiente()) _anim();
}

void BarraScroll::_anim() {
  _job_anim = {};
  double d = obj - a;
  if (std::abs(d) < 0.06)
    a = obj;
  else
    a += 0.4 * d;
  _dibujar();
  if (a != obj) {
    _job_anim = d_.despues(PASO_MS, llamada(this, [](BarraScroll& s) { s._anim(); }));
  } else if (a == 0 && _puesta) {
    _puesta = false;
    tk::llamar({"place", "forget", tk::Obj(ruta_)});
  }
}

void BarraScroll::_host_motion(int X, int Y) {
  bool cerca;
  try {
    if (host.empty()) return;
    tk::Obj h(host);
    if (!tk::llamar({"winfo", "ismapped", h}).booleano() || _cabe) {
      _cerca = false;
      return;
    }
    int rx = X - entero({"winfo", "rootx", h});
    int ry = Y - entero({"winfo", "rooty", h});
    int w = entero({"winfo", "width", h});
    int alto = entero({"winfo", "height", h});
    cerca = ry >= 0 && ry <= alto && rx >= w - BORDE && rx <= w + 2;
  } catch (const tk::Error&) {
    return;
  }
  if (cerca != _cerca) {
    _cerca = cerca;
    if (!cerca) _programar_ocultar();
  }
  if (cerca) _flash();
}

void BarraScroll::_set_estado(bool sobre) {
  _sobre = sobre;
  if (!sobre) _hover = false;
  if (sobre)
    _flash();
  else
    _programar_ocultar();
  _dibujar();
}

void BarraScroll::_motion(int y) {
  bool h = _en_pastilla(y);
  if (h != _hover) {
    _hover = h;
    _dibujar();
  }
}

bool BarraScroll::_en_pastilla(double y) const {
  Geo g = _geo();
  return g.y0 - TOLERANCIA <= y && y <= g.y1 + TOLERANCIA;
}

BarraScroll::Geo BarraScroll::geo_de(int h, double lo, double hi) {
  double alto_barra = std::max(1, h);
  double pista = std::max(1.0, alto_barra - 2 * PAD);
  double alto = std::min(pista, std::max(static_cast<double>(MIN), pista * (hi - lo)));
  double y0 = PAD + (pista - alto) * std::min(1.0, lo / std::max(1e-09, 1 - (hi - lo)));
  return {y0, y0 + alto, pista, alto, PAD};
}

BarraScroll::Geo BarraScroll::_geo() const {
  return geo_de(entero({"winfo", "height", tk::Obj(ruta_)}), lo, hi);
}

void BarraScroll::_dibujar() {
  tk::Obj cv(ruta_);
  tk::llamar({cv, "delete", "all"});
  if (a <= 0.02 || _cabe) return;
  Geo g = _geo();
  bool activo = _hover || _arrastre;
  std::string col = _mezcla(_bg, color(activo ? "rojo" : "line"), std::min(1.0, a));
  double gr = activo ? GROSOR + 2 : GROSOR;
  double x = ANCHO - 3 - gr / 2;
  double r = gr / 2;
  tk::llamar({cv, "create", "line", x, g.y0 + r, x, std::max(g.y0 + r, g.y1 - r), "-width", gr,
              "-fill", tk::Obj(col), "-capstyle", "round"});
}

void BarraScroll::_press(int y) {
  if (_cabe || !command) return;
  Geo g = _geo();
  if (g.y0 - TOLERANCIA <= y && y <= g.y1 + TOLERANCIA) {
    _arrastre = true;
    _dy = y - g.y0;
    _dibujar();
    return;
  }
  command({"scroll", y < g.y0 ? -1 : 1, "pages"});
}

void BarraScroll::_drag(int y) {
  if (!_arrastre || !command) return;
  Geo g = _geo();
  double libre = std::max(1.0, g.pista - g.alto);
  double frac = std::clamp((y - _dy - g.pad) / libre, 0.0, 1.0);
  command({"moveto", frac * (1 - (hi - lo))});
  _flash();
}

void BarraScroll::_release() {
  if (!_arrastre) return;
  _arrastre = false;
  _programar_ocultar();
  _dibujar();
}

void BarraScroll::rueda(const tk::Evento& e) {
  long n = pasos_de(e, "scrollbar");
  if (command && n != 0) command({"scroll", static_cast<int>(-3 * n), "units"});
  _flash();
  e.cortar = true;
}

}  // namespace ui
