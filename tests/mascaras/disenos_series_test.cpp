#include "mascaras/disenos.h"
#include "mascaras/disenos_series_piezas.h"
#include "mascaras/mascara.h"
#include "soporte/carpeta_temporal.h"
#include "soporte/leer_archivo.h"
#include "ayudas.h"

#include <gtest/gtest.h>

#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <filesystem>
#include <functional>
#include <optional>
#include <ostream>
#include <random>
#include <set>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;
using mascara::ArteZonas;
using mascara::Boton;
using mascara::Gris;
using mascaras_arte::Lienzo;
using mascaras_arte::Trazo;
using soporte::leer;
namespace series = mascaras_skins::series;

// --- zones --------------------------------------------------------------------------------

struct Figuras {
  std::array<int, 4> hueco;  // the hole's box
  std::array<std::array<int, 3>, 7> botones;  // x, y, r in the order ant, play, sig, vol+, vol-, volver, cerrar
  std::array<int, 2> rotulo;
};

struct CasoZonas {
  std::string id;
  std::string rotulo_color;
  Figuras a1;      // at scale 1.0
  Figuras a125;    // at scale 1.25
};

// The places each design gives, and what they become at the master's scale 1.25 (canvas
// value truncated, then halved rounding down).
const std::vector<CasoZonas> CASOS_ZONAS{
    {"apocalipsis", "#FFFFFF",
     {{210, 270, 610, 520},
      {{{338, 696, 22}, {410, 696, 28}, {482, 696, 22}, {722, 470, 21}, {722, 560, 21}, {98, 520, 21}, {680, 220, 15}}},
      {410, 590}},
     {{262, 337, 762, 650},
      {{{422, 870, 27}, {512, 870, 35}, {602, 870, 27}, {902, 587, 26}, {902, 700, 26}, {122, 650, 26}, {850, 275, 18}}},
      {512, 737}}},
    {"galaxia", "#FFFFFF",
     {{220, 300, 600, 520},
      {{{340, 632, 22}, {410, 632, 28}, {480, 632, 22}, {652, 340, 21}, {652, 430, 21}, {168, 430, 21}, {640, 160, 15}}},
      {410, 558}},
     {{275, 375, 750, 650},
      {{{425, 790, 27}, {512, 790, 35}, {600, 790, 27}, {815, 425, 26}, {815, 537, 26}, {210, 537, 26}, {800, 200, 18}}},
      {512, 697}}},
    {"reinos", "#FFFFFF",
     {{230, 300, 590, 510},
      {{{338, 690, 22}, {410, 690, 28}, {482, 690, 22}, {690, 380, 21}, {690, 470, 21}, {130, 430, 21}, {650, 250, 15}}},
      {410, 548}},
     {{287, 375, 737, 637},
      {{{422, 862, 27}, {512, 862, 35}, {602, 862, 27}, {862, 475, 26}, {862, 587, 26}, {162, 537, 26}, {812, 312, 18}}},
      {512, 685}}},
    {"mafia", "#2A1606",
     {{220, 280, 600, 540},
      {{{338, 640, 22}, {410, 640, 28}, {482, 640, 22}, {700, 380, 21}, {700, 470, 21}, {120, 430, 21}, {640, 230, 15}}},
      {410, 573}},
     {{275, 350, 750, 675},
      {{{422, 800, 27}, {512, 800, 35}, {602, 800, 27}, {875, 475, 26}, {875, 587, 26}, {150, 537, 26}, {800, 287, 18}}},
      {512, 716}}},
    {"laboratorio", "#FFFFFF",
     {{230, 280, 590, 530},
      {{{340, 712, 22}, {410, 712, 28}, {480, 712, 22}, {735, 360, 21}, {735, 450, 21}, {85, 405, 21}, {640, 210, 15}}},
      {410, 577}},
     {{287, 350, 737, 662},
      {{{425, 890, 27}, {512, 890, 35}, {600, 890, 27}, {918, 450, 26}, {918, 562, 26}, {106, 506, 26}, {800, 262, 18}}},
      {512, 721}}},
    {"misterio80", "#FFFFFF",
     {{150, 230, 580, 560},
      {{{295, 712, 22}, {365, 712, 28}, {435, 712, 22}, {645, 380, 21}, {645, 470, 21}, {95, 410, 21}, {690, 150, 15}}},
      {365, 614}},
     {{187, 287, 725, 700},
      {{{368, 890, 27}, {456, 890, 35}, {543, 890, 27}, {806, 475, 26}, {806, 587, 26}, {118, 512, 26}, {862, 187, 18}}},
      {456, 767}}},
};

