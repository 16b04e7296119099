#include "ui/emergentes.h"

#include "app/constantes.h"
#include "app/ventana/app.h"
#include "app/ventana/dibujo.h"
#include "app/ventana/escala.h"
#include "app/ventana/monitores.h"
#include "mascaras/ventana/mascara_ventana.h"
#include "reproduccion/ventana/superficie.h"
#include "plataforma/reloj.h"
#include "plataforma/ventana_forma.h"
#include "plataforma/ventanas_x.h"
#include "ui/emergentes_reglas.h"
#include "ui/estilo.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <utility>
#include <vector>

using tk::Obj;
namespace reglas = emergentes_reglas;

namespace {

reglas::Caja caja(const app::Area& a) { return {a.x1, a.y1, a.x2, a.y2}; }

int winfo(const char* que, const std::string& w) { return tk::llamar({"winfo", que, Obj(w)}).entero(); }

// A borderless top-level `top` above the main window, with a one-pixel border and its inner
// frame (returned) padded by `margen`.
std::string marco_flotante(const std::string& top, int margen) {
  // No keyboard contract: the menus and panels made on it bind their rows' keys and Escape
  // themselves, and take the keyboard through dar_teclado.
  tk::llamar({"toplevel", Obj(top), "-background", Obj(app::C["line"])});
  tk::llamar({"wm", "overrideredirect", Obj(top), 1});
  try {
    tk::llamar({"wm", "transient", Obj(top), "."});
    tk::llamar({"wm", "attributes", Obj(top), "-topmost", 1});
  } catch (const tk::Error&) {
    // A window manager that refuses either mark: the popup still shows.
  }
  const std::string c = top + ".c";
  tk::llamar({"frame", Obj(c), "-background", Obj(app::C["bg2"]), "-padx", margen, "-pady", margen});
  tk::llamar({"pack", Obj(c), "-padx", 1, "-pady", 1, "-fill", "both", "-expand", 1});
  return c;
}

reglas::Rect rect_de(const std::string& w) {
  return {winfo("rootx", w), winfo("rooty", w), winfo("width", w), winfo("height", w)};
}

// The main window's place on screen, none while it is hidden or iconified.
std::optional<reglas::Rect> principal_en_pantalla() {
  // A pending redraw that failed: the sizes read below are then the last ones drawn.
  tk::llamar_si_vive({"update", "idletasks"});
  try {
    if (winfo("viewable", ".") && tk::llamar({"wm", "state", "."}).str() != "iconic" && winfo("rootx", ".") > -30000)
      return rect_de(".");
  } catch (const tk::Error&) {
    // The main window went meanwhile: it counts as not on screen.
  }
  return std::nullopt;
}

// `top` (w × h, its size set too when `tamano`) centred on the main window, or on the work area
// when `principal` is none.
reglas::Rect poner_centrada(const std::string& top, const reglas::Caja& area, const std::optional<reglas::Rect>& principal,
                            int w, int h, bool tamano, bool tercio) {
  const reglas::Rect r = reglas::centrar(area, principal, w, h, tamano, tercio);
  const std::string pos = "+" + std::to_string(r.x) + "+" + std::to_string(r.y);
  tk::llamar({"wm", "geometry", Obj(top), tamano ? std::to_string(r.w) + "x" + std::to_string(r.h) + pos : pos});
  return r;
}

// The server's keyboard going to whichever window lies under the pointer (X's PointerRoot).
constexpr unsigned long SIGUE_AL_PUNTERO = 1;

// The tag through which the windows given the keyboard report their mapping and their end.
constexpr const char* ETIQUETA_TECLADO = "KuvoTeclado";
// The tag through which the main window reports that it came on screen or over the others.
constexpr const char* ETIQUETA_PRINCIPAL = "KuvoPrincipal";

bool visible(const std::string& w) {
  if (!tk::existe(w)) return false;
  const auto vista = tk::llamar_si_vive({"winfo", "viewable", Obj(w)});
  return vista && vista->booleano();
}

// The first stop of Tab inside `top` that is on screen, "" when none is yet.
std::string primera_parada(const std::string& top) {
  const std::string n = tk::llamar({"tk_focusNext", Obj(top)}).str();
  return n != top && tk::dentro_de(n, top) && visible(n) ? n : std::string();
}

// The X window of `top` and the one Tk wraps it in; Tk follows the keyboard through the latter.
std::pair<unsigned long, unsigned long> ids_x(const std::string& top) {
  const unsigned long id = std::stoul(tk::llamar({"winfo", "id", Obj(top)}).str(), nullptr, 0);
  return {id, plataforma::padre_x(id)};
}

// The X keyboard is in `top` (or one of its children).
bool foco_x_en(const std::string& top) {
  try {
    const auto [id, envoltura] = ids_x(top);
    for (unsigned long w = plataforma::foco_x(), p = 0; w > 1 && w != p; p = w, w = plataforma::padre_x(w))
      if (w == id || w == envoltura) return true;
  } catch (const std::exception&) {
    // No X focus to read: the window counts as without it.
  }
  return false;
}

// The X keyboard to `top`, on screen: Tk moves it only to windows with a border.
void foco_x_a(const std::string& top) {
  try {
    if (foco_x_en(top)) return;
    if (const unsigned long envoltura = ids_x(top).second; envoltura != 0) plataforma::dar_foco_x(envoltura);
  } catch (const std::exception&) {
    // No X window to give the keyboard to: Tk's own focus stands.
  }
}

}  // namespace

// One open option panel: what it was opened with, to open it again from a sub-panel.
struct Emergentes::Panel {
  std::string titulo;
  std::vector<FilaPanel> filas;
  std::optional<std::string> ancla;
  std::optional<Xy> xy;
  std::function<void()> atras;
  bool paso_atras = false;  // opened by a back action: always shown
  int vuelta = -1;          // the active row that opened the sub-panel just left, -1 for none
  std::string top;
  // The active rows: their three widgets and their record's place in `filas`.
  struct Linea {
    std::array<std::string, 3> w;
    std::size_t fila = 0;
  };
  std::vector<Linea> lineas;
};

