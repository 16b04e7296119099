// League statistics: the catalogue and its helpers, the cached fetching against the loopback
// sports API, league tables and rankings, and the searches.
#include "deportes/estadisticas.h"

#include <gtest/gtest.h>

#include <set>
#include <thread>

#include "estadisticas_banco.h"
#include "fakes/hilos_prueba.h"

namespace {

using estadisticas::Estadisticas;
using estadisticas::FilaPosiciones;
using estadisticas::TablaPosiciones;
using prueba::BancoEstadisticas;
using prueba::estadistica;
using prueba::L;

// Holds the catalogue to its rules: 53 leagues with unique ids, a known sport for each, and a
// ranking that is never also a cup. Lookup by id and the columns for each kind of league follow.
TEST(CatalogoEstadisticas, LigasColumnasYBusquedaPorId) {
  const auto& ligas = estadisticas::LIGAS();
  ASSERT_EQ(ligas.size(), 53u);
  std::set<std::string> ids;
  for (const auto& l : ligas) {
    // insert reports false in second when the id is already in the set, so a duplicate is named in
    // the failure.
    EXPECT_TRUE(ids.insert(l.id).second) << l.id;
    // The id has to equal what follows the first slash of the route: "soccer/chi.1" gives "chi.1".
    // Without a slash, find returns npos, and npos + 1 wraps to 0, so the whole route is compared.
    EXPECT_EQ(l.ruta.substr(l.ruta.find('/') + 1), l.id);
    EXPECT_NE(std::find(estadisticas::DEPORTES().begin(), estadisticas::DEPORTES().end(), l.deporte),
              estadisticas::DEPORTES().end())
        << l.id;
    EXPECT_FALSE(l.ranking && l.copa);
  }
  // Compared by address: liga hands back a pointer into the catalogue itself, not a copy. The
  // match is exact, so upper case or an empty id gives null.
  EXPECT_EQ(estadisticas::liga("chi.1"), &ligas[0]);
  EXPECT_EQ(estadisticas::liga("CHI.1"), nullptr);
  EXPECT_EQ(estadisticas::liga(""), nullptr);
  // copa is a flag of its own and does not follow from being a cup by name: the Libertadores has
  // it unset.
  EXPECT_TRUE(L("atp").ranking && L("wta").ranking && L("chi.copa_chi").copa && !L("conmebol.libertadores").copa);

  // Flattens the label and statistic pairs into one string, so a single comparison covers labels,
  // statistic names and their order. Every pair leaves a trailing space, which the expected texts
  // include.
  const auto etiquetas = [](std::string_view id) {
    std::string r;
    for (const auto& [e, n] : estadisticas::columnas(L(id))) r += e + "=" + n + " ";
    return r;
  };
  EXPECT_EQ(etiquetas("atp"), "Pts=points ");
  // Same label as tennis, but read from another statistic. A column's label alone does not tell
  // which value fills it.
  EXPECT_EQ(etiquetas("f1"), "Pts=championshipPts ");
  EXPECT_EQ(etiquetas("chi.copa_chi"),
            "PJ=gamesPlayed G=wins E=ties P=losses DG=pointDifferential Pts=points ");
  EXPECT_EQ(etiquetas("nba"), "G=wins P=losses %=winPercent Dif=gamesBehind ");
  EXPECT_EQ(etiquetas("nfl"), "G=wins P=losses E=ties %=winPercent ");
}

TEST(CatalogoEstadisticas, NormTemporadaYLogo) {
  // Accents fold to the base letter, while runs of anything else become one space, trimmed at the
  // ends. A letter with no plain base counts as a separator too: "Straße" splits into "stra e",
  // not "strae". The no-break space in the last row separates like an ordinary one.
  const std::pair<const char*, const char*> normas[] = {
      {"  Unión   Española!  ", "union espanola"}, {"Colo-Colo", "colo colo"}, {"Bodø/Glimt", "bod glimt"},
      {"", ""},          {"¡¿?!", ""},          {"Straße\tNº 1", "stra e n 1"}, {"FÚTBOL\u00A0Americano", "futbol americano"},
  };
  for (const auto& [e, s] : normas) EXPECT_EQ(estadisticas::norm(e), s) << e;

  // The season is found anywhere in the text. Only a hyphen extends the year: "2025-26" is kept
  // whole, while "2025/26" stops at "2025". Text without a year gives an empty string.
  const std::pair<const char*, const char*> temporadas[] = {
      {"2025-26 Premier League", "2025-26"}, {"Season 2025/26", "2025"}, {"Liga", ""}, {"", ""}, {"2026-2027", "2026-2027"},
  };
  for (const auto& [e, s] : temporadas) EXPECT_EQ(estadisticas::temporada(e), s) << e;

  // Sources are tried in order: the first entry of logos, then logo, then flag, moving on when one
  // is empty or unusable. "//x/l.png" has no scheme, so it is refused and the flag is used
  // instead. flag may be an object with href or a plain string; logos as a string is ignored, as
  // is a document that is not an object.
  const std::pair<const char*, const char*> logos[] = {
      {R"({"logos": [], "flag": {"href": ""}})", ""},
      {R"({"logos": [{"href": ""}], "logo": "https://x/l.png"})", "https://x/l.png"},
      {R"({"logos": [{"href": "https://x/a.png"}], "logo": "https://x/l.png"})", "https://x/a.png"},
      {R"({"logo": "//x/l.png"})", ""},
      {R"({"logo": "//x/l.png", "flag": {"href": "https://x/f.png"}})", "https://x/f.png"},
      {R"({"flag": {}, "logo": 5})", ""},
      {R"({"flag": "https://x/f.png"})", "https://x/f.png"},
      {R"({"logos": "https://x/a.png"})", ""},
      {R"(["https://x/a.png"])", ""},
      {R"("https://x/a.png")", ""},
  };
  for (const auto& [e, s] : logos) {
    const estadisticas::Json j = estadisticas::Json::parse(e);
    EXPECT_EQ(estadisticas::logo_de(&j), s) << e;
  }
  EXPECT_EQ(estadisticas::logo_de(nullptr), "");
}

// Follows one address through its whole life in the cache, moving the bench's clock b.pc by hand.
// Request counts tell a remembered answer from a new one.
TEST(PedirEstadisticas, VidaDelCacheYFallosSinGuardar) {
  BancoEstadisticas b;
  const std::string ruta = fakes::ruta_posiciones("soccer/chi.1");
  const std::string url = b.api.url(ruta);
  b.api.fijar(ruta, fakes::json(R"({"standings": {}})"));

  const double t0 = b.pc;
  const auto uno = b.est.consultar(url);
  ASSERT_NE(uno, nullptr);
  // Just under the default life of 600 seconds: the same object comes back and no request is made.
  b.pc = t0 + 599.9;
  EXPECT_EQ(b.est.consultar(url), uno);
  EXPECT_EQ(b.api.pedidos(ruta), 1);
  // A shorter life asks again, even within the ten minutes.
  b.pc = t0 + 25;
  // The entry is exactly 25 seconds old and the life asked for is 25, so an age equal to the life
  // already counts as expired. The new answer replaces the old one and restarts its age.
  EXPECT_NE(b.est.consultar(url, 25), uno);
  EXPECT_EQ(b.api.pedidos(ruta), 2);
  // The entry now dates from t0 + 25, so at t0 + 625 it is exactly 600 seconds old and is fetched
  // again.
  b.pc = t0 + 625;
  const auto tres = b.est.consultar(url);
  EXPECT_NE(tres, uno);
  EXPECT_EQ(b.api.pedidos(ruta), 3);

  // Expired, then refused: none, the old answer is neither served nor dropped, and the next
  // call asks again.
  b.pc = b.pc + 600;
  // The failure is spent on a single request; the later call that reaches the server gets the
  // fixed answer again.
  b.api.fallar(ruta, fakes::json("{}", 404));
  EXPECT_EQ(b.est.consultar(url), nullptr);
  // The huge life makes the kept entry valid again, so this call is answered from memory. It
  // proves that the failed request did not erase it.
  EXPECT_EQ(b.est.consultar(url, 1e9), tres);
  EXPECT_NE(b.est.consultar(url), nullptr);
  // Three requests before the failure, one refused and one that succeeded; the call with the long
  // life adds none.
  EXPECT_EQ(b.api.pedidos(ruta), 5);
}

// Each case states whether an answer is accepted, and the same flag serves for both checks: a
// rejected answer returns null and also leaves no address behind. Any JSON value is accepted at
// this level, even 7; judging its shape is left to the parsers.
TEST(PedirEstadisticas, SoloUnDoscientosConJsonCuenta) {
  fakes::Guion html;
  html.tipo = "text/html";
  html.cuerpo = "<html>mantención</html>";
  fakes::Guion cortada = fakes::json(R"({"events": [1, 2, 3]})");
  cortada.cortar_en = 5;
  fakes::Guion muda;
  muda.silencio = true;
  // Valid JSON, but nested far deeper than any answer: reading it would exhaust the stack.
  const std::string hondo = std::string(30000, '[') + std::string(30000, ']');
  struct Caso {
    fakes::Guion g;
    // Expected outcome: true means returned and stored, false means neither.
    bool guarda;
  } casos[] = {
      // Anything but 200 is a failure here, unlike the guide's scoreboards that take any status
      // below 400.
      {fakes::json("{}", 204), false},
      {fakes::json("{}", 203), false},
      {fakes::json("{}", 500), false},
      {html, false},
      {cortada, false},
      {fakes::json(R"({"events": [{"id": )" + hondo + "}]}"), false},
      {fakes::json("{}"), true},
      {fakes::json("[]"), true},
      {fakes::json("7"), true},
  };
  for (const auto& c : casos) {
    // A new bench per case, because all of them use the same path "/x" and the address count has
    // to start at zero.
    BancoEstadisticas b;
    b.api.fijar("/x", c.g);
    EXPECT_EQ(b.est.consultar(b.api.url("/x")) != nullptr, c.guarda) << c.g.estado << " " << c.g.cuerpo.substr(0, 80);
    EXPECT_EQ(b.est.direcciones(), c.guarda ? 1u : 0u);
  }
  // Nobody listening.
  Estadisticas::Config c;
  // The loopback port is expected to refuse the connection. Both the raw request and the table
  // built on it must turn that into null instead of throwing.
  c.base = "http://127.0.0.1:1";
  Estadisticas sin_servidor(c);
  EXPECT_EQ(sin_servidor.consultar(sin_servidor.BASE() + "v2/sports/soccer/chi.1/standings"), nullptr);
  EXPECT_EQ(sin_servidor.tabla(L("chi.1")), nullptr);
}

// Fills the cache to its limit, then checks which entry is given up when one more arrives.
TEST(PedirEstadisticas, CacheAcotadoPorEdad) {
  BancoEstadisticas b;
  b.api.fijar("/x", fakes::json("{}"));
  for (std::size_t i = 0; i < estadisticas::MAX_DIRECCIONES; ++i) {
    ASSERT_NE(b.est.consultar(b.api.url("/x?q=" + std::to_string(i))), nullptr);
    // One second between entries gives each a different age, so the oldest is unambiguous: q=0.
    b.pc = b.pc + 1;
  }
  EXPECT_EQ(b.est.direcciones(), estadisticas::MAX_DIRECCIONES);
  // Full: the oldest goes, the rest are still served from memory.
  ASSERT_NE(b.est.consultar(b.api.url("/x?q=nueva")), nullptr);
  EXPECT_EQ(b.est.direcciones(), estadisticas::MAX_DIRECCIONES);
  const int antes = b.api.pedidos("/x");
  // q=1 is now the oldest survivor, aged MAX_DIRECCIONES - 1 seconds. It is served from memory
  // only while that stays under the default 600, so a limit above 600 would break this check.
  EXPECT_NE(b.est.consultar(b.api.url("/x?q=1")), nullptr);
  EXPECT_EQ(b.api.pedidos("/x"), antes);
  // q=0 was the one given up, so asking for it costs a request.
  EXPECT_NE(b.est.consultar(b.api.url("/x?q=0")), nullptr);
  EXPECT_EQ(b.api.pedidos("/x"), antes + 1);
  // An hour later every old answer is useless: one new one clears them.
  b.pc = b.pc + estadisticas::TTL_BUSQUEDA;
  ASSERT_NE(b.est.consultar(b.api.url("/x?q=otra")), nullptr);
  EXPECT_EQ(b.est.direcciones(), 1u);
}

// Eight threads share one Estadisticas, two for each of four kinds of query. The requests must
// overlap, which a lock held while waiting for the server would prevent.
TEST(PedirEstadisticas, HilosALaVezSinCerrojoDuranteLaPeticion) {
  BancoEstadisticas b;
  b.servir(fakes::ruta_posiciones("soccer/chi.1"), "tabla_chi1.json");
  b.servir(fakes::ruta_sitio("tennis/atp", "rankings"), "ranking_atp.json");
  b.servir(fakes::ruta_marcador("soccer/chi.1"), "en_juego_chi1.json");
  b.api.fijar(std::string(fakes::RUTA_BUSQUEDA_EQUIPOS), fakes::json(prueba::fixture("estadisticas/busqueda.json")));
  // Without this delay each request could finish before the next thread starts, and the overlap
  // checked below would depend on luck.
  b.api.demorar(std::chrono::milliseconds(400));
  std::vector<std::thread> hilos;
  // Atomic because all the threads add to it; each contributes 1 when its query gave a result.
  std::atomic<int> bien{0};
  for (int i = 0; i < 8; ++i)
    hilos.emplace_back([&, i] {
      switch (i % 4) {
        case 0: bien += b.est.tabla(L("chi.1")) != nullptr; break;
        case 1: bien += b.est.tabla(L("atp")) != nullptr; break;
        case 2: bien += !b.est.en_juego(L("chi.1")).empty(); break;
        default: bien += !b.est.buscar_equipos("colo colo").empty(); break;
      }
    });
  // Joining comes before reading the total, and before the bench the threads refer to goes away.
  for (auto& h : hilos) h.join();
  EXPECT_EQ(bien, 8);
  // At least four, one per distinct address. Two threads asking for the same address may each send
  // a request, so the exact number is not fixed.
  EXPECT_GE(b.api.en_vuelo_max(), 4);
  // Repeated queries end up in one entry per address: eight calls, four addresses.
  EXPECT_EQ(b.est.direcciones(), 4u);
}

// ---- Tables ----

std::vector<std::string> columna(const estadisticas::GrupoPosiciones& g, std::string FilaPosiciones::*campo) {
  // campo is a pointer to member, so the same helper reads any text field of the rows, in table
  // order.
  std::vector<std::string> r;
  for (const auto& f : g.filas) r.push_back(f.*campo);
  return r;
}

// Parses a fixture directly, with no server or cache, and checks the rows field by field after
// sorting.
TEST(TablaEstadisticas, PosicionesZonasLeyendaYValores) {
  const auto t = estadisticas::parsear_tabla(L("chi.1"), estadistica("tabla_chi1.json"));
  EXPECT_EQ(t.temporada, "2026");
  EXPECT_EQ(t.columnas, (std::vector<std::string>{"PJ", "G", "E", "P", "DG", "Pts"}));
  ASSERT_EQ(t.grupos.size(), 1u);
  const auto& g = t.grupos[0];
  EXPECT_EQ(g.nombre, "");
  // rank, else playoffSeed when rank is "0", else the place in the answer; "T2" goes last.
  EXPECT_EQ(columna(g, &FilaPosiciones::pos), (std::vector<std::string>{"1", "2", "3", "4", "6", "T2"}));
  // A row without an id is kept, with the field empty.
  EXPECT_EQ(columna(g, &FilaPosiciones::id), (std::vector<std::string>{"2", "1", "3", "4", "", "5"}));
  EXPECT_EQ(columna(g, &FilaPosiciones::zona),
            (std::vector<std::string>{"Copa Libertadores", "Copa Libertadores", "", "Repechaje de descenso", "",
                                      "Final Series"}));
  // The first two rows share a zone but not a colour, and the legend keeps #00AA00, from the
  // second. Its order of appearance is therefore not the order of the sorted rows. "Final Series"
  // has no colour and gets no legend entry.
  EXPECT_EQ(columna(g, &FilaPosiciones::color), (std::vector<std::string>{"#0000FF", "#00AA00", "", "#FF8800", "", ""}));
  EXPECT_EQ(columna(g, &FilaPosiciones::logo),
            (std::vector<std::string>{"https://example.org/udechile.png",
                                      "https://a.espncdn.com/i/teamlogos/soccer/500/1.png", "", "", "", ""}));
  // The later statistic of one name wins; a missing "ties" shows empty.
  EXPECT_EQ(g.filas[0].valores, (std::vector<std::string>{"10", "7", "2", "1", "+9", "24"}));
  // The missing value keeps its place as an empty string, so valores stays aligned with columnas.
  EXPECT_EQ(g.filas[2].valores, (std::vector<std::string>{"10", "5", "", "2", "+2", "18"}));
  // Even a row with no statistics has one cell per column, six here.
  EXPECT_EQ(g.filas[4].valores, (std::vector<std::string>(6, "")));
  // pointsFor: digits only.
  EXPECT_EQ(g.filas[1].gf, 45);
  EXPECT_EQ(g.filas[2].gf, 0);
  EXPECT_EQ(g.filas[3].gf, 0);
  // Parsing a table leaves the live-match fields neutral.
  for (const auto& f : g.filas) EXPECT_TRUE(f.vivo.empty() && f.sube == 0);
  // One legend pair per zone with its first colour, in order of first appearance.
  EXPECT_EQ(t.leyenda, (std::vector<std::pair<std::string, std::string>>{{"#00AA00", "Copa Libertadores"},
                                                                         {"#FF8800", "Repechaje de descenso"}}));
}

TEST(TablaEstadisticas, GruposConferenciasYPilotos) {
  const auto t = estadisticas::parsear_tabla(L("conmebol.libertadores"), estadistica("tabla_grupos.json"));
  EXPECT_EQ(t.temporada, "2026");
  ASSERT_EQ(t.grupos.size(), 3u);  // the node without entries is skipped, but still counts as a node
  EXPECT_EQ(t.grupos[0].nombre, "Grupo A");
  EXPECT_EQ(columna(t.grupos[0], &FilaPosiciones::nombre), (std::vector<std::string>{"Deportivo Unión", "Club Unión"}));
  EXPECT_EQ(t.grupos[0].filas[0].zona, "Clasifica a octavos");
  EXPECT_EQ(t.grupos[0].filas[0].color, "#81D6AC");
  EXPECT_EQ(t.grupos[1].nombre, "Grupo B");
  // A group can be kept with no rows, so a reader must check before taking filas[0].
  EXPECT_TRUE(t.grupos[1].filas.empty());
  EXPECT_EQ(t.grupos[2].nombre, "Conferencia Este");
  EXPECT_EQ(t.grupos[2].filas[0].logo, "https://example.org/flag.png");

  const auto f1 = estadisticas::parsear_tabla(L("f1"), estadistica("tabla_f1.json"));
  EXPECT_EQ(f1.temporada, "2026");
  EXPECT_EQ(f1.columnas, std::vector<std::string>{"Pts"});
  ASSERT_EQ(f1.grupos.size(), 2u);
  EXPECT_EQ(f1.grupos[0].nombre, "Pilotos");
  EXPECT_EQ(f1.grupos[1].nombre, "Escuderías");
  EXPECT_EQ(columna(f1.grupos[0], &FilaPosiciones::nombre), (std::vector<std::string>{"Piloto Uno", "Piloto Dos"}));
  EXPECT_EQ(columna(f1.grupos[0], &FilaPosiciones::logo),
            (std::vector<std::string>{"https://example.org/ned.png", "https://example.org/gbr.png"}));
  EXPECT_EQ(f1.grupos[1].filas[0].valores, std::vector<std::string>{"800"});

  // A single child is a table without a group name.
  const estadisticas::Json uno = estadisticas::Json::parse(R"({"children": [{"name": "Group A", "standings": {"entries": [{}]}}]})");
  const auto t1 = estadisticas::parsear_tabla(L("chi.1"), uno);
  ASSERT_EQ(t1.grupos.size(), 1u);
  EXPECT_EQ(t1.grupos[0].nombre, "");
  // The entry is an empty object, with neither rank nor seed, so its position comes from its place
  // in the list.
  EXPECT_EQ(t1.grupos[0].filas[0].pos, "1");
}

TEST(TablaEstadisticas, NotasYGrupos) {
  // Ignores case, and the order of the rules matters. "Relegation Playoff" must not end as plain
  // "Descenso", nor "Promotion Playoff" as "Ascenso", and the competition wins over the round in
  // "Champions League knockout". A note that matches nothing passes through unchanged.
  const std::pair<const char*, const char*> notas[] = {
      {"UEFA Europa League qualifying", "Europa League"}, {"Relegation Playoff", "Repechaje de descenso"},
      {"Promotion Playoff", "Playoffs"},                  {"Final Series", "Final Series"},
      {"Champions League knockout", "Champions League"},  {"Knockout Round Playoffs", "Clasifica a playoffs"},
      {"RELEGATION", "Descenso"},                         {"", ""},
      {"Copa Sudamericana", "Copa Sudamericana"},         {"Promotion", "Ascenso"},
  };
  for (const auto& [d, z] : notas) EXPECT_EQ(estadisticas::traducir_nota(d), z) << d;
  // Unlike the notes, group names are matched with their case: "group A" stays as it came. Unknown
  // names also pass through.
  const std::pair<const char*, const char*> grupos[] = {
      {"Group A", "Grupo A"},        {"group A", "group A"},   {"Eastern Conference", "Conferencia Este"},
      {"Western Conference", "Conferencia Oeste"}, {"American Football Conference", "AFC"},
      {"National Football Conference", "NFC"},     {"Driver Standings", "Pilotos"},
      {"Constructor Standings", "Escuderías"},     {"Liga", "Liga"}, {"", ""},
  };
  for (const auto& [n, s] : grupos) EXPECT_EQ(estadisticas::traducir_grupo(n), s) << n;
}

TEST(TablaEstadisticas, Ranking) {
  const auto t = estadisticas::parsear_ranking(L("atp"), estadistica("ranking_atp.json"));
  EXPECT_EQ(t.temporada, "");
  EXPECT_EQ(t.columnas, std::vector<std::string>{"Pts"});
  EXPECT_TRUE(t.leyenda.empty());
  ASSERT_EQ(t.grupos.size(), 1u);
  const auto& g = t.grupos[0];
  EXPECT_EQ(columna(g, &FilaPosiciones::pos), (std::vector<std::string>{"1", "2", "3", "4"}));
  EXPECT_EQ(columna(g, &FilaPosiciones::nombre), (std::vector<std::string>{"Jugador Uno", "Jugador Dos", "", ""}));
  std::vector<std::string> pts;
  for (const auto& f : g.filas) pts.push_back(f.valores.at(0));
  // Missing points show as "0" in a ranking, whereas a missing statistic in a league table shows
  // empty.
  EXPECT_EQ(pts, (std::vector<std::string>{"9590", "8300", "0", "0"}));
  EXPECT_EQ(g.filas[0].logo, "https://example.org/ita.png");

  // Json::array is spelled out because a braced list of pairs that start with a string would
  // otherwise become an object.
  estadisticas::Json largo = {{"rankings", estadisticas::Json::array({{{"ranks", estadisticas::Json::array()}}})}};
  for (int i = 0; i < 250; ++i) largo["rankings"][0]["ranks"].push_back({{"points", 1000 - i}});
  const auto t2 = estadisticas::parsear_ranking(L("wta"), largo);
  // 250 entries go in and 100 come out. They carry no rank, so the last one kept takes its place,
  // "100".
  ASSERT_EQ(t2.grupos.at(0).filas.size(), 100u);
  EXPECT_EQ(t2.grupos[0].filas[99].pos, "100");
  EXPECT_TRUE(estadisticas::parsear_ranking(L("atp"), estadisticas::Json::parse(R"({"rankings": []})")).grupos.empty());
}

TEST(TablaEstadisticas, PideLaRutaDeCadaLigaYSoloGuardaRespuestas) {
  BancoEstadisticas b;
  b.servir(fakes::ruta_posiciones("soccer/chi.1"), "tabla_chi1.json");
  b.servir(fakes::ruta_sitio("tennis/atp", "rankings"), "ranking_atp.json");
  const auto t = b.est.tabla(L("chi.1"));
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->liga.id, "chi.1");
  EXPECT_EQ(estadisticas::filas(t.get()).size(), 6u);
  const auto r = b.est.tabla(L("atp"));
  ASSERT_NE(r, nullptr);
  EXPECT_EQ(r->grupos.at(0).filas.at(0).nombre, "Jugador Uno");
  // Compares the contents, not the pointer; the total of two requests just below shows that the
  // answer came from the cache.
  EXPECT_EQ(b.est.tabla(L("chi.1"))->grupos, t->grupos);
  EXPECT_EQ(b.api.pedidos(), 2);

  // Nothing served, an empty answer, a failure: none, and the next call asks again.
  b.api.fijar(fakes::ruta_posiciones("soccer/arg.1"), fakes::json("{}"));
  EXPECT_EQ(b.est.tabla(L("arg.1")), nullptr);
  EXPECT_EQ(b.est.tabla(L("nba")), nullptr);
  b.api.fallar(fakes::ruta_posiciones("basketball/nba"), fakes::json("{}", 503));
  EXPECT_EQ(b.est.tabla(L("nba")), nullptr);
  // Two calls, two requests: neither the unserved route nor the 503 was remembered.
  EXPECT_EQ(b.api.pedidos(fakes::ruta_posiciones("basketball/nba")), 2);
  // Empty answers and failed requests return null quietly; a warning is kept for answers with an
  // unexpected shape, as in the next test.
  EXPECT_EQ(b.n_avisos(), 0u);
  EXPECT_TRUE(estadisticas::filas(nullptr).empty());
}

TEST(TablaEstadisticas, RespuestasRarasDanNadaYUnAviso) {
  const estadisticas::Json raras = estadistica("raras.json");
  for (const char* lector : {"tabla", "ranking"})
    for (const auto& r : raras[lector]) {
      // A new bench for each odd answer, so that nothing is cached and the warning count starts at
      // zero.
      BancoEstadisticas b;
      const bool ranking = std::string(lector) == "ranking";
      b.api.fijar(ranking ? fakes::ruta_sitio("tennis/atp", "rankings") : fakes::ruta_posiciones("soccer/chi.1"),
                  fakes::json(r.dump()));
      EXPECT_EQ(b.est.tabla(L(ranking ? "atp" : "chi.1")), nullptr) << r.dump();
      EXPECT_EQ(b.n_avisos(), 1u) << r.dump();
    }
}

TEST(TablaEstadisticas, EquipoDelTema) {
  TablaPosiciones t;
  t.grupos.push_back({"", {}});
  for (const char* n : {"U. de Chile", "Colo Colo", "Everton de Viña del Mar", "Everton", "Club Universidad de Chile"})
    t.grupos[0].filas.push_back(estadisticas::nueva_fila("1", n, n, "", {}));
  const auto nombre = [&](std::string_view tema) {
    const auto* f = estadisticas::equipo_del_tema(tema, &t);
    // "-" stands for no match, which keeps a null result readable in the comparisons.
    return f ? f->nombre : std::string("-");
  };
  EXPECT_EQ(nombre("Colo-Colo"), "Colo Colo");
  // The first row that matches wins, in table order: "Everton de Viña del Mar" comes before the
  // exact "Everton".
  EXPECT_EQ(nombre("Everton"), "Everton de Viña del Mar");
  EXPECT_EQ(nombre("Universidad de Chile"), "Club Universidad de Chile");
  EXPECT_EQ(nombre("U. de Ch"), "U. de Chile");  // "udech" lies in "udechile"
  EXPECT_EQ(nombre("U.C."), "-");                 // three characters
  // "chi" does lie in "udechile", but the topic is too short once normalised to be trusted as a
  // match.
  EXPECT_EQ(nombre("Chi!"), "-");
  EXPECT_EQ(nombre(""), "-");
  EXPECT_EQ(estadisticas::equipo_del_tema("Colo-Colo", nullptr), nullptr);
  TablaPosiciones u;
  u.grupos.push_back({"", {estadisticas::nueva_fila("1", "", "U. de Chile", "", {})}});
  // Abbreviations are not expanded: "universidaddechile" does not lie in "udechile".
  EXPECT_EQ(estadisticas::equipo_del_tema("Universidad de Chile", &u), nullptr);
}

// ---- Searches ----

TEST(BuscarEstadisticas, LigasYEquiposDeLaTabla) {
  const auto ligas = [](std::string_view q) {
    std::vector<std::string> r;
    for (const auto* l : estadisticas::buscar(q, nullptr).first) r.push_back(l->id);
    return r;
  };
  EXPECT_EQ(ligas("chile"), (std::vector<std::string>{"chi.1", "chi.copa_chi", "chi.super_cup"}));
  EXPECT_EQ(ligas("tenis"), (std::vector<std::string>{"atp", "wta"}));
  EXPECT_EQ(ligas("futbol americano"), std::vector<std::string>{"nfl"});
  // "futbol americano" contains "futbol", which brings in the NFL: 48 soccer leagues plus one,
  // leaving out 4 of the 53.
  EXPECT_EQ(ligas("Fútbol").size(), 49u);  // every soccer league and the NFL
  // All of these normalise to nothing. An empty text is contained in every name, so it has to be
  // turned away before matching or everything would be returned.
  for (const char* vacia : {"", "   ", "¡!.,"}) {
    const auto r = estadisticas::buscar(vacia, nullptr);
    EXPECT_TRUE(r.first.empty() && r.second.empty()) << vacia;
  }

  // Only "Unión La Calera" begins with "union" and it sits in the second group, so putting it
  // first shows that the prefix rule outranks table order across groups.
  TablaPosiciones t;
  t.grupos.push_back({"Grupo A", {estadisticas::nueva_fila("1", "1", "Deportivo Unión", "", {}),
                                  estadisticas::nueva_fila("2", "2", "Club Unión", "", {})}});
  t.grupos.push_back({"Grupo B", {estadisticas::nueva_fila("1", "3", "Unión La Calera", "", {}),
                                  estadisticas::nueva_fila("2", "4", "Colo-Colo", "", {})}});
  const auto equipos = [&](std::string_view q) {
    std::vector<std::string> r;
    for (const auto* f : estadisticas::buscar(q, &t).second) r.push_back(f->nombre);
    return r;
  };
  // Names that begin with the query first, each part in table order.
  EXPECT_EQ(equipos("union"), (std::vector<std::string>{"Unión La Calera", "Deportivo Unión", "Club Unión"}));
  EXPECT_EQ(equipos("UNIÓN"), equipos("union"));
  EXPECT_EQ(equipos("colo colo"), std::vector<std::string>{"Colo-Colo"});
  // The results point into the table passed in, so that table must outlive them.
  EXPECT_EQ(estadisticas::buscar("union", &t).second.front(), &t.grupos[1].filas[0]);
}

TEST(BuscarEstadisticas, EquiposEnLinea) {
  BancoEstadisticas b;
  const std::string ruta(fakes::RUTA_BUSQUEDA_EQUIPOS);
  b.api.fijar(ruta, fakes::json(prueba::fixture("estadisticas/busqueda.json")));

  const auto r = b.est.buscar_equipos("  Colo Colo/ñ ");
  std::vector<std::string> vistos;
  for (const auto& e : r) vistos.push_back(e.liga->id + "|" + e.id + "|" + e.nombre);
  // A team is listed once per league, hence Colo-Colo twice with the same id. A result without a
  // name is kept.
  EXPECT_EQ(vistos, (std::vector<std::string>{"chi.1|1|Colo-Colo", "conmebol.libertadores|1|Colo-Colo", "arg.1|5|Colón",
                                              "nba|13|"}));
  EXPECT_EQ(r[0].liga, estadisticas::liga("chi.1"));
  // The text as typed, trimmed and percent-encoded, with the fixed keys.
  const auto p = b.api.peticiones();
  ASSERT_EQ(p.size(), 1u);
  EXPECT_EQ(p[0].ruta, ruta);
  EXPECT_EQ(p[0].consulta, (red::Parametros{{"limit", "12"}, {"query", "Colo Colo/ñ"}, {"type", "team"}}));

  // Within the hour the same query is not asked again.
  b.pc = b.pc + 3599;
  // One second short of the hour, so still from memory; the next second makes the age exactly 3600
  // and the query is sent again.
  EXPECT_EQ(b.est.buscar_equipos("  Colo Colo/ñ ").size(), 4u);
  EXPECT_EQ(b.api.pedidos(ruta), 1);
  b.pc = b.pc + 1;
  b.est.buscar_equipos("  Colo Colo/ñ ");
  EXPECT_EQ(b.api.pedidos(ruta), 2);

  // Fewer than three normalised characters: nothing asked.
  for (const char* corta : {"ab", "a!", "", " ¿? "}) EXPECT_TRUE(b.est.buscar_equipos(corta).empty()) << corta;
  EXPECT_EQ(b.api.pedidos(ruta), 2);
  // The space counts: "a b" has exactly three characters and is sent, while "a!" normalises to one
  // and is not.
  b.est.buscar_equipos("a b");
  EXPECT_EQ(b.api.pedidos(ruta, "query", "a b"), 1);

  // Failures and empty answers give nothing.
  b.api.fallar(ruta, fakes::json("{}", 500));
  EXPECT_TRUE(b.est.buscar_equipos("universidad").empty());
  b.api.fijar(ruta, "query", "vacia", fakes::json("{}"));
  EXPECT_TRUE(b.est.buscar_equipos("vacia").empty());
  EXPECT_EQ(b.n_avisos(), 0u);
  const estadisticas::Json raras = estadistica("raras.json")["busqueda"];
  for (const auto& rara : raras) {
    b.api.fijar(ruta, "query", "rara", fakes::json(rara.dump()));
    // Every case reuses the query "rara", so the clock must pass the one-hour life or an earlier
    // answer could be served again.
    b.pc = b.pc + 4000;
    EXPECT_TRUE(b.est.buscar_equipos("rara").empty()) << rara.dump();
  }
  // This total depends on the search cases in raras.json; a change there may need a new number
  // here.
  EXPECT_EQ(b.n_avisos(), 3u);
  EXPECT_TRUE(estadisticas::parsear_busqueda(nullptr).empty());
}

}  // namespace
