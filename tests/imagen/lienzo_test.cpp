#include "imagen/lienzo.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using imagen::Color;
using imagen::Imagen;
using imagen::Lienzo;

const Color ROJO{255, 0, 0, 255};
const Color TRANSPARENTE{0, 0, 0, 0};

std::set<int> alfas(const Imagen& img) {
  std::set<int> r;
  for (int y = 0; y < img.alto(); ++y)
    for (int x = 0; x < img.ancho(); ++x) r.insert(img.pixel(x, y).a);
  return r;
}

TEST(Lienzo, ElipseRellenaDentroYFuera) {
  for (bool suave : {true, false}) {
    SCOPED_TRACE(suave ? "suave" : "duro");
    Imagen img(40, 20);
    {
      Lienzo l(img);
      l.suavizado(suave);
      l.elipse(0, 0, 40, 20, imagen::relleno(ROJO));
    }
    EXPECT_EQ(img.pixel(20, 10), ROJO);
    EXPECT_EQ(img.pixel(2, 10), ROJO);  // near the end of the long axis, still inside
    EXPECT_EQ(img.pixel(0, 0), TRANSPARENTE);
    EXPECT_EQ(img.pixel(39, 19), TRANSPARENTE);
    EXPECT_EQ(img.pixel(4, 2), TRANSPARENTE);  // inside the box, outside the ellipse
    const auto a = alfas(img);
    if (suave) {
      EXPECT_GT(a.size(), 2u) << "an anti-aliased edge has partial alpha";
    } else {
      EXPECT_EQ(a, (std::set<int>{0, 255})) << "a hard edge has none";
    }
  }
}

TEST(Lienzo, DibujaSobreLoQueHabia) {
  Imagen img(10, 10, Color{0, 0, 255, 255});
  {
    Lienzo l(img);
    l.rectangulo(0, 0, 5, 10, imagen::relleno(Color{255, 0, 0, 128}));
  }
  const Color c = img.pixel(2, 5);
  EXPECT_NEAR(c.r, 128, 1);
  EXPECT_NEAR(c.b, 127, 1);
  EXPECT_EQ(c.a, 255);
  EXPECT_EQ(img.pixel(7, 5), (Color{0, 0, 255, 255}));
  // Partial alpha of the picture survives the trip through Cairo's premultiplied form.
  Imagen semi(2, 1, Color{200, 100, 50, 100});
  { Lienzo l(semi); }
  EXPECT_LE(std::abs(semi.pixel(0, 0).r - 200), 2);
  EXPECT_EQ(semi.pixel(0, 0).a, 100);
}

TEST(Lienzo, RectanguloRedondeadoYBorde) {
  Imagen img(30, 30);
  Lienzo l(img);
  l.suavizado(false);
  l.rect_redondeado(0, 0, 30, 30, 10, imagen::relleno(ROJO));
  l.rectangulo(10, 10, 20, 20, imagen::Estilo{std::nullopt, Color{0, 255, 0, 255}, 2});
  l.terminar();
  EXPECT_EQ(img.pixel(0, 0).a, 0);    // the rounded corner
  EXPECT_EQ(img.pixel(15, 0), ROJO);  // the straight edge
  EXPECT_EQ(img.pixel(0, 15), ROJO);
  EXPECT_EQ(img.pixel(10, 15), (Color{0, 255, 0, 255}));  // the outline
  EXPECT_EQ(img.pixel(15, 15), ROJO);                     // not filled by the outline
}

TEST(Lienzo, PoligonoSectorYLinea) {
  Imagen img(40, 40);
  Lienzo l(img);
  l.suavizado(false);
  l.poligono({{0, 0}, {20, 0}, {0, 20}}, imagen::relleno(ROJO));
  l.sector(0, 0, 40, 40, 0, 90, imagen::relleno(Color{0, 0, 255, 255}));  // lower-right quarter
  l.linea({{0, 39.5}, {40, 39.5}}, Color{0, 255, 0, 255}, 1);
  l.terminar();
  EXPECT_EQ(img.pixel(2, 2), ROJO);
  EXPECT_EQ(img.pixel(18, 18).a, 0);
  EXPECT_EQ(img.pixel(28, 28), (Color{0, 0, 255, 255}));
  EXPECT_EQ(img.pixel(28, 12).a, 0);  // upper-right quarter stays empty
  EXPECT_EQ(img.pixel(5, 39), (Color{0, 255, 0, 255}));
  EXPECT_EQ(img.pixel(5, 38).a, 0);
}

