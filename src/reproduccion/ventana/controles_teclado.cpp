// The keyboard and mouse of the main window: the application-wide bindings, the keyboard
// zones and the cursor moves through the rail and the browse lists.
#include "reproduccion/ventana/controles.h"

#include "app/config.h"
#include "app/constantes.h"
#include "app/ventana/app.h"
#include "deportes/ventana/pagina_estadisticas.h"
#include "deportes/ventana/pagina_guia.h"
#include "inicio/ventana/detalle.h"
#include "inicio/ventana/inicio.h"
#include "ui/emergentes.h"
#include "catalogo/ventana/navegacion.h"
#include "catalogo/ventana/sesion.h"
#include "plataforma/reloj.h"
#include "reproduccion/teclado.h"
#include "reproduccion/teclas.h"
#include "reproduccion/ventana/pip.h"
#include "reproduccion/ventana/reproductor.h"
#include "reproduccion/ventana/supervision.h"
#include "reproduccion/ventana/senal_vivo.h"
#include "reproduccion/ventana/superficie.h"
#include "ui/barra_superior.h"
#include "ui/btn.h"
#include "ui/esqueleto.h"
#include "ui/lista.h"
#include "ui/pagina_browse.h"
#include "ui/pagina_conexion.h"
#include "ui/rail.h"
#include "ui/rueda.h"
#include "ui/tip.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdlib>
#include <string>
#include <vector>

using app::C;
using teclado::Zona;
using teclado::ZonaLista;
using teclas::Donde;
using Q = teclas::Que;
using tk::Obj;

namespace {

bool hay_grab() {
  const auto grab = tk::llamar_si_vive({"grab", "current"});
  return grab && !grab->str().empty();
}

std::string foco() {
  const auto actual = tk::llamar_si_vive({"focus"});
  return actual ? actual->str() : std::string();
}

std::string clase(const std::string& w) {
  const auto nombre = w.empty() ? std::nullopt : tk::llamar_si_vive({"winfo", "class", Obj(w)});
  return nombre ? nombre->str() : std::string();
}

bool es_entrada(const std::string& w) {
  const std::string c = clase(w);
  return c == "Entry" || c == "TEntry";
}

std::string padre(const std::string& w) {
  const auto arriba = tk::llamar_si_vive({"winfo", "parent", Obj(w)});
  return arriba ? arriba->str() : std::string();
}


}  // namespace

bool Controles::_mapeado(const std::string& w) const {
  // Laid out on the page shown: the widget and its parents up to its window are managed. X's
  // own mapped state can flip while the video's X window comes and goes, and a key pressed
  // then would take the wrong way.
  try {
    if (w.empty() || !tk::existe(w)) return false;
    for (std::string x = w; tk::llamar({"winfo", "toplevel", Obj(x)}).str() != x;
         x = tk::llamar({"winfo", "parent", Obj(x)}).str())
      if (tk::llamar({"winfo", "manager", Obj(x)}).str().empty()) return false;
    return true;
  } catch (const tk::Error&) {
    return false;
  }
}

// ---------------------------------------------------------------------------------------------
// Bindings

void Controles::atajos() {
  tk::Dueno& d = *dueno_;
  // Alt+key too: Tk's own Alt binding on `all` (menu-bar traversal, and this window has no
  // menu bar) would otherwise keep Alt+arrows from the player.
  for (const char* s : {"<KeyPress>", "<Alt-KeyPress>"})
    d.enlazar("all", s, [this](const tk::Evento& e) {
      if (_tecla(e)) e.cortar = true;
    }, false);
  // Tk's own F10 binding on `all` (menu-bar traversal again) outranks a bare key press there.
  for (const std::string& s : teclas::patrones(Donde::ventana, Q::opciones))
    d.enlazar("all", s, [this](const tk::Evento& e) {
      if (_tecla(e)) e.cortar = true;
    }, false);
  // Tk's own traversal is off: Tab and Shift+Tab move through a window's controls as the
  // keyboard contract has it, and in the main window they go to the dispatcher, where the key
  // table may make them the zones' steps.
  for (const char* s : {"<<NextWindow>>", "<<PrevWindow>>"}) tk::llamar({"bind", "all", s, ""});
  for (const auto& [s, atras] : {std::pair{"<KeyPress-Tab>", false}, std::pair{"<Shift-Tab>", true},
                                 std::pair{"<KeyPress-ISO_Left_Tab>", true}}) {
    try {
      d.enlazar("all", s, [this, atras](const tk::Evento& e) {
        _tab_global(e, atras);
        e.cortar = true;
      }, false);
    } catch (const tk::Error&) {
      // A binding Tk refuses on this build: Tab keeps its own meaning.
    }
  }
  d.enlazar("Toplevel", "<Destroy>", [this](const tk::Evento& e) {
    bool top = false;
    // The window has gone already: it is not a toplevel of ours.
    if (auto r = tk::llamar_si_vive({"winfo", "toplevel", Obj(e.W)})) top = r->str() == e.W;
    // Waits for: whoever takes the keyboard after a window closed (another of the program's
    // windows, a grab, the window manager handing it to another program); only when nothing
    // has it by then does the main window take it.
    if (top) dueno_->despues(40, [this] { _recuperar_teclado(); });
  });
  for (const std::string& s : teclas::patrones(Donde::ventana, Q::mascara))
    d.enlazar("all", s, [this](const tk::Evento& e) {
      if (!en_ingreso()) app_.superficie()->toggle_mascara();
      e.cortar = true;
    }, false);
  // Ctrl+K also on the entry classes, in place of their own Ctrl+K (delete to the end of the
  // line), which would run first and lose the typed text.
  for (const char* destino : {"all", "Entry", "TEntry"})
    for (const std::string& s : teclas::patrones(Donde::ventana, Q::buscar))
      d.enlazar(destino, s, [this](const tk::Evento& e) {
        if (!en_ingreso()) _foco_buscar();
        e.cortar = true;
      }, false);
  d.enlazar_rueda("all", [this](const tk::Evento& e) { _rueda_global(e); });
  d.enlazar("all", "<Button-1>", [this](const tk::Evento& e) { _click_global(e); });
  // The picture's ring follows the keyboard out of the main window and back.
  for (const char* ev : {"<FocusIn>", "<FocusOut>"}) d.enlazar(".", ev, [this](const tk::Evento&) { _pedir_cuadro(); });
}

