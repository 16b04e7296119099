// The eighties mystery design: an old wooden television in a neon outline, a dark shape with
// glowing red eyes rising behind it, curling strands fanning out, a row of coloured bulbs
// along its top edge.
#include "mascaras/disenos_series.h"
#include "mascaras/disenos_series_piezas.h"

#include <cmath>
#include <numbers>

namespace mascaras_skins {

namespace series {

namespace {
constexpr Rgb NE{255, 59, 92};
constexpr Rgb MAD{110, 70, 40};
constexpr Rgb NE_OSC{140, 10, 40};
constexpr std::array<Rgb, 4> BOMBILLAS{{{255, 80, 80}, {80, 200, 255}, {255, 220, 60}, {120, 255, 120}}};
}  // namespace

void mechon(Trazo& d, Lienzo& L, int k) {
  const double a0 = (150 + 30 * k) * std::numbers::pi / 180;
  Puntos p;
  for (int j = 0; j < 16; ++j) {
    const double t = j / 15.0;
    const double r = 120 + 300 * t;
    const double a = a0 + 0.25 * std::sin(6 * t + k);
    p.push_back({410 + r * std::cos(a), 330 + 0.85 * r * std::sin(a)});
  }
  const Puntos px = L.Ps(p);
  const double w = ancho_px(L, 10, 3);
  d.linea(px, w);
  // Round joints: a disc as wide as the line at every bend.
  for (std::size_t i = 1; i + 1 < px.size(); ++i)
    d.elipse(px[i].x - w / 2, px[i].y - w / 2, px[i].x + w / 2, px[i].y + w / 2);
}

void veta(Trazo& d, Lienzo& L, int k) { linea(d, L, 130, 210 + 46 * k, 690, 200 + 48 * k, ancho_px(L, 2, 1)); }

}  // namespace series

using namespace series;

ArteZonas misterio80(Lienzo& L, mascara::Encima encima) {
  L.capa([](Trazo& d, Lienzo& l) { elipse(d, l, 260, 0, 560, 250); }, {50, 26, 40}, {30, 16, 26});
  for (const double cx : {360.0, 460.0})
    L.capa([cx](Trazo& d, Lienzo& l) { elipse(d, l, cx - 22, 96, cx + 22, 126); }, {255, 80, 90}, {180, 10, 30}, 150);
  for (int k = 0; k < 9; ++k) L.plano([k](Trazo& d, Lienzo& l) { mechon(d, l, k); }, {60, 26, 46});
  // The antennas and the neon rings have no width floor: they follow the scale exactly.
  L.plano(
      [](Trazo& d, Lienzo& l) {
        const double w = static_cast<int>(5 * l.e);
        linea(d, l, 410, 190, 310, 90, w);
        linea(d, l, 410, 190, 520, 96, w);
      },
      {190, 196, 206});
  for (const double r : {10.0, 6.0})
    L.plano(
        [r](Trazo& d, Lienzo& l) {
          const Punto a = l.P(120 - r, 180 - r), b = l.P(700 + r, 670 + r);
          d.rect_redondeado_borde(a.x, a.y, b.x, b.y, static_cast<int>((50 + r) * l.e), static_cast<int>(4 * l.e));
        },
        mascaras_arte::m(NE, {255, 255, 255}, r == 6 ? 0.3 : 0.0));
  L.capa([](Trazo& d, Lienzo& l) { rect_r(d, l, 120, 180, 700, 670, 50); }, MAD, {50, 30, 16});
  for (int k = 0; k < 10; ++k) L.plano([k](Trazo& d, Lienzo& l) { veta(d, l, k); }, {90, 56, 30}, 160);
  L.capa([](Trazo& d, Lienzo& l) { rect_r(d, l, 600, 210, 690, 640, 20); }, {60, 60, 66}, {20, 20, 24});

  const Puntos pts = mascaras_arte::pts_tubo(150, 230, 580, 560);
  L.marco_pantalla(pts, {{20, {70, 70, 76}, {24, 24, 28}}, {10, NE, NE_OSC}, {5, {20, 16, 20}, {6, 4, 6}}});

  for (int k = 0; k < 13; ++k) {
    const double x = 140 + 44 * k, y = 186 + 10 * std::sin(0.9 * k);
    const Rgb c = BOMBILLAS[k % 4];
    L.capa([x, y](Trazo& d, Lienzo& l) { elipse(d, l, x - 9, y - 6, x + 9, y + 14); }, c,
           mascaras_arte::m(c, {0, 0, 0}, 0.4), 120);
  }
  L.capa([](Trazo& d, Lienzo& l) { rect_r(d, l, 210, 596, 520, 632, 10); }, NE, NE_OSC);
  return L.terminar(pts, {365, 712, 70}, {645, 380, 470}, {95, 410}, {690, 150}, {365, 614}, {70, 70, 76}, NE,
                    "#FFFFFF", encima);
}

}  // namespace mascaras_skins
