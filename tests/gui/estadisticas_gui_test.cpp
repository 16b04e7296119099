// The statistics page in the real main window, against the fake sports API and a loopback
// crest server: opened from the rail, a league's table drawn with crests, the live table while
// a game is in play and the fetched one after, a team panel opened from a row and from a
// search, two groups, basketball, a ranking, racing, a cup with and without groups, the arrow
// keys over the rows, the left column by keys typed through the X server, every control of the
// page by Tab and the arrows with one ring at a time, and a starred team that survives a
// restart.
#include "app/entorno_nucleo.h"

#include "anillos.h"
#include "app/ventana/app.h"
#include "catalogo/ventana/navegacion.h"
#include "deportes/estadisticas.h"
#include "deportes/ventana/pagina_estadisticas.h"
#include "fakes/api_deportes_falsa.h"
#include "fakes/servidor_falso.h"
#include "gui/gestos.h"
#include "gui/teclado_x.h"
#include "tecla_tabla.h"
#include "imagen/imagen.h"
#include "reproduccion/ventana/controles.h"
#include "tk/tk.h"
#include "ui/barra_superior.h"
#include "ui/esqueleto.h"
#include "ui/rail.h"
#include "ui/tip.h"
#include "ventana_medios.h"
#include "gui/app_por_dentro.h"
#include "gui/pagina_estadisticas_por_dentro.h"

#include <atomic>
#include <initializer_list>
#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

using gestos::clic;
using nucleo::bombear_hasta;
using Json = nlohmann::json;

namespace {

namespace est = estadisticas;

fakes::OpcionesXtream panel_de_estadisticas() {
  fakes::OpcionesXtream op;
  op.cuenta.formatos = {"ts"};
  op.catalogo.canales = 2;
  op.catalogo.peliculas = 1;
  op.catalogo.series = 1;
  return op;
}

std::vector<std::string> hijos(const std::string& w) {
  std::vector<std::string> r;
  if (!tk::existe(w)) return r;
  for (const auto& h : tk::llamar({"winfo", "children", w}).elementos()) r.push_back(h.str());
  return r;
}

// Every label and button text under `w`, depth first.
void textos_bajo(const std::string& w, std::vector<std::pair<std::string, std::string>>& r) {
  for (const auto& h : hijos(w)) {
    if (tk::llamar({"winfo", "class", h}).str() == "Label") r.emplace_back(tk::llamar({h, "cget", "-text"}).str(), h);
    textos_bajo(h, r);
  }
}
std::string widget_con(const std::string& raiz, const std::string& texto) {
  std::vector<std::pair<std::string, std::string>> r;
  textos_bajo(raiz, r);
  for (const auto& [t, w] : r)
    if (t == texto) return w;
  return {};
}
bool hay_texto(const std::string& raiz, const std::string& texto) { return !widget_con(raiz, texto).empty(); }

// One standings entry of the sports API.
Json entrada(const std::string& id, const std::string& nombre, const std::string& logo, int rank,
             std::vector<std::pair<std::string, std::string>> stats) {
  Json s = Json::array({{{"name", "rank"}, {"displayValue", std::to_string(rank)}}});
  for (const auto& [k, v] : stats) s.push_back({{"name", k}, {"displayValue", v}});
  return {{"team", {{"id", id}, {"displayName", nombre}, {"logo", logo}}}, {"stats", s}};
}
Json futbol(const std::string& id, const std::string& nombre, const std::string& logo, int rank, int pts) {
  return entrada(id, nombre, logo, rank,
                 {{"gamesPlayed", "10"}, {"wins", "5"}, {"ties", "2"}, {"losses", "3"}, {"pointDifferential", "0"},
                  {"points", std::to_string(pts)}, {"pointsFor", "10"}});
}
Json juego(const std::string& local, int gl, const std::string& visita, int gv) {
  return {{"competitions",
           Json::array({{{"status", {{"displayClock", "60:00"}, {"type", {{"state", "in"}, {"shortDetail", "60'"}}}}},
                         {"competitors", Json::array({{{"homeAway", "home"}, {"team", {{"id", local}}}, {"score", std::to_string(gl)}},
                                                      {{"homeAway", "away"}, {"team", {{"id", visita}}}, {"score", std::to_string(gv)}}})}}})}};
}
Json copa(const std::string& fase, const std::string& logo) {
  return {{"leagues", Json::array({{{"season", {{"year", 2026}, {"startDate", "2026-01-01T04:00Z"}, {"endDate", "2026-12-31T03:59Z"}}}}})},
          {"events", Json::array({{{"id", "1"}, {"date", "2026-04-08T19:00Z"}, {"season", {{"year", 2026}, {"slug", fase}}},
                                   {"competitions", Json::array({{{"status", {{"type", {{"state", "post"}, {"shortDetail", "FT"}}}}},
                                                                  {"competitors", Json::array({{{"homeAway", "home"}, {"team", {{"shortDisplayName", "Local Copa"}, {"logo", logo}}}, {"score", "2"}},
                                                                                               {{"homeAway", "away"}, {"team", {{"shortDisplayName", "Visita Copa"}}}, {"score", "1"}}})}}})}}})}};
}

class Estadisticas : public VentanaMedios {
 protected:
  Estadisticas() : VentanaMedios(panel_de_estadisticas()) {}

  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(VentanaMedios::SetUp());
    poner_entorno("KUVO_DEPORTES", api.url());
    // A crest drawn by the test, on its own loopback host.
    imagen::Imagen im(32, 32, imagen::Color{200, 30, 30, 255});
    const auto png = imagen::codificar_png(im);
    escudos.responder("/escudo.png", fakes::Guion{.tipo = "image/png", .cuerpo = std::string(png.begin(), png.end())});
    const std::string logo = escudos.url("/escudo.png");

