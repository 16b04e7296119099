/*
 * Checks the rules that turn a skip-marks answer into what the player shows. The JSON text is
 * parsed into optional segments, each segment is judged for its kind and the episode length, and
 * the playback position then decides whether a button is offered. A mark learned from the viewer
 * steps in when the service has no usable intro. Separate cases cover the least-recently-used
 * cache and the card for the next episode, which depends on where the credits start.
 */
#include "reproduccion/marcas_skip.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

namespace {

using marcas_skip::Marcas;
using marcas_skip::Salto;
using marcas_skip::Seg;
using marcas_skip::SIN_DATOS;

// Two outcomes are kept apart. Text that is not a JSON object, or that lacks "segments", gives no
// value and counts as a failure; a "segments" member of any shape tried here without marks gives
// SIN_DATOS, which is an answer.
TEST(MarcasSkipParsear, FormaDeLaRespuesta) {
  struct Caso {
    const char* texto;
    std::optional<Marcas> esperado;
  };
  const std::vector<Caso> casos = {
      {"no es json", std::nullopt},
      {"[1, 2]", std::nullopt},
      {R"({"imdb_id": "tt1"})", std::nullopt},
      {R"({"segments": null})", SIN_DATOS},
      {R"({"segments": []})", SIN_DATOS},
      {R"({"segments": "nada"})", SIN_DATOS},
      {R"({"segments": {"intro": null, "recap": null, "outro": null}})", SIN_DATOS},
      {R"({"segments": {}})", SIN_DATOS},
  };
  for (const auto& c : casos) EXPECT_EQ(marcas_skip::parsear(c.texto), c.esperado) << c.texto;
  EXPECT_EQ(marcas_skip::parsear_valor(nlohmann::json::parse(R"({"segments": 3})")), SIN_DATOS);
}

TEST(MarcasSkipParsear, Segmentos) {
  struct Caso {
    const char* intro;  // JSON of the member "intro"
    std::optional<Seg> seg;
  };
  // Times may be numbers or text holding an integer, with spaces around it. Fractional numbers are
  // cut toward zero (1234.9 to 1234, -3.7 to -3), but "60000.5" as text is refused. The match is
  // lowercased and an unknown one becomes "otro". A missing, null, false or empty confidence
  // counts as 0, while other unreadable values discard the segment. The start is required and the
  // end is not.
  const std::vector<Caso> casos = {
      {R"({"start_ms": 60000, "end_ms": 150000, "match": "exact", "confidence": 0.9})",
       Seg{60000, 150000, "exact", 0.9}},
      {R"({"start_ms": "60000", "end_ms": " 150000 ", "match": "SHIFTED", "confidence": "0.75"})",
       Seg{60000, 150000, "shifted", 0.75}},
      {R"({"start_ms": 1234.9, "end_ms": -3.7})", Seg{1234, -3, "otro", 0.0}},
      {R"({"start_ms": 5, "match": "Agnostic", "confidence": null})", Seg{5, std::nullopt, "agnostic", 0.0}},
      {R"({"start_ms": 5, "end_ms": null, "match": "out-of-range", "confidence": false})",
       Seg{5, std::nullopt, "out-of-range", 0.0}},
      {R"({"start_ms": 5, "match": "casi", "confidence": ""})", Seg{5, std::nullopt, "otro", 0.0}},
      {R"({"start_ms": 5, "match": 7, "confidence": 0})", Seg{5, std::nullopt, "otro", 0.0}},
      {R"({"start_ms": "60000.5", "end_ms": 150000})", std::nullopt},
      {R"({"start_ms": 5, "end_ms": "fin"})", std::nullopt},
      {R"({"start_ms": 5, "confidence": "alta"})", std::nullopt},
      {R"({"start_ms": 5, "confidence": [0.5]})", std::nullopt},
      {R"({"start_ms": [5]})", std::nullopt},
      {R"({"start_ms": true})", std::nullopt},
      {R"({"start_ms": 1e300})", std::nullopt},
      // Far beyond any episode: refused before the arithmetic that would overflow.
      {R"({"start_ms": 1000000000000000000, "end_ms": 2000, "match": "exact", "confidence": 1})", std::nullopt},
      {R"({"start_ms": 5, "end_ms": "-9000000000000000000"})", std::nullopt},
      {R"({"start_ms": 99999999999, "end_ms": 100000000000})", Seg{99999999999, 100000000000, "otro", 0.0}},
      {R"({"start_ms": null, "end_ms": 5})", std::nullopt},
      {R"({"end_ms": 5})", std::nullopt},
      {R"("60000")", std::nullopt},
  };
  // A valid recap goes with each intro case, so a bad intro that spoiled the whole answer would be
  // noticed.
  const std::string recap = R"({"start_ms": 1000, "end_ms": 20000, "match": "exact", "confidence": 1})";
  for (const auto& c : casos) {
    SCOPED_TRACE(c.intro);
    const auto m = marcas_skip::parsear(std::string(R"({"segments": {"intro": )") + c.intro +
                                        R"(, "recap": )" + recap + "}}");
    ASSERT_TRUE(m);
    EXPECT_EQ(m->intro, c.seg);
    // An unreadable intro leaves the other segments alone.
    EXPECT_EQ(m->resumen, (Seg{1000, 20000, "exact", 1.0}));
    EXPECT_EQ(m->creditos, std::nullopt);
  }
}

TEST(MarcasSkipCache, MenosUsadoSaleAlPasarElTope) {
  marcas_skip::Cache c;
  const Marcas m{Seg{1, 2, "exact", 1.0}, std::nullopt, std::nullopt};
  for (int i = 0; i < 50; ++i) c.put("e" + std::to_string(i), m);
  EXPECT_EQ(c.size(), 50u);
  // Reading counts as use. Without this call e0 would be the oldest entry and would be the one
  // evicted when e50 arrives; now it is e1.
  EXPECT_EQ(c.get("e0"), m);  // now the most recently used
  c.put("e50", SIN_DATOS);
  EXPECT_EQ(c.size(), 50u);
  EXPECT_EQ(c.get("e1"), std::nullopt);
  EXPECT_EQ(c.get("e0"), m);
  EXPECT_EQ(c.get("e50"), SIN_DATOS);
  c.put("e2", SIN_DATOS);  // replacing keeps the size
  EXPECT_EQ(c.size(), 50u);
  EXPECT_EQ(c.get("e2"), SIN_DATOS);

  // With room for two, the third insertion pushes out "a", which was stored first and not read
  // since.
  marcas_skip::Cache chica(2);
  chica.put("a", m);
  chica.put("b", m);
  chica.put("c", m);
  EXPECT_EQ(chica.get("a"), std::nullopt);
  EXPECT_EQ(chica.size(), 2u);
}

// 44 minutes in milliseconds. The limits that depend on the episode length are worked out from
// this value.
constexpr int64_t DURACION = 2640000;

// The default match and confidence pass the rules, so a case that gives only times tests the times
// alone.
Seg seg(int64_t ini, std::optional<int64_t> fin, const char* match = "exact", double conf = 0.9) {
  return Seg{ini, fin, match, conf};
}

TEST(MarcasSkipReglas, Usable) {
  using marcas_skip::CREDITOS;
  using marcas_skip::INTRO;
  using marcas_skip::RESUMEN;
  struct Caso {
    std::optional<Seg> s;
    std::string_view tipo;
    int64_t dur;
    bool usable;
  };
  // Confidence must reach 0.6 and the match must be exact or shifted. An intro or recap needs an
  // end and a length from 5000 to 300000, both inclusive; with this duration an intro ending at
  // 1200000 is refused and one ending at 1199999 is accepted. Credits must start after 60% of the
  // episode (2640000 * 0.6 = 1584000, exclusive), may lack an end, may run longer than 300000, and
  // need a known duration.
  const std::vector<Caso> casos = {
      {seg(60000, 150000), INTRO, DURACION, true},
      {seg(60000, 150000, "exact", 0.6), INTRO, DURACION, true},
      {seg(60000, 150000, "exact", 0.59), INTRO, DURACION, false},
      {seg(60000, 150000, "shifted"), INTRO, DURACION, true},
      {seg(60000, 150000, "agnostic"), INTRO, DURACION, false},
      {seg(60000, 150000, "out-of-range"), INTRO, DURACION, false},
      {seg(60000, 150000, "otro"), INTRO, DURACION, false},
      {seg(10000, 15000), INTRO, DURACION, true},
      {seg(10000, 14999), RESUMEN, DURACION, false},
      {seg(10000, 310000), RESUMEN, DURACION, true},
      {seg(10000, 310001), INTRO, DURACION, false},
      {seg(1100000, 1200000), INTRO, DURACION, false},
      {seg(1100000, 1199999), INTRO, DURACION, true},
      {seg(60000, std::nullopt), INTRO, DURACION, false},
      {seg(60000, std::nullopt), RESUMEN, DURACION, false},
      {seg(0, 60000), INTRO, DURACION, true},
      {seg(-1, 60000), INTRO, DURACION, false},
      {seg(60000, 60000), INTRO, DURACION, false},
      {std::nullopt, INTRO, DURACION, false},
      {seg(1584000, std::nullopt), CREDITOS, DURACION, false},
      {seg(1584001, std::nullopt), CREDITOS, DURACION, true},
      {seg(2000000, 2600000), CREDITOS, DURACION, true},
      {seg(2000000, 2600000), CREDITOS, 0, false},
      {seg(2000000, std::nullopt), CREDITOS, 0, false},
      {seg(2640000, std::nullopt), CREDITOS, DURACION, false},  // ends where it starts
  };
  for (const auto& c : casos) {
    // The -99 only stands in for a missing start or end in the failure message.
    EXPECT_EQ(marcas_skip::usable(c.s, c.tipo, c.dur), c.usable)
        << c.tipo << " " << (c.s ? c.s->inicio : -99) << ".." << (c.s && c.s->fin ? *c.s->fin : -99);
  }
}

TEST(MarcasSkipReglas, OfertaDeIntroDelServicio) {
  const Marcas m{seg(60000, 150000), std::nullopt, std::nullopt};
  const auto o = marcas_skip::boton_activo(58000, DURACION, m, nullptr);
  // For the service intro 60000..150000 the button opens 2000 before the start, at 58000, and
  // closes 3000 before the end, at 147000, exclusive. The jump lands 1000 before the end, at
  // 149000. The final false marks an offer that was not learned.
  EXPECT_EQ(o, (Salto{"intro", 58000, 147000, 149000, false}));
  EXPECT_EQ(marcas_skip::boton_activo(57999, DURACION, m, nullptr), std::nullopt);
  EXPECT_EQ(marcas_skip::boton_activo(147000, DURACION, m, nullptr), std::nullopt);
  EXPECT_TRUE(marcas_skip::boton_activo(146999, DURACION, m, nullptr));

  const Marcas desde_cero{seg(0, 60000), std::nullopt, std::nullopt};
  // The opening time is not clamped at zero: 0 - 2000 stays -2000, which still covers position 0.
  EXPECT_EQ(marcas_skip::boton_activo(0, DURACION, desde_cero, nullptr)->desde, -2000);
}

TEST(MarcasSkipReglas, MarcaAprendidaComoRespaldo) {
  const intro::Marca activa{30000, 95000, 2, {}, 0, 0, true};
  intro::Marca candidata = activa;
  candidata.activa = false;
  // Learned marks use other margins than the service: 3000 before the start, 2000 before the end,
  // and a jump to the exact end. So 30000..95000 gives 27000, 93000 and 95000.
  const Salto aprendido{"intro", 27000, 93000, 95000, true};

  // No service marks, or an intro the service cannot vouch for.
  for (const std::optional<Marcas>& skip :
       {std::optional<Marcas>{}, std::optional<Marcas>{SIN_DATOS},
        std::optional<Marcas>{Marcas{seg(60000, 150000, "exact", 0.59), std::nullopt, std::nullopt}},
        std::optional<Marcas>{Marcas{seg(60000, 150000, "agnostic"), std::nullopt, std::nullopt}}}) {
    EXPECT_EQ(marcas_skip::boton_activo(27000, DURACION, skip, &activa), aprendido);
    EXPECT_EQ(marcas_skip::boton_activo(26999, DURACION, skip, &activa), std::nullopt);
    EXPECT_EQ(marcas_skip::boton_activo(93000, DURACION, skip, &activa), std::nullopt);
    EXPECT_TRUE(marcas_skip::usa_aprendida(skip, DURACION, &activa));
    EXPECT_EQ(marcas_skip::boton_activo(50000, DURACION, skip, &candidata), std::nullopt);
    EXPECT_FALSE(marcas_skip::usa_aprendida(skip, DURACION, &candidata));
  }
  // A usable service intro hides the learned mark, even where only the learned window is open.
  const Marcas servicio{seg(60000, 150000), std::nullopt, std::nullopt};
  // Position 40000 is inside the learned window, 27000 to 93000, but before the service window
  // opens at 58000. The result is no button, not a fallback to the learned mark.
  EXPECT_EQ(marcas_skip::boton_activo(40000, DURACION, servicio, &activa), std::nullopt);
  EXPECT_FALSE(marcas_skip::usa_aprendida(servicio, DURACION, &activa));
  EXPECT_EQ(marcas_skip::desde_aprendida(activa), aprendido);

  // Taking 3000 from the smallest int64 would overflow, so the opening time stays at that minimum.
  // The mark ends long before position 0, hence no button there.
  const intro::Marca extrema{INT64_MIN, INT64_MIN + 1, 2, {}, 0, 0, true};
  EXPECT_EQ(marcas_skip::desde_aprendida(extrema).desde, INT64_MIN);
  EXPECT_EQ(marcas_skip::boton_activo(0, DURACION, std::nullopt, &extrema), std::nullopt);
}

TEST(MarcasSkipReglas, IntroGanaAlResumenSolapado) {
  // The windows overlap: the intro is open from 58000 to 147000 and the recap from 18000 to 97000.
  // At 70000 both are open and the intro wins; at 30000 only the recap is.
  const Marcas m{seg(60000, 150000), seg(20000, 100000), std::nullopt};
  EXPECT_EQ(marcas_skip::boton_activo(70000, DURACION, m, nullptr)->tipo, "intro");
  EXPECT_EQ(marcas_skip::boton_activo(30000, DURACION, m, nullptr), (Salto{"resumen", 18000, 97000, 99000, false}));
}

TEST(MarcasSkipReglas, CreditosYTarjetaSiguiente) {
  const Marcas abiertos{std::nullopt, std::nullopt, seg(2580000, std::nullopt)};
  EXPECT_EQ(marcas_skip::inicio_creditos(abiertos, DURACION), 2580000);
  // Without a duration the credits segment is not usable, so it gives no start even though the
  // segment has one.
  EXPECT_EQ(marcas_skip::inicio_creditos(abiertos, 0), std::nullopt);
  EXPECT_EQ(marcas_skip::inicio_creditos(std::nullopt, DURACION), std::nullopt);

  struct Caso {
    int64_t pos, dur;
    std::optional<int64_t> outro;
    bool visible;
    double progreso;
  };
  // With a credits start the card shows from there to the end, both inclusive, and progress is the
  // share of the credits played: (2610000 - 2580000) / 60000 = 0.5. Without one it appears 30000
  // before the end with progress 0, and only if the episode lasts at least 480000. A credits start
  // equal to the duration, which would leave a length of zero to divide by, or a negative one
  // shows nothing.
  const std::vector<Caso> casos = {
      {2579999, DURACION, 2580000, false, 0.0}, {2580000, DURACION, 2580000, true, 0.0},
      {2610000, DURACION, 2580000, true, 0.5},  {2640000, DURACION, 2580000, true, 1.0},
      {2640001, DURACION, 2580000, false, 0.0}, {2609999, DURACION, std::nullopt, false, 0.0},
      {2610000, DURACION, std::nullopt, true, 0.0}, {479000, 479999, std::nullopt, false, 0.0},
      {450000, 480000, std::nullopt, true, 0.0}, {449999, 480000, std::nullopt, false, 0.0},
      {2640000, DURACION, 2640000, false, 0.0}, {2640000, DURACION, -1, false, 0.0},
      {100, 0, 50, false, 0.0},
  };
  for (const auto& c : casos) {
    const auto [vis, prog] = marcas_skip::momento_siguiente(c.pos, c.dur, c.outro, true, false);
    EXPECT_EQ(vis, c.visible) << c.pos << "/" << c.dur;
    EXPECT_DOUBLE_EQ(prog, c.progreso) << c.pos << "/" << c.dur;
  }
  // Position 2610000 is halfway through the credits, where the card was visible above, so these
  // two calls show that a false fourth argument or a true fifth one is enough to hide it.
  EXPECT_EQ(marcas_skip::momento_siguiente(2610000, DURACION, 2580000, false, false).first, false);
  EXPECT_EQ(marcas_skip::momento_siguiente(2610000, DURACION, 2580000, true, true).first, false);

  // Of the three combinations tried, only a true first argument with a false second gives true.
  EXPECT_TRUE(marcas_skip::directo_al_terminar(true, false));
  EXPECT_FALSE(marcas_skip::directo_al_terminar(true, true));
  EXPECT_FALSE(marcas_skip::directo_al_terminar(false, false));
}

}  // namespace