Emergentes::Emergentes(App& app) : app_(app), dueno_(std::make_unique<tk::Dueno>()) {
  // The corner box or the multiview needs the account's connections: a reconnect of the main
  // stream gives way.
  app.eventos().otro_reproductor_abriendo.escuchar([this] { cancelar_reconexion(); });
  // A live theme change takes every popup down with the old widgets.
  app.eventos().tema_saliendo.escuchar([this] {
    try {
      cerrar_todas();
    } catch (...) {
      // Taking down the old tree: a part that fails to stop goes with its widgets.
    }
  });
}

Emergentes::~Emergentes() = default;

bool Emergentes::_existe(const std::string& w) const {
  try {
    return !w.empty() && tk::existe(w);
  } catch (const tk::Error&) {
    return false;
  }
}

// ---------------------------------------------------------------------------------------------
// Registry

void Emergentes::cerrar_emergente(const std::string& nombre) {
  auto p = emergentes_unicas_.find(nombre);
  if (p == emergentes_unicas_.end()) return;
  const std::string w = p->second;
  emergentes_unicas_.erase(p);
  if (_existe(w)) tk::llamar_si_vive({"destroy", Obj(w)});
}

void Emergentes::cerrar_todas() {
  menu_top_.clear();
  emergentes_unicas_.clear();
  for (const auto& w : ventanas_emergentes()) {
    tk::llamar_si_vive({"destroy", Obj(w)});
  }
}

void Emergentes::alternar_emergente(const std::string& nombre, const std::function<void()>& abrir) {
  auto p = emergentes_unicas_.find(nombre);
  if (p != emergentes_unicas_.end() && _existe(p->second)) {
    cerrar_emergente(nombre);
    return;
  }
  if (abrir) abrir();
}

std::vector<std::string> Emergentes::ventanas_emergentes() const {
  std::vector<std::string> r;
  const auto arbol = tk::llamar_si_vive({"winfo", "children", "."});
  if (!arbol) return r;
  const std::vector<Obj> hijos = arbol->elementos();
  std::set<std::string> fuera = no_emergentes_;
  if (const auto* m = app_.superficie()->mascara()) fuera.insert(m->top());
  for (const auto& h : hijos) {
    const std::string w = h.str();
    try {
      if (fuera.count(w) || !tk::existe(w)) continue;
      if (tk::llamar({"winfo", "toplevel", Obj(w)}).str() != w) continue;
      if (!sin_marco_.count(w) && !tk::llamar({"wm", "overrideredirect", Obj(w)}).booleano()) continue;
      r.push_back(w);
    } catch (const tk::Error&) {
      // That window went during the walk: it is not a popup anymore.
    }
  }
  return r;
}

void Emergentes::quitar_marco(const std::string& top) {
  std::erase_if(sin_marco_, [this](const std::string& w) { return !_existe(w); });
  sin_marco_.insert(top);
  try {
    // Idle tasks make the window's wrapper, which is what the window manager reads.
    tk::llamar({"update", "idletasks"});
    const unsigned long id = std::stoul(tk::llamar({"winfo", "id", Obj(top)}).str(), nullptr, 0);
    if (const unsigned long marco = plataforma::padre_x(id)) plataforma::sin_decorados(marco, true);
  } catch (const std::exception&) {
    // Without a display or a window manager there is no frame to remove.
  }
}

// ---------------------------------------------------------------------------------------------
// Following the main window

void Emergentes::mostrar_emergentes(bool visibles) {
  if (!visibles) cerrar_menu();
  if (visibles) _seguir_principal();
  for (const auto& w : ventanas_emergentes()) {
    try {
      if (visibles && escondidas_.count(w)) {
        escondidas_.erase(w);
        tk::llamar({"wm", "deiconify", Obj(w)});
        tk::llamar({"raise", Obj(w)});
        tk::llamar({"wm", "attributes", Obj(w), "-topmost", 1});
      } else if (!visibles && winfo("viewable", w)) {
        escondidas_.insert(w);
        tk::llamar({"wm", "withdraw", Obj(w)});
      }
    } catch (const tk::Error&) {
      // That popup went meanwhile.
    }
  }
  // Marks of windows gone since.
  std::erase_if(escondidas_, [this](const std::string& w) { return !_existe(w); });
}

void Emergentes::emergentes_delante(bool si) {
  for (const auto& w : ventanas_emergentes()) {
    try {
      tk::llamar({"wm", "attributes", Obj(w), "-topmost", si ? 1 : 0});
      if (winfo("viewable", w)) tk::llamar({"raise", Obj(w), "."});
    } catch (const tk::Error&) {
      // That popup went meanwhile.
    }
  }
}

void Emergentes::foco_perdido() {
  // No focus to read: the main window takes it below.
  if (auto r = tk::llamar_si_vive({"focus"}); r && !r->str().empty()) return;
  if (fuera_desde_ == 0.0) fuera_desde_ = plataforma::segundos_epoca();
  cerrar_menu();
  emergentes_delante(false);
}

double Emergentes::tomar_fuera_desde() { return std::exchange(fuera_desde_, 0.0); }

// ---------------------------------------------------------------------------------------------
// Placement

app::Area Emergentes::area_app() const { return app::area_de_trabajo("."); }

Emergentes::Xy Emergentes::_dentro_monitor(int x, int y, int w, int h, int margen) const {
  return reglas::dentro(caja(area_app()), x, y, w, h, margen);
}

Emergentes::Xy Emergentes::centrar_en_app(const std::string& top, int w, int h, bool tamano, bool tercio) {
  const std::optional<reglas::Rect> principal = principal_en_pantalla();
  if (principal) {
    por_centrar_.erase(top);
  } else {
    por_centrar_[top] = {w, h, tamano, tercio};
    _enlazar_teclado();
  }
  const reglas::Rect r = poner_centrada(top, caja(area_app()), principal, w, h, tamano, tercio);
  return {r.x, r.y};
}

void Emergentes::_seguir_principal() {
  std::erase_if(por_centrar_, [this](const auto& e) { return !_existe(e.first); });
  if (por_centrar_.empty()) return;
  const std::optional<reglas::Rect> principal = principal_en_pantalla();
  if (!principal) return;
  for (const auto& [w, c] : por_centrar_) {
    try {
      poner_centrada(w, caja(area_app()), principal, c.w, c.h, c.tamano, c.tercio);
    } catch (const tk::Error&) {
      // That window went meanwhile.
    }
  }
}

