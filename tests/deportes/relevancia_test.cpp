// Relevance for a Chilean audience: normalising and whole-word matching, the remote rules
// over the built-in tables, the level of an event by sport, and the own-team notices.
#include "deportes/relevancia.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <thread>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace {

using Json = nlohmann::ordered_json;

// Every test leaves the process-wide tables as it found them.
class Relevancia : public ::testing::Test {
 protected:
  // Empty rules bring back the built-in tables. Doing so before the test as well means it does not
  // depend on what an earlier one left applied.
  void SetUp() override { relevancia::aplicar_reglas(Json::object()); }
  void TearDown() override { relevancia::aplicar_reglas(Json::object()); }
};

// Compares exactly, so x must be written in the normalised form that the tables hold.
bool tiene(const std::vector<std::string>& l, const std::string& x) {
  return std::find(l.begin(), l.end(), x) != l.end();
}

TEST(Norm, FormasYPliegues) {
  // Punctuation becomes a space, runs of spaces collapse and the ends are trimmed, so "C.F." ends
  // as "c f". Accents are dropped, "ß" opens into "ss" and full-width letters become plain ones.
  // Lower-case "ø" folds to "o", while the upper-case letter leaves nothing behind.
  const std::vector<std::pair<std::string, std::string>> casos{
      {"  Colo-Colo  ", "colo colo"},     {"São Paulo", "sao paulo"}, {"Ñuble", "nuble"},
      {"Bodø/Glimt", "bodo glimt"},       {"Straße", "strasse"},      {"Real Madrid C.F.", "real madrid c f"},
      {"ØSTERSUND", "stersund"},          {"", ""},                   {"Ｆｕｌｌ　ｗｉｄｔｈ", "full width"},
      {"łódź", "lodz"}};
  for (const auto& [entrada, esperado] : casos) EXPECT_EQ(relevancia::norm(entrada), esperado) << entrada;
}

TEST(Pal, PalabrasCompletas) {
  // Both arguments are expected to be normalised already. A match may sit at the start, in the
  // middle or at the end, as long as it is bounded by spaces or the ends of the text.
  EXPECT_TRUE(relevancia::pal("copa chile 2025", "copa chile"));
  EXPECT_TRUE(relevancia::pal("real madrid vs getafe", "madrid"));
  // "copa" does occur inside "supercopa", but not as a word of its own.
  EXPECT_FALSE(relevancia::pal("supercopa de chile", "copa"));
  // Spaces count: the three words "u s open" are not found in "us open", so a table needs both
  // spellings to cover both.
  EXPECT_FALSE(relevancia::pal("us open", "u s open"));
  // An empty word matches nothing; otherwise one blank entry in a list would match every text.
  EXPECT_FALSE(relevancia::pal("algo", ""));
  // The first entry in list order wins, not the longest. "mundial de clubes" would fit too but
  // comes later, so the order of a table decides which entry is reported.
  EXPECT_EQ(relevancia::alguna("mundial de clubes final", {"mundial", "club world cup", "mundial de clubes"}), "mundial");
  EXPECT_EQ(relevancia::alguna("nada", {"mundial"}), std::nullopt);
}

TEST_F(Relevancia, ReglasVaciasOMalformadasDevuelvenLasIncorporadas) {
  relevancia::aplicar_reglas(Json::parse(R"({"relevancia": {"grand_slam": ["Laver Cup"]}})"));
  // Proves that the valid rule takes effect. Without this the comparisons below would also pass if
  // aplicar_reglas did nothing.
  ASSERT_NE(relevancia::tablas()->grand_slam.size(), relevancia::base().grand_slam.size());
  for (const char* r : {"{}", R"({"relevancia": 5})", "null", "[1, 2]"}) {
    // Applied again in each round, so that every malformed input starts from changed tables and
    // has something to undo.
    relevancia::aplicar_reglas(Json::parse(R"({"relevancia": {"grand_slam": ["Laver Cup"]}})"));
    relevancia::aplicar_reglas(Json::parse(r));
    // One snapshot is held for the three comparisons, so they speak of the same version of the
    // tables.
    const auto t = relevancia::tablas();
    EXPECT_EQ(t->grand_slam, relevancia::base().grand_slam) << r;
    EXPECT_EQ(t->ligas, relevancia::base().ligas) << r;
    EXPECT_EQ(t->clasicos, relevancia::base().clasicos) << r;
  }
}

