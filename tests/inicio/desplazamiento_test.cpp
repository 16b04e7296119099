// How the home moves, without a window: wheel targets and the eased page chain against a view
// kept on whole pixels as Tk's canvas keeps it, the row slide, and where the arrows and paging
// put the keyboard focus.
#include "inicio/desplazamiento.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {

namespace dz = desplazamiento;

TEST(Redondeo, MitadesAlPar) {
  const std::pair<double, long> casos[] = {{0.5, 0},   {1.5, 2},    {2.5, 2},     {-0.5, 0}, {-1.5, -2},
                                           {-2.5, -2}, {-9.18, -9}, {-3.49, -3},  {-3.51, -4}, {611.003, 611}};
  for (const auto& [v, r] : casos) EXPECT_EQ(dz::redondear(v), r) << v;
}

TEST(Rueda, TresMuescasSeguidasSeSuman) {
  // Scale 1.0 (a notch is 96 pixels), a long page: from a view resting at 500, each notch
  // builds on the target the previous one left.
  double base = 500;
  std::vector<double> metas;
  for (int i = 0; i < 3; ++i) metas.push_back(base = dz::meta_rueda(base, 120, 96, 5000, 700));
  EXPECT_EQ(metas, (std::vector<double>{404, 308, 212}));
}

TEST(Rueda, MetaAcotadaYProporcional) {
  struct Caso {
    double base;
    int delta, total, alto;
    double meta;
  };
  const Caso casos[] = {
      {0, 120, 5000, 700, 0},         // forward at the top
      {4250, -120, 5000, 700, 4300},  // backward near the bottom stops at total - height
      {1000, 30, 5000, 700, 976},     // a touchpad's quarter notch
      {1000, -30, 5000, 700, 1024},
      {1000, 0, 5000, 700, 1000},     // no delta, no move
      {1000, -240, 5000, 700, 1192},  // two notches in one event
      {0, -120, 600, 700, 0},         // the page fits the view
  };
  for (const auto& c : casos)
    EXPECT_DOUBLE_EQ(dz::meta_rueda(c.base, c.delta, 96, c.total, c.alto), c.meta) << c.base << " " << c.delta;
}

TEST(Rango, MinimoMovimiento) {
  struct Caso {
    double base;
    std::optional<std::pair<double, double>> rango;
    double meta;
  };
  const Caso casos[] = {
      {800, std::nullopt, 0},                // the hero: the top of the page
      {800, std::pair{700.0, 900.0}, 700},   // top above the view: aligned by the top
      {800, std::pair{700.0, 2000.0}, 700},  // even when its bottom stays below
      {800, std::pair{1200.0, 1600.0}, 1000},  // only the bottom below: aligned by the bottom
      {800, std::pair{900.0, 1300.0}, 800},  // inside: no move
      {800, std::pair{900.0, 2000.0}, 1400},  // taller than the view, top inside: by the bottom
  };
  for (const auto& c : casos) EXPECT_DOUBLE_EQ(dz::meta_rango(c.base, 600, c.rango), c.meta);
}

// The canvas's view: yview moveto rounds the fraction to a whole pixel.
double vista_tk(double y) { return std::floor(y + 0.5); }

TEST(PasoPagina, CadenaLlegaYTermina) {
  // Chains run against a view kept on whole pixels; each must end, with the view on the
  // target, in a bounded number of steps. Targets 1 to 1.67 pixels away would once take steps
  // of less than half a pixel for ever.
  struct Caso {
    double desde, meta;
  };
  const Caso casos[] = {{500, 404},    {0, 1600},     {1600, 0},     {404, 405.5}, {405, 404},  {100, 101.6},
                        {100, 101.7},  {300, 298.4},  {0, 24.5},     {37, 38.66},  {2000, 1999}, {12, 12.4}};
  for (const auto& c : casos) {
    double vista = c.desde;
    int pasos = 0;
    for (bool fin = false; !fin; ++pasos) {
      ASSERT_LT(pasos, 60) << c.desde << " -> " << c.meta;
      const auto p = dz::paso_pagina(vista, c.meta);
      vista = vista_tk(p.y);
      fin = p.fin;
      if (fin) {
        EXPECT_DOUBLE_EQ(p.y, c.meta);
      }
    }
    EXPECT_LE(std::abs(vista - c.meta), 0.5) << c.desde << " -> " << c.meta;
  }
}

TEST(PasoPagina, TreintaPorCientoYFin) {
  struct Caso {
    double vista, meta;
    dz::PasoVista paso;
  };
  const Caso casos[] = {
      {500, 404, {471.2, false}},
      {471, 404, {450.9, false}},
      {404, 404.6, {404.6, true}},   // within a pixel: onto the target
      {406, 404.5, {404.5, true}},   // a step of 0.45 px would not move the view
      {100, 101.7, {100.51, false}},  // 0.51 px still moves it
  };
  for (const auto& c : casos) {
    const auto p = dz::paso_pagina(c.vista, c.meta);
    EXPECT_NEAR(p.y, c.paso.y, 1e-9) << c.vista << " -> " << c.meta;
    EXPECT_EQ(p.fin, c.paso.fin) << c.vista << " -> " << c.meta;
  }
}

