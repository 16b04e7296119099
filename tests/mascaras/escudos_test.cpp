// The crest piece: background removal, crop, cache, the fit and the plate's reach; the hands.
#include "mascaras/mascaras_skins.h"
#include "soporte/carpeta_temporal.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>

namespace {

namespace skins = mascaras_skins;
namespace fs = std::filesystem;

class Escudos : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dir_ / "skins" / "originales");
    anterior_ = skins::base();
    skins::poner_base(dir_.ruta());
    skins::olvidar_escudos();
  }
  void TearDown() override {
    skins::poner_base(anterior_);
    skins::olvidar_escudos();
  }
  void guardar(std::string_view id, const imagen::Imagen& im) {
    imagen::guardar_png(im, dir_ / "skins" / "originales" / (std::string(id) + ".png"));
  }
  CarpetaTemporal dir_;
  fs::path anterior_;
};

// A crest that already has transparency keeps its alpha and colours and is only cropped.
TEST_F(Escudos, ConTransparenciaSoloSeRecorta) {
  imagen::Imagen im(40, 30, imagen::Color{0, 0, 0, 0});
  for (int y = 5; y < 20; ++y)
    for (int x = 10; x < 30; ++x) im.poner(x, y, {250, 250, 250, 255});
  im.poner(12, 7, {255, 10, 255, 200});
  guardar("audax", im);
  const auto e = skins::escudo_oficial("audax");
  ASSERT_TRUE(e);
  EXPECT_EQ(e->ancho(), 20);
  EXPECT_EQ(e->alto(), 15);
  EXPECT_EQ(e->pixel(2, 2), (imagen::Color{255, 10, 255, 200}));
  EXPECT_EQ(e->pixel(0, 0), (imagen::Color{250, 250, 250, 255}));
}

// A fully opaque crest on white loses the white that touches its border, keeps white that its
// own colours enclose, and loses pixels near the fill colour wherever they are.
TEST_F(Escudos, OpacoSobreBlancoPierdeElFondo) {
  imagen::Imagen im(60, 60, imagen::Color{255, 255, 255, 255});
  for (int y = 10; y < 50; ++y)
    for (int x = 10; x < 50; ++x) im.poner(x, y, {20, 60, 160, 255});
  for (int y = 25; y < 35; ++y)
    for (int x = 25; x < 35; ++x) im.poner(x, y, {255, 255, 255, 255});  // enclosed white
  im.poner(15, 15, {255, 20, 255, 255});                                   // near the fill colour
  im.poner(0, 59, {250, 252, 255, 255});                                   // within 40 of the corner
  guardar("boca", im);
  const auto e = skins::escudo_oficial("boca");
  ASSERT_TRUE(e);
  EXPECT_EQ(e->ancho(), 40);
  EXPECT_EQ(e->alto(), 40);
  EXPECT_EQ(e->pixel(20, 20).a, 255);  // the enclosed white stays
  EXPECT_EQ(e->pixel(5, 5).a, 0);      // the magenta-like pixel went
  EXPECT_EQ(e->pixel(0, 0), (imagen::Color{20, 60, 160, 255}));
  // The cache hands back the very same picture.
  EXPECT_EQ(skins::escudo_oficial("boca").get(), e.get());
}

// A coloured frame around the crest is removed like white would be.
TEST_F(Escudos, MarcoDeColorTambienSeQuita) {
  imagen::Imagen im(30, 30, imagen::Color{200, 30, 30, 255});
  for (int y = 8; y < 22; ++y)
    for (int x = 8; x < 22; ++x) im.poner(x, y, {10, 10, 10, 255});
  guardar("river", im);
  const auto e = skins::escudo_oficial("river");
  ASSERT_TRUE(e);
  EXPECT_EQ(e->ancho(), 14);
}