TEST_F(Relevancia, LigasMovidasYDeshechas) {
  // The two spellings normalise to the same text, so they must lead to one entry. The league is a
  // built-in one of level 1, which makes this a move and not an addition.
  relevancia::aplicar_reglas(Json::parse(R"({"relevancia": {"ligas": {"futbol": {"3": ["Copa Chile", "copa chile"],
                                   "4": ["Ekstraklasa"]}}}})"));
  auto t = relevancia::tablas();
  // A league sits at one level: listing it under 3 takes it out of 1. If it stayed in both, the
  // better level could still be found first.
  EXPECT_FALSE(tiene(t->ligas.at("futbol").at(1), "copa chile"));
  // Moved names are appended, so the built-in entries of the level keep their place ahead of them.
  EXPECT_EQ(t->ligas.at("futbol").at(3).back(), "copa chile");
  EXPECT_EQ(std::count(t->ligas.at("futbol").at(3).begin(), t->ligas.at("futbol").at(3).end(), "copa chile"), 1);
  EXPECT_EQ(t->ligas.at("futbol").at(4), std::vector<std::string>{"ekstraklasa"});

  // Whole tables are rebuilt from the built-in ones: applying twice is applying once, and an
  // empty map undoes everything.
  const Json r = Json::parse(R"({"relevancia": {"ligas": {"futbol": {"3": ["Copa Chile"]}}}})");
  relevancia::aplicar_reglas(r);
  // A copy, not a pointer, so that the second application can be compared with the state after the
  // first.
  const relevancia::Tablas una = *relevancia::tablas();
  relevancia::aplicar_reglas(r);
  EXPECT_EQ(relevancia::tablas()->ligas, una.ligas);
  relevancia::aplicar_reglas(Json::object());
  // The league is back in its old position too, since the lists are compared with their order.
  EXPECT_EQ(relevancia::tablas()->ligas.at("futbol").at(1), relevancia::base().ligas.at("futbol").at(1));
}

TEST(Reglas, LimitesYTextosRechazados) {
  // Four entries of a level map are read, and unusable ones use up a place: "0" is out of range
  // and "x" is no number, yet both count. " +2 " is read as 2 despite its spaces and sign. The
  // ordered JSON type matters, because sorted keys would put "4" ahead of "x" and let it in.
  const relevancia::Tablas t = relevancia::combinar(Json::parse(R"({"relevancia": {
      "ligas": {"rugby": {"1": ["a"]}, "tenis": {"0": ["cero"], "1": ["uno"], " +2 ": ["dos"], "x": ["equis"],
                                                  "4": ["cuatro"]}},
      "clubes_grandes": ["Real Madrid", "Olympiacos", 7, "!!!",
                         "aaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaaa"],
      "clasicos": [["Barcelona", "Real Madrid"], ["a", "b", "c"], ["", "x"], ["Peñarol", "Nacional"]]}})"));
  // The rules can change the sports of the built-in tables but not add a new one.
  EXPECT_FALSE(t.ligas.contains("rugby"));
  const auto& tenis = t.ligas.at("tenis");
  EXPECT_TRUE(tiene(tenis.at(1), "uno"));
  EXPECT_TRUE(tiene(tenis.at(2), "dos"));
  EXPECT_FALSE(tiene(tenis.at(4), "cuatro"));  // fifth entry of the level map: never read
  for (const auto& [n, l] : tenis) EXPECT_FALSE(tiene(l, "cero") || tiene(l, "equis"));
  // One of the five entries survives. "Real Madrid" is there already, 7 is no text, "!!!"
  // normalises to nothing and the last one is too long.
  EXPECT_EQ(t.clubes_grandes.size(), relevancia::base().clubes_grandes.size() + 1);
  EXPECT_EQ(t.clubes_grandes.back(), "olympiacos");
  // One pair is new. The first is already known, the second has three names and the third has an
  // empty side.
  EXPECT_EQ(t.clasicos.size(), relevancia::base().clasicos.size() + 1);
  // Pairs are stored normalised, with their sides in the order given.
  EXPECT_EQ(t.clasicos.back(), (std::pair<std::string, std::string>{"penarol", "nacional"}));
}

