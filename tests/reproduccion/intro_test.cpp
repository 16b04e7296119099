/*
 * Exercises the learning of intro marks from a viewer's own forward jumps, from the raw jump to
 * the saved text. A jump is filtered by position and length, folded into a keyed list of marks,
 * and becomes a button once two observations agree; marks left unused are dropped. The map
 * operations return a new map and leave their argument as it was, so tests reuse earlier maps as
 * starting points. The last groups cover the line-based text form, its place in the JSON settings,
 * and the merging of quick jumps into one observation.
 */
#include "reproduccion/intro.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <optional>
#include <string>
#include <vector>

namespace {

using intro::Marca;
using intro::Mapa;
using intro::Obs;

// The season suffix is added only for a positive season, so 0 and -1 both yield the bare id.
TEST(Intro, Clave) {
  EXPECT_EQ(intro::clave(77, 3), "77:3");
  EXPECT_EQ(intro::clave(77, 0), "77");
  EXPECT_EQ(intro::clave(77, -1), "77");
  EXPECT_EQ(intro::clave("1234", 2), "1234:2");
}

TEST(Intro, RegistrarSalto) {
  struct Caso {
    int64_t desde, hasta, inicio_cap;
    bool obs;
  };
  // The limits are inclusive: a start up to 360000 and a length from 40000 to 150000. So
  // 360000->510000 counts, while 10000->49999 (39999 long) and 10000->160001 (150001 long) do not.
  // The third value has the same 360000 ceiling, and backward jumps or negative starts give
  // nothing.
  const std::vector<Caso> casos = {
      {0, 40000, 0, true},          {360000, 510000, 0, true},   {360001, 420000, 0, false},
      {10000, 49999, 0, false},     {10000, 160001, 0, false},   {30000, 100000, 360001, false},
      {30000, 100000, 360000, true}, {100000, 30000, 0, false},  {-1, 50000, 0, false},
  };
  for (const auto& c : casos) {
    const auto r = intro::registrar_salto(c.desde, c.hasta, c.inicio_cap);
    EXPECT_EQ(r.has_value(), c.obs) << c.desde << "->" << c.hasta;
    if (r) {
      EXPECT_EQ(*r, (Obs{c.desde, c.hasta}));
    }
  }
}

TEST(Intro, AprendeDeObservacionesQueCoinciden) {
  const std::string k = "1234:2";
  Mapa m = intro::aprender({}, k, {30000, 95000}, 1);
  EXPECT_EQ(*intro::buscar(m, k), (Marca{30000, 95000, 1, {{30000, 95000}}, 0, 1, false}));
  // Position 40000 lies inside the mark's time window, so only the inactive state keeps the button
  // hidden after a single observation.
  EXPECT_FALSE(intro::mostrar_boton(40000, intro::buscar(m, k)));

  m = intro::aprender(m, k, {33000, 99000}, 2);
  EXPECT_EQ(*intro::buscar(m, k), (Marca{31500, 97000, 2, {{30000, 95000}, {33000, 99000}}, 0, 2, true}));

  m = intro::aprender(m, k, {32000, 100000}, 3);
  const Marca* tres = intro::buscar(m, k);
  // Agreeing observations are averaged with integer division: (30000 + 33000 + 32000) / 3 gives
  // 31666, and (95000 + 99000 + 100000) / 3 gives 98000.
  EXPECT_EQ(tres->inicio, 31666);
  EXPECT_EQ(tres->fin, 98000);
  EXPECT_EQ(tres->n, 3);

  // A fourth drops the oldest and is compared with the two newest earlier ones only: it
  // agrees with the dropped (30000, 95000) alone, so the mark keeps its place.
  m = intro::aprender(m, k, {26000, 95000}, 4);
  EXPECT_EQ(*intro::buscar(m, k),
            (Marca{31666, 98000, 4, {{33000, 99000}, {32000, 100000}, {26000, 95000}}, 0, 4, true}));
}

// Start and end are each compared with a tolerance of 5000, inclusive. {25000, 90000} differs by
// 5000 at both ends and still agrees, while one extra unit at either end, as in 35001 or 100001,
// leaves the mark inactive.
TEST(Intro, CoincidenHasta5000NoMas) {
  struct Caso {
    Obs nueva;
    bool activa;
  };
  for (const auto& c : {Caso{{35000, 95000}, true}, Caso{{30000, 100000}, true}, Caso{{25000, 90000}, true},
                        Caso{{35001, 95000}, false}, Caso{{30000, 100001}, false}, Caso{{24999, 95000}, false}}) {
    const Mapa m = intro::aprender(intro::aprender({}, "s", {30000, 95000}, 1), "s", c.nueva, 2);
    EXPECT_EQ(intro::buscar(m, "s")->activa, c.activa) << c.nueva.first << "," << c.nueva.second;
  }
}

TEST(Intro, SinCoincidencia) {
  Mapa activa = intro::aprender(intro::aprender({}, "s", {30000, 95000}, 1), "s", {33000, 99000}, 2);
  activa = intro::sin_usar(activa, "s", 3);
  ASSERT_EQ(intro::buscar(activa, "s")->sin_usar, 1);
  // An observation that agrees with nothing does not move an active mark, but it is still stored,
  // raises the count to 3, refreshes the time and clears the unused count.
  const Mapa m = intro::aprender(activa, "s", {200000, 300000}, 4);
  EXPECT_EQ(*intro::buscar(m, "s"),
            (Marca{31500, 97000, 3, {{30000, 95000}, {33000, 99000}, {200000, 300000}}, 0, 4, true}));

  // A candidate has no agreed place to protect, so a disagreeing observation moves it to the new
  // position and it stays inactive.
  const Mapa cand = intro::aprender(intro::aprender({}, "s", {30000, 95000}, 1), "s", {100000, 200000}, 2);
  EXPECT_EQ(*intro::buscar(cand, "s"), (Marca{100000, 200000, 2, {{30000, 95000}, {100000, 200000}}, 0, 2, false}));
}

TEST(Intro, SeBorraTrasTresVistasSinUso) {
  const Mapa base = intro::aprender(intro::aprender({}, "s", {30000, 95000}, 1), "s", {33000, 99000}, 2);
  Mapa m = intro::sin_usar(base, "s", 10);
  m = intro::sin_usar(m, "s", 11);
  ASSERT_EQ(intro::buscar(m, "s")->sin_usar, 2);
  EXPECT_EQ(intro::buscar(m, "s")->t, 11);
  // The third unused viewing in a row removes the entry instead of storing a count of 3. The
  // result is not assigned, so m still holds a count of 2 for the checks below.
  EXPECT_EQ(intro::buscar(intro::sin_usar(m, "s", 12), "s"), nullptr);

  // A press or an observation in between starts the count again.
  const Mapa usada = intro::usada(m, "s", 12);
  EXPECT_EQ(intro::buscar(usada, "s")->sin_usar, 0);
  EXPECT_NE(intro::buscar(intro::sin_usar(intro::sin_usar(usada, "s", 13), "s", 14), "s"), nullptr);
  const Mapa vista = intro::aprender(m, "s", {31000, 96000}, 12);
  EXPECT_EQ(intro::buscar(vista, "s")->sin_usar, 0);

  // Candidates and absent keys are left alone.
  const Mapa cand = intro::aprender({}, "c", {30000, 95000}, 1);
  for (int i = 0; i < 3; ++i) EXPECT_EQ(intro::sin_usar(cand, "c", 5), cand);
  EXPECT_EQ(intro::usada(cand, "c", 5), cand);
  EXPECT_EQ(intro::sin_usar(cand, "x", 5), cand);
}

// A new key on a full map evicts the entry with the smallest time, and on a tie the one nearer the
// front. The survivors keep their order and the new key goes to the back.
TEST(Intro, TopeDe200QuitaLaMasVieja) {
  Mapa m;
  for (int i = 0; i < 200; ++i) {
    // Keys 0 and 1 share the smallest time; 0 is earlier in the map.
    const int64_t t = i < 2 ? 5 : 100 + i;
    m.emplace_back(std::to_string(i), Marca{0, 50000, 1, {{0, 50000}}, 0, t, false});
  }
  const Mapa r = intro::aprender(m, "nueva", {0, 60000}, 1000);
  ASSERT_EQ(r.size(), 200u);
  EXPECT_EQ(intro::buscar(r, "0"), nullptr);
  EXPECT_EQ(r.front().first, "1");
  EXPECT_EQ(r[1].first, "2");
  EXPECT_EQ(r.back().first, "nueva");

  // Learning an existing key at the cap removes nothing.
  EXPECT_EQ(intro::aprender(m, "150", {0, 60000}, 1000).size(), 200u);
}

// The button window runs from 3000 before the start, inclusive, to 2000 before the end, exclusive:
// 30000 - 3000 = 27000 and 95000 - 2000 = 93000. The destination is the end itself, and a null or
// inactive mark shows nothing.
TEST(Intro, BotonYMediana) {
  const Marca m{30000, 95000, 2, {}, 0, 0, true};
  EXPECT_FALSE(intro::mostrar_boton(26999, &m));
  EXPECT_TRUE(intro::mostrar_boton(27000, &m));
  EXPECT_TRUE(intro::mostrar_boton(92999, &m));
  EXPECT_FALSE(intro::mostrar_boton(93000, &m));
  Marca inactiva = m;
  inactiva.activa = false;
  EXPECT_FALSE(intro::mostrar_boton(50000, &inactiva));
  EXPECT_FALSE(intro::mostrar_boton(50000, nullptr));
  EXPECT_EQ(intro::destino(m), 95000);

  EXPECT_EQ(intro::mediana({}), 0);
  EXPECT_EQ(intro::mediana({5, 1, 3}), 3);
  // With an even count the two middle values are averaged: sorted, the input is 1, 2, 4, 9, and (2
  // + 4) / 2 is 3.
  EXPECT_EQ(intro::mediana({4, 1, 2, 9}), 3);
}

// Field order in a line: key, start, end, count, unused count, time, observations as start:end
// pairs joined by semicolons, then the active flag.
const std::string EJEMPLO = "1234:2|31500|97000|2|0|1000|30000:95000;33000:99000|1";

TEST(IntroTexto, EscribirYLeer) {
  const Mapa m = intro::aprender(intro::aprender({}, "1234:2", {30000, 95000}, 1000), "1234:2", {33000, 99000}, 1000);
  EXPECT_EQ(intro::escribir(m), EJEMPLO);
  EXPECT_EQ(intro::leer(EJEMPLO), m);
  EXPECT_EQ(intro::escribir({}), "");
  EXPECT_TRUE(intro::leer("").empty());

  Mapa varias = m;
  // Negative numbers, an empty observation list and a count larger than the stored observations
  // must survive the round trip, since the reader does not recompute one field from another.
  varias.emplace_back("9", Marca{-5, 7, 1, {}, 2, -3, false});
  varias.emplace_back("8:1", Marca{1, 2, 40, {{1, 2}, {3, 4}, {5, 6}}, 0, 1700000000000, true});
  EXPECT_EQ(intro::leer(intro::escribir(varias)), varias);
}

TEST(IntroTexto, LeerLineasViejasYDanadas) {
  struct Caso {
    std::string texto;
    std::optional<Marca> marca;  // of key "k"
  };
  // Seven fields are the minimum. Without the eighth, the active state follows the count: 2 gives
  // active, 1 gives inactive. When the flag is present only an exact "1" means active, so "1\r"
  // reads as inactive. Spaces and a plus sign around numbers are tolerated, as are extra fields
  // and extra parts of a pair, but one unreadable number or a pair without a colon discards the
  // whole line.
  const std::vector<Caso> casos = {
      {"k|1|2|2|0|5|1:2;3:4", Marca{1, 2, 2, {{1, 2}, {3, 4}}, 0, 5, true}},
      {"k|1|2|1|0|5|1:2", Marca{1, 2, 1, {{1, 2}}, 0, 5, false}},
      {"k|1|2|2|0|5|1:2|0", Marca{1, 2, 2, {{1, 2}}, 0, 5, false}},
      {"k|1|2|2|0|5|1:2|1\r", Marca{1, 2, 2, {{1, 2}}, 0, 5, false}},
      {"k|1|2|2|0|5|1:2|1|extra", Marca{1, 2, 2, {{1, 2}}, 0, 5, true}},
      {"k|1|2|2|0|5||1", Marca{1, 2, 2, {}, 0, 5, true}},
      {"k|1|2|2|0|5|;|1", Marca{1, 2, 2, {}, 0, 5, true}},
      {"k|1|2|2|0|5|1:2:3|1", Marca{1, 2, 2, {{1, 2}}, 0, 5, true}},
      {"k| +1 |2|-2|0|5||1", Marca{1, 2, -2, {}, 0, 5, true}},
      {"k|1|2|2|0|5", std::nullopt},
      {"k|1|2|x|0|5||1", std::nullopt},
      {"k|1|2|2|0|5|12|1", std::nullopt},
      {"k|1|2|2|0|5|1:x|1", std::nullopt},
      {"k|1.5|2|2|0|5||1", std::nullopt},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.texto);
    // The damaged line sits between two good ones, which must still be read.
    const Mapa m = intro::leer("a|1|2|2|0|5||1\n" + c.texto + "\nb|1|2|2|0|5||1\n");
    EXPECT_NE(intro::buscar(m, "a"), nullptr);
    EXPECT_NE(intro::buscar(m, "b"), nullptr);
    const Marca* k = intro::buscar(m, "k");
    ASSERT_EQ(k != nullptr, c.marca.has_value());
    if (k) {
      EXPECT_EQ(*k, *c.marca);
    }
  }
}