    const Json chi = {{"standings", {{"seasonDisplayName", "2026 Primera"},
                                     {"entries", Json::array({futbol("1", "Colo-Colo", logo, 1, 21), futbol("2", "Cobreloa", logo, 2, 20),
                                                              futbol("3", "Everton", logo, 3, 18), futbol("4", "Audax", logo, 4, 19)})}}}};
    api.fijar(fakes::ruta_posiciones("soccer/chi.1"), fakes::json(chi.dump()));
    // Audax beats Colo-Colo while the test watches: both move in the provisional table.
    marcador_vivo(Json{{"events", Json::array({juego("4", 3, "1", 0)})}});
    const Json cal = {{"events", Json::array({
        {{"date", "2026-02-01T23:00Z"}, {"competitions", Json::array({{{"status", {{"type", {{"completed", true}}}}},
            {"competitors", Json::array({{{"homeAway", "home"}, {"team", {{"id", "2"}}}, {"score", "2"}},
                                         {{"homeAway", "away"}, {"team", {{"id", "3"}, {"displayName", "Everton"}}}, {"score", "0"}}})}}})}},
        {{"date", "2030-03-08T23:00Z"}, {"competitions", Json::array({{{"status", {{"type", {{"completed", false}}}}},
            {"competitors", Json::array({{{"homeAway", "away"}, {"team", {{"id", "2"}}}},
                                         {{"homeAway", "home"}, {"team", {{"id", "1"}, {"displayName", "Colo-Colo"}}}}})}}})}}})}};
    api.fijar(fakes::ruta_sitio("soccer/chi.1", "teams/2/schedule"), fakes::json(cal.dump()));
    const Json grupos = {{"children", Json::array({
        {{"name", "Group A"}, {"standings", {{"entries", Json::array({futbol("10", "Club Uno", logo, 1, 9), futbol("11", "Club Dos", logo, 2, 6)})}}}},
        {{"name", "Group B"}, {"standings", {{"entries", Json::array({futbol("12", "Club Tres", logo, 1, 7), futbol("13", "Club Cuatro", logo, 2, 3)})}}}}})}};
    api.fijar(fakes::ruta_posiciones("soccer/conmebol.libertadores"), fakes::json(grupos.dump()));
    const Json nba = {{"standings", {{"entries", Json::array({
        entrada("13", "Lakers", logo, 1, {{"wins", "50"}, {"losses", "20"}, {"winPercent", ".714"}, {"gamesBehind", "0"}}),
        entrada("14", "Celtics", logo, 2, {{"wins", "45"}, {"losses", "25"}, {"winPercent", ".643"}, {"gamesBehind", "5"}})})}}}};
    api.fijar(fakes::ruta_posiciones("basketball/nba"), fakes::json(nba.dump()));
    api.fijar(fakes::ruta_sitio("tennis/atp", "rankings"),
              fakes::json(R"({"rankings": [{"name": "ATP", "ranks": [{"current": 1, "points": 9590, "athlete": {"id": "7", "displayName": "Jugador Uno"}}]}]})"));
    api.fijar(fakes::ruta_posiciones("racing/f1"),
              fakes::json(R"({"children": [{"name": "Driver Standings", "standings": {"entries": [{"athlete": {"id": "46", "displayName": "Piloto Uno"}, "stats": [{"name": "rank", "displayValue": "1"}, {"name": "championshipPts", "displayValue": "410"}]}]}}]})"));
    // Copa Chile has phases and a group table; the FA Cup phases only.
    api.fijar(fakes::ruta_marcador("soccer/chi.copa_chi"), fakes::json(copa("quarterfinals", logo).dump()));
    api.fijar(fakes::ruta_posiciones("soccer/chi.copa_chi"), fakes::json(grupos.dump()));
    api.fijar(fakes::ruta_marcador("soccer/eng.fa"), fakes::json(copa("round-of-16", logo).dump()));
    api.fijar(std::string(fakes::RUTA_BUSQUEDA_EQUIPOS), "query", "Cobre",
              fakes::json(R"({"items": [{"type": "team", "sport": "soccer", "league": "chi.1", "uid": "s:600~l:740~t:2", "displayName": "Cobreloa"}]})"));
  }

  void marcador_vivo(const Json& j) { api.fijar(fakes::ruta_marcador("soccer/chi.1"), fakes::json(j.dump())); }

  // The page's reader on the fake, with a clock the test moves.
  void abrir_pagina() {
    est::Estadisticas::Config c;
    c.base = api.url();
    c.busqueda = api.url();
    c.reloj = [this] { return reloj.load(); };
    a->stats()->fijar_datos(std::make_shared<est::Estadisticas>(std::move(c)));
    a->cfg()->set("tema", "");
    clic(a->esqueleto()->rail().boton(Seccion::estadisticas)->fila);
    ASSERT_TRUE(bombear_hasta([&] { return a->navegacion()->seccion() == Seccion::estadisticas; }));
  }