void Emergentes::traer(const std::string& top, const std::string& primero) {
  if (!_existe(top)) return;
  try {
    if (!winfo("viewable", ".")) {
      // The main window is not on screen yet (behind the splash at start) or has gone: the
      // window stays off the screen and comes with it, from its Map.
      escondidas_.insert(top);
      tk::llamar({"wm", "withdraw", Obj(top)});
    } else {
      tk::llamar({"wm", "deiconify", Obj(top)});
      tk::llamar({"wm", "attributes", Obj(top), "-topmost", 1});
      tk::llamar({"raise", Obj(top)});
    }
  } catch (const tk::Error&) {
    // The popup went before it could be shown.
  }
  dar_teclado(top, primero);
}

// ---------------------------------------------------------------------------------------------
// The keyboard of the program's windows

void Emergentes::_enlazar_teclado() {
  if (teclado_enlazado_) return;
  teclado_enlazado_ = true;
  dueno_->enlazar(ETIQUETA_TECLADO, "<Visibility>", [this](const tk::Evento& e) { _tomar_teclado(e.W); });
  // Shown again (with the main window, after it was hidden): it takes the keyboard again,
  // unless another of these windows holds it.
  dueno_->enlazar(ETIQUETA_TECLADO, "<Map>", [this](const tk::Evento& e) {
    auto p = teclado_.find(e.W);
    if (p == teclado_.end()) return;
    try {
      const std::string f = tk::llamar({"focus"}).str();
      bool otra = false;
      for (const auto& [w, t] : teclado_)
        if (w != e.W && tk::dentro_de(f, w) && visible(w)) otra = true;
      if (!otra) p->second.pendiente = true;
    } catch (const tk::Error&) {
      // The window went meanwhile.
    }
    _tomar_teclado(e.W);
  });
  // Its owner gave the bare window the keyboard: the first stop takes it, with its ring. Tk
  // also reports the keyboard coming in when the server's went back to following the pointer
  // and the pointer lies over the window: the window then takes the server's keyboard as well,
  // past the count, for keys typed with the pointer elsewhere would miss it.
  dueno_->enlazar(ETIQUETA_TECLADO, "<FocusIn>", [this](const tk::Evento& e) {
    if (++primeras_ <= 2 || plataforma::foco_x() == SIGUE_AL_PUNTERO) _tomar_teclado(e.W, true);
  });
  dueno_->enlazar(ETIQUETA_TECLADO, "<Destroy>", [this](const tk::Evento& e) { devolver_teclado(e.W); });
  // The main window's widgets carry its path among their tags: the keyboard landing in any of
  // them is seen there. The main window itself coming on screen or over the others is seen
  // through a tag of its own, which its many widgets do not carry.
  dueno_->enlazar(".", "<FocusIn>", [this](const tk::Evento&) { _foco_en_principal(); });
  for (const char* s : {"<KeyPress>", "<ButtonPress>"})
    dueno_->enlazar("all", s, [this](const tk::Evento&) {
      devueltas_ = primeras_ = 0;
      // The user acts on the main window as it stands: the windows placed before it showed
      // stay where they are from now on.
      if (!por_centrar_.empty() && visible(".")) por_centrar_.clear();
    });
  try {
    auto tags = tk::llamar({"bindtags", "."}).elementos();
    tags.insert(tags.begin() + (tags.empty() ? 0 : 1), Obj(ETIQUETA_PRINCIPAL));
    tk::llamar({"bindtags", ".", Obj::lista(tags)});
    dueno_->enlazar(ETIQUETA_PRINCIPAL, "<Visibility>", [this](const tk::Evento&) { _foco_en_principal(); });
    // Its Map comes before its last size and place (a window manager frames it, the start
    // maximises it): the windows placed before it showed follow each of them.
    dueno_->enlazar(ETIQUETA_PRINCIPAL, "<Configure>", [this](const tk::Evento&) { _seguir_principal(); });
  } catch (const tk::Error&) {
    // No main window: nothing can come over the others.
  }
}

void Emergentes::dar_teclado(const std::string& top, const std::string& primero) {
  if (!_existe(top) || top == ".") return;
  std::erase_if(teclado_, [this](const auto& e) { return !_existe(e.first); });
  _enlazar_teclado();
  devueltas_ = primeras_ = 0;
  for (auto& [w, t] : teclado_) t.pendiente = false;
  auto [p, nuevo] = teclado_.try_emplace(top);
  p->second.pendiente = true;
  if (!primero.empty()) p->second.primero = primero;
  if (nuevo) {
    p->second.orden = ++orden_teclado_;
    try {
      std::string f = tk::llamar({"focus"}).str();
      p->second.volver = tk::dentro_de(f, top) ? "" : f;
      if (!p->second.volver.empty()) p->second.volver_top = tk::llamar({"winfo", "toplevel", Obj(f)}).str();
      auto tags = tk::llamar({"bindtags", Obj(top)}).elementos();
      tags.insert(tags.begin() + (tags.empty() ? 0 : 1), Obj(ETIQUETA_TECLADO));
      tk::llamar({"bindtags", Obj(top), Obj::lista(tags)});
    } catch (const tk::Error&) {
      // The popup went before it could take the keyboard.
    }
  }
  // The first stop may map a moment after the window itself: its own mapping hands it over.
  const std::string& pr = p->second.primero;
  if (!pr.empty() && pr != top && tk::dentro_de(pr, top) && _existe(pr) && !visible(pr) &&
      p->second.primero_enlazado != pr) {
    p->second.primero_enlazado = pr;
    dueno_->enlazar(pr, "<Map>", [this, top, pr](const tk::Evento& e) {
      if (e.W == pr) _tomar_teclado(top, true);
    });
  }
  _tomar_teclado(top);
}

bool Emergentes::_delante(const std::string& w) const {
  if (!_existe(w) || !visible(w)) return false;
  if (sin_marco_.count(w)) return true;
  const auto o = tk::llamar_si_vive({"wm", "overrideredirect", Obj(w)});
  return o && o->booleano();
}

std::string Emergentes::_en_espera(const std::string& salvo) const {
  std::string r;
  int orden = 0;
  for (const auto& [w, t] : teclado_) {
    if (w == salvo || t.orden <= orden || !_delante(w)) continue;
    r = w;
    orden = t.orden;
  }
  return r;
}

