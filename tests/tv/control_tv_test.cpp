/*
 * Checks the rules behind the TV remote control: the position shown, retry waits, labels, the
 * snapshot read from the TV's JSON and the deadlines of the bar. Time always comes in as plain
 * millisecond numbers and waits go through callbacks, so no test sleeps or reads a clock. Most
 * tests are tables walked by one loop that streams the input into the failure message. The last
 * ones drive objects that keep state between calls, so the order of their steps is part of what
 * they check.
 */
#include "tv/control_tv.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Json = nlohmann::ordered_json;

// The position moves on by elapsed time times speed only while playing, not loading and not live:
// 60000 + 2000 * 1.5 = 63000. Paused or loading keeps 60000, and live gives 0. Fractions are
// dropped, so 333 * 1.25 = 416.25 adds 416.
TEST(ReglasTv, Posicion) {
  const struct {
    int64_t pos, dur;
    double vel;
    bool jugando, cargando, vivo;
    // May be negative, as when a clock steps back; -500 must leave the position where it was
    // rather than rewind it.
    double transcurrido;
    // Kept between 0 and the duration: 118000 + 5000 stops at 120000. A duration of 0 means
    // unknown, so the same sum goes through as 123000.
    int64_t esperado;
  } casos[] = {
      {60000, 3600000, 1.5, true, false, false, 2000, 63000},
      {60000, 3600000, 1.5, true, true, false, 2000, 60000},
      {60000, 3600000, 1.5, false, false, false, 2000, 60000},
      {60000, 3600000, 1.5, true, false, true, 2000, 0},
      {60000, 3600000, 1.0, true, false, false, -500, 60000},
      {60000, 3600000, 1.25, true, false, false, 333, 60416},
      {118000, 120000, 1.0, true, false, false, 5000, 120000},
      {118000, 0, 1.0, true, false, false, 5000, 123000},
      {-3000, 120000, 1.0, false, false, false, 0, 0},
  };
  for (const auto& c : casos) {
    EXPECT_EQ(control_tv::posicion(c.pos, c.dur, c.vel, c.jugando, c.cargando, c.vivo, c.transcurrido), c.esperado)
        << c.pos << " " << c.vel << " " << c.transcurrido;
  }
  // The fraction is held within 0 and 1, and a duration of 0 gives 0 instead of a division by
  // zero.
  EXPECT_DOUBLE_EQ(control_tv::fraccion(30000, 120000), 0.25);
  EXPECT_DOUBLE_EQ(control_tv::fraccion(130000, 120000), 1.0);
  EXPECT_DOUBLE_EQ(control_tv::fraccion(-5, 100), 0.0);
  EXPECT_DOUBLE_EQ(control_tv::fraccion(5000, 0), 0.0);
}

// The waits grow with consecutive failures and end at the fourth, where there is no further wait.
// The bar hides at the third, one step earlier, while a wait of 10000 is still due.
TEST(ReglasTv, FallosYBarra) {
  const struct {
    int fallos;
    // Empty at both ends of the table: with no failures there is nothing to wait for, and after
    // four there are no more retries.
    std::optional<int64_t> espera;
    bool visible;
  } casos[] = {{0, std::nullopt, true}, {1, 2000, true}, {2, 5000, true}, {3, 10000, false}, {4, std::nullopt, false}};
  for (const auto& c : casos) {
    EXPECT_EQ(control_tv::espera_reintento(c.fallos), c.espera) << c.fallos;
    EXPECT_EQ(control_tv::barra_visible(c.fallos), c.visible) << c.fallos;
  }
  // Both flags must hold and the failures must stay below three; either one alone being false
  // hides the bar.
  EXPECT_TRUE(control_tv::mostrar_barra(true, true, 2));
  EXPECT_FALSE(control_tv::mostrar_barra(true, true, 3));
  EXPECT_FALSE(control_tv::mostrar_barra(true, false, 0));
  EXPECT_FALSE(control_tv::mostrar_barra(false, true, 0));

  // The preferred TV is used only if it is in the list; otherwise the first one is taken, and an
  // empty list gives no TV at all.
  const std::vector<std::string> ab{"a", "b"};
  EXPECT_EQ(control_tv::elegir_tv(ab, "b"), "b");
  EXPECT_EQ(control_tv::elegir_tv(ab, "c"), "a");
  EXPECT_EQ(control_tv::elegir_tv(ab, std::nullopt), "a");
  EXPECT_EQ(control_tv::elegir_tv({}, "a"), std::nullopt);
}

