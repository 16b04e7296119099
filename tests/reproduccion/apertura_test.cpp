/*
 * Pins down the decisions taken around opening a title or channel, from the stream address and the
 * containers to try, through resuming and fallbacks, to the watcher that waits for the first
 * picture. The larger tests are tables: each row holds the inputs and the expected answer, a loop
 * hands the row to one function, and the text streamed after the check names the row that failed.
 * Clock readings, player states and positions go in as plain values, so a boundary can be hit
 * exactly. The tests share no state and may run in any order.
 */
#include "reproduccion/apertura.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace {

using V = std::vector<std::string>;

// The type picks the path word: "vod" gives movie and "ep" gives series. User and password are
// percent-encoded as single path segments, so the slash of "a/b" becomes %2F and cannot add a
// segment, and "ñ" becomes its two UTF-8 bytes, %C3%B1. The marks - . _ ~ pass through as they
// are.
TEST(Apertura, DireccionDelFlujo) {
  struct Caso {
    const char* tipo;
    const char* user;
    const char* pwd;
    const char* id;
    const char* ext;
    const char* esperada;
  };
  const std::vector<Caso> casos = {
      {"live", "kuvo", "prueba", "12", "ts", "http://h:8080/live/kuvo/prueba/12.ts"},
      {"vod", "a/b", "c d", "7", "mkv", "http://h:8080/movie/a%2Fb/c%20d/7.mkv"},
      {"ep", "ñandú", "p:ss+&%", "99", "mp4", "http://h:8080/series/%C3%B1and%C3%BA/p%3Ass%2B%26%25/99.mp4"},
      {"live", "-._~", "A1z9", "3", "m3u8", "http://h:8080/live/-._~/A1z9/3.m3u8"},
  };
  for (const auto& c : casos) EXPECT_EQ(apertura::url("http://h:8080", tipo_de_texto(c.tipo), c.user, c.pwd, c.id, c.ext), c.esperada) << c.user;
  // A whole series, unlike an episode, has no stream address, so asking for one throws instead of
  // giving a URL that leads nowhere.
  EXPECT_THROW(apertura::url("http://h", TipoItem::serie, "u", "p", "1", "mp4"), std::invalid_argument);
  EXPECT_THROW(apertura::url("http://h", TipoItem::ninguno, "u", "p", "1", "mp4"), std::invalid_argument);
}

// Films and episodes try their own extension first, in lower case, then mp4 and mkv without
// repeating one: "MKV" gives mkv, mp4, while "avi" gives avi, mp4, mkv. Live ignores the item's
// extension and follows the account's order, so "ts" still starts with m3u8.
TEST(Apertura, ContenedoresPorExtension) {
  const V formatos = {"m3u8", "ts"};
  struct Caso {
    const char* tipo;
    const char* ext;
    V esperados;
  };
  const std::vector<Caso> casos = {
      {"vod", "MKV", {"mkv", "mp4"}},     {"vod", "avi", {"avi", "mp4", "mkv"}}, {"ep", "mp4", {"mp4", "mkv"}},
      {"vod", "", {"mp4", "mkv"}},        {"ep", "Mp4", {"mp4", "mkv"}},         {"live", "ts", formatos},
      {"live", "", formatos},
  };
  for (const auto& c : casos) EXPECT_EQ(apertura::intentos(tipo_de_texto(c.tipo), c.ext, formatos), c.esperados) << c.tipo << " " << c.ext;
  // The live list is a copy: consuming it leaves the account's order alone.
  auto l = apertura::intentos(TipoItem::vivo, "", formatos);
  l.erase(l.begin());
  EXPECT_EQ(formatos, (V{"m3u8", "ts"}));
}

