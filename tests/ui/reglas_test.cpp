// The kit's pure rules: wheel steps, colour mixing, initials, poster fitting, scene cropping.
#include "imagen/imagen.h"
#include "ui/escenas.h"
#include "ui/mezcla.h"
#include "ui/rueda.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// pasos_de adds each delta to a remainder kept under the key, returns one step per full 120 and
// keeps what is left, cut toward zero. With {100, 100} the first call gives 0, then the sum of 200
// gives 1 and leaves 80. A change of sign drops the old remainder first: after 60, a -60 starts
// again at -60, and the next -60 completes the step of -1.
TEST(Rueda, PasosDeUnaClave) {
  struct Caso {
    const char* nombre;
    std::vector<long> deltas;
    std::vector<long> pasos;
    long resto;
  };
  const std::vector<Caso> casos = {
      {"una muesca", {120}, {1}, 0},
      {"una muesca abajo", {-120}, {-1}, 0},
      {"dos muescas", {240}, {2}, 0},
      {"guarda el resto", {250}, {2}, 10},
      {"resto negativo", {-130}, {-1}, -10},
      {"panel tactil", {15, 15, 15, 15, 15, 15, 15, 15}, {0, 0, 0, 0, 0, 0, 0, 1}, 0},
      {"cambio de sentido suelta el resto", {60, -60, -60}, {0, 0, -1}, 0},
      {"delta cero no toca el resto", {50, 0}, {0, 0}, 50},
      {"resto y muesca", {100, 100}, {0, 1}, 80},
  };
  for (const auto& c : casos) {
    std::string clave = std::string("prueba:") + c.nombre;
    // The remainders live in shared state that outlasts a test, so the key is cleared to make the
    // case start from zero even when the tests are repeated in one process.
    ui::RUEDA_EST().erase(clave);
    for (std::size_t i = 0; i < c.deltas.size(); ++i)
      EXPECT_EQ(ui::pasos_de(c.deltas[i], clave), c.pasos[i]) << c.nombre << " #" << i;
    EXPECT_EQ(ui::RUEDA_EST().at(clave).acum, c.resto) << c.nombre;
  }
}

TEST(Rueda, CadaClaveGuardaSuResto) {
  ui::RUEDA_EST().erase("prueba_guia");
  ui::RUEDA_EST().erase("prueba_ajustes");
  // The calls are interleaved on purpose: 60 + 60 on the first key makes a step while the second
  // key still holds its own 60. A single shared remainder would give the step one call too early.
  EXPECT_EQ(ui::pasos_de(60, "prueba_guia"), 0);
  EXPECT_EQ(ui::pasos_de(60, "prueba_ajustes"), 0);
  EXPECT_EQ(ui::pasos_de(60, "prueba_guia"), 1);
  EXPECT_EQ(ui::RUEDA_EST().at("prueba_ajustes").acum, 60);
}

TEST(Rueda, EventoDeX11) {
  // Button-4/5 reach the handlers as ±120.
  tk::Evento arriba, abajo;
  arriba.delta = 120;
  abajo.delta = -120;
  // Both events use the same key, so the second result also shows that a full notch leaves no
  // remainder behind.
  ui::RUEDA_EST().erase("prueba_x11");
  EXPECT_EQ(ui::pasos_de(arriba, "prueba_x11"), 1);
  EXPECT_EQ(ui::pasos_de(abajo, "prueba_x11"), -1);
}

TEST(Rueda, PuntoDentro) {
  struct Caso {
    int x, y;
    bool dentro;
  };
  // The far edges are exclusive: for a 100 × 30 area, x runs from 0 to 99 and y from 0 to 29.
  const std::vector<Caso> casos = {{0, 0, true},    {99, 29, true}, {100, 10, false},
                                   {10, 30, false}, {-1, 5, false}, {5, -1, false}};
  for (const auto& c : casos) EXPECT_EQ(rueda::punto_dentro(c.x, c.y, 100, 30), c.dentro) << c.x << "," << c.y;
}

TEST(Mezcla, RedondeaMitadesAlPar) {
  struct Caso {
    const char* a;
    const char* b;
    double t;
    const char* espera;
  };
  // Each channel is a + (b - a) × t, rounded on its own. For #102030 toward white at 0.25, red is
  // 16 + 239 × 0.25 = 75.75, so 76 or 4C. The result is in capitals even at t = 0, where the
  // colour itself does not change.
  const std::vector<Caso> casos = {
      {"#000000", "#FFFFFF", 0.5, "#808080"},  // 127.5 to the even 128
      {"#000000", "#030303", 0.5, "#020202"},  // 1.5 to 2
      {"#000000", "#050505", 0.5, "#020202"},  // 2.5 to the even 2
      {"#abcdef", "#000000", 0.0, "#ABCDEF"},
      {"#000000", "#a0b0c0", 1.0, "#A0B0C0"},
      {"#102030", "#FFFFFF", 0.25, "#4C5864"},
      {"#C23B4E", "#0B1322", 0.4, "#792B3C"},
  };
  for (const auto& c : casos) EXPECT_EQ(ui::mezcla_color(c.a, c.b, c.t), c.espera) << c.a << " " << c.b << " " << c.t;
}