void Emergentes::_foco_en_principal() {
  if (reponer_pendiente_) return;
  reponer_pendiente_ = true;
  // Once the event that moved the keyboard or the windows has been handled: a window that goes
  // in the same handler no longer counts.
  dueno_->en_reposo([this] {
    reponer_pendiente_ = false;
    _delante_de_principal();
  });
}

void Emergentes::_delante_de_principal() {
  const std::string espera = _en_espera();
  if (espera.empty()) return;
  std::string f;
  if (auto r = tk::llamar_si_vive({"focus"})) f = r->str();
  // The program is in the background: its windows stay where the user left them.
  if (f.empty()) return;
  // Only a window no window manager stacks: raising one it manages would make it raise the
  // main window with it, and the two would take turns.
  if (!sin_marco_.count(espera)) tk::llamar_si_vive({"raise", Obj(espera)});
  std::string suyo;
  if (auto r = tk::llamar_si_vive({"winfo", "toplevel", Obj(f)})) suyo = r->str();
  if (suyo != ".") return;
  auto p = teclado_.find(espera);
  if (p == teclado_.end()) return;
  // A window manager that hands the keyboard straight back would take turns with this without
  // end: twice per press of a key or a button at most.
  if (++devueltas_ > 2) return;
  p->second.pendiente = true;
  _tomar_teclado(espera);
}

void Emergentes::_tomar_teclado(const std::string& top, bool insistir) {
  auto p = teclado_.find(top);
  if (p == teclado_.end() || !visible(top)) return;
  try {
    const std::string f = tk::llamar({"focus"}).str();
    // Soon after it showed, a window that has the program's keyboard gets the screen's too.
    if (!p->second.pendiente) {
      if (insistir && tk::dentro_de(f, top)) {
        // Its widgets may map a moment after the window itself, or its owner gave the bare
        // window the keyboard meanwhile: the first stop still takes it.
        const std::string& primero = p->second.primero;
        if (f == top && !primero.empty() && primero != top && tk::dentro_de(primero, top) && visible(primero))
          tk::llamar({"focus", Obj(primero)});
        else if (f == top && p->second.parada)
          if (const std::string n = primera_parada(top); !n.empty()) tk::llamar({"focus", Obj(n)});
        foco_x_a(top);
      }
      return;
    }
    if (!tk::dentro_de(f, top) || (f == top && (!p->second.primero.empty() || p->second.parada))) {
      std::string ultimo = tk::llamar({"focus", "-lastfor", Obj(top)}).str();
      if (!tk::dentro_de(ultimo, top) || !visible(ultimo) || ultimo == top) ultimo = top;
      // Its widgets may map a moment after the window itself: the first one still takes it.
      if (ultimo == top && tk::dentro_de(p->second.primero, top) && tk::existe(p->second.primero))
        ultimo = p->second.primero;
      // A window held by itself shows no ring: its first stop of Tab takes it instead.
      if (ultimo == top && p->second.parada)
        if (const std::string n = primera_parada(top); !n.empty()) ultimo = n;
      tk::llamar({"focus", "-force", Obj(ultimo)});
    }
    foco_x_a(top);
    _encima_de_las_anteriores(top);
    p->second.pendiente = false;
    tomado_ = top;
    tomado_t_ = plataforma::segundos_epoca();
  } catch (const tk::Error&) {
    // The popup went before it could take the keyboard.
  }
}

void Emergentes::_encima_de_las_anteriores(const std::string& top) {
  const auto p = teclado_.find(top);
  if (p == teclado_.end()) return;
  const auto id = [](const std::string& w) -> unsigned long {
    const auto r = tk::llamar_si_vive({"winfo", "id", Obj(w)});
    return r ? std::stoul(r->str(), nullptr, 0) : 0;
  };
  for (const auto& [w, t] : teclado_) {
    if (w == top || t.orden > p->second.orden || sin_marco_.count(w) || !_delante(w)) continue;
    // Tk's `lower` under a window that a window manager framed leaves it where it is: the
    // server is asked directly.
    plataforma::poner_debajo(id(w), id(top));
  }
}

void Emergentes::devolver_teclado(const std::string& top) {
  auto p = teclado_.find(top);
  if (p == teclado_.end()) return;
  const std::string volver = p->second.volver, volver_top = p->second.volver_top;
  teclado_.erase(p);
  try {
    // Only the keyboard this window held goes back (Tk has let it go already when the window
    // itself held it); run before the window is gone, so that no moment without it reads as
    // the program having gone to the background.
    const std::string f = tk::llamar({"focus"}).str();
    if (f.empty() ? !foco_x_en(top) : !tk::dentro_de(f, top)) return;
    std::string destino;
    if (!volver.empty() && tk::existe(volver)) {
      const std::string suyo = tk::llamar({"winfo", "toplevel", Obj(volver)}).str();
      if (!tk::dentro_de(volver, top) && visible(volver)) destino = volver;
      else if (suyo != top && visible(suyo)) destino = suyo;
    } else if (!volver_top.empty() && volver_top != top && tk::existe(volver_top) && visible(volver_top)) {
      // The widget was made again while this window was open (a rebuilt row): its window
      // takes the keyboard back, where it last had it.
      destino = volver_top;
      const std::string ultimo = tk::llamar({"focus", "-lastfor", Obj(volver_top)}).str();
      if (tk::dentro_de(ultimo, volver_top) && visible(ultimo)) destino = ultimo;
    }
    if (destino.empty()) {
      destino = ".";
      const std::string ultimo = tk::llamar({"focus", "-lastfor", "."}).str();
      if (visible(ultimo)) destino = ultimo;
    }
    // A window that still waits for its answer takes it rather than the main window.
    if (tk::llamar({"winfo", "toplevel", Obj(destino)}).str() == ".")
      if (const std::string espera = _en_espera(top); !espera.empty()) {
        auto q = teclado_.find(espera);
        q->second.pendiente = true;
        _tomar_teclado(espera);
        return;
      }
    tk::llamar({"focus", "-force", Obj(destino)});
    foco_x_a(tk::llamar({"winfo", "toplevel", Obj(destino)}).str());
  } catch (const tk::Error&) {
    // The window went meanwhile: the keyboard stays where it is.
  }
}