const std::array<std::pair<const char*, const char*>, 7> ACCIONES{{{"ant", "ant"},
                                                                    {"play", "pausa"},
                                                                    {"sig", "sig"},
                                                                    {"vol_mas", "vmas"},
                                                                    {"vol_menos", "vmenos"},
                                                                    {"volver", "volver"},
                                                                    {"cerrar", "cerrar"}}};

void comprobar_zonas_serie(const CasoZonas& caso, const ArteZonas& az, double escala, const Figuras& f) {
  SCOPED_TRACE(caso.id + " a " + std::to_string(escala));
  const int w = static_cast<int>(820 * escala * 2) / 2, h = static_cast<int>(760 * escala * 2) / 2;
  ASSERT_EQ(az.arte.ancho(), w);
  ASSERT_EQ(az.arte.alto(), h);
  const mascara::Zonas& z = az.zonas;
  ASSERT_EQ(z.botones.size(), 7u);
  for (std::size_t i = 0; i < 7; ++i) {
    const Boton& b = z.botones[i];
    EXPECT_EQ((std::array{b.x, b.y, b.r}), f.botones[i]) << mascara::nombre(b.accion);
    EXPECT_EQ(mascara::nombre(b.accion), ACCIONES[i].first);
    EXPECT_EQ(mascara::nombre(b.icono), ACCIONES[i].second);
  }
  EXPECT_EQ(z.rotulo, f.rotulo);
  EXPECT_EQ(z.rotulo_color.value_or("#FFFFFF"), caso.rotulo_color);
  EXPECT_EQ(z.radio_hueco, 0);
  // The hole follows the screen outline: its box is the outline's box, give or take the pixel
  // that the hard edges and the reduction may add or take.
  ASSERT_TRUE(z.hueco.has_value());
  for (int i = 0; i < 4; ++i) EXPECT_NEAR((*z.hueco)[i], f.hueco[i], 1) << "hueco[" << i << "]";
  ASSERT_TRUE(z.hueco_mascara.has_value());
  const Gris& hm = *z.hueco_mascara;
  ASSERT_EQ(hm.ancho(), w);
  // See-through inside the hole, opaque on the frame just outside it (left, right and above).
  const int cx = (f.hueco[0] + f.hueco[2]) / 2, cy = (f.hueco[1] + f.hueco[3]) / 2;
  EXPECT_EQ(hm.at(cx, cy), 255);
  EXPECT_EQ(az.arte.pixel(cx, cy).a, 0);
  const int m = static_cast<int>(4 * escala);
  const std::array<std::pair<int, int>, 3> fuera{{{f.hueco[0] - m, cy}, {f.hueco[2] + m, cy}, {cx, f.hueco[1] - m}}};
  for (const auto& [x, y] : fuera) {
    EXPECT_EQ(hm.at(x, y), 0) << x << "," << y;
    EXPECT_EQ(az.arte.pixel(x, y).a, 255) << x << "," << y;
  }
}

void PrintTo(const CasoZonas& c, std::ostream* os) { *os << c.id; }

class ZonasSerie : public ::testing::TestWithParam<CasoZonas> {};

// Drawn at 1.0, every place is the design's own. Pointing at play relights that button and
// nothing away from it (its dark halo reaches 6 pixels beyond the radius and the reduction's
// filter a few more); that is checked small, where drawing is cheap.
TEST_P(ZonasSerie, DibujadoA1YBotonEncima) {
  const CasoZonas& caso = GetParam();
  comprobar_zonas_serie(caso, mascaras_skins::generar(caso.id, 1.0, {}, 11), 1.0, caso.a1);

  const ArteZonas s = mascaras_skins::generar(caso.id, 0.5, {}, 11);
  const ArteZonas p = mascaras_skins::generar(caso.id, 0.5, mascara::AccionBoton::play, 11);
  const Boton& play = s.zonas.botones[1];
  int distintos_fuera = 0, distintos_dentro = 0;
  for (int y = 0; y < p.arte.alto(); ++y)
    for (int x = 0; x < p.arte.ancho(); ++x) {
      const imagen::Color c = p.arte.pixel(x, y), d = s.arte.pixel(x, y);
      if (c == d || (c.a == 0 && d.a == 0)) continue;
      const int dx = x - play.x, dy = y - play.y, r = play.r + 12;
      (dx * dx + dy * dy <= r * r ? distintos_dentro : distintos_fuera)++;
    }
  EXPECT_GT(distintos_dentro, 0) << caso.id;
  EXPECT_EQ(distintos_fuera, 0) << caso.id;
}