TEST(Apertura, RetomarYGuardar) {
  struct Caso {
    int64_t prog;
    bool desde_cero, salto_auto, sin_pildora;
    apertura::Retomar esperado;
  };
  // A position must be above 15000 to be resumed: 15000 starts at 0, 15001 resumes there. The
  // second field of the answer is set for a plain resume and cleared by salto_auto or sin_pildora,
  // which keep the position. The third is set when desde_cero gives up a saved position, so it
  // stays false when there was none.
  const std::vector<Caso> casos = {
      {15000, false, false, false, {0, false, false}},
      {15001, false, false, false, {15001, true, false}},
      {90000, false, true, false, {90000, false, false}},
      {90000, false, false, true, {90000, false, false}},
      {90000, true, false, false, {0, false, true}},
      {0, true, false, false, {0, false, false}},
      {0, false, false, false, {0, false, false}},
  };
  for (const auto& c : casos)
    EXPECT_EQ(apertura::retomar(c.prog, c.desde_cero, c.salto_auto, c.sin_pildora), c.esperado) << c.prog << c.desde_cero;

  struct Guardar {
    bool peli;
    int64_t t, len;
    std::optional<int64_t> esperado;
  };
  // Three answers must stay apart: no value, a position, and 0. A film at 20000 of 6000000 stores
  // 20000; with 25000 left it stores 0, so it next opens from the start, and with 30000 left it
  // still keeps its place. An unknown length or an item that is not a film gives no value.
  const std::vector<Guardar> g = {
      {true, 14000, 6000000, std::nullopt}, {true, 15000, 6000000, std::nullopt}, {true, 15001, 6000000, 15001},
      {true, 20000, 6000000, 20000},       {true, 5975000, 6000000, 0},             {true, 5970000, 6000000, 5970000},
      {true, 20000, 0, std::nullopt},      {false, 20000, 6000000, std::nullopt},
  };
  for (const auto& c : g) EXPECT_EQ(apertura::progreso_a_guardar(c.peli, c.t, c.len), c.esperado) << c.t << "/" << c.len;
}

TEST(Apertura, CadenaDeRespaldo) {
  EXPECT_TRUE(apertura::a_la_escalera(true, true));
  EXPECT_FALSE(apertura::a_la_escalera(true, false));
  EXPECT_FALSE(apertura::a_la_escalera(false, true));
  struct Caso {
    bool vivo, guia, variante, recuperando;
    apertura::PasoCadena paso;
  };
  // The first row turns every option on to show the order: guide, then variant, then reconnecting,
  // then failure. Anything that is not live goes straight to failure, even while recovering.
  const std::vector<Caso> casos = {
      {true, true, true, true, apertura::PasoCadena::guia},        {true, false, true, true, apertura::PasoCadena::variante},
      {true, false, false, true, apertura::PasoCadena::reconectar}, {true, false, false, false, apertura::PasoCadena::fallo},
      {false, false, false, true, apertura::PasoCadena::fallo},    {false, false, false, false, apertura::PasoCadena::fallo},
  };
  for (const auto& c : casos)
    EXPECT_EQ(apertura::paso_cadena(c.vivo, c.guia, c.variante, c.recuperando), c.paso) << c.vivo << c.guia << c.variante;

  EXPECT_EQ(apertura::texto_variante(""), "Esa señal no responde · probando otra señal del mismo canal…");
  EXPECT_EQ(apertura::texto_variante("FHD"), "Esa señal no responde · probando FHD del mismo canal…");
  // With the current signal known the text counts signals and leaves the name out; without it, the
  // next row names the channel being tried.
  EXPECT_EQ(apertura::texto_guia(std::pair{1, 3}, std::pair{2, 3}, "ESPN"), "Señal 1 sin respuesta · probando señal 2 de 3…");
  EXPECT_EQ(apertura::texto_guia(std::nullopt, std::pair{2, 3}, "ESPN 2"), "Canal caído. Probando ESPN 2…");
  // These rows go from the weakest source of text to the strongest: name and container, then the
  // signal count, then a text given by the caller, which wins over both.
  EXPECT_EQ(apertura::texto_abriendo("", std::nullopt, "Canal 5", "ts"), "Abriendo: Canal 5 (ts)…");
  EXPECT_EQ(apertura::texto_abriendo("", std::pair{2, 3}, "x", "ts"), "Conectando señal 2 de 3…");
  EXPECT_EQ(apertura::texto_abriendo("Reconectando…", std::pair{2, 3}, "x", "ts"), "Reconectando…");
  EXPECT_EQ(apertura::sub_conectando("", std::nullopt), "Conectando…");
}

TEST(Apertura, NumeroDeSenal) {
  const V cola = {"a", "b", "c", "d"};
  // The number counts queue entries that also belong to the match, in queue order. Here those are
  // a and c, so c is 2 of 2 although the match lists it first, and x does not raise the total.
  EXPECT_EQ(apertura::senal("c", cola, {"c", "a", "x"}), (std::pair{2, 2}));
  EXPECT_EQ(apertura::senal("a", cola, {"c", "a"}), (std::pair{1, 2}));
  EXPECT_EQ(apertura::senal("b", cola, {"c", "a"}), std::nullopt);
  EXPECT_EQ(apertura::senal("x", cola, {"c", "x"}), std::nullopt) << "in the match, not in the queue";
}