bool Controles::_tecla(const tk::Evento& e) {
  ultima_tecla_ = ultima_actividad_ = plataforma::segundos_epoca();
  // What the key does may move the keyboard into the picture or out of it.
  por_teclas_ = true;
  _pedir_cuadro();
  teclado::Tecla t;
  t.p = teclado::leer(e.K, e.estado);
  t.estado = e.estado;
  t.grab = hay_grab();
  t.ajena = !t.grab && _evento_ajeno(e);
  t.en_entrada = !t.grab && !t.ajena && es_entrada(foco());
  // The sign-in page has one key of its own, Return anywhere on it; the shortcuts of the
  // signed-in pages do nothing there.
  if (en_ingreso() && !t.grab && !t.ajena) {
    if (!teclado::es(t.p.zonas, Q::aceptar)) return false;
    app_.sesion()->conectar();
    return true;
  }
  // Space on a place of the top bar or the statistics column is its click, as Return is.
  const bool pulsar = teclado::es(t.p.boton, Q::pulsar) && !t.grab && !t.ajena && !t.en_entrada;
  if (zona_ == Zona::barra && pulsar && app_.esqueleto()->construido()) {
    app_.esqueleto()->barra().activar(app_.esqueleto()->barra().cursor());
    return true;
  }
  if (zona_ == Zona::columna && pulsar && app_.navegacion()->seccion() == Seccion::estadisticas)
    return app_.stats()->columna_tecla(Q::pulsar);
  if (zona_ == Zona::controles && pulsar && ctrl_i_ >= 0 && _nav_activa()) return _tecla_barra(Q::pulsar);
  // Space on what a page's ring is on, as Return.
  if (zona_ == Zona::contenido && pulsar && !zona_player_ && _nav_activa()) {
    const Seccion s = app_.navegacion()->seccion();
    if (s == Seccion::guia && app_.guia()->con_teclado()) return app_.guia()->guia_tecla(Q::pulsar);
    if (s == Seccion::estadisticas && app_.stats()->con_teclado()) return app_.stats()->stats_tecla(Q::pulsar);
  }
  // Space on the sort bar's ringed button is its press, as Return is.
  if (zona_ == Zona::contenido && zona_lista_ == ZonaLista::orden && pulsar && !zona_player_ && _nav_activa() &&
      !_detalle_abierto() && !_paradas_orden().empty())
    return _tecla_orden(Q::pulsar);
  // Space on a ringed button of the detail card is its press, as Return is.
  if (zona_ == Zona::contenido && zona_lista_ == ZonaLista::detalle && pulsar && app_.detalle()->cursor_teclado() >= 0 &&
      _detalle_abierto())
    return app_.detalle()->tecla(Q::pulsar);
  t.banda_skip = app_.reproductor()->intro_mia();
  t.pip_modo = app_.pip() && app_.pip()->modo_mover();
  const auto& act = app_.reproductor()->actual();
  t.tipo = !act ? teclado::Tipo::nada
           : (act->tipo() == TipoItem::pelicula || act->tipo() == TipoItem::episodio) ? teclado::Tipo::pelicula
           : act->tipo() == TipoItem::vivo                   ? teclado::Tipo::vivo
                                                 : teclado::Tipo::nada;
  teclado::Preguntas p;
  p.nav_activa = [this](bool tab) { return _nav_activa(tab); };
  p.nav = [this, &e](Q q) { return _nav_tecla(q, e); };
  // The box in its keyboard mode reads keys of its own (+ and − size it).
  p.pip = [this, &e] { return app_.pip()->pip_tecla_mover(teclado::minusculas(e.K)); };
  const teclado::Accion a = teclado::decidir(t, p);
  _hacer(a);
  return teclado::corta(a);
}