// Twenty sports are read, counted in the order written, and unknown names use up places as well,
// so football in place 21 has no effect.
TEST(Reglas, LosPrimerosVeinteDeportes) {
  Json ligas = Json::object();
  for (int i = 0; i < 20; ++i) ligas["otro" + std::to_string(i)] = Json::object();
  // Added last on purpose. The ordered type keeps it there, whereas a map sorted by key would put
  // "futbol" before "otro0" and read it.
  ligas["futbol"] = Json::parse(R"({"1": ["vigesimo primero"]})");
  const relevancia::Tablas t = relevancia::combinar(Json{{"relevancia", {{"ligas", ligas}}}});
  EXPECT_FALSE(tiene(t.ligas.at("futbol").at(1), "vigesimo primero"));
}

TEST(Textos, LadosChileRondaMinutos) {
  // The note in brackets is cut off, and the sides keep their own spelling, hyphen and capitals
  // included; normalising is left to the caller.
  EXPECT_EQ(relevancia::lados("Colo-Colo vs. Universidad de Chile (Fecha 12)"),
            (std::vector<std::string>{"Colo-Colo", "Universidad de Chile"}));
  EXPECT_EQ(relevancia::lados("Chile VS Perú"), (std::vector<std::string>{"Chile", "Perú"}));
  // No sides unless there is exactly one separator, set off by spaces, with text on both ends: two
  // separators, none, an empty second side, sides that vanish with their brackets, and "vs." glued
  // to the names.
  for (const char* sin : {"A vs B vs C", "Gran Premio de Mónaco", "Real Madrid vs.", "(Sub 20) vs (Sub 20)", "Avs.B"})
    EXPECT_TRUE(relevancia::lados(sin).empty()) << sin;

  // The national side counts with "Sub-20" but not with "U20" or "sub20", nor for the women's team
  // or a club with the country in its name.
  for (const char* s : {"Chile Sub-20", "La Roja"}) EXPECT_TRUE(relevancia::es_chile(s)) << s;
  for (const char* s : {"Chile U20", "Chile sub20", "Chile Femenino", "Universidad de Chile"})
    EXPECT_FALSE(relevancia::es_chile(s)) << s;

  using R = relevancia::Ronda;
  // Matching goes by whole words. "1/8 de final" is known as a round of its own, while "1/4 de
  // final" falls through to the word "final". "Finalissima" contains that word but is not it.
  const std::vector<std::pair<std::string, relevancia::Ronda>> rondas{
      {"Semifinales", R::semi},   {"Quarter-finals", R::cuartos},        {"1/8 de final", R::octavos},
      {"Fourth Round", R::octavos}, {"NBA Finals", R::final},           {"Finales de Conferencia", R::final},
      {"Final Four", R::final},   {"1/4 de final", R::final},            {"Finalissima", R::ninguna},
      {"Round of 32", R::ninguna}};
  for (const auto& [t, r] : rondas) EXPECT_EQ(relevancia::ronda(t), r) << t;

  // The text is read by position: two characters of hours, one skipped, then the minutes. "21:30"
  // is 21 * 60 + 30 = 1290.
  EXPECT_EQ(relevancia::minutos("21:30"), 1290);
  // The leading space keeps the hour in its two places. Without it, as in the next check, "9:" is
  // no number and there is no result.
  EXPECT_EQ(relevancia::minutos(" 9:30"), 570);
  EXPECT_EQ(relevancia::minutos("9:30"), std::nullopt);
  EXPECT_EQ(relevancia::minutos(""), std::nullopt);
  // The third character is skipped whatever it is, so "0930" gives hour 09 and minute 0, which is
  // 540 and not 570.
  EXPECT_EQ(relevancia::minutos("0930"), 540);
  // Hour 24 is accepted and gives 1440, one past the last minute of the day.
  EXPECT_EQ(relevancia::minutos("24:00"), 1440);

  const relevancia::Tablas& t = relevancia::base();
  // A country in the list is enough, whatever the title says, but it must be the whole entry:
  // "Chile (CHI)" in the next check is not taken.
  EXPECT_TRUE(relevancia::deportista_chileno(t, "cualquier cosa", {"Argentina", "Chile"}));
  EXPECT_FALSE(relevancia::deportista_chileno(t, "cualquier cosa", {"Chile (CHI)"}));
  // With no countries given, the title is searched for known athletes. The initial before the
  // surname does not hinder it, nor does a title that has no two sides.
  EXPECT_TRUE(relevancia::deportista_chileno(t, "N. Jarry vs. C. Alcaraz"));
  EXPECT_TRUE(relevancia::deportista_chileno(t, "A. Tabilo - Roland Garros"));
}

