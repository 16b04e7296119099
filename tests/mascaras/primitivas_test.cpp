// Colour text and mix, gradient, the button painter, and the geometry rules of the mask window.
#include "mascaras/mascara_geometria.h"
#include "mascaras/mascara_primitivas.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {


TEST(Primitivas, ColorDeTexto) {
  // Two # signs are accepted like one, and digits after the sixth are ignored. Fewer than six
  // digits, or one that is not hexadecimal, throws.
  EXPECT_EQ(mascara::color_hexa("##1A2B3C"), (mascara::Rgb{26, 43, 60}));
  EXPECT_EQ(mascara::color_hexa("#1a2b3c99"), (mascara::Rgb{26, 43, 60}));
  for (const char* malo : {"#1A2B", "", "#", "#12345G", "#xx0000"}) EXPECT_THROW(mascara::color_hexa(malo), std::invalid_argument) << malo;
}

TEST(Primitivas, MezclaYDegradado) {
  // The weight is how far the first colour moves towards the second, and the result is truncated:
  // 200 + 55 × 0.25 = 213.75 gives 213.
  EXPECT_EQ(mascara::mezcla_rgb({200, 150, 150}, {255, 255, 255}, 0.25), (mascara::Rgb{213, 176, 176}));
  EXPECT_EQ(mascara::mezcla_rgb({0, 0, 0}, {255, 255, 255}, 0.25), (mascara::Rgb{63, 63, 63}));
  // A single row is first and last at once, and it takes the first colour. With two rows each end
  // has its exact colour.
  const auto uno = mascara::degradado_lineal(3, 1, {10, 20, 30}, {200, 200, 200});
  EXPECT_EQ(uno.pixel(2, 0), (imagen::Color{10, 20, 30, 255}));
  const auto dos = mascara::degradado_lineal(4, 2, {10, 20, 30}, {200, 100, 0});
  EXPECT_EQ(dos.pixel(3, 0), (imagen::Color{10, 20, 30, 255}));
  EXPECT_EQ(dos.pixel(0, 1), (imagen::Color{200, 100, 0, 255}));
}

// Body colour below the centre and icon colour on the left pause bar, plain and hovered.
TEST(Primitivas, BotonYSuIcono) {
  struct Caso {
    mascara::Rgb color;
    bool encima;
    mascara::Rgb cuerpo, icono;
  };
  const mascara::Rgb blanco{255, 255, 255}, oscuro{30, 30, 36};
  // Hovering mixes a quarter of white into the body, and the icon colour must suit the result:
  // (213, 176, 176) is light enough for the dark icon, while (198, 86, 93) still takes white.
  for (const Caso& c : {Caso{{200, 150, 150}, false, {200, 150, 150}, blanco},
                        Caso{{200, 150, 150}, true, {213, 176, 176}, oscuro},
                        Caso{{180, 30, 40}, true, {198, 86, 93}, blanco}}) {
    imagen::Imagen im(200, 200);
    mascara::Pincel d(im);
    mascara::pintar_boton(d, 100, 100, 40, c.color, mascara::Icono::pausa, 1.0, c.encima);
    // The point 28 pixels below the centre is clear of the pause bars and inside radius 40; the
    // one 8 to the left is on a bar.
    const auto cu = im.pixel(100, 128), ic = im.pixel(100 - 8, 100);
    EXPECT_EQ((mascara::Rgb{cu.r, cu.g, cu.b}), c.cuerpo);
    EXPECT_EQ(cu.a, 255);
    EXPECT_EQ((mascara::Rgb{ic.r, ic.g, ic.b}), c.icono);
    // The dark rim reaches 6 pixels beyond the body, and no further.
    EXPECT_EQ(im.pixel(100, 145).a, 255);
    EXPECT_EQ(im.pixel(100, 148).a, 0);
  }
  // A value outside the icons draws none: the centre keeps the body colour.
  imagen::Imagen im(200, 200);
  mascara::Pincel d(im);
  mascara::pintar_boton(d, 100, 100, 40, {20, 90, 160}, static_cast<mascara::Icono>(-1), 1.0, false);
  EXPECT_EQ(im.pixel(100 - 8, 100), (imagen::Color{20, 90, 160, 255}));
}