// A repeated key overwrites the value in the slot of its first appearance, so the map keeps one
// entry per key and its order does not change.
TEST(IntroTexto, ClaveRepetidaGanaLaUltimaEnSuPrimerLugar) {
  const Mapa m = intro::leer("k|1|2|2|0|5||1\nz|1|2|2|0|5||1\nk|7|8|2|0|5||0");
  ASSERT_EQ(m.size(), 2u);
  EXPECT_EQ(m[0].first, "k");
  EXPECT_EQ(m[0].second.inicio, 7);
  EXPECT_FALSE(m[0].second.activa);
}

TEST(IntroTexto, SerieConBarraOSaltoDeLineaNoRompeElTexto) {
  Mapa m = intro::aprender({}, "otra:1", {30000, 95000}, 1);
  // The separators must be encoded in the key or they would split the saved line. The last id is
  // the encoded look of the first, so the percent sign has to be encoded too, or both would share
  // one key.
  for (const std::string serie : {"12|3", "12\n|0|0|0|0|0||1", "a\r\nb", "12%7C3"}) {
    const std::string k = intro::clave(serie, 2);
    EXPECT_EQ(k.find_first_of("|\r\n"), std::string::npos) << k;
    m = intro::aprender(intro::aprender(m, k, {30000, 95000}, 2), k, {31000, 96000}, 3);
  }
  EXPECT_EQ(m.size(), 5u);  // distinct ids keep distinct keys
  EXPECT_EQ(intro::leer(intro::escribir(m)), m);

  // A key that did not come from `clave` still leaves one line per mark.
  Mapa ajena;
  ajena.emplace_back("x|y\nz", Marca{1, 2, 2, {}, 0, 5, true});
  ajena.emplace_back("w", Marca{3, 4, 2, {}, 0, 5, true});
  const Mapa leida = intro::leer(intro::escribir(ajena));
  ASSERT_EQ(leida.size(), 2u);
  // Only the mark is compared for the first entry, because its key cannot come back unchanged; the
  // second entry must match in full.
  EXPECT_EQ(leida[0].second, ajena[0].second);
  EXPECT_EQ(leida[1], ajena[1]);
}

