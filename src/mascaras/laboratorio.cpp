// The laboratory design: a scientist in a yellow hazard coat, goggles and respirator, peeking
// over a steel housing that holds the screen, with green tubes on both sides and a striped
// hazard band below the screen.
#include "mascaras/disenos_series.h"
#include "mascaras/disenos_series_piezas.h"

#include <cstdlib>

namespace mascaras_skins {

namespace series {

namespace {
// Light and dark pairs for layer shading; VE and AM also return in the screen frame and in the
// call to terminar.
constexpr Rgb VE{76, 224, 138};
constexpr Rgb AM{230, 200, 74};
constexpr Rgb BATA{236, 196, 40};
constexpr Rgb BATAO{150, 110, 10};
constexpr Rgb VE_OSC{20, 110, 60};

// Body, rings and orange band share the centre height 198, which anillos_cartucho has built in, so
// moving the piece up or down means changing both functions.
void cartucho(Lienzo& L, double cx) {
  L.capa([cx](Trazo& d, Lienzo& l) { elipse(d, l, cx - 30, 168, cx + 30, 228); }, {70, 74, 82}, {14, 14, 18});
  L.plano([cx](Trazo& d, Lienzo& l) { anillos_cartucho(d, l, cx); }, {120, 124, 134}, 200);
  L.capa([cx](Trazo& d, Lienzo& l) { rect(d, l, cx - 30, 194, cx + 30, 202); }, {236, 120, 40}, {150, 60, 10});
}

// The two sides mirror each other about x = 410: the bounds are taken in order.
void tubo(Lienzo& L, int s) {
  // For s = -1 the offsets 270 and 340 land at 140 and 70, and min and max turn them back into 70
  // to 140; for s = 1 they give 680 to 750.
  const auto caja = [s](double a, double b) { return std::pair{std::min(410 + a * s, 410 + b * s), std::max(410 + a * s, 410 + b * s)}; };
  const auto [x0, x1] = caja(270, 340);
  const auto [lx0, lx1] = caja(282, 328);
  // The init captures copy x0 and x1, because C++17 does not let a lambda capture a structured
  // binding by name.
  L.capa([x0 = x0, x1 = x1](Trazo& d, Lienzo& l) { rect_r(d, l, x0, 230, x1, 650, 30); }, {200, 210, 220}, {90, 100, 112},
         60);
  L.capa([lx0 = lx0, lx1 = lx1](Trazo& d, Lienzo& l) { rect_r(d, l, lx0, 260, lx1, 620, 20); }, VE, VE_OSC);
}
}  // namespace

void pliegues_capucha(Trazo& d, Lienzo& L) {
  const double w = ancho_px(L, 2, 1);
  // The tops are 40 apart and the feet 44, so the folds fan out downwards. The tops sit at 84, 72,
  // 60, 72, 84 and 96 for i = 0 to 5.
  for (int i = 0; i < 6; ++i) linea(d, L, 310 + 40 * i, 60 + 12 * std::abs(i - 2), 300 + 44 * i, 230, w);
}

void anillos_cartucho(Trazo& d, Lienzo& L, double cx) {
  const double w = ancho_px(L, 2, 1);
  for (const double r : {10.0, 18.0}) {
    const Punto a = L.P(cx - r, 198 - r), b = L.P(cx + r, 198 + r);
    d.elipse_borde(a.x, a.y, b.x, b.y, w);
  }
}

}  // namespace series

using namespace series;

ArteZonas laboratorio(Lienzo& L, mascara::Encima encima) {
  L.capa([](Trazo& d, Lienzo& l) { elipse(d, l, 150, 170, 670, 430); }, BATA, BATAO);
  L.capa(
      [](Trazo& d, Lienzo& l) {
        elipse(d, l, 300, 20, 520, 250);
        rect(d, l, 330, 150, 490, 260);
      },
      BATA, BATAO, 60);
  L.plano(pliegues_capucha, {190, 150, 20}, 140);
  L.capa([](Trazo& d, Lienzo& l) { elipse(d, l, 340, 66, 480, 214); }, {226, 190, 160}, {150, 110, 84});
  L.capa([](Trazo& d, Lienzo& l) { rect_r(d, l, 338, 92, 482, 140, 18); }, {60, 66, 74}, {16, 18, 22});
  for (const double cx : {378.0, 442.0})
    L.capa([cx](Trazo& d, Lienzo& l) { elipse(d, l, cx - 26, 98, cx + 26, 136); }, {150, 190, 200}, {40, 70, 90}, 160);
  L.capa([](Trazo& d, Lienzo& l) { rect(d, l, 296, 108, 524, 122); }, {30, 32, 36}, {8, 8, 10});
  L.capa(
      [](Trazo& d, Lienzo& l) {
        d.poligono(l.Ps({{360, 150}, {460, 150}, {474, 196}, {440, 222}, {380, 222}, {346, 196}}));
      },
      {44, 46, 52}, {8, 8, 10});
  cartucho(L, 342);
  cartucho(L, 478);
  tubo(L, -1);
  tubo(L, 1);

  // Two units inside the housing's sides at 180 and 640. Both agarre calls must get the same
  // bordes and the same 330 to form one grip.
  const std::pair<double, double> bordes{182, 638};
  OpcionesAgarre atras;
  atras.hombros = {200, 270};
  atras.manga = std::pair{BATA, BATAO};
  const Rgb guante{70, 120, 210}, guante_o{20, 50, 120};
  agarre(L, CapaAgarre::brazos, 330, guante, guante_o, bordes, atras);

  // Painted between the arms and the fingers, so that it covers the arms and the fingers lie over
  // it.
  L.capa([](Trazo& d, Lienzo& l) { rect_r(d, l, 180, 236, 640, 680, 96); }, {210, 218, 228}, {96, 106, 120}, 90);
  L.capa([](Trazo& d, Lienzo& l) { rect(d, l, 200, 610, 620, 664); }, AM, {150, 120, 20});
  // Not clipped to the band: the last stripe reaches past its right end.
  for (int k = 0; k < 10; ++k)
    L.plano(
        [k](Trazo& d, Lienzo& l) {
          // Each stripe is 22 wide in a pitch of 44 and leans right by 22. For k = 9 the top edge
          // runs from 618 to 640, while the band ends at 620.
          d.poligono(l.Ps({{200.0 + 44 * k, 664}, {222.0 + 44 * k, 610}, {244.0 + 44 * k, 610}, {222.0 + 44 * k, 664}}));
        },
        {24, 24, 28});

  const Puntos pts = mascaras_arte::pts_rect(230, 280, 590, 530, 40);
  L.marco_pantalla(pts, {{22, VE, VE_OSC}, {12, {230, 236, 242}, {130, 140, 150}}, {6, {20, 30, 26}, {6, 10, 8}}});

  OpcionesAgarre dedos;
  dedos.largos = {46, 52, 48, 38};
  agarre(L, CapaAgarre::dedos, 330, guante, guante_o, bordes, dedos);

  // Its centre is (410, 577), the point also passed to terminar below, so the two have to move
  // together.
  L.capa([](Trazo& d, Lienzo& l) { rect_r(d, l, 270, 560, 550, 594, 10); }, {24, 30, 28}, {6, 8, 8});
  return L.terminar(pts, {410, 712, 70}, {735, 360, 450}, {85, 405}, {640, 210}, {410, 577}, {40, 120, 80}, AM,
                    "#FFFFFF", encima);
}

}  // namespace mascaras_skins