// Jump labels cut to whole seconds towards zero, so 15500 reads +15 s. The sign comes from the
// milliseconds before the cut, which is why -500 keeps its minus in front of 0. That minus is
// U+2212, not the ASCII hyphen.
TEST(ReglasTv, Etiquetas) {
  const std::pair<int64_t, const char*> saltos[] = {
      {10000, "+10 s"}, {-30000, "\u221230 s"}, {0, "+0 s"}, {15500, "+15 s"}, {-500, "\u22120 s"}};
  for (const auto& [ms, t] : saltos) EXPECT_EQ(control_tv::etiqueta_salto(ms), t) << ms;
  // Seconds are cut, not rounded: 59999 stays at 0:59. The hour appears from 3600000 on, and only
  // then are minutes padded to two digits, so 3723000 gives 1:02:03. Negative times show 0:00.
  const std::pair<double, const char*> relojes[] = {{0, "0:00"},          {65000, "1:05"},       {59999, "0:59"},
                                                    {3599999, "59:59"},   {3600000, "1:00:00"},  {3723000, "1:02:03"},
                                                    {36000000, "10:00:00"}, {-5000, "0:00"}};
  for (const auto& [ms, t] : relojes) EXPECT_EQ(control_tv::reloj(ms), t) << ms;
  // Trailing zeros go, so 1.0 has no decimals while 0.75 keeps both. The sign is U+00D7, not the
  // letter x.
  const std::pair<double, const char*> vels[] = {
      {1.0, "1\u00d7"}, {2.0, "2\u00d7"}, {0.5, "0.5\u00d7"}, {0.75, "0.75\u00d7"}, {1.25, "1.25\u00d7"}};
  for (const auto& [v, t] : vels) EXPECT_EQ(control_tv::etiqueta_vel(v), t) << v;
}

// At most two questions are asked, with up to three waits. A false answer ends the round: {true,
// false} waits 800 and 2000 and returns 1. If both answers are true, a last wait of 4000 follows
// with no third question, and the result is 2.
TEST(ReglasTv, Traer) {
  const struct {
    // Scripted answers, read in order. The third one in the last row is there but must stay
    // unread, as the count of 2 questions shows.
    std::vector<bool> llena;
    std::vector<int64_t> esperas;
    int preguntas, retries;
  } casos[] = {
      {{false}, {800}, 1, 0},
      {{true, false}, {800, 2000}, 2, 1},
      {{true, true, true}, {800, 2000, 4000}, 2, 2},
  };
  for (const auto& c : casos) {
    std::vector<int64_t> esperas;
    int preguntas = 0, abiertos = 0;
    // The counter is also the index into llena, so a row needs at least as many answers as the
    // questions it expects.
    const int n = control_tv::traer([&] { return c.llena[size_t(preguntas++)]; }, [&](int64_t ms) { esperas.push_back(ms); },
                        [&] { ++abiertos; });
    EXPECT_EQ(n, c.retries);
    EXPECT_EQ(esperas, c.esperas);
    EXPECT_EQ(preguntas, c.preguntas);
    // Opening happens exactly once, whatever the answers were and however many retries it took.
    EXPECT_EQ(abiertos, 1);
  }
}

// A remembered TV is followed for less than 12 hours, 43200000 ms: one millisecond under still
// counts, the exact limit does not. A saved time later than now, a saved time of 0 and an id that
// is not among the known ones all give nothing.
TEST(ReglasTv, TvASeguir) {
  const int64_t t = 1'700'000'000'000;
  const std::vector<std::string> conocidos{"x", "tv1"};
  EXPECT_EQ(control_tv::tv_a_seguir("tv1", t, t + 43199999, conocidos), "tv1");
  EXPECT_EQ(control_tv::tv_a_seguir("tv1", t, t + 43200000, conocidos), std::nullopt);
  EXPECT_EQ(control_tv::tv_a_seguir("tv1", t, t - 1, conocidos), std::nullopt);
  EXPECT_EQ(control_tv::tv_a_seguir("tv2", t, t, conocidos), std::nullopt);
  EXPECT_EQ(control_tv::tv_a_seguir("tv1", 0, t, conocidos), std::nullopt);
  // The empty id is refused for itself, since here the list of known ids does contain it.
  EXPECT_EQ(control_tv::tv_a_seguir("", t, t, {""}), std::nullopt);
  EXPECT_EQ(control_tv::tv_a_seguir(std::nullopt, t, t, conocidos), std::nullopt);
}