// One row of the level table: the text fields of an event in the order sport, event, competition,
// round and tournament, then its countries and the expected result.
struct CasoNivel {
  std::string deporte, evento, competencia, ronda, torneo;
  std::vector<std::string> paises;
  // Level and reason are compared together, so a right level reached through the wrong branch
  // still fails.
  relevancia::Nivel esperado;
};

// Many rows come in near pairs that differ in one field, which shows what moves the level. A
// change in the order of the branches tends to show up first as a changed reason. In tennis, for
// instance, the same players go from "torneo" 4 to "chileno" 1 just by adding the country.
TEST(NivelDeporte, TablaPorDeporte) {
  // An empty sport is handled as football. Youth sides of Chile get 2 as a league match, not 1 as
  // the national side. A final or semi lifts the "Copa de Portugal" from 4 to 2 but a
  // quarter-final does not, and "Taça de Portugal" gets no such lift. In basketball the round "NBA
  // Finals" gives 1 while a bare "Final" leaves 3. The golf major needs "Golf" as competition:
  // under "PGA Tour" the same title gives 4.
  const std::vector<CasoNivel> casos{
      // Football: national side, youth, women, cups.
      {"", "Chile vs Argentina", "Copa Libertadores Femenina", "", "", {}, {1, "seleccion"}},
      {"futbol", "Chile Sub 20 vs Brasil Sub 20", "Sudamericano Sub 20", "", "", {}, {2, "liga"}},
      {"futbol", "Chile vs Brasil", "Sudamericano Sub 17", "", "", {}, {2, "liga"}},
      {"futbol", "Palmeiras vs Boca", "Copa Libertadores Femenina", "", "", {}, {2, "liga"}},
      {"futbol", "Arsenal vs Chelsea", "Premier League Womens", "", "", {}, {2, "liga"}},
      {"futbol", "Arsenal vs Chelsea", "Women's Super League", "", "", {}, {4, "liga"}},
      {"futbol", "Benfica vs Porto", "Copa de Portugal", "Final", "", {}, {2, "liga"}},
      {"futbol", "Benfica vs Porto", "Copa de Portugal", "Semifinal", "", {}, {2, "liga"}},
      {"futbol", "Benfica vs Porto", "Copa de Portugal", "Cuartos de final", "", {}, {4, "liga"}},
      {"futbol", "Benfica vs Porto", "Taça de Portugal", "Final", "", {}, {4, "liga"}},
      {"futbol", "Chelsea vs Arsenal", "FA Cup", "Final", "", {}, {3, "liga"}},
      {"futbol", "Internacional vs AC Milan", "Amistoso", "", "", {}, {4, "liga"}},
      // Basketball.
      {"basquetbol", "Los Angeles Lakers vs Boston Celtics", "NBA", "", "", {}, {2, "liga"}},
      {"basquetbol", "Utah Jazz vs Orlando Magic", "NBA", "", "", {}, {3, "liga"}},
      {"basquetbol", "Utah Jazz vs Orlando Magic", "NBA", "Playoffs - First Round", "", {}, {2, "liga"}},
      {"basquetbol", "Utah Jazz vs Orlando Magic", "NBA", "NBA Finals", "", {}, {1, "final nba"}},
      {"basquetbol", "Utah Jazz vs Orlando Magic", "NBA", "Final", "", {}, {3, "liga"}},
      {"basquetbol", "Real Madrid vs Panathinaikos", "Euroliga Final Four", "", "", {}, {2, "liga"}},
      {"basquetbol", "Chile vs Argentina", "FIBA AmeriCup", "", "", {}, {1, "seleccion"}},
      // Tennis.
      {"tenis", "Sinner vs Alcaraz", "Wimbledon", "Final", "", {}, {1, "final slam"}},
      {"tenis", "Sinner vs Alcaraz", "Wimbledon", "Quarterfinal", "", {}, {2, "slam"}},
      {"tenis", "Sinner vs Alcaraz", "Wimbledon", "First Round", "", {}, {3, "slam"}},
      {"tenis", "Sinner vs Alcaraz", "Nitto ATP Finals", "", "", {}, {2, "finals"}},
      {"tenis", "Sinner vs Alcaraz", "Masters 1000 Madrid", "Semifinal", "", {}, {2, "masters"}},
      {"tenis", "Sinner vs Alcaraz", "Masters 1000 Madrid", "Round of 32", "", {}, {3, "masters"}},
      {"tenis", "Sinner vs Alcaraz", "ATP 500 Rio Open", "", "", {}, {3, "torneo"}},
      {"tenis", "Sinner vs Alcaraz", "ATP 250 Santiago", "", "", {}, {4, "torneo"}},
      {"tenis", "Sinner vs Alcaraz", "ATP 250 Santiago", "", "", {"Chile"}, {1, "chileno"}},
      {"tenis", "Chile vs Serbia", "Copa Davis", "", "", {}, {1, "davis chile"}},
      {"tenis", "Argentina vs Serbia", "Copa Davis", "", "", {}, {4, "torneo"}},
      // Motor.
      {"motor", "Formula 1 - Practice 1", "Formula 1", "", "", {}, {3, "f1 previa"}},
      {"motor", "MotoGP - Practice", "MotoGP", "", "", {}, {3, "f1 previa"}},
      {"motor", "Gran Premio de Mónaco", "Formula 1", "", "", {}, {2, "f1 carrera"}},
      {"motor", "Gran Premio de Qatar", "MotoGP", "", "", {}, {2, "f1 carrera"}},
      {"motor", "Carrera", "MotoGP", "", "", {}, {3, "motor"}},
      {"motor", "Daytona 500", "NASCAR Cup Series", "", "", {}, {4, "otros"}},
      {"motor", "Rally Dakar - Etapa 5", "Rally", "", "", {}, {2, "dakar"}},
      // Combat, American football, baseball, others.
      {"combate", "UFC 300", "UFC", "", "", {}, {2, "ufc numerado"}},
      {"combate", "UFC Fight Night", "UFC", "", "", {}, {3, "ufc"}},
      {"combate", "Velada", "Boxeo WBC", "", "", {}, {3, "titulo"}},
      {"combate", "Velada", "Boxeo", "", "", {}, {4, "otros"}},
      {"americano", "Super Bowl LIX", "NFL", "", "", {}, {2, "super bowl"}},
      {"americano", "Alabama vs Georgia", "NCAA", "", "", {}, {3, "nfl"}},
      {"beisbol", "World Series Game 1", "MLB", "", "", {}, {2, "serie mundial"}},
      {"beisbol", "Yankees vs Red Sox", "MLB", "Wild Card", "", {}, {3, "mlb playoffs"}},
      {"beisbol", "Yankees vs Red Sox", "MLB", "", "", {}, {4, "mlb"}},
      {"otros", "PGA Championship", "Golf", "", "", {}, {2, "major golf"}},
      {"otros", "PGA Championship", "PGA Tour", "", "", {}, {4, "otros"}},
      {"otros", "Atletismo Chile", "Juegos Olimpicos", "", "", {}, {1, "olimpico chile"}},
      {"otros", "Atletismo", "Juegos Olimpicos", "", "", {}, {1, "otros"}},
      {"otros", "Chile vs Argentina", "Juegos Olimpicos", "", "", {}, {1, "chileno"}},
      {"hockey", "Rangers vs Bruins", "NHL", "", "", {}, {4, "otros"}},
      {"otros", "Chile vs Uruguay", "Rugby", "", "", {}, {1, "chileno"}},
      {"otros", "Condores vs Pumas", "Rugby", "", "", {}, {1, "chileno"}},
  };
  for (const auto& c : casos) {
    // A fresh event for each row, so that no field carries over from the row before.
    relevancia::EventoDeportivo e;
    e.deporte = c.deporte;
    e.evento = c.evento;
    e.competencia = c.competencia;
    e.ronda = c.ronda;
    e.torneo = c.torneo;
    e.paises = c.paises;
    // Evaluated against the built-in tables directly, so rules applied by another test cannot
    // change the outcome.
    const relevancia::Nivel n = nivel_deporte(relevancia::base(), e);
    EXPECT_EQ(n, c.esperado) << c.deporte << " | " << c.evento << " | " << c.competencia << " | " << c.ronda
                             << " -> " << n.nivel << " " << n.motivo;
  }
}