  PaginaEstadisticas& s() { return *a->stats(); }
  const PaginaEstadisticas::Estado& st() { return s().estado(); }
  bool cargada(const std::string& liga) { return st().liga.id == liga && !st().cargando && (st().tabla || st().copa); }
  std::vector<std::string> textos() { return nucleo::textos(s().lienzo()); }
  bool dibuja(const std::string& t) {
    for (const auto& x : textos())
      if (x.find(t) != std::string::npos) return true;
    return false;
  }
  // Clicks the first row of the team `id` on the table canvas.
  void clic_fila(const std::string& id, const char* boton = "1") {
    const std::string cv = s().lienzo();
    std::string tag;
    for (const auto& i : tk::llamar({cv, "find", "all"}).elementos())
      for (const auto& t : tk::llamar({cv, "gettags", i}).elementos())
        if (t.str().starts_with("fila_" + id + "_") && tag.empty()) tag = t.str();
    ASSERT_FALSE(tag.empty()) << id;
    const auto caja = tk::llamar({cv, "bbox", tag}).elementos();
    const int x = caja[0].entero() + 60, y = (caja[1].entero() + caja[3].entero()) / 2;
    const int y0 = static_cast<int>(tk::llamar({cv, "canvasy", 0}).real());
    tk::llamar({"event", "generate", cv, "<Motion>", "-x", x, "-y", y - y0});
    tk::llamar({"event", "generate", cv, std::string("<ButtonPress-") + boton + ">", "-x", x, "-y", y - y0});
    tk::llamar({"event", "generate", cv, std::string("<ButtonRelease-") + boton + ">", "-x", x, "-y", y - y0});
  }
  bool escudos_puestos() {
    const std::string cv = s().lienzo();
    int con = 0, sin = 0;
    for (const auto& i : tk::llamar({cv, "find", "all"}).elementos()) {
      if (tk::llamar({cv, "type", i}).str() != "image") continue;
      (tk::llamar({cv, "itemcget", i, "-image"}).str().empty() ? sin : con) += 1;
    }
    return con > 0 && sin == 0;
  }
  // A competition of the list, when its sport's list shows it; else found by the search.
  void competicion(const std::string& nombre, bool buscando = false) {
    if (buscando) {
      tk::llamar({"set", s().var_busqueda(), nombre});
      ASSERT_TRUE(bombear_hasta([&] { return hay_texto(s().izquierda(), nombre); })) << nombre;
    }
    const std::string w = widget_con(s().izquierda(), nombre);
    ASSERT_FALSE(w.empty()) << nombre;
    clic(w);
  }

