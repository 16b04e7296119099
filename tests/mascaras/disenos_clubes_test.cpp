// The club designs and the owl, drawn through the design table as the program asks for them:
// their zones at 1.0 and at the masters' 1.25, the buttons' colours, what a pointed-at button
// changes, and that one grain seed gives one picture.
#include "mascaras/disenos.h"
#include "mascaras/mascara.h"
#include "mascaras/mascaras_skins.h"
#include "ayudas.h"

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace {

using mascara::ArteZonas;
using mascara::Boton;
using mascara::AccionBoton;
using mascara::Icono;
using Rgb = std::array<int, 3>;

constexpr std::uint64_t SEMILLA = 20261218;
constexpr Rgb CERRAR{180, 30, 40};

// What a design must give at scale 1.0, in pixels of the art, and the colours of its buttons.
struct Esperado {
  const char* id;
  std::array<int, 2> tam;
  std::array<int, 4> hueco;
  int radio_hueco;
  std::array<int, 2> rotulo;
  std::optional<std::string> rotulo_color;
  std::array<Boton, 7> botones;
  Rgb c_boton, c_play;
  mascara::AccionBoton encima;  // the button pointed at in the comparison below
};

// The seven buttons in the finish's order from the transport row, the volume column, back and
// close, with the radii of the common rule.
std::array<Boton, 7> comunes(int tx, int ty, int sep, int vx, int vy0, int vy1, int bx, int by, int cx, int cy) {
  return {{{tx - sep, ty, 22, AccionBoton::ant, Icono::ant},
           {tx, ty, 28, AccionBoton::play, Icono::pausa},
           {tx + sep, ty, 22, AccionBoton::sig, Icono::sig},
           {vx, vy0, 21, AccionBoton::vol_mas, Icono::vmas},
           {vx, vy1, 21, AccionBoton::vol_menos, Icono::vmenos},
           {bx, by, 21, AccionBoton::volver, Icono::volver},
           {cx, cy, 15, AccionBoton::cerrar, Icono::cerrar}}};
}
// The club layout of the common club finish, with the design's close button.
std::array<Boton, 7> club(int cx, int cy) { return comunes(410, 690, 72, 712, 350, 440, 108, 395, cx, cy); }

const std::vector<Esperado>& casos() {
  static const std::vector<Esperado> v{
      {"colocolo", {820, 760}, {210, 300, 610, 530}, 0, {410, 572}, "#FFFFFF",
       comunes(410, 724, 76, 718, 330, 420, 102, 420, 690, 100), {6, 6, 10}, {70, 72, 82}, AccionBoton::play},
      {"ucatolica", {820, 760}, {210, 300, 610, 530}, 0, {410, 572}, "#FFFFFF",
       comunes(410, 724, 76, 718, 330, 420, 102, 420, 690, 100), {10, 44, 110}, {36, 104, 196}, AccionBoton::ant},
      {"unionespanola", {820, 760}, {210, 300, 610, 530}, 0, {410, 590}, "#FFFFFF", club(700, 120),
       {200, 30, 45}, {238, 196, 72}, AccionBoton::sig},
      {"audax", {820, 760}, {210, 300, 610, 530}, 0, {410, 590}, "#FFFFFF", club(700, 120), {0, 135, 62},
       {206, 30, 40}, AccionBoton::vol_mas},
      {"palestino", {820, 760}, {210, 300, 610, 530}, 0, {410, 590}, "#FFFFFF", club(680, 130), {206, 17, 38},
       {0, 122, 61}, AccionBoton::vol_menos},
      {"realmadrid", {820, 760}, {210, 300, 610, 530}, 0, {410, 590}, "#2A1A00", club(690, 150),
       {150, 108, 24}, {238, 196, 72}, AccionBoton::volver},
      {"barcelona", {820, 760}, {210, 300, 610, 530}, 0, {410, 590}, "#FFFFFF", club(690, 110), {31, 91, 176},
       {196, 21, 90}, AccionBoton::cerrar},
      {"river", {820, 760}, {210, 300, 610, 530}, 0, {410, 590}, "#FFFFFF", club(690, 150), {130, 10, 20},
       {226, 30, 48}, AccionBoton::play},
      {"boca", {820, 760}, {210, 300, 610, 530}, 0, {410, 590}, "#10204A", club(700, 120), {10, 34, 90},
       {243, 178, 41}, AccionBoton::vol_mas},
      {"cobreloa", {820, 680}, {210, 250, 610, 480}, 0, {410, 563}, "#FFFFFF",
       comunes(410, 632, 72, 690, 300, 390, 130, 345, 610, 52), {176, 62, 6}, {246, 248, 252}, AccionBoton::volver},
      // The owl places its own buttons (22 for the side ones, 16 for close), has a shield hole
      // whose point reaches y 506 with round top corners of 26, and no label colour.
      {"udechile", {820, 750}, {210, 252, 610, 506}, 26, {410, 566}, std::nullopt,
       {{{340, 706, 22, AccionBoton::ant, Icono::ant},
         {410, 706, 28, AccionBoton::play, Icono::pausa},
         {480, 706, 22, AccionBoton::sig, Icono::sig},
         {742, 318, 22, AccionBoton::vol_mas, Icono::vmas},
         {728, 412, 22, AccionBoton::vol_menos, Icono::vmenos},
         {85, 365, 22, AccionBoton::volver, Icono::volver},
         {600, 50, 16, AccionBoton::cerrar, Icono::cerrar}}},
       {208, 58, 79}, {246, 248, 252}, AccionBoton::sig},
  };
  return v;
}

// A design value at scale 1.25: truncated on the 2.5× canvas, then halved rounding down.
int a_125(int v) { return static_cast<int>(v * 2.5) / 2; }

ArteZonas dibujar(const Esperado& c, double e, mascara::Encima encima = {}) {
  return mascaras_skins::generar(c.id, e, encima, SEMILLA);
}

Rgb color_en(const imagen::Imagen& im, int x, int y) {
  const imagen::Color p = im.pixel(x, y);
  return {p.r, p.g, p.b};
}

::testing::AssertionResult cerca(const Rgb& visto, const Rgb& esperado, int tolerancia = 2) {
  for (int i = 0; i < 3; ++i)
    if (std::abs(visto[i] - esperado[i]) > tolerancia)
      return ::testing::AssertionFailure() << "(" << visto[0] << ", " << visto[1] << ", " << visto[2]
                                           << ") en lugar de (" << esperado[0] << ", " << esperado[1] << ", "
                                           << esperado[2] << ")";
  return ::testing::AssertionSuccess();
}

// Under the icon and below the gloss, inside the rim: the button's own face colour.
Rgb cara_del_boton(const imagen::Imagen& im, const Boton& b) {
  return color_en(im, b.x, b.y + static_cast<int>(0.72 * b.r));
}

Rgb color_de(const Esperado& c, const Boton& b) {
  return b.accion == AccionBoton::cerrar ? CERRAR : b.accion == AccionBoton::play ? c.c_play : c.c_boton;
}

Rgb aclarado(const Rgb& c) {
  Rgb r;
  for (int i = 0; i < 3; ++i) r[i] = static_cast<int>(c[i] + (255 - c[i]) * 0.25);
  return r;
}

// The zones against the design's figures, at scale e (1.0 or the masters' 1.25). The hole is
// clear where the zones say, and the art around it opaque: the middle of the hole, a point
// just above its top edge and one just left of its left edge.
void comprobar_zonas(const Esperado& c, const ArteZonas& az, double e, bool maestra) {
  auto esc = [e](int v) { return e == 1.0 ? v : a_125(v); };
  const mascara::Zonas& z = az.zonas;
  EXPECT_EQ(az.arte.ancho(), esc(c.tam[0]));
  EXPECT_EQ(az.arte.alto(), esc(c.tam[1]));
  ASSERT_TRUE(z.hueco.has_value());
  for (int i = 0; i < 4; ++i) EXPECT_NEAR((*z.hueco)[i], c.hueco[i] * e, 1.0) << "hueco[" << i << "]";
  EXPECT_EQ(z.radio_hueco, esc(c.radio_hueco));
  EXPECT_EQ(z.rotulo, (std::array<int, 2>{esc(c.rotulo[0]), esc(c.rotulo[1])}));
  if (maestra)  // a master keeps a missing label colour as the white it means
    EXPECT_EQ(z.rotulo_color.value_or("#FFFFFF"), c.rotulo_color.value_or("#FFFFFF"));
  else
    EXPECT_EQ(z.rotulo_color, c.rotulo_color);
  ASSERT_EQ(z.botones.size(), c.botones.size());
  for (std::size_t i = 0; i < c.botones.size(); ++i) {
    const Boton& b = c.botones[i];
    EXPECT_EQ(z.botones[i], (Boton{esc(b.x), esc(b.y), esc(b.r), b.accion, b.icono})) << "botón " << i;
  }
  ASSERT_TRUE(z.hueco_mascara.has_value());
  const auto [x0, y0, x1, y1] = *z.hueco;
  const int mx = (x0 + x1) / 2, my = (y0 + y1) / 2;
  EXPECT_EQ(z.hueco_mascara->at(mx, my), 255);
  EXPECT_EQ(az.arte.pixel(mx, my).a, 0);
  EXPECT_EQ(az.arte.pixel(mx, y0 - 4).a, 255);
  EXPECT_EQ(az.arte.pixel(x0 - 4, my).a, 255);
}

// Test names and failure messages show the theme id.
void PrintTo(const Esperado& c, std::ostream* os) { *os << c.id; }

class DisenoClub : public ::testing::TestWithParam<Esperado> {};

// Drawn at 1.0, the zones come out at the design's own figures and the buttons wear the
// design's colours.
TEST_P(DisenoClub, ZonasYColoresALaEscalaNormal) {
  const Esperado& c = GetParam();
  SCOPED_TRACE(c.id);
  const ArteZonas az = dibujar(c, 1.0);
  comprobar_zonas(c, az, 1.0, false);
  for (std::size_t i = 0; i < c.botones.size() && i < az.zonas.botones.size(); ++i)
    EXPECT_TRUE(cerca(cara_del_boton(az.arte, az.zonas.botones[i]), color_de(c, c.botones[i])))
        << "botón " << mascara::nombre(c.botones[i].accion);
}

// The master the build drew at 1.25 is whole on disk and carries the same figures taken
// through the canvas's rounding.
TEST_P(DisenoClub, MaestraALaEscalaDeLasMaestras) {
  const Esperado& c = GetParam();
  SCOPED_TRACE(c.id);
  ASSERT_TRUE(mascara::tiene_mascara(c.id, prueba::MAESTRAS)) << "sin maestra en " << prueba::MAESTRAS;
  const auto az = mascara::cargar_pre(c.id, mascara::ESCALA_MAESTRA, prueba::MAESTRAS);
  ASSERT_TRUE(az.has_value());
  comprobar_zonas(c, *az, mascara::ESCALA_MAESTRA, true);
}

// Drawn twice with one seed the art is the same to the byte; pointing at a button lightens
// that button, a quarter of the way to white, and changes nothing else. Drawn small: what is
// checked does not depend on the scale.
TEST_P(DisenoClub, UnaSemillaUnDibujoYEncimaSoloCambiaSuBoton) {
  const Esperado& c = GetParam();
  SCOPED_TRACE(c.id);
  constexpr double e = 0.5;
  const ArteZonas a = dibujar(c, e);
  const ArteZonas b = dibujar(c, e);
  EXPECT_TRUE(a.arte == b.arte);
  EXPECT_EQ(a.zonas.hueco_mascara, b.zonas.hueco_mascara);
  EXPECT_EQ(a.zonas.botones, b.zonas.botones);

  const ArteZonas s = dibujar(c, e, c.encima);
  EXPECT_EQ(s.zonas.botones, a.zonas.botones);
  EXPECT_EQ(s.zonas.hueco, a.zonas.hueco);
  std::size_t i = 0;
  while (i < c.botones.size() && c.botones[i].accion != c.encima) ++i;
  ASSERT_LT(i, c.botones.size());
  ASSERT_LT(i, a.zonas.botones.size());
  const Boton& bt = a.zonas.botones[i];
  // The button with its dark halo (6 units beyond its radius) and the reduction's reach.
  const double alcance = (c.botones[i].r + 6) * e + 5;
  int distintos = 0, fuera = 0;
  for (int y = 0; y < a.arte.alto(); ++y)
    for (int x = 0; x < a.arte.ancho(); ++x)
      if (a.arte.pixel(x, y) != s.arte.pixel(x, y)) {
        ++distintos;
        if (std::hypot(x - bt.x, y - bt.y) > alcance) ++fuera;
      }
  EXPECT_GT(distintos, 0);
  EXPECT_EQ(fuera, 0) << "píxeles cambiados lejos del botón " << mascara::nombre(c.encima);
  // A small button's face is only a few pixels across: the reduction blends in its rim.
  EXPECT_TRUE(cerca(cara_del_boton(s.arte, bt), aclarado(color_de(c, c.botones[i])), 10));
}

INSTANTIATE_TEST_SUITE_P(Disenos, DisenoClub, ::testing::ValuesIn(casos()),
                         [](const ::testing::TestParamInfo<Esperado>& i) { return std::string(i.param.id); });

}  // namespace