void Emergentes::vuelta_rehecha(const std::string& antes, const std::string& ahora) {
  if (antes.empty() || ahora.empty()) return;
  for (auto& [w, t] : teclado_) {
    if (t.volver != antes) continue;
    t.volver = ahora;
    if (auto top = tk::llamar_si_vive({"winfo", "toplevel", Obj(ahora)})) t.volver_top = top->str();
  }
}

bool Emergentes::retomar_teclado(const std::string& antes) {
  for (auto& [w, t] : teclado_) {
    if (!tk::dentro_de(antes, w) || !visible(w)) continue;
    tk::llamar_si_vive({"raise", Obj(w)});
    t.pendiente = true;
    _tomar_teclado(w);
    return true;
  }
  return false;
}

bool Emergentes::teclado_recien_tomado() const {
  if (tomado_.empty() || plataforma::segundos_epoca() - tomado_t_ > 0.25 || !visible(tomado_)) return false;
  const auto foco = tk::llamar_si_vive({"focus"});
  return foco && tk::dentro_de(foco->str(), tomado_);
}

// ---------------------------------------------------------------------------------------------
// The windows a start shows, one at a time

void Emergentes::en_turno(std::function<std::string()> abrir) {
  turnos_.push_back(std::move(abrir));
  _siguiente_turno();
}

std::string Emergentes::turno_abierto() const { return _existe(turno_top_) ? turno_top_ : std::string(); }

bool Emergentes::turno_en_curso() const { return abriendo_turno_ || !turno_abierto().empty(); }

void Emergentes::ocupar_turno(const std::string& top) {
  if (abriendo_turno_ || !turno_abierto().empty() || !_existe(top)) return;
  _tomar_turno(top);
}

void Emergentes::_tomar_turno(const std::string& top) {
  turno_top_ = top;
  // The next one opens once this window has gone, outside its handlers.
  dueno_->enlazar(top, "<Destroy>", [this, top](const tk::Evento& e) {
    if (e.W == top) dueno_->en_reposo([this] { _siguiente_turno(); });
  });
}

void Emergentes::_siguiente_turno() {
  while (!abriendo_turno_ && turno_abierto().empty() && !turnos_.empty()) {
    auto abrir = std::move(turnos_.front());
    turnos_.pop_front();
    abriendo_turno_ = true;
    std::string w;
    try {
      w = abrir();
    } catch (...) {
      abriendo_turno_ = false;
      throw;
    }
    abriendo_turno_ = false;
    turno_top_.clear();
    if (_existe(w)) _tomar_turno(w);
  }
  if (!turno_en_curso()) app_.aplicar_tema_pendiente();
}

void Emergentes::contrato_teclado(const std::string& top, Contrato c) {
  if (!_existe(top) || top == ".") return;
  // A dialog gone since the last call drops its keys here, outside any of its handlers.
  std::erase_if(contratos_, [this](const auto& e) { return !_existe(e.first); });
  auto& d = contratos_[top];
  d = std::make_unique<tk::Dueno>();
  auto tecla = [](std::function<void()> f) {
    return [f = std::move(f)](const tk::Evento& e) {
      e.cortar = true;
      f();
    };
  };
  if (c.aceptar.accion())
    for (const char* s : {"<Return>", "<KP_Enter>"}) d->enlazar(top, s, tecla(c.aceptar.accion()));
  if (c.cancelar.accion()) d->enlazar(top, "<Escape>", tecla(c.cancelar.accion()));
  // The window's own keys would make it a stop of Tab as well.
  tk::llamar_si_vive({Obj(top), "configure", "-takefocus", 0});
  dar_teclado(top, c.primero);
  if (auto p = teclado_.find(top); p != teclado_.end()) p->second.parada = c.primero.empty();
}

// ---------------------------------------------------------------------------------------------
// The open-menu slot

bool Emergentes::menu_abierto() const { return _existe(menu_top_); }

void Emergentes::cerrar_menu() {
  if (!menu_abierto()) return;
  tk::llamar_si_vive({"destroy", Obj(menu_top_)});
}

void Emergentes::_clic_fuera_menu(const tk::Evento& e) {
  if (!menu_abierto()) return;
  if (plataforma::segundos_epoca() - menu_abierto_t_ < 0.3) return;
  if (tk::dentro_de(e.W, menu_top_)) return;
  if (menu_ancla_ && tk::dentro_de(e.W, *menu_ancla_)) menu_cerrado_t_ = plataforma::segundos_epoca();
  cerrar_menu();
}

void Emergentes::_instalar_clic_global() {
  if (menu_clic_global_) return;
  menu_clic_global_ = true;
  // One line per button: Tk runs only the most specific binding of a tag, and other features
  // bind <Button-1> on "all"; the wheel's buttons 4 and 5 of X11 are no press.
  for (const char* s : {"<Button-1>", "<Button-2>", "<Button-3>"})
    dueno_->enlazar("all", s, [this](const tk::Evento& e) { _clic_fuera_menu(e); });
}

// ---------------------------------------------------------------------------------------------
// The option panel

void Emergentes::panel(std::string_view titulo, std::vector<FilaPanel> filas, const std::string& ancla) {
  auto p = std::make_shared<Panel>();
  p->titulo = titulo;
  p->filas = std::move(filas);
  if (!ancla.empty()) p->ancla = ancla;
  _abrir_panel(std::move(p));
}

void Emergentes::panel(std::string_view titulo, std::vector<FilaPanel> filas, std::optional<Xy> xy) {
  auto p = std::make_shared<Panel>();
  p->titulo = titulo;
  p->filas = std::move(filas);
  p->xy = xy;
  _abrir_panel(std::move(p));
}

