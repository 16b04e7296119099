// The keyboard contract on every page and card of the main window and on the multiview, walked
// as a table in the real window with keys typed through the X server (bare, or under the window
// manager that KUVO_PRUEBAS_GESTOR starts). Each page is opened as a keyboard user opens it;
// from there Tab, Shift+Tab and the arrows are tried everywhere they lead inside the page. After
// every key exactly one ring shows where the keyboard is; every button and field on screen is
// reached by those keys; and Space or Return typed where the ring is presses it.
#include "contrato.h"
#include "gestos.h"
#include "gui/reloj_de_mediodia.h"
#include "tecla_tabla.h"
#include "teclado_x.h"
#include "ventana_medios.h"

#include "app/constantes.h"
#include "catalogo/ventana/memoria.h"
#include "catalogo/ventana/navegacion.h"
#include "deportes/hora_chile.h"
#include "deportes/ventana/pagina_estadisticas.h"
#include "deportes/ventana/pagina_guia.h"
#include "fakes/api_deportes_falsa.h"
#include "inicio/ventana/detalle.h"
#include "reproduccion/ventana/controles.h"
#include "reproduccion/ventana/multivista.h"
#include "soporte/procesos.h"
#include "ui/btn.h"
#include "ui/esqueleto.h"
#include "ui/lista.h"
#include "ui/pagina_browse.h"
#include "ui/rail.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <deque>
#include <functional>
#include <map>
#include <memory>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

using contrato::dentro;
using contrato::distancia;
using contrato::foco;
using nucleo::bombear_hasta;

std::string cget(const std::string& w, const char* o) { return tk::llamar({w, "cget", o}).str(); }

using gestos::texto_o_nada;

// --- What the screen shows -------------------------------------------------------------------

int num(const std::string& w, const char* q) { return tk::llamar({"winfo", q, w}).entero(); }

// What a widget is across the rebuilds of its page, which name their widgets afresh
// (".act.btn47" then ".act.btn58"): its path without those numbers, its text and its place
// (within what scrolls, for a widget on a canvas).
std::string id_de(const std::string& w) {
  std::string r;
  std::size_t i = 0;
  while (i < w.size()) {
    std::size_t j = w.find('.', i + 1);
    if (j == std::string::npos) j = w.size();
    std::string parte = w.substr(i, j - i);
    std::size_t k = parte.size();
    while (k > 0 && std::isdigit(static_cast<unsigned char>(parte[k - 1]))) --k;
    if (k > 1 && k < parte.size()) parte = parte.substr(0, k) + "#";
    r += parte;
    i = j;
  }
  // Inside a canvas that scrolls (a column of competitions), the place within what scrolls.
  int x = num(w, "rootx"), y = num(w, "rooty");
  for (std::string p = w; !p.empty() && tk::llamar({"winfo", "toplevel", p}).str() != p;
       p = tk::llamar({"winfo", "parent", p}).str())
    if (tk::llamar({"winfo", "manager", p}).str() == "canvas") {
      x -= num(p, "rootx");
      y -= num(p, "rooty");
      r += " in";
      break;
    }
  return r + " \"" + texto_o_nada(w) + "\" " + std::to_string(x) + "," + std::to_string(y);
}

// A ring: the border of a widget, or an outline drawn on a canvas around its items.
struct Anillo {
  std::string w, caja;  // the widget; on a canvas, the box of the outline
  std::string id;       // the widget's id_de, and the box
  std::string id_w;     // the widget's id_de
  bool operator==(const Anillo& o) const { return id == o.id; }
};

// `w` lies on screen: mapped, and not wholly cut away by a parent (a list scrolled past it).
bool en_pantalla(const std::string& w) {
  if (!tk::llamar({"winfo", "viewable", w}).booleano()) return false;
  int x0 = num(w, "rootx"), y0 = num(w, "rooty"), x1 = x0 + num(w, "width"), y1 = y0 + num(w, "height");
  for (std::string p = tk::llamar({"winfo", "parent", w}).str(); !p.empty(); p = tk::llamar({"winfo", "parent", p}).str()) {
    const int px = num(p, "rootx"), py = num(p, "rooty");
    x0 = std::max(x0, px), y0 = std::max(y0, py);
    x1 = std::min(x1, px + num(p, "width")), y1 = std::min(y1, py + num(p, "height"));
    if (tk::llamar({"winfo", "toplevel", p}).str() == p) break;
  }
  return x1 - x0 > 2 && y1 - y0 > 2;
}

// Every border and unfilled outline of window `top` on screen, and every accent outline of a
// filled shape, read in one go: a list of {borde w colour ground} and {lienzo canvas box colour
// ground}.
constexpr const char* LEER_BORDES = R"tcl(
proc ::kuvo_prueba_bordes {top foco acento} {
  set r {}
  set pila [winfo children $top]
  while {[llength $pila]} {
    set w [lindex $pila end]
    set pila [lrange $pila 0 end-1]
    if {[winfo toplevel $w] ne $top || ![winfo viewable $w]} continue
    if {![catch {$w cget -highlightthickness} g] && $g > 0} {
      set c [$w cget [expr {$w eq $foco ? "-highlightcolor" : "-highlightbackground"}]]
      lappend r [list borde $w $c [[winfo parent $w] cget -background]]
    }
    if {[winfo class $w] eq "Canvas"} {
      set x0 [$w canvasx 0]
      set y0 [$w canvasy 0]
      set fondo [$w cget -background]
      foreach id [$w find overlapping $x0 $y0 [expr {$x0 + [winfo width $w]}] [expr {$y0 + [winfo height $w]}]] {
        if {[$w type $id] ni {polygon rectangle oval}} continue
        if {[$w itemcget $id -state] eq "hidden"} continue
        set o [$w itemcget $id -outline]
        if {$o eq "" || [$w itemcget $id -width] < 2} continue
        # A filled shape's outline is a ring when it wears the accent (a row of a table).
        if {[$w itemcget $id -fill] ne "" && $o ne $acento} continue
        lappend r [list lienzo $w [$w bbox $id] $o $fondo]
      }
    }
    lappend pila {*}[winfo children $w]
  }
  return $r
}
)tcl";