TEST_F(Relevancia, LasReglasRemotasCambianElNivel) {
  // Level 4 is the level of a league that no table lists, which leaves room for the rule to raise
  // it.
  relevancia::EventoDeportivo e{.evento = "Lech vs Legia", .competencia = "Ekstraklasa", .deporte = "futbol"};
  EXPECT_EQ(relevancia::nivel_deporte(*relevancia::tablas(), e).nivel, 4);
  // The event stays the same and the tables change, so the step from 4 to 2 is due to the rule
  // alone.
  relevancia::aplicar_reglas(Json::parse(R"({"relevancia": {"ligas": {"futbol": {"2": ["Ekstraklasa"]}}}})"));
  EXPECT_EQ(relevancia::nivel_deporte(*relevancia::tablas(), e).nivel, 2);
}

TEST(MiEquipo, FavoritoTemaYNada) {
  // The first argument is a theme and the second a favourite club. A theme that stands for a club
  // supplies both the names to search for and the name to display.
  auto me = relevancia::mi_equipo("colocolo");
  EXPECT_EQ(me.nombres, std::vector<std::string>{"colo colo"});
  EXPECT_EQ(me.club, "Colo-Colo");
  // The favourite wins over the theme. A known club brings its aliases and a short display name,
  // whatever longer form was typed, as the "Club ..." check shows.
  me = relevancia::mi_equipo("colocolo", "Universidad de Chile");
  EXPECT_EQ(me.nombres, (std::vector<std::string>{"universidad de chile", "u de chile"}));
  EXPECT_EQ(me.club, "la U");
  EXPECT_EQ(relevancia::mi_equipo("", "Club Universidad de Chile").club, "la U");
  // An unknown club is still usable: its normalised text becomes the one name to search for, and
  // the text as typed is displayed.
  me = relevancia::mi_equipo("", "Everton");
  EXPECT_EQ(me.nombres, std::vector<std::string>{"everton"});
  EXPECT_EQ(me.club, "Everton");
  // "!!!" normalises to nothing, so it counts as no favourite and the theme decides.
  EXPECT_EQ(relevancia::mi_equipo("colocolo", "!!!").club, "Colo-Colo");
  // A theme without a club gives no names and no display name, and with no names there are no
  // notices.
  me = relevancia::mi_equipo("oscuro");
  EXPECT_TRUE(me.nombres.empty());
  EXPECT_EQ(me.club, std::nullopt);
}

