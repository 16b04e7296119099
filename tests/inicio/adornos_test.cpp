// The hovered card's theme adornment without a window: the shapes of each style in creation
// order, their sizes in plain pixels, and colour lists that are too short.
#include "inicio/adornos.h"

#include "ui/escenas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

using inicio::Figura;
using T = Figura::Tipo;

const std::vector<std::string_view> COL = {"#C0C0C0", "#C1C1C1", "#FFFFFF"};
// A card 200 × 100 at (50, 300).
constexpr adornos::Caja CAJA{50, 300, 250, 400};

TEST(Adornos, CantidadYTiposPorEstilo) {
  struct Caso {
    const char* estilo;
    std::vector<T> tipos;
  };
  const std::vector<T> esq(8, T::linea);
  auto con = [](std::vector<T> a, std::initializer_list<T> b) {
    a.insert(a.end(), b);
    return a;
  };
  const Caso casos[] = {
      {"goteo", {T::rectangulo, T::poligono, T::ovalo, T::poligono, T::ovalo, T::poligono, T::ovalo, T::poligono,
                 T::ovalo, T::poligono, T::ovalo}},
      {"led", {T::rectangulo, T::rectangulo}},
      {"vidrio", {T::linea, T::ovalo, T::ovalo, T::ovalo}},
      {"escarcha", con(esq, {T::ovalo, T::ovalo, T::ovalo, T::ovalo})},
      {"deco", con(esq, {T::rectangulo})},
      {"neon", {T::rectangulo, T::rectangulo}},
      {"holo", con(esq, {T::linea})},
      {"cualquiera", con(esq, {T::linea})},
  };
  for (const auto& c : casos) {
    std::vector<T> tipos;
    for (const auto& f : adornos::adorno(c.estilo, COL, CAJA)) tipos.push_back(f.tipo);
    EXPECT_EQ(tipos, c.tipos) << c.estilo;
  }
}

TEST(Adornos, GoteoBandaYGotas) {
  const auto f = adornos::adorno("goteo", {"#9E0E16"}, CAJA);
  ASSERT_EQ(f.size(), 11u);
  for (const auto& x : f) {
    EXPECT_EQ(x.fill, "#9E0E16");
    EXPECT_EQ(x.outline, "");
  }
  EXPECT_EQ(f[0].xy, (std::vector<double>{60, 300, 240, 304}));
  // (centre %, length): drips at 12, 30, 52, 70, 88 % of the width, 26 px the longest.
  const double centros[] = {0.12, 0.3, 0.52, 0.7, 0.88}, largos[] = {14, 26, 10, 22, 16}, medios[] = {4, 6, 4, 5, 4};
  for (int i = 0; i < 5; ++i) {
    const auto& gota = f[static_cast<std::size_t>(1 + 2 * i)];
    const auto& fin = f[static_cast<std::size_t>(2 + 2 * i)];
    const double x = 50 + 200 * centros[i], l = largos[i], g = medios[i];
    SCOPED_TRACE(i);
    ASSERT_EQ(gota.xy.size(), 8u);
    EXPECT_DOUBLE_EQ(gota.xy[0], x - g);
    EXPECT_DOUBLE_EQ(gota.xy[2], x + g);
    EXPECT_DOUBLE_EQ(gota.xy[1], 302);
    EXPECT_DOUBLE_EQ(gota.xy[5], 300 + l);
    EXPECT_NEAR(gota.xy[4] - gota.xy[6], 0.7 * g, 1e-9);
    // The drop: 1.4·g wide and tall, its top 0.6·g above the drip's end.
    EXPECT_NEAR(fin.xy[2] - fin.xy[0], 1.4 * g, 1e-9);
    EXPECT_NEAR(fin.xy[3] - fin.xy[1], 1.4 * g, 1e-9);
    EXPECT_NEAR(fin.xy[1], 300 + l - 0.6 * g, 1e-9);
    EXPECT_NEAR((fin.xy[0] + fin.xy[2]) / 2, x, 1e-9);
  }
}