  fakes::ApiDeportesFalsa api;
  fakes::ServidorFalso escudos;
  std::atomic<double> reloj{2'000'000'000};
};

TEST_F(Estadisticas, LigasEnVivoEquiposCopasTeclasYTuEquipo) {
  ASSERT_NO_FATAL_FAILURE(abrir_conectado());
  ASSERT_NO_FATAL_FAILURE(abrir_pagina());

  // The first league of the catalogue, drawn with crests, turns into the live table.
  ASSERT_TRUE(bombear_hasta([&] { return cargada("chi.1") && st().vivos == 1; }, 30000)) << st().error;
  EXPECT_EQ(tk::llamar({s().titulo(), "cget", "-text"}).str(), "Primera División · Chile 2026");
  EXPECT_TRUE(dibuja("EN VIVO · tabla provisional (1 partido en juego)"));
  EXPECT_TRUE(dibuja("3–0")) << "Audax's live score pill";
  EXPECT_EQ(s().espera_vivo(), 30000);
  EXPECT_EQ(est::filas(st().tabla.get()).front().id, "4") << "Audax leads the provisional table";
  ASSERT_TRUE(bombear_hasta([&] { return escudos_puestos(); }, 20000));

  // The game ends: the next refresh shows the fetched table again and slows down.
  marcador_vivo(Json{{"events", Json::array()}});
  reloj = reloj + 31;
  PaginaEstadisticasPorDentro(s()).stats_vivo(st().liga);
  ASSERT_TRUE(bombear_hasta([&] { return st().vivos == 0 && st().tabla == st().oficial; }, 20000));
  EXPECT_FALSE(dibuja("EN VIVO"));
  EXPECT_EQ(s().espera_vivo(), 120000);

  // A row opens its team: figures at once, results and next match once the calendar comes.
  ASSERT_NO_FATAL_FAILURE(clic_fila("2"));
  ASSERT_TRUE(bombear_hasta([&] { return st().equipo && st().equipo->id == "2"; }));
  EXPECT_TRUE(hay_texto(s().panel(), "Cobreloa"));
  EXPECT_TRUE(hay_texto(s().panel(), "Dif. de gol"));
  EXPECT_TRUE(widget_con(s().panel(), "0").size()) << "a zero difference is a figure";
  ASSERT_TRUE(bombear_hasta([&] { return hay_texto(s().panel(), "ÚLTIMOS PARTIDOS"); }, 20000));
  EXPECT_TRUE(hay_texto(s().panel(), "vs Everton"));
  EXPECT_TRUE(hay_texto(s().panel(), "PRÓXIMO"));
  EXPECT_TRUE(hay_texto(s().panel(), "en Colo-Colo  ·  08/03 · 20:00"));

  // Keys walk the rows and stop at the ends.
  ASSERT_TRUE(nucleo::tecla(".", "<Down>"));
  ASSERT_TRUE(bombear_hasta([&] { return st().equipo && st().equipo->id == "3"; }));
  for (int i = 0; i < 3; ++i) ASSERT_TRUE(nucleo::tecla(".", "<Down>"));
  ASSERT_TRUE(bombear_hasta([&] { return st().equipo && st().equipo->id == "4"; }));
  ASSERT_TRUE(nucleo::tecla(".", "<Up>"));
  ASSERT_TRUE(bombear_hasta([&] { return st().equipo && st().equipo->id == "3"; }));

  // Two groups, each under its name.
  ASSERT_NO_FATAL_FAILURE(competicion("Copa Libertadores"));
  ASSERT_TRUE(bombear_hasta([&] { return cargada("conmebol.libertadores"); }, 20000));
  EXPECT_TRUE(dibuja("Grupo A") && dibuja("Grupo B") && dibuja("Club Cuatro"));
  EXPECT_FALSE(st().equipo);

  // A cup: its phases under "Partidos", its group table under "Grupos".
  ASSERT_NO_FATAL_FAILURE(competicion("Copa Chile"));
  ASSERT_TRUE(bombear_hasta([&] { return cargada("chi.copa_chi") && st().copa; }, 20000));
  EXPECT_TRUE(dibuja("Cuartos de final"));
  EXPECT_TRUE(dibuja("2 – 1"));
  EXPECT_TRUE(dibuja("08/04 · 15:00"));
  const std::string grupos_tab = widget_con(s().lienzo(), "Grupos");
  ASSERT_FALSE(grupos_tab.empty());
  ASSERT_TRUE(nucleo::tecla(".", "<Next>")) << "Page Down scrolls a cup's matches";
  clic(grupos_tab);
  ASSERT_TRUE(bombear_hasta([&] { return st().grupos && dibuja("Club Tres"); }));
  // A cup without a group table shows no tabs.
  ASSERT_NO_FATAL_FAILURE(competicion("FA Cup", true));
  ASSERT_TRUE(bombear_hasta([&] { return cargada("eng.fa"); }, 20000));
  EXPECT_TRUE(dibuja("Octavos de final"));
  EXPECT_TRUE(widget_con(s().lienzo(), "Grupos").empty());

  // Basketball through its chip, a ranking and racing.
  clic(widget_con(s().izquierda(), "Básquetbol"));
  ASSERT_TRUE(bombear_hasta([&] { return hay_texto(s().izquierda(), "NBA"); }));
  ASSERT_NO_FATAL_FAILURE(competicion("NBA"));
  ASSERT_TRUE(bombear_hasta([&] { return cargada("nba") && dibuja("Celtics"); }, 20000));
  EXPECT_TRUE(dibuja(".643"));
  ASSERT_NO_FATAL_FAILURE(clic_fila("14"));
  ASSERT_TRUE(bombear_hasta([&] { return hay_texto(s().panel(), "Distancia"); }));
  // Starred from its panel; kept per profile.
  clic(widget_con(s().panel(), "☆  Marcar como tu equipo"));
  ASSERT_TRUE(bombear_hasta([&] { return hay_texto(s().panel(), "★  Es tu equipo"); }));
  EXPECT_EQ(a->cfg()->get("stats_fav"), (app::CfgPerfil::Json{{"liga", "nba"}, {"id", "14"}, {"nombre", "Celtics"},
                                                             {"logo", escudos.url("/escudo.png")}}));
  EXPECT_EQ(estado(), "Celtics es tu equipo ★");
  EXPECT_TRUE(hay_texto(s().izquierda(), "★  Celtics"));

  clic(widget_con(s().izquierda(), "Tenis"));
  ASSERT_TRUE(bombear_hasta([&] { return hay_texto(s().izquierda(), "Ranking ATP"); }));
  ASSERT_NO_FATAL_FAILURE(competicion("Ranking ATP"));
  ASSERT_TRUE(bombear_hasta([&] { return cargada("atp") && dibuja("Jugador Uno"); }, 20000));
  EXPECT_TRUE(dibuja("Nombre"));
  ASSERT_NO_FATAL_FAILURE(competicion("Fórmula 1", true));
  ASSERT_TRUE(bombear_hasta([&] { return cargada("f1") && dibuja("Piloto Uno"); }, 20000));
  EXPECT_TRUE(dibuja("410"));

  // A remote search finds a team of another league and opens it there.
  tk::llamar({"set", s().var_busqueda(), "Cobre"});
  ASSERT_TRUE(bombear_hasta([&] { return hay_texto(s().izquierda(), "Cobreloa  ·  Primera División · Chile"); }, 20000));
  clic(widget_con(s().izquierda(), "Cobreloa  ·  Primera División · Chile"));
  ASSERT_TRUE(bombear_hasta([&] { return cargada("chi.1") && st().equipo && st().equipo->id == "2"; }, 20000));
  EXPECT_EQ(tk::llamar({"set", s().var_busqueda()}).str(), "");
  EXPECT_TRUE(hay_texto(s().panel(), "Cobreloa"));

  // The panel's search button hands the name to the program-wide search.
  clic(widget_con(s().panel(), "Ver sus partidos en la Guía"));
  ASSERT_TRUE(bombear_hasta([&] { return a->navegacion()->seccion() == Seccion::busqueda; }));
  EXPECT_EQ(tk::llamar({a->esqueleto()->barra().e_buscar(), "get"}).str(), "Cobreloa");

  // After a restart the page opens on the starred team's league with that team chosen.
  AppPorDentro::flush_config(*a);
  a.reset();
  ASSERT_NO_FATAL_FAILURE(abrir_conectado());
  ASSERT_NO_FATAL_FAILURE(abrir_pagina());
  ASSERT_TRUE(bombear_hasta([&] { return cargada("nba") && st().equipo && st().equipo->id == "14"; }, 30000));
  EXPECT_TRUE(hay_texto(s().panel(), "★  Es tu equipo"));
  EXPECT_TRUE(dibuja("Celtics  ★"));
}

// Each sport chip shows that sport: its first competition's table under its name, never the
// football table left behind, with a line under the title that fits what the list shows; and
// nothing pops up over the results while the pointer rests on the search box.
TEST_F(Estadisticas, CadaDeporteMuestraSuPrimeraCompeticion) {
  ASSERT_NO_FATAL_FAILURE(abrir_conectado());
  ASSERT_NO_FATAL_FAILURE(abrir_pagina());
  ASSERT_TRUE(bombear_hasta([&] { return cargada("chi.1"); }, 20000));
  const std::string futbol = tk::llamar({s().titulo(), "cget", "-text"}).str();
  const auto sub = [&] {
    std::vector<std::pair<std::string, std::string>> r;
    textos_bajo(tk::llamar({"winfo", "parent", s().titulo()}).str(), r);
    for (const auto& [t, w] : r)
      if (t.starts_with("Datos de ESPN")) return t;
    return std::string("(sin línea)");
  };
  EXPECT_NE(sub().find("clic en un equipo"), std::string::npos) << sub();
  for (const std::string d : {"Tenis", "Básquetbol", "Fútbol"}) {
    SCOPED_TRACE(d);
    clic(widget_con(s().izquierda(), d));
    ASSERT_TRUE(bombear_hasta([&] { return st().deporte == d; }));
    EXPECT_EQ(st().liga.deporte, d);
    std::string primera;
    for (const est::LigaEstadisticas& l : est::LIGAS())
      if (l.deporte == d && primera.empty()) primera = l.nombre;
    ASSERT_TRUE(bombear_hasta([&] { return !st().cargando; }, 20000));
    const std::string titulo = tk::llamar({s().titulo(), "cget", "-text"}).str();
    EXPECT_NE(titulo.find(primera), std::string::npos) << titulo;
    if (d != "Fútbol") {
      EXPECT_NE(titulo, futbol);
    }
    // A ranking lists players: no team to click.
    EXPECT_EQ(sub().find("clic en un equipo") != std::string::npos, !st().liga.ranking) << sub();
  }
  const std::string entrada = tk::llamar({"winfo", "parent", s().izquierda()}).str() + ".e";
  ASSERT_TRUE(tk::existe(entrada));
  // Its tooltip opens above it, clear of the results listed right under it.
  tk::llamar({"focus", "-force", entrada});
  std::shared_ptr<ui::Tip> tip;
  ASSERT_TRUE(bombear_hasta([&] {
    tip = ui::Tip::actual();
    return tip && tip->w() == entrada && !tip->tw().empty() && tk::mapeado(tip->tw());
  }, 5000));
  EXPECT_EQ(tip->texto(), "Buscar equipo o liga");
  tk::actualizar();
  const auto raiz = [](const std::string& w, const char* q) { return tk::llamar({"winfo", q, w}).entero(); };
  EXPECT_LE(raiz(tip->tw(), "rooty") + raiz(tip->tw(), "height"), raiz(entrada, "rooty")) << "the tooltip covers the results";
}

// The left column by the keyboard alone, keys typed through the X server. Tab comes to it after
// the top bar, on its search entry, and goes on through each sport chip to the competitions,
// its ring on the open one; Up and Down walk the search entry, the sport chips and the
// competitions, scrolling the list to the ringed one; Space or Return picks; a
// competition opens with the keyboard in its table, whose Left comes back to the column and
// Escape leaves it again; a team typed in the entry is picked from the results by Down and
// Return.
TEST_F(Estadisticas, LaColumnaDeDeportesYCompeticionesSeRecorreConElTeclado) {
  using teclado_x::con_teclado;
  using teclado_x::donde_teclado;
  using teclado_x::teclear;
  ASSERT_NO_FATAL_FAILURE(abrir_conectado());
  a->cfg()->set("bienvenida_ok", true);
  ASSERT_NO_FATAL_FAILURE(abrir_pagina());
  ASSERT_TRUE(bombear_hasta([&] { return cargada("chi.1"); }, 30000)) << st().error;
  tk::llamar({"focus", "-force", "."});
  ASSERT_TRUE(bombear_hasta([&] { return con_teclado("."); })) << donde_teclado();
  const Controles& c = *a->controles();
  const auto pulsar = [](std::initializer_list<const char*> ks) {
    for (const char* k : ks) {
      teclear({k});
      nucleo::bombear_durante(120);
    }
  };
  const auto lugar = [&](const std::string& texto) { return widget_con(s().izquierda(), texto); };
  const auto anillo = [&](const std::string& w) {
    return !w.empty() && tk::llamar({w, "cget", "-highlightthickness"}).entero() == 2;
  };
  // Down until the ring is on `texto`, as a user presses it.
  const auto bajar_hasta = [&](const std::string& texto) {
    for (int i = 0; i < 12 && s().columna_cursor() != lugar(texto); ++i) pulsar({"Down"});
    return s().columna_cursor() == lugar(texto);
  };

  for (int i = 0; i < 6 && c.zona() != teclado::Zona::columna; ++i) pulsar({teclado_x::tab().c_str()});
  ASSERT_EQ(c.zona(), teclado::Zona::columna) << "Tab reaches the column";
  const std::string entrada = s().izquierda().substr(0, s().izquierda().rfind('.')) + ".e";
  EXPECT_EQ(s().columna_cursor(), entrada) << "the ring starts on the search entry";
  EXPECT_EQ(tk::llamar({"focus"}).str(), entrada);
  for (const char* chip : {"Fútbol", "Tenis", "Básquetbol", "Fórmula 1", "Fútbol americano"}) {
    pulsar({teclado_x::tab().c_str()});
    EXPECT_EQ(s().columna_cursor(), lugar(chip)) << "Tab stops at each chip";
  }
  pulsar({teclado_x::tab().c_str()});
  EXPECT_EQ(s().columna_cursor(), lugar("Primera División · Chile")) << "then on the open competition";
  EXPECT_TRUE(anillo(s().columna_cursor()));

  // The last competition of a long list comes into view.
  const std::string ligas_cv = s().izquierda() + ".ligas.cv";
  ASSERT_TRUE(tk::existe(ligas_cv));
  pulsar({"End"});
  EXPECT_GT(tk::llamar({ligas_cv, "yview"}).elementos()[0].real(), 0.0) << "the list scrolled to the last one";
  pulsar({"Home"});
  EXPECT_EQ(tk::llamar({"focus"}).str(), entrada) << "the search entry takes the keyboard";

  // A chip by Space: its sport's competitions come, the ring stays on the chip.
  pulsar({"Down"});
  EXPECT_EQ(s().columna_cursor(), lugar("Fútbol")) << "Down leaves the entry for the first chip";
  EXPECT_EQ(tk::llamar({"focus"}).str(), ".");
  ASSERT_TRUE(bajar_hasta("Básquetbol"));
  pulsar({"space"});
  ASSERT_TRUE(bombear_hasta([&] { return st().deporte == "Básquetbol" && !lugar("NBA").empty(); }));
  EXPECT_EQ(s().columna_cursor(), lugar("Básquetbol"));
  EXPECT_EQ(st().liga.deporte, "Básquetbol") << "the sport's first competition opens";

  // A competition by Return: its table comes with the keyboard.
  ASSERT_TRUE(bajar_hasta("NBA"));
  EXPECT_TRUE(anillo(lugar("NBA")));
  EXPECT_FALSE(anillo(lugar("Básquetbol")));
  pulsar({"Return"});
  ASSERT_TRUE(bombear_hasta([&] { return cargada("nba"); }, 20000));
  EXPECT_EQ(c.zona(), teclado::Zona::contenido);
  EXPECT_EQ(s().columna_cursor(), "");
  pulsar({"Down"});
  ASSERT_TRUE(bombear_hasta([&] { return st().equipo && st().equipo->id == "13"; })) << "Down in the table";

  // Left from the table to the column, Escape back.
  pulsar({"Left"});
  EXPECT_EQ(c.zona(), teclado::Zona::columna);
  EXPECT_EQ(s().columna_cursor(), lugar("NBA"));
  pulsar({"Escape"});
  EXPECT_EQ(c.zona(), teclado::Zona::contenido);
  EXPECT_FALSE(anillo(lugar("NBA")));

  // A team typed in the entry and picked from the results.
  pulsar({teclado_x::tab_atras().c_str(), "Home"});
  ASSERT_EQ(c.zona(), teclado::Zona::columna);
  procesos::xdotool({"type", "--delay", "60", "Cobre"});
  const std::string encontrado = "Cobreloa  ·  Primera División · Chile";
  ASSERT_TRUE(bombear_hasta([&] { return !lugar(encontrado).empty(); }, 20000));
  pulsar({"Down"});
  EXPECT_EQ(s().columna_cursor(), lugar(encontrado));
  pulsar({"Return"});
  ASSERT_TRUE(bombear_hasta([&] { return cargada("chi.1") && st().equipo && st().equipo->id == "2"; }, 20000));
  EXPECT_EQ(tk::llamar({"set", s().var_busqueda()}).str(), "");
  EXPECT_EQ(c.zona(), teclado::Zona::contenido);
}

// The answer of a league the user has left is dropped.
TEST_F(Estadisticas, LaTablaDeUnaLigaDejadaSeDescarta) {
  ASSERT_NO_FATAL_FAILURE(abrir_conectado());
  api.retener();
  ASSERT_NO_FATAL_FAILURE(abrir_pagina());
  ASSERT_TRUE(bombear_hasta([&] { return st().cargando; }));
  s().stats_liga(*est::liga("nba"));
  api.soltar();
  ASSERT_TRUE(bombear_hasta([&] { return cargada("nba"); }, 30000));
  EXPECT_TRUE(dibuja("Lakers"));
  // The earlier league's answer has come too by now; the page stays on basketball.
  ASSERT_TRUE(bombear_hasta([&] { return api.pedidos(fakes::ruta_posiciones("soccer/chi.1")) >= 1; }));
  for (int i = 0; i < 10; ++i) tk::actualizar();
  EXPECT_EQ(st().liga.id, "nba");
  EXPECT_FALSE(dibuja("Colo-Colo"));
}

}  // namespace

