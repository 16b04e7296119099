// The theme particles without a window: a build repeats itself exactly for the same seed, each
// kind follows its shape, colour and speed rules, the draws reach both ends of their ranges,
// and the moving tick's drift and wrap.
#include "inicio/particulas.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace {

using inicio::Figura;
using particulas::Extension;
using particulas::Particula;

const std::vector<std::string_view> TRES = {"#AA0000", "#00BB00", "#FFFFFF"};

double ancho(const Particula& p) { return p.f.xy[2] - p.f.xy[0]; }
double alto(const Particula& p) { return p.f.xy[3] - p.f.xy[1]; }

TEST(Particulas, MismaSemillaMismasParticulas) {
  for (const char* tipo : {"sangre", "papel", "burbujas", "nieve", "lluvia", "esporas", "estrellas"}) {
    const auto a = particulas::generar(tipo, TRES, {700, 600});
    const auto b = particulas::generar(tipo, TRES, {700, 600});
    ASSERT_EQ(a.size(), 30u) << tipo;
    EXPECT_EQ(a, b) << tipo;
    // The positions come from the generator, not from the index.
    EXPECT_NE(a, particulas::generar(tipo, TRES, {700, 600}, 6)) << tipo;
    std::set<std::pair<double, double>> sitios;
    for (const auto& p : a) sitios.insert({p.f.xy[0], p.f.xy[1]});
    EXPECT_GT(sitios.size(), 25u) << tipo;
  }
  // The spread scales the draws: a larger canvas gives other positions.
  EXPECT_NE(particulas::generar("nieve", TRES, {700, 600}), particulas::generar("nieve", TRES, {1920, 1080}));
}

TEST(Particulas, ReglasDeCadaTipo) {
  struct Caso {
    const char* tipo;
    std::function<void(int i, const Particula& p)> revisar;
  };
  const auto ovalo_lleno = [](const Particula& p, const std::string& color) {
    EXPECT_EQ(p.f.tipo, Figura::Tipo::ovalo);
    EXPECT_EQ(p.f.fill, color);
    EXPECT_EQ(p.f.outline, "");
  };
  const Caso casos[] = {
      {"sangre",
       [&](int i, const Particula& p) {
         if (i % 3 == 0) {
           ovalo_lleno(p, "#AA0000");
           EXPECT_EQ(ancho(p), 5);
           EXPECT_EQ(alto(p), 13);
           EXPECT_DOUBLE_EQ(p.v, 2.6);
         } else {
           ovalo_lleno(p, "#00BB00");
           EXPECT_EQ(ancho(p), 4);
           EXPECT_EQ(alto(p), 4);
           EXPECT_GE(p.v, 0.8);
           EXPECT_LT(p.v, 1.8);
         }
       }},
      {"papel",
       [&](int i, const Particula& p) {
         EXPECT_EQ(p.f.tipo, Figura::Tipo::rectangulo);
         EXPECT_EQ(p.f.fill, std::string(TRES[static_cast<std::size_t>(i % 3)]));
         EXPECT_EQ(p.f.outline, "");
         EXPECT_EQ(ancho(p), 9);
         EXPECT_EQ(alto(p), 5);
         EXPECT_GE(p.v, 1.0);
         EXPECT_LT(p.v, 2.0);
       }},
      {"burbujas",
       [&](int, const Particula& p) {
         EXPECT_EQ(p.f.tipo, Figura::Tipo::ovalo);
         EXPECT_FALSE(p.f.fill.has_value());
         EXPECT_EQ(p.f.outline, "#AA0000");
         EXPECT_EQ(p.f.width, 1);
         EXPECT_EQ(ancho(p), alto(p));
         EXPECT_GE(ancho(p), 6);
         EXPECT_LE(ancho(p), 16);
         EXPECT_EQ(std::fmod(ancho(p), 2), 0);
         EXPECT_GT(p.v, -1.6);
         EXPECT_LE(p.v, -0.6);
       }},
      {"nieve",
       [&](int, const Particula& p) {
         ovalo_lleno(p, "#AA0000");
         EXPECT_EQ(ancho(p), alto(p));
         EXPECT_TRUE(ancho(p) == 2 || ancho(p) == 3 || ancho(p) == 4) << ancho(p);
         EXPECT_GE(p.v, 0.5);
         EXPECT_LT(p.v, 1.1);
       }},
      {"lluvia",
       [&](int, const Particula& p) {
         EXPECT_EQ(p.f.tipo, Figura::Tipo::linea);
         EXPECT_EQ(p.f.fill, "#AA0000");
         EXPECT_EQ(p.f.width, 1);
         EXPECT_EQ(p.f.xy[2], p.f.xy[0] - 4);
         EXPECT_EQ(p.f.xy[3], p.f.xy[1] + 18);
         EXPECT_GE(p.v, 6.0);
         EXPECT_LT(p.v, 9.0);
       }},
      {"esporas",
       [&](int, const Particula& p) {
         ovalo_lleno(p, "#00BB00");
         EXPECT_TRUE(ancho(p) == 3 || ancho(p) == 4 || ancho(p) == 5) << ancho(p);
         EXPECT_GT(p.v, -0.55);
         EXPECT_LE(p.v, -0.25);
       }},
      {"estrellas",
       [&](int, const Particula& p) {
         ovalo_lleno(p, "#AA0000");
         EXPECT_TRUE(ancho(p) == 2 || ancho(p) == 3) << ancho(p);
         EXPECT_EQ(p.v, 0.0);
       }},
  };
  const Extension e{700, 600};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.tipo);
    const auto ps = particulas::generar(c.tipo, TRES, e);
    ASSERT_EQ(ps.size(), 30u);
    for (int i = 0; i < 30; ++i) {
      SCOPED_TRACE(i);
      const auto& p = ps[static_cast<std::size_t>(i)];
      ASSERT_EQ(p.f.xy.size(), 4u);
      // Whole-pixel starts from the canvas origin, inside the spread.
      EXPECT_EQ(p.f.xy[0], std::floor(p.f.xy[0]));
      EXPECT_EQ(p.f.xy[1], std::floor(p.f.xy[1]));
      EXPECT_GE(p.f.xy[0], 0);
      EXPECT_LE(p.f.xy[0], e.w);
      EXPECT_GE(p.f.xy[1], 0);
      EXPECT_LE(p.f.xy[1], e.h);
      c.revisar(i, p);
    }
  }
}