TEST(Adornos, MarcosYEsquinas) {
  // led: outer frame 4 px in, colour 2, dash 2 4; inner 9 px in, colour 1, dash 1 6.
  const auto led = adornos::adorno("led", {"#1E4FA6", "#F3B229", "#FFFFFF"}, CAJA);
  ASSERT_EQ(led.size(), 2u);
  EXPECT_EQ(led[0].xy, (std::vector<double>{54, 304, 246, 396}));
  EXPECT_EQ(led[0].outline, "#FFFFFF");
  EXPECT_EQ(led[0].dash, (std::vector<int>{2, 4}));
  EXPECT_EQ(led[1].xy, (std::vector<double>{59, 309, 241, 391}));
  EXPECT_EQ(led[1].outline, "#F3B229");
  EXPECT_EQ(led[1].dash, (std::vector<int>{1, 6}));
  for (const auto& f : led) {
    EXPECT_EQ(f.width, 2);
    EXPECT_FALSE(f.fill.has_value());
  }

  // neon: a 3 px frame 2 px outside the box.
  const auto neon = adornos::adorno("neon", COL, CAJA);
  EXPECT_EQ(neon[0].xy, (std::vector<double>{48, 298, 252, 402}));
  EXPECT_EQ(neon[0].width, 3);
  EXPECT_EQ(neon[1].xy, (std::vector<double>{55, 305, 245, 395}));

  // escarcha: rings of radius 12 on the corners, reaching 12 px beyond the box.
  const auto esc = adornos::adorno("escarcha", COL, CAJA);
  EXPECT_EQ(esc[8].xy, (std::vector<double>{38, 288, 62, 312}));
  EXPECT_EQ(esc[11].xy, (std::vector<double>{238, 388, 262, 412}));
  EXPECT_EQ(esc[11].outline, "#C0C0C0");

  // The default branch (holo): brackets 20 px long, 3 px wide, 6 px in; a 1 px line under the
  // middle 40 %, 5 px above the bottom.
  const auto holo = adornos::adorno("holo", COL, CAJA);
  const std::vector<std::vector<double>> brazos = {
      {56, 306, 76, 306}, {56, 306, 56, 326}, {244, 306, 224, 306}, {244, 306, 244, 326},
      {56, 394, 76, 394}, {56, 394, 56, 374}, {244, 394, 224, 394}, {244, 394, 244, 374}};
  for (std::size_t i = 0; i < 8; ++i) {
    EXPECT_EQ(holo[i].xy, brazos[i]) << i;
    EXPECT_EQ(holo[i].width, 3);
    EXPECT_EQ(holo[i].fill, "#C1C1C1");
  }
  EXPECT_EQ(holo[8].xy, (std::vector<double>{110, 395, 190, 395}));
  EXPECT_EQ(holo[8].width, 1);

  // Arms by style: escarcha 24, deco 28 (and its frame 10 px in).
  EXPECT_EQ(esc[0].xy, (std::vector<double>{56, 306, 80, 306}));
  const auto deco = adornos::adorno("deco", COL, CAJA);
  EXPECT_EQ(deco[0].xy, (std::vector<double>{56, 306, 84, 306}));
  EXPECT_EQ(deco[8].xy, (std::vector<double>{60, 310, 240, 390}));

  // vidrio: a white line 6 px down, 14 px in; rings near the right edge, smaller as they rise.
  const auto vid = adornos::adorno("vidrio", COL, CAJA);
  EXPECT_EQ(vid[0].xy, (std::vector<double>{64, 306, 236, 306}));
  EXPECT_EQ(vid[0].fill, "#FFFFFF");
  EXPECT_DOUBLE_EQ(vid[1].xy[0], 50 + 200 * 0.93 - 6);
  EXPECT_DOUBLE_EQ(vid[1].xy[1], 300 + 100 * 0.8 - 6);
  EXPECT_NEAR(vid[3].xy[2] - vid[3].xy[0], 6, 1e-9);
}

TEST(Adornos, TamanosFijosConCualquierCarta) {
  // Offsets are plain pixels: a card half as large again keeps them.
  const adornos::Caja grande{50, 300, 350, 450};
  const auto led = adornos::adorno("led", COL, grande);
  EXPECT_EQ(led[0].xy, (std::vector<double>{54, 304, 346, 446}));
  EXPECT_EQ(led[1].xy, (std::vector<double>{59, 309, 341, 441}));
  const auto got = adornos::adorno("goteo", COL, grande);
  EXPECT_EQ(got[0].xy, (std::vector<double>{60, 300, 340, 304}));
}

TEST(Adornos, ColoresQueFaltan) {
  EXPECT_THROW(adornos::adorno("led", {"#000000", "#111111"}, CAJA), std::out_of_range);
  EXPECT_THROW(adornos::adorno("neon", {"#000000"}, CAJA), std::out_of_range);
  EXPECT_NO_THROW(adornos::adorno("goteo", {"#000000"}, CAJA));
  // Every scene of the program has the colours its style and its particles read.
  for (const auto& [id, e] : ui::ESCENAS) EXPECT_NO_THROW(adornos::adorno(e.estilo, e.colores, CAJA)) << id;
}

}  // namespace
