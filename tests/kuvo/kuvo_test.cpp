/*
 * Checks the rules behind the match notice, from stored settings to the frame drawn, with the time
 * passed in as seconds so that limits can be hit exactly. Moments wait in a list that decidir
 * splits into pending and shown; aviso_de turns shown ones into a title and matches, and the other
 * functions give text, position and animation. Moments hold pointers to match records, so the
 * tests keep the records in named locals that outlive them.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "kuvo/kuvo.h"

namespace {

using deportes::EntradaGuia;
using deportes::RegistroMarcador;
using kuvo::Json;
using kuvo::RegistroMomento;

RegistroMarcador registro_partido(std::string evento, std::string competencia = "") {
  RegistroMarcador m;
  m.evento = std::move(evento);
  m.competencia = std::move(competencia);
  return m;
}

// The cast drops the fraction, so a moment at 1000.5 reads "@1000"; the event name tells two such
// moments apart.
std::vector<std::string> eventos_con_hora(const std::vector<RegistroMomento>& ms) {
  std::vector<std::string> r;
  for (const auto& x : ms) r.push_back(x.m->evento + "@" + std::to_string(static_cast<int>(x.t)));
  return r;
}

// Settings arrive as raw Json, so a value of the wrong type or outside the list must give the
// default ("resumen", 8) instead of failing.
TEST(Ajustes, ValoresGuardadosSeValidan) {
  EXPECT_EQ(kuvo::modo_valido("momentos"), "momentos");
  EXPECT_EQ(kuvo::modo_valido("equipos"), "equipos");
  for (const Json& j : {Json("resumen"), Json(), Json("otro"), Json(3)}) EXPECT_EQ(kuvo::modo_valido(j), "resumen") << j;

  for (int c : {5, 8, 15, 30}) EXPECT_EQ(kuvo::cada_valida(c), c);
  EXPECT_EQ(kuvo::cada_valida(15.0), 15);
  for (const Json& j : {Json(), Json(7), Json(0), Json("8"), Json(8.5)}) EXPECT_EQ(kuvo::cada_valida(j), 8) << j;

  // texto_cuando applies the same defaults itself, so a null mode with 7 reads as a summary every
  // 8 minutes. The interval appears only in that mode, and 15.0 prints as 15.
  EXPECT_EQ(kuvo::texto_cuando("momentos", 5), "solo momentos importantes");
  EXPECT_EQ(kuvo::texto_cuando("equipos", 30), "solo mis equipos");
  EXPECT_EQ(kuvo::texto_cuando(Json(), 7), "momentos + resumen cada 8 min");
  EXPECT_EQ(kuvo::texto_cuando("resumen", 15.0), "momentos + resumen cada 15 min");
}

TEST(Decision, MomentosEsperanSeJuntanYCaducan) {
  const auto a = registro_partido("A vs B"), b = registro_partido("C vs D");
  const std::vector<RegistroMomento> pend{{"¡Gol!", &a, true, 1000}, {"¡Gol!", &b, true, 1000.5}};
  struct Caso {
    double ahora, ultimo_pase;
    std::vector<std::string> pendientes, mostrar;
  };
  const std::vector<Caso> casos{
      {1200, 1100, {"A vs B@1000", "C vs D@1000"}, {}},  // hold: 100 s since the last pass
      {1360, 1181, {"A vs B@1000", "C vs D@1000"}, {}},  // 179 s: still held
      {1360, 1180, {}, {"A vs B@1000", "C vs D@1000"}},  // exactly 180 s: shown, 360 s old is valid
      {1360.25, 0, {}, {"C vs D@1000"}},                 // the older one is a fraction past 360 s
      {1361, 1300, {}, {}},                              // held, and both dropped for good
  };
  for (const auto& c : casos) {
    // With the last summary at 0, one is overdue in each row (at least 1200 s against 480), so
    // resumen is false because of the hold or because a moment is shown.
    const auto d = kuvo::decidir(pend, c.ahora, c.ultimo_pase, 0, "resumen", 8, true);
    EXPECT_EQ(eventos_con_hora(d.pendientes), c.pendientes) << c.ahora;
    EXPECT_EQ(eventos_con_hora(d.mostrar), c.mostrar) << c.ahora;
    EXPECT_FALSE(d.resumen) << c.ahora;
  }
}

// A summary needs the right mode, the interval elapsed, 180 s since the last pass and hay true,
// all at once. The interval is in minutes and the times in seconds, so 30 is due at 1800.
TEST(Decision, ResumenSoloEnSuModoYPlazo) {
  struct Caso {
    Json modo, cada;
    bool hay;
    double ultimo_pase, ultimo_resumen;
    bool resumen;
  };
  const double ahora = 10000;
  const std::vector<Caso> casos{
      {"resumen", 8, true, 0, ahora - 480, true},     // exactly 8 min
      {"resumen", 8, true, 0, ahora - 479, false},
      {"resumen", 7, true, 0, ahora - 480, true},     // 7 reads as 8
      {"resumen", 5, true, ahora - 179, 0, false},    // within the hold
      {"raro", 30, true, 0, ahora - 1800, true},      // any other mode is "resumen"
      {"momentos", 5, true, 0, 0, false},
      {"equipos", 5, true, 0, 0, false},
      {"resumen", 5, false, 0, 0, false},
  };
  for (const auto& c : casos) {
    const auto d = kuvo::decidir({}, ahora, c.ultimo_pase, c.ultimo_resumen, c.modo, c.cada, c.hay);
    EXPECT_EQ(d.resumen, c.resumen) << c.modo << " " << c.cada << " " << c.ultimo_resumen;
    EXPECT_TRUE(d.mostrar.empty());
  }
  // Waiting moments come before a due summary.
  const auto a = registro_partido("A vs B");
  const auto d = kuvo::decidir({{"¡Gol!", &a, true, ahora}}, ahora, 0, 0, "resumen", 5, true);
  EXPECT_EQ(d.mostrar.size(), 1u);
  EXPECT_FALSE(d.resumen);
}

// Each match keeps just its latest moment, in that moment's place: goal A, goal B, end A leaves B,
// A. Kept moments with the same title lend it to the notice, otherwise the general title is used;
// one gold moment among them is enough for gold.
TEST(Aviso, UnMomentoPorPartidoElUltimo) {
  const auto a = registro_partido("A vs B"), b = registro_partido("C vs D");
  auto av = kuvo::aviso_de({{"¡Gol!", &a, true, 0}, {"¡Gol!", &b, true, 0}, {"Terminó", &a, false, 0}});
  EXPECT_EQ(av.titulo, "Momentos importantes");
  EXPECT_EQ(av.partidos, (std::vector<const RegistroMarcador*>{&b, &a}));
  EXPECT_TRUE(av.dorado);

  av = kuvo::aviso_de({{"¡Gol!", &a, true, 0}, {"¡Gol!", &b, true, 0}});
  EXPECT_EQ(av.titulo, "¡Gol!");
  EXPECT_EQ(av.partidos, (std::vector<const RegistroMarcador*>{&a, &b}));

  // A goal then the final whistle of the same match: only the whistle counts, gold included.
  av = kuvo::aviso_de({{"¡Gol!", &a, true, 0}, {"Terminó", &a, false, 0}});
  EXPECT_EQ(av.titulo, "Terminó");
  EXPECT_EQ(av.partidos, (std::vector<const RegistroMarcador*>{&a}));
  EXPECT_FALSE(av.dorado);

  av = kuvo::aviso_de({});
  EXPECT_EQ(av.titulo, "Momentos importantes");
  EXPECT_TRUE(av.partidos.empty());
}

TEST(Aviso, DeMisEquiposUsaLaRelevancia) {
  const auto a = registro_partido("Colo-Colo vs U. de Chile"), b = registro_partido("Boca vs River");
  const std::vector<RegistroMomento> ms{{"¡Gol!", &a, true, 0}, {"¡Gol!", &b, true, 0}};
  const kuvo::EsTuEquipo colo = [](const RegistroMarcador& m, const std::vector<std::string>&) {
    return m.evento.starts_with("Colo");
  };
  EXPECT_EQ(eventos_con_hora(kuvo::de_mis_equipos(ms, {"colo colo"}, colo)), (std::vector<std::string>{"Colo-Colo vs U. de Chile@0"}));
  const kuvo::EsTuEquipo todos = [](const RegistroMarcador&, const std::vector<std::string>&) { return true; };
  // An empty team list lets nothing through, even with a matcher that accepts any match.
  EXPECT_TRUE(kuvo::de_mis_equipos(ms, {}, todos).empty());
}

// Names of up to 14 characters are only trimmed, so "Liga  MX" keeps its double space. Longer ones
// lose "Copa" if the rest then fits; otherwise the whole words that fit remain: "Copa de la Liga"
// would be 15, so it stops at "Copa de la". A single word that is too long becomes 13 characters
// plus the ellipsis.
TEST(Letrero, LigaCorta) {
  const std::vector<std::pair<std::string, std::string>> casos{
      {"Premier League", "Premier League"},
      {"  LaLiga  ", "LaLiga"},
      {"", ""},
      {"Copa Libertadores", "Libertadores"},
      {"Copa Sudamericana", "Sudamericana"},
      {"Copa de la Liga Profesional", "Copa de la"},
      {"Copa América Centenario", "Copa América"},
      {"UEFA Champions League", "UEFA Champions"},
      {"Liga Profesional Argentina", "Liga"},
      {"Bundesliga-Zweite-Liga-Nord", "Bundesliga-Zw\u2026"},
      {"UEFA   Champions   League", "UEFA Champions"},
      {"Liga  MX", "Liga  MX"},
      {"Ñññññññññññññññ", "Ñññññññññññññ\u2026"},  // counted in characters, not bytes
  };
  for (const auto& [dado, esperado] : casos) EXPECT_EQ(kuvo::liga_corta(dado), esperado) << dado;
}

// Competitions are compared without case or accents, but the label keeps the first match's
// spelling, so swapping a and b changes it. The flag is true just for "Otros partidos".
TEST(Letrero, Subtitulo) {
  EntradaGuia actual;
  actual.deporte = "futbol";
  actual.competencia = "Primera División";
  const auto a = registro_partido("A vs B", "Primera División"), b = registro_partido("C vs D", "primera division"),
             c = registro_partido("E vs F", "Copa Libertadores");
  using P = std::pair<std::string, bool>;
  EXPECT_EQ(kuvo::subtitulo(actual, {&a, &b}, {}), (P{"Primera División", false}));
  EXPECT_EQ(kuvo::subtitulo(actual, {&b, &a}, {"futbol"}), (P{"primera division", false}));
  EXPECT_EQ(kuvo::subtitulo(actual, {&a, &b}, {"futbol", "tenis"}), (P{"Tus deportes", false}));
  EXPECT_EQ(kuvo::subtitulo(actual, {&a, &c}, {}), (P{"Otros partidos", true}));
  // Two matches of three sharing a competition are enough to name it; one of two, above, is not.
  EXPECT_EQ(kuvo::subtitulo(actual, {&a, &b, &c}, {}), (P{"Primera División", false}));
  EXPECT_EQ(kuvo::subtitulo(actual, {}, {}), (P{"Primera División", false}));
  // The relevance normaliser: "+" is punctuation, not the word "plus".
  const auto mas = registro_partido("G vs H", "Liga+"), sin = registro_partido("I vs J", "Liga");
  EXPECT_EQ(kuvo::subtitulo(actual, {&mas, &sin}, {}), (P{"Liga+", false}));
}

// The same record is changed step by step, so reloj still holds "67'" in the last two checks,
// where the text must leave it out.
TEST(Letrero, Linea) {
  auto m = registro_partido("Rojos vs Azules");
  m.estado = deportes::EstadoPartido::in;
  m.marcador = "2 – 1";
  m.detalle = "2nd Half";
  EXPECT_EQ(kuvo::linea(m), "Rojos vs Azules 2 – 1 \u00B7 2nd Half");
  m.detalle = "";
  m.reloj = "67'";
  EXPECT_EQ(kuvo::linea(m), "Rojos vs Azules 2 – 1 \u00B7 67'");
  m.estado = deportes::EstadoPartido::post;
  EXPECT_EQ(kuvo::linea(m), "Rojos vs Azules 2 – 1");
  m.estado = deportes::EstadoPartido::pre;
  m.marcador = "";
  EXPECT_EQ(kuvo::linea(m), "Rojos vs Azules");
}

// The sign goes from 1000 to the centre, (1000 − 300) / 2 = 350, in 1.3 s, and leaves from 4.8 to
// 6.1. Both moves are quadratic: halfway in, 1 − 0.5² = 0.75 of the 650 is covered, giving 512.5;
// halfway out, 0.5² = 0.25, giving 187.5.
TEST(Animacion, Posicion) {
  const std::vector<std::pair<double, double>> casos{{0, 1000},    {0.65, 512.5}, {1.3, 350}, {2.0, 350},
                                                     {4.79, 350},  {4.8, 350},    {5.45, 187.5}, {6.1, -300}};
  for (const auto& [t, x] : casos) EXPECT_NEAR(kuvo::posicion(t, 1000, 300), x, 1e-9) << t;
  EXPECT_EQ(kuvo::posicion(7.0, 1000, 300), -300);
  EXPECT_NEAR(kuvo::posicion(1.3 - 1e-9, 1000, 300), 350, 1e-6);
  EXPECT_LT(kuvo::posicion(4.8 + 1e-3, 1000, 300), 350);  // 4.8 already leaves
}

// During the stop the flag is true and time picks the frame, one each 0.45 s: (4.6 − 1.3) / 0.45 =
// 7.33, frame 7. In motion, distance picks one of 12 frames per stride: 20 / 40 × 12 = 6, and 40
// wraps to 0.
TEST(Animacion, CuadroYOpacidad) {
  using C = kuvo::Cuadro;
  EXPECT_EQ(kuvo::cuadro(1.3, 0, 40), (C{true, 0}));
  EXPECT_EQ(kuvo::cuadro(1.75, 0, 40), (C{true, 0}));  // just below the boundary in doubles
  EXPECT_EQ(kuvo::cuadro(1.8, 0, 40), (C{true, 1}));
  EXPECT_EQ(kuvo::cuadro(4.6, 0, 40), (C{true, 7}));
  EXPECT_EQ(kuvo::cuadro(4.8, 20, 40), (C{false, 6}));
  const std::vector<std::pair<double, int>> trote{{0, 0}, {20, 6}, {39.99, 11}, {40, 0}, {80, 0}};
  for (const auto& [d, i] : trote) EXPECT_EQ(kuvo::cuadro(0.5, d, 40), (C{false, i})) << d;
  // A stride of zero cannot be divided by, yet the index must still be a valid frame, 0 to 11.
  for (double d : {0.0, 1.0, 1234.5, 1e6}) {
    const auto c = kuvo::cuadro(6.0, d, 0);
    EXPECT_GE(c.indice, 0);
    EXPECT_LT(c.indice, 12);
  }

  const std::vector<std::pair<double, double>> op{{0, 0},   {0.1, 0.5}, {0.2, 1}, {3, 1},
                                                  {6.0, 0.5}, {6.1, 0},  {7, 0},   {-0.1, 0}};
  for (const auto& [t, o] : op) EXPECT_NEAR(kuvo::opacidad(t), o, 1e-9) << t;
}

}  // namespace
