#include "mascaras/ventana/mascara_ventana.h"

#include "kuvo/rueda.h"
#include "mascaras/mascara.h"
#include "mascaras/mascara_geometria.h"
#include "mascaras/mascaras_arte.h"
#include "plataforma/monitores.h"
#include "plataforma/ventana_argb.h"
#include "plataforma/ventana_forma.h"
#include "plataforma/ventanas_ajenas.h"
#include "reproduccion/teclas.h"
#include "ui/titulo.h"

#include <algorithm>
#include <atomic>
#include <cctype>
#include <cmath>

namespace mascara {

using tk::Obj;

namespace {

// The wheel remainders, shared by every mask of the process so that one left by a closed mask
// counts in the next. UI thread.
rueda::EstadoRueda& rueda_tam() {
  static rueda::EstadoRueda e;
  return e;
}
rueda::EstadoRueda& rueda_vol() {
  static rueda::EstadoRueda e;
  return e;
}

// A top-level's outer X window ("frame"): Tk's wrapper around it, which is what the window
// manager and the pointer see.
unsigned long id_x(const std::string& w, const char* que = "id") {
  const unsigned long id = std::stoul(tk::llamar({"winfo", "id", Obj(w)}).str(), nullptr, 0);
  return std::string_view(que) == "frame" ? plataforma::padre_x(id) : id;
}

// Tk reads "-N" as from the right edge; an offset left of the screen is "+-N".
std::string lugar(int x, int y) { return "+" + std::to_string(x) + "+" + std::to_string(y); }
std::string geometria(int w, int h, int x, int y) { return std::to_string(w) + "x" + std::to_string(h) + lugar(x, y); }

std::atomic<int> serie{0};

std::vector<plataforma::Rect> partes(const Gris& g, int umbral = 128) {
  std::vector<plataforma::Rect> r;
  for (const Tramo& t : tramos(g, umbral)) r.push_back({t.x0, t.y, t.x1 - t.x0, 1});
  return r;
}

void destruir(const std::string& w) {
  if (!w.empty() && tk::existe(w)) tk::llamar_si_vive({"destroy", Obj(w)});
}

}  // namespace

Mascara::Mascara(OpcionesMascara o) : opciones_(std::move(o)), dueno_(std::make_unique<tk::Dueno>()) {
  tam_ = opciones_.tam;
  titulo_ = opciones_.titulo;
  const std::string base = (opciones_.parent == "." ? std::string() : opciones_.parent) + ".mascara" + std::to_string(++serie);
  top_ = base;
  vtop_ = base + "v";
  try {
    // Where a compositor blends windows, the art window is made on the 32-bit visual and
    // painted whole with its alpha; elsewhere it is cut to the art's opaque pixels.
    if (plataforma::argb_posible()) {
      try {
        // No keyboard contract: the mask's keys are its rows of the key table.
        tk::llamar({"toplevel", Obj(top_), "-visual", "truecolor 32", "-colormap", "new", "-background", "",
                    "-borderwidth", 0, "-highlightthickness", 0, "-cursor", "fleur"});
        argb_ = tk::llamar({"winfo", "depth", Obj(top_)}).entero() == 32;
        if (!argb_) destruir(top_);
      } catch (const tk::Error&) {
        argb_ = false;
      }
    }
    if (argb_) {
      lbl_ = top_;
      tk::llamar({"wm", "withdraw", Obj(top_)});
    } else {
      // No keyboard contract: the mask's keys are its rows of the key table.
      tk::llamar({"toplevel", Obj(top_), "-background", "#000000", "-borderwidth", 0, "-highlightthickness", 0});
      tk::llamar({"wm", "withdraw", Obj(top_)});
      lbl_ = top_ + ".arte";
      tk::llamar({"label", Obj(lbl_), "-borderwidth", 0, "-highlightthickness", 0, "-background", "#000000",
                  "-cursor", "fleur"});
      tk::llamar({"place", Obj(lbl_), "-x", 0, "-y", 0});
    }
    ui::titular(*dueno_, top_, titulo_.empty() ? std::string("Kuvo TV") : titulo_ + " · Kuvo TV");
    tk::llamar({"wm", "attributes", Obj(top_), "-topmost", 1});
    tk::llamar({"wm", "protocol", Obj(top_), "WM_DELETE_WINDOW", dueno_->script([this] { _accion(AccionMascara::volver); })});

    // No keyboard contract: the video under the art never takes the keyboard.
    tk::llamar({"toplevel", Obj(vtop_), "-background", "black", "-borderwidth", 0, "-highlightthickness", 0});
    tk::llamar({"wm", "withdraw", Obj(vtop_)});
    tk::llamar({"wm", "overrideredirect", Obj(vtop_), 1});
    video_ = vtop_ + ".video";
    tk::llamar({"frame", Obj(video_), "-background", "black", "-highlightthickness", 0, "-borderwidth", 0});
    tk::llamar({"pack", Obj(video_), "-fill", "both", "-expand", 1});
    tk::actualizar(true);
    try {
      plataforma::sin_decorados(id_x(top_, "frame"));
    } catch (const std::exception&) {
      // No frame window to strip (no window manager): nothing to undecorate.
    }
    _armar(opciones_.pos);
    tk::llamar({"wm", "deiconify", Obj(top_)});
    tk::llamar({"wm", "deiconify", Obj(vtop_)});
    tk::actualizar(true);
    tk::llamar({"raise", Obj(vtop_)});
    _enlazar(top_, true);
    _enlazar(vtop_, false);
    if (argb_) {
      // A mapped 32-bit window starts with no picture; every exposure gets the last frame.
      dueno_->enlazar(top_, "<Expose>", [this](const tk::Evento&) { _pintar_argb(); }, false);
      _pintar_argb();
    }
  } catch (...) {
    dueno_->soltar();
    destruir(vtop_);
    destruir(top_);
    throw;
  }
}

Mascara::~Mascara() { cerrar(); }

bool Mascara::_es_arte(const std::string& w) const { return w == top_ || w == lbl_; }

void Mascara::_pintar_argb() {
  if (!argb_ || bgra_.empty()) return;
  try {
    if (!pintor_) pintor_ = std::make_unique<plataforma::PintorArgb>(id_x(top_));
    pintor_->pintar(bgra_.data(), ancho_bgra_, alto_bgra_);
  } catch (const std::exception&) {
    // The display refused the 32-bit picture: the next repaint tries again.
  }
}

void Mascara::_enlazar(const std::string& w, bool arte) {
  auto& d = *dueno_;
  d.enlazar(w, "<ButtonPress-1>", [this](const tk::Evento& e) { _presionar(e); e.cortar = true; }, false);
  d.enlazar(w, "<B1-Motion>", [this](const tk::Evento& e) { _arrastrar(e); e.cortar = true; }, false);
  d.enlazar(w, "<ButtonRelease-1>", [this](const tk::Evento& e) { _soltar(e); e.cortar = true; }, false);
  d.enlazar(w, "<Double-Button-1>", [this](const tk::Evento& e) { _doble(e); e.cortar = true; }, false);
  d.enlazar_rueda(w, [this](const tk::Evento& e) { _rueda(e); e.cortar = true; });
  d.enlazar(w, "<KeyPress>", [this](const tk::Evento& e) { _tecla(e); e.cortar = true; }, false);
  d.enlazar(w, "<Button-3>", [this](const tk::Evento& e) { cambiar_tam(); e.cortar = true; }, false);
  if (arte) {
    d.enlazar(w, "<Motion>", [this](const tk::Evento& e) { _mover(e); }, false);
    d.enlazar(w, "<Leave>", [this](const tk::Evento& e) {
      if (e.W == top_) _pintar(std::nullopt);
    }, false);
  }
}

// ---------------------------------------------------------------------------------------------
// Layout

void Mascara::_armar(std::optional<std::pair<int, int>> pos) {
  // Everything new is made first; the windows change only once it is all there.
  const double esc = opciones_.dpi / 96.0 * tam_;
  Skin skin;
  skin.id = opciones_.tema;
  ArteZonas az = generar(skin, esc, opciones_.carpeta);
  const int w = az.arte.ancho(), h = az.arte.alto();
  const Hueco hueco = hueco_video(az.zonas, w, h);
  const auto c = centro_;
  centro_.reset();
  std::pair<int, int> esquina;
  if (pos) esquina = *pos;
  else if (c) esquina = {c->first - static_cast<int>(std::floor(w / 2.0)), c->second - static_cast<int>(std::floor(h / 2.0))};
  else esquina = {pos_x_, pos_y_};
  const auto lista = plataforma::monitores();
  const auto [nx, ny] = dentro_de_pantalla(lista, esquina.first, esquina.second, w, h);
  const imagen::Imagen marco =
      componer(az.arte, az.zonas, esc, titulo_, logo_ ? &*logo_ : nullptr, encima_, opciones_.familia, pausa_);
  const Gris alfa_arte = mascaras_arte::alfa(marco);

  esc_ = esc;
  az_ = std::move(az);
  hueco_v_ = hueco.caja;
  pos_x_ = nx;
  pos_y_ = ny;
  const auto [x0, y0, x1, y1] = hueco_v_;
  if (argb_) {
    bgra_ = premultiplicar_bgra(marco);
    ancho_bgra_ = marco.ancho();
    alto_bgra_ = marco.alto();
  } else {
    if (!foto_) foto_ = tk::Foto::desde_rgba(marco.ancho(), marco.alto(), marco.datos());
    else foto_->poner(marco.ancho(), marco.alto(), marco.datos());
    tk::llamar({Obj(lbl_), "configure", "-image", foto_->nombre(), "-width", w, "-height", h});
  }
  tk::llamar({"wm", "geometry", Obj(top_), geometria(w, h, pos_x_, pos_y_)});
  tk::llamar({"wm", "geometry", Obj(vtop_), geometria(x1 - x0, y1 - y0, pos_x_ + x0, pos_y_ + y0)});
  tk::actualizar(true);
  // Drawn with its alpha, the art is cut only to its pixels that are not wholly transparent:
  // a window manager gives its frame the window's outline, never its input shape alone, so
  // clicks pass through the transparent pixels under one too.
  plataforma::dar_forma(id_x(top_, "frame"), partes(alfa_arte, argb_ ? 1 : 128));
  _pintar_argb();
  plataforma::dar_forma(id_x(vtop_, "frame"), partes(hueco.forma));
  ajustar_video();
  if (opciones_.al_mover) opciones_.al_mover();
}

void Mascara::cambiar_tam(std::optional<double> tam) {
  const int w = az_.arte.ancho(), h = az_.arte.alto();
  const auto antes = std::pair{tam_, centro_};
  centro_ = std::pair{pos_x_ + w / 2, pos_y_ + h / 2};
  tam_ = tam && *tam != 0 ? *tam : tam_siguiente(tam_);
  try {
    _armar(std::nullopt);
  } catch (...) {
    tam_ = antes.first;
    centro_ = antes.second;
    throw;
  }
  tk::llamar({"raise", Obj(vtop_)});
  if (auto it = opciones_.acciones.find(AccionMascara::tam); it != opciones_.acciones.end() && it->second) it->second(tam_);
}

// ---------------------------------------------------------------------------------------------
// Painting

void Mascara::_pintar(const Encima& encima, bool forzar) {
  if (encima == encima_ && !forzar) return;
  encima_ = encima;
  try {
    const imagen::Imagen marco =
        componer(az_.arte, az_.zonas, esc_, titulo_, logo_ ? &*logo_ : nullptr, encima_, opciones_.familia, pausa_);
    if (argb_) {
      bgra_ = premultiplicar_bgra(marco);
      ancho_bgra_ = marco.ancho();
      alto_bgra_ = marco.alto();
      _pintar_argb();
    } else if (foto_) {
      foto_->poner(marco.ancho(), marco.alto(), marco.datos());
    }
  } catch (const std::exception&) {
    // The window went during the repaint: nothing left to paint.
  }
}

void Mascara::poner_titulo(const std::string& t, std::optional<imagen::Imagen> logo) {
  titulo_ = t;
  logo_ = std::move(logo);
  ui::retitular(top_, t.empty() ? std::string("Kuvo TV") : t + " · Kuvo TV");
  _pintar(encima_, true);
}

void Mascara::poner_pausa(bool pausa) {
  if (pausa == pausa_) return;
  pausa_ = pausa;
  _pintar(encima_, true);
}

// ---------------------------------------------------------------------------------------------
// State

bool Mascara::minimizada() const {
  const auto estado = tk::llamar_si_vive({"wm", "state", Obj(top_)});
  return estado && estado->str() == "iconic";
}

void Mascara::seguir_estado() {
  const bool oculta = minimizada() || tk::llamar({"wm", "state", Obj(top_)}).str() == "withdrawn";
  const std::string v = tk::llamar({"wm", "state", Obj(vtop_)}).str();
  if (oculta && v != "withdrawn") tk::llamar({"wm", "withdraw", Obj(vtop_)});
  if (!oculta && v == "withdrawn") {
    tk::llamar({"wm", "deiconify", Obj(vtop_)});
    tk::llamar({"raise", Obj(vtop_)});
  }
}

void Mascara::mover_a(double x, double y) {
  pos_x_ = static_cast<int>(std::trunc(x));
  pos_y_ = static_cast<int>(std::trunc(y));
  tk::llamar({"wm", "geometry", Obj(top_), lugar(pos_x_, pos_y_)});
  tk::llamar({"wm", "geometry", Obj(vtop_), lugar(pos_x_ + hueco_v_[0], pos_y_ + hueco_v_[1])});
  if (opciones_.al_mover) opciones_.al_mover();
}

// ---------------------------------------------------------------------------------------------
// The lent video frame

void Mascara::prestar_video(const std::string& marco) {
  if (!marco_.empty() || marco.empty() || !tk::existe(marco)) return;
  tk::actualizar(true);
  marco_ = marco;
  marco_id_ = id_x(marco);
  marco_padre_ = id_x(tk::llamar({"winfo", "parent", Obj(marco)}).str());
  // The frame's own bindings (double click to full screen, the context menu) give way to the
  // mask's while it is lent.
  etiquetas_ = tk::llamar({"bindtags", Obj(marco)}).str();
  // A tag, not a path: Tk takes a name that starts with a dot for a window.
  std::string etiqueta = "MascaraVideo" + top_;
  std::replace(etiqueta.begin(), etiqueta.end(), '.', '_');
  std::vector<Obj> nuevas{Obj(etiqueta)};
  for (const auto& e : tk::llamar({"bindtags", Obj(marco)}).elementos()) nuevas.push_back(e);
  tk::llamar({"bindtags", Obj(marco), Obj::lista(nuevas)});
  _enlazar(etiqueta, false);
  const int w = tk::llamar({"winfo", "width", Obj(video_)}).entero(), h = tk::llamar({"winfo", "height", Obj(video_)}).entero();
  plataforma::poner_dentro(marco_id_, id_x(video_), 0, 0, w, h);
}

void Mascara::ajustar_video() {
  if (marco_.empty()) return;
  const int w = tk::llamar({"winfo", "width", Obj(video_)}).entero(), h = tk::llamar({"winfo", "height", Obj(video_)}).entero();
  plataforma::poner_dentro(marco_id_, id_x(video_), 0, 0, w, h);
}

void Mascara::devolver_video() {
  if (marco_.empty()) return;
  const std::string marco = std::exchange(marco_, std::string());
  try {
    if (tk::existe(marco)) {
      tk::llamar({"bindtags", Obj(marco), Obj(etiquetas_)});
      const int x = tk::llamar({"winfo", "x", Obj(marco)}).entero(), y = tk::llamar({"winfo", "y", Obj(marco)}).entero();
      const int w = tk::llamar({"winfo", "width", Obj(marco)}).entero(), h = tk::llamar({"winfo", "height", Obj(marco)}).entero();
      // The hole's window leaves the screen before its frame goes: left there, it would show
      // its own black where the picture was.
      ocultar_video();
      // Under the widgets its old parent stacked over it (the empty-state words): the toolkit
      // believes they still lie above and would not raise them again.
      plataforma::poner_dentro(marco_id_, marco_padre_, x, y, w, h, true);
    }
  } catch (...) {
    marco_.clear();
    throw;
  }
}

void Mascara::bajar() {
  tk::llamar_si_vive({"wm", "attributes", Obj(top_), "-topmost", 0});
  // A window manager may show a window it maps under the one with the keyboard until it has
  // moved the keyboard: kept under the others, the mask leaves the main window on top at once.
  if (tk::existe(top_)) plataforma::pedir_debajo(id_x(top_, "frame"));
  // The video window lowered first stays over the art, lowered last.
  tk::llamar_si_vive({"lower", Obj(vtop_)});
  tk::llamar_si_vive({"lower", Obj(top_)});
}

void Mascara::ocultar_video() {
  tk::llamar_si_vive({"wm", "withdraw", Obj(vtop_)});
  tk::actualizar(true);
}

void Mascara::cerrar() {
  if (cerrada_) return;
  cerrada_ = true;
  try {
    devolver_video();
  } catch (...) {
    // Closing: the video goes back where it can; the close goes on.
  }
  dueno_->soltar();
  pintor_.reset();
  destruir(vtop_);
  destruir(top_);
  foto_.reset();
}

// ---------------------------------------------------------------------------------------------
// Input

std::optional<AccionMascara> accion_de(AccionBoton boton) {
  switch (boton) {
    case AccionBoton::play: return AccionMascara::play;
    case AccionBoton::ant: return AccionMascara::ant;
    case AccionBoton::sig: return AccionMascara::sig;
    case AccionBoton::vol_mas: return AccionMascara::vol_mas;
    case AccionBoton::vol_menos: return AccionMascara::vol_menos;
    case AccionBoton::mute: return AccionMascara::mute;
    case AccionBoton::volver: return AccionMascara::volver;
    case AccionBoton::cerrar: return AccionMascara::cerrar;
    case AccionBoton::doble: return AccionMascara::doble;
    case AccionBoton::vol: break;
  }
  return std::nullopt;
}

void Mascara::_accion(AccionMascara que, double arg) {
  if (auto it = opciones_.acciones.find(que); it != opciones_.acciones.end() && it->second) {
    it->second(arg);
    return;
  }
  // A close nobody listens to still goes back through "volver", so the owner always learns
  // that the mask is gone; only a mask without owner closes itself.
  if (que == AccionMascara::cerrar) {
    if (auto it = opciones_.acciones.find(AccionMascara::volver); it != opciones_.acciones.end() && it->second) it->second(0);
    else cerrar();
  }
}

std::optional<AccionMascara> accion_de(teclas::Que que) {
  using Q = teclas::Que;
  // Every key of the table is named here, so that a new one does not compile until the mask
  // says what it does with it.
  switch (que) {
    case Q::volver: return AccionMascara::volver;
    case Q::play_pausa: return AccionMascara::play;
    case Q::vol_mas: return AccionMascara::vol_mas;
    case Q::vol_menos: return AccionMascara::vol_menos;
    case Q::siguiente: return AccionMascara::sig;
    case Q::anterior: return AccionMascara::ant;
    case Q::pantalla_completa: return AccionMascara::doble;
    case Q::mudo: return AccionMascara::mute;
    // The main window's and its keyboard zones' own.
    case Q::escape:
    case Q::atrasar:
    case Q::adelantar:
    case Q::canal_previo:
    case Q::aspecto:
    case Q::desde_inicio:
    case Q::paneles:
    case Q::buscar:
    case Q::mascara:
    case Q::opciones:
    case Q::arriba:
    case Q::abajo:
    case Q::izquierda:
    case Q::derecha:
    case Q::aceptar:
    case Q::pagina_arriba:
    case Q::pagina_abajo:
    case Q::primero:
    case Q::ultimo:
    case Q::zona_siguiente:
    case Q::zona_anterior:
    case Q::pulsar: break;
  }
  return std::nullopt;
}

void Mascara::_tecla(const tk::Evento& e) {
  const teclas::Tecla* t = teclas::buscar(teclas::Donde::mascara, e.K, e.estado);
  if (!t) return;
  if (const auto que = accion_de(t->que)) _accion(*que);
}

void Mascara::_mover(const tk::Evento& e) {
  if (!_es_arte(e.W)) return;
  const Encima a = arrastre_ ? std::nullopt : boton_en(az_.zonas, e.x, e.y);
  _pintar(a);
  tk::llamar_si_vive({Obj(lbl_), "configure", "-cursor", encima_ ? "hand2" : "fleur"});
}

void Mascara::_doble(const tk::Evento& e) {
  if (_es_arte(e.W) && boton_en(az_.zonas, e.x, e.y)) return _presionar(e);
  _accion(AccionMascara::doble);
}

void Mascara::_rueda(const tk::Evento& e) {
  if (e.estado & 4) {
    const long n = rueda::pasos_rueda(rueda_tam(), e.delta);
    if (n == 0) return;
    const double nuevo = tam_rueda(tam_, n);
    if (nuevo != tam_) cambiar_tam(nuevo);
    return;
  }
  const long n = rueda::pasos_rueda(rueda_vol(), e.delta);
  auto it = opciones_.acciones.find(AccionMascara::vol_rueda);
  if (it == opciones_.acciones.end() || !it->second) return;
  for (long i = 0; i < std::abs(n); ++i) it->second(n > 0 ? 1 : -1);
}

void Mascara::_presionar(const tk::Evento& e) {
  Arrastre a;
  a.px = e.X;
  a.py = e.Y;
  a.mx = pos_x_;
  a.my = pos_y_;
  if (_es_arte(e.W)) a.accion = boton_en(az_.zonas, e.x, e.y);
  arrastre_ = a;
}

void Mascara::_arrastrar(const tk::Evento& e) {
  if (!arrastre_) return;
  const bool antes = arrastre_->movido;
  const auto destino = arrastrar(*arrastre_, e.X, e.Y);
  if (!destino) return;
  if (!antes && encima_) _pintar(std::nullopt);
  mover_a(destino->first, destino->second);
}

void Mascara::_soltar(const tk::Evento&) {
  const auto a = std::exchange(arrastre_, std::nullopt);
  if (a && !a->movido && a->accion)
    if (const auto que = accion_de(*a->accion)) _accion(*que);
}

}  // namespace mascara