// How far apart two colours are, remembered: the walk asks the same few again and again.
double lejos(const std::string& x, const std::string& y) {
  static std::map<std::pair<std::string, std::string>, double> hechas;
  auto [it, nueva] = hechas.try_emplace({x, y}, 0.0);
  if (nueva) it->second = distancia(x, y);
  return it->second;
}

void anillos_en(const std::string& top, std::vector<Anillo>& r) {
  static bool puesta = false;
  if (!puesta) {
    tk::llamar({"eval", LEER_BORDES});
    puesta = true;
  }
  for (const auto& e : tk::llamar({"::kuvo_prueba_bordes", top, foco(), app::C["rojo"]}).elementos()) {
    const auto v = e.elementos();
    const std::string w = v[1].str(), color = v[v.size() - 2].str(), suelo = v[v.size() - 1].str();
    // A border in the palette's line colour is the widget's frame, not a ring.
    if (v[0].str() == "borde" && lejos(color, app::C["line"]) < 8) continue;
    if (lejos(color, suelo) < 60 || !en_pantalla(w)) continue;
    const std::string caja = v[0].str() == "borde" ? std::string() : v[2].str();
    const std::string id = id_de(w);
    r.push_back({w, caja, id + (caja.empty() ? "" : " @" + caja), id});
  }
}

// Every ring window `top` shows now, but those `no_es` tells apart (an outline of another meaning).
std::vector<Anillo> anillos(const std::string& top, const std::function<bool(const std::string&)>& no_es) {
  std::vector<Anillo> r;
  if (top.empty() || !tk::existe(top)) return r;
  anillos_en(top, r);
  if (no_es) std::erase_if(r, [&](const Anillo& a) { return no_es(a.w); });
  std::sort(r.begin(), r.end(), [](const Anillo& x, const Anillo& y) { return x.id < y.id; });
  return r;
}

bool es_boton(const std::string& w) { return ui::buscar<ui::Btn>(w) != nullptr; }
bool es_campo(const std::string& w) {
  if (!tk::existe(w)) return false;
  const std::string c = tk::llamar({"winfo", "class", w}).str();
  return c == "Entry" || c == "TEntry";
}

// The kit's buttons and the fields under `raiz` that are on screen.
void controles_en(const std::string& raiz, const std::string& top, std::vector<std::string>& r) {
  for (const auto& h : tk::llamar({"winfo", "children", raiz}).elementos()) {
    const std::string x = h.str();
    if (tk::llamar({"winfo", "toplevel", x}).str() != top || !en_pantalla(x)) continue;
    if (es_boton(x) || es_campo(x)) r.push_back(x);
    controles_en(x, top, r);
  }
}

std::string iso(guia::Fecha f) {
  char b[16];
  std::snprintf(b, sizeof b, "%04d-%02u-%02u", int(f.year()), unsigned(f.month()), unsigned(f.day()));
  return b;
}

nlohmann::json fila_tabla(const std::string& id, const std::string& nombre, int rank) {
  return {{"team", {{"id", id}, {"displayName", nombre}}},
          {"stats", nlohmann::json::array({{{"name", "rank"}, {"displayValue", std::to_string(rank)}},
                                           {{"name", "points"}, {"displayValue", std::to_string(30 - rank)}}})}};
}

fakes::OpcionesXtream panel_de_paginas() {
  fakes::OpcionesXtream op;
  op.cuenta.formatos = {"ts"};
  op.cuenta.max_conexiones = 4;
  op.catalogo.canales = 3;
  op.catalogo.peliculas = 4;
  op.catalogo.series = 6;
  return op;
}

// --- One row of the table ----------------------------------------------------------------------

struct Pagina {
  // Opens the page as a keyboard user does; false when it never came.
  std::function<bool()> abrir;
  // The widgets the page's controls lie under.
  std::function<std::vector<std::string>()> raices;
  // The window it lies in.
  std::function<std::string()> ventana = [] { return std::string("."); };
  // With no ring on screen: the keyboard is still in the page (not in the rail, search box or bar).
  std::function<bool()> teclado_dentro;
  // A border or outline that shows something else than the keyboard.
  std::function<bool(const std::string&)> no_es_anillo = {};
  // A place whose press leaves the page as it is (the cell already heard), with why; "" for the rest.
  std::function<std::string(const std::string&)> igual_al_pulsar = [](const std::string&) { return std::string(); };
};

// The keys the walk tries, the zones' steps as the key table has them.
const std::vector<std::string>& teclas_del_recorrido() {
  static const std::vector<std::string> t = {"Right", "Down", "Left", "Up", teclado_x::tab(), teclado_x::tab_atras()};
  return t;
}

std::string contraria(const std::string& k) {
  if (k == "Right") return "Left";
  if (k == "Left") return "Right";
  if (k == "Up") return "Down";
  if (k == "Down") return "Up";
  return k == teclado_x::tab() ? teclado_x::tab_atras() : teclado_x::tab();
}

