/*
 * Exercises the per-opening state that decides when to offer skipping an intro, a recap or the
 * credits, with no player or network behind it. A test opens a record with abrir, feeds it service
 * marks through respuesta or user jumps through salto, and then hands built Entrada values to
 * tick, which answers what the band should do. The tests play the window's part themselves: after
 * tick says mostrar they set banda_nuestra and banda_visible before the next tick. Clock values
 * are arguments, so nothing waits. Learned marks leave one Estado as text and enter the next
 * through abrir.
 */
#include "reproduccion/saltos_capitulo.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

#include "catalogo/item.h"

namespace {

using saltos_capitulo::Banda;
using saltos_capitulo::Como;
using saltos_capitulo::Estado;

// The defaults describe series 77, season 2, episode 7, which gives the key 77:2. Two calls with
// the same arguments make equal records at different addresses; the tests rely on this, because
// Estado tells openings apart by the pointer it is given.
ItemCatalogo ep(std::string sid = "77", std::string sub = "T2 \xC2\xB7 E7 \xC2\xB7 Piloto", std::string sn = "Serie") {
  ItemCatalogo it;
  it.poner_tipo(TipoItem::episodio);
  it.poner_id("1");
  it.poner_serie_id(std::move(sid));
  it.poner_linea(std::move(sub));
  it.poner_serie_nombre(std::move(sn));
  return it;
}

// A segment with both ends in milliseconds; the last two fields stay fixed so that only the limits
// vary between tests.
marcas_skip::Seg seg(int64_t ini, int64_t fin) { return {ini, fin, "exact", 0.9}; }

TEST(SaltosCapitulo, TemporadaYEpisodioDelSub) {
  struct Caso {
    std::string sub;
    int64_t temporada;
    std::optional<std::pair<int64_t, int64_t>> te;
  };
  // The season is read from the front on its own, while the pair also needs the dot and an
  // episode: "T1 - E2" gives season 1 but no pair. Leading spaces are skipped; a small t or any
  // word before the T gives 0. The literals are split after \xB7 because a hex escape swallows
  // every hex digit that follows, and both E and 3 are hex digits.
  const std::vector<Caso> casos = {
      {"T2 \xC2\xB7 E7 \xC2\xB7 Piloto", 2, std::pair<int64_t, int64_t>{2, 7}},
      {"  T10\xC2\xB7" "E3", 10, std::pair<int64_t, int64_t>{10, 3}},
      {"T1 \xC2\xB7 Especial", 1, std::nullopt},
      {"T1 - E2", 1, std::nullopt},
      {"t1 \xC2\xB7 E2", 0, std::nullopt},
      {"Especial T1 \xC2\xB7 E2", 0, std::nullopt},
      {"T \xC2\xB7 E2", 0, std::nullopt},
      {"", 0, std::nullopt},
  };
  for (const auto& c : casos) {
    EXPECT_EQ(saltos_capitulo::temporada(c.sub), c.temporada) << c.sub;
    EXPECT_EQ(saltos_capitulo::temporada_episodio(c.sub), c.te) << c.sub;
  }
}

TEST(SaltosCapitulo, TextosDeLaBanda) {
  EXPECT_EQ(saltos_capitulo::etiqueta_siguiente("T2 \xC2\xB7 E8 \xC2\xB7 algo", "Fin"), "T2 \xC2\xB7 E8 \xC2\xB7 Fin");
  EXPECT_EQ(saltos_capitulo::etiqueta_siguiente("Especial", "Fin"), "Fin");
  // With no episode name the label ends after the episode number, without a trailing dot, and the
  // leading space is dropped.
  EXPECT_EQ(saltos_capitulo::etiqueta_siguiente(" T3\xC2\xB7" "E1", ""), "T3\xC2\xB7" "E1");
  EXPECT_EQ(saltos_capitulo::etiqueta_siguiente("", ""), "");
  EXPECT_EQ(saltos_capitulo::titulo(marcas_skip::INTRO), "\xE2\x8F\xAD Saltar intro");
  EXPECT_EQ(saltos_capitulo::titulo(marcas_skip::RESUMEN), "\xE2\x8F\xAD Saltar resumen");
  EXPECT_EQ(saltos_capitulo::titulo(marcas_skip::CREDITOS), "\xE2\x8F\xAD Siguiente episodio");
  // The next episode's label is used for the credits only; if it is empty the click hint takes its
  // place, and for an intro the label is ignored.
  EXPECT_EQ(saltos_capitulo::sub_linea(marcas_skip::CREDITOS, ""), "Clic o Enter");
  EXPECT_EQ(saltos_capitulo::sub_linea(marcas_skip::CREDITOS, "T2 \xC2\xB7 E8"), "T2 \xC2\xB7 E8");
  EXPECT_EQ(saltos_capitulo::sub_linea(marcas_skip::INTRO, "T2 \xC2\xB7 E8"), "Clic o Enter");
}

TEST(SaltosCapitulo, AperturaYConsulta) {
  Estado e;
  ItemCatalogo peli;
  peli.poner_tipo(TipoItem::pelicula);
  peli.poner_id("5");
  // A film leaves the state inactive, so the jump and the length passed below must have no effect.
  e.abrir(&peli, peli, "", 0);
  EXPECT_FALSE(e.activo());
  EXPECT_FALSE(e.salto(5000, 95000, 0, 0, 0));
  EXPECT_EQ(e.consulta(2'700'000), std::nullopt);

  const auto a = ep();
  e.abrir(&a, a, "", 0);
  EXPECT_EQ(e.clave(), "77:2");
  // A call with length 0 must not use up the single lookup: pedido stays false and the same call
  // succeeds once the length is known.
  EXPECT_EQ(e.consulta(0), std::nullopt) << "no lookup without the player's length";
  EXPECT_FALSE(e.pedido());
  const auto p = e.consulta(2'700'000);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->temporada, 2);
  EXPECT_EQ(p->episodio, 7);
  EXPECT_EQ(p->serie, "Serie");
  EXPECT_EQ(e.consulta(2'700'000), std::nullopt) << "one lookup per opening";