TEST(MiEquipo, EsTuEquipo) {
  // The names are copied out of the temporary result, so they outlive this line.
  const auto barca = relevancia::mi_equipo("barcelona").nombres;
  EXPECT_TRUE(relevancia::es_tu_equipo("FC Barcelona vs. Real Madrid", barca));
  EXPECT_TRUE(relevancia::es_tu_equipo("Barcelona vs. Real Madrid", barca));
  // The side has to be the club itself, give or take a prefix such as "FC". "Barcelona SC" is a
  // different club, even though it contains the name as a whole word.
  EXPECT_FALSE(relevancia::es_tu_equipo("Barcelona SC vs. River Plate", barca));
  EXPECT_TRUE(relevancia::es_tu_equipo("Universidad de Chile vs. Colo Colo", {"universidad de chile"}));
  // The name is there, but the title has no two sides, so it is not a match of that team.
  EXPECT_FALSE(relevancia::es_tu_equipo("Previa Universidad de Chile", {"universidad de chile"}));
  // "inter" must be a whole word here, unlike in the search for classics, where part of a word is
  // enough.
  EXPECT_FALSE(relevancia::es_tu_equipo("Internacional vs AC Milan", {"inter"}));
}

// Builds a notice entry for the default match. An empty state means that the scoreboard says
// nothing and the hour alone counts.
relevancia::EntradaAviso partido(std::string hora, std::string estado = "", std::string evento = "Colo Colo vs. Everton") {
  return {.evento = std::move(evento), .hora = std::move(hora), .estado = relevancia::estado_de(estado), .deporte = "futbol",
          .competencia = "Campeonato Nacional"};
}