TEST(Geometria, BotonBajoElPuntero) {
  mascara::Zonas z;
  EXPECT_FALSE(mascara::boton_en(z, 0, 0));
  // Each button reaches 4 pixels past its radius, so the first ends at 124 and the second starts
  // at 106. The shared point 115 is 15 from both centres, so distance cannot decide and list order
  // does.
  z.botones = {{100, 100, 20, mascara::AccionBoton::play, mascara::Icono::pausa}, {130, 100, 20, mascara::AccionBoton::sig, mascara::Icono::sig}};
  EXPECT_EQ(mascara::boton_en(z, 76, 100), mascara::AccionBoton::play);   // distance 24 = r + 4
  EXPECT_FALSE(mascara::boton_en(z, 75, 100));
  EXPECT_EQ(mascara::boton_en(z, 115, 100), mascara::AccionBoton::play);  // inside both: the earlier entry
  EXPECT_EQ(mascara::boton_en(z, 150, 100), mascara::AccionBoton::sig);
}

TEST(Geometria, Tramos) {
  mascara::Gris g(5, 4);
  const std::uint8_t filas[4][5] = {{0, 200, 200, 0, 255}, {127, 128, 127, 128, 127}, {255, 255, 255, 255, 255}, {0, 0, 0, 0, 0}};
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 5; ++x) g.poner(x, y, filas[y][x]);
  // A run is the row, its first x and the x just past its last. 128 counts and 127 does not. The
  // 255 in the last column of row 0 shows that the end of a row closes a run.
  EXPECT_EQ(mascara::tramos(g), (std::vector<mascara::Tramo>{{0, 1, 3}, {0, 4, 5}, {1, 1, 2}, {1, 3, 4}, {2, 0, 5}}));
  EXPECT_TRUE(mascara::tramos(mascara::Gris(0, 7)).empty());
  EXPECT_TRUE(mascara::tramos(mascara::Gris(7, 0)).empty());
  EXPECT_EQ(mascara::tramos(mascara::Gris(3, 2, 255)), (std::vector<mascara::Tramo>{{0, 0, 3}, {1, 0, 3}}));
}

TEST(Geometria, EspacioDelRotulo) {
  struct Caso {
    std::array<int, 2> rotulo;
    int ancho;
    double media;
    std::vector<mascara::Boton> botones;
    std::pair<int, int> banda;
  };
  // A button in the way keeps the label 6 pixels off its edge: 300 + 20 + 6 = 326. The band stays
  // centred on the label, so 74 to the left allows 74 to the right, ending at 474 and not at 520 −
  // 20 − 6 = 494. When a button covers the label's centre the band turns inside out, 416 to 384,
  // which means there is no room.
  const std::vector<Caso> casos{
      {{380, 50}, 760, 10, {}, {0, 760}},
      {{400, 300}, 800, 10, {{300, 305, 20, mascara::AccionBoton::ant, mascara::Icono::ant}, {520, 290, 20, mascara::AccionBoton::sig, mascara::Icono::sig}, {400, 100, 30, mascara::AccionBoton::play, mascara::Icono::play}}, {326, 474}},
      {{400, 300}, 800, 10, {{390, 300, 20, mascara::AccionBoton::play, mascara::Icono::play}, {500, 300, 10, mascara::AccionBoton::sig, mascara::Icono::sig}}, {416, 384}},
      // Exactly r + media + 2 away vertically: not in the way.
      {{400, 300}, 800, 10, {{300, 332, 20, mascara::AccionBoton::ant, mascara::Icono::ant}}, {0, 800}},
  };
  for (const Caso& c : casos) {
    mascara::Zonas z;
    z.rotulo = c.rotulo;
    z.botones = c.botones;
    EXPECT_EQ(mascara::espacio_rotulo(z, c.ancho, c.media), c.banda);
  }
}

}  // namespace
