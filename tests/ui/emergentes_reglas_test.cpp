// Placement of the program's popup windows and menus.
#include "ui/emergentes_reglas.h"

#include <gtest/gtest.h>

namespace {


TEST(Emergentes, DivisionHaciaAbajo) {
  EXPECT_EQ(emergentes_reglas::div_piso(7, 2), 3);
  EXPECT_EQ(emergentes_reglas::div_piso(-7, 2), -4);
  EXPECT_EQ(emergentes_reglas::div_piso(-1, 3), -1);
  EXPECT_EQ(emergentes_reglas::div_piso(-6, 3), -2);
  EXPECT_EQ(emergentes_reglas::div_piso(0, 2), 0);
}

TEST(Emergentes, CentrarEnLaVentana) {
  const emergentes_reglas::Caja area{0, 0, 1920, 1040};
  const emergentes_reglas::Rect principal{100, 50, 1001, 700};
  struct Caso {
    std::optional<emergentes_reglas::Rect> principal;
    int w, h;
    bool tamano, tercio;
    emergentes_reglas::Rect esperado;
  };
  const Caso casos[] = {
      // (1001 - 560) / 2 = 220.5 -> 220; (700 - 560) / 2 = 70.
      {principal, 560, 560, true, false, {320, 120, 560, 560}},
      // A third: (700 - 400) / 3 = 100.
      {principal, 560, 400, true, true, {320, 150, 560, 400}},
      // Taller than the main window: (700 - 801) / 2 = -50.5 rounds down to -51.
      {principal, 400, 801, true, false, {400, 0, 400, 801}},
      // Main window not shown: on the work area, halves even with a third asked.
      {std::nullopt, 561, 401, true, true, {679, 319, 561, 401}},
      // Wider than the area: cut to it and put at its left edge; without `tamano` kept.
      {principal, 2500, 300, true, false, {0, 250, 1920, 300}},
      {principal, 2500, 300, false, false, {0, 250, 2500, 300}},
      // Pushed inside the area's right and bottom edges.
      {emergentes_reglas::Rect{1700, 900, 400, 300}, 560, 560, true, false, {1360, 480, 560, 560}},
  };
  for (const auto& c : casos) EXPECT_EQ(centrar(area, c.principal, c.w, c.h, c.tamano, c.tercio), c.esperado) << c.w << "x" << c.h;
  // An area that does not start at 0 (a second monitor, a panel on top).
  const emergentes_reglas::Caja otra{1920, 30, 3840, 1080};
  EXPECT_EQ(emergentes_reglas::centrar(otra, std::nullopt, 600, 400, true, false), (emergentes_reglas::Rect{2580, 355, 600, 400}));
  EXPECT_EQ(emergentes_reglas::centrar(otra, emergentes_reglas::Rect{-30000, -30000, 10, 10}, 600, 400, true, false), (emergentes_reglas::Rect{1920, 30, 600, 400}));
}

TEST(Emergentes, MenuCompacto) {
  EXPECT_FALSE(emergentes_reglas::menu_compacto(860, 12));
  EXPECT_TRUE(emergentes_reglas::menu_compacto(860, 13));
  EXPECT_TRUE(emergentes_reglas::menu_compacto(859, 12));
  EXPECT_FALSE(emergentes_reglas::menu_compacto(1040, 0));
}

TEST(Emergentes, MenuBajoSuAncla) {
  const emergentes_reglas::Caja area{0, 0, 1280, 720};
  // Under the anchor, 6 px down.
  EXPECT_EQ(emergentes_reglas::posicion_menu(area, {100, 40, 80, 30}, 200, 300), (std::pair{100, 76}));
  // It would pass the bottom: to the anchor's right, level with its top, then 4 px inside.
  EXPECT_EQ(emergentes_reglas::posicion_menu(area, {100, 500, 80, 30}, 200, 300), (std::pair{186, 416}));
  // Near the right edge: kept 4 px in.
  EXPECT_EQ(emergentes_reglas::posicion_menu(area, {1200, 40, 60, 30}, 200, 300), (std::pair{1076, 76}));
  // Larger than the area: pinned 4 px from its left and top.
  EXPECT_EQ(emergentes_reglas::posicion_menu(area, {100, 40, 80, 30}, 2000, 900), (std::pair{4, 4}));
}

TEST(Emergentes, PanelJuntoASuAnclaOPunto) {
  // A sub-panel sits on the replaced panel's bottom-left corner.
  EXPECT_EQ(emergentes_reglas::posicion_panel(std::pair{300, 600}, emergentes_reglas::Rect{900, 650, 40, 30}, {5, 5}, 280, 200), (std::pair{300, 400}));
  // Above its anchor, right edges aligned, 8 px between.
  EXPECT_EQ(emergentes_reglas::posicion_panel(std::nullopt, emergentes_reglas::Rect{900, 650, 40, 30}, {5, 5}, 280, 200), (std::pair{660, 442}));
  EXPECT_EQ(emergentes_reglas::posicion_panel(std::nullopt, std::nullopt, {5, 7}, 280, 200), (std::pair{5, 7}));
  // An anchor near the top: the panel moves down to 4 below the area's top.
  auto [x, y] = emergentes_reglas::posicion_panel(std::nullopt, emergentes_reglas::Rect{900, 20, 40, 30}, {0, 0}, 280, 200);
  EXPECT_EQ(emergentes_reglas::dentro({0, 0, 1280, 720}, x, y, 280, 200, 4), (std::pair{660, 4}));
}

TEST(Emergentes, LineaDeResultados) {
  EXPECT_EQ(emergentes_reglas::texto_resultados(0), "0 resultados");
  EXPECT_EQ(emergentes_reglas::texto_resultados(1), "1 resultado");
  EXPECT_EQ(emergentes_reglas::texto_resultados(40), "40 resultados");
}

}  // namespace