void Emergentes::_abrir_panel(std::shared_ptr<Panel> p) {
  std::optional<Xy> esquina;
  if (menu_abierto()) {
    try {
      const reglas::Rect v = rect_de(menu_top_);
      esquina = Xy{v.x, v.y + v.h};
    } catch (const tk::Error&) {
      // The menu went meanwhile: no corner to open from.
    }
    tk::llamar_si_vive({"destroy", Obj(menu_top_)});
    if (!p->atras && !p->paso_atras && p->ancla && menu_ancla_ == p->ancla) return;
  }
  if (!p->atras && !p->paso_atras && p->ancla && menu_ancla_ == p->ancla && plataforma::segundos_epoca() - menu_cerrado_t_ < 0.5)
    return;

  menu_ancla_ = p->ancla;
  p->top = ".panel" + std::to_string(++serie_);
  menu_top_ = p->top;
  menu_dueno_ = std::make_unique<tk::Dueno>();
  auto& d = *menu_dueno_;
  const std::string& top = p->top;
  auto& C = app::C;
  auto& F = app::F;
  const std::string c = marco_flotante(top, 8);
  const std::string h = c + ".h";
  tk::llamar({"frame", Obj(h), "-background", Obj(C["bg2"])});
  tk::llamar({"pack", Obj(h), "-fill", "x", "-padx", 6, "-pady", Obj::lista({4, 8})});
  if (p->atras) {
    tk::llamar({"label", Obj(h + ".atras"), "-text", "‹", "-font", Obj(F["titulo"]), "-foreground", Obj(C["t2"]),
                "-background", Obj(C["bg2"]), "-cursor", "hand2"});
    tk::llamar({"pack", Obj(h + ".atras"), "-side", "left", "-padx", Obj::lista({0, 10})});
    d.enlazar(h + ".atras", "<Button-1>", [atras = p->atras](const tk::Evento&) { atras(); });
  }
  tk::llamar({"label", Obj(h + ".t"), "-text", Obj(p->titulo), "-font", Obj(F["medio"]), "-foreground",
              Obj(C["blanco"]), "-background", Obj(C["bg2"])});
  tk::llamar({"pack", Obj(h + ".t"), "-side", "left"});
  tk::llamar({"frame", Obj(h + ".sp"), "-width", app::dp(240), "-height", 1, "-background", Obj(C["bg2"])});
  tk::llamar({"pack", Obj(h + ".sp"), "-side", "left"});

  auto marcar = [p](int i) {
    for (std::size_t k = 0; k < p->lineas.size(); ++k)
      for (const auto& w : p->lineas[k].w) {
        tk::llamar_si_vive({Obj(w), "configure", "-background", Obj(app::C[static_cast<int>(k) == i ? "bg3" : "bg2"])});
      }
  };
  auto cerrar = [top] {
    if (tk::existe(top)) tk::llamar_si_vive({"destroy", Obj(top)});
  };
  std::weak_ptr<Panel> debil = p;
  auto elegir = [this, debil, cerrar](std::size_t fila) {
    auto p = debil.lock();
    if (!p || fila >= p->filas.size()) return;
    const FilaPanel& f = p->filas[fila];
    if (f.sub) {
      auto [t, filas] = f.sub();
      auto hijo = std::make_shared<Panel>();
      hijo->titulo = std::move(t);
      hijo->filas = std::move(filas);
      hijo->ancla = p->ancla;
      hijo->xy = p->xy;
      // The parent again, as it was: its own rows, place and back action.
      auto padre = std::make_shared<Panel>(*p);
      // Back there, the keyboard's row is the one that opened this sub-panel.
      padre->vuelta = -1;
      for (std::size_t i = 0; i < p->lineas.size(); ++i)
        if (p->lineas[i].fila == fila) padre->vuelta = static_cast<int>(i);
      padre->lineas.clear();
      hijo->atras = [this, padre] {
        auto otra = std::make_shared<Panel>(*padre);
        otra->paso_atras = true;
        _abrir_panel(std::move(otra));
      };
      _abrir_panel(std::move(hijo));
    } else if (f.cmd) {
      cerrar();
      // Not the keyboard: the row's command runs once the panel has gone.
      dueno_->despues(10, [cmd = f.cmd] { cmd(); });
    }
  };

  // The pointer where it rests as the panel opens: a row that comes under it then has not been
  // pointed at, and leaves the keyboard's row alone.
  Xy quieto{-1, -1};
  try {
    quieto = {winfo("pointerx", "."), winfo("pointery", ".")};
  } catch (const tk::Error&) {
    // No pointer on this screen: every row entered is pointed at.
  }
  int n = 0;
  for (std::size_t k = 0; k < p->filas.size(); ++k) {
    const FilaPanel& f = p->filas[k];
    const std::string fila = c + ".f" + std::to_string(k);
    const bool activa = static_cast<bool>(f.cmd) || static_cast<bool>(f.sub);
    if (!activa && f.t.empty()) {
      tk::llamar({"frame", Obj(fila), "-height", 1, "-background", Obj(C["line"])});
      tk::llamar({"pack", Obj(fila), "-fill", "x", "-padx", 6, "-pady", 6});
      continue;
    }
    tk::llamar({"frame", Obj(fila), "-background", Obj(C["bg2"]), "-padx", 12, "-pady", 9, "-cursor",
                activa ? "hand2" : ""});
    tk::llamar({"pack", Obj(fila), "-fill", "x"});
    const std::string marca = fila + ".m", txt = fila + ".t";
    tk::llamar({"label", Obj(marca), "-width", 2, "-font", Obj(F["bold"]), "-text",
                f.on ? "✓" : (f.sub ? "›" : ""), "-foreground", Obj(C[f.on ? "rojo_h" : "t2"]), "-background",
                Obj(C["bg2"])});
    tk::llamar({"pack", Obj(marca), "-side", "right"});
    tk::llamar({"label", Obj(txt), "-text", Obj(f.t), "-anchor", "w", "-justify", "left", "-font",
                Obj(F[f.on ? "bold" : "ui"]), "-foreground", Obj(C[activa ? "blanco" : "t3"]), "-background",
                Obj(C["bg2"])});
    tk::llamar({"pack", Obj(txt), "-side", "left", "-fill", "x", "-expand", 1, "-padx", Obj::lista({0, 24})});
    if (!activa) continue;
    const int i = n++;
    p->lineas.push_back({{fila, txt, marca}, k});
    for (const auto& w : p->lineas.back().w) {
      d.enlazar(w, "<Enter>", [this, marcar, i, quieto](const tk::Evento& e) {
        if (Xy{e.X, e.Y} == quieto) return;
        panel_i_ = i;
        marcar(i);
      });
      d.enlazar(w, "<Leave>", [marcar](const tk::Evento&) { marcar(-1); });
      d.enlazar(w, "<Button-1>", [elegir, k](const tk::Evento&) { elegir(k); });
    }
  }

  panel_i_ = 0;
  for (std::size_t i = 0; i < p->lineas.size(); ++i)
    if (p->filas[p->lineas[i].fila].on) {
      panel_i_ = static_cast<int>(i);
      break;
    }
  if (p->vuelta >= 0 && p->vuelta < static_cast<int>(p->lineas.size())) panel_i_ = p->vuelta;
  if (!p->lineas.empty()) marcar(panel_i_);

  auto mover = [this, debil, marcar](int paso) {
    auto p = debil.lock();
    if (!p || p->lineas.empty()) return;
    const int n = static_cast<int>(p->lineas.size());
    panel_i_ = ((panel_i_ + paso) % n + n) % n;
    marcar(panel_i_);
  };
  d.enlazar(top, "<Up>", [mover](const tk::Evento& e) {
    e.cortar = true;
    mover(-1);
  });
  d.enlazar(top, "<Down>", [mover](const tk::Evento& e) {
    e.cortar = true;
    mover(+1);
  });
  d.enlazar(top, "<Return>", [this, debil, elegir](const tk::Evento& e) {
    e.cortar = true;
    auto p = debil.lock();
    if (!p || p->lineas.empty()) return;
    elegir(p->lineas[static_cast<std::size_t>(std::clamp(panel_i_, 0, static_cast<int>(p->lineas.size()) - 1))].fila);
  });
  d.enlazar(top, "<Right>", [this, debil, elegir](const tk::Evento& e) {
    e.cortar = true;
    auto p = debil.lock();
    if (!p || p->lineas.empty()) return;
    const auto& l = p->lineas[static_cast<std::size_t>(std::clamp(panel_i_, 0, static_cast<int>(p->lineas.size()) - 1))];
    if (p->filas[l.fila].sub) elegir(l.fila);
  });
  d.enlazar(top, "<Left>", [atras = p->atras](const tk::Evento& e) {
    e.cortar = true;
    if (atras) atras();
  });
  // On a sub-panel Escape goes back one step, as its "‹" does.
  d.enlazar(top, "<Escape>", [cerrar, atras = p->atras](const tk::Evento& e) {
    e.cortar = true;
    if (atras) atras();
    else cerrar();
  });
  // The keyboard left the panel: it closes if no window of the program took it. The server
  // reports where the keyboard went in the same burst of events as its leaving, so the answer
  // is known once that burst has been read.
  d.enlazar(top, "<FocusOut>", [this, top, cerrar](const tk::Evento&) {
    dueno_->en_reposo([top, cerrar] {
      // The panel went meanwhile: nothing to close.
      if (!tk::existe(top)) return;
      if (auto r = tk::llamar_si_vive({"focus"}); r && r->str().empty()) cerrar();
    });
  });

  // Off the screen until it is placed: mapped first at the corner, a panel opened under a
  // press (a sub-panel by the mouse) could stay there.
  tk::llamar({"wm", "withdraw", Obj(top)});
  tk::llamar({"update", "idletasks"});
  const int w = winfo("reqwidth", top), hh = winfo("reqheight", top);
  std::optional<reglas::Rect> ra;
  if (p->ancla) {
    try {
      ra = rect_de(*p->ancla);
    } catch (const tk::Error&) {
      // The anchor went meanwhile: the panel opens at the pointer.
    }
  }
  Xy punto = p->xy.value_or(Xy{0, 0});
  if (!p->xy) {
    try {
      punto = {winfo("pointerx", "."), winfo("pointery", ".")};
    } catch (const tk::Error&) {
      // No pointer on this screen: the panel opens at the corner.
    }
  }
  auto [x0, y0] = reglas::posicion_panel(p->atras ? esquina : std::nullopt, ra, punto, w, hh);
  auto [x, y] = _dentro_monitor(x0, y0, w, hh, 4);
  tk::llamar({"wm", "geometry", Obj(top), "+" + std::to_string(x) + "+" + std::to_string(y)});
  tk::llamar({"wm", "deiconify", Obj(top)});
  tk::llamar({"update", "idletasks"});
  menu_abierto_t_ = plataforma::segundos_epoca();
  _instalar_clic_global();
  dar_teclado(top);
}