TEST(Avisos, InicioDelPartido) {
  const std::vector<std::string> cc{"colo colo"};
  // Kept in a named variable because aviso_equipo returns a pointer into the list it is given.
  const std::vector<relevancia::EntradaAviso> uno{partido("20:00")};
  // The notice is due from 10 minutes before the start to the start itself: for 20:00 that is
  // 19:50 to 20:00, both included.
  const std::vector<std::pair<int, bool>> casos{{19 * 60 + 49, false}, {19 * 60 + 50, true}, {20 * 60, true},
                                                 {20 * 60 + 1, false}};
  for (const auto& [ahora, sale] : casos) EXPECT_EQ(relevancia::aviso_equipo(uno, cc, ahora, {}) != nullptr, sale) << ahora;
  EXPECT_EQ(relevancia::titulo_aviso("Colo-Colo", 0), "Empieza ahora · juega Colo-Colo");
  EXPECT_EQ(relevancia::titulo_aviso("la U", 7), "En 7 min juega la U");

  // At 19:58 both matches are inside the window, 7 and 2 minutes away. The later one is listed
  // first, so the result shows that the nearest start wins and not the position. The team is also
  // found as the second side.
  const std::vector<relevancia::EntradaAviso> dos{partido("20:05", "", "Everton vs. Colo Colo"), partido("20:00")};
  const relevancia::EntradaAviso* a = aviso_equipo(dos, cc, 19 * 60 + 58, {});
  ASSERT_EQ(a, &dos[1]);
  // The last argument holds the keys already announced. With the first match in it, the other one
  // gets its turn.
  EXPECT_EQ(relevancia::aviso_equipo(dos, cc, 19 * 60 + 58, {relevancia::clave_aviso(*a)}), &dos[0]);

  // A match the scoreboard already calls live gets no starting notice, even five minutes before
  // its listed hour.
  EXPECT_EQ(relevancia::aviso_equipo({partido("20:00", "in")}, cc, 19 * 60 + 55, {}), nullptr);
  // Times do not wrap at midnight. 00:05 is minute 5 and 23:58 is minute 1438, so the match counts
  // as long past, not as seven minutes away.
  EXPECT_EQ(relevancia::aviso_equipo({partido("00:05")}, cc, 23 * 60 + 58, {}), nullptr);
  EXPECT_EQ(relevancia::aviso_equipo(uno, {}, 19 * 60 + 55, {}), nullptr);
  // The key joins sport, hour and normalised title, and drops what follows the bar in the title.
  // The same match is thus recognised again when just that trailing note changes.
  EXPECT_EQ(relevancia::clave_aviso({.evento = "Colo Colo vs. Universidad de Chile | Fecha 3", .hora = "20:30", .deporte = "futbol"}),
            "futbol|20:30|colo colo vs universidad de chile");
}

