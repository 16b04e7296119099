// The mascot on screen without the window: the card's measures and texts, the two settings
// dialogs' rules, the sprite's outline, and the 45 s tick driven with a fake clock.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "kuvo/kuvo_pase.h"

namespace {

using deportes::RegistroMarcador;
using kuvo::Json;

int uno(double n) { return static_cast<int>(n + 0.5); }
int doble(double n) { return static_cast<int>(n * 2 + 0.5); }

TEST(Tarjeta, Medidas) {
  struct Caso {
    int video, gw, gh;
    std::size_t partidos;
    bool liga_fila;
    int (*dp)(double);
    int TW, FH, lh, cw, ch, filas, extra;
  };
  const std::vector<Caso> casos{
      // 0.45 × 600 − 120 = 150: the dp(300) floor.
      {600, 120, 100, 1, false, uno, 300, 42, 38 + 42 + 4, 424, 100, 1, 0},
      // 720 − 120 = 600: capped at dp(500).
      {1600, 120, 100, 2, false, uno, 500, 42, 38 + 84 + 4, 624, 126 + 6, 2, 0},
      {1000, 120, 100, 0, false, uno, 330, 42, 42, 454, 100, 0, 0},
      // Three and four matches: two rows, the taller bottom margin.
      {1000, 120, 100, 3, false, uno, 330, 42, 38 + 84 + 22, 454, 150, 2, 1},
      {1000, 120, 100, 4, true, uno, 330, 58, 38 + 116 + 22, 454, 182, 2, 2},
      // At twice the scale the floor and the cap double too.
      {1000, 120, 100, 1, false, doble, 600, 84, 76 + 84 + 8, 724, 174, 1, 0},
      {3000, 120, 100, 1, false, doble, 1000, 84, 168, 1124, 174, 1, 0},
  };
  for (const auto& c : casos) {
    const auto m = kuvo::medidas(c.video, c.gw, c.gh, c.partidos, c.liga_fila, c.dp);
    SCOPED_TRACE(std::to_string(c.video) + " " + std::to_string(c.partidos));
    EXPECT_EQ(m.TW, c.TW);
    EXPECT_EQ(m.FH, c.FH);
    EXPECT_EQ(m.lh, c.lh);
    EXPECT_EQ(m.cw, c.cw);
    EXPECT_EQ(m.ch, c.ch);
    EXPECT_EQ(m.filas, static_cast<std::size_t>(c.filas));
    EXPECT_EQ(m.extra, static_cast<std::size_t>(c.extra));
    EXPECT_EQ(m.x0, c.gw + 2);
    EXPECT_EQ(m.y0, m.ch - m.lh - 6) << "the card's bottom 6 px above the canvas bottom";
  }
  // Rows: 38 unscaled pixels under the card's top; the centre line lowered by the league line.
  const auto m = kuvo::medidas(1000, 120, 100, 2, true, doble);
  EXPECT_EQ(kuvo::fila_y(m, 1), m.y0 + 38 + m.FH);
  EXPECT_EQ(kuvo::fila_centro(m, 0, true, doble), m.y0 + 38 + 32 + (84 - 6) / 2);
  EXPECT_EQ(kuvo::fila_centro(m, 0, false, doble), m.y0 + 38 + (84 - 6) / 2);
}

TEST(Tarjeta, CortaYTextosDeLaFila) {
  const std::vector<std::tuple<std::string, std::size_t, std::string>> cortes{
      {"Final OT", 7, "Final…"},  // the sixth character is a blank: dropped before the "…"
      {"Final", 7, "Final"},
      {"1234567", 7, "1234567"},
      {"ñandúes", 6, "ñandú…"},   // characters, not bytes
      {"a  b", 3, "a…"},
      {"", 7, ""},
      {std::string(45, 'x'), 44, std::string(43, 'x') + "…"},
      {std::string(44, 'x'), 44, std::string(44, 'x')},
  };
  for (const auto& [s, n, r] : cortes) EXPECT_EQ(kuvo::corta(s, n), r) << s;

  auto reg = [](std::string deporte, std::string estado, std::string marcador) {
    RegistroMarcador m;
    m.deporte = std::move(deporte);
    m.estado = deportes::estado_de(estado);
    m.marcador = std::move(marcador);
    return m;
  };
  const std::vector<std::pair<RegistroMarcador, std::string>> marcadores{
      {reg("tenis", "in", "6-4 3-2"), "6 – 4 3 – 2"},
      {reg("futbol", "in", "2 – 1"), "2 – 1"},
      {reg("futbol", "post", "1-0"), "1 – 0"},
      {reg("futbol", "pre", "0 – 0"), "vs"},
      {reg("futbol", "in", ""), "vs"},
  };
  for (const auto& [m, r] : marcadores) EXPECT_EQ(kuvo::texto_marcador(m), r) << m.marcador;

  EXPECT_EQ(kuvo::texto_extra(0), "");
  EXPECT_EQ(kuvo::texto_extra(1), "+1 partido más");
  EXPECT_EQ(kuvo::texto_extra(2), "+2 partidos más");

  auto chip = [](std::string estado, std::string hora, std::string reloj, std::string detalle) {
    RegistroMarcador m;
    m.estado = deportes::estado_de(estado);
    m.hora = std::move(hora);
    m.reloj = std::move(reloj);
    m.detalle = std::move(detalle);
    return kuvo::chip_de(m);
  };
  EXPECT_EQ(chip("pre", "18:00", "0:00", "Scheduled"), "18:00");
  EXPECT_EQ(chip("in", "18:00", "45'+2'", "Second Half"), "45'+2'");
  EXPECT_EQ(chip("post", "18:00", "", "Final OT"), "Final…");
  EXPECT_EQ(chip("in", "18:00", "", ""), "");

  RegistroMarcador h;
  h.cara_a_cara = true;
  h.nombre_local = "Colo-Colo";
  h.nombre_visita = "Everton";
  EXPECT_TRUE(kuvo::fila_cara_a_cara(h));
  h.nombre_visita.clear();
  EXPECT_FALSE(kuvo::fila_cara_a_cara(h)) << "one name empty: the event text";
  h.nombre_visita = "Everton";
  h.cara_a_cara = false;
  EXPECT_FALSE(kuvo::fila_cara_a_cara(h));
}

TEST(Dialogos, DeportesTextoYChips) {
  const std::vector<std::pair<Json, std::string>> textos{
      {nullptr, "el del partido que veo"},
      {Json::array(), "el del partido que veo"},
      {Json::array({"xx", "yy"}), "el del partido que veo"},
      {"futbol", "el del partido que veo"},
      {Json::array({"americano", "basquetbol"}), "Fútbol americano, Básquetbol"},
      {Json::array({"tenis", "xx", "futbol"}), "Tenis, Fútbol"},  // stored order, unknown skipped
  };
  for (const auto& [g, t] : textos) EXPECT_EQ(kuvo::texto_deportes(g), t) << g.dump();

  // Clicks in grid order: the stored list is the sorted set.
  std::set<std::string> sel = kuvo::deportes_guardados(Json::array({"xx"}));
  EXPECT_FALSE(kuvo::chip_encendido(sel, std::nullopt)) << "an unknown key still counts as a choice";
  sel.clear();
  EXPECT_TRUE(kuvo::chip_encendido(sel, std::nullopt));
  kuvo::alternar_chip(sel, "basquetbol");
  kuvo::alternar_chip(sel, "americano");
  EXPECT_EQ(sel, (std::set<std::string>{"americano", "basquetbol"}));
  EXPECT_FALSE(kuvo::chip_encendido(sel, std::nullopt));
  EXPECT_TRUE(kuvo::chip_encendido(sel, std::string("americano")));
  kuvo::alternar_chip(sel, "americano");
  kuvo::alternar_chip(sel, "basquetbol");
  EXPECT_TRUE(kuvo::chip_encendido(sel, std::nullopt)) << "the last sport off lights the first chip";
  kuvo::alternar_chip(sel, "tenis");
  kuvo::alternar_chip(sel, std::nullopt);
  EXPECT_TRUE(sel.empty());
  kuvo::alternar_chip(sel, std::nullopt);
  EXPECT_TRUE(sel.empty()) << "the first chip while on changes nothing";
}

TEST(Dialogos, CuandoFilasEncendidas) {
  const auto op = kuvo::opciones_cuando();
  std::vector<std::string> textos;
  for (const auto& o : op) textos.push_back(o.texto);
  EXPECT_EQ(textos, (std::vector<std::string>{"Solo momentos importantes (goles, finales…)",
                                              "Momentos + resumen cada 5 min", "Momentos + resumen cada 8 min",
                                              "Momentos + resumen cada 15 min", "Momentos + resumen cada 30 min",
                                              "Solo mis equipos"}));
  struct Caso {
    Json modo, cada;
    std::size_t lit;
  };
  const std::vector<Caso> casos{
      {"resumen", 15, 3}, {"equipos", 30, 5}, {nullptr, nullptr, 2}, {"resumen", 7, 2},
      {"resumen", "15", 2}, {"resumen", 15.0, 3}, {"momentos", 5, 0}, {"otra", 30, 4},
  };
  for (const auto& c : casos) {
    const auto sel = kuvo::eleccion_guardada(c.modo, c.cada);
    std::vector<std::size_t> lit;
    for (std::size_t i = 0; i < op.size(); ++i)
      if (kuvo::fila_encendida(sel, op[i])) lit.push_back(i);
    EXPECT_EQ(lit, std::vector<std::size_t>{c.lit}) << c.modo.dump() << " " << c.cada.dump();
  }
  // 15.0 read back is the whole number 15, so the text never says "15.0 min".
  EXPECT_EQ(kuvo::eleccion_guardada("resumen", 15.0).cada, 15);
  EXPECT_EQ(Json(kuvo::eleccion_guardada("resumen", 15.0).cada).dump(), "15");
  // The 5-minute row, then my teams: the interval chosen before is kept.
  auto sel = kuvo::eleccion_guardada(nullptr, nullptr);
  kuvo::elegir_fila(sel, op[1]);
  kuvo::elegir_fila(sel, op[5]);
  EXPECT_EQ(sel.modo, "equipos");
  EXPECT_EQ(sel.cada, 5);
}

TEST(Sprite, TramosDeAlfa) {
  // 5 × 2: row 0 alpha 0, 200, 128, 127, 255; row 1 all below the threshold.
  std::vector<std::uint8_t> px(5 * 2 * 4, 0);
  const int a0[] = {0, 200, 128, 127, 255};
  for (int x = 0; x < 5; ++x) px[x * 4 + 3] = static_cast<std::uint8_t>(a0[x]);
  for (int x = 0; x < 5; ++x) px[(5 + x) * 4 + 3] = 100;
  EXPECT_EQ(kuvo::tramos_alfa(px.data(), 5, 2), (std::vector<kuvo::Tramo>{{1, 0, 2}, {4, 0, 1}}));
}

// ---- The tick ----

RegistroMarcador partido(std::string evento, std::string marcador, std::string estado = "in") {
  RegistroMarcador m;
  m.evento = evento;
  m.deporte = "futbol";
  m.competencia = "Primera División";
  m.estado = deportes::estado_de(estado);
  m.marcador = std::move(marcador);
  m.cara_a_cara = true;
  const auto p = evento.find(" vs. ");
  m.nombre_local = evento.substr(0, p);
  m.nombre_visita = evento.substr(p + 5);
  return m;
}

std::shared_ptr<const kuvo::Lectura> lectura(std::vector<RegistroMarcador> ms) {
  auto l = std::make_shared<kuvo::Lectura>();
  l->candidatos = std::move(ms);
  for (std::size_t i = 0; i < l->candidatos.size(); ++i)
    (l->candidatos[i].estado == deportes::EstadoPartido::in ? l->vivos : l->luego).push_back(i);
  return l;
}

kuvo::Tic::Valores valores(std::string modo = "resumen", int cada = 8) {
  kuvo::Tic::Valores v;
  v.modo = std::move(modo);
  v.cada = cada;
  v.es_tu_equipo = [](const RegistroMarcador&, const std::vector<std::string>&) { return false; };
  return v;
}

// One step of a timeline: the tick's time, the read its completion applies, and the pass
// expected ("" for none).
struct Paso {
  double t;
  std::vector<RegistroMarcador> lectura;
  std::string pase;
};

void correr(kuvo::Tic& tic, const std::vector<Paso>& pasos, const kuvo::Tic::Valores& v) {
  for (const auto& p : pasos) {
    const auto n = tic.empezar(p.t, v.cada);
    const auto r = tic.completar(n, lectura(p.lectura), p.t + 1, v);
    EXPECT_EQ(r ? r->titulo : std::string(), p.pase) << "at " << p.t;
  }
}

TEST(Tic, ArranqueTranquiloYLaEsperaDeTresMinutos) {
  const auto a0 = partido("Cobresal vs. Palestino", "0 – 0");
  const auto a1 = partido("Cobresal vs. Palestino", "1 – 0");
  const auto a2 = partido("Cobresal vs. Palestino", "2 – 0");
  kuvo::Tic tic;
  correr(tic,
         {
             // Quiet start at 1000: nothing before 1090, whatever the reads say.
             {1000, {a0}, ""},
             {1045, {a1}, ""},   // a goal, held
             {1089 - 1, {a1}, ""},
             // From t0 + 90 the held goal comes, before the summary that is due too.
             {1090, {a1}, "¡Gol!"},
             // No summary and no moment for 180 s after it; a goal meanwhile waits.
             {1135, {a2}, ""},
             {1225, {a2}, ""},
             {1271, {a2}, "¡Gol!"},
         },
         valores());
  EXPECT_TRUE(tic.pendientes().empty());
  ASSERT_TRUE(tic.pase());
  EXPECT_DOUBLE_EQ(*tic.pase(), 1272);
  EXPECT_DOUBLE_EQ(*tic.resumen(), 1272) << "a pass of moments restarts the summary interval";

  // Summaries: "Mientras tanto" with a match in play, "Más tarde" with upcoming ones only.
  kuvo::Tic r;
  correr(r, {{0, {a0}, ""}, {90, {a0}, "Mientras tanto"}, {600, {partido("A vs. B", "", "pre")}, "Más tarde"}},
         valores("resumen", 8));
  kuvo::Tic m;
  correr(m, {{0, {a0}, ""}, {90, {a0}, ""}, {2000, {a0}, ""}}, valores("momentos"));
}

TEST(Tic, UnaLecturaTardiaSeDescartaYUnSaltoOlvida) {
  const auto a0 = partido("Cobresal vs. Palestino", "0 – 0");
  const auto a1 = partido("Cobresal vs. Palestino", "1 – 0");
  const auto v = valores("momentos");
  kuvo::Tic tic;
  tic.completar(tic.empezar(0, 8), lectura({a0}), 1, v);
  // Two reads overlap; the newer one arrives first and finds the goal.
  const auto vieja = tic.empezar(400, 8);
  const auto nueva = tic.empezar(445, 8);
  const auto p = tic.completar(nueva, lectura({a1}), 446, v);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->titulo, "¡Gol!");
  EXPECT_TRUE(p->gol);
  ASSERT_EQ(p->partidos.size(), 1u);
  EXPECT_EQ(p->partidos[0].evento, "Cobresal vs. Palestino");
  // The older read, 0 – 0, would roll the snapshot back and the next read would announce the
  // same goal again: it is dropped whole.
  EXPECT_FALSE(tic.completar(vieja, lectura({a0}), 447, v));
  EXPECT_EQ(tic.fotos().at("Cobresal vs. Palestino").a, 1);
  const auto luego = tic.empezar(700, 8);
  EXPECT_FALSE(tic.completar(luego, lectura({a1}), 701, v)) << "no second goal";

