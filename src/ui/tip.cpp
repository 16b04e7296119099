#include "ui/tip.h"

#include "app/ventana/monitores.h"
#include "ui/estilo.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <vector>

namespace ui {

namespace {

std::weak_ptr<Tip> actual_;

int entero(std::initializer_list<tk::Obj> orden) { return tk::llamar(orden).entero(); }

// Keyboard access of one widget: its key bindings live as long as it.
class Accesible : public Atado {
 public:
  tk::Dueno& dueno() { return dueno_; }
};

}  // namespace

std::shared_ptr<Tip> Tip::crear(std::string_view w, std::string_view texto, bool encima) {
  std::shared_ptr<Tip> t(new Tip());
  t->widget_ = w;
  t->texto_ = texto;
  t->encima_ = encima;
  atar(t->widget_, t);
  auto in = manejador(t.get(), [](Tip& s, const tk::Evento&) { s._in(); });
  auto out = manejador(t.get(), [](Tip& s, const tk::Evento&) { s._out(); });
  t->dueno_.enlazar(t->widget_, "<Enter>", in);
  t->dueno_.enlazar(t->widget_, "<Leave>", manejador(t.get(), [](Tip& s, const tk::Evento&) {
    s._out();
    if (!s._puntero_dentro()) s.clic_ = s.tapada_ = false;
    else if (s.clic_) s.tapada_ = true;
  }));
  // A click on any part of the widget counts (a chip is clicked on its labels).
  const auto clic = manejador(t.get(), [](Tip& s, const tk::Evento&) {
    s._out();
    s.clic_ = true;
    s.tapada_ = false;
  });
  std::vector<std::string> partes{t->widget_};
  for (std::size_t i = 0; i < partes.size(); ++i) {
    t->dueno_.enlazar(partes[i], "<Button-1>", clic);
    for (const auto& h : tk::llamar({"winfo", "children", tk::Obj(partes[i])}).elementos()) partes.push_back(h.str());
  }
  t->dueno_.enlazar(t->widget_, "<FocusIn>", in);
  t->dueno_.enlazar(t->widget_, "<FocusOut>", out);
  return t;
}

void Tip::ocultar() {
  if (auto t = actual_.lock()) t->_out();
}

std::shared_ptr<Tip> Tip::actual() { return actual_.lock(); }

void Tip::_in() {
  _out();
  // The window a click opened came over the widget, or holds the keyboard, or the pointer is
  // still where it clicked: no box until the pointer has really left the widget, also when that
  // window goes and the pointer, still there, "enters" the widget again or the keyboard comes
  // back to it.
  if (clic_ && (tapada_ || _teclado_en_otra() || _puntero_dentro())) {
    tapada_ = true;
    return;
  }
  // Waits for: the pointer or the keyboard to rest on the widget a moment before the box comes.
  job_ = dueno_.despues(RETRASO_MS, llamada(this, [](Tip& s) { s._mostrar(); }));
}

bool Tip::_puntero_dentro() const {
  try {
    const tk::Obj w(widget_);
    const auto p = tk::llamar({"winfo", "pointerxy", w}).elementos();
    if (p.size() != 2) return false;
    const int x = std::stoi(p[0].str()) - entero({"winfo", "rootx", w});
    const int y = std::stoi(p[1].str()) - entero({"winfo", "rooty", w});
    return x >= 0 && y >= 0 && x < entero({"winfo", "width", w}) && y < entero({"winfo", "height", w});
  } catch (const std::exception&) {
    return false;
  }
}

bool Tip::_teclado_en_otra() const {
  try {
    const std::string f = tk::llamar({"focus"}).str();
    if (f.empty() || tk::llamar({"winfo", "class", tk::Obj(f)}).str() == "Menu") return false;
    return tk::llamar({"winfo", "toplevel", tk::Obj(f)}).str() != tk::llamar({"winfo", "toplevel", tk::Obj(widget_)}).str();
  } catch (const tk::Error&) {
    return false;
  }
}

void Tip::_out() {
  job_.cancelar();
  if (!tw_.empty()) {
    tk::llamar_si_vive({"destroy", tk::Obj(tw_)});
    tw_.clear();
  }
  if (actual_.lock().get() == this) actual_.reset();
}

void Tip::_mostrar() {
  if (!tw_.empty()) return;
  // Another window of the program has the keyboard: the box would lie over it or beside it.
  if (_teclado_en_otra()) {
    tapada_ = clic_;
    return;
  }
  std::string hecha;
  try {
    // A popup menu just opened under the widget stays readable: the pointer's way back over
    // the widget as the menu lets go of it is no call for the box.
    if (tk::llamar({"info", "exists", "::tk::Priv(popup)"}).booleano()) {
      const std::string menu = tk::llamar({"set", "::tk::Priv(popup)"}).str();
      if (!menu.empty() && tk::existe(menu) && tk::llamar({"winfo", "ismapped", tk::Obj(menu)}).booleano()) return;
    }
    tk::Obj w(widget_);
    int wx = entero({"winfo", "rootx", w});
    int wy = entero({"winfo", "rooty", w});
    int x = wx + 8;
    int y = wy + entero({"winfo", "height", w}) + 6;
    app::Area area = app::area_de_trabajo(widget_, app::Punto{static_cast<double>(wx), static_cast<double>(wy)});
    if (wy > area.y1 + (area.y2 - area.y1) * 0.6) y = wy - 34;
    hecha = nuevo_hijo(widget_, "tip");
    // No keyboard contract: a tooltip never takes the keyboard.
    tk::llamar({"toplevel", tk::Obj(hecha)});
    tk::llamar({"wm", "overrideredirect", tk::Obj(hecha), 1});
    tk::llamar({"wm", "attributes", tk::Obj(hecha), "-topmost", 1});
    std::string etiqueta = hecha + ".l";
    tk::llamar({"label", tk::Obj(etiqueta), "-text", tk::Obj(texto_), "-bg", tk::Obj(color("bg3")),
                "-fg", tk::Obj(color("blanco")), "-font", tk::Obj(fuente("small")), "-padx", 8,
                "-pady", 3, "-bd", 1, "-relief", "solid"});
    tk::llamar({"pack", tk::Obj(etiqueta)});
    tk::actualizar(true);
    int tw = entero({"winfo", "reqwidth", tk::Obj(hecha)});
    int th = entero({"winfo", "reqheight", tk::Obj(hecha)});
    if (encima_) y = wy - th - 6;
    auto [cx, cy] = app::clamp_area(area, x, y, tw, th, 4);
    tk::llamar({"wm", "geometry", tk::Obj(hecha),
                tk::Obj("+" + std::to_string(cx) + "+" + std::to_string(cy))});
    tw_ = hecha;
    actual_ = std::static_pointer_cast<Tip>(shared_from_this());
  } catch (const tk::Error&) {
    // Typically the widget went during the wait. A half-built box goes too.
    if (!hecha.empty()) {
      tk::llamar_si_vive({"destroy", tk::Obj(hecha)});
    }
    tw_.clear();
  }
}

namespace {

// How far apart two colours look, 0 to about 440 (0..255 a channel).
double distancia(const std::string& a, const std::string& b) {
  try {
    const auto x = tk::llamar({"winfo", "rgb", ".", tk::Obj(a)}).elementos();
    const auto y = tk::llamar({"winfo", "rgb", ".", tk::Obj(b)}).elementos();
    double s = 0;
    for (std::size_t i = 0; i < 3 && i < x.size() && i < y.size(); ++i) {
      const double d = (std::stod(x[i].str()) - std::stod(y[i].str())) / 257.0;
      s += d * d;
    }
    return std::sqrt(s);
  } catch (const std::exception&) {
    return 1000;
  }
}

}  // namespace

void poner_anillo(std::string_view w) {
  const tk::Obj ruta{std::string(w)};
  try {
    const std::string propio = tk::llamar({ruta, "cget", "-bg"}).str();
    std::string fuera = propio;
    const std::string padre = tk::llamar({"winfo", "parent", ruta}).str();
    if (!padre.empty()) fuera = tk::llamar({tk::Obj(padre), "cget", "-bg"}).str();
    // The accent, unless the widget or its ground wears it (a chosen chip or row): then the
    // palette's colour that stands out most from both (on a white accent beside white text,
    // one of the greys).
    const auto lejos = [&](const std::string& c) { return std::min(distancia(c, propio), distancia(c, fuera)); };
    std::string elegido = color("rojo");
    double d = lejos(elegido);
    if (d < 80)
      for (const char* rol : {"blanco", "rojo_h", "azul", "azul_sel", "t2", "t3"})
        if (const std::string c = color(rol); lejos(c) > d) {
          elegido = c;
          d = lejos(c);
        }
    tk::llamar({ruta, "configure", "-highlightcolor", tk::Obj(elegido)});
  } catch (const tk::Error&) {
    // The widget went meanwhile.
  }
}

std::vector<tk::Obj> sitio_anillo(const std::string& suelo) {
  return {"-highlightthickness", 2, "-highlightbackground", tk::Obj(suelo), "-highlightcolor", tk::Obj(suelo)};
}

void anillo_control(const std::string& w, bool si, int grueso_sin) {
  if (!tk::existe(w)) return;
  const tk::Obj ruta{w};
  if (si) {
    poner_anillo(w);
    const std::string c = tk::llamar({ruta, "cget", "-highlightcolor"}).str();
    tk::llamar({ruta, "configure", "-highlightthickness", 2, "-highlightbackground", tk::Obj(c)});
    return;
  }
  const std::string suelo = tk::llamar({tk::Obj(tk::llamar({"winfo", "parent", ruta}).str()), "cget", "-background"}).str();
  tk::llamar({ruta, "configure", "-highlightthickness", grueso_sin, "-highlightbackground", tk::Obj(suelo),
              "-highlightcolor", tk::Obj(suelo)});
}

std::string hacer_accesible(std::string_view w, std::function<void()> accion) {
  std::string ruta(w);
  try {
    std::string fondo;
    try {
      std::string padre = tk::llamar({"winfo", "parent", tk::Obj(ruta)}).str();
      if (padre.empty()) throw tk::Error("sin contenedor");
      fondo = tk::llamar({tk::Obj(padre), "cget", "-bg"}).str();
    } catch (const tk::Error&) {
      fondo = tk::llamar({tk::Obj(ruta), "cget", "-bg"}).str();
    }
    tk::llamar({tk::Obj(ruta), "configure", "-takefocus", 1, "-highlightthickness", 2,
                "-highlightbackground", tk::Obj(fondo), "-highlightcolor", tk::Obj(color("rojo"))});
  } catch (const tk::Error&) {
    return ruta;
  }
  auto acc = std::make_shared<Accesible>();
  atar(ruta, acc);
  auto activar = [ruta, accion = std::move(accion)](const tk::Evento& e) {
    e.cortar = true;
    if (accion) {
      accion();
      // The action may have changed its colours (a chip picked): its ring is chosen again.
      if (tk::existe(ruta)) poner_anillo(ruta);
      return;
    }
    // A whole click, so that widgets acting on the release (the flat button) act too.
    try {
      tk::llamar({"event", "generate", tk::Obj(ruta), "<ButtonPress-1>", "-x", 3, "-y", 3});
      tk::llamar({"event", "generate", tk::Obj(ruta), "<ButtonRelease-1>", "-x", 3, "-y", 3});
    } catch (const tk::Error&) {
      // The widget went under the tip: nothing to click.
    }
  };
  for (const char* tecla : {"<Return>", "<KP_Enter>", "<space>"}) acc->dueno().enlazar(ruta, tecla, activar);
  // Its colours change with its state: the ring is chosen again each time it takes the focus.
  acc->dueno().enlazar(ruta, "<FocusIn>", [ruta](const tk::Evento&) { poner_anillo(ruta); });
  return ruta;
}

std::shared_ptr<Equis> Equis::crear(std::string_view parent, const std::vector<tk::Obj>& opciones) {
  std::shared_ptr<Equis> x(new Equis());
  x->ruta_ = nuevo_hijo(parent, "equis");
  std::vector<tk::Obj> args = {"label", tk::Obj(x->ruta_)};
  args.insert(args.end(), opciones.begin(), opciones.end());
  tk::llamar(args);
  for (std::size_t i = 0; i + 1 < opciones.size(); i += 2) {
    std::string n = opciones[i].str();
    if (n == "-fg" || n == "-foreground") x->fg0_ = opciones[i + 1].str();
  }
  if (x->fg0_.empty()) x->fg0_ = color("t2");
  atar(x->ruta_, x);
  auto claro = manejador(x.get(), [](Equis& s, const tk::Evento&) {
    tk::llamar({tk::Obj(s.ruta_), "configure", "-fg", tk::Obj(color("blanco"))});
  });
  auto reposo = manejador(x.get(), [](Equis& s, const tk::Evento&) {
    tk::llamar({tk::Obj(s.ruta_), "configure", "-fg", tk::Obj(s.fg0_)});
  });
  x->dueno_.enlazar(x->ruta_, "<Enter>", claro);
  x->dueno_.enlazar(x->ruta_, "<Leave>", reposo);
  hacer_accesible(x->ruta_);
  x->dueno_.enlazar(x->ruta_, "<FocusIn>", claro);
  x->dueno_.enlazar(x->ruta_, "<FocusOut>", reposo);
  return x;
}

}  // namespace ui