TEST(IntroTexto, ValoresExtremosLeidosNoDesbordan) {
  const Mapa m = intro::leer("k|-9223372036854775808|9223372036854775807|2|0|5|-9223372036854775808:9223372036854775807|1");
  const Marca* k = intro::buscar(m, "k");
  ASSERT_NE(k, nullptr);
  // Subtracting the 3000 lead from the smallest int64 would overflow, so a button at position 0
  // shows that the window start does not wrap round.
  EXPECT_TRUE(intro::mostrar_boton(0, k));
  // Comparing 30000 with the stored extreme values has the same overflow risk, in the difference
  // this time.
  const Mapa r = intro::aprender(m, "k", {30000, 95000}, 6);
  EXPECT_EQ(intro::buscar(r, "k")->inicio, INT64_MIN);  // no agreement: the active mark stays
  EXPECT_TRUE(intro::leer("k|1|2|2|0|5|1:99999999999999999999|1").empty());
}

TEST(IntroTexto, AjustesJson) {
  nlohmann::ordered_json cfg = {{"volumen", 80}};
  EXPECT_TRUE(intro::leer_cfg(cfg).empty());
  const Mapa m = intro::leer(EJEMPLO);
  intro::guardar_cfg(cfg, m);
  EXPECT_EQ(cfg["intro_marcas"], EJEMPLO);
  EXPECT_EQ(intro::leer_cfg(cfg), m);
  // A member of the wrong type is treated like a missing one and gives an empty map, not an
  // exception.
  cfg["intro_marcas"] = 5;
  EXPECT_TRUE(intro::leer_cfg(cfg).empty());
}

