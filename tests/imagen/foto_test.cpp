/*
 * Checks that a picture copied into a Tk photo and read back keeps its pixels, partial alpha
 * included, and that storing a smaller picture shrinks the photo.
 */
#include "imagen/foto.h"

#include "tk/tk.h"

#include <gtest/gtest.h>

namespace {

using imagen::Color;
using imagen::Imagen;

class Foto : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    // Tk is started once per process, so a suite that finds it running leaves it alone.
    if (!tk::iniciado()) {
      tk::preparar_x();
      tk::iniciar("KuvoTV");
    }
  }
};

TEST_F(Foto, IdaYVueltaConAlfa) {
  Imagen img(5, 3);
  for (int y = 0; y < 3; ++y)
    for (int x = 0; x < 5; ++x)
      img.poner(x, y, Color{static_cast<std::uint8_t>(x * 50), static_cast<std::uint8_t>(y * 100), 77,
                            static_cast<std::uint8_t>(x == 0 ? 255 : 40 * x + y)});
  auto foto = imagen::a_foto(img);
  ASSERT_EQ(foto->ancho(), 5);
  ASSERT_EQ(foto->alto(), 3);
  EXPECT_EQ(imagen::desde_foto(*foto), img);

  Imagen otra(2, 2, Color{9, 8, 7, 255});
  imagen::poner_en_foto(*foto, otra);
  EXPECT_EQ(imagen::desde_foto(*foto), otra);
}

}  // namespace