// ---------------------------------------------------------------------------------------------
// The popup menu

std::string Emergentes::ico(std::string_view mdl2, std::string_view unicode_) {
  return std::string(app::MDL2 ? mdl2 : unicode_);
}

void Emergentes::menu_popup(const std::string& ancla, std::vector<std::optional<OpcionMenu>> opciones,
                             std::optional<std::pair<std::string, std::string>> cabecera) {
  if (menu_abierto()) {
    tk::llamar_si_vive({"destroy", Obj(menu_top_)});
    if (menu_ancla_ == ancla) return;
  }
  if (menu_ancla_ == ancla && plataforma::segundos_epoca() - menu_cerrado_t_ < 0.5) return;
  menu_ancla_ = ancla;
  auto& C = app::C;
  auto& F = app::F;
  const std::string top = ".menu" + std::to_string(++serie_);
  menu_top_ = top;
  menu_dueno_ = std::make_unique<tk::Dueno>();
  auto& d = *menu_dueno_;
  const std::string caja_w = marco_flotante(top, 6);
  const bool compacto = reglas::menu_compacto(area_app().alto(), opciones.size());
  auto cerrar = [top] {
    if (tk::existe(top)) tk::llamar_si_vive({"destroy", Obj(top)});
  };
  if (cabecera && (!cabecera->first.empty() || !cabecera->second.empty())) {
    const std::string h = caja_w + ".h";
    tk::llamar({"frame", Obj(h), "-background", Obj(C["bg2"]), "-padx", 10, "-pady", 6});
    tk::llamar({"pack", Obj(h), "-fill", "x"});
    tk::llamar({"label", Obj(h + ".t"), "-text", Obj(cabecera->first), "-font", Obj(F["bold"]), "-foreground",
                Obj(C["blanco"]), "-background", Obj(C["bg2"]), "-anchor", "w"});
    tk::llamar({"label", Obj(h + ".s"), "-text", Obj(cabecera->second), "-font", Obj(F["small"]), "-foreground",
                Obj(C["t2"]), "-background", Obj(C["bg2"]), "-anchor", "w"});
    tk::llamar({"pack", Obj(h + ".t"), Obj(h + ".s"), "-anchor", "w"});
    tk::llamar({"frame", Obj(caja_w + ".hs"), "-height", 1, "-background", Obj(C["line"])});
    tk::llamar({"pack", Obj(caja_w + ".hs"), "-fill", "x", "-padx", 4, "-pady", 6});
  }
  // The rows the keyboard's cursor goes through: how each paints itself and what it does.
  struct FilaTeclado {
    std::function<void(const char*)> pintar;
    std::function<void()> cmd;
  };
  auto filas_kb = std::make_shared<std::vector<FilaTeclado>>();
  auto cursor = std::make_shared<int>(-1);
  // The pointer where it rests as the menu opens: a row that comes under it has not been
  // pointed at, and leaves the keyboard's row alone.
  Xy quieto{-1, -1};
  try {
    quieto = {winfo("pointerx", "."), winfo("pointery", ".")};
  } catch (const tk::Error&) {
    // No pointer on this screen: every row entered is pointed at.
  }
  for (std::size_t k = 0; k < opciones.size(); ++k) {
    const std::string fila = caja_w + ".f" + std::to_string(k);
    if (!opciones[k]) {
      tk::llamar({"frame", Obj(fila), "-height", 1, "-background", Obj(C["line"])});
      tk::llamar({"pack", Obj(fila), "-fill", "x", "-padx", 4, "-pady", 6});
      continue;
    }
    const OpcionMenu& o = *opciones[k];
    tk::llamar({"frame", Obj(fila), "-background", Obj(C["bg2"]), "-cursor", "hand2", "-padx", 10, "-pady",
                compacto ? 4 : 7});
    tk::llamar({"pack", Obj(fila), "-fill", "x"});
    const std::string ico = fila + ".i", txt = fila + ".t";
    tk::llamar({"label", Obj(ico), "-text", Obj(o.icono), "-width", 2, "-font", Obj(F["icon"]), "-foreground",
                Obj(C[o.peligro ? "error" : "rojo"]), "-background", Obj(C["bg2"])});
    tk::llamar({"label", Obj(txt), "-text", Obj(o.texto), "-font", Obj(F["ui"]), "-foreground",
                Obj(C[o.peligro ? "error" : "blanco"]), "-background", Obj(C["bg2"]), "-anchor", "w"});
    tk::llamar({"pack", Obj(ico), "-side", "left"});
    tk::llamar({"pack", Obj(txt), "-side", "left", "-fill", "x", "-expand", 1, "-padx", Obj::lista({10, 28})});
    const std::array<std::string, 3> ws = {fila, ico, txt};
    auto pintar = [ws](const char* color) {
      for (const auto& w : ws) {
        tk::llamar_si_vive({Obj(w), "configure", "-background", Obj(app::C[color])});
      }
    };
    filas_kb->push_back({pintar, o.cmd});
    // The row under the pointer is the keyboard's too: one row is lit at a time.
    const int i = static_cast<int>(filas_kb->size()) - 1;
    for (const auto& w : ws) {
      d.enlazar(w, "<Enter>", [filas_kb, cursor, i, quieto](const tk::Evento& e) {
        if (Xy{e.X, e.Y} == quieto) return;
        if (*cursor >= 0 && *cursor != i) (*filas_kb)[static_cast<std::size_t>(*cursor)].pintar("bg2");
        *cursor = i;
        (*filas_kb)[static_cast<std::size_t>(i)].pintar("bg3");
      });
      d.enlazar(w, "<Leave>", [pintar](const tk::Evento&) { pintar("bg2"); });
      d.enlazar(w, "<Button-1>", [this, cerrar, cmd = o.cmd](const tk::Evento&) {
        cerrar();
        // Not the keyboard: the row's command runs once the menu has gone.
        if (cmd) dueno_->despues(10, cmd);
      });
    }
  }
  // It opens with its first row lit, as the option panel does: Return acts on what shows.
  if (!filas_kb->empty()) {
    *cursor = 0;
    filas_kb->front().pintar("bg3");
  }
  tk::llamar({"update", "idletasks"});
  const int w = winfo("reqwidth", top), h = winfo("reqheight", top);
  reglas::Rect ra;
  try {
    ra = rect_de(ancla);
  } catch (const tk::Error&) {
    // The anchor went meanwhile: the menu opens at the corner.
  }
  auto [x, y] = reglas::posicion_menu(caja(area_app()), ra, w, h);
  tk::llamar({"wm", "geometry", Obj(top), "+" + std::to_string(x) + "+" + std::to_string(y)});
  menu_abierto_t_ = plataforma::segundos_epoca();
  _instalar_clic_global();
  d.enlazar(top, "<Escape>", [cerrar](const tk::Evento& e) {
    e.cortar = true;
    cerrar();
  });
  // Up and Down move the cursor through the rows, Return or Space does the row's command.
  for (const auto& [s, paso] : {std::pair{"<Up>", -1}, std::pair{"<Down>", 1}})
    d.enlazar(top, s, [filas_kb, cursor, paso](const tk::Evento& e) {
      e.cortar = true;
      const int n = static_cast<int>(filas_kb->size());
      if (n == 0) return;
      if (*cursor >= 0) (*filas_kb)[static_cast<std::size_t>(*cursor)].pintar("bg2");
      *cursor = *cursor < 0 ? (paso > 0 ? 0 : n - 1) : ((*cursor + paso) % n + n) % n;
      (*filas_kb)[static_cast<std::size_t>(*cursor)].pintar("bg3");
    });
  for (const char* s : {"<Return>", "<KP_Enter>", "<space>"})
    d.enlazar(top, s, [this, filas_kb, cursor, cerrar](const tk::Evento& e) {
      e.cortar = true;
      if (*cursor < 0 || *cursor >= static_cast<int>(filas_kb->size())) return;
      auto cmd = (*filas_kb)[static_cast<std::size_t>(*cursor)].cmd;
      cerrar();
      // Not the keyboard: the row's command runs once the menu has gone.
      if (cmd) dueno_->despues(10, cmd);
    });
  dar_teclado(top);
}
