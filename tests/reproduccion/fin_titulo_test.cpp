/*
 * Checks what happens when playback ends: whether it was a cut or a real end, what follows, and
 * whether the saved position is wiped. An end is handled once by matching tokens, and its kind
 * comes from the last good time, the length and the position fraction. Neighbouring rules are
 * covered too: the credits window, the first rows of the next season, and the plain test for a
 * finished film. The season test runs a parsed server answer through the same grouping call that
 * feeds the lookup.
 */
#include "reproduccion/fin_titulo.h"

#include "app/json_valor.h"
#include "catalogo/respuestas_xtream.h"
#include "inicio/post_play.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using fin_titulo::Decision;
using fin_titulo::Entrada;
using fin_titulo::Fin;
using Json = fin_titulo::Json;

// One minute in milliseconds, the unit of the times and lengths below.
constexpr double MIN = 60000;

// A film of 90 minutes that ended, first end of its playback, after a good tick.
Entrada fin_de(double tiempo, double largo = 90 * MIN) {
  Entrada e;
  e.terminado = true;
  // The two tokens differ, which marks this end as not yet handled; a row that sets fin_token to 7
  // makes it an old one.
  e.token_play = 7;
  e.fin_token = 3;
  e.last_length = largo;
  e.last_time = tiempo;
  e.tick_bueno = true;
  e.tipo = TipoItem::pelicula;
  return e;
}

TEST(FinTitulo, TablaDeDecisiones) {
  struct Caso {
    const char* que;
    Entrada e;
    // In order: mark the end as handled, what comes next, show the notice, wipe the saved
    // position.
    Decision d;
  };
  // Takes the entry by value, so each row changes its own copy.
  auto con = [](Entrada e, auto f) {
    f(e);
    return e;
  };
  // Stopping at 20 of 25 minutes leaves 5 missing and is a cut, while 12 s of a 20 s title is
  // within 30 s of the end and is real. When both are on offer the queue entry wins over the next
  // season. An error stops everything that would follow, and a real end is the one case that wipes
  // the position.
  const std::vector<Caso> casos = {
      {"still playing", con(fin_de(10 * MIN), [](Entrada& e) { e.terminado = false; }), {}},
      {"the same end seen on a later tick", con(fin_de(90 * MIN - 5000), [](Entrada& e) { e.fin_token = 7; }), {}},
      {"5 min early after 20 min: a cut that keeps the position",
       fin_de(20 * MIN, 25 * MIN), {true, Fin::corte, false, false}},
      {"the second cut of the title: the notice",
       con(fin_de(20 * MIN, 25 * MIN), [](Entrada& e) { e.cortes = 1; }), {true, Fin::corte, true, false}},
      {"a cut is told by the position too: past 0.97 is an end",
       con(fin_de(20 * MIN), [](Entrada& e) { e.posicion = 0.98; }), {true, Fin::detener, false, true}},
      {"real end of a film alone: a stop that wipes the position", fin_de(90 * MIN - 20000),
       {true, Fin::detener, false, true}},
      {"real end with suggestions ready: the card",
       con(fin_de(90 * MIN - 20000), [](Entrada& e) { e.listas = true; }), {true, Fin::tarjeta, false, true}},
      {"an episode gets no card",
       con(fin_de(40 * MIN - 1000, 40 * MIN), [](Entrada& e) { e.tipo = TipoItem::episodio; e.listas = true; }),
       {true, Fin::detener, false, true}},
      {"real end with a next queue entry",
       con(fin_de(90 * MIN - 1000), [](Entrada& e) { e.hay_siguiente = true; e.hay_temporada = true; }),
       {true, Fin::siguiente, false, true}},
      {"last entry of a season with a next season",
       con(fin_de(40 * MIN - 1000, 40 * MIN), [](Entrada& e) { e.tipo = TipoItem::episodio; e.hay_temporada = true; }),
       {true, Fin::temporada, false, true}},
      {"an error end keeps the position and nothing follows",
       con(fin_de(90 * MIN - 1000), [](Entrada& e) { e.error = true; e.hay_siguiente = true; }),
       {true, Fin::ninguno, false, false}},
      {"an error end far from the length is no cut either",
       con(fin_de(20 * MIN), [](Entrada& e) { e.error = true; }), {true, Fin::ninguno, false, false}},
      {"a resumed film ending before its first good tick keeps its position",
       con(fin_de(0, 0), [](Entrada& e) { e.tick_bueno = false; e.posicion = 0.99; e.hay_siguiente = true; }),
       {true, Fin::ninguno, false, false}},
      {"an end 10 s in, far from the length: neither cut nor real, nothing follows", fin_de(10000),
       {true, Fin::ninguno, false, false}},
      {"a short title played to its end from the start follows on",
       con(fin_de(12000, 20000), [](Entrada& e) { e.hay_siguiente = true; }), {true, Fin::siguiente, false, true}},
  };
  for (const auto& c : casos) {
    const Decision d = fin_titulo::decidir(c.e);
    EXPECT_EQ(d.marcar, c.d.marcar) << c.que;
    // Compares names so that a failure prints a readable word; the std::string on one side makes
    // it a comparison of content and not of pointers.
    EXPECT_EQ(fin_titulo::nombre(d.fin), std::string(fin_titulo::nombre(c.d.fin))) << c.que;
    EXPECT_EQ(d.aviso, c.d.aviso) << c.que;
    EXPECT_EQ(d.borrar_progreso, c.d.borrar_progreso) << c.que;
  }
}