// Anything that is not a JSON object, be it null, an array or a number, gives the default snapshot
// instead of an error.
TEST(FotoTv, DeLoQueMandaElTv) {
  const control_tv::FotoTv defecto;
  EXPECT_EQ(control_tv::foto_de(Json()), defecto);
  EXPECT_EQ(control_tv::foto_de(Json::array({1})), defecto);
  EXPECT_EQ(control_tv::foto_de(Json(7)), defecto);
  EXPECT_EQ(defecto.tipo, TipoItem::pelicula);
  EXPECT_EQ(defecto.vel, 1.0);

  // Loose values are converted field by field: the text "123" becomes a number, 61234.9 loses its
  // fraction, a speed of 0 falls back to 1.0 and null counts as 0. A flag goes by truthiness, so
  // the non-empty text "no" reads as true.
  const control_tv::FotoTv f = control_tv::foto_de(Json{{"id", "123"}, {"pos", 61234.9}, {"vel", 0}, {"dur", nullptr}, {"jugando", "no"}});
  EXPECT_EQ(f.id, 123);
  EXPECT_EQ(f.pos, 61234);
  EXPECT_EQ(f.vel, 1.0);
  EXPECT_EQ(f.dur, 0);
  EXPECT_TRUE(f.jugando);
  EXPECT_EQ(control_tv::foto_de(Json{{"vel", "1.25"}}).vel, 1.25);

  // Track entries that are not objects are skipped, while an empty object still counts as a
  // default track; three entries therefore give two.
  const control_tv::FotoTv p = control_tv::foto_de(Json{{"audios", Json::array({Json{{"i", 2}, {"n", "Español"}, {"s", true}}, 7, Json::object()})}});
  ASSERT_EQ(p.audios.size(), 2u);
  EXPECT_EQ(p.audios[0], (control_tv::Pista{2, "Español", true}));
  EXPECT_EQ(p.audios[1], control_tv::Pista{});
  EXPECT_TRUE(p.subs.empty());

  // One unusable field rejects the whole snapshot. The text "1.5" fails for a whole number
  // although the number 61234.9 is accepted, null is refused for a track's i although dur takes
  // it, and 1e300 does not fit in 64 bits.
  const Json malos[] = {
      {{"id", "doce"}},  {{"pos", "1.5"}}, {{"vel", "rápido"}}, {{"id", Json::array({1})}},
      {{"audios", 7}},   {{"subs", true}}, {{"audios", Json::array({Json{{"i", nullptr}}})}},
      {{"vel", "nan"}},  {{"dur", 1e300}},
  };
  for (const auto& m : malos) EXPECT_THROW(control_tv::foto_de(m), std::invalid_argument) << m.dump();
}