// The main window signed in to the fake panel, with a match in the guide and a table in the
// statistics, a favourite film and channel and a recent film, the keyboard in the window.
class PaginasConTeclado : public VentanaMedios {
 protected:
  PaginasConTeclado() : VentanaMedios(panel_de_paginas()) {}
  void SetUp() override {
    mediodia::fijar();
    ASSERT_NO_FATAL_FAILURE(VentanaMedios::SetUp());
    poner_entorno("KUVO_DEPORTES", api.url());
    poner_entorno("KUVO_CARTELERA", api.url("/cartelera.html"));
    const nlohmann::json chi = {{"standings", {{"entries", nlohmann::json::array({fila_tabla("1", "Colo-Colo", 1),
                                                                                  fila_tabla("2", "Cobreloa", 2)})}}}};
    api.fijar(fakes::ruta_posiciones("soccer/chi.1"), fakes::json(chi.dump()));
    // The first channel under a name the listings' platform names, so that its match offers it.
    const auto& vivos = x.catalogo().entradas(fakes::Seccion::vivo);
    nlohmann::json streams = nlohmann::json::array();
    for (std::size_t i = 0; i < vivos.size(); ++i)
      streams.push_back({{"num", i + 1}, {"name", i == 0 ? std::string("CL| ESPN 2 HD") : vivos[i].nombre},
                         {"stream_type", "live"}, {"stream_id", std::to_string(vivos[i].id)}, {"stream_icon", ""},
                         {"category_id", "1"}});
    x.programar("get_live_categories", {.cuerpo = R"([{"category_id": "1", "category_name": "Deportes"}])"},
                fakes::Vez::siempre);
    x.programar("get_live_streams", {.cuerpo = streams.dump()}, fakes::Vez::siempre);
    // The series in one category, so that each card has "Más como esto".
    nlohmann::json series = nlohmann::json::array();
    for (const auto& e : x.catalogo().entradas(fakes::Seccion::series))
      series.push_back({{"series_id", e.id}, {"name", e.nombre}, {"category_id", "1"}, {"cover", ""}});
    x.programar("get_series_categories", {.cuerpo = R"([{"category_id": "1", "category_name": "Drama"}])"},
                fakes::Vez::siempre);
    x.programar("get_series", {.cuerpo = series.dump()}, fakes::Vez::siempre);
    const nlohmann::ordered_json dias = nlohmann::ordered_json::array(
        {{{"fecha", iso(hora_chile::hoy())},
          {"emisiones", {{{"hora", "18:00"}, {"competencia", "Liga de Primera"},
                          {"evento", "Colo Colo vs. Audax Italiano"}, {"plataforma", "ESPN 2"}}}}}});
    fakes::Guion g;
    g.tipo = "text/html; charset=utf-8";
    g.cuerpo = "<html><body><script>self.__next_f.push([1," + nlohmann::json(dias.dump()).dump() + "])</script></body></html>";
    api.fijar("/cartelera.html", g);
    ASSERT_NO_FATAL_FAILURE(abrir_conectado());
    // Each list loaded once: the pages are walked as they show on a later visit.
    for (const Seccion s : SECCIONES_MEDIA) {
      a->navegacion()->ir(s);
      ASSERT_TRUE(bombear_hasta([&] {
        const auto& d = a->navegacion()->datos();
        return d.count(s) && d.at(s).cargado;
      }, 60000)) << palabra(s);
    }
    // What the favourites and the recent titles show.
    a->memoria()->toggle_fav(*pelicula_que([](const fakes::EntradaXtream&) { return true; }));
    a->memoria()->toggle_fav(*canal(1));
    a->memoria()->agregar_reciente(*pelicula_que([](const fakes::EntradaXtream&) { return true; }));
    tk::llamar({"focus", "-force", "."});
    ASSERT_TRUE(bombear_hasta([&] { return teclado_x::con_teclado("."); })) << teclado_x::donde_teclado();
  }
  void TearDown() override {
    VentanaMedios::TearDown();
    mediodia::soltar();
  }

  Controles& c() { return *a->controles(); }
  // The panel's channel `i` plays (whatever the status line says meanwhile); and until it does.
  bool suena(std::size_t i) {
    const auto& act = r().actual();
    return act && act->id() == canal(i)->id() && r().reproduciendo();
  }
  bool sonando(std::size_t i) { return static_cast<bool>(bombear_hasta([&] { return suena(i); }, 60000)); }
  Navegacion& nav() { return *a->navegacion(); }
  const PaginaBrowse& b() { return a->esqueleto()->browse(); }

  // A key typed as a user types it, read by the window, and what it moved settled.
  void tecla(const std::string& k) {
    teclado_x::teclear({k.c_str()});
    // A round trip to the X server: the key is in the window's queue before it is pumped.
    tk::llamar({"winfo", "pointerxy", "."});
    tk::actualizar();
  }
  // The rings of the row's window once they stay where they are. None at all is believed once
  // it has lasted a second: a ring may still be gliding into view with the page's scroll.
  std::vector<Anillo> quietos() {
    std::vector<Anillo> r = anillos(fila_.ventana(), fila_.no_es_anillo);
    int sin_anillo = 0;
    for (int i = 0; i < 50; ++i) {
      nucleo::bombear_durante(40);
      auto s = anillos(fila_.ventana(), fila_.no_es_anillo);
      sin_anillo = s.empty() ? sin_anillo + 1 : 0;
      if (s == r && (!s.empty() || sin_anillo >= 25)) break;
      r = std::move(s);
    }
    return r;
  }