// The tick sees "Ended" on every tick until something else plays: the end is handled once.
TEST(FinTitulo, UnFinVistoEnMuchosTicksSeManejaUnaVez) {
  Entrada e = fin_de(90 * MIN - 1000);
  e.hay_siguiente = true;
  int manejados = 0;
  for (int tick = 0; tick < 20; ++tick) {
    const Decision d = fin_titulo::decidir(e);
    if (d.marcar) {
      ++manejados;
      // The caller's half of the agreement: once told to mark, it copies the play token. Without
      // this line all 20 ticks would be handled as new ends.
      e.fin_token = e.token_play;
    }
  }
  EXPECT_EQ(manejados, 1);
  ++e.token_play;  // the next title opens and ends in its turn
  EXPECT_TRUE(fin_titulo::decidir(e).marcar);
}

// Playback counts as going again once it is 30000 ms past the cut: 49999 - 20000 falls one short,
// 50000 - 20000 is enough.
TEST(FinTitulo, JuegaOtraVezPasadoElCorte) {
  EXPECT_FALSE(fin_titulo::juega_otra_vez(20000, 20000));
  EXPECT_FALSE(fin_titulo::juega_otra_vez(20000, 49999));
  EXPECT_TRUE(fin_titulo::juega_otra_vez(20000, 50000));
}

// Films under 40 minutes get no suggestions and no card: the credits window decides.
TEST(FinTitulo, VentanaDeCreditos) {
  struct Caso {
    int64_t largo;
    std::optional<int64_t> ventana;
  };
  // The window is 4% of the length, cut to a whole number, from 40 minutes up: 2400024 gives
  // 96000.96 and so 96000. Three hours would give 432000 and is capped at 300000.
  for (const Caso& c : std::vector<Caso>{{2399999, std::nullopt},
                                         {2400000, 96000},
                                         {2400024, 96000},
                                         {3600000, 144000},
                                         {7200000, 288000},
                                         {10800000, 300000},
                                         {0, std::nullopt}}) {
    EXPECT_EQ(post_play::umbral_ms(c.largo), c.ventana) << c.largo;
  }
  EXPECT_FALSE(post_play::en_creditos(2399999, 2399999));
  EXPECT_FALSE(post_play::en_creditos(2303999, 2400000));
  // The window opens at 2400000 - 96000 = 2304000 and stays open a little past the stated length,
  // up to but not including 5000 ms over.
  EXPECT_TRUE(post_play::en_creditos(2304000, 2400000));
  EXPECT_TRUE(post_play::en_creditos(2404999, 2400000));
  EXPECT_FALSE(post_play::en_creditos(2405000, 2400000));
}