  // A late answer for another record is dropped; the current one's is kept.
  const auto otro = ep();
  e.respuesta(&otro, marcas_skip::Marcas{seg(60000, 150000), {}, {}});
  EXPECT_FALSE(e.skip());
  // An answer of nullopt leaves skip empty, while SIN_DATOS is stored as a value, so the two
  // outcomes can still be told apart afterwards.
  e.respuesta(&a, std::nullopt);
  EXPECT_FALSE(e.skip());
  e.respuesta(&a, marcas_skip::SIN_DATOS);
  EXPECT_EQ(e.skip(), marcas_skip::SIN_DATOS);

  // Reopening the same record keeps the state; an equal record starts afresh.
  e.abrir(&a, a, "", 0);
  EXPECT_TRUE(e.pedido());
  EXPECT_TRUE(e.skip());
  e.abrir(&otro, otro, "", 0);
  EXPECT_FALSE(e.pedido());
  EXPECT_FALSE(e.skip());

  // Without season and episode, or without a series name: never asked; marks keyed by series.
  for (const auto& it : {ep("9", "Especial"), ep("9", "T1 \xC2\xB7 E1", "")}) {
    Estado f;
    f.abrir(&it, it, "", 0);
    EXPECT_TRUE(f.activo());
    EXPECT_EQ(f.consulta(2'700'000), std::nullopt);
    // The lookup counts as made although it returned nothing, which keeps the caller from trying
    // it again on each tick.
    EXPECT_TRUE(f.pedido());
  }
  Estado f;
  const auto sin_t = ep("9", "Especial");
  f.abrir(&sin_t, sin_t, "", 0);
  // Without a season the key is the bare series id, with no colon.
  EXPECT_EQ(f.clave(), "9");
}

