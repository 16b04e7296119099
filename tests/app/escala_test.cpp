/*
 * Checks how design sizes become pixels: the scale taken from the screen's density, the panel
 * factor for narrow screens, the rounding, and the environment variables that override the
 * measure. The results live in the globals app::ESC and app::PAN, so each test that changes them
 * must put both back to 1.0.
 */
#include "app/ventana/escala.h"

#include "tk/tk.h"

#include <gtest/gtest.h>

#include <cstdlib>

namespace {

// Sets both globals for one scope; the destructor resets them even when an assertion leaves the
// test early.
struct Escala {
  explicit Escala(double esc, double pan = 1.0) {
    app::ESC = esc;
    app::PAN = pan;
  }
  ~Escala() {
    app::ESC = 1.0;
    app::PAN = 1.0;
  }
};

// Halves go to the even neighbour: 1.25 × 10 = 12.5 gives 12, but 1.25 × 6 = 7.5 gives 8. Negative
// sizes follow the same rule, so -4.5 gives -4.
TEST(Dp, RedondeoAlPar) {
  struct Caso {
    double esc, n;
    int px;
  };
  for (const Caso& c : std::vector<Caso>{
           {1.0, 7, 7}, {1.0, 2.5, 2}, {1.0, 3.5, 4},
           {1.25, 10, 12}, {1.25, 6, 8}, {1.25, 2, 2}, {1.25, 1380, 1725}, {1.25, 820, 1025},
           {1.5, 1, 2}, {1.5, 3, 4}, {1.5, 5, 8}, {1.5, 7, 10}, {1.5, -3, -4},
           {1.75, 14, 24},
       }) {
    Escala e(c.esc);
    EXPECT_EQ(app::dp(c.n), c.px) << c.esc << " × " << c.n;
  }
  Escala e(1.0);
  EXPECT_EQ(app::dpp(7), 7);
}

TEST(Dpp, ConFactorDePanel) {
  double pan = app::factor_panel({0, 0, 1920, 1080}, 1.5);
  Escala e(1.5, pan);
  EXPECT_NEAR(pan, 0.93704, 1e-5);
  // 300 × 1.5 × 0.93704 = 421.67, rounded once at the end.
  EXPECT_EQ(app::dpp(300), 422);
}

TEST(EscalaDePpp, DosDecimalesYLimites) {
  struct Caso {
    double ppp, esc;
  };
  // The density is divided by 96, rounded to two decimals and kept between 1 and 3: 150/96 =
  // 1.5625 gives 1.56, and 72 gives 1.0.
  for (const Caso& c : std::vector<Caso>{
           {96, 1.0}, {97, 1.01}, {108, 1.12}, {120, 1.25}, {144, 1.5}, {150, 1.56},
           {192, 2.0}, {72, 1.0}, {300, 3.0}, {1000, 3.0}, {96 * 1.5, 1.5}, {96 * 0.5, 1.0}, {96 * 5, 3.0},
       }) {
    EXPECT_DOUBLE_EQ(app::escala_de_ppp(c.ppp), c.esc) << c.ppp;
  }
}

TEST(FactorPanel, ValoresTrabajados) {
  struct Caso {
    int ancho;
    double esc, pan;
  };
  // The factor is width / scale / 1366, kept between 0.6 and 1: 1920/1.5 = 1280, and 1280/1366 =
  // 0.937042. At scale 1.0 nothing shrinks, not even on a screen 800 wide.
  for (const Caso& c : std::vector<Caso>{
           {1920, 1.25, 1.0}, {1920, 1.5, 0.937042}, {1920, 2.0, 0.702782}, {1366, 1.25, 0.8},
           {1366, 1.5, 0.666667}, {1366, 2.0, 0.6}, {2560, 1.5, 1.0}, {800, 1.0, 1.0}, {1280, 1.01, 0.927765},
       }) {
    EXPECT_NEAR(app::factor_panel({0, 0, c.ancho, 1000}, c.esc), c.pan, 1e-6) << c.ancho << " @ " << c.esc;
  }
  // An Area holds edges, not a size: from -1920 to 0 is also 1920 wide, as on a monitor left of
  // the main one.
  EXPECT_DOUBLE_EQ(app::factor_panel({-1920, 0, 0, 1080}, 1.5), app::factor_panel({0, 0, 1920, 1080}, 1.5));
}

TEST(AreaFingida, Formas) {
  using A = std::optional<app::Area>;
  EXPECT_EQ(app::area_fingida("1366x768"), (A{{0, 0, 1366, 768}}));
  EXPECT_EQ(app::area_fingida("1366X768"), (A{{0, 0, 1366, 768}}));
  EXPECT_EQ(app::area_fingida(" 1280 x 720 "), (A{{0, 0, 1280, 720}}));
  // A third number is dropped, but an empty third part, as in "1280x720x" below, rejects the whole
  // text.
  EXPECT_EQ(app::area_fingida("1280x720x1"), (A{{0, 0, 1280, 720}}));
  EXPECT_EQ(app::area_fingida("1280"), std::nullopt);
  EXPECT_EQ(app::area_fingida("1280xancho"), std::nullopt);
  EXPECT_EQ(app::area_fingida("1280x720x"), std::nullopt);
  EXPECT_EQ(app::area_fingida(""), std::nullopt);
}

class PasoEscala : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    tk::preparar_x();
    tk::iniciar("KuvoTV");
  }
  void TearDown() override {
    unsetenv("KUVO_ESCALA");
    unsetenv("KUVO_PANTALLA");
    // Tk counts scaling in pixels per point, a 72nd of an inch, so this stands for 96 pixels per
    // inch.
    tk::llamar({"tk", "scaling", 96.0 / 72.0});
    app::ESC = app::PAN = 1.0;
  }
};

TEST_F(PasoEscala, VariablesDeEntorno) {
  struct Caso {
    const char* escala;
    const char* pantalla;
    double esc;
    std::optional<app::Area> area;  // nullopt: the real one
    // A negative value means that the factor depends on the real screen and is worked out in the
    // loop. Cases at scale 1.0 can state 1.0 for any screen.
    double pan;
  };
  for (const Caso& c : std::vector<Caso>{
           {"1.5", nullptr, 1.5, std::nullopt, -1},
           {"0.5", nullptr, 1.0, std::nullopt, 1.0},
           {"5", nullptr, 3.0, std::nullopt, -1},
           {"1.25", "1280x720", 1.25, app::Area{0, 0, 1280, 720}, 1024.0 / 1366.0},
           {"1.25", "1280", 1.25, std::nullopt, -1},
           {"grande", nullptr, 1.0, std::nullopt, 1.0},
       }) {
    tk::llamar({"tk", "scaling", 1.0});  // 72 pixels per inch: a measure below the clamp
    setenv("KUVO_ESCALA", c.escala, 1);
    if (c.pantalla) {
      setenv("KUVO_PANTALLA", c.pantalla, 1);
    } else {
      unsetenv("KUVO_PANTALLA");
    }
    app::Area area = app::paso_escala(".");
    EXPECT_DOUBLE_EQ(app::ESC, c.esc) << c.escala;
    app::Area real = app::area_de_trabajo(".");
    EXPECT_EQ(area, c.area.value_or(real)) << c.escala;
    double pan = c.pan >= 0 ? c.pan : app::factor_panel(real, c.esc);
    EXPECT_NEAR(app::PAN, pan, 1e-9) << c.escala;
  }
}

}  // namespace