// The provisional snapshot stands in until the TV reports its own. It starts as loading and not
// playing, and the TV's name loses every leading "Kuvo · ", even a repeated one.
TEST(FotoTv, ProvisionalYClave) {
  const std::pair<const char*, const char*> nombres[] = {
      {"Kuvo · Living", "Abriendo en Living\u2026"},
      {"Living", "Abriendo en Living\u2026"},
      {"Kuvo · Kuvo · Sala", "Abriendo en Sala\u2026"},
  };
  for (const auto& [nombre, detalle] : nombres) {
    const auto f = control_tv::foto_provisional("canal", Json{{"id", "12"}}, "Canal 12", nombre);
    ASSERT_TRUE(f);
    EXPECT_EQ(f->tipo, TipoItem::vivo);
    EXPECT_EQ(f->id, 12);
    EXPECT_TRUE(f->cargando);
    EXPECT_FALSE(f->jugando);
    EXPECT_EQ(f->detalle, detalle);
  }
  // An order of type serie with an ep becomes an episodio, with 77 as both id and series. Its key
  // must equal the one made from the TV's own report, or the two would look like different titles.
  // The requested position of 120000 is not carried over.
  const Json ep{{"tipo", "serie"}, {"id", 77}, {"ep", 901}, {"pos", 120000}};
  const auto e = control_tv::foto_provisional("vod", ep, std::nullopt, "TV");
  ASSERT_TRUE(e);
  EXPECT_EQ(control_tv::clave_foto(*e), "episodio:77:77:901");
  EXPECT_EQ(e->pos, 0);
  EXPECT_EQ(e->titulo, "");
  EXPECT_EQ(control_tv::clave_foto(control_tv::foto_de(Json{{"tipo", "episodio"}, {"id", 77}, {"serie", 77}, {"ep", 901}})), clave_foto(*e));
  // A film ignores a stray ep. A series without ep names nothing playable, and a key press starts
  // no title, so both give no snapshot; a malformed id throws instead.
  EXPECT_EQ(control_tv::foto_provisional("vod", Json{{"tipo", "pelicula"}, {"id", 5}, {"ep", 3}}, "", "TV")->tipo, TipoItem::pelicula);
  EXPECT_EQ(control_tv::foto_provisional("vod", Json{{"tipo", "serie"}, {"id", 77}, {"pos", 0}}, "", "TV"), std::nullopt);
  EXPECT_EQ(control_tv::foto_provisional("tecla", Json{{"k", "canal+"}}, "", "TV"), std::nullopt);
  EXPECT_THROW(control_tv::foto_provisional("canal", Json{{"id", "x"}}, "", "TV"), std::invalid_argument);

  // The key is type, id, series and episode joined by colons, with 0 for the parts that are
  // missing.
  EXPECT_EQ(control_tv::clave_foto(control_tv::foto_de(Json{{"tipo", "pelicula"}, {"id", 123}})), "pelicula:123:0:0");
  EXPECT_EQ(control_tv::clave_foto(control_tv::foto_de(Json{{"tipo", "vivo"}, {"id", 5}})), "vivo:5:0:0");
}

// Jumps pressed close together add up with their signs: two forward and one back leave a single
// step of 10000. Taking the sum also clears it, so a second take gives 0 and no jump is sent
// twice.
TEST(SaltosYVista, AcumuladorYPosicion) {
  control_tv::AcumuladorSaltos a;
  EXPECT_EQ(a.ventana_ms, control_tv::AGRUPAR_SALTOS_MS);
  a.sumar(control_tv::SALTO_MS, 0);
  a.sumar(control_tv::SALTO_MS, 100);
  EXPECT_EQ(a.sumar(-control_tv::SALTO_MS, 200), 10000);
  EXPECT_EQ(a.tomar(), 10000);
  EXPECT_EQ(a.tomar(), 0);

  // The snapshot arrived at 1000 and is looked at in 3500, so 2500 ms at the default speed are
  // added to 60000. The same snapshot marked as live gives 0.
  control_tv::VistaTv v;
  v.foto = control_tv::foto_de(Json{{"pos", 60000}, {"dur", 3600000}, {"jugando", true}});
  v.llego = 1000;
  EXPECT_EQ(control_tv::pos_vista(v, 3500), 62500);
  v.foto.tipo = TipoItem::vivo;
  EXPECT_EQ(control_tv::pos_vista(v, 3500), 0);
}

// (time, event, verdict after it, proximo_ms after it or -1 for none)
struct Paso {
  // An absolute time, while proximo is a distance from it: at 5000 with 16000 left, the verdict
  // changes at 21000.
  double t;
  const char* ev;  // "enviado", "con", "sin", "" (just look)
  std::string_view veredicto;
  double proximo;
};