  // The main window's keyboard in the rail, by Tab.
  bool al_rail() {
    for (int i = 0; i < 8 && c().zona() != teclado::Zona::rail; ++i) tecla(teclado_x::tab());
    return c().zona() == teclado::Zona::rail;
  }
  // The section `s` opened from the rail by keys: Tab to the rail, Up or Down to its entry, Return.
  bool por_el_rail(Seccion s) {
    tk::llamar({"focus", "-force", "."});
    if (!bombear_hasta([&] { return teclado_x::con_teclado("."); }, 10000) || !al_rail()) return false;
    const auto& botones = a->esqueleto()->rail().botones();
    int destino = -1;
    for (std::size_t i = 0; i < botones.size(); ++i)
      if (botones[i].first == s) destino = static_cast<int>(i);
    for (int i = 0; i < 12 && c().cursor_rail() != destino; ++i) tecla(c().cursor_rail() < destino ? "Down" : "Up");
    if (c().cursor_rail() != destino) return false;
    tecla("Return");
    return static_cast<bool>(bombear_hasta([&] { return nav().seccion() == s; }, 20000));
  }
  // The browse page's lists of `s` loaded and drawn.
  bool listas(Seccion s) {
    return static_cast<bool>(bombear_hasta([&] {
      tk::actualizar(true);
      const auto& d = nav().datos();
      return nav().seccion() == s && (!es_media(s) || (d.count(s) && d.at(s).cargado)) &&
             !nav().lista_mostrada().entradas.empty() && !b().lista_items()->pendiente();
    }, 30000));
  }
  // A card opened by Return on the first title of `s`'s wall, its answer in.
  bool ficha(Seccion s) {
    if (!por_el_rail(s) || !listas(s)) return false;
    for (int i = 0; i < 3 && c().zona_lista() != teclado::ZonaLista::items; ++i) tecla("Right");
    tecla("Home");
    tecla("Return");
    const std::string cv = b().f_detalle() + ".cv";
    return static_cast<bool>(bombear_hasta([&] {
      tk::actualizar(true);
      if (!a->detalle()->item_abierto() || !tk::mapeado(b().f_detalle()) || nucleo::dibujado(cv, "Cargando detalles…"))
        return false;
      if (s != Seccion::series) return true;
      const auto& eps = a->detalle()->episodios();
      return eps && !eps->pendiente() && eps->cuantos() > 0;
    }, 60000));
  }
  bool en_contenido() { return c().zona() == teclado::Zona::contenido || c().zona() == teclado::Zona::columna ||
                               c().zona() == teclado::Zona::controles; }

  // The table: each page and card, how it opens and where its controls lie.
  Pagina pagina(const std::string& n) {
    Pagina p;
    p.teclado_dentro = [this] { return en_contenido(); };
    const auto navegar = [this](Seccion s) {
      return [this, s] { return por_el_rail(s) && (es_pagina(s) || listas(s)); };
    };
    const auto navegador = [this] { return std::vector<std::string>{b().pagina()}; };
    if (n == "inicio") {
      p.abrir = [this] {
        return por_el_rail(Seccion::inicio) &&
               bombear_hasta([&] { return !tk::llamar({a->esqueleto()->arbol().pg_home() + ".cuerpo.cv", "find", "all"}).elementos().empty(); }, 30000);
      };
      p.raices = [this] { return std::vector<std::string>{a->esqueleto()->arbol().pg_home()}; };
    } else if (n == "vivo") {
      p.abrir = [this] {
        // The arrows in the picture change the channel: the first one plays again.
        if (!suena(0)) r().reproducir(canal(0));
        return por_el_rail(Seccion::vivo) && listas(Seccion::vivo) && sonando(0);
      };
      p.raices = [this] { return std::vector<std::string>{b().pagina(), a->esqueleto()->arbol().ctrl()}; };
    } else if (n == "peliculas" || n == "series" || n == "favoritos" || n == "recientes") {
      const Seccion s = n == "peliculas" ? Seccion::peliculas
                        : n == "series"  ? Seccion::series
                        : n == "favoritos" ? Seccion::favoritos
                                           : Seccion::recientes;
      p.abrir = navegar(s);
      p.raices = navegador;
    } else if (n == "ficha_pelicula" || n == "ficha_serie") {
      const Seccion s = n == "ficha_serie" ? Seccion::series : Seccion::peliculas;
      p.abrir = [this, s] { return ficha(s); };
      p.raices = [this] { return std::vector<std::string>{b().f_detalle()}; };
    } else if (n == "guia") {
      p.abrir = [this] {
        return por_el_rail(Seccion::guia) &&
               bombear_hasta([&] { return !a->guia()->pidiendo() && tk::mapeado(a->guia()->lista()); }, 30000);
      };
      p.raices = [this] { return std::vector<std::string>{a->esqueleto()->arbol().pg_guia()}; };
    } else if (n == "estadisticas") {
      p.abrir = [this] {
        return por_el_rail(Seccion::estadisticas) &&
               bombear_hasta([&] { return a->stats()->estado().liga.id == "chi.1" && a->stats()->estado().tabla; }, 30000);
      };
      p.raices = [this] { return std::vector<std::string>{a->esqueleto()->arbol().pg_stats()}; };
    } else if (n == "busqueda") {
      p.abrir = [this] {
        if (!por_el_rail(Seccion::busqueda)) return false;
        procesos::xdotool({"type", "--delay", "30", "a"});
        if (!listas(Seccion::busqueda)) return false;
        tecla("Down");
        return true;
      };
      p.raices = navegador;
    } else if (n == "multivista") {
      p.abrir = [this] {
        Multivista& mv = *a->multivista();
        if (mv.ventana().empty()) {
          if (!suena(0)) r().reproducir(canal(0));
          if (!sonando(0)) return false;
          mv.multivista(canal(0));
        }
        return bombear_hasta([&] { return !mv.ventana().empty() && teclado_x::con_teclado(mv.ventana()); }, 20000) &&
               bombear_hasta([&] { return mv.con_jugador(0); }, 30000);
      };
      p.ventana = [this] { return a->multivista()->ventana(); };
      p.raices = [this] { return std::vector<std::string>{a->multivista()->ventana()}; };
      p.teclado_dentro = [this] { return !a->multivista()->ventana().empty() && teclado_x::con_teclado(a->multivista()->ventana()); };
      // Return on the cell heard is its click, which leaves it heard.
      p.igual_al_pulsar = [](const std::string& w) {
        return tk::existe(w) && texto_o_nada(w).find("se escucha") != std::string::npos ? std::string("it is heard already")
                                                                                     : std::string();
      };
      // A cell's frame: the one heard wears an outline of its own, told from the ring by its colour.
      p.no_es_anillo = [this](const std::string& w) {
        Multivista& mv = *a->multivista();
        for (int i = 0; i < 4; ++i)
          if (!mv.nom(i).empty() && tk::existe(mv.nom(i)) && tk::llamar({"winfo", "parent", mv.nom(i)}).str() == w) return true;
        return false;
      };
    }
    return p;
  }