  // A skip drops the snapshots, the waiting moments and the reads still running.
  const auto corriendo = tic.empezar(745, 8);
  tic.saltar();
  EXPECT_FALSE(tic.hay_fotos());
  EXPECT_FALSE(tic.completar(corriendo, lectura({a0}), 746, v));
  EXPECT_FALSE(tic.hay_fotos());
  // The first read of the next watch announces nothing; the clocks were kept.
  EXPECT_FALSE(tic.completar(tic.empezar(790, 8), lectura({a1}), 791, v));
  EXPECT_DOUBLE_EQ(*tic.pase(), 446);
}

TEST(Tic, ElDialogoDeTiempoBorraElUltimoPaseEnPlenaLectura) {
  const auto a0 = partido("Cobresal vs. Palestino", "0 – 0");
  const auto a1 = partido("Cobresal vs. Palestino", "1 – 0");
  const auto v = valores("resumen", 5);
  kuvo::Tic tic;
  tic.completar(tic.empezar(0, 5), lectura({a0}), 1, v);
  const auto n = tic.empezar(500, 5);
  tic.olvidar_pase();
  // No last-pass time: no decision and no pass; the goal waits.
  EXPECT_FALSE(tic.completar(n, lectura({a1}), 501, v));
  ASSERT_EQ(tic.pendientes().size(), 1u);
  EXPECT_EQ(tic.pendientes()[0].m->evento, "Cobresal vs. Palestino") << "the waiting moment's record is kept alive";
  // The next working tick starts quietly again: the goal comes 90 s later.
  EXPECT_FALSE(tic.completar(tic.empezar(545, 5), lectura({a1}), 546, v));
  const auto p = tic.completar(tic.empezar(635, 5), lectura({a1}), 636, v);
  ASSERT_TRUE(p);
  EXPECT_EQ(p->titulo, "¡Gol!");
}

}  // namespace