void Controles::_hacer(teclado::Accion a) {
  Reproductor& r = *app_.reproductor();
  Superficie& s = *app_.superficie();
  if (a.paso == teclado::Paso::saltar_intro) r.intro_saltar();
  if (a.paso != teclado::Paso::tecla) return;
  switch (a.que) {
    case Q::play_pausa: r.play_pausa(); break;
    case Q::pantalla_completa: s.toggle_fullscreen(); break;
    case Q::escape: _escape(); break;
    case Q::mudo: s.toggle_mute(); break;
    case Q::vol_mas: s.cambiar_vol(5); break;
    case Q::vol_menos: s.cambiar_vol(-5); break;
    case Q::adelantar: app_.supervision()->saltar(10); break;
    case Q::atrasar: app_.supervision()->saltar(-10); break;
    case Q::siguiente: r.siguiente(1); break;
    case Q::anterior: r.siguiente(-1); break;
    case Q::canal_previo: app_.senal()->canal_anterior(); break;
    case Q::aspecto: s.ciclar_aspecto(); break;
    case Q::desde_inicio: r.desde_inicio(); break;
    case Q::paneles: app_.navegacion()->toggle_paneles(); break;
    case Q::opciones: _menu_video(); break;
    // Bound on their own (atajos), or rows of the zones, the buttons and the mask, which are
    // never the main window's.
    case Q::buscar:
    case Q::mascara:
    case Q::volver:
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
}

// Where a right click in the middle of the picture opens it; the middle of the window when the
// picture is not on view.
void Controles::_menu_video() {
  std::string w = ".";
  if (app_.esqueleto() && app_.esqueleto()->construido()) {
    const std::string v = app_.esqueleto()->browse().video();
    if (tk::mapeado(v)) w = v;
  }
  const auto n = [&](const char* q) { return tk::llamar({"winfo", q, Obj(w)}).entero(); };
  tk::Evento e;
  e.X = n("rootx") + n("width") / 2;
  e.Y = n("rooty") + n("height") / 2;
  app_.emergentes()->menu_contextual_video(e);
}

void Controles::_escape() {
  teclado::EstadoEscape e;
  e.tooltip = ui::Tip::actual() != nullptr;
  e.menu = app_.emergentes()->menu_abierto();
  e.banda_skip = app_.reproductor()->intro_mia();
  e.pantalla_completa = app_.superficie()->fullscreen();
  e.zona = zona_;
  e.seccion = app_.navegacion()->seccion();
  e.guia_kb = app_.guia()->con_teclado();
  e.detalle = _detalle_abierto();
  e.hay_busqueda = !app_.navegacion()->txt_buscar().empty();
  switch (teclado::paso_escape(e)) {
    case teclado::PasoEscape::tooltip: ui::Tip::ocultar(); break;
    case teclado::PasoEscape::menu: app_.emergentes()->cerrar_menu(); break;
    case teclado::PasoEscape::banda_skip: app_.reproductor()->intro_descartar(); break;
    case teclado::PasoEscape::pantalla: app_.superficie()->toggle_fullscreen(false); break;
    case teclado::PasoEscape::rail: zona_ir(Zona::contenido); break;
    case teclado::PasoEscape::guia: app_.guia()->guia_esc(); break;
    case teclado::PasoEscape::detalle: {
      const bool era_cat = zona_lista_ == ZonaLista::cat;
      app_.detalle()->ocultar_detalle();
      set_zona_lista(ZonaLista::items, !era_cat);
      break;
    }
    case teclado::PasoEscape::buscar: app_.navegacion()->limpiar_buscar(true); break;
    case teclado::PasoEscape::nada: break;
  }
}

bool Controles::_detalle_abierto() const {
  if (!app_.esqueleto()->construido()) return false;
  // Until the card draws itself its open state is the card view with its item.
  return _mapeado(app_.esqueleto()->browse().f_detalle()) ||
         (app_.detalle()->item_abierto() && app_.navegacion()->vista() == Vista::ficha);
}

bool Controles::_evento_ajeno(const tk::Evento& e) const {
  try {
    // A widget its own handler took away (a chosen tile closes its window): its nearest
    // ancestor still there tells; none below the root means a window of its own.
    std::string w = e.W;
    while (!tk::existe(w)) {
      const auto p = w.rfind('.');
      if (p == std::string::npos || p == 0) return true;
      w.resize(p);
    }
    const std::string top = tk::llamar({"winfo", "toplevel", Obj(w)}).str();
    if (top == ".") return false;
    const std::string& banda = app_.reproductor()->ventana_skip();
    return banda.empty() || top != banda;
  } catch (...) {
    // A widget gone between the checks: the event stays the main window's.
    return false;
  }
}

void Controles::_click_global(const tk::Evento& e) {
  // A click in a secondary window leaves its focus and the zones alone.
  if (_evento_ajeno(e)) return;
  por_teclas_ = false;
  // The click opened a window that has the keyboard now: it keeps it.
  if (app_.emergentes()->teclado_recien_tomado()) return;
  const bool en_entry = clase(e.W) == "Entry";
  // On the sign-in page the keys only fill its fields: a click on its box or its link leaves
  // the keyboard in the field it was in.
  const bool en_la_pagina = en_ingreso() && tk::dentro_de(e.W, app_.esqueleto()->conexion().pg_conexion());
  if (!en_entry && !en_la_pagina) {
    tk::llamar_si_vive({"focus", "."});
  }
  zona_ = en_entry ? Zona::search : Zona::contenido;
  if (ctrl_i_ >= 0) {
    ctrl_i_ = -1;
    _pintar_barra();
  }
  _zona_clic(e.W);
  _pintar_cuadro();
  if (app_.esqueleto()->construido()) {
    app_.esqueleto()->rail().rail_bordes();
    app_.esqueleto()->barra().marcar_teclado(-1);
  }
  app_.stats()->columna_foco(false);
  app_.stats()->contenido_sin_foco();
  if (app_.guia()->con_teclado()) app_.guia()->guia_quitar_foco();
  if (zona_lista_ == ZonaLista::orden) _pintar_orden(false);
}

void Controles::_rueda_global(const tk::Evento& e) {
  const auto volumen = [this, &e] {
    const long n = ui::pasos_de(e, "vol");
    if (n != 0) app_.superficie()->cambiar_vol(static_cast<int>(5 * n));
  };
  if (app_.pip() && app_.pip()->rueda_seguida(e)) return;
  if (app_.superficie()->fullscreen()) {
    volumen();
    return;
  }
  if (app_.navegacion()->seccion() == Seccion::inicio && app_.inicio() && app_.inicio()->rueda(e)) return;
  if (app_.navegacion()->seccion() == Seccion::guia && app_.guia()->rueda(e)) return;
  const auto debajo = tk::llamar_si_vive({"winfo", "containing", e.X, e.Y});
  std::string w = debajo ? debajo->str() : std::string();
  if (w.empty() || !app_.esqueleto()->construido()) return;
  const PaginaBrowse& b = app_.esqueleto()->browse();
  for (; !w.empty(); w = padre(w)) {
    if (auto l = ui::Lista::de_lienzo(w)) {
      l->rueda(e);
      return;
    }
    if (w == b.video() || w == b.col_video() || w == b.f_detalle()) {
      volumen();
      return;
    }
  }
}

void Controles::_recuperar_teclado() {
  try {
    if (hay_grab()) return;
    const std::string f = tk::llamar({"focus"}).str();
    if (!f.empty() && tk::existe(f) && tk::llamar({"winfo", "viewable", Obj(f)}).booleano()) return;
    if (app_.emergentes()->fuera_desde() == 0.0) tk::llamar({"focus", "-force", "."});
  } catch (const tk::Error&) {
    // The focused window went meanwhile: the next event sets the keyboard.
  }
}

bool Controles::en_ingreso() const {
  return app_.esqueleto()->construido() && app_.navegacion()->seccion() == Seccion::conexion &&
         _mapeado(app_.esqueleto()->conexion().pg_conexion());
}

void Controles::_foco_buscar() {
  if (!app_.esqueleto()->construido()) return;
  const std::string& e = app_.esqueleto()->barra().e_buscar();
  try {
    tk::llamar({"focus", Obj(e)});
    tk::llamar({Obj(e), "selection", "range", 0, "end"});
  } catch (const tk::Error&) {
    // The search box went with a rebuild.
  }
}

void Controles::actividad(const tk::Evento&) { ultima_actividad_ = plataforma::segundos_epoca(); }

// ---------------------------------------------------------------------------------------------
// Keyboard zones

bool Controles::_nav_activa(bool tab) const {
  if (zona_ == Zona::controles && !app_.superficie()->fullscreen()) return true;
  teclado::EstadoNav e;
  e.pantalla_completa = app_.superficie()->fullscreen();
  e.seccion = app_.navegacion()->seccion();
  e.zona_player = zona_player_;
  e.panels = app_.navegacion()->paneles();
  return teclado::nav_activa(e, tab);
}

bool Controles::_nav_tecla(Q q, const tk::Evento& e) {
  if (q == Q::zona_siguiente || q == Q::zona_anterior) {
    _hint_flechas();
    _zona_ciclo(q == Q::zona_anterior ? -1 : 1);
    return true;
  }
  if (q == Q::arriba || q == Q::abajo || q == Q::izquierda || q == Q::derecha) _hint_flechas();
  if (zona_ == Zona::rail) return _nav_rail(q);
  if (zona_ == Zona::controles) return _tecla_barra(q);
  if (zona_ == Zona::barra) {
    if (!app_.esqueleto()->construido()) return true;
    const BarraSuperior& barra = app_.esqueleto()->barra();
    const int i = std::max(0, barra.cursor());
    if (q == Q::izquierda || q == Q::derecha)
      barra.marcar_teclado(std::clamp(i + (q == Q::izquierda ? -1 : 1), 0, BarraSuperior::PUESTOS - 1));
    else if (q == Q::aceptar) barra.activar(i);
    else if (q == Q::abajo) zona_ir(Zona::contenido);
    return true;
  }
  const Seccion s = app_.navegacion()->seccion();
  if (zona_ == Zona::columna && s == Seccion::estadisticas) {
    if (q == Q::derecha) zona_ir(Zona::contenido);
    else app_.stats()->columna_tecla(q);
    return true;
  }
  if (zona_ == Zona::search || zona_ == Zona::columna) zona_ = Zona::contenido;
  if (s == Seccion::inicio) return app_.inicio() && app_.inicio()->tecla(q, e);
  if (s == Seccion::estadisticas) {
    if (app_.stats()->stats_tecla(q)) return true;
    // Left from the table goes to the column, as from the items to the categories.
    if (q == Q::izquierda) {
      zona_ir(Zona::columna);
      return true;
    }
    return false;
  }
  if (s == Seccion::guia) return app_.guia()->guia_tecla(q);
  return _nav_browse(q);
}

void Controles::_hint_flechas() {
  const auto visto = app_.cfg()->get("hint_flechas", false);
  if (hint_visto_ || (visto.is_boolean() && visto.get<bool>())) return;
  hint_visto_ = true;
  app_.cfg()->set("hint_flechas", true);
  app_.guardar_config();
  app_.estado("Usa ↑↓←→ y Enter para navegar · Tab cambia de zona · Esc vuelve · Ctrl+↑↓ volumen");
}

void Controles::_zona_ciclo(int d) {
  // Tab walks a page's own stops before it leaves the page's zone.
  const Seccion s = app_.navegacion()->seccion();
  if (!zona_player_) {
    if (zona_ == Zona::columna && s == Seccion::estadisticas && app_.stats()->columna_ciclo(d)) return;
    if (zona_ == Zona::contenido && s == Seccion::estadisticas && app_.stats()->con_teclado() &&
        app_.stats()->contenido_ciclo(d))
      return;
    if (zona_ == Zona::contenido && s == Seccion::guia && app_.guia()->con_teclado() && app_.guia()->ciclo(d)) return;
  }
  // In a series card Tab goes from its stops to its episodes, and Shift+Tab back.
  if (zona_ == Zona::contenido && !zona_player_ && _detalle_abierto()) {
    const auto eps = _eps_a_la_vista();
    if (zona_lista_ == ZonaLista::detalle && d > 0 && eps) {
      set_zona_lista(ZonaLista::eps);
      _foco_lista_inicial();
      return;
    }
    if (zona_lista_ == ZonaLista::eps && d < 0) {
      set_zona_lista(ZonaLista::detalle);
      return;
    }
  }
  // From a list that shows the keyboard, Tab goes on to the content's next list first; on the
  // sort bar it walks the bar's buttons before it goes on.
  const auto lista = _lista_de(zona_lista_);
  const bool con_cat = _con_categorias();
  const int en_orden = _detalle_abierto() ? 0 : static_cast<int>(_paradas_orden().size());
  const bool por_la_barra = zona_lista_ == ZonaLista::orden && en_orden > 0;
  if (zona_ == Zona::contenido && !zona_player_ && por_la_barra && orden_i_ + d >= 0 && orden_i_ + d < en_orden) {
    orden_i_ += d;
    _pintar_orden(true);
    return;
  }
  if (zona_ == Zona::contenido && !zona_player_ && ((lista && lista->teclado()) || por_la_barra)) {
    if (const auto z = teclado::lista_ciclo(zona_lista_, d, con_cat, en_orden > 0)) {
      if (*z == ZonaLista::orden) {
        _orden_entrar(d);
        return;
      }
      set_zona_lista(*z);
      _foco_lista_inicial();
      return;
    }
  }
  const bool con_rail = app_.esqueleto()->construido() && _mapeado(app_.esqueleto()->rail().marco());
  const bool con_columna = app_.navegacion()->seccion() == Seccion::estadisticas && _mapeado(app_.stats()->izquierda());
  // The bar's buttons act on what plays: without it they are no stop of the keyboard.
  const bool con_controles = app_.reproductor()->actual() && !_paradas_barra().empty();
  const Zona destino = teclado::zona_ciclo(zona_, d, con_rail, con_columna, con_controles);
  zona_ir(destino);
  // Into a page's zone by Tab, the ring on its first stop, by Shift+Tab on its last.
  if (destino == Zona::columna && s == Seccion::estadisticas) app_.stats()->columna_entrar(d);
  if (destino == Zona::contenido && s == Seccion::estadisticas) app_.stats()->contenido_entrar(d);
  if (destino == Zona::contenido && s == Seccion::guia) app_.guia()->entrar(d);
  // Back into the content by Shift+Tab, the keyboard lands on its last list.
  if (destino == Zona::contenido && d < 0 && zona_lista_ == ZonaLista::detalle && _eps_a_la_vista()) {
    set_zona_lista(ZonaLista::eps);
    _foco_lista_inicial();
  }
  if (destino == Zona::contenido && d < 0 && zona_lista_ == ZonaLista::cat) {
    if (const auto cat = _lista_de(ZonaLista::cat); cat && cat->teclado()) {
      set_zona_lista(ZonaLista::items);
      _foco_lista_inicial();
    }
  }
}

bool Controles::_con_categorias() const {
  return app_.esqueleto()->construido() && es_media(app_.navegacion()->seccion()) &&
         _mapeado(app_.esqueleto()->browse().col_cat());
}

void Controles::ciclo_desde(Zona desde, int d) {
  zona_ = desde;
  _zona_ciclo(d);
}

void Controles::zona_ir(Zona z) {
  zona_ = z;
  zona_player_ = false;
  if (app_.guia()->con_teclado()) app_.guia()->guia_quitar_foco();
  ctrl_i_ = z == Zona::controles ? 0 : -1;
  _pintar_barra();
  if (!app_.esqueleto()->construido()) return;
  Rail& rail = app_.esqueleto()->rail();
  if (z == Zona::rail) {
    rail_i_ = 0;
    for (std::size_t i = 0; i < rail.botones().size(); ++i)
      if (rail.botones()[i].first == app_.navegacion()->seccion()) rail_i_ = static_cast<int>(i);
    tk::llamar_si_vive({"focus", "."});
    _contenido_sin_foco();
  } else if (z == Zona::barra || z == Zona::columna || z == Zona::controles) {
    tk::llamar_si_vive({"focus", "."});
    _contenido_sin_foco();
  } else if (z == Zona::search) {
    // The guide page's own box takes this once the guide page has one.
    const std::string& e = app_.esqueleto()->barra().e_buscar();
    _contenido_sin_foco();
    try {
      tk::llamar({"focus", Obj(e)});
      tk::llamar({Obj(e), "selection", "range", 0, "end"});
    } catch (const tk::Error&) {
      // The guide's box went with a repaint.
    }
  } else {
    tk::llamar_si_vive({"focus", "."});
    _contenido_foco();
  }
  rail.rail_bordes();
  app_.esqueleto()->barra().marcar_teclado(z == Zona::barra ? 0 : -1);
  app_.stats()->columna_foco(z == Zona::columna);
}

void Controles::zona_reproductor() {
  zona_ = Zona::contenido;
  zona_player_ = true;
  ctrl_i_ = -1;
  _pintar_barra();
  _contenido_sin_foco();
  if (app_.esqueleto()->construido()) app_.esqueleto()->rail().rail_bordes();
}

void Controles::zona_pagina() {
  zona_ = teclado::Zona::contenido;
  zona_player_ = false;
  ctrl_i_ = -1;
  _pintar_barra();
  if (!app_.esqueleto()->construido()) return;
  app_.esqueleto()->rail().rail_bordes();
  app_.esqueleto()->barra().marcar_teclado(-1);
  app_.stats()->columna_foco(false);
}

void Controles::a_la_fila_sonando() {
  if (!app_.esqueleto()->construido() || es_pagina(app_.navegacion()->seccion())) return;
  teclado_en_lo_que_suena();
}

void Controles::teclas_caja(const std::string& entry, tk::Dueno& d, const std::vector<AccionCaja>& acciones) {
  for (const AccionCaja& a : acciones)
    for (const std::string& s : teclas::patrones(a.donde, a.que)) {
      try {
        d.enlazar(entry, s, [f = a.hacer](const tk::Evento& e) {
          f();
          e.cortar = true;
        });
      } catch (const tk::Error&) {
        // The box went with a rebuild: nothing to bind.
      }
    }
}

void Controles::bind_zonas(const std::string& entry, tk::Dueno& d) {
  const auto bajar = [this] {
    zona_ = Zona::search;
    zona_ir(Zona::contenido);
  };
  teclas_caja(entry, d,
              {{Donde::zonas, Q::zona_siguiente,
                [this] {
                  zona_ = Zona::search;
                  _zona_ciclo(1);
                }},
               {Donde::zonas, Q::zona_anterior,
                [this] {
                  zona_ = Zona::search;
                  _zona_ciclo(-1);
                }},
               {Donde::zonas, Q::abajo, bajar},
               {Donde::zonas, Q::aceptar, bajar}});
}

void Controles::teclado_en_lo_que_suena() {
  zona_ = Zona::contenido;
  zona_player_ = false;
  ctrl_i_ = -1;
  _pintar_barra();
  if (!app_.esqueleto()->construido()) return;
  tk::llamar_si_vive({"focus", "."});
  app_.esqueleto()->rail().rail_bordes();
  app_.esqueleto()->barra().marcar_teclado(-1);
  set_zona_lista(ZonaLista::items);
  if (auto l = _lista_de(ZonaLista::items)) l->sel_a(std::max(0L, app_.navegacion()->fila_sonando()));
}

void Controles::_tab_global(const tk::Evento& e, bool atras) {
  const std::string f = foco();
  const std::string c = clase(f);
  const bool estandar = hay_grab() || _evento_ajeno(e) || c == "Entry" || c == "TEntry" || c == "Text" ||
                        !_nav_activa(true);
  if (!estandar) {
    _tecla(e);
    return;
  }
  try {
    const std::string destino =
        tk::llamar({atras ? "tk_focusPrev" : "tk_focusNext", Obj(f.empty() ? std::string(".") : f)}).str();
    if (!destino.empty()) tk::llamar({"tk::TabToWindow", Obj(destino)});
  } catch (const tk::Error&) {
    // The window went meanwhile: the keyboard stays where it is.
  }
}

void Controles::_zona_clic(const std::string& w) {
  if (!app_.esqueleto()->construido()) return;
  const PaginaBrowse& b = app_.esqueleto()->browse();
  const std::string& ctrl = app_.esqueleto()->arbol().ctrl();
  bool en_player = false;
  for (std::string x = w; !x.empty(); x = padre(x)) {
    if (x == b.f_detalle()) break;
    if (x == b.video() || x == b.col_video() || x == ctrl) {
      en_player = true;
      break;
    }
  }
  if (!en_player) {
    zona_player_ = false;
    return;
  }
  if (zona_player_) return;
  zona_player_ = true;
  _contenido_sin_foco();
  _flash_video();
  const auto visto = app_.cfg()->get("hint_player", false);
  if (!(visto.is_boolean() && visto.get<bool>())) {
    app_.cfg()->set("hint_player", true);
    app_.guardar_config();
    app_.estado("↑↓ volumen · ←→ canal (clic en las listas para navegar)");
  }
}

void Controles::_flash_video() {
  try {
    const PaginaBrowse& b = app_.esqueleto()->browse();
    const std::string& cont = app_.esqueleto()->arbol().contenido();
    if (!_mapeado(b.col_video())) return;
    const auto num = [](std::vector<Obj> a) { return tk::llamar(a).entero(); };
    const int x = num({"winfo", "rootx", Obj(b.col_video())}) - num({"winfo", "rootx", Obj(cont)});
    const int y = num({"winfo", "rooty", Obj(b.col_video())}) - num({"winfo", "rooty", Obj(cont)});
    const int w = num({"winfo", "width", Obj(b.col_video())}), h = num({"winfo", "height", Obj(b.col_video())});
    quitar_flash();
    if (app_.superficie()->fullscreen()) return;
    const int tiras[4][4] = {{x, y, w, 2}, {x, y + h - 2, w, 2}, {x, y, 2, h}, {x + w - 2, y, 2, h}};
    for (int i = 0; i < 4; ++i) {
      const std::string f = cont + ".flash" + std::to_string(i);
      if (tk::existe(f)) tk::llamar({"destroy", Obj(f)});
      tk::llamar({"frame", Obj(f), "-background", C["rojo"], "-borderwidth", 0, "-highlightthickness", 0});
      tk::llamar({"place", Obj(f), "-x", tiras[i][0], "-y", tiras[i][1], "-width", tiras[i][2], "-height", tiras[i][3]});
      tk::llamar({"raise", Obj(f)});
      flash_tiras_.push_back(f);
    }
    flash_job_ = dueno_->despues(1000, [this] { quitar_flash(); });
  } catch (const tk::Error&) {
    // The ring's window went meanwhile: no flash to show.
  }
}

void Controles::quitar_flash() {
  flash_job_.cancelar();
  flash_job_ = {};
  for (const auto& f : flash_tiras_) {
    if (tk::existe(f)) tk::llamar_si_vive({"destroy", Obj(f)});
  }
  flash_tiras_.clear();
}

// ---------------------------------------------------------------------------------------------
// Content focus and list navigation

std::shared_ptr<ui::Lista> Controles::_lista_eps_viva() const {
  const auto& l = app_.detalle()->episodios();
  return app_.detalle()->item_abierto() && l && l->vivo() ? l : nullptr;
}

std::shared_ptr<ui::Lista> Controles::_eps_a_la_vista() const {
  const auto l = _lista_eps_viva();
  return l && l->cuantos() > 0 && _mapeado(l->ruta()) ? l : nullptr;
}

std::shared_ptr<ui::Lista> Controles::_lista_de(ZonaLista z) const {
  if (!app_.esqueleto()->construido()) return nullptr;
  const PaginaBrowse& b = app_.esqueleto()->browse();
  if (z == ZonaLista::cat) return b.lista_cat();
  if (z == ZonaLista::items) return b.lista_items();
  if (z == ZonaLista::eps) return _lista_eps_viva();
  return nullptr;
}

void Controles::set_zona_lista(ZonaLista z, bool kb) {
  zona_lista_ = z;
  _pintar_orden(z == ZonaLista::orden && kb);
  // The card that takes the keyboard shows it at once, from the list by Right or back by Tab.
  if (z != ZonaLista::detalle || !kb) app_.detalle()->sin_teclado();
  else app_.detalle()->tomar_teclado();
  for (const ZonaLista nombre : {ZonaLista::cat, ZonaLista::items, ZonaLista::eps}) {
    auto l = _lista_de(nombre);
    if (!l) continue;
    const bool quiere = kb && z == nombre;
    l->marcar_teclado(quiere);
  }
}

void Controles::_contenido_sin_foco() {
  if (app_.inicio()) app_.inicio()->sin_teclado();
  app_.stats()->contenido_sin_foco();
  app_.detalle()->sin_teclado();
  _pintar_orden(false);
  for (const ZonaLista nombre : {ZonaLista::cat, ZonaLista::items, ZonaLista::eps}) {
    auto l = _lista_de(nombre);
    if (l) l->marcar_teclado(false);
  }
}

void Controles::_contenido_foco() {
  const Seccion s = app_.navegacion()->seccion();
  if (s == Seccion::inicio) {
    if (app_.inicio()) app_.inicio()->foco_encender();
    return;
  }
  if (s == Seccion::guia) {
    app_.guia()->contenido_foco();
    return;
  }
  if (s == Seccion::estadisticas) {
    app_.stats()->contenido_foco();
    return;
  }
  if (s == Seccion::conexion) return;
  if (!app_.esqueleto()->construido()) return;
  const PaginaBrowse& b = app_.esqueleto()->browse();
  // An open card takes the keyboard on its buttons; a series' episodes come after them.
  if (_detalle_abierto()) set_zona_lista(ZonaLista::detalle);
  else set_zona_lista(es_media(s) && _mapeado(b.col_cat()) ? ZonaLista::cat : ZonaLista::items);
  _foco_lista_inicial();
}

void Controles::_foco_lista_inicial() {
  const ZonaLista z = zona_lista_;
  if (z == ZonaLista::cat) {
    if (auto l = _lista_de(ZonaLista::cat)) l->sel_a(std::max(0L, app_.navegacion()->fila_cat_elegida()));
  } else if (z == ZonaLista::items) {
    // With no row ringed yet, the channel or title playing: where the user was.
    if (auto l = _lista_de(z))
      l->sel_a(l->seleccion() >= 0 ? l->seleccion() : std::max(0L, app_.navegacion()->fila_sonando()));
  } else if (z == ZonaLista::eps) {
    if (auto l = _lista_de(z)) l->sel_a(std::max(0L, l->seleccion()));
  }
}

bool Controles::_nav_rail(Q q) {
  Rail& rail = app_.esqueleto()->rail();
  const int n = static_cast<int>(rail.botones().size());
  if (q == Q::aceptar) {
    if (n > 0) {
      const Seccion clave = rail.botones()[static_cast<std::size_t>(std::clamp(rail_i_, 0, n - 1))].first;
      zona_ = Zona::contenido;
      rail.rail_click(clave);
      if (clave == Seccion::busqueda) {
        zona_ = Zona::search;
      } else if (clave == Seccion::conexion) {
        tk::llamar_si_vive({"focus", Obj(app_.esqueleto()->conexion().e_user())});
      } else {
        // The new section's columns are mapped at idle time; they must be on screen to be
        // chosen.
        tk::actualizar(true);
        _contenido_foco();
      }
    }
  } else if (q == Q::derecha) {
    zona_ir(Zona::contenido);
  } else {
    rail_i_ = teclado::rail_mover(rail_i_, n, q);
  }
  if (app_.esqueleto()->construido()) app_.esqueleto()->rail().rail_bordes();
  return true;
}

bool Controles::_nav_browse(Q q) {
  if (!app_.esqueleto()->construido()) return true;
  const PaginaBrowse& b = app_.esqueleto()->browse();
  const Seccion s = app_.navegacion()->seccion();
  const bool hay_cat = es_media(s) && _mapeado(b.col_cat());
  const bool card = _detalle_abierto();
  ZonaLista z = zona_lista_;
  if (z == ZonaLista::cat && !hay_cat) z = ZonaLista::items;
  if ((z == ZonaLista::eps || z == ZonaLista::detalle) && !card) z = ZonaLista::items;
  if (z == ZonaLista::eps && !_lista_eps_viva()) z = ZonaLista::detalle;
  if (z == ZonaLista::orden && (card || _paradas_orden().empty())) z = ZonaLista::items;
  if (z == ZonaLista::orden) return _tecla_orden(q);
  const bool activar = q == Q::aceptar;

  if (z == ZonaLista::detalle) {
    // The card's buttons and tabs first: Right and Left through them, Return on the one ringed.
    if (app_.detalle()->tecla(q)) return true;
    if (q == Q::abajo) {
      // Under a series card's stops, its episodes.
      if (auto eps = _eps_a_la_vista()) {
        set_zona_lista(ZonaLista::eps);
        eps->sel_a(std::max(0L, eps->seleccion()));
      }
    } else if (activar && app_.detalle()->item_abierto()) {
      auto it = std::make_shared<const ItemCatalogo>(catalogo::item_de_json(*app_.detalle()->item_abierto()));
      const ColaItems cola{it};
      app_.reproductor()->reproducir(it, &cola);
    } else if (q == Q::izquierda) {
      app_.detalle()->ocultar_detalle();
      set_zona_lista(ZonaLista::items);
      _foco_lista_inicial();
    }
    return true;
  }
  auto l = _lista_de(z);
  if (!l) return true;
  const auto& items = b.lista_items();
  const bool muro = items->en_muro();
  const bool pagina = q == Q::pagina_arriba || q == Q::pagina_abajo;
  if (q == Q::arriba && z == ZonaLista::items && muro && l->seleccion() >= 0 && l->seleccion() < items->cols() &&
      !_paradas_orden().empty()) {
    // Up from the wall's first row goes to the sort bar, on the button nearest above the title.
    const int x = items->x_de_col(l->seleccion() % items->cols());
    const auto ps = _paradas_orden();
    int mejor = -1;
    for (std::size_t i = 0; i < ps.size(); ++i) {
      const auto medio = [&](const std::string& w) {
        return std::abs(tk::llamar({"winfo", "rootx", Obj(w)}).entero() + tk::llamar({"winfo", "width", Obj(w)}).entero() / 2 - x);
      };
      if (mejor < 0 || medio(ps[i]->ruta()) < medio(ps[static_cast<std::size_t>(mejor)]->ruta())) mejor = static_cast<int>(i);
    }
    orden_i_ = std::max(0, mejor);
    set_zona_lista(ZonaLista::orden);
  } else if (q == Q::arriba && z == ZonaLista::eps && l->seleccion() <= 0) {
    // Up from the first episode goes back to the card's seasons.
    set_zona_lista(ZonaLista::detalle);
    app_.detalle()->teclado_desde_episodios();
  } else if (q == Q::arriba || q == Q::abajo) {
    set_zona_lista(z);
    l->mover(q == Q::arriba ? -1 : 1);
  } else if (pagina && s == Seccion::vivo && z == ZonaLista::items) {
    // In the channel list Page Down and Page Up change channel, as they do in the rest of the
    // window: the dispatcher gives them their row of the key table.
    return false;
  } else if (pagina) {
    set_zona_lista(z);
    l->pagina(q == Q::pagina_arriba ? -1 : 1);
  } else if (q == Q::primero || q == Q::ultimo) {
    set_zona_lista(z);
    if (l->cuantos() > 0) l->sel_a(q == Q::primero ? 0 : l->cuantos() - 1);
  } else if (q == Q::izquierda) {
    if (z == ZonaLista::items && muro && items->seleccion() >= 0 && items->seleccion() % items->cols() > 0) {
      items->lado(-1);
    } else if (z == ZonaLista::items && hay_cat) {
      set_zona_lista(ZonaLista::cat);
      _foco_lista_inicial();
    } else if (z == ZonaLista::eps) {
      app_.detalle()->ocultar_detalle();
      set_zona_lista(ZonaLista::items);
      _foco_lista_inicial();
    }
  } else if (q == Q::derecha) {
    if (z == ZonaLista::cat) {
      set_zona_lista(ZonaLista::items);
      items->sel_a(std::max(0L, items->seleccion()));
    } else if (z == ZonaLista::items && muro) {
      items->lado(1);
    } else if (z == ZonaLista::items && card) {
      auto eps = _lista_eps_viva();
      set_zona_lista(eps ? ZonaLista::eps : ZonaLista::detalle);
      if (eps) eps->sel_a(std::max(0L, eps->seleccion()));
    }
  } else if (activar) {
    set_zona_lista(z);
    if (l->seleccion() < 0) l->sel_a(0);
    l->activar();
    if (z == ZonaLista::cat) {
      set_zona_lista(ZonaLista::items);
      items->sel_a(0);
    }
  }
  return true;
}

// ---------------------------------------------------------------------------------------------
// The keyboard over the sort bar of the films' and series' wall

std::vector<std::shared_ptr<ui::Btn>> Controles::_paradas_orden() const {
  if (!app_.esqueleto()->construido()) return {};
  const PaginaBrowse& b = app_.esqueleto()->browse();
  if (!_mapeado(b.f_orden())) return {};
  std::vector<std::shared_ptr<ui::Btn>> r;
  for (const auto& btn : b.paradas_orden())
    if (btn && btn->vivo() && _mapeado(btn->ruta())) r.push_back(btn);
  return r;
}

void Controles::_pintar_orden(bool si) {
  if (!app_.esqueleto()->construido()) return;
  const auto ps = _paradas_orden();
  if (!ps.empty()) orden_i_ = std::clamp(orden_i_, 0, static_cast<int>(ps.size()) - 1);
  const std::string con = si && !ps.empty() ? ps[static_cast<std::size_t>(orden_i_)]->ruta() : std::string();
  // Every button, shown or not, so that none keeps a ring for when the bar shows again.
  for (const auto& btn : app_.esqueleto()->browse().paradas_orden())
    if (btn && btn->vivo()) ui::anillo_control(btn->ruta(), btn->ruta() == con);
}

void Controles::_orden_entrar(int d) {
  const int n = static_cast<int>(_paradas_orden().size());
  orden_i_ = d > 0 ? 0 : std::max(0, n - 1);
  set_zona_lista(ZonaLista::orden);
}

bool Controles::_tecla_orden(Q q) {
  const auto ps = _paradas_orden();
  const int n = static_cast<int>(ps.size());
  if (n == 0) return true;
  orden_i_ = std::clamp(orden_i_, 0, n - 1);
  if (q == Q::izquierda && orden_i_ == 0) {
    // Left of the bar, the categories, as from the wall's first column.
    if (_con_categorias()) {
      set_zona_lista(ZonaLista::cat);
      _foco_lista_inicial();
    }
    return true;
  }
  if (q == Q::abajo) {
    // Down, back on the title the user was on, as from the categories.
    set_zona_lista(ZonaLista::items);
    if (const auto items = _lista_de(ZonaLista::items)) items->sel_a(std::max(0L, items->seleccion()));
    return true;
  }
  if (q == Q::aceptar || q == Q::pulsar) {
    const auto btn = ps[static_cast<std::size_t>(orden_i_)];
    if (btn->command) btn->command();
    // The chosen order repaints the buttons: the ring is drawn again on what they wear now.
    if (zona_lista_ == ZonaLista::orden && zona_ == Zona::contenido) _pintar_orden(true);
    return true;
  }
  if (q == Q::izquierda || q == Q::derecha) orden_i_ = std::clamp(orden_i_ + (q == Q::izquierda ? -1 : 1), 0, n - 1);
  else if (q == Q::primero || q == Q::ultimo) orden_i_ = q == Q::primero ? 0 : n - 1;
  _pintar_orden(true);
  return true;
}

// ---------------------------------------------------------------------------------------------
// The keyboard over the control bar's buttons

std::vector<std::shared_ptr<ui::Btn>> Controles::_paradas_barra() const {
  std::vector<std::pair<int, std::shared_ptr<ui::Btn>>> r;
  BarraCtrl* b = barra();
  if (!b) return {};
  for (const auto& btn : {b->btn_prev_, b->btn_atras_, b->btn_play_, b->btn_adel_, b->btn_inicio_, b->btn_stop_,
                          b->btn_next_, b->btn_fav_, b->btn_mute_, b->btn_aspecto_, b->btn_tv_, b->btn_calidad_,
                          b->btn_mas_, b->btn_aud_, b->btn_sub_, b->btn_panel_, b->btn_mini_, b->btn_full_}) {
    if (!btn || !btn->vivo() || !_mapeado(btn->ruta())) continue;
    // A button gone meanwhile is no stop.
    if (const auto x = tk::llamar_si_vive({"winfo", "rootx", Obj(btn->ruta())})) r.emplace_back(x->entero(), btn);
  }
  // In the order they show, left to right.
  std::stable_sort(r.begin(), r.end(), [](const auto& x, const auto& y) { return x.first < y.first; });
  std::vector<std::shared_ptr<ui::Btn>> v;
  for (auto& [x, btn] : r) v.push_back(std::move(btn));
  return v;
}

void Controles::_pintar_barra() {
  const auto ps = _paradas_barra();
  if (ctrl_i_ >= static_cast<int>(ps.size())) ctrl_i_ = static_cast<int>(ps.size()) - 1;
  for (std::size_t i = 0; i < ps.size(); ++i) {
    const char* color = static_cast<int>(i) == ctrl_i_ ? "blanco" : "bg2";
    tk::llamar_si_vive({Obj(ps[i]->ruta()), "configure", "-highlightbackground", Obj(C[color]), "-highlightcolor",
                        Obj(C[color])});
  }
  _pintar_cuadro();
}

void Controles::_pintar_cuadro() {
  if (!app_.esqueleto() || !app_.esqueleto()->construido()) return;
  const std::string& col = app_.esqueleto()->browse().col_video();
  if (!tk::existe(col)) return;
  // A mouse user knows where the click went: the ring shows once the keys are used there. The
  // box's keyboard mode draws its own, and the full-screen picture none.
  const bool anillo = zona_player_ && por_teclas_ && !app_.superficie()->fullscreen() &&
                      !(app_.pip() && app_.pip()->modo_mover()) && !tk::teclado_en_otra(col);
  // Without a ring the column keeps no room for it: what lies in it keeps its place.
  const int grosor = anillo ? 2 : 0;
  const auto g = tk::llamar_si_vive({Obj(col), "cget", "-highlightthickness"});
  if (!g || g->entero() == grosor) return;
  tk::llamar_si_vive({Obj(col), "configure", "-highlightthickness", grosor, "-highlightbackground", Obj(C["rojo"]),
                      "-highlightcolor", Obj(C["rojo"])});
}

void Controles::_pedir_cuadro() {
  if (cuadro_pedido_) return;
  cuadro_pedido_ = true;
  dueno_->en_reposo([this] {
    cuadro_pedido_ = false;
    _pintar_cuadro();
  });
}

std::string Controles::boton_teclado() const {
  if (ctrl_i_ < 0) return {};
  const auto ps = _paradas_barra();
  return ctrl_i_ < static_cast<int>(ps.size()) ? ps[static_cast<std::size_t>(ctrl_i_)]->ruta() : std::string();
}

bool Controles::_tecla_barra(Q q) {
  const auto ps = _paradas_barra();
  const int n = static_cast<int>(ps.size());
  if (q == Q::arriba) {
    // Up from the bar to the picture: the arrows are the player's again.
    zona_reproductor();
    return true;
  }
  if (n == 0) return true;
  if (q == Q::izquierda || q == Q::derecha || q == Q::primero || q == Q::ultimo) {
    ctrl_i_ = q == Q::primero  ? 0
              : q == Q::ultimo ? n - 1
                               : std::clamp(ctrl_i_ + (q == Q::izquierda ? -1 : 1), 0, n - 1);
  } else if (q == Q::aceptar || q == Q::pulsar) {
    auto btn = ps.at(static_cast<std::size_t>(std::clamp(ctrl_i_, 0, n - 1)));
    if (btn->command) btn->command();
    return true;
  }
  _pintar_barra();
  return true;
}
