// League statistics: a team's calendar, the phases of a cup, the games in play and the live
// provisional table, against hand-written answers and the loopback sports API.
#include "deportes/estadisticas.h"

#include <gtest/gtest.h>

#include <algorithm>

#include "deportes/deportes.h"
#include "estadisticas_banco.h"

namespace {

using estadisticas::Entero;
using estadisticas::FilaPosiciones;
using estadisticas::PartidoEnJuego;
using estadisticas::TablaPosiciones;
using prueba::BancoEstadisticas;
using prueba::estadistica;
using prueba::L;

// ---- Calendars ----

std::string opt(const std::optional<Entero>& v) { return v ? std::to_string(*v) : "-"; }

// The second argument is the team whose side is taken: rival, home or away, and goals for and
// against are seen from team "1".
TEST(CalendarioEstadisticas, PartidosDesdeElEquipo) {
  const auto ps = estadisticas::parsear_calendario(estadistica("calendario_colo.json"), "1");
  // fecha|rival|local|terminado|gf|gc|resultado
  std::vector<std::string> vistos;
  for (const auto& p : ps)
    vistos.push_back(p.fecha + "|" + p.rival + "|" + (p.local ? "L" : "V") + "|" + (p.terminado ? "T" : "-") + "|" +
                     opt(p.gf) + "|" + opt(p.gc) + "|" + estadisticas::resultado(p));
  // Matches come in ascending date order, with an empty date first. A finished match that lacks
  // one score gets an empty result instead of a guessed one.
  EXPECT_EQ(vistos, (std::vector<std::string>{
                        "||V|T|0|0|E",
                        "2026-02-01T23:00Z|U. de Chile|L|T|2|1|G",
                        "2026-02-08T21:00Z|Everton|V|T|1|1|E",
                        "2026-02-15T20:00Z||V|T|-|3|",        // own score without a value
                        "2026-03-01T20:00Z||V|-|-|-|",        // postponed: scores sent, not read
                        "2026-03-01T20:00Z||V|-|-|-|",        // no status at all; same date keeps order
                        "2026-03-08T23:00Z|Audax Italiano|L|-|-|-|",
                    }));
  EXPECT_EQ(ps[1].rival_logo, "https://example.org/2.png");

  // The finished matches come back newest first, the reverse of the calendar's order.
  const auto [ultimos, proximo] = estadisticas::resumen(ps);
  std::vector<std::string> fechas;
  for (const auto& p : ultimos) fechas.push_back(p.fecha);
  EXPECT_EQ(fechas, (std::vector<std::string>{"2026-02-15T20:00Z", "2026-02-08T21:00Z", "2026-02-01T23:00Z", ""}));
  ASSERT_TRUE(proximo);
  // Of the two unfinished matches on 2026-03-01, the one that comes first in the calendar is the
  // next match.
  EXPECT_EQ(*proximo, ps[4]);
  // The second argument caps the finished matches: two of the four here.
  EXPECT_EQ(estadisticas::resumen(ps, 2).first.size(), 2u);
}

// Checks the default cap of five: of months 01 to 07 the newest five stay, 07 down to 03.
TEST(CalendarioEstadisticas, ResumenDeSieteTerminados) {
  std::vector<estadisticas::PartidoEquipo> ps(7);
  // Dates are filled in ascending order, the order in which parsear_calendario delivers them.
  for (int i = 0; i < 7; ++i) {
    ps[i].fecha = "2026-0" + std::to_string(i + 1);
    ps[i].terminado = true;
  }
  const auto [ultimos, proximo] = estadisticas::resumen(ps);
  ASSERT_EQ(ultimos.size(), 5u);
  EXPECT_EQ(ultimos.front().fecha, "2026-07");
  EXPECT_EQ(ultimos.back().fecha, "2026-03");
  // With no unfinished match there is no next one.
  EXPECT_FALSE(proximo);
}

// A score may be a number, a numeric text or an object with a numeric "value". Fractions are cut
// towards zero, so "2.9" gives 2 and -1.5 gives -1. A text inside "value", an array, a NaN or a
// number too large for an integer counts as no score, which differs from a score of 0.
TEST(CalendarioEstadisticas, Goles) {
  const std::pair<const char*, const char*> casos[] = {
      {R"({"score": 2})", "2"},          {R"({"score": {"value": 3.0}})", "3"}, {R"({"score": "2"})", "2"},
      {R"({"score": "2.9"})", "2"},      {R"({"score": -1.5})", "-1"},          {R"({"score": 0})", "0"},
      {R"({})", "-"},                    {R"({"score": null})", "-"},           {R"({"score": ""})", "-"},
      {R"({"score": "dos"})", "-"},      {R"({"score": {"displayValue": "2"}})", "-"},
      {R"({"score": {"value": null}})", "-"}, {R"({"score": {"value": "2"}})", "-"}, {R"({"score": 1e300})", "-"},
      {R"({"score": "nan"})", "-"},      {R"({"score": [2]})", "-"},
  };
  for (const auto& [e, s] : casos) {
    // goles_lado takes a pointer, so the parsed value needs a name that outlives the call.
    const estadisticas::Json j = estadisticas::Json::parse(e);
    EXPECT_EQ(opt(estadisticas::goles_lado(&j)), s) << e;
  }
}

TEST(CalendarioEstadisticas, PideSoloLoQueCorrespondeYCodificaElId) {
  std::vector<std::string> urls;
  estadisticas::Estadisticas::Config c;
  c.base = "https://api.prueba";
  // Stands in for the network: records each URL and answers 404. It holds urls by reference, so
  // urls is declared before est and outlives it.
  c.pedir = [&](const red::Peticion& p) {
    urls.push_back(p.url);
    return red::Respuesta{404, {}, "", p.url};
  };
  estadisticas::Estadisticas est(c);
  // Tennis and motor racing have no team calendar to ask for, and an empty team id would make a
  // path with a hole in it.
  EXPECT_TRUE(est.calendario(L("atp"), "3623").empty());
  EXPECT_TRUE(est.calendario(L("f1"), "4665").empty());
  EXPECT_TRUE(est.calendario(L("chi.1"), "").empty());
  // Checked before the next calls, while an empty list still proves that the three above sent
  // nothing.
  EXPECT_TRUE(urls.empty());
  EXPECT_TRUE(est.calendario(L("chi.1"), "1").empty());
  // The id has to stay one segment of the path. Its slashes, question mark, equals sign, space and
  // hash are percent-encoded, so it can neither climb to another route nor start a query; the dots
  // stay as they are.
  EXPECT_TRUE(est.calendario(L("chi.1"), "../../../v2/x?y=1 #").empty());
  EXPECT_EQ(urls, (std::vector<std::string>{
                      "https://api.prueba/apis/site/v2/sports/soccer/chi.1/teams/1/schedule",
                      "https://api.prueba/apis/site/v2/sports/soccer/chi.1/teams/..%2F..%2F..%2Fv2%2Fx%3Fy%3D1%20%23/schedule",
                  }));
}

TEST(CalendarioEstadisticas, DesdeLaApi) {
  BancoEstadisticas b;
  const std::string ruta = fakes::ruta_sitio("soccer/chi.1", "teams/1/schedule");
  b.servir(ruta, "calendario_colo.json");
  EXPECT_EQ(b.est.calendario(L("chi.1"), "1").size(), 7u);
  // At 599 on the clock after the first call the kept calendar still serves, so the server has
  // seen one request.
  b.pc = b.pc + 599;
  EXPECT_EQ(b.est.calendario(L("chi.1"), "1").size(), 7u);
  EXPECT_EQ(b.api.pedidos(ruta), 1);
  // Failures, empty and odd answers: an empty calendar; only the odd ones are logged.
  EXPECT_TRUE(b.est.calendario(L("chi.1"), "2").empty());
  // An empty JSON array counts as an empty calendar, not as an odd answer, so no warning is
  // logged.
  b.api.fijar(fakes::ruta_sitio("soccer/chi.1", "teams/3/schedule"), fakes::json("[]"));
  EXPECT_TRUE(b.est.calendario(L("chi.1"), "3").empty());
  EXPECT_EQ(b.n_avisos(), 0u);
  const auto raras = estadistica("raras.json")["calendario"];
  for (std::size_t i = 0; i < raras.size(); ++i) {
    // Each odd answer gets a team id of its own, so none can be served from what was kept for
    // another.
    const std::string id = "9" + std::to_string(i);
    b.api.fijar(fakes::ruta_sitio("soccer/chi.1", "teams/" + id + "/schedule"), fakes::json(raras[i].dump()));
    EXPECT_TRUE(b.est.calendario(L("chi.1"), id).empty()) << raras[i].dump();
  }
  // Exactly one warning for each odd answer: neither silence nor repeats.
  EXPECT_EQ(b.n_avisos(), raras.size());
}

// Where the page's cuando() falls back to the first characters of the text, fecha_chile gives no
// value for what it cannot read. A date without a time counts as unreadable too.
TEST(CalendarioEstadisticas, HoraDeChile) {
  const auto texto = [](std::string_view iso) {
    const auto t = estadisticas::fecha_chile(iso);
    if (!t) return std::string("-");
    // The day is taken from the converted time, so it is the Chilean date and not the UTC one:
    // 01:30 UTC on 15 January reads 22:30 on the 14th.
    const auto d = std::chrono::floor<std::chrono::days>(*t);
    const std::chrono::year_month_day f{d};
    return std::to_string(static_cast<unsigned>(f.day())) + "/" + std::to_string(static_cast<unsigned>(f.month())) +
           " " + deportes::texto_hhmm(*t);
  };
  // Summer (-3) and winter (-4): a late UTC start falls on the Chile day before.
  EXPECT_EQ(texto("2026-01-15T01:30Z"), "14/1 22:30");
  EXPECT_EQ(texto("2026-07-15T01:30Z"), "14/7 21:30");
  EXPECT_EQ(texto("2026-07-15T18:05:30Z"), "15/7 14:05");
  for (const char* malo : {"", "mañana", "2026-13-01T00:00Z", "2026-07-15"}) EXPECT_EQ(texto(malo), "-") << malo;
}

// ---- Cups ----

TEST(CopaEstadisticas, FasesPartidosYCopias) {
  BancoEstadisticas b;
  const std::string ruta = fakes::ruta_marcador("soccer/eng.fa");
  // The plain answer is the current scoreboard, from which copa() learns the season; the next two
  // serve the requests that carry a year in "dates".
  b.servir(ruta, "copa_actual.json");
  b.api.fijar(ruta, "dates", "2025", fakes::json(prueba::fixture("estadisticas/copa_2025.json")));
  b.api.fijar(ruta, "dates", "2026", fakes::json(prueba::fixture("estadisticas/copa_2026.json")));
  // An empty optional means the cup could not be read, which is different from a cup with no
  // phases.
  const auto fases = b.est.copa(L("eng.fa"));
  ASSERT_TRUE(fases);
  std::vector<std::string> vistos;
  // Flattens phases and matches into one list, with "# " before a phase name, so a single
  // comparison covers names, order and contents.
  for (const auto& f : *fases) {
    vistos.push_back("# " + f.nombre);
    for (const auto& p : f.partidos)
      vistos.push_back(p.local + "-" + p.visita + " " + p.gl + ":" + p.gv + " " + std::string(deportes::nombre(p.estado)) + " [" + p.detalle + "] " +
                       p.nota);
  }
  // A match present in both the scoreboard and a year's answer appears once, in the year's
  // version: "Copia del año" with 2:1. "Copia actual" with 9 goals shows up in
  // FallosYRespuestasRaras, where the years fail. Matches without a score leave both sides of the
  // colon empty.
  EXPECT_EQ(vistos, (std::vector<std::string>{
                        "# Cuartos de final",
                        "Local C-Visita C 2:1 in [67'] Vuelta: Equipo A pasa 4-2 en penales",
                        "Luego-Z : pre [] ",
                        "# Octavos de final",
                        "Tarde-X 1:0 post [] ",
                        "Copia del año-Rival 2:1 post [FT] Equipo A pasa 3-1 en el global",
                        "Pronto-Y : pre [25/2 - 17:00] ",
                        "# Partidos",
                        "Sin id ni temporada-B :  [] ",
                        "# Dieciseisavos",
                        "Primero-Segundo 3:1 post [FT] ",
                    }));
  EXPECT_EQ((*fases)[0].partidos[0].logo_local, "https://example.org/c.png");
  EXPECT_EQ((*fases)[0].partidos[0].fecha, "2026-04-08T19:00Z");
  EXPECT_EQ(b.api.pedidos(ruta, "dates", "2025"), 1);
  EXPECT_EQ(b.api.pedidos(ruta, "dates", "2026"), 1);
  EXPECT_EQ(b.api.pedidos(ruta, "limit", "400"), 2);
  // Three requests in total: the current scoreboard plus one for each of the two years. The two
  // with a limit of 400 are the yearly ones.
  EXPECT_EQ(b.api.pedidos(ruta), 3);
}

// The years asked run from the season's start to its end, not past today's year, and at most the
// last two. A season from 2023 to 2025 seen in 2026 asks 2024 and 2025; one from 2025 to 2026 seen
// in 2025 asks 2025 alone. With no season, or one that has not begun, today's year is asked. An
// end date sent as the number 2025 still counts as a year.
TEST(CopaEstadisticas, AniosPedidos) {
  struct Caso {
    const char* temporada;
    int hoy;
    std::vector<std::string> anios;
  } casos[] = {
      {R"({"startDate": "2025-08-01T04:00Z", "endDate": "2026-05-31T03:59Z"})", 2026, {"2025", "2026"}},
      {R"({"startDate": "2025-08-01T04:00Z", "endDate": "2026-05-31T03:59Z"})", 2025, {"2025"}},
      {R"({"startDate": "2026-02-01T04:00Z", "endDate": "2026-12-01T03:59Z"})", 2026, {"2026"}},
      {R"({})", 2026, {"2026"}},
      {R"({"startDate": "2027-01-01T04:00Z", "endDate": "2027-12-01T03:59Z"})", 2026, {"2026"}},
      {R"({"startDate": "2023-01-01T04:00Z", "endDate": "2025-12-01T03:59Z"})", 2026, {"2024", "2025"}},
      {R"({"startDate": "2024-01-01T04:00Z", "endDate": "2026-12-01T03:59Z"})", 2026, {"2025", "2026"}},
      {R"({"startDate": "mañana", "endDate": 2025})", 2026, {"2025"}},
  };
  for (const auto& c : casos) {
    // A new bench for each case, so that neither kept answers nor the list of requests carry over.
    BancoEstadisticas b;
    b.hoy = std::chrono::year{c.hoy} / 3 / 1;
    const std::string ruta = fakes::ruta_marcador("soccer/chi.copa_chi");
    // The answer has a league but no matches. That is enough for copa() to return an empty list,
    // whereas a bare "{}" gives no value in FallosYRespuestasRaras.
    b.api.fijar(ruta, fakes::json(R"({"leagues": [{"season": )" + std::string(c.temporada) + "}]}"));
    const auto fases = b.est.copa(L("chi.copa_chi"));
    ASSERT_TRUE(fases) << c.temporada;
    EXPECT_TRUE(fases->empty());
    std::vector<std::string> anios;
    // Collects the "dates" values as the requests are listed, so the order of the years is
    // compared as well as the years themselves.
    for (const auto& p : b.api.peticiones())
      for (const auto& [k, v] : p.consulta)
        if (k == "dates") anios.push_back(v);
    EXPECT_EQ(anios, c.anios) << c.temporada << " " << c.hoy;
  }
}

TEST(CopaEstadisticas, FallosYRespuestasRaras) {
  BancoEstadisticas b;
  const std::string ruta = fakes::ruta_marcador("soccer/eng.fa");
  // No answer has been set for the route yet, so this is the failed request; the next call covers
  // an answer without the expected content.
  EXPECT_FALSE(b.est.copa(L("eng.fa")));
  b.api.fijar(ruta, fakes::json("{}"));
  EXPECT_FALSE(b.est.copa(L("eng.fa")));
  // A year that fails adds nothing; the current scoreboard still counts.
  BancoEstadisticas c;
  c.servir(ruta, "copa_actual.json");
  // One year fails by status and the other by a body that is not JSON, the two ways a yearly
  // answer can be lost.
  c.api.fijar(ruta, "dates", "2025", fakes::json("{}", 500));
  c.api.fijar(ruta, "dates", "2026", fakes::json("no es json"));
  const auto fases = c.est.copa(L("eng.fa"));
  ASSERT_TRUE(fases);
  ASSERT_EQ(fases->size(), 2u);
  EXPECT_EQ((*fases)[1].partidos.at(0).local, "Copia actual");
  EXPECT_EQ((*fases)[1].partidos.at(0).gl, "9");
  // Lost years are tolerated without a warning, since the current scoreboard still gave a result.
  EXPECT_EQ(c.n_avisos(), 0u);
  // Copied into a named value because the subscript refers into a temporary; looping over that
  // directly would leave the elements dangling.
  const estadisticas::Json raras = estadistica("raras.json")["copa"];
  for (const auto& rara : raras) {
    // A new bench for each odd answer keeps the count at one warning apiece.
    BancoEstadisticas d;
    d.api.fijar(ruta, fakes::json(rara.dump()));
    EXPECT_FALSE(d.est.copa(L("eng.fa"))) << rara.dump();
    EXPECT_EQ(d.n_avisos(), 1u) << rara.dump();
  }
}

// Known rounds are matched without regard to case. An unknown one has its dashes turned into
// spaces and its first letter raised, also beyond ASCII, as in "ñandú-cup". One that is blank
// after that becomes "Partidos".
TEST(CopaEstadisticas, TextosDeRondasNotasYGoles) {
  const std::pair<const char*, const char*> rondas[] = {
      {"round-of-16", "Octavos de final"},     {"quarterfinals", "Cuartos de final"}, {"semifinals", "Semifinales"},
      {"final", "Final"},                      {"third-place-playoff", "Tercer lugar"},
      {"knockout-round-playoffs", "Repechaje"}, {"league-phase", "Fase de liga"},     {"regular-season", "Regular season"},
      {"", "Partidos"},                        {" - ", "Partidos"},                    {"GROUP-STAGE", "Fase de grupos"},
      {"ñandú-cup", "Ñandú cup"},              {"Round-Of-64", "Treintaidosavos"},
  };
  for (const auto& [s, n] : rondas) EXPECT_EQ(estadisticas::nombre_ronda(s), n) << s;

  // A leg prefix is translated apart from the rest of the note. Patterns must fit the whole text:
  // a trailing space after "1st Leg", or extra words after "advance", leave the note as it came. A
  // win on aggregate becomes "pasa", while a win on penalties becomes "gana".
  const std::pair<const char*, const char*> notas[] = {
      {"2nd Leg - Equipo A advance 4-2 on penalties", "Vuelta: Equipo A pasa 4-2 en penales"},
      {"1st Leg", "Ida"},
      {"2ND LEG", "Vuelta"},
      {"1st Leg ", "1st Leg "},
      {"Equipo B lead 2-0 on aggregate", "Equipo B gana 2-0 en el global (falta la vuelta)"},
      {"Equipo A win 3-1 on aggregate", "Equipo A pasa 3-1 en el global"},
      {"Equipo A win 5-4 on penalties", "Equipo A gana 5-4 en penales"},
      {"Equipo B advance", "Equipo B pasa"},
      {"Equipo B advance to the final", "Equipo B advance to the final"},
      {"", ""},
  };
  for (const auto& [n, t] : notas) EXPECT_EQ(estadisticas::traducir_nota_partido(n), t) << n;

  // Unlike goles_lado, gol_txt yields text to show, so "1 (4)" stays whole. Numbers lose their
  // fraction: 2.0 reads "2" and -0.5 reads "0" without a minus sign. The R"x( delimiter is needed
  // there because the text itself contains a parenthesis followed by a quote, which would end a
  // plain raw string.
  const std::pair<const char*, const char*> goles[] = {
      {R"({"score": 2})", "2"},  {R"({"score": 2.0})", "2"},          {R"({"score": -0.5})", "0"},
      {R"({"score": {}})", ""},  {R"({"score": {"displayValue": 3}})", "3"}, {R"({})", ""},
      {R"({"score": ""})", ""},  {R"x({"score": "1 (4)"})x", "1 (4)"},  {R"({"score": 0})", "0"},
  };
  for (const auto& [x, g] : goles) {
    const estadisticas::Json j = estadisticas::Json::parse(x);
    EXPECT_EQ(estadisticas::gol_txt(&j), g) << x;
  }
}

// ---- Games in play and the provisional table ----

TEST(EnJuegoEstadisticas, SoloPartidosEnJuegoConLocal) {
  // The expected fields are the home id, the away id, their goals in that order, and the clock
  // text.
  const auto js = estadisticas::parsear_en_juego(estadistica("en_juego_chi1.json"));
  EXPECT_EQ(js, (std::vector<PartidoEnJuego>{{"4", "1", 2, 1, "67'"}, {"21", "20", 0, 2, "45'+2'"}}));

  BancoEstadisticas b;
  const std::string ruta = fakes::ruta_marcador("soccer/chi.1");
  b.servir(ruta, "en_juego_chi1.json");
  EXPECT_EQ(b.est.en_juego(L("chi.1")), js);
  // The kept answer serves at 24.5 and is asked again at 25. Both steps are exact in a double, so
  // the limit is hit without rounding.
  b.pc = b.pc + 24.5;
  EXPECT_EQ(b.est.en_juego(L("chi.1")), js);
  EXPECT_EQ(b.api.pedidos(ruta), 1);
  b.pc = b.pc + 0.5;
  EXPECT_EQ(b.est.en_juego(L("chi.1")), js);
  EXPECT_EQ(b.api.pedidos(ruta), 2);
  // Outside soccer leagues nothing is asked.
  for (const char* id : {"nba", "atp", "chi.copa_chi", "f1"}) EXPECT_TRUE(b.est.en_juego(L(id)).empty()) << id;
  // Still the two requests made for chi.1, which shows that the other sports and the cup sent
  // nothing.
  EXPECT_EQ(b.api.pedidos(), 2);

  // A server error gives an empty list without a warning; the odd answers below, which do arrive
  // but cannot be read, are logged.
  b.api.fallar(fakes::ruta_marcador("soccer/arg.1"), fakes::json("{}", 500));
  EXPECT_TRUE(b.est.en_juego(L("arg.1")).empty());
  EXPECT_EQ(b.n_avisos(), 0u);
  const auto raras = estadistica("raras.json")["en_juego"];
  for (const auto& rara : raras) {
    b.api.fijar(fakes::ruta_marcador("soccer/bra.1"), fakes::json(rara.dump()));
    // The same league is asked again and again, so the clock moves past the 25 for which an answer
    // is kept; otherwise the next odd answer would not be fetched.
    b.pc = b.pc + 30;
    EXPECT_TRUE(b.est.en_juego(L("bra.1")).empty()) << rara.dump();
  }
  EXPECT_EQ(b.n_avisos(), raras.size());
}

// Goals for travel beside the values because the six columns have no place for them, yet they
// break ties between teams level on points and difference.
FilaPosiciones fila_con_goles(std::string pos, std::string id, std::vector<std::string> v, Entero gf, std::string zona = {},
                              std::string color = {}) {
  return estadisticas::nueva_fila(std::move(pos), id, "Equipo " + id, "", std::move(v), std::move(zona), std::move(color), gf);
}

// Builds a new table on each call, so a test that compares pointers has to keep one result. Row w
// holds values that are not numbers and a shared place, "T3", to see them pass through.
estadisticas::Tabla oficial() {
  auto t = std::make_shared<TablaPosiciones>();
  t->liga = L("chi.1");
  t->temporada = "2026";
  t->columnas = {"PJ", "G", "E", "P", "DG", "Pts"};
  t->leyenda = {{"#00AA00", "Copa Libertadores"}};
  t->grupos.push_back(
      {"", {fila_con_goles("1", "a", {"10", "7", "2", "1", "+9", "23"}, 20, "Copa Libertadores", "#00AA00"),
            fila_con_goles("2", "b", {"10", "6", "2", "2", "+5", "20"}, 15, "Copa Libertadores", "#00AA00"),
            fila_con_goles("3", "c", {"10", "6", "1", "3", "+4", "19"}, 14, "Copa Sudamericana", "#0000FF"),
            fila_con_goles("4", "d", {"10", "5", "3", "2", "+4", "18"}, 12),
            fila_con_goles("5", "e", {"10", "5", "2", "3", "+3", "17"}, 13),
            fila_con_goles("6", "f", {"10", "4", "1", "5", "-2", "13"}, 9, "Descenso", "#FF0000")}});
  // Official order by head-to-head: the goals-for rule puts y first as soon as anyone plays.
  t->grupos.push_back({"Grupo B", {fila_con_goles("1", "x", {"3", "1", "1", "1", "0", "4"}, 5), fila_con_goles("2", "y", {"3", "1", "1", "1", "0", "4"}, 8),
                                   fila_con_goles("T3", "w", {"", "-", "+", "x", "", ""}, 0)}});
  return t;
}

// One line per row with place, id, places gained, values, goals for, zone with colour, and live
// text, so that a mismatch shows the whole row.
std::vector<std::string> resumen_grupo(const estadisticas::GrupoPosiciones& g) {
  std::vector<std::string> r;
  for (const auto& f : g.filas) {
    std::string v;
    for (const auto& x : f.valores) v += x + ",";
    r.push_back(f.pos + " " + f.id + " sube=" + std::to_string(f.sube) + " [" + v + "] gf=" + std::to_string(f.gf) +
                " " + f.zona + f.color + " «" + f.vivo + "»");
  }
  return r;
}

TEST(EnVivoEstadisticas, TablaProvisional) {
  const auto t = oficial();
  // A copy by value, to prove later that en_vivo worked on its own table and left the shared one
  // alone.
  const TablaPosiciones copia = *t;
  const auto v = estadisticas::en_vivo(t, {{"e", "f", 2, 0, "67'"}});
  ASSERT_NE(v, t);
  // Team e wins 2-0: played 10 to 11, won 5 to 6, difference +3 to +5, points 17 to 20, goals for
  // 13 to 15. It climbs from fifth to third, hence sube=2, and c and d each drop one. Zone and
  // colour belong to the place, not the team: e takes the Copa Sudamericana and c loses it.
  EXPECT_EQ(resumen_grupo(v->grupos[0]),
            (std::vector<std::string>{
                "1 a sube=0 [10,7,2,1,+9,23,] gf=20 Copa Libertadores#00AA00 «»",
                "2 b sube=0 [10,6,2,2,+5,20,] gf=15 Copa Libertadores#00AA00 «»",
                // Level with b on points, difference and goals for: the official place decides.
                "3 e sube=2 [11,6,2,3,+5,20,] gf=15 Copa Sudamericana#0000FF «2–0 · 67'»",
                "4 c sube=-1 [10,6,1,3,+4,19,] gf=14  «»",
                "5 d sube=-1 [10,5,3,2,+4,18,] gf=12  «»",
                "6 f sube=0 [11,4,1,6,-4,13,] gf=9 Descenso#FF0000 «0–2 · 67'»",
            }));
  // This group is re-sorted although none of its teams is playing: x and y are level on points and
  // difference, and y has 8 goals against 5. In row w the unreadable values stay untouched and
  // "T3" becomes plain 3.
  EXPECT_EQ(resumen_grupo(v->grupos[1]), (std::vector<std::string>{
                                             "1 y sube=1 [3,1,1,1,0,4,] gf=8  «»",
                                             "2 x sube=-1 [3,1,1,1,0,4,] gf=5  «»",
                                             "3 w sube=0 [,-,+,x,,,] gf=0  «»",
                                         }));
  EXPECT_EQ(v->grupos[1].nombre, "Grupo B");
  EXPECT_EQ(v->leyenda, t->leyenda);
  EXPECT_EQ(v->temporada, "2026");
  // The official table stays as it was, and the same input gives the same table.
  EXPECT_EQ(*t, copia);
  // Compares contents, since each call that changes something returns a new table.
  EXPECT_EQ(*estadisticas::en_vivo(t, {{"e", "f", 2, 0, "67'"}}), *v);
}

// Team z is in no group, yet b's row is still updated. The difference is written with its sign
// except at zero: +5 becomes +3, -1 or 0 after losing by two, six or five. The live text puts the
// row's own goals first, so an away defeat reads 0–2.
TEST(EnVivoEstadisticas, ResultadosDeUnEquipo) {
  struct Caso {
    PartidoEnJuego juego;
    const char* fila_b;
  } casos[] = {
      {{"z", "b", 2, 0, "67'"}, "[11,6,2,3,+3,20,] gf=15 «0–2 · 67'»"},
      {{"z", "b", 6, 0, "67'"}, "[11,6,2,3,-1,20,] gf=15 «0–6 · 67'»"},
      {{"z", "b", 5, 0, "80'"}, "[11,6,2,3,0,20,] gf=15 «0–5 · 80'»"},
      {{"b", "z", 1, 1, ""}, "[11,6,3,2,+5,21,] gf=16 «1–1 · »"},
      {{"b", "z", 3, 0, "HT"}, "[11,7,2,2,+8,23,] gf=18 «3–0 · HT»"},
      {{"b", "a", 2, 1, "67'"}, "[11,7,2,2,+6,23,] gf=17 «2–1 · 67'»"},
  };
  for (const auto& c : casos) {
    const auto v = estadisticas::en_vivo(oficial(), {c.juego});
    const auto& filas = v->grupos[0].filas;
    // Looked up by id, because the result can move b to another place.
    const auto b = std::find_if(filas.begin(), filas.end(), [](const FilaPosiciones& f) { return f.id == "b"; });
    ASSERT_NE(b, filas.end());
    std::string vals;
    for (const auto& x : b->valores) vals += x + ",";
    EXPECT_EQ("[" + vals + "] gf=" + std::to_string(b->gf) + " «" + b->vivo + "»", c.fila_b) << c.juego.reloj;
  }
  // Both sides of a draw, the rival seeing its own goals first.
  const auto v = estadisticas::en_vivo(oficial(), {{"a", "b", 1, 1, "10'"}, {"c", "x", 0, 3, "20'"}});
  const auto rows = estadisticas::filas(v.get());
  // Returns a copy of the row; the id has to exist in the table, since the search result is
  // dereferenced directly.
  const auto de = [&](std::string_view id) {
    return *std::find_if(rows.begin(), rows.end(), [&](const FilaPosiciones& f) { return f.id == id; });
  };
  // A draw adds one to played, drawn and points, and leaves the difference alone: a goes from 23
  // points to 24 and keeps +9.
  EXPECT_EQ(de("a").valores, (std::vector<std::string>{"11", "7", "3", "1", "+9", "24"}));
  EXPECT_EQ(de("b").valores, (std::vector<std::string>{"11", "6", "3", "2", "+5", "21"}));
  // A game between teams of two groups moves each in its own group.
  EXPECT_EQ(de("c").vivo, "0–3 · 20'");
  EXPECT_EQ(de("x").vivo, "3–0 · 20'");
  EXPECT_EQ(v->grupos[1].filas[0].id, "x");
  // The 3-0 win takes x from 4 points to 7 and from 0 to +3, which puts it ahead of y's 4 points.
  EXPECT_EQ(v->grupos[1].filas[0].valores, (std::vector<std::string>{"4", "2", "1", "1", "+3", "7"}));
}

// Compares pointers, not contents: when nothing applies, the caller gets back the very table it
// passed in and can tell that no live change was made.
TEST(EnVivoEstadisticas, SinCambiosDevuelveLaMismaTabla) {
  const auto t = oficial();
  EXPECT_EQ(estadisticas::en_vivo(t, {}), t);
  // Neither team is in the table, so there is no row to change.
  EXPECT_EQ(estadisticas::en_vivo(t, {{"p", "q", 1, 0, "1'"}}), t);
  EXPECT_EQ(estadisticas::en_vivo(nullptr, {{"a", "b", 1, 0, "1'"}}), nullptr);
  auto nba = std::make_shared<TablaPosiciones>(*t);
  // The basketball columns lack those needed to add up a football result, so the table comes back
  // unchanged even though a and b are in it.
  nba->columnas = {"G", "P", "%", "Dif"};
  const estadisticas::Tabla n = nba;
  EXPECT_EQ(estadisticas::en_vivo(n, {{"a", "b", 1, 0, "1'"}}), n);
  auto corta = std::make_shared<TablaPosiciones>(*t);
  // Removing just "Pts" is enough to rule the table out, although the rows still hold six values.
  corta->columnas.pop_back();
  const estadisticas::Tabla k = corta;
  EXPECT_EQ(estadisticas::en_vivo(k, {{"a", "b", 1, 0, "1'"}}), k);
}

}  // namespace