TEST(Mezcla, SoloColoresHex) {
  for (const char* malo : {"red", "#12345", "#1234567", "#GG0000", ""})
    EXPECT_THROW(ui::mezcla_color(malo, "#000000", 0.5), std::invalid_argument) << malo;
}

TEST(Siglas, Casos) {
  struct Caso {
    const char* nombre;
    const char* espera;
  };
  // Several usable words give their initials, at most three, while a single one gives its first
  // three letters: "Valencia CF" loses CF and becomes VAL. Joining words, bare numbers and
  // bracketed text are passed over. When nothing usable is left the first character stands in, as
  // with "1860", and an empty name gives a dot. Letters count as characters, not bytes, or Ñ would
  // be split.
  const std::vector<Caso> casos = {
      {"Le Havre", "LH"},
      {"Paris Saint-Germain", "PSG"},
      {"Boca", "BOC"},
      {"Colo-Colo", "CC"},
      {"Club Atlético Tigre", "AT"},
      {"Rayo de Vallecano", "RV"},
      {"Valencia CF", "VAL"},
      {"Deportes Iquique (CHI)", "DI"},
      {"Schalke 04 Gelsenkirchen", "SG"},
      {"Real_Betis", "RB"},
      {"Manchester United Football Club", "MUF"},
      {"Ñublense", "ÑUB"},
      {"1860", "1"},
      {"el", "E"},
      {"", "·"},
      {"   ", " "},
      {"(sin) (nada)", "("},
  };
  for (const auto& c : casos) EXPECT_EQ(ui::siglas_de(c.nombre), c.espera) << '"' << c.nombre << '"';
}

// Red rises from 0 at the left edge to 255 at the right, so a pixel's red tells which source
// column it came from. The width must be at least 2, since the ramp divides by w - 1.
imagen::Imagen cuadros(int w, int h) {
  imagen::Imagen img(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      img.poner(x, y, {static_cast<std::uint8_t>(x * 255 / (w - 1)), 40, 200, 255});
  return img;
}

// To cover 150 × 225 the square is scaled to 225 × 225, and the 75 spare columns are cut equally,
// 37.5 a side or a sixth of the width. The tolerance of 6 leaves room for resampling.
TEST(Afiche, CubreElCentro) {
  imagen::Imagen src = cuadros(1000, 1000);
  imagen::Imagen r = ui::afiche(src, 150, 225);
  ASSERT_EQ(r.ancho(), 150);
  ASSERT_EQ(r.alto(), 225);
  // The kept region runs from a sixth to five sixths of the width.
  EXPECT_NEAR(r.pixel(0, 100).r, 255.0 / 6, 6);
  EXPECT_NEAR(r.pixel(149, 100).r, 255.0 * 5 / 6, 6);
}

TEST(Afiche, FundidoHaciaElColor) {
  // A black source makes the red channel equal to the mask, and its 2:3 shape matches the target,
  // so no cropping interferes.
  imagen::Imagen src(300, 450, imagen::Color{0, 0, 0, 255});
  imagen::Imagen r = ui::afiche(src, 150, 225, "#FF0000");
  ASSERT_EQ(r.ancho(), 150);
  // Left edge: only the colour.
  EXPECT_EQ(r.pixel(0, 0).r, 255);
  EXPECT_EQ(r.pixel(0, 100).r, 255);
  // Top-right corner: a third of the colour (mask 85).
  EXPECT_EQ(r.pixel(149, 0).r, 85);
  // Bottom edge: only the colour again.
  EXPECT_EQ(r.pixel(149, 224).r, 255);
  // The middle of the top row lies between.
  EXPECT_GT(r.pixel(75, 0).r, 85);
  EXPECT_LT(r.pixel(75, 0).r, 255);
  EXPECT_EQ(r.pixel(149, 0).a, 255);
}

TEST(Escenas, GeometriaDelRecorte) {
  struct Caso {
    int w0, h0, w, h;
    const char* cual;
    ui::Recorte espera;
  };
  // A Recorte here reads as scaled width, scaled height, left offset and top offset. For 800 × 600
  // the scale is 600 / 1080, giving 1066 after truncation and 266 spare columns: "fondo" skips
  // them all and keeps the right side, "hero" skips half. Spare height is skipped entirely in
  // both, which keeps the bottom.
  const std::vector<Caso> casos = {
      {1920, 1080, 800, 600, "fondo", {1066, 600, 266, 0}},
      {1920, 1080, 800, 600, "hero", {1066, 600, 133, 0}},
      {1920, 1080, 300, 86, "hero", {300, 168, 0, 82}},
      {1920, 1080, 300, 86, "fondo", {300, 168, 0, 82}},
      {1920, 1080, 1920, 1080, "fondo", {1920, 1080, 0, 0}},
      {1000, 1000, 400, 100, "hero", {400, 400, 0, 300}},
      {1000, 1000, 100, 400, "hero", {400, 400, 150, 0}},
      {1000, 1000, 100, 400, "fondo", {400, 400, 300, 0}},
  };
  for (const auto& c : casos) {
    ui::Recorte r = ui::recorte_escena(c.w0, c.h0, c.w, c.h, c.cual);
    EXPECT_EQ(r, c.espera) << c.w0 << "x" << c.h0 << " -> " << c.w << "x" << c.h << " " << c.cual;
  }
}

}  // namespace