TEST(SaltosCapitulo, AprendeLosSaltosDelUsuario) {
  Estado e;
  const auto a = ep("77", "T1 \xC2\xB7 E1");
  const auto b = ep("77", "T1 \xC2\xB7 E2");
  e.abrir(&a, a, "", 0);
  // Dragging 00:05 -> 01:35, then opening B under 4 s later: learned under A's key.
  EXPECT_FALSE(e.salto(5000, 95000, 1000, 0, 0));
  // Opening another record settles the jump still waiting before the state moves on. The result is
  // true because the marks changed and have to be saved.
  EXPECT_TRUE(e.abrir(&b, b, "", 10));
  const auto* m = intro::buscar(e.marcas(), "77:1");
  ASSERT_NE(m, nullptr);
  // One observation is kept but not yet offered; a second that agrees with it is needed.
  EXPECT_FALSE(m->activa);

  // Nine +10 s presses under 4 s apart make one jump; the tick delivers it once 4 s passed.
  int64_t t = 100000;
  // The presses run from 4000 to 94000 in steps of 10000, the last at t + 24000. Each one arrives
  // 3000 ms after the one before, so none closes the run.
  for (int i = 0; i < 9; ++i) EXPECT_FALSE(e.salto(4000 + i * 10000, 14000 + i * 10000, t + i * 3000, 0, 20));
  Estado::Entrada en{.reproduciendo = true, .video_visible = true, .tm = 94000, .ln = 2'700'000};
  // The run ends exactly 4000 ms after the last press: at 3999 it is still open, and one
  // millisecond more delivers it.
  en.ahora_mono = t + 8 * 3000 + 3999;
  EXPECT_FALSE(e.tick(en, {}).guardar);
  en.ahora_mono += 1;
  en.ahora_pared = 30;
  EXPECT_TRUE(e.tick(en, {}).guardar);
  m = intro::buscar(e.marcas(), "77:1");
  ASSERT_NE(m, nullptr);
  EXPECT_TRUE(m->activa) << "two agreeing jumps make the mark";
  // The mark is the mean of both jumps: (5000 + 4000) / 2 = 4500 and (95000 + 94000) / 2 = 94500.
  EXPECT_EQ(m->inicio, 4500);
  EXPECT_EQ(m->fin, 94500);

  // A jump that starts beyond 6 minutes into a resumed episode is no intro.
  Estado r;
  r.abrir(&a, a, "", 0);
  r.salto(5000, 95000, 0, 400000, 0);
  // The limit of 360000 ms is compared with the 400000 passed beside the jump. The jump's own
  // start, 5000, would be accepted, as it was for the first record above.
  EXPECT_FALSE(r.aprender(intro::Obs{5000, 95000}, 400000, 0));
}

TEST(SaltosCapitulo, OfertaDelServicioYDescarte) {
  Estado e;
  const auto a = ep();
  e.abrir(&a, a, "", 0);
  e.consulta(2'700'000);
  e.respuesta(&a, marcas_skip::Marcas{seg(60000, 150000), {}, {}});
  Estado::Entrada en{.reproduciendo = true, .video_visible = true, .ln = 2'700'000, .ahora_mono = 1'000'000};
  struct Caso {
    int64_t tm;
    bool oferta;
  };
  // For a segment from 60000 to 150000 the offer opens 2000 ms early and closes 3000 ms before the
  // end, so 58000 is in and 147000 is out.
  for (const auto& c : std::vector<Caso>{{57999, false}, {58000, true}, {146999, true}, {147000, false}}) {
    // Each row works on a copy, so an offer shown for one position does not affect the next.
    Estado f = e;
    en.tm = c.tm;
    const auto v = f.tick(en, {});
    EXPECT_EQ(v.que == Banda::mostrar, c.oferta) << c.tm;
  }
  en.tm = 100000;
  auto v = e.tick(en, {});
  EXPECT_EQ(v.que, Banda::mostrar);
  EXPECT_EQ(v.titulo, "\xE2\x8F\xAD Saltar intro");
  EXPECT_EQ(v.sub, "Clic o Enter");
  // Ours on screen: the next tick leaves it; pausing hides it; playing again shows it again.
  en.banda_nuestra = en.banda_visible = true;
  EXPECT_EQ(e.tick(en, {}).que, Banda::nada);
  en.reproduciendo = false;
  EXPECT_EQ(e.tick(en, {}).que, Banda::ocultar);
  en.reproduciendo = true;
  en.banda_nuestra = en.banda_visible = false;
  EXPECT_EQ(e.tick(en, {}).que, Banda::mostrar);

  const auto acc = e.saltar(true, 2'700'000, 0, 0);
  EXPECT_EQ(acc.como, Como::tiempo);
  // A service segment is left one second before its end: 150000 - 1000. A learned mark lands on
  // its end instead.
  EXPECT_EQ(acc.destino, 149000);
  EXPECT_TRUE(acc.ocultar);
  EXPECT_EQ(acc.estado, "Intro saltada");
  // 60000 lies inside the offer's range, so the answer comes from the offer being used and not
  // from the position.
  en.tm = 60000;
  EXPECT_EQ(e.tick(en, {}).que, Banda::nada) << "used: not offered again in this opening";

  // Escape: gone for this opening, even seeking back; another record brings it back.
  Estado d;
  d.abrir(&a, a, "", 0);
  d.respuesta(&a, marcas_skip::Marcas{{}, seg(10000, 40000), {}});
  en.tm = 20000;
  ASSERT_EQ(d.tick(en, {}).titulo, "\xE2\x8F\xAD Saltar resumen");
  EXPECT_TRUE(d.descartar(true));
  en.tm = 9000;
  EXPECT_EQ(d.tick(en, {}).que, Banda::nada);
  const auto otro = ep();
  // The new record has the same content, so this shows that the dismissal belongs to the opening
  // and not to the episode. Its marks have to be delivered again.
  d.abrir(&otro, otro, "", 0);
  d.respuesta(&otro, marcas_skip::Marcas{{}, seg(10000, 40000), {}});
  EXPECT_EQ(d.tick(en, {}).que, Banda::mostrar);
}