  // --- The walk --------------------------------------------------------------------------------

  struct Nodo {
    std::vector<Anillo> anillos;  // as they were last seen, with the widgets named as then
    std::string foco;             // the id of the widget with Tk's focus, in the row's window
    std::string familia;          // what it is one of: its widgets' paths, without their places
    bool dentro = false;          // the keyboard is in the page
    std::map<std::string, std::string> a;  // key -> the node it leads to
  };
  static constexpr const char* FUERA = "(out of the page)";

  bool en_raices(const std::string& w) {
    for (const auto& r : raices_)
      if (dentro(w, r)) return true;
    return false;
  }

  // A fault, noted once for each kind: `tipo` tells which are alike.
  void anotar(const std::string& tipo, const std::string& que) {
    if (veces_[tipo]++ == 0) fallos_.emplace_back(tipo, que);
  }

  // How the user gets where the keyboard is now: the shortest known keys from the page as it
  // opened to the node before the last key, then that key.
  std::string camino() {
    if (desde_apertura_.empty()) return "as it opened";
    std::vector<std::string> ks;
    const std::string antes = actual_;
    actual_ = inicio_;
    if (auto c = camino_a([&](const std::string& n) { return n == previo_; })) ks = *c;
    else ks.assign(desde_apertura_.begin(), desde_apertura_.end() - 1);
    actual_ = antes;
    ks.push_back(desde_apertura_.back());
    std::string r;
    for (const auto& k : ks) r += (r.empty() ? "" : " ") + k;
    return "after " + r;
  }

  // Where the keyboard is now, as a node of the walk; a fault of its rings is noted.
  std::string observar() {
    const auto rs = quietos();
    std::string k, familia;
    for (const auto& x : rs) {
      k += (k.empty() ? "" : " + ") + x.id;
      familia += (familia.empty() ? "" : " + ") + x.id_w.substr(0, x.id_w.find(' '));
    }
    if (rs.empty()) {
      std::ostringstream o;
      o << "(no ring; zone " << c().zona() << "/" << c().zona_lista() << ", Tk focus '" << foco() << "')";
      k = familia = o.str();
    }
    auto [it, nuevo] = nodos_.try_emplace(k);
    Nodo& n = it->second;
    n.anillos = rs;
    const std::string f = foco();
    if (!f.empty() && tk::existe(f) && tk::llamar({"winfo", "toplevel", f}).str() == fila_.ventana() && f != fila_.ventana())
      n.foco = id_de(f);
    if (nuevo) {
      orden_.push_back(k);
      n.familia = familia;
      n.dentro = rs.empty() ? fila_.teclado_dentro()
                            : std::any_of(rs.begin(), rs.end(), [&](const Anillo& x) { return en_raices(x.w); });
      if (n.dentro && rs.empty()) anotar(k, camino() + ": no ring shows where the keyboard is (" + k + ")");
      if (n.dentro && rs.size() > 1) {
        std::string cuales;
        for (const auto& x : rs) cuales += "\n      " + x.id;
        anotar(familia, camino() + ": " + std::to_string(rs.size()) + " rings at once:" + cuales);
      }
    }
    return k;
  }

  bool reabrir() {
    // The pointer rests where it lights nothing up.
    procesos::xdotool({"mousemove", "1910", "1075"});
    if (!fila_.abrir()) return false;
    desde_apertura_.clear();
    actual_ = inicio_ = al_abrir();
    return true;
  }
  // Where the keyboard is once the page has shown: its ring may come a moment after its lists.
  std::string al_abrir() {
    bombear_hasta([&] { return !anillos(fila_.ventana(), fila_.no_es_anillo).empty(); }, 3000);
    return observar();
  }

  std::string pulsar_y_ver(const std::string& k) {
    previo_ = actual_;
    tecla(k);
    desde_apertura_.push_back(k);
    return observar();
  }

  // The keys still to try from node `n`: all of them on the first few of a kind (the rows of a
  // list, the buttons of a column), then those that led on to another of the kind there, both
  // ways: the way to a row's or a column's first places does not hang on where a list's cursor
  // was left. Down and Right when none did.
  std::vector<std::string> por_probar(const std::string& n) {
    const Nodo& x = nodos_[n];
    std::vector<std::string> r;
    if (!x.dentro || n == FUERA) return r;
    int parecidos = 0;
    std::set<std::string> a_lo_largo;
    for (const auto& k : orden_) {
      const Nodo& y = nodos_[k];
      if (k == n || y.familia != x.familia || y.a.size() != teclas_del_recorrido().size()) continue;
      ++parecidos;
      for (const auto& [t, d] : y.a)
        if (d != k && d != FUERA && nodos_[d].familia == x.familia) a_lo_largo.insert(t);
    }
    if (a_lo_largo.empty()) a_lo_largo = {"Down", "Right"};
    for (const auto& t : teclas_del_recorrido())
      if (!x.a.count(t) && (parecidos < 3 || a_lo_largo.count(t))) r.push_back(t);
    return r;
  }

