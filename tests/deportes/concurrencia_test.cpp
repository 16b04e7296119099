// Readers on several threads while a writer replaces the clock's values and the alias tables.
// Meant for a ThreadSanitizer build as much as for the ordinary one.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <cmath>
#include <set>
#include <string>
#include <thread>
#include <vector>

#include <nlohmann/json.hpp>

#include "deportes/cartelera_canales.h"
#include "deportes/hora_chile.h"

namespace {

using Json = nlohmann::ordered_json;

// A reader can't know which round the writer is in, so each check accepts the values of any round
// and fails on a mixture.
TEST(Concurrencia, RelojYTablasDeAliasConLectoresYUnEscritor) {
  // d2 is d1 plus 86400 seconds, one day, and both are the "desde" limits of the two rule sets.
  constexpr std::int64_t d1 = 1800000000, d2 = 1800086400;
  const Json reglas_a = Json::parse(R"({"hora_chile": {"offsets": [{"desde": 1800000000, "min": -150},
                                                                   {"desde": 1800086400, "min": -300}]}})");
  const Json reglas_b = Json::parse(R"({"hora_chile": {"offsets": [{"desde": 1800000000, "min": -200},
                                                                   {"desde": 1800086400, "min": -120}]}})");
  const Json alias_a = Json::parse(R"({"alias_eq": {"marca uno": "a", "marca dos": "a"}, "alias": {"x": ["a"]}})");
  const Json alias_b = Json::parse(R"({"alias_eq": {"marca uno": "b", "marca dos": "b"}, "alias": {"x": ["b", "b"]}})");
  // The first two values come from reglas_a and reglas_b; -240 and -180 allow for rounds where an
  // empty object is installed.
  const std::set<int> offsets_d1{-150, -200, -240, -180};
  const std::set<int> offsets_d2{-300, -120, -240, -180};

  std::atomic<bool> fin{false};
  std::atomic<int> fallos{0};
  std::vector<std::thread> lectores;
  for (int k = 0; k < 4; ++k) {
    lectores.emplace_back([&] {
      int vueltas = 0;
      do {
        if (!offsets_d1.contains(hora_chile::offset_min(d1))) ++fallos;
        if (!offsets_d2.contains(hora_chile::offset_min(d2 + 10))) ++fallos;
        // The 7200 seconds leave room for a rule change between the two conversions: from -240 to
        // -150 minutes is a jump of 5400 seconds, so the way back still lands after d1.
        const auto f = hora_chile::de_ts(d1 + 7200);
        if (hora_chile::a_ts(f) < d1 || hora_chile::TZ.tzname(f)->size() != 3) ++fallos;
        (void)hora_chile::ahora();
        (void)hora_chile::minutos();
        const double d = hora_chile::desfase();
        // 100 and 200 are the date values, 90 is the sync value 90000 divided by 1000, and near
        // 5000 is the anchor, with 60 seconds of slack for elapsed time.
        if (d != 0.0 && d != 90.0 && d != 100.0 && d != 200.0 && std::abs(d - 5000.0) > 60) ++fallos;
        // Both lookups must use this one snapshot; fetching the tables twice could compare two
        // different rounds.
        const auto t = cartelera::alias_vigentes();
        const auto uno = t->ALIAS_EQ.find("marca uno");
        const auto dos = t->ALIAS_EQ.find("marca dos");
        if ((uno == t->ALIAS_EQ.end()) != (dos == t->ALIAS_EQ.end())) ++fallos;
        if (uno != t->ALIAS_EQ.end() && uno->second != dos->second) ++fallos;
        // The "a" table lists one alias and the "b" table two, so a size that disagrees with the
        // first element is a mixture.
        if (const auto x = t->ALIAS.find("x"); x != t->ALIAS.end() && x->second.size() != (x->second[0] == "a" ? 1u : 2u))
          ++fallos;
        ++vueltas;
      } while (!fin.load() || vueltas < 50);
    });
  }
  // The remainders by 3, 2, 4 and 5 make the combination of settings repeat only every 60 rounds.
  for (int i = 0; i < 400; ++i) {
    hora_chile::aplicar_reglas(i % 3 == 0 ? reglas_a : i % 3 == 1 ? reglas_b : Json::object());
    hora_chile::fijar_desfase_date(i % 2 ? 100.0 : 200.0);
    hora_chile::fijar_desfase_sync(Json(i % 4 == 0 ? 90000 : 0));
    const double pc = std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
    if (i % 5 == 0) hora_chile::anclar(pc + 5000);
    if (i % 5 == 2) hora_chile::soltar_ancla();
    hora_chile::instalar_persistir(i % 2 ? [](double) {} : std::function<void(double)>());
    cartelera::aplicar_reglas(i % 3 == 0 ? alias_a : i % 3 == 1 ? alias_b : Json::array());
  }
  // Must come before the joins, since the readers loop until they see it; each one still completes
  // 50 rounds.
  fin = true;
  for (auto& t : lectores) t.join();
  EXPECT_EQ(fallos.load(), 0);

  // The clock and alias settings are shared by the whole process, so they are put back for the
  // tests that follow.
  hora_chile::soltar_ancla();
  hora_chile::instalar_persistir({});
  hora_chile::fijar_desfase_date(0.0);
  hora_chile::aplicar_reglas(Json::object());
  cartelera::aplicar_reglas(Json::object());
}

}  // namespace