TEST(SaltosCapitulo, BandaAjenaYSinLongitud) {
  Estado e;
  const auto a = ep();
  e.abrir(&a, a, "", 0);
  // The answer is accepted although no consulta came first; it has to name the open record.
  e.respuesta(&a, marcas_skip::Marcas{seg(60000, 150000), {}, {}});
  Estado::Entrada en{.reproduciendo = true, .video_visible = true, .tm = 100000, .ln = 2'700'000};
  en.banda_visible = true;  // a notice of another feature
  // The offer is due at this position, but a band that is not ours must be neither replaced nor
  // hidden.
  EXPECT_EQ(e.tick(en, {}).que, Banda::nada);
  en.banda_visible = false;
  EXPECT_EQ(e.tick(en, {}).que, Banda::mostrar);
  en.video_visible = false;
  en.banda_nuestra = en.banda_visible = true;
  EXPECT_EQ(e.tick(en, {}).que, Banda::ocultar);

  // No length and no estimate: using the offer only hides the band, and it comes back.
  en.video_visible = true;
  en.banda_nuestra = en.banda_visible = false;
  ASSERT_EQ(e.tick(en, {}).que, Banda::mostrar);
  const auto acc = e.saltar(true, 0, 0, 0);
  EXPECT_EQ(acc.como, Como::nada);
  EXPECT_TRUE(acc.ocultar);
  EXPECT_EQ(e.tick(en, {}).que, Banda::mostrar);
  // With only the estimate the jump is by position, at most 0.99.
  const auto p = e.saltar(false, 0, 150000, 0);
  EXPECT_EQ(p.como, Como::posicion);
  // The target is 149000 of an estimated 150000, about 0.993, so the cap applies.
  EXPECT_DOUBLE_EQ(p.posicion, 0.99);
}

TEST(SaltosCapitulo, TarjetaDelSiguiente) {
  const auto a = ep();
  int preguntas = 0;
  const Estado::BuscarSiguiente hay = [&] {
    ++preguntas;
    return std::optional<std::pair<std::string, std::string>>{{"T2 \xC2\xB7 E8 \xC2\xB7 x", "Final"}};
  };
  const Estado::BuscarSiguiente no_hay = [] { return std::optional<std::pair<std::string, std::string>>{}; };
  // tick must catch this exception: the row that uses it expects no card, as if there were no next
  // episode.
  const Estado::BuscarSiguiente falla = []() -> std::optional<std::pair<std::string, std::string>> {
    throw std::runtime_error("sin lista");
  };
  struct Caso {
    int64_t ln, tm;
    const Estado::BuscarSiguiente* sig;
    std::optional<double> prog;  // none: no card
  };
  // The card covers the last 30000 ms, so it opens at 2670000, and at 2685000 the bar is at 15000
  // / 30000 = 0.5. The 420000 ms episode gets no card even with 5000 ms left, and neither does an
  // unknown length.
  const std::vector<Caso> casos = {
      {2'700'000, 2'669'999, &hay, std::nullopt}, {2'700'000, 2'670'000, &hay, 0.0},
      {2'700'000, 2'685'000, &hay, 0.5},          {2'700'000, 2'700'000, &hay, 1.0},
      {420'000, 415'000, &hay, std::nullopt},     {2'700'000, 2'690'000, &no_hay, std::nullopt},
      {2'700'000, 2'690'000, &falla, std::nullopt}, {0, 2'690'000, &hay, std::nullopt},
  };
  for (const auto& c : casos) {
    Estado e;
    e.abrir(&a, a, "", 0);
    Estado::Entrada en{.reproduciendo = true, .video_visible = true, .tm = c.tm, .ln = c.ln};
    const auto v = e.tick(en, *c.sig);
    EXPECT_EQ(v.que == Banda::mostrar, c.prog.has_value()) << c.ln << " " << c.tm;
    if (c.prog) {
      EXPECT_EQ(v.titulo, "\xE2\x8F\xAD Siguiente episodio");
      EXPECT_EQ(v.sub, "T2 \xC2\xB7 E8 \xC2\xB7 Final");
      EXPECT_DOUBLE_EQ(*v.prog, *c.prog);
      // Ours now: later ticks move the bar; the next episode was looked up once.
      en.banda_nuestra = en.banda_visible = true;
      // The cap keeps the row that already stands at the end from moving past the length.
      en.tm = std::min(en.tm + 3000, c.ln);
      const auto w = e.tick(en, *c.sig);
      EXPECT_EQ(w.que, Banda::progreso);
      const auto acc = e.saltar(true, c.ln, 0, 0);
      EXPECT_EQ(acc.como, Como::siguiente);
      en.banda_nuestra = en.banda_visible = false;
      EXPECT_EQ(e.tick(en, *c.sig).que, Banda::nada) << "used card stays away";
    }
  }
  // Three rows show a card, with two ticks each before it is used. Asking on every tick would give
  // at least 6, so the limit of 4 holds only if the answer is remembered.
  EXPECT_LE(preguntas, 4);

  // Service credits that start before 60 % of the length are not used.
  Estado e;
  e.abrir(&a, a, "", 0);
  // 1000000 of 2700000 is about 37 %, while 60 % would be 1620000. The position is already past
  // the start, so only that rule keeps the card away.
  e.respuesta(&a, marcas_skip::Marcas{{}, {}, marcas_skip::Seg{1'000'000, {}, "exact", 0.9}});
  Estado::Entrada en{.reproduciendo = true, .video_visible = true, .tm = 1'500'000, .ln = 2'700'000};
  EXPECT_EQ(e.tick(en, hay).que, Banda::nada);
}

