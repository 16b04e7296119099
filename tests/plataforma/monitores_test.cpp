/*
 * Checks how monitors, their work areas and the point lookups are computed. The first two tests
 * feed fixed rectangles and lists, so their results do not depend on the screen in use. The
 * ConPantalla tests talk to a real X server and are skipped when DISPLAY is not set. One of them
 * changes a property of the root window, which other clients can see, and removes it again.
 */
#include "plataforma/monitores.h"
#include "plataforma/sesion.h"

#include <gtest/gtest.h>
// After gtest: Xlib's macros (None, Bool...) clash with its names.
#include <X11/Xatom.h>
#include <X11/Xlib.h>

#include <cstdlib>

namespace {

using plataforma::Monitor;
using plataforma::Rect;

TEST(Monitores, AreaDeTrabajoEsLaInterseccion) {
  struct Caso {
    Rect monitor, escritorio, esperado;
  };
  // In the third row the desktop starts at y = 30 and ends at 1080, so the monitor keeps 1050
  // rows; its width is cut to its own 1920 columns.
  const Caso casos[] = {
      {{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, {0, 0, 1920, 1040}},          // bottom panel
      {{1920, 0, 1280, 1024}, {0, 0, 3200, 1040}, {1920, 0, 1280, 1024}},    // panel only on the other
      {{-1920, 0, 1920, 1080}, {-1920, 30, 3840, 1050}, {-1920, 30, 1920, 1050}},
      {{0, 0, 800, 600}, {1000, 0, 500, 500}, {0, 0, 800, 600}},             // no overlap: whole monitor
  };
  for (const Caso& c : casos) EXPECT_EQ(plataforma::area_trabajo(c.monitor, c.escritorio), c.esperado);
}

TEST(Monitores, MonitorDeUnPunto) {
  const std::vector<Monitor> lista = {
      {{0, 0, 1920, 1080}, {0, 0, 1920, 1040}, true},
      {{-1920, 0, 1920, 1080}, {-1920, 0, 1920, 1040}, false},
  };
  struct Caso {
    int x, y;
    std::optional<int> en;  // index in lista
    int cercano;
  };
  // The right and bottom edges are exclusive: x = 1919 is on the first monitor and x = 1920 is on
  // none. A point outside them all still has a nearest one, as (-1921, 10) has the second.
  const Caso casos[] = {
      {10, 10, 0, 0},        {-5, 500, 1, 1},      {1919, 1079, 0, 0}, {1920, 500, std::nullopt, 0},
      {-1921, 10, std::nullopt, 1}, {-100, 5000, std::nullopt, 1}, {0, -1, std::nullopt, 0},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(testing::Message() << c.x << "," << c.y);
    const auto en = plataforma::monitor_en(lista, c.x, c.y);
    // Must stop the test on a mismatch, as *c.en is read below whenever en has a value.
    ASSERT_EQ(en.has_value(), c.en.has_value());
    if (en) {
      EXPECT_EQ(*en, lista[static_cast<std::size_t>(*c.en)]);
    }
    EXPECT_EQ(plataforma::monitor_cercano(lista, c.x, c.y), lista[static_cast<std::size_t>(c.cercano)]);
  }
  EXPECT_EQ(plataforma::monitor_cercano({}, 0, 0), std::nullopt);
}

class ConPantalla : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!std::getenv("DISPLAY")) GTEST_SKIP() << "sin pantalla X";
    d = XOpenDisplay(nullptr);
    ASSERT_NE(d, nullptr);
  }
  void TearDown() override {
    // TearDown runs even when SetUp skipped the test, and then d is still null.
    if (d) XCloseDisplay(d);
  }
  Display* d = nullptr;
};

TEST_F(ConPantalla, MonitoresDeXvfbYAreaDeTrabajo) {
  const Rect pantalla{0, 0, DisplayWidth(d, DefaultScreen(d)), DisplayHeight(d, DefaultScreen(d))};
  const Atom area = XInternAtom(d, "_NET_WORKAREA", False);
  XDeleteProperty(d, DefaultRootWindow(d), area);
  // Waits until the server has handled the deletion, so a read through another connection finds
  // the property gone.
  XSync(d, False);

  auto lista = plataforma::monitores();
  ASSERT_EQ(lista.size(), 1u);
  EXPECT_EQ(lista[0].geometria, pantalla);
  EXPECT_EQ(lista[0].trabajo, pantalla);  // no window manager: nothing reserved
  EXPECT_TRUE(lista[0].primario);
  EXPECT_EQ(plataforma::monitor_en(5, 5), lista[0]);
  // Columns run from 0 to w - 1, so x = w is already off the screen.
  EXPECT_EQ(plataforma::monitor_en(pantalla.w, 5), std::nullopt);

  // A window manager that keeps a 40-pixel panel at the bottom.
  long valores[4] = {0, 0, pantalla.w, pantalla.h - 40};
  // Xlib takes format 32 data as an array of long, even where long has 64 bits.
  XChangeProperty(d, DefaultRootWindow(d), area, XA_CARDINAL, 32, PropModeReplace,
                  reinterpret_cast<unsigned char*>(valores), 4);
  XSync(d, False);
  lista = plataforma::monitores();
  // Removed before the checks, so a failed ASSERT cannot leave the panel's area behind for later
  // tests.
  XDeleteProperty(d, DefaultRootWindow(d), area);
  XSync(d, False);
  ASSERT_EQ(lista.size(), 1u);
  EXPECT_EQ(lista[0].geometria, pantalla);
  EXPECT_EQ(lista[0].trabajo, (Rect{0, 0, pantalla.w, pantalla.h - 40}));
}

TEST_F(ConPantalla, InactividadEsUnTiempoRazonable) {
  // Xvfb has the screen-saver extension; the idle time of a fresh server is small.
  EXPECT_LT(plataforma::inactividad_ms(), 24ull * 3600 * 1000);
}

}  // namespace