TEST(Lienzo, TextoYMedida) {
  Imagen img(200, 40);
  Lienzo l(img);
  const imagen::Fuente f{"DejaVu Sans", 20};
  const auto corta = l.medir("Gol", f);
  const auto larga = l.medir("Gol de Chile", f);
  EXPECT_GT(corta.ancho, 10);
  EXPECT_GT(larga.ancho, corta.ancho * 2);
  EXPECT_GT(corta.alto(), 15);
  EXPECT_LT(corta.alto(), 40);
  l.texto(5, 5, "Gol", f, Color{255, 255, 255, 255});
  // Bytes that are not UTF-8 must not leave the canvas unusable.
  l.texto(120, 5, std::string("\xff\xfe", 2), f, Color{255, 255, 255, 255});
  l.rectangulo(190, 30, 200, 40, imagen::relleno(ROJO));
  l.terminar();
  int tinta = 0, fuera = 0;
  for (int y = 0; y < 40; ++y)
    for (int x = 0; x < 115; ++x) {
      if (img.pixel(x, y).a == 0) continue;
      const bool dentro = x >= 5 && x <= 5 + corta.ancho + 1 && y >= 5 && y <= 5 + corta.alto() + 1;
      (dentro ? tinta : fuera)++;
    }
  EXPECT_GT(tinta, 30);
  EXPECT_EQ(fuera, 0);
  EXPECT_EQ(img.pixel(195, 35), ROJO);
}

// Each byte that does not start a whole UTF-8 character is drawn as U+FFFD, one per byte; whole
// characters are drawn as they are.
TEST(Lienzo, TextoQueNoEsUtf8SeDibujaConUnReemplazoPorByte) {
  Imagen img(10, 10);
  Lienzo l(img);
  const imagen::Fuente f{"DejaVu Sans", 20};
  const std::string R = "\xef\xbf\xbd";  // U+FFFD
  struct Caso {
    std::string entrada, como;
  };
  const Caso casos[] = {
      {"\xff\xfe", R + R},
      {"a\xe2\x82" "b", "a" + R + R + "b"},          // a character cut short
      {"\xf0\x9f\x98", R + R + R},                  // cut short at the end
      {"\xed\xa0\x80", R + R + R},                  // a surrogate
      {"\xc0\xaf", R + R},                          // an overlong form
      {"\xf4\x90\x80\x80", R + R + R + R},          // above U+10FFFF
      {std::string("a\0b", 3), "a" + R + "b"},       // a nul byte
      {"x\x80\xbfy", "x" + R + R + "y"},              // stray continuations
      {"\xc2\xa1 \xe2\x82\xac \xf0\x9d\x84\x9e \xef\xbf\xbd", "\xc2\xa1 \xe2\x82\xac \xf0\x9d\x84\x9e \xef\xbf\xbd"},
  };
  for (const Caso& c : casos) {
    const double esperado = l.medir(c.como, f).ancho;
    EXPECT_GT(esperado, 0);
    EXPECT_DOUBLE_EQ(l.medir(c.entrada, f).ancho, esperado) << c.como;
  }
}

TEST(Lienzo, LimpiarReemplazaTodo) {
  Imagen img(4, 4, ROJO);
  {
    Lienzo l(img);
    l.limpiar(Color{1, 2, 3, 0});
  }
  EXPECT_EQ(img.pixel(2, 2).a, 0);
}

// Only the corners are drawn big: every pixel still gets the alpha that drawing the whole
// rectangle at three times the size and reducing it gives, and keeps its colour. Wide, tall,
// too small to split, and square-cornered pictures.
TEST(Lienzo, EsquinasRedondeadasComoDibujadasEnGrande) {
  struct Caso {
    int w, h;
    double radio;
  };
  for (const Caso c : {Caso{300, 90, 14}, Caso{123, 301, 9.5}, Caso{40, 30, 14}, Caso{64, 64, 0}}) {
    SCOPED_TRACE(std::to_string(c.w) + "x" + std::to_string(c.h) + " r=" + std::to_string(c.radio));
    Imagen grande(3 * c.w, 3 * c.h, Color{0, 0, 0, 255});
    {
      Lienzo l(grande);
      l.rect_redondeado(0, 0, 3 * c.w, 3 * c.h, 3 * c.radio, imagen::relleno({255, 255, 255, 255}));
    }
    const Imagen esperada = imagen::escalar(grande, c.w, c.h);
    Imagen img(c.w, c.h, Color{10, 20, 30, 40});
    imagen::redondear_esquinas(img, c.radio);
    int distintos = 0;
    std::set<int> vistas;
    for (int y = 0; y < c.h; ++y)
      for (int x = 0; x < c.w; ++x) {
        const std::uint8_t a = esperada.pixel(x, y).r;
        vistas.insert(a);
        if (img.pixel(x, y) != Color{10, 20, 30, a}) ++distintos;
      }
    EXPECT_EQ(distintos, 0);
    EXPECT_EQ(vistas.size() > 2, c.radio > 0) << "soft corners have partial alpha";
  }
}

}  // namespace