namespace {

// A profile switch while a league loads: the page does not keep waiting for the earlier
// profile's answer ("Cargando la tabla…" for good) but loads the new profile's league.
TEST_F(Estadisticas, UnCambioDePerfilDuranteUnaCargaCargaLaLigaNueva) {
  ASSERT_NO_FATAL_FAILURE(abrir_conectado());
  api.retener();
  ASSERT_NO_FATAL_FAILURE(abrir_pagina());
  ASSERT_TRUE(bombear_hasta([&] { return st().cargando && st().liga.id == "chi.1"; }));
  // What the profile code does: the new profile's settings, then the page's reset.
  a->cfg()->set("stats_fav", app::CfgPerfil::Json{{"liga", "nba"}, {"id", "14"}, {"nombre", "Celtics"}, {"logo", ""}});
  s().cambio_de_perfil();
  api.soltar();
  ASSERT_TRUE(bombear_hasta([&] { return cargada("nba") && st().equipo && st().equipo->id == "14"; }, 30000))
      << st().liga.id << " " << st().cargando;
  EXPECT_FALSE(dibuja("Cargando la tabla…"));
  EXPECT_TRUE(dibuja("Celtics  ★"));
}

// Tab walks every control of the page in screen order with one ring at a time: the column's
// search box, each sport chip and the competitions (the open one ringed), the table (the ring
// on a row at once), and the chosen team's buttons; Shift+Tab walks them back. The arrows and
// Return and Space act where the ring is, and the ring never shows in two places.
TEST_F(Estadisticas, ConElTecladoTabYLasFlechasRecorrenCadaControlConUnAnillo) {
  using teclado_x::teclear;
  using Q = teclas::Que;
  ASSERT_NO_FATAL_FAILURE(abrir_conectado());
  a->cfg()->set("bienvenida_ok", true);
  ASSERT_NO_FATAL_FAILURE(abrir_pagina());
  ASSERT_TRUE(bombear_hasta([&] { return cargada("chi.1") && st().vivos == 1; }, 30000)) << st().error;
  tk::llamar({"focus", "-force", "."});
  ASSERT_TRUE(bombear_hasta([&] { return teclado_x::con_teclado("."); })) << teclado_x::donde_teclado();
  const std::string entrada = tk::llamar({"winfo", "parent", s().izquierda()}).str() + ".e";
  const std::string& eb = a->esqueleto()->barra().e_buscar();
  // What wears a ring, named for the user: the zones of the window, the column's places by
  // their text, its search box, the table's row by its team, the panel's buttons by their text.
  const auto anillos = [&] {
    std::vector<std::string> r;
    for (const auto& w : anillos::bajo(".")) {
      const auto bajo = [&](const std::string& raiz) { return w == raiz || w.rfind(raiz + ".", 0) == 0; };
      if (bajo(a->esqueleto()->rail().marco())) r.push_back("rail");
      else if (bajo(eb.substr(0, eb.rfind(".buscar")))) r.push_back("barra");
      else if (w == entrada) r.push_back("entrada");
      else if (tk::llamar({"winfo", "class", w}).str() == "Label") r.push_back(tk::llamar({w, "cget", "-text"}).str());
      else r.push_back(w);
    }
    if (tk::llamar({"focus"}).str() == eb) r.push_back("buscar");
    // A row of the table wears the ring as a rectangle's outline in a colour that stands out.
    const std::string cv = s().lienzo();
    const std::string fondo = tk::llamar({cv, "cget", "-background"}).str();
    for (const auto& i : tk::llamar({cv, "find", "all"}).elementos()) {
      if (tk::llamar({cv, "type", i}).str() != "polygon" && tk::llamar({cv, "type", i}).str() != "rectangle") continue;
      const std::string borde = tk::llamar({cv, "itemcget", i, "-outline"}).str();
      if (borde.empty() || tk::llamar({cv, "itemcget", i, "-width"}).real() < 2 || anillos::distancia(borde, fondo) < 60)
        continue;
      for (const auto& t : tk::llamar({cv, "gettags", i}).elementos())
        if (t.str().starts_with("fila_")) r.push_back("tabla " + t.str().substr(5, t.str().rfind('_') - 5));
    }
    std::string t;
    for (const auto& n : r) t += (t.empty() ? "" : "+") + n;
    return t.empty() ? std::string("-") : t;
  };
  const auto paso = [&](const std::string& k, const std::string& esperado) -> testing::AssertionResult {
    teclear({k.c_str()});
    std::string visto;
    if (bombear_hasta([&] { return (visto = anillos()) == esperado; }, 10000)) return testing::AssertionSuccess();
    return testing::AssertionFailure() << k << ": the ring is on '" << visto << "', not on '" << esperado << "'; "
                                       << teclado_x::donde_teclado();
  };
  for (int i = 0; i < 20 && anillos() != "rail"; ++i) {
    const std::string antes = anillos();
    teclear({teclado_x::tab().c_str()});
    ASSERT_TRUE(bombear_hasta([&] { return anillos() != antes; }, 10000)) << "Tab left the ring on " << antes;
  }
  ASSERT_EQ(anillos(), "rail");
  const std::string primera = est::filas(st().tabla.get()).front().id;
  const std::vector<std::string> orden = {"rail", "buscar", "barra", "entrada", "Fútbol", "Tenis", "Básquetbol",
                                          "Fórmula 1", "Fútbol americano", "Primera División · Chile",
                                          "tabla " + primera, "rail"};
  for (std::size_t i = 1; i < orden.size(); ++i) ASSERT_TRUE(paso(teclado_x::tab(), orden[i])) << "step " << i;
  EXPECT_FALSE(st().equipo) << "the ring alone chooses no team";
  ASSERT_TRUE(paso(teclado_x::tab_atras(), "tabla " + primera));
  // The page's own view of its ring, which the tests of every page read, says the same.
  EXPECT_EQ(PaginaEstadisticasPorDentro(s()).anillo(), s().lienzo());
  EXPECT_EQ(PaginaEstadisticasPorDentro(s()).fila_anillo(), primera);
  ASSERT_TRUE(paso(teclado_x::tab(), "rail"));
  EXPECT_EQ(PaginaEstadisticasPorDentro(s()).anillo(), "");
  for (std::size_t i = orden.size() - 1; i-- > 0;) ASSERT_TRUE(paso(teclado_x::tab_atras(), orden[i])) << "back to " << i;

  // From the column to the table and into the chosen team's panel.
  const auto fs = est::filas(st().tabla.get());
  ASSERT_GE(fs.size(), 3u);
  const auto zona = [](Q q) { return teclado_x::nombre_x(teclas::Donde::zonas, q); };
  const std::string espacio = teclado_x::nombre_x(teclas::Donde::boton, Q::pulsar);
  ASSERT_TRUE(paso(teclado_x::tab(), "buscar"));
  ASSERT_TRUE(paso(teclado_x::tab(), "barra"));
  ASSERT_TRUE(paso(teclado_x::tab(), "entrada"));
  EXPECT_EQ(tk::llamar({"focus"}).str(), entrada) << "typing goes into the box";
  ASSERT_TRUE(paso(zona(Q::abajo), "Fútbol")) << "Down leaves the box for the place under it";
  ASSERT_TRUE(paso(zona(Q::derecha), "tabla " + primera));
  EXPECT_FALSE(st().equipo);
  // With no team chosen the first key chooses the ringed first row; the next moves on.
  teclear({zona(Q::abajo).c_str()});
  ASSERT_TRUE(bombear_hasta([&] { return st().equipo && st().equipo->id == primera; }));
  EXPECT_EQ(anillos(), "tabla " + primera);
  ASSERT_TRUE(paso(zona(Q::abajo), "tabla " + fs[1].id));
  ASSERT_TRUE(bombear_hasta([&] { return st().equipo && st().equipo->id == fs[1].id; }));
  ASSERT_TRUE(bombear_hasta([&] { return !widget_con(s().panel(), "☆  Marcar como tu equipo").empty(); }));
  ASSERT_TRUE(paso(zona(Q::derecha), "☆  Marcar como tu equipo"));
  ASSERT_TRUE(paso(zona(Q::abajo), "Ver sus partidos en la Guía"));
  ASSERT_TRUE(paso(zona(Q::arriba), "☆  Marcar como tu equipo"));
  ASSERT_TRUE(paso(zona(Q::izquierda), "tabla " + fs[1].id));
  ASSERT_TRUE(paso(zona(Q::izquierda), "Primera División · Chile"));
  ASSERT_TRUE(paso(zona(Q::derecha), "tabla " + fs[1].id));
  ASSERT_TRUE(paso(teclado_x::tab(), "☆  Marcar como tu equipo"));
  ASSERT_TRUE(paso(teclado_x::tab(), "Ver sus partidos en la Guía"));
  ASSERT_TRUE(paso(teclado_x::tab(), "rail"));
  ASSERT_TRUE(paso(teclado_x::tab_atras(), "Ver sus partidos en la Guía"));
  ASSERT_TRUE(paso(teclado_x::tab_atras(), "☆  Marcar como tu equipo"));
  // Space on the star marks the team; the ring stays on it.
  teclear({espacio.c_str()});
  ASSERT_TRUE(bombear_hasta([&] { return a->cfg()->get("stats_fav").value("id", "") == fs[1].id; }));
  ASSERT_TRUE(bombear_hasta([&] { return anillos() == "★  Es tu equipo"; }, 10000)) << anillos();
  // A chip by Return from the column: the ring stays on it.
  ASSERT_TRUE(paso(teclado_x::tab_atras(), "tabla " + fs[1].id));
  ASSERT_TRUE(paso(teclado_x::tab_atras(), "★ Primera División · Chile")) << "the starred team's league";
  ASSERT_TRUE(paso(teclado_x::tab_atras(), "★  " + fs[1].nombre)) << "the starred team's shortcut";
  ASSERT_TRUE(paso(teclado_x::tab_atras(), "Fútbol americano"));
  ASSERT_TRUE(paso(teclado_x::tab_atras(), "Fórmula 1"));
  ASSERT_TRUE(paso(teclado_x::tab_atras(), "Básquetbol"));
  teclear({zona(Q::aceptar).c_str()});
  ASSERT_TRUE(bombear_hasta([&] { return st().deporte == "Básquetbol" && st().liga.deporte == "Básquetbol" && !st().cargando; }, 20000));
  ASSERT_TRUE(bombear_hasta([&] { return anillos() == "Básquetbol"; }, 10000)) << anillos();
}

}  // namespace