// The master the build drew at 1.25 carries the canvas values truncated and then halved.
TEST_P(ZonasSerie, MaestraDelBuild) {
  const CasoZonas& caso = GetParam();
  ASSERT_TRUE(mascara::tiene_mascara(caso.id, prueba::MAESTRAS))
      << caso.id << " en " << prueba::MAESTRAS << " (¿se construyó mascaras_maestras?)";
  const std::optional<ArteZonas> m = mascara::cargar_pre(caso.id, 1.25, prueba::MAESTRAS);
  ASSERT_TRUE(m.has_value());
  comprobar_zonas_serie(caso, *m, 1.25, caso.a125);
}

INSTANTIATE_TEST_SUITE_P(Disenos, ZonasSerie, ::testing::ValuesIn(CASOS_ZONAS),
                         [](const auto& info) { return info.param.id; });

// Drawn again with the build's grain seed, the six masters are the same bytes, file by file:
// nothing else in a series design is random (the zombie's stains and drips are fixed).
TEST(MaestrasSerie, MismosBytesConUnaSemilla) {
  CarpetaTemporal dir;
  const std::string herramienta = std::string(KUVO_BINARIOS) + "/src/mascaras/generar_mascaras";
  const std::string raiz = KUVO_BINARIOS;  // the build's program folder, with our own crests
  const std::string destino = dir.ruta().string();
  // Three at a time: the tool gives each design a core of its own.
  for (std::size_t i = 0; i < CASOS_ZONAS.size(); i += 3) {
    std::vector<std::string> args{herramienta, destino, raiz, "--semilla", "1"};
    for (std::size_t j = i; j < std::min(i + 3, CASOS_ZONAS.size()); ++j) args.push_back(CASOS_ZONAS[j].id);
    std::vector<char*> argv;
    for (std::string& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    int estado = 0;
    ASSERT_EQ(::waitpid(pid, &estado, 0), pid);
    ASSERT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0) << herramienta << " terminó con " << estado;
  }
  for (const CasoZonas& c : CASOS_ZONAS)
    for (const char* sufijo : {".webp", "_hueco.png", ".json"}) {
      const std::string n = c.id + sufijo;
      const std::string nuevo = leer(dir / n);
      EXPECT_FALSE(nuevo.empty()) << n;
      EXPECT_TRUE(nuevo == leer(prueba::MAESTRAS / n)) << n << " cambió al dibujarla otra vez";
    }
}

// --- the zombie's stains and drips ----------------------------------------------------------

// The same 26 stains on every call, each inside its ranges, in a colour between the oxide and
// halfway to (200, 120, 60).
TEST(ZombiManchas, FijasYEnSusRangos) {
  const auto a = series::manchas_zombi();
  const auto b = series::manchas_zombi();
  for (int i = 0; i < series::N_MANCHAS; ++i) {
    SCOPED_TRACE(i);
    const series::Mancha& s = a[i];
    EXPECT_EQ(s.x, b[i].x);
    EXPECT_EQ(s.y, b[i].y);
    EXPECT_EQ(s.r, b[i].r);
    EXPECT_EQ(s.u, b[i].u);
    EXPECT_GE(s.x, 160);
    EXPECT_LE(s.x, 660);
    EXPECT_GE(s.y, 200);
    EXPECT_LE(s.y, 640);
    EXPECT_GE(s.r, 6);
    EXPECT_LE(s.r, 22);
    EXPECT_GE(s.u, 0.0);
    EXPECT_LT(s.u, 1.0);
    EXPECT_GE(s.color[0], 128);
    EXPECT_LE(s.color[0], 163);
    EXPECT_GE(s.color[1], 70);
    EXPECT_LE(s.color[1], 94);
    EXPECT_GE(s.color[2], 44);
    EXPECT_LE(s.color[2], 51);
  }
  std::set<std::array<int, 3>> distintas;
  for (const auto& s : a) distintas.insert({s.x, s.y, s.r});
  EXPECT_GT(distintas.size(), 20u) << "the stains should scatter";

  // Pinned: a change of the generator, its seed or its mapping moves the shipped master's
  // stains.
  EXPECT_EQ((std::array{a[0].x, a[0].y, a[0].r}), (std::array{198, 300, 19}));
  EXPECT_EQ(a[0].color, (mascaras_arte::Rgb{139, 77, 46}));
  EXPECT_EQ((std::array{a[1].x, a[1].y, a[1].r}), (std::array{379, 631, 18}));
  EXPECT_EQ((std::array{a[25].x, a[25].y, a[25].r}), (std::array{371, 422, 13}));
  EXPECT_EQ(a[25].color, (mascaras_arte::Rgb{150, 85, 48}));
}