// Rows of one season: its key and its episode ids, as the row maker of the series card gives.
Json filas(const std::string& clave, const Json& eps) {
  Json r = Json::array();
  // Ids become text here because servers mix numbers and strings. Each episode must have an "id":
  // reading a missing key from a const Json is undefined.
  for (const auto& e : eps) r.push_back({{"t", "ep"}, {"id", app::json_texto(e["id"])}, {"temporada", clave}});
  return r;
}

TEST(SiguienteTemporada, Casos) {
  // Keys are out of order, one is not a number and one season is empty, so neither document order
  // nor text order gives the right sequence: especiales, 1, 2, 10. The id " 021" must still be
  // found as "21".
  const Json serie = Json::parse(R"({"episodes": {
      "10": [{"id": "100"}, {"id": 101}],
      "2": [{"id": 20}, {"id": " 021"}],
      "1": [{"id": "10"}, {"id": 11}],
      "especiales": [{"id": "900"}],
      "3": []}})");
  const auto temporadas = xtream::temporadas_de(serie);
  struct Caso {
    const char* id;
    const char* temporada;  // of the answer; "" for none
    const char* primero;
  };
  for (const Caso& c : std::vector<Caso>{
           {"11", "2", "20"},             // a number in the server's list, text in the item
           {"21", "10", "100"},           // after "2" comes "10", not "3" (empty) nor text order
           {"900", "1", "10"},            // a key that is not a number counts as season 0
           {"101", "", ""},               // the last season
           {"555", "", ""},               // another series
       }) {
    const auto r = fin_titulo::siguiente_temporada(temporadas, filas, c.id);
    if (!*c.temporada) {
      EXPECT_FALSE(r) << c.id;
      continue;
    }
    // Must stop the row's checks here, since the lines below read through the optional.
    ASSERT_TRUE(r) << c.id;
    EXPECT_EQ(r->second["temporada"], c.temporada) << c.id;
    EXPECT_EQ(r->second["id"], c.primero) << c.id;
    // The answer pairs all rows of the season, ready to be the new queue, with the one to play,
    // which is its first.
    EXPECT_EQ(r->first[0], r->second) << c.id;
  }
  EXPECT_FALSE(fin_titulo::siguiente_temporada({}, filas, "10"));
}

TEST(VodFinReal, Casos) {
  struct Caso {
    std::optional<double> longitud, tiempo, posicion;
    bool fin;
  };
  // Either sign is enough: less than 30000 ms left (100000 - 71000 = 29000) or a position above
  // 0.97, with 0.97 itself not counting. A length known while the time cannot be read is refused
  // even at 0.99; with both unread, the position decides alone.
  for (const Caso& c : std::vector<Caso>{
           {100000, 71000, std::nullopt, true},
           {100000, 70000, std::nullopt, false},
           {100000, 70000, 0.98, true},
           {0, 0, 0.98, true},
           {0, 0, 0.97, false},
           {100000, -1, std::nullopt, false},
           {100000, -1, 0.99, true},
           {100000, std::nullopt, 0.99, false},
           {std::nullopt, std::nullopt, 0.99, true},
           {-5, 0, std::nullopt, false},
       }) {
    EXPECT_EQ(fin_titulo::vod_fin_real(c.longitud, c.tiempo, c.posicion), c.fin)
        << c.longitud.value_or(-99) << " " << c.tiempo.value_or(-99) << " " << c.posicion.value_or(-99);
  }
}

}  // namespace