TEST(Apertura, PasadasDelVigilante) {
  using E = apertura::Estado;
  using D = apertura::Decision;
  // A neutral pass that each row alters: not live, not busy, at pass 0, with a state that could
  // not be read. The clock at 1000 leaves room for earlier stamps, and live gets 7 passes where a
  // film gets 30.
  auto base = [] {
    apertura::Pasada p;
    p.ahora_s = 1000;
    p.plazo_vivo = 7;
    return p;
  };
  struct Caso {
    const char* nombre;
    apertura::Pasada p;
    apertura::Resultado r;
  };
  std::vector<Caso> casos;
  // Builds a row from a fresh base, so a change made for one row cannot leak into the next. The
  // parameter is auto because every lambda has its own type.
  auto con = [&](const char* n, auto cambiar, apertura::Resultado r) {
    apertura::Pasada p = base();
    cambiar(p);
    casos.push_back({n, p, r});
  };
  con("film plays at pass 0", [](apertura::Pasada& p) { p.estado = E::reproduciendo; }, {D::primer_cuadro});
  // A result holds the decision, the busy stamp, whether to empty the containers left to try, and
  // the countdown to show. Here 7 passes minus 3 leaves 4.
  con("live playing without evidence waits", [](apertura::Pasada& p) {
    p.vivo = true, p.estado = E::reproduciendo, p.progreso = false, p.n = 3;
  }, {D::esperar, std::nullopt, false, 4});
  con("live playing without evidence at the deadline is taken", [](apertura::Pasada& p) {
    p.vivo = true, p.estado = E::reproduciendo, p.progreso = false, p.n = 7;
  }, {D::primer_cuadro});
  con("live evidence that cannot be read counts", [](apertura::Pasada& p) {
    p.vivo = true, p.estado = E::reproduciendo, p.progreso = std::nullopt;
  }, {D::primer_cuadro});
  con("live error at pass 2 tries the next container", [](apertura::Pasada& p) { p.vivo = true, p.estado = E::error, p.n = 2; },
      {D::fallar, std::nullopt, false});
  // Running out of time while still opening drops the remaining containers as well; an error or an
  // end, as in the rows around this one, leaves them to be tried.
  con("live deadline empties the containers", [](apertura::Pasada& p) { p.vivo = true, p.estado = E::abriendo, p.n = 7; },
      {D::fallar, std::nullopt, true});
  con("live ended at the deadline keeps them", [](apertura::Pasada& p) { p.vivo = true, p.estado = E::terminado, p.n = 7; },
      {D::fallar, std::nullopt, false});
  con("film not playing after 30 passes", [](apertura::Pasada& p) { p.estado = E::cargando, p.n = 30; },
      {D::fallar, std::nullopt, false});
  con("film still waiting at 29", [](apertura::Pasada& p) { p.estado = E::cargando, p.n = 29; }, {D::esperar, std::nullopt, false, 1});
  con("unreadable state waits", [](apertura::Pasada& p) { p.n = 3; }, {D::esperar, std::nullopt, false, 27});
  con("countdown starts at 7", [](apertura::Pasada& p) { p.vivo = true, p.estado = E::abriendo; }, {D::esperar, std::nullopt, false, 7});
  // Pass 6 of 7 shows 1. The next pass is the deadline and decides instead of waiting, so 0 has no
  // pass to appear in.
  con("countdown never shows 0", [](apertura::Pasada& p) { p.vivo = true, p.estado = E::abriendo, p.n = 6; },
      {D::esperar, std::nullopt, false, 1});
  con("first busy pass stamps", [](apertura::Pasada& p) { p.ocupado = true; }, {D::otra_vez_ocupado, 1000.0});
  // The answer carries the old stamp, 985, and not the present time. Stamping anew on every busy
  // pass would restart the wait and the 15 s would never run out. The next row is at 1000 - 984.9
  // = 15.1 s and gives up.
  con("busy 15 s is not yet too long", [](apertura::Pasada& p) { p.ocupado = true, p.espera_desde = 985; },
      {D::otra_vez_ocupado, 985.0});
  con("busy over 15 s abandons", [](apertura::Pasada& p) { p.ocupado = true, p.espera_desde = 984.9; }, {D::abandonar});
  con("a free pass clears the stamp", [](apertura::Pasada& p) { p.espera_desde = 990, p.estado = E::abriendo; },
      {D::esperar, std::nullopt, false, 30});
  for (const auto& c : casos) EXPECT_EQ(apertura::pasada(c.p), c.r) << c.nombre;
}