// Each integer of a range comes out, and nothing beyond its ends; the real never reaches 1.
TEST(ZombiManchas, ElMapeoCubreElRangoEntero) {
  struct Caso {
    int a, b;
  };
  for (const Caso c : {Caso{6, 22}, Caso{160, 660}, Caso{0, 0}, Caso{-3, 3}}) {
    std::mt19937 g(7);
    std::set<int> vistos;
    for (int i = 0; i < 20000; ++i) {
      const int v = series::entero_entre(g, c.a, c.b);
      ASSERT_GE(v, c.a);
      ASSERT_LE(v, c.b);
      vistos.insert(v);
    }
    EXPECT_EQ(static_cast<int>(vistos.size()), c.b - c.a + 1) << c.a << ".." << c.b;
  }
  std::mt19937 g(1);
  double mayor = 0;
  for (int i = 0; i < 20000; ++i) mayor = std::max(mayor, series::real_01(g));
  EXPECT_LT(mayor, 1.0);
  EXPECT_GT(mayor, 0.99);
}

// Twelve drips from x 186 in steps of 38, of lengths 26 + (37x mod 60): the longest, 78, at
// x 376 and the shortest, 26, at x 300.
TEST(ZombiGoteos, PosicionesYLargos) {
  const std::vector<std::pair<int, int>> esperados{{186, 68}, {224, 34}, {262, 60}, {300, 26},
                                                   {338, 52}, {376, 78}, {414, 44}, {452, 70},
                                                   {490, 36}, {528, 62}, {566, 28}, {604, 54}};
  std::vector<std::pair<int, int>> vistos;
  for (const series::Goteo& g : series::goteos_zombi()) vistos.push_back({g.x, g.largo});
  EXPECT_EQ(vistos, esperados);
}

// --- width floors of the thin lines ---------------------------------------------------------

// The usual thickness of the strokes in a mask: for each set pixel the shorter of its
// horizontal and vertical runs, and the median of those. A straight line of w whole pixels
// gives at least w, whatever its slope.
int grosor_mediano(const Gris& g) {
  std::vector<int> runs;
  for (int y = 0; y < g.alto(); ++y)
    for (int x = 0; x < g.ancho(); ++x) {
      if (!g.at(x, y)) continue;
      int h = 1, v = 1;
      for (int i = x - 1; i >= 0 && g.at(i, y); --i) ++h;
      for (int i = x + 1; i < g.ancho() && g.at(i, y); ++i) ++h;
      for (int j = y - 1; j >= 0 && g.at(x, j); --j) ++v;
      for (int j = y + 1; j < g.alto() && g.at(x, j); ++j) ++v;
      runs.push_back(std::min(h, v));
    }
  if (runs.empty()) return 0;
  std::nth_element(runs.begin(), runs.begin() + runs.size() / 2, runs.end());
  return runs[runs.size() / 2];
}

struct CasoLinea {
  const char* pieza;
  int minimo;  // canvas pixels
  std::function<void(Trazo&, Lienzo&)> dibujar;
};

// At scale 0.125 (a quarter canvas pixel per design unit) every line of these would round to
// fewer pixels than its floor, down to none: the floor keeps each one visible and as thick as
// promised.
TEST(LineasSerie, ConservanSuGrosorMinimo) {
  std::vector<CasoLinea> casos{
      {"pelo zombi", 2, series::pelo_zombi},
      {"heridas zombi", 2, series::heridas_zombi},
      {"boca alien", 2, series::boca_alien},
      {"huesos ala izquierda", 2, [](Trazo& d, Lienzo& L) { series::huesos_ala(d, L, -1); }},
      {"huesos ala derecha", 2, [](Trazo& d, Lienzo& L) { series::huesos_ala(d, L, 1); }},
      {"destello", 1, [](Trazo& d, Lienzo& L) { series::destello(d, L, 410, 640); }},
      {"rayas traje", 1, series::rayas_traje},
      {"ribete", 2, [](Trazo& d, Lienzo& L) { series::ribete(d, L, -200); }},
      {"pliegues capucha", 1, series::pliegues_capucha},
      {"anillos cartucho", 1, [](Trazo& d, Lienzo& L) { series::anillos_cartucho(d, L, 342); }},
      {"veta", 1, [](Trazo& d, Lienzo& L) { series::veta(d, L, 4); }},
  };
  for (int k = 0; k < 9; ++k)
    casos.push_back({"mechon", 3, [k](Trazo& d, Lienzo& L) { series::mechon(d, L, k); }});

  for (const CasoLinea& c : casos) {
    Lienzo L({820, 760}, 0.125, 1);
    ASSERT_DOUBLE_EQ(L.e, 0.25);
    const Gris mk = L.mascara(c.dibujar);
    EXPECT_GE(grosor_mediano(mk), c.minimo) << c.pieza;
  }
}

}  // namespace