  // The shortest known way from the current node to one that `meta` accepts.
  std::optional<std::vector<std::string>> camino_a(const std::function<bool(const std::string&)>& meta) {
    std::map<std::string, std::pair<std::string, std::string>> de;  // node -> (previous, key)
    std::deque<std::string> cola{actual_};
    de[actual_] = {"", ""};
    while (!cola.empty()) {
      const std::string n = cola.front();
      cola.pop_front();
      if (meta(n)) {
        std::vector<std::string> ks;
        for (std::string x = n; x != actual_; x = de[x].first) ks.push_back(de[x].second);
        std::reverse(ks.begin(), ks.end());
        return ks;
      }
      const Nodo& nodo = nodos_[n];
      if (!nodo.dentro) continue;
      for (const auto& [k, d] : nodo.a)
        if (!de.count(d) && d != FUERA) {
          de[d] = {n, k};
          cola.push_back(d);
        }
    }
    return std::nullopt;
  }

  // Follows the known keys to a node `meta` accepts, opening the page again when it is lost.
  bool ir_a(const std::function<bool(const std::string&)>& meta) {
    for (int intento = 0; intento < 3; ++intento) {
      auto ks = camino_a(meta);
      if (!ks) {
        if (!reabrir()) return false;
        ks = camino_a(meta);
        if (!ks) return false;
      }
      bool ok = true;
      for (const auto& k : *ks) {
        const std::string desde = actual_;
        const std::string esperado = nodos_[desde].a[k];
        actual_ = pulsar_y_ver(k);
        if (!abierta() || actual_ != esperado) {
          // A key whose way depends on where a list's cursor was left (Right from the
          // categories to the title last chosen): the map keeps where it leads now.
          if (abierta() && nodos_[actual_].dentro) nodos_[desde].a[k] = actual_;
          ok = false;
          break;
        }
      }
      if (ok && meta(actual_)) return true;
      if (!abierta() && !reabrir()) return false;
    }
    return false;
  }

  bool abierta() {
    const std::string top = fila_.ventana();
    if (top.empty() || !tk::existe(top)) return false;
    for (const auto& r : raices_)
      if (!tk::existe(r) || !tk::llamar({"winfo", "viewable", r}).booleano() ||
          (r != top && tk::llamar({"winfo", "manager", r}).str().empty()))
        return false;
    return true;
  }

  // Every key tried from every node of the page the walk reaches.
  void recorrer(std::chrono::steady_clock::time_point fin) {
    int vanas = 0;
    const auto falta = [&](const std::string& n) { return !por_probar(n).empty(); };
    while (std::chrono::steady_clock::now() < fin) {
      if (!falta(actual_) && !ir_a(falta)) {
        if (std::none_of(orden_.begin(), orden_.end(), falta)) return;
        // What is left cannot be reached again from where the page opens.
        if (++vanas > 3) {
          for (const auto& k : orden_)
            if (falta(k) && !nodos_[k].anillos.empty()) anotar("vuelta " + k, "the walk never got back to " + k);
          return;
        }
        if (!reabrir()) return anotar("reabrir", "the page did not open again");
        continue;
      }
      vanas = 0;
      const std::string k = por_probar(actual_).front();
      const std::string desde = actual_;
      actual_ = pulsar_y_ver(k);
      nodos_[desde].a[k] = actual_;
      if (!abierta()) {
        // The key left the page (Left out of a card): it does so every time.
        nodos_[desde].a[k] = FUERA;
        nodos_[FUERA].dentro = false;
        if (!reabrir()) return anotar("reabrir", "the page did not open again");
        continue;
      }
      if (!nodos_[actual_].dentro) {
        // Out to the rail or the top bar: the way back must lead in again.
        const std::string fuera = actual_;
        actual_ = pulsar_y_ver(contraria(k));
        nodos_[fuera].a[contraria(k)] = actual_;
        if (!nodos_[actual_].dentro && !reabrir()) return anotar("reabrir", "the page did not open again");
      }
    }
    anotar("tiempo", "the walk did not end in its time");
  }

  // The widget of id `id` wore a ring, or held Tk's focus (a field), somewhere on the walk.
  bool alcanzado(const std::string& id) {
    for (const auto& k : orden_) {
      const Nodo& n = nodos_[k];
      if (!n.dentro) continue;
      if (n.foco == id || std::any_of(n.anillos.begin(), n.anillos.end(), [&](const Anillo& x) { return x.id == id; }))
        return true;
    }
    return false;
  }

  // The window that holds the keyboard now when it is neither the row's nor the main window.
  std::string otra_ventana() {
    const std::string f = foco();
    if (f.empty() || !tk::existe(f)) return {};
    const std::string top = tk::llamar({"winfo", "toplevel", f}).str();
    return top == fila_.ventana() || top == "." ? std::string() : top;
  }

  // What the page shows, to tell that a press did something.
  std::string foto() {
    std::string r = std::string(palabra(nav().seccion())) + "|" + std::to_string(static_cast<int>(nav().vista())) + "|";
    if (const auto& it = a->detalle()->item_abierto()) r += it->dump();
    const auto& sonando = VentanaMedios::r().actual();
    r += "|" + estado() + "|" + (sonando ? std::string(sonando->id()) : std::string());
    for (const auto& w : tk::llamar({"winfo", "children", "."}).elementos())
      if (tk::llamar({"winfo", "toplevel", w}).str() == w.str() && tk::mapeado(w.str())) r += "|top " + w.str();
    std::function<void(const std::string&)> hijos = [&](const std::string& w) {
      for (const auto& h : tk::llamar({"winfo", "children", w}).elementos()) {
        if (!tk::llamar({"winfo", "viewable", h}).booleano()) continue;
        r += "|" + h.str() + "=" + texto_o_nada(h.str());
        try {
          r += "/" + cget(h.str(), "-background");
        } catch (const tk::Error&) {
          // A widget without a background of its own.
        }
        hijos(h.str());
      }
    };
    for (const auto& x : raices_)
      if (tk::existe(x)) hijos(x);
    for (const auto& x : anillos(fila_.ventana(), fila_.no_es_anillo)) r += "|anillo " + x.id;
    return r;
  }