// Height alone picks the label, with steps at 700, 1000 and 2000: a width of 1280 appears as FHD,
// HD and SD. A height of 0 means no picture size is known, so there is no label.
TEST(Apertura, Resolucion) {
  const std::vector<std::tuple<int, int, std::optional<std::string>>> casos = {
      {1920, 1080, "FHD 1920×1080"}, {3840, 2000, "4K 3840×2000"}, {1920, 1999, "FHD 1920×1999"},
      {1280, 1000, "FHD 1280×1000"}, {1280, 700, "HD 1280×700"},   {1280, 699, "SD 1280×699"},
      {0, 0, std::nullopt},          {640, 0, std::nullopt},
  };
  for (const auto& [w, h, r] : casos) EXPECT_EQ(apertura::resolucion(w, h), r) << w << "x" << h;
}

// Steps wrap at both ends: from 4 of 5 forward to 0, from 0 back to 4. With no current entry (-1)
// either direction starts at 0, where plain wrapping of -1 - 1 would land on 3. An empty queue
// answers -1.
TEST(Apertura, PasosDeCola) {
  const std::vector<std::tuple<int, int, int, int>> casos = {
      // idx, d, n, result
      {0, 1, 1, 0}, {0, -1, 1, 0}, {-1, 1, 5, 0}, {-1, -1, 5, 0}, {0, -1, 5, 4},
      {4, 1, 5, 0}, {2, 1, 5, 3},  {2, -1, 5, 1}, {0, 1, 0, -1},
  };
  for (const auto& [idx, d, n, r] : casos) EXPECT_EQ(apertura::paso_cola(idx, d, n), r) << idx << " " << d << " " << n;
}

TEST(Apertura, Duraciones) {
  // Numbers are cut toward zero, so 2700.9 gives 2700 and -3.5 gives -3. Text must be a whole
  // integer once trimmed, so "27.5" gives 0 and not 27. Booleans, null and arrays count as 0.
  const std::vector<std::pair<apertura::Json, int64_t>> enteros = {
      {2700, 2700},      {apertura::Json(2700.9), 2700}, {apertura::Json(-3.5), -3}, {"2700", 2700},      {" 2700 ", 2700},
      {"+12", 12},       {"-12", -12},         {"27.5", 0},      {"abc", 0},          {apertura::Json::array({1}), 0},
      {nullptr, 0},      {"", 0},              {true, 0},
  };
  for (const auto& [v, e] : enteros) EXPECT_EQ(apertura::entero_de(v), e) << v.dump();

  // The card gives seconds, as text or number, and the answer is in milliseconds. An info that is
  // an array, or a card that is not an object, reads as an unknown length and must not throw.
  EXPECT_EQ(apertura::duracion_de_ficha(apertura::Json::parse(R"({"info":{"duration_secs":"5400"}})")), 5400000);
  EXPECT_EQ(apertura::duracion_de_ficha(apertura::Json::parse(R"({"info":{"duration_secs":0}})")), 0);
  EXPECT_EQ(apertura::duracion_de_ficha(apertura::Json::parse(R"({"info":[]})")), 0);
  EXPECT_EQ(apertura::duracion_de_ficha(apertura::Json::parse(R"({"info":{}})")), 0);
  EXPECT_EQ(apertura::duracion_de_ficha(apertura::Json::array()), 0);

  EXPECT_EQ(apertura::dur_aprox(90000, 0.5, 10000), 90000);
  // Without a known length it is estimated as time over fraction: 10000 / 0.5 = 20000. A tiny
  // fraction or an early time would give a wild estimate, so both answer 0.
  EXPECT_EQ(apertura::dur_aprox(0, 0.5, 10000), 20000);
  EXPECT_EQ(apertura::dur_aprox(0, 0.002, 10000), 0);
  EXPECT_EQ(apertura::dur_aprox(0, 0.5, 5000), 0);

  EXPECT_EQ(apertura::como_saltar(100, 0, 0), apertura::Salto::tiempo);
  // With no real length the jump is retried while the second argument is 5; at 6 it falls back to
  // a fraction of the estimated length, or to nothing when there is no estimate.
  EXPECT_EQ(apertura::como_saltar(0, 5, 90000), apertura::Salto::reintentar);
  EXPECT_EQ(apertura::como_saltar(0, 6, 90000), apertura::Salto::fraccion);
  EXPECT_EQ(apertura::como_saltar(0, 6, 0), apertura::Salto::nada);
}

