// The reminder key and the tick's decisions over a clock the test moves.
#include "perfiles/recordatorios.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using namespace std::chrono;
using recordatorios::Json;

namespace {

TEST(MinHora, Casos) {
  struct Caso {
    std::string h;
    int min;
  };
  for (const Caso& c : std::vector<Caso>{{"21:30", 1290},
                                         {"07:05", 425},
                                         {"21:30 extra", 1290},
                                         {"2130", 1260},
                                         {"25:99", 1599},
                                         {"7:05", -1},
                                         {"", -1},
                                         {"ab:cd", -1}}) {
    EXPECT_EQ(recordatorios::min_hora(c.h), c.min) << c.h;
  }
}

TEST(Clave, ArmarYPartir) {
  const auto k = recordatorios::rec_clave(year{2026} / 3 / 14, "21:30", "A vs. B | Final");
  EXPECT_EQ(k, "2026-03-14|21:30|A vs. B | Final");
  auto c = recordatorios::partir(k);
  ASSERT_TRUE(c);
  EXPECT_EQ(c->ev, "A vs. B | Final");
  EXPECT_EQ(c->hora, "21:30");
  EXPECT_FALSE(recordatorios::partir("2026-13-01|20:00|x"));
  EXPECT_FALSE(recordatorios::partir("2026-03-14|20:00"));
  // A one-digit hour still names a start.
  EXPECT_EQ(recordatorios::inicio("2026-03-14|9:30|x"), local_days{year{2026} / 3 / 14} + 9h + 30min);
  EXPECT_FALSE(recordatorios::inicio("2026-03-14|24:00|x"));
  EXPECT_FALSE(recordatorios::inicio("2026-03-14|abc|x"));
}

TEST(MinutosFaltan, RedondeoAlPar) {
  EXPECT_EQ(recordatorios::minutos_faltan(90), 2);
  EXPECT_EQ(recordatorios::minutos_faltan(150), 2);
  EXPECT_EQ(recordatorios::minutos_faltan(599), 10);
  EXPECT_EQ(recordatorios::minutos_faltan(61), 1);
}

// A wall clock in UTC-3 that moves to UTC-4 at 2026-04-05 00:00 local (the clock goes back).
double a_ts_con_cambio(local_seconds t) {
  const local_seconds cambio = local_days{year{2026} / 4 / 5};
  const int off = t < cambio ? -3 : -4;
  return static_cast<double>((t.time_since_epoch() - hours{off}).count());
}
double ts(local_seconds t) { return a_ts_con_cambio(t); }

TEST(Tic, LineaDeTiempo) {
  const local_seconds partido = local_days{year{2026} / 3 / 14} + 21h;
  Json lista = Json::array({Json{{"k", "2026-03-14|21:00|A vs. B"}, {"ev", "A vs. B"}}});
  struct Paso {
    seconds antes;  // of the start
    std::vector<int> avisos;  // faltan of each notice
    bool queda;
  };
  // 90 s left shows 2 minutes; the next tick shows nothing; the start notice; the drop 3 h later.
  for (const Paso& p : std::vector<Paso>{{seconds{700}, {}, true},
                                         {seconds{90}, {2}, true},
                                         {seconds{60}, {}, true},
                                         {seconds{0}, {0}, true},
                                         {seconds{-30}, {}, true},
                                         {seconds{-10800}, {}, true},
                                         {seconds{-10801}, {}, false}}) {
    auto r = recordatorios::tic(lista, ts(partido - p.antes), a_ts_con_cambio);
    std::vector<int> f;
    for (const auto& a : r.avisos) {
      f.push_back(a.faltan);
      EXPECT_EQ(a.ev, "A vs. B");
      EXPECT_EQ(a.hora, "21:00");
    }
    EXPECT_EQ(f, p.avisos) << p.antes.count();
    EXPECT_EQ(r.lista.size(), p.queda ? 1u : 0u) << p.antes.count();
    if (r.cambio) lista = r.lista;
  }
}

TEST(Tic, CasosDeUnaVuelta) {
  const local_seconds partido = local_days{year{2026} / 3 / 14} + 21h;
  const double ahora = ts(partido - 45s);
  struct Caso {
    Json rec;
    std::vector<int> avisos;
    bool cambio;
    std::size_t quedan;
  };
  for (const Caso& c : std::vector<Caso>{
           // 45 s left: the early notice is passed over.
           {Json{{"k", "2026-03-14|21:00|x"}}, {}, true, 1},
           // The start notice given, no early one: nothing.
           {Json{{"k", "2026-03-14|21:00|x"}, {"avisado", true}}, {}, false, 1},
           // A one-digit hour is kept and read.
           {Json{{"k", "2026-03-15|9:00|x"}}, {}, false, 1},
           // Unreadable keys are dropped.
           {Json{{"k", "2026-03-14|x"}}, {}, true, 0},
           {Json{{"ev", "sin clave"}}, {}, true, 0},
           {Json("texto"), {}, true, 0}}) {
    auto r = recordatorios::tic(Json::array({c.rec}), ahora, a_ts_con_cambio);
    std::vector<int> f;
    for (const auto& a : r.avisos) f.push_back(a.faltan);
    EXPECT_EQ(f, c.avisos) << c.rec.dump();
    EXPECT_EQ(r.cambio, c.cambio) << c.rec.dump();
    EXPECT_EQ(r.lista.size(), c.quedan) << c.rec.dump();
  }
}

TEST(Tic, CambioDeHoraEntreAhoraYElPartido) {
  // 23:55 before the clock goes back at midnight; the match at 00:05 of the new day lies
  // 70 minutes ahead, not 10: no early notice yet.
  const Json lista = Json::array({Json{{"k", "2026-04-05|00:05|x"}}});
  const double ahora = ts(local_days{year{2026} / 4 / 4} + 23h + 55min);
  auto r = recordatorios::tic(lista, ahora, a_ts_con_cambio);
  EXPECT_TRUE(r.avisos.empty());
  EXPECT_FALSE(r.cambio);
}

// The tick may sleep until `proximo`: a tick a second earlier changes nothing, a tick then
// changes the list or gives a notice; along a record's life and for lists of several.
TEST(Proximo, ElTicAntesNoHaceNadaYEnElInstanteSi) {
  const local_seconds partido = local_days{year{2026} / 3 / 14} + 21h;
  const Json a = Json{{"k", "2026-03-14|21:00|A vs. B"}};
  const Json b = Json{{"k", "2026-03-14|22:30|C vs. D"}, {"a10", true}};
  // Steps: the early notice (unless given), the start notice, the drop.
  for (auto [lista, esperados] : std::vector<std::pair<Json, int>>{
           {Json::array({a}), 3}, {Json::array({a, b}), 5}, {Json::array({b, a}), 5}}) {
    int pasos = 0;
    double ahora = ts(partido - 2h);
    while (auto p = recordatorios::proximo(lista, a_ts_con_cambio)) {
      ASSERT_LT(++pasos, 10) << lista.dump();
      ASSERT_GT(*p, ahora) << lista.dump();
      const auto antes = recordatorios::tic(lista, *p - 1, a_ts_con_cambio);
      EXPECT_FALSE(antes.cambio) << lista.dump();
      EXPECT_TRUE(antes.avisos.empty()) << lista.dump();
      const auto en = recordatorios::tic(lista, *p, a_ts_con_cambio);
      ASSERT_TRUE(en.cambio) << lista.dump();
      lista = en.lista;
      ahora = *p;
    }
    EXPECT_TRUE(lista.empty()) << "each record is dropped in the end";
    EXPECT_EQ(pasos, esperados);
  }
  // Due at once: an unreadable key, or an early notice whose time went by without a tick.
  EXPECT_EQ(recordatorios::proximo(Json::array({a, Json{{"ev", "sin clave"}}}), a_ts_con_cambio), 0.0);
  EXPECT_EQ(recordatorios::proximo(Json::array({a}), a_ts_con_cambio), ts(partido - 600s));
  EXPECT_EQ(recordatorios::proximo(Json::array(), a_ts_con_cambio), std::nullopt);
}

}  // namespace
