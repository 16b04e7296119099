// The drawing kit: canvas sizes, flat and shaded pieces, outlines and the finish.
#include "mascaras/mascaras_arte.h"

#include <gtest/gtest.h>

#include <cmath>
#include <stdexcept>

namespace {

namespace arte = mascaras_arte;

imagen::Color px(const imagen::Imagen& im, int x, int y) { return im.pixel(x, y); }

TEST(Lienzo, TamanoYEscala) {
  struct Caso {
    std::pair<int, int> tam;
    double escala, e;
    int W, H;
  };
  for (const Caso& c : {Caso{{820, 760}, 1.0, 2.0, 1640, 1520}, Caso{{820, 760}, 1.25, 2.5, 2050, 1900},
                        Caso{{821, 760}, 0.75, 1.5, 1231, 1140}}) {
    arte::Lienzo L(c.tam, c.escala, 1);
    EXPECT_DOUBLE_EQ(L.e, c.e);
    EXPECT_EQ(L.W, c.W);
    EXPECT_EQ(L.H, c.H);
    EXPECT_EQ(L.im.ancho(), c.W);
    EXPECT_EQ(px(L.im, 0, 0), (imagen::Color{0, 0, 0, 0}));
  }
  arte::Lienzo L({820, 760}, 1.25, 1);
  EXPECT_DOUBLE_EQ(L.P(410, 300).x, 1025.0);
  EXPECT_DOUBLE_EQ(L.P(410, 300).y, 750.0);
}

TEST(Lienzo, MezclaTrunca) {
  EXPECT_EQ(arte::m({0, 0, 0}, {255, 255, 255}, 0.5), (arte::Rgb{127, 127, 127}));
  EXPECT_EQ(arte::m({10, 20, 30}, {200, 100, 0}, 0.0), (arte::Rgb{10, 20, 30}));
  EXPECT_EQ(arte::m({10, 20, 30}, {200, 100, 0}, 1.0), (arte::Rgb{200, 100, 0}));
  // 255 × 0.25 = 63.75 and 30 − 30 × 0.25 = 22.5 both go toward zero.
  EXPECT_EQ(arte::m({0, 0, 30}, {255, 255, 0}, 0.25), (arte::Rgb{63, 63, 22}));
}

// Flat pieces paste per channel through the mask: a half-covered pixel on a transparent canvas
// comes out darker with alpha 128; alfa 255 replaces, alfa 128 lets the earlier piece show.
TEST(Lienzo, PlanoPegaPorCanal) {
  arte::Lienzo L({100, 100}, 0.5, 1);  // 100 × 100 canvas pixels
  const arte::Dibujar nada = [](arte::Trazo&, arte::Lienzo&) {};
  L.plano(nada, {200, 100, 50});
  EXPECT_EQ(L.im, arte::Lienzo({100, 100}, 0.5, 1).im);

  const arte::Dibujar medio = [](arte::Trazo& d, arte::Lienzo&) { d.rectangulo(10, 10, 20, 20, 128); };
  L.plano(medio, {200, 100, 50});
  // round(200 × 128 / 255) = 100, round(100 × 128 / 255) = 50, round(50 × 128 / 255) = 25.
  EXPECT_EQ(px(L.im, 15, 15), (imagen::Color{100, 50, 25, 128}));

  const arte::Dibujar cuadro = [](arte::Trazo& d, arte::Lienzo&) { d.rectangulo(40, 40, 60, 60); };
  L.plano(cuadro, {255, 0, 0});
  L.plano(cuadro, {0, 0, 255});
  EXPECT_EQ(px(L.im, 50, 50), (imagen::Color{0, 0, 255, 255}));
  L.plano(cuadro, {0, 255, 0}, 128);
  const auto c = px(L.im, 50, 50);
  EXPECT_EQ(c.a, 255);
  EXPECT_GT(c.b, 100);
  EXPECT_GT(c.g, 100);
}

TEST(Lienzo, LineasSoloEnLosBordes) {
  arte::Lienzo L({100, 100}, 0.5, 1);
  L.lineas(arte::Gris(L.W, L.H), {255, 255, 255});
  EXPECT_EQ(L.im, arte::Lienzo({100, 100}, 0.5, 1).im);
  const arte::Gris mk = L.mascara([](arte::Trazo& d, arte::Lienzo&) { d.rectangulo(20, 20, 80, 80); });
  L.lineas(mk, {255, 255, 255});
  EXPECT_EQ(px(L.im, 20, 50), (imagen::Color{150, 150, 150, 150}));  // the shape's edge
  EXPECT_EQ(px(L.im, 50, 50).a, 0);                                    // inside
  EXPECT_EQ(px(L.im, 10, 50).a, 0);                                    // outside
}

// Colours of a shaded piece: inside, away from its edges, the gradient colour times one grain
// factor (225..255) for the three channels alike; the bevel leaves it alone. On the rim facing
// down and right the bevel darkens below what the grain alone could give.
TEST(Sombreado, InteriorEsElDegradado) {
  arte::Lienzo L({400, 400}, 1.0, 7);
  const arte::Rgb claro{240, 200, 120}, osc{60, 40, 20};
  const arte::Gris mk = L.mascara([](arte::Trazo& d, arte::Lienzo&) { d.rectangulo(100, 100, 700, 700); });
  const imagen::Imagen pieza = L.sombreado(mk, claro, osc);
  auto grano_posible = [&](int x, int y) {
    const arte::Rgb g = arte::m(claro, osc, y / 799.0);
    const auto c = px(pieza, x, y);
    for (int f = 225; f <= 255; ++f)
      if (c.r == g[0] * f / 255 && c.g == g[1] * f / 255 && c.b == g[2] * f / 255) return true;
    return false;
  };
  int fuera = 0;
  for (int y = 200; y < 600; y += 7)
    for (int x = 200; x < 600; x += 7) fuera += !grano_posible(x, y);
  EXPECT_EQ(fuera, 0);
  EXPECT_EQ(px(pieza, 400, 400).a, 255);
  // Bottom-right rim: darker than the darkest grain.
  const arte::Rgb g = arte::m(claro, osc, 697 / 799.0);
  EXPECT_LT(px(pieza, 697, 697).r, g[0] * 225 / 255);
  // The drop shadow falls below and to the right, translucent; nothing far away.
  EXPECT_GT(px(pieza, 706, 712).a, 0);
  EXPECT_LT(px(pieza, 706, 712).a, 120);
  EXPECT_EQ(px(pieza, 20, 20).a, 0);
}

TEST(Sombreado, UnaSemillaUnArte) {
  auto dibujar = [](std::uint64_t semilla) {
    arte::Lienzo L({200, 200}, 0.5, semilla);
    L.capa([](arte::Trazo& d, arte::Lienzo&) { d.elipse(20, 20, 180, 180); }, {200, 200, 200}, {50, 50, 50}, 90);
    return L.im;
  };
  EXPECT_EQ(dibujar(3), dibujar(3));
  EXPECT_NE(dibujar(3), dibujar(4));
}

// A piece that touches the bottom edge has its shadow come back at the top.
TEST(Sombreado, LaSombraDaLaVuelta) {
  arte::Lienzo L({100, 100}, 1.0, 1);
  const arte::Gris mk = L.mascara([](arte::Trazo& d, arte::Lienzo&) { d.rectangulo(60, 150, 140, 200); });
  const auto pieza = L.sombreado(mk, {200, 200, 200}, {100, 100, 100});
  EXPECT_GT(px(pieza, 110, 3).a, 0);
  EXPECT_EQ(px(pieza, 110, 60).a, 0);
}

TEST(Contornos, CuentasYPuntos) {
  auto cerca = [](arte::Punto p, double x, double y) { return std::abs(p.x - x) < 1e-9 && std::abs(p.y - y) < 1e-9; };
  const arte::Puntos r = arte::pts_rect(0, 0, 100, 50, 10);
  ASSERT_EQ(r.size(), 36u);
  EXPECT_TRUE(cerca(r[0], 0, 10));
  EXPECT_TRUE(cerca(r[8], 10, 0));
  EXPECT_TRUE(cerca(r[9], 90, 0));
  EXPECT_TRUE(cerca(r[17], 100, 10));
  EXPECT_TRUE(cerca(r[18], 100, 40));
  EXPECT_TRUE(cerca(r[26], 90, 50));
  EXPECT_TRUE(cerca(r[27], 10, 50));
  EXPECT_TRUE(cerca(r[35], 0, 40));

  const arte::Puntos e = arte::pts_escudo(0, 0, 100, 100, 10, 20);
  ASSERT_EQ(e.size(), 43u);
  EXPECT_TRUE(cerca(e[22], 100, 96));  // (x1, yb)
  EXPECT_TRUE(cerca(e[32], 50, 116));  // the tip
  EXPECT_NEAR(e[42].x, 0, 1e-9);
  EXPECT_NEAR(e[42].y, 96, 1e-9);

  const arte::Puntos a = arte::pts_arco(0, 0, 100, 100);
  ASSERT_EQ(a.size(), 29u);
  EXPECT_TRUE(cerca(a[1], a[2].x, a[2].y));
  EXPECT_NEAR(a[2 + 12].x, 50, 1e-9);
  EXPECT_NEAR(a[2 + 12].y, 0, 1e-9);

  const arte::Puntos o = arte::pts_ojival(0, 0, 100, 200);
  ASSERT_EQ(o.size(), 36u);
  EXPECT_NEAR(o[17].x, 50, 1e-9);
  EXPECT_NEAR(o[17].y, 0, 1e-9);
  EXPECT_NEAR(o[18].x, 50, 1e-9);
  const arte::Puntos semi = arte::pts_ojival(0, 0, 100, 200, 16, 0.5);
  EXPECT_NEAR(semi[1].y, 50, 1e-9);  // the springing line w/2 below y0

  const arte::Puntos t = arte::pts_tubo(0, 0, 200, 100);
  ASSERT_EQ(t.size(), 40u);
  EXPECT_TRUE(cerca(t[0], 200, 50));
  // The square root of a cosine that is zero only up to rounding.
  EXPECT_NEAR(t[10].x, 100, 1e-5);
  EXPECT_NEAR(t[10].y, 100, 1e-9);
  EXPECT_NEAR(t[5].x - 100, 100 * std::pow(2, -0.25), 1e-9);

  const arte::Puntos s = arte::pts_poligono_estrella(50, 50, 40, 20);
  ASSERT_EQ(s.size(), 10u);
  EXPECT_NEAR(s[0].x, 50, 1e-9);
  EXPECT_NEAR(s[0].y, 10, 1e-9);
}

TEST(Contornos, CeroPuntos) {
  EXPECT_THROW(arte::pts_rect(0, 0, 10, 10, 2, 0), std::domain_error);
  EXPECT_THROW(arte::pts_escudo(0, 0, 10, 10, 2, 3, 0), std::domain_error);
  EXPECT_THROW(arte::pts_arco(0, 0, 10, 10, 0), std::domain_error);
  EXPECT_THROW(arte::pts_ojival(0, 0, 10, 10, 0), std::domain_error);
  EXPECT_TRUE(arte::pts_tubo(0, 0, 10, 10, 0).empty());
  EXPECT_TRUE(arte::pts_poligono_estrella(0, 0, 10, 5, 0).empty());
  EXPECT_THROW(arte::pts_ojival(0, 0, 10, 10, 16, 0.2), std::domain_error);
  EXPECT_THROW(arte::pts_ojival(5, 0, 5, 10), std::domain_error);
}

TEST(Planos, MaximoYDesplazamiento) {
  arte::Gris g(9, 9);
  g.poner(4, 4, 200);
  const arte::Gris d = arte::maximo(g, 5);
  EXPECT_EQ(d.at(2, 2), 200);
  EXPECT_EQ(d.at(6, 6), 200);
  EXPECT_EQ(d.at(1, 4), 0);
  arte::Gris borde(5, 5);
  borde.poner(0, 0, 9);
  EXPECT_EQ(arte::maximo(borde, 3).at(1, 1), 9);
  const arte::Gris s = arte::desplazar(g, 6, -5);
  EXPECT_EQ(s.at(1, 8), 200);  // 4 + 6 wraps to 1, 4 − 5 wraps to 8
  EXPECT_EQ(arte::caja(g), (std::array<int, 4>{4, 4, 5, 5}));
  EXPECT_FALSE(arte::caja(arte::Gris(3, 3)));
}

// The finish at 1.25: zones truncated on the canvas and floor-divided by 2.
TEST(Terminar, ZonasAEscala) {
  arte::Lienzo L({820, 760}, 1.25, 1);
  L.plano([](arte::Trazo& d, arte::Lienzo& l) { d.rectangulo(0, 0, l.W, l.H); }, {40, 40, 40});
  const auto r = L.terminar(arte::pts_rect(210, 300, 610, 530, 20), {410, 690, 72}, {712, 350, 440}, {108, 395},
                            {640, 140}, {410, 590}, {20, 120, 220});
  EXPECT_EQ(r.arte.ancho(), 1025);
  EXPECT_EQ(r.arte.alto(), 950);
  const auto& b = r.zonas.botones;
  ASSERT_EQ(b.size(), 7u);
  EXPECT_EQ((std::array<int, 3>{b[0].x, b[1].x, b[2].x}), (std::array<int, 3>{422, 512, 602}));
  EXPECT_EQ(b[1].y, 862);
  EXPECT_EQ((std::array<int, 4>{b[0].r, b[1].r, b[3].r, b[6].r}), (std::array<int, 4>{27, 35, 26, 18}));
  EXPECT_EQ(b[1].accion, mascara::AccionBoton::play);
  EXPECT_EQ(b[1].icono, mascara::Icono::pausa);
  EXPECT_EQ(r.zonas.rotulo, (std::array<int, 2>{512, 737}));
  EXPECT_EQ(r.zonas.radio_hueco, 0);
  ASSERT_TRUE(r.zonas.hueco);
  EXPECT_NEAR((*r.zonas.hueco)[0], 262, 1);
  EXPECT_NEAR((*r.zonas.hueco)[3], 662, 1);
  EXPECT_EQ(px(r.arte, 512, 480).a, 0);  // the hole
  EXPECT_EQ(px(r.arte, 100, 100).a, 255);
  // The close button is red whatever the button colour; the others take c_boton.
  const auto cierre = px(r.arte, b[6].x, b[6].y + b[6].r * 7 / 10);
  EXPECT_NEAR(cierre.r, 180, 3);
  EXPECT_NEAR(cierre.g, 30, 3);
  const auto otro = px(r.arte, b[3].x, b[3].y + b[3].r * 7 / 10);
  EXPECT_NEAR(otro.b, 220, 3);
}

TEST(Terminar, BordesDelLienzo) {
  // An odd canvas width loses its last column.
  arte::Lienzo impar({821, 100}, 0.75, 1);
  ASSERT_EQ(impar.W, 1231);
  const auto r = impar.terminar(arte::pts_rect(-500, -500, -400, -400, 5), {410, 50, 72}, {700, 30, 70}, {100, 50},
                                {780, 20}, {410, 50}, {60, 60, 60});
  EXPECT_EQ(r.arte.ancho(), 615);
  // A hole wholly outside the canvas: no cut, no hueco.
  EXPECT_FALSE(r.zonas.hueco);
  ASSERT_TRUE(r.zonas.hueco_mascara);
  EXPECT_FALSE(arte::caja(*r.zonas.hueco_mascara));
}

// encima lightens only the button whose action it names; "pausa" is an icon, not an action.
TEST(Terminar, EncimaAclaraSoloSuBoton) {
  auto dibujar = [](std::string_view encima) {  // a word as a pointer-over asks it
    arte::Lienzo L({400, 300}, 0.5, 1);
    return L.terminar(arte::pts_rect(100, 60, 300, 160, 10), {200, 240, 70}, {360, 100, 180}, {40, 150}, {360, 30},
                      {200, 200}, {60, 60, 200}, std::nullopt, "#FFFFFF", mascara::accion_boton(encima));
  };
  const auto nada = dibujar({}), play = dibujar("play"), pausa = dibujar("pausa");
  EXPECT_EQ(nada.arte, pausa.arte);
  const auto& b = nada.zonas.botones[1];
  const auto c0 = px(nada.arte, b.x, b.y + b.r * 7 / 10), c1 = px(play.arte, b.x, b.y + b.r * 7 / 10);
  EXPECT_GT(c1.r, c0.r + 20);
  const auto& v = nada.zonas.botones[3];
  EXPECT_EQ(px(nada.arte, v.x, v.y), px(play.arte, v.x, v.y));
}

TEST(Reducir, SinRadioYUmbralDelHueco) {
  arte::Zonas z;
  z.rotulo = {101, 51};
  z.botones = {{11, 21, 9, mascara::AccionBoton::play, mascara::Icono::pausa}};
  const auto r = arte::reducir(imagen::Imagen(40, 20, imagen::Color{255, 0, 0, 255}), z, 2);
  EXPECT_EQ(r.zonas.radio_hueco, 0);
  EXPECT_EQ(r.zonas.rotulo, (std::array<int, 2>{50, 25}));
  EXPECT_EQ(r.zonas.botones[0], (mascara::Boton{5, 10, 4, mascara::AccionBoton::play, mascara::Icono::pausa}));
  EXPECT_EQ(r.arte.ancho(), 20);
  EXPECT_EQ(r.arte.alto(), 10);
}

}  // namespace