TEST(SaltosCapitulo, MarcaAprendidaIgnoradaTresVeces) {
  intro::Mapa base = intro::aprender({}, "77:2", {30000, 120000}, 1);
  base = intro::aprender(base, "77:2", {30000, 120000}, 2);
  ASSERT_TRUE(intro::buscar(base, "77:2")->activa);
  std::string txt = intro::escribir(base);
  const auto a = ep();
  // Each viewing is a new Estado fed with the text written by the one before, so the ignored count
  // has to survive writing and reading.
  for (int vista = 1; vista <= 3; ++vista) {
    Estado e;
    e.abrir(&a, a, txt, 0);
    Estado::Entrada en{.reproduciendo = true, .video_visible = true, .tm = 26999, .ln = 2'700'000};
    EXPECT_EQ(e.tick(en, {}).que, Banda::nada);
    // A learned mark is offered 3000 ms before its start of 30000, one second earlier than a
    // service segment.
    en.tm = 27000;
    EXPECT_EQ(e.tick(en, {}).que, Banda::mostrar);
    en.tm = 118000;
    en.banda_nuestra = en.banda_visible = true;
    EXPECT_EQ(e.tick(en, {}).que, Banda::ocultar);
    en.banda_nuestra = en.banda_visible = false;
    en.tm = 120000;
    // Reaching the end at 120000 after the offer was shown and not taken counts the viewing as
    // ignored, and that changed count must be saved.
    EXPECT_TRUE(e.tick(en, {}).guardar);
    EXPECT_FALSE(e.tick(en, {}).guardar) << "counted once per viewing";
    txt = intro::escribir(e.marcas());
  }
  EXPECT_EQ(intro::buscar(intro::leer(txt), "77:2"), nullptr) << "third ignored viewing deletes the mark";

  // A forward jump after the offer was shown, even a short one, means it was not ignored.
  Estado e;
  e.abrir(&a, a, intro::escribir(base), 0);
  Estado::Entrada en{.reproduciendo = true, .video_visible = true, .tm = 50000, .ln = 2'700'000};
  e.tick(en, {});
  e.salto(50000, 60000, 0, 0, 0);
  // With this flag set, the tick at 130000, past the mark's end, has nothing to count or save.
  EXPECT_TRUE(e.banderas()[2]);
  en.tm = 130000;
  EXPECT_FALSE(e.tick(en, {}).guardar);

  // Using the learned offer jumps to its end and resets its ignored count.
  intro::Mapa una = intro::sin_usar(base, "77:2", 3);
  Estado u;
  u.abrir(&a, a, intro::escribir(una), 0);
  en.tm = 40000;
  ASSERT_EQ(u.tick(en, {}).que, Banda::mostrar);
  const auto acc = u.saltar(true, 2'700'000, 0, 9);
  EXPECT_EQ(acc.destino, 120000);
  EXPECT_TRUE(acc.guardar);
  EXPECT_EQ(intro::buscar(u.marcas(), "77:2")->sin_usar, 0);
}

}  // namespace