TEST_F(Escudos, SinFilaOSinArchivo) {
  EXPECT_THROW(skins::escudo_oficial("grafito"), std::out_of_range);
  EXPECT_EQ(skins::escudo_oficial("palestino"), nullptr);
  // Without its file the plate is drawn plain: the canvas gets a piece, nothing throws.
  skins::Lienzo L({820, 760}, 0.5, 1);
  skins::poner_escudo(L, "palestino", 410, 150, 300, 280);
  EXPECT_EQ(L.im.pixel(static_cast<int>(410 * L.e), static_cast<int>(150 * L.e)).a, 255);
  // A file that is not a picture is an error.
  std::ofstream(dir_ / "skins" / "originales" / "barcelona.png") << "no soy un png";
  EXPECT_THROW(skins::escudo_oficial("barcelona"), imagen::Error);
}

// The crest is fitted into its box, and the opaque plate around it reaches g − 1 canvas pixels
// beyond the crest on every side (g = 19 at e 2.0, 23 at e 2.5 for a reach of 9 units).
TEST_F(Escudos, AjusteYAlcanceDeLaPlaca) {
  // One corner pixel barely translucent: the crest keeps its own alpha and all of it stays.
  imagen::Imagen cresta(600, 300, imagen::Color{30, 120, 60, 255});
  cresta.poner(0, 0, {30, 120, 60, 254});
  guardar("colocolo", cresta);
  struct Caso {
    double escala;
    int w, h, g;
  };
  for (const Caso& c : {Caso{1.0, 600, 300, 19}, Caso{1.25, 750, 375, 23}}) {
    skins::Lienzo L({820, 760}, c.escala, 1);
    skins::poner_escudo(L, "colocolo", 410, 380, 300, 280);
    int x0 = L.W, x1 = -1, y0 = L.H, y1 = -1, cx0 = L.W, cx1 = -1;
    for (int y = 0; y < L.H; ++y)
      for (int x = 0; x < L.W; ++x) {
        const auto p = L.im.pixel(x, y);
        if (p.a == 255) x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
        if (p.a == 255 && p.g > 100 && p.r < 80) cx0 = std::min(cx0, x), cx1 = std::max(cx1, x);
      }
    EXPECT_EQ(x1 - x0 + 1, c.w + 2 * (c.g - 1)) << c.escala;
    EXPECT_EQ(y1 - y0 + 1, c.h + 2 * (c.g - 1)) << c.escala;
    EXPECT_NEAR(cx1 - cx0 + 1, c.w, 2) << c.escala;
  }
}

// The hands: no fingers draws nothing; the arms reach from the shoulders.
TEST(Agarre, FasesYDedos) {
  skins::Lienzo L({820, 760}, 0.5, 1);
  const auto vacio = L.im;
  skins::agarre(L, skins::CapaAgarre::dedos, 380, {222, 170, 116}, {140, 92, 54}, {176, 644}, {.dedos = 0});
  EXPECT_EQ(L.im, vacio);
  skins::agarre(L, skins::CapaAgarre::brazos, 380, {222, 170, 116}, {140, 92, 54}, {176, 644});
  EXPECT_EQ(L.im.pixel(static_cast<int>(610 * L.e), static_cast<int>(175 * L.e)).a, 255);  // right shoulder
  EXPECT_EQ(L.im.pixel(static_cast<int>(654 * L.e), static_cast<int>(400 * L.e)).a, 255);  // right hand back
  EXPECT_EQ(L.im.pixel(static_cast<int>(410 * L.e), static_cast<int>(380 * L.e)).a, 0);    // the middle
  const auto brazos = L.im;
  skins::agarre(L, skins::CapaAgarre::dedos, 380, {222, 170, 116}, {140, 92, 54}, {176, 644});
  EXPECT_EQ(L.im.pixel(static_cast<int>(620 * L.e), static_cast<int>(375 * L.e)).a, 255);  // top right finger
  EXPECT_NE(L.im, brazos);
}

}  // namespace