TEST(Avisos, Diario) {
  const std::vector<std::string> cc{"colo colo"};
  const std::vector<relevancia::EntradaAviso> dia{partido("13:00"), partido("20:00")};
  // The daily notice stays with a match for 120 minutes after its start. The one at 13:00 is
  // chosen up to 15:00, and from 15:01 the next one is.
  EXPECT_EQ(relevancia::aviso_diario_elegir(dia, cc, 14 * 60 + 30), &dia[0]);
  EXPECT_EQ(relevancia::aviso_diario_elegir(dia, cc, 15 * 60), &dia[0]);
  EXPECT_EQ(relevancia::aviso_diario_elegir(dia, cc, 15 * 60 + 1), &dia[1]);
  const std::vector<relevancia::EntradaAviso> en_juego{partido("13:00", "in"), partido("20:00")};
  // A live state overrides that limit: 150 minutes after the start the match is still the one
  // chosen.
  EXPECT_EQ(relevancia::aviso_diario_elegir(en_juego, cc, 15 * 60 + 30), &en_juego[0]);
  const std::vector<relevancia::EntradaAviso> sin_hora{partido(""), partido("23:00"), partido("10:00", "post")};
  // An entry with an hour is preferred to one without, even if it is listed later, and a finished
  // match is passed over although its hour is still ahead.
  EXPECT_EQ(relevancia::aviso_diario_elegir(sin_hora, cc, 9 * 60), &sin_hora[1]);

  // Hours 8 to 21 are allowed, both included, so 7 and 22 are refused. The second argument is the
  // day of the last notice: an earlier day or an empty text leaves today open, and today itself
  // closes it.
  for (int h : {8, 21}) EXPECT_TRUE(relevancia::debe_avisar_diario("2026-12-17", "2026-12-16", true, true, h)) << h;
  for (int h : {7, 22}) EXPECT_FALSE(relevancia::debe_avisar_diario("2026-12-17", "", true, true, h)) << h;
  EXPECT_FALSE(relevancia::debe_avisar_diario("2026-12-17", "2026-12-17", true, true, 12));
  // Both flags are needed; this check and the next turn off one at a time.
  EXPECT_FALSE(relevancia::debe_avisar_diario("2026-12-17", "", false, true, 12));
  EXPECT_FALSE(relevancia::debe_avisar_diario("2026-12-17", "", true, false, 12));
  EXPECT_EQ(relevancia::texto_aviso_diario("Colo-Colo", "20:30"), "Hoy juega Colo-Colo · 20:30");
  // With no hour the separator goes too, so the text does not end in a dangling dot.
  EXPECT_EQ(relevancia::texto_aviso_diario("Colo-Colo", ""), "Hoy juega Colo-Colo");
}

TEST_F(Relevancia, ActualizarConElBuscadorDelProveedor) {
  // The fetch is passed in as a function, so the test can supply rules, or none, without a
  // network.
  relevancia::actualizar([] { return std::optional<Json>(Json::parse(R"({"relevancia": {"chilenos": ["Cristóbal Pérez"]}})")); });
  EXPECT_EQ(relevancia::tablas()->chilenos.back(), "cristobal perez");
  // A failed fetch does not keep the last rules: the tables go back to the built-in ones and the
  // athlete added above is gone.
  relevancia::actualizar([] { return std::optional<Json>(); });  // back end unreachable
  EXPECT_EQ(relevancia::tablas()->chilenos, relevancia::base().chilenos);
}

// Evaluations keep the snapshot they took while the guide fetch replaces the tables.
TEST(ConcurrenciaRelevancia, EvaluarMientrasSeReemplazanLasReglas) {
  // The rule moves the cup from level 1 to 3, so those are the two levels a reader may see.
  // Another value would mean that the league was caught in neither list.
  const Json mover = Json::parse(R"({"relevancia": {"ligas": {"futbol": {"3": ["Copa Chile"]}}}})");
  const relevancia::EventoDeportivo e{.evento = "Colo Colo vs Cobreloa", .competencia = "Copa Chile", .deporte = "futbol"};
  std::atomic<bool> fin{false};
  std::atomic<int> raros{0};
  std::vector<std::thread> lectores;
  for (int i = 0; i < 3; ++i)
    lectores.emplace_back([&] {
      while (!fin) {
        // Takes a snapshot for this one evaluation. The pointer lives until the end of the full
        // expression, so the tables stay valid for the call even if they are replaced meanwhile.
        const int n = relevancia::nivel_deporte(*relevancia::tablas(), e).nivel;
        if (n != 1 && n != 3) ++raros;
      }
    });
  // Even rounds apply the rule and odd rounds remove it, which keeps both versions coming while
  // the readers run.
  for (int i = 0; i < 200; ++i) relevancia::aplicar_reglas(i % 2 ? Json::object() : mover);
  // Set before the joins, because the readers stop for nothing else.
  fin = true;
  for (auto& h : lectores) h.join();
  // This test does not use the fixture, so it restores the built-in tables itself.
  relevancia::aplicar_reglas(Json::object());
  // The threads just count, and the check is made here once they have been joined.
  EXPECT_EQ(raros.load(), 0);
}

}  // namespace