TEST(PasoFila, DeslizarDiezPixeles) {
  // The items move by the change of the rounded offset; the chain stops short of the target.
  double desliz = 0;
  std::vector<long> dx;
  for (bool fin = false; !fin;) {
    const auto p = dz::paso_fila(desliz, -10);
    dx.push_back(p.dx);
    desliz = p.desliz_exacto;
    fin = p.fin;
    ASSERT_LT(dx.size(), 50u);
  }
  EXPECT_EQ(dx, (std::vector<long>{-3, -2, -2, -1, 0, -1, 0}));
  EXPECT_NEAR(desliz, -9.18, 0.005);
  EXPECT_EQ(dz::redondear(desliz), -9);
}

TEST(PasoFila, DosTarjetasYTopes) {
  // Two match cards (292 + 14) from 0: 18 steps, resting just short of -612.
  double desliz = 0;
  long movido = 0;
  int pasos = 0;
  for (bool fin = false; !fin; ++pasos) {
    const auto p = dz::paso_fila(desliz, -612);
    movido += p.dx;
    desliz = p.desliz_exacto;
    fin = p.fin;
  }
  EXPECT_EQ(pasos, 18);
  EXPECT_NEAR(desliz, -611.003, 0.001);
  EXPECT_EQ(movido, -611);
  // At the target already: one step that moves nothing and ends.
  EXPECT_EQ(dz::paso_fila(0, 0), (dz::PasoFila{0, 0, true}));
  // Within a pixel: onto the target itself.
  EXPECT_EQ(dz::paso_fila(-611.4, -612), (dz::PasoFila{-612, -1, true}));
}

TEST(MetaFila, DosTarjetasPorPulsacionAcotadas) {
  // Three presses of "›" in quick succession, each from the previous target, on a row that
  // can slide to -1500; "‹" at the start stays at 0.
  double tgt = 0;
  std::vector<double> metas;
  for (int i = 0; i < 3; ++i) metas.push_back(tgt = dz::meta_mover(tgt, 1, 292 + 14, -1500));
  EXPECT_EQ(metas, (std::vector<double>{-612, -1224, -1500}));
  EXPECT_EQ(dz::meta_mover(0, -1, 306, -1500), 0);
  EXPECT_EQ(dz::meta_mover(-1500, -1, 306, -1500), -888);
}

TEST(MetaFila, VerTarjeta) {
  // Margins 44 on a canvas 1000 wide: the zone runs from 44 to 956 (912 pixels).
  struct Caso {
    double act;
    int pos, ancho, W;
    double meta;
    std::optional<double> nuevo;
  };
  const Caso casos[] = {
      {0, 306, 292, 1000, -3000, std::nullopt},  // inside
      {0, 918, 292, 1000, -3000, -298},          // cut off at the right: right edge at 956
      {-612, 0, 292, 1000, -3000, 0},            // card 0 of a slid row: back to the start
      {-612, 306, 292, 1000, -3000, -306},       // cut off at the left: left edge at 44
      {0, 1836, 292, 1000, -1000, -1000},        // clamped to the row's end
      {0, 400, 100, 500, -3000, std::nullopt},  // a narrow canvas is laid out 640 wide: 44 to 596
      {0, 400, 292, 500, -3000, -140},
      {-0.6, 0, 292, 1000, -3000, std::nullopt},  // less than a pixel: no slide
  };
  for (const auto& c : casos) {
    const auto r = dz::meta_ver(c.act, c.pos, c.ancho, c.W, 44, c.meta);
    EXPECT_EQ(r.has_value(), c.nuevo.has_value()) << c.act << " " << c.pos;
    if (r && c.nuevo) {
      EXPECT_DOUBLE_EQ(*r, *c.nuevo) << c.act << " " << c.pos;
    }
  }
}

TEST(Foco, CercanaPorCentro) {
  // Left edges and widths on screen; the column is a centre taken from another row.
  const std::vector<std::pair<double, int>> cartas = {{44, 214}, {272, 214}, {500, 150}};
  struct Caso {
    double cx;
    int i;
  };
  // Centres 151, 379 and 575; 265 and 477 lie halfway, and the left card wins.
  const Caso casos[] = {{0, 0}, {151, 0}, {265, 0}, {266, 1}, {477, 1}, {478, 2}, {5000, 2}};
  for (const auto& c : casos) EXPECT_EQ(dz::cercana(cartas, c.cx), c.i) << c.cx;
  EXPECT_EQ(dz::cercana({}, 300), 0);
}