TEST(Apertura, ProgramaAlAire) {
  const std::vector<apertura::Programa> l = {{"Noticias", 100, 200}, {"Fútbol", 200, 300}};
  EXPECT_EQ(apertura::programa_web(l, 150), "Noticias");
  EXPECT_EQ(apertura::programa_web(l, 200), "Fútbol") << "a programme ending now is not the current one";
  EXPECT_EQ(apertura::programa_web(l, 50), "Noticias") << "all in the future: the first";
  EXPECT_EQ(apertura::programa_web({}, 50), std::nullopt);

  EXPECT_EQ(apertura::epg_de_respuesta(apertura::Json{{"web", "Partido"}}), "Partido");
  // "Fútbol en vivo" in Base64: decoded; a title that is not Base64 as it came.
  EXPECT_EQ(apertura::epg_de_respuesta(apertura::Json::parse(R"({"epg_listings":[{"title":"RsO6dGJvbCBlbiB2aXZv"},{"title":"x"}]})")),
            "Fútbol en vivo");
  // The space and the exclamation mark are outside the Base64 alphabet, so the title is kept as
  // plain text.
  EXPECT_EQ(apertura::epg_de_respuesta(apertura::Json::parse(R"({"epg_listings":[{"title":"Hola mundo!"}]})")), "Hola mundo!");
  // A listing without a title gives an empty text, which is not the same answer as having no
  // listing at all.
  EXPECT_EQ(apertura::epg_de_respuesta(apertura::Json::parse(R"({"epg_listings":[{}]})")), "");
  EXPECT_EQ(apertura::epg_de_respuesta(apertura::Json::parse(R"({"epg_listings":[]})")), std::nullopt);
  EXPECT_EQ(apertura::epg_de_respuesta(apertura::Json::object()), std::nullopt);
  EXPECT_EQ(apertura::epg_de_respuesta(apertura::Json{{"web", ""}}), std::nullopt);
}

TEST(Apertura, FilasDelTemporizador) {
  auto ultima = [](double t, double ahora) { return apertura::filas_apagar(t, ahora).back(); };
  EXPECT_EQ(ultima(0, 1000), (apertura::FilaApagar{"No apagar", true, 0}));
  // Minutes are cut down, not rounded: 630 s is 10.5 minutes and shows 10. With 59 s left that
  // would show 0, so the row goes back to "No apagar".
  EXPECT_EQ(ultima(1000 + 630, 1000), (apertura::FilaApagar{"Cancelar (quedan 10 min)", false, 0}));
  EXPECT_EQ(ultima(1000 + 59, 1000), (apertura::FilaApagar{"No apagar", true, 0})) << "under a minute left";
  EXPECT_EQ(ultima(900, 1000), (apertura::FilaApagar{"No apagar", true, 0})) << "already due";
  const auto filas = apertura::filas_apagar(1000 + 1800, 1000);
  // Stops the test here if the count is wrong, because the loop below indexes the rows directly.
  ASSERT_EQ(filas.size(), 5u);
  const std::vector<int> minutos = {15, 30, 60, 90};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_EQ(filas[i], (apertura::FilaApagar{std::to_string(minutos[i]) + " minutos", false, minutos[i]}));
  }
}

TEST(Apertura, TemporadaYEpisodio) {
  EXPECT_EQ(apertura::temporada("T2 · E7 · Piloto"), 2);
  EXPECT_EQ(apertura::temporada("  T10·E1"), 10);
  EXPECT_EQ(apertura::temporada("E7"), 0);
  EXPECT_EQ(apertura::temporada(""), 0);
  EXPECT_EQ(apertura::temporada_episodio("T2 · E7 · Piloto"), (std::pair<int64_t, int64_t>{2, 7}));
  // The pair needs the "·" between season and episode; a space is not enough.
  EXPECT_EQ(apertura::temporada_episodio("T2 E7"), std::nullopt);
  EXPECT_EQ(apertura::temporada_episodio("Temporada 2"), std::nullopt);
  // Season and episode are kept and whatever follows them is replaced by the title, so "45 min"
  // goes. An empty half leaves no stray separator behind.
  EXPECT_EQ(apertura::etiqueta_siguiente("T1 · E3 · 45 min", "El regreso"), "T1 · E3 · El regreso");
  EXPECT_EQ(apertura::etiqueta_siguiente("", "El regreso"), "El regreso");
  EXPECT_EQ(apertura::etiqueta_siguiente("T1 · E3", ""), "T1 · E3");
  EXPECT_EQ(apertura::etiqueta_siguiente("", ""), "");
}

}  // namespace