  // Space, else Return, typed with the ring on node `n` reaches what it does. A button's action
  // is lent to a mark for that key, so that it does not run: it may leave the page or open a
  // window. Anything else pressed must change what the page shows.
  // False when the press changed the page (its action ran rather than a lent mark).
  bool pulsar(const std::string& n) {
    const std::string nombre = nodos_[n].anillos.at(0).id;
    if (!ir_a([&](const std::string& x) { return x == n; })) {
      anotar("llegar " + n, nombre + ": the walk could not get back to it to press it");
      return true;
    }
    // The widgets as they are named now.
    if (observar() != n) {
      anotar("solo " + n, nombre + ": the ring moved by itself");
      return true;
    }
    const auto btn = ui::buscar<ui::Btn>(nodos_[n].anillos[0].w);
    const std::string antes = foto();
    bool pulsado = false;
    for (const char* k : {"space", "Return"}) {
      if (!btn && std::string(k) == "space") continue;
      auto marca = std::make_shared<bool>(false);
      std::function<void()> suya;
      if (btn) {
        suya = btn->command;
        btn->command = [marca] { *marca = true; };
      }
      tecla(k);
      pulsado = bombear_hasta([&] { return *marca || foto() != antes; }, btn ? 2000 : 5000);
      if (btn) btn->command = suya;
      if (pulsado) break;
    }
    if (!pulsado) anotar("pulsar " + n, nombre + ": neither Space nor Return typed on it did anything");
    if (foto() == antes) return true;
    // A window the press opened goes by its Escape, as a user closes it.
    for (int i = 0; i < 3; ++i) {
      const std::string otra = otra_ventana();
      if (otra.empty()) break;
      tecla("Escape");
      bombear_hasta([&] { return !tk::existe(otra) || !tk::mapeado(otra); }, 5000);
    }
    if (!reabrir()) anotar("reabrir", "the page did not open again");
    return false;
  }

  void comprobar(const std::string& nombre) {
    fila_ = pagina(nombre);
    ASSERT_TRUE(fila_.abrir) << nombre << " is no row of the table";
    raices_.clear();
    ASSERT_TRUE(fila_.abrir()) << "the page did not open";
    raices_ = fila_.raices();
    desde_apertura_.clear();
    actual_ = inicio_ = al_abrir();
    std::vector<std::string> todos, ids;
    for (const auto& r : raices_) controles_en(r, fila_.ventana(), todos);
    for (const auto& w : todos) ids.push_back(id_de(w));
    const auto t = std::chrono::steady_clock::now();
    recorrer(t + std::chrono::seconds(120));
    for (const auto& id : ids)
      if (!alcanzado(id)) anotar("llegar " + id, id + " is never reached by Tab or the arrows");
    // Each place the ring stops at, pressed once: a widget, or one place of each canvas.
    std::set<std::string> vistos;
    for (const auto& k : std::vector<std::string>(orden_)) {
      if (std::chrono::steady_clock::now() > t + std::chrono::seconds(200)) {
        anotar("tiempo", "the presses did not end in their time");
        break;
      }
      const Nodo n = nodos_[k];
      if (!n.dentro || n.anillos.size() != 1 || !en_raices(n.anillos[0].w) || es_campo(n.anillos[0].w)) continue;
      if (!fila_.igual_al_pulsar(n.anillos[0].w).empty()) continue;
      if (!vistos.insert(n.anillos[0].id_w).second) continue;
      // Of a column of alike places whose presses change the page (the competitions), the
      // first few: the rest are pressed alike, and each needs the page opened again.
      if (reales_[n.familia] >= 3) continue;
      if (!pulsar(k)) ++reales_[n.familia];
    }
    std::string todo;
    for (const auto& [tipo, que] : fallos_)
      todo += "\n  " + que + (veces_[tipo] > 1 ? " (and " + std::to_string(veces_[tipo] - 1) + " more like it)" : "");
    EXPECT_TRUE(fallos_.empty()) << nombre << ":" << todo;
  }

  Pagina fila_;
  std::vector<std::string> raices_;
  std::map<std::string, Nodo> nodos_;
  std::vector<std::string> orden_;  // the nodes in the order the walk met them
  std::string actual_, inicio_, previo_;  // where the keyboard is, was as the page opened, and before the last key
  std::vector<std::string> desde_apertura_;
  std::vector<std::pair<std::string, std::string>> fallos_;  // (kind, what)
  std::map<std::string, int> veces_;
  std::map<std::string, int> reales_;  // presses that changed the page, by the family pressed
  fakes::ApiDeportesFalsa api;
};

class ContratoPaginas : public PaginasConTeclado, public ::testing::WithParamInterface<const char*> {};

TEST_P(ContratoPaginas, CadaControlSeAlcanzaConUnAnilloYSePulsa) { comprobar(GetParam()); }

INSTANTIATE_TEST_SUITE_P(Paginas, ContratoPaginas,
                         ::testing::Values("inicio", "vivo", "peliculas", "series", "ficha_pelicula", "ficha_serie",
                                           "guia", "estadisticas", "busqueda", "favoritos", "recientes", "multivista"),
                         [](const ::testing::TestParamInfo<const char*>& i) { return std::string(i.param); });

// The series card opened again by a click on its poster while an episode plays, then walked and
// pressed with keys alone: it shows its ring at once on its first button; Right goes through
// every button, the ✕, the view tabs and the seasons in the order they show, with one ring at
// each; Return on a season shows it, Down goes into its episodes and Up from the first episode
// back to that season; Space on "Más como esto" shows it and Down reaches its first title; Up
// climbs back to the buttons and the ✕, whose Return closes the card and rings the titles.
class FichaDeSerie : public PaginasConTeclado {
 protected:
  // The one ring the main window shows, "" (with why) when there are none or more.
  std::string anillo() {
    const auto rs = quietos();
    if (rs.size() != 1) {
      std::string r = std::to_string(rs.size()) + " rings:";
      for (const auto& x : rs) r += " " + x.id;
      ADD_FAILURE() << r;
      return {};
    }
    return rs[0].caja.empty() ? texto_o_nada(rs[0].w) : rs[0].w;
  }
  // `k` typed, and the ring's text (or canvas) after it.
  std::string con(const char* k) {
    tecla(k);
    return anillo();
  }
};