// Applies each event and then checks the verdict and the time left at that same instant. The
// object is passed by reference and carries its state from row to row, so rows must stay in time
// order.
void recorrer(control_tv::PlazoBarra& p, const std::vector<Paso>& pasos) {
  for (const auto& s : pasos) {
    SCOPED_TRACE(std::string(s.ev) + " at " + std::to_string(s.t));
    if (std::string_view(s.ev) == "enviado") p.enviado(s.t);
    if (std::string_view(s.ev) == "con") p.con_titulo();
    if (std::string_view(s.ev) == "sin") p.sin_titulo(s.t);
    EXPECT_EQ(p.veredicto(s.t), s.veredicto);
    // The negative mark becomes an empty optional, which keeps "no change pending" apart from a
    // change due in 0 ms.
    EXPECT_EQ(p.proximo_ms(s.t), s.proximo < 0 ? std::nullopt : std::optional<double>(s.proximo));
  }
}

TEST(PlazoBarraTv, Lineas) {
  using P = control_tv::PlazoBarra;
  {
    // With no send and no title lost there is no deadline, so the bar stays visible however late
    // it is asked.
    control_tv::PlazoBarra p;
    recorrer(p, {{0, "", P::VISIBLE, -1}, {1e9, "", P::VISIBLE, -1}});
  }
  {
    // A send at 1000 holds for 20000, up to 21000, and a missing title meanwhile changes nothing.
    // Then the bar hides for 60000 and ends at 81000; the missing title at 30000 does not restart
    // that count, as 51000 are left.
    control_tv::PlazoBarra p;
    recorrer(p, {{1000, "enviado", P::PROVISIONAL, 20000},
                 {5000, "sin", P::PROVISIONAL, 16000},
                 {20999, "", P::PROVISIONAL, 1},
                 {21000, "", P::OCULTA, 60000},
                 {30000, "sin", P::OCULTA, 51000},
                 {81000, "", P::TERMINAR, -1}});
  }
  {
    // A title lost at 10000 gets 6000 of grace, and reporting it again at 12000 does not extend
    // it. The end comes 60000 after the loss, at 70000, grace included. A title seen after that
    // brings the bar back.
    control_tv::PlazoBarra p;
    recorrer(p, {{0, "con", P::VISIBLE, -1},
                 {10000, "sin", P::ESPERANDO, 6000},
                 {12000, "sin", P::ESPERANDO, 4000},
                 {15999, "", P::ESPERANDO, 1},
                 {16000, "", P::OCULTA, 54000},
                 {69999, "", P::OCULTA, 1},
                 {70000, "", P::TERMINAR, -1},
                 {70001, "con", P::VISIBLE, -1}});
  }
  {
    // A new send replaces the wait that was running, and sin_desde returns to -1, its unset value,
    // so the old loss cannot hide the new title.
    control_tv::PlazoBarra p;
    recorrer(p, {{0, "con", P::VISIBLE, -1}, {1000, "sin", P::ESPERANDO, 6000}, {2000, "enviado", P::PROVISIONAL, 20000}});
    EXPECT_EQ(p.sin_desde, -1);
  }
}

// After a send, a snapshot with the key of what was on before is stale and refused until the 20000
// deadline. Any other key is accepted, even one that is not the title sent, because something else
// may have started.
TEST(PlazoBarraTv, FotosAceptadasYOcupado) {
  control_tv::PlazoBarra p;
  p.enviado(0, "pelicula:9:0:0", "vivo:5:0:0");
  EXPECT_FALSE(p.acepta_foto("pelicula:9:0:0", 100));
  EXPECT_TRUE(p.acepta_foto("vivo:5:0:0", 100));
  EXPECT_TRUE(p.acepta_foto("pelicula:8:0:0", 100));
  EXPECT_TRUE(p.acepta_foto("pelicula:9:0:0", 20000));
  // The busy state lasts as long as the send is unconfirmed: it ends at the deadline or, as the
  // last lines show, as soon as a title is seen.
  EXPECT_FALSE(p.ocupado_termina(100));
  EXPECT_TRUE(p.ocupado_termina(20000));

  // When the old and new keys are equal, or there was no old key, a stale snapshot cannot be told
  // apart, so nothing is refused.
  p.enviado(0, "vivo:5:0:0", "vivo:5:0:0");
  EXPECT_TRUE(p.acepta_foto("vivo:5:0:0", 100));
  p.enviado(0, std::nullopt, "vivo:5:0:0");
  EXPECT_TRUE(p.acepta_foto("pelicula:9:0:0", 100));
  p.con_titulo();
  EXPECT_TRUE(p.ocupado_termina(100));
}

}  // namespace