TEST(Particulas, LosSorteosLleganAAmbosExtremos) {
  // Over many builds: both ends of each range are reached and nothing beyond them.
  std::map<double, int> estrellas, nieve, burbujas;
  double x_min = 1e9, x_max = -1, y_min = 1e9, y_max = -1;
  for (std::uint32_t s = 1; s <= 3000; ++s) {
    for (const auto& p : particulas::generar("estrellas", TRES, {700, 600}, s)) {
      ++estrellas[ancho(p)];
      x_min = std::min(x_min, p.f.xy[0]);
      x_max = std::max(x_max, p.f.xy[0]);
      y_min = std::min(y_min, p.f.xy[1]);
      y_max = std::max(y_max, p.f.xy[1]);
    }
    if (s <= 300) {
      for (const auto& p : particulas::generar("nieve", TRES, {700, 600}, s)) ++nieve[ancho(p)];
      for (const auto& p : particulas::generar("burbujas", TRES, {700, 600}, s)) ++burbujas[ancho(p) / 2];
    }
  }
  EXPECT_EQ(x_min, 0);
  EXPECT_EQ(x_max, 700);
  EXPECT_EQ(y_min, 0);
  EXPECT_EQ(y_max, 600);
  ASSERT_EQ(estrellas.size(), 2u);
  // (2, 2, 3): two out of three are 2.
  const double dos = static_cast<double>(estrellas[2]) / (estrellas[2] + estrellas[3]);
  EXPECT_NEAR(dos, 2.0 / 3.0, 0.02);
  EXPECT_EQ(nieve.size(), 3u);
  EXPECT_EQ(nieve.begin()->first, 2);
  EXPECT_EQ(nieve.rbegin()->first, 4);
  EXPECT_EQ(burbujas.size(), 6u);
  EXPECT_EQ(burbujas.begin()->first, 3);
  EXPECT_EQ(burbujas.rbegin()->first, 8);
}

TEST(Particulas, ColoresQueFaltan) {
  EXPECT_THROW(particulas::generar("nieve", {"#FFFFFF"}, {700, 600}), std::out_of_range);
  // Confetti cycles three colours: two are not enough.
  EXPECT_THROW(particulas::generar("papel", {"#FFFFFF", "#000000"}, {700, 600}), std::out_of_range);
  EXPECT_NO_THROW(particulas::generar("sangre", {"#FFFFFF", "#000000"}, {700, 600}));
}

TEST(Particulas, ExtensionMinima) {
  struct Caso {
    int w, h;
    Extension e;
  };
  const Caso casos[] = {{500, 400, {700, 600}}, {1, 1, {700, 600}}, {700, 600, {700, 600}}, {1920, 1080, {1920, 1080}},
                        {1920, 300, {1920, 600}}};
  for (const auto& c : casos) EXPECT_EQ(particulas::extension(c.w, c.h), c.e) << c.w << "x" << c.h;
}

TEST(Particulas, DerivaYVueltaDeUnPaso) {
  // (v, top after the move, view top, height) -> vertical jump
  struct Caso {
    double v, y, y0, h, salto;
  };
  const Caso casos[] = {
      {2.6, 605, 0, 600, -630},     // fell past the bottom: back 30 px above the top, less 5
      {2.6, 600, 0, 600, 0},        // exactly at the bottom: not yet
      {2.6, -500, 0, 600, 0},       // far above the view while falling: it keeps falling into it
      {-0.7, -21, 0, 600, 630},     // rose past 20 px above the view: back 10 px under the bottom, less 1
      {-0.7, -20, 0, 600, 0},       // exactly on the line: not yet
      {-0.7, 900, 0, 600, 0},       // below the view while rising: it rises into it
      {-0.7, 100, 2000, 600, 630},  // the page scrolled down 2000 px: rising ones jump down
      {1.0, 2700, 2000, 800, 0},    // falling inside a scrolled view
      {1.0, 2801, 2000, 800, -830},
      {0.0, 5000, 0, 600, 0},       // still particles never wrap
  };
  for (const auto& c : casos)
    EXPECT_EQ(particulas::envolver(c.v, c.y, c.y0, c.h), c.salto) << c.v << " " << c.y << " " << c.y0;
  // A particle that lies beyond its line jumps on every tick until it is back on the near side.
  double y = -1800;
  int saltos = 0;
  while (double d = particulas::envolver(-0.5, y, 0, 600)) {
    y += d;
    ++saltos;
  }
  EXPECT_EQ(saltos, 3);
  EXPECT_GE(y, -20);
  // Half drift each way, by the parity of the canvas id.
  EXPECT_EQ(particulas::deriva(7), 0.4);
  EXPECT_EQ(particulas::deriva(8), -0.4);
  EXPECT_TRUE(particulas::parpadea(0.0399));
  EXPECT_FALSE(particulas::parpadea(0.04));
}

}  // namespace