TEST_F(FichaDeSerie, SeAbrePorUnClicYCadaBotonSeAlcanzaYSePulsaConTeclas) {
  ASSERT_TRUE(por_el_rail(Seccion::series) && listas(Seccion::series));
  const std::string muro = b().lista_items()->cv();
  const std::string card = b().f_detalle();
  const auto clic_en_el_poster = [&] {
    procesos::xdotool({"mousemove", std::to_string(num(muro, "rootx") + 80), std::to_string(num(muro, "rooty") + 100),
                       "click", "1", "mousemove", "1910", "1075"});
    return bombear_hasta([&] {
      const auto& l = a->detalle()->episodios();
      return tk::mapeado(card) && l && !l->pendiente() && l->cuantos() > 0 &&
             !nucleo::dibujado(card + ".cv", "Cargando detalles…");
    }, 60000);
  };
  // The card seen once, so that it comes back whole at once.
  ASSERT_TRUE(clic_en_el_poster());
  a->detalle()->ocultar_detalle();
  // An episode of the first series plays.
  const auto& serie = x.catalogo().entradas(fakes::Seccion::series).at(0);
  const auto eps = x.catalogo().episodios(0);
  auto ep = std::make_shared<ItemCatalogo>();
  ep->poner_tipo(TipoItem::episodio);
  ep->poner_id(std::to_string(eps.at(0).id));
  ep->poner_nombre(eps.at(0).titulo);
  ep->poner_extension(eps.at(0).ext);
  ep->poner_serie_id(std::to_string(serie.id));
  ep->poner_serie_nombre(serie.nombre);
  ASSERT_NO_FATAL_FAILURE(reproducir(ep));
  // Back to the wall by the rail, and a click of the pointer on the first poster.
  ASSERT_TRUE(por_el_rail(Seccion::series) && listas(Seccion::series));
  ASSERT_TRUE(clic_en_el_poster());
  ASSERT_TRUE(bombear_hasta([&] { return teclado_x::con_teclado("."); })) << teclado_x::donde_teclado();
  const std::string primero = anillo();
  EXPECT_TRUE(primero.starts_with("▶")) << "the card opened with its ring on '" << primero << "'";

  // Right, in the order they show, each with one ring, until it goes no further.
  std::vector<std::string> vistos{primero};
  for (int i = 0; i < 20; ++i) {
    const std::string t = con("Right");
    if (t == vistos.back()) break;
    vistos.push_back(t);
  }
  const std::vector<std::string> orden = {"+ MI LISTA", "📺  Al TV", "🎬  Tráiler", "✕", "Episodios", "Más como esto",
                                          "Temporada 1", "Temporada 2"};
  std::size_t j = 0;
  for (const auto& t : vistos)
    if (j < orden.size() && t == orden[j]) ++j;
  EXPECT_EQ(j, orden.size()) << ::testing::PrintToString(vistos);

  // Return on "Temporada 2" shows it; Down goes into its episodes, Up from the first back to it.
  for (int i = 0; i < 10 && anillo() != "Temporada 2"; ++i) tecla("Left");
  ASSERT_EQ(anillo(), "Temporada 2");
  const auto primer_ep = [&] { return a->detalle()->cola_episodios().at(0).at("id").get<std::string>(); };
  const std::string de_la_1 = primer_ep();
  tecla("Return");
  ASSERT_TRUE(bombear_hasta([&] { return primer_ep() != de_la_1; })) << "Return showed the second season";
  EXPECT_EQ(anillo(), "Temporada 2");
  EXPECT_EQ(con("Down"), a->detalle()->episodios()->cv()) << "Down went into the episodes";
  EXPECT_EQ(a->detalle()->episodios()->seleccion(), 0);
  EXPECT_EQ(con("Up"), "Temporada 2") << "Up from the first episode";

  // Space on "Más como esto" shows its titles; Down reaches the first.
  EXPECT_EQ(con("Up"), "Episodios");
  EXPECT_EQ(con("Right"), "Más como esto");
  tecla("space");
  const std::string mas = card + ".bot.cuerpo.mas.cv";
  ASSERT_TRUE(bombear_hasta([&] { return tk::mapeado(mas); })) << "Space showed \"Más como esto\"";
  EXPECT_EQ(anillo(), "Más como esto");
  EXPECT_EQ(con("Down"), mas) << "Down reached a title";

  // Up to the buttons: Space on "+ MI LISTA" adds the series to the list; the ✕ closes the card.
  EXPECT_EQ(con("Up"), "Más como esto");
  EXPECT_TRUE(con("Up").starts_with("▶"));
  for (int i = 0; i < 4 && anillo() != "+ MI LISTA"; ++i) tecla("Right");
  ASSERT_EQ(anillo(), "+ MI LISTA");
  const app::Json abierta = *a->detalle()->item_abierto();
  tecla("space");
  EXPECT_TRUE(bombear_hasta([&] { return a->memoria()->es_fav(abierta); })) << "Space added the series to the list";
  EXPECT_EQ(con("Up"), "✕");
  tecla("Return");
  EXPECT_TRUE(bombear_hasta([&] { return !a->detalle()->item_abierto() && !tk::mapeado(card); })) << "Return on ✕";
  EXPECT_EQ(anillo(), muro) << "the ring back on the titles";
}

}  // namespace