// Jumps less than 4000 apart form one group, which keeps the start of the first and the end of the
// last. Each jump restarts the wait: the last one comes at 4000, so the group expires at 8000 and
// not at 7999. Handing a group out also empties it.
TEST(AgrupaSaltos, UneRafagasDeSaltos) {
  intro::AgrupaSaltos a;
  EXPECT_EQ(a.salto(60000, 70000, 1000), std::nullopt);
  EXPECT_EQ(a.salto(70000, 80000, 2500), std::nullopt);
  EXPECT_EQ(a.salto(80000, 90000, 4000), std::nullopt);
  EXPECT_EQ(a.vencido(7999), std::nullopt);
  EXPECT_EQ(a.vencido(8000), (Obs{60000, 90000}));
  EXPECT_EQ(a.cerrar(), std::nullopt);

  intro::AgrupaSaltos b;
  b.salto(1000, 11000, 0);
  EXPECT_EQ(b.salto(20000, 30000, 4000), (Obs{1000, 11000}));  // exactly 4000 later: a new group
  EXPECT_EQ(b.cerrar(), (Obs{20000, 30000}));
  EXPECT_EQ(b.cerrar(), std::nullopt);

  intro::AgrupaSaltos c;
  c.salto(80000, 90000, 0);
  // A backward jump closes the open group and returns it, but does not start a group of its own,
  // so nothing is left to expire later.
  EXPECT_EQ(c.salto(90000, 85000, 1000), (Obs{80000, 90000}));
  EXPECT_EQ(c.vencido(100000), std::nullopt);

  intro::AgrupaSaltos d;
  EXPECT_EQ(d.salto(0, 50000, 0), std::nullopt);
  // Remote jumps are ignored entirely: they neither close nor extend the group, nor restart its
  // wait. The local jump made at 0 therefore still expires at 4000 with its own end.
  EXPECT_EQ(d.salto(10, 5, 100, intro::REMOTO), std::nullopt);
  EXPECT_EQ(d.salto(50000, 60000, 200, intro::REMOTO), std::nullopt);
  EXPECT_EQ(d.salto(50000, 60000, 10000, intro::REMOTO), std::nullopt);
  EXPECT_EQ(d.vencido(3999), std::nullopt);
  EXPECT_EQ(d.vencido(4000), (Obs{0, 50000}));
}

}  // namespace
