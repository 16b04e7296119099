/*
 * Checks how a window position is clamped into a work area, and how the monitor and its work area
 * are found from a point or a widget. The clamp cases are pure arithmetic; the fixture's tests
 * need a display, so Tk is started once for the suite. Each of those tests logs to its own
 * temporary folder, which lets one of them count the lines written.
 */
#include "app/ventana/monitores.h"

#include "app/registro.h"
#include "plataforma/monitores.h"
#include "tk/tk.h"
#include "soporte/carpeta_temporal.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

namespace fs = std::filesystem;

namespace {

TEST(ClampArea, Casos) {
  struct Caso {
    app::Area area;
    double x, y;
    int w, h, margen;
    std::pair<int, int> esperado;
  };
  // Areas are left, top, right, bottom. In the first case x = 1900 becomes 1920 - 300 - 4 = 1616.
  // A window wider than the area keeps the left margin (4, not -84). Fractions are cut toward
  // zero, so -10.7 gives -10, and a negative margin lets the window stick out.
  for (const Caso& c : std::vector<Caso>{
           {{0, 0, 1920, 1040}, 1900, 100, 300, 200, 4, {1616, 100}},
           {{0, 0, 1920, 1040}, -50, -50, 300, 200, 4, {4, 4}},
           {{0, 0, 1920, 1040}, 500, 10, 2000, 200, 4, {4, 10}},
           {{-1920, 0, 0, 1080}, -50, 10, 300, 200, 0, {-300, 10}},
           {{0, 0, 1920, 1040}, 10.7, 20.2, 100, 100, 0, {10, 20}},
           {{0, 0, 1920, 1040}, -10.7, 5, 100, 100, -20, {-10, 5}},
       }) {
    EXPECT_EQ(app::clamp_area(c.area, c.x, c.y, c.w, c.h, c.margen), c.esperado) << c.x << "," << c.y;
  }
}

class Monitores : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    tk::preparar_x();
    tk::iniciar("KuvoTV");
  }
  void SetUp() override {
    app::abrir_registro(dir_ / "errores.log");
  }
  void TearDown() override {
    app::abrir_registro("/dev/null");
  }
  CarpetaTemporal carpeta_;
  // Initialised from carpeta_, so it must stay declared after it.
  const fs::path dir_ = carpeta_.ruta();
};

TEST_F(Monitores, AreaDelMonitorQueTieneElPunto) {
  auto lista = plataforma::monitores();
  ASSERT_FALSE(lista.empty());
  const auto& t = lista.front().trabajo;
  // The monitor gives a size, while Area wants the right and bottom edges.
  app::Area esperada{t.x, t.y, t.x + t.w, t.y + t.h};
  const auto& g = lista.front().geometria;
  EXPECT_EQ(app::area_de_trabajo("", app::Punto{g.x + 5.9, g.y + 5.2}), esperada);
  EXPECT_EQ(app::area_de_trabajo(".", app::Punto{g.x + 5.0, g.y + 5.0}), esperada) << "el punto gana al widget";
  EXPECT_EQ(app::area_de_trabajo("", app::Punto{-100000, -100000}), esperada) << "fuera de todo: el más cercano";
  EXPECT_EQ(app::area_de_trabajo("."), esperada);
  EXPECT_TRUE(app::pantalla_existe({g.x + 1.0, g.y + 1.0}));
  EXPECT_FALSE(app::pantalla_existe({-100000, -100000}));
  auto geo = app::geometria_monitor_actual(".");
  ASSERT_TRUE(geo);
  EXPECT_EQ(*geo, (app::Geometria{g.x, g.y, g.w, g.h}));
}

TEST_F(Monitores, WidgetDestruidoCaeAlRespaldoYSeAnotaUnaVez) {
  EXPECT_EQ(app::area_de_trabajo(""), (app::Area{0, 0, 1280, 720}));
  for (int i = 0; i < 5; ++i) EXPECT_EQ(app::area_de_trabajo(".no_existe"), (app::Area{0, 0, 1280, 720}));
  std::ifstream f(dir_ / "errores.log");
  std::string s((std::istreambuf_iterator<char>(f)), {});
  std::size_t veces = 0;
  // Six fallbacks above, yet a single line in the log.
  for (auto p = s.find("_area_trabajo: "); p != std::string::npos; p = s.find("_area_trabajo: ", p + 1)) ++veces;
  EXPECT_EQ(veces, 1u) << s;
}

}  // namespace