TEST(Foco, FilaBajoElPuntero) {
  // Bands: live 350 to 582, cont 596 to 768, favs 650 to 822; luego is hidden.
  using F = inicio::Fila;
  const std::vector<dz::BandaFila> filas = {
      {F::en_vivo, true, 400, 172}, {F::mas_tarde, false, 650, 172}, {F::continuar, true, 646, 112}, {F::favoritos, true, 700, 112}};
  struct Caso {
    double y;
    std::optional<F> k;
  };
  const Caso casos[] = {
      {350, F::en_vivo}, {349, std::nullopt}, {582, F::en_vivo}, {583, std::nullopt}, {596, F::continuar},
      {700, F::continuar},  // where two bands overlap the earlier row wins
      {768, F::continuar}, {769, F::favoritos},       {822, F::favoritos}, {823, std::nullopt},
  };
  for (const auto& c : casos) EXPECT_EQ(dz::fila_en(filas, c.y), c.k) << c.y;
}

TEST(Foco, FilaDePagina) {
  const std::vector<int> ys = {400, 660, 900};
  struct Caso {
    double dest;
    std::optional<std::size_t> j;
  };
  const Caso casos[] = {{0, 0}, {358, 0}, {359, 1}, {618, 1}, {619, 2}, {5000, 2}};
  for (const auto& c : casos) EXPECT_EQ(dz::fila_pagina(ys, c.dest), c.j) << c.dest;
  EXPECT_EQ(dz::fila_pagina({}, 100), std::nullopt);
}

TEST(Foco, Flechas) {
  using dz::Dir;
  using dz::Movida;
  using F = inicio::Fila;
  const std::vector<dz::FilaFoco> filas = {{F::en_vivo, 3}, {F::continuar, 5}, {F::peliculas, 24}};
  // The nearest card of each row to the column, as the window would measure it.
  const auto cercana = [](F k) { return k == F::en_vivo ? 1 : k == F::continuar ? 2 : 7; };
  const std::optional<F> hero;  // the hero's buttons
  struct Caso {
    std::optional<F> fila;
    int i;
    Dir d;
    int botones;
    const std::vector<dz::FilaFoco>* filas;
    Movida que;
    std::optional<F> a_fila;
    int a_i;
  };
  const std::vector<dz::FilaFoco> ninguna;
  const Caso casos[] = {
      {hero, 0, Dir::abajo, 3, &filas, Movida::poner, F::en_vivo, 1},
      {hero, 2, Dir::abajo, 3, &ninguna, Movida::poner, hero, 2},  // no row: stays, and scrolls to the top
      {hero, 1, Dir::arriba, 3, &filas, Movida::poner, hero, 1},
      {hero, 0, Dir::izquierda, 3, &filas, Movida::poner, hero, 0},  // no wrap
      {hero, 2, Dir::derecha, 3, &filas, Movida::poner, hero, 2},
      {hero, 2, Dir::derecha, 2, &filas, Movida::poner, hero, 1},  // the reminder button went away
      {hero, 1, Dir::izquierda, 2, &filas, Movida::poner, hero, 0},
      {hero, 1, Dir::derecha, 0, &filas, Movida::poner, hero, 0},  // no button at all
      {hero, 1, Dir::abajo, 0, &filas, Movida::poner, F::en_vivo, 1},
      {F::continuar, 0, Dir::izquierda, 3, &filas, Movida::poner, F::continuar, 0},
      {F::continuar, 4, Dir::derecha, 3, &filas, Movida::poner, F::continuar, 4},
      {F::continuar, 12, Dir::derecha, 3, &filas, Movida::poner, F::continuar, 4},  // the row shrank
      {F::continuar, 2, Dir::derecha, 3, &filas, Movida::poner, F::continuar, 3},
      {F::continuar, 2, Dir::abajo, 3, &filas, Movida::poner, F::peliculas, 7},  // hidden rows are not in the list
      {F::continuar, 2, Dir::arriba, 3, &filas, Movida::poner, F::en_vivo, 1},
      {F::en_vivo, 2, Dir::arriba, 3, &filas, Movida::poner, hero, 0},  // the first button, not the nearest
      {F::en_vivo, 2, Dir::arriba, 0, &filas, Movida::nada, hero, 0},
      {F::peliculas, 9, Dir::abajo, 3, &filas, Movida::nada, hero, 0},
      {F::favoritos, 1, Dir::derecha, 3, &filas, Movida::reiniciar, hero, 0},  // its row cannot take the focus now
  };
  const auto nombre = [](std::optional<F> f) { return f ? std::string(inicio::etiqueta(*f)) : std::string("hero"); };
  for (const auto& c : casos) {
    const auto r = dz::mover({c.fila, c.i}, c.d, c.botones, *c.filas, cercana);
    EXPECT_EQ(r, (dz::Mover{c.que, {c.a_fila, c.a_i}})) << nombre(c.fila) << " " << c.i << " dir " << static_cast<int>(c.d);
  }
}

}  // namespace
