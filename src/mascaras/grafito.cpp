// The neutral design: the mascot Kuvo peeking over a graphite capsule that holds the screen,
// its paws on the capsule's top edge.
#include "mascaras/disenos.h"

#include <algorithm>

namespace mascaras_skins {

using mascaras_arte::Trazo;

namespace {
constexpr Rgb GR{76, 82, 96};
constexpr Rgb GRO{24, 26, 32};
constexpr Rgb AC{120, 170, 255};
constexpr Rgb PELO{250, 250, 252};
constexpr Rgb PELO_OSC{196, 200, 210};

void elipse(Trazo& d, const Lienzo& L, double x0, double y0, double x1, double y1) {
  const Punto a = L.P(x0, y0), b = L.P(x1, y1);
  d.elipse(a.x, a.y, b.x, b.y);
}
}  // namespace

ArteZonas grafito(Lienzo& L, mascara::Encima encima) {
  // Shared by whiskers and toe lines. Below scale 0.5 the product truncates to 0, so the floor of
  // 1 keeps them visible.
  const double lw = std::max(1, static_cast<int>(2 * L.e));
  L.capa(
      [](Trazo& d, Lienzo& l) {
        elipse(d, l, 300, 40, 520, 250);
        d.poligono(l.Ps({{310, 110}, {300, 10}, {380, 70}}));
        d.poligono(l.Ps({{510, 110}, {520, 10}, {440, 70}}));
      },
      PELO, PELO_OSC, 60);
  L.capa(
      [](Trazo& d, Lienzo& l) {
        d.poligono(l.Ps({{318, 92}, {312, 32}, {366, 70}}));
        d.poligono(l.Ps({{502, 92}, {508, 32}, {454, 70}}));
      },
      {255, 170, 190}, {200, 110, 130});
  for (const double cx : {370.0, 450.0}) {
    L.capa([&](Trazo& d, Lienzo& l) { elipse(d, l, cx - 22, 116, cx + 22, 162); }, {60, 200, 170}, {10, 110, 90}, 110);
    L.capa([&](Trazo& d, Lienzo& l) { elipse(d, l, cx - 7, 120, cx + 7, 158); }, {10, 20, 24}, {0, 0, 0});
  }
  L.capa([](Trazo& d, Lienzo& l) { d.poligono(l.Ps({{398, 174}, {422, 174}, {410, 188}})); }, {255, 150, 170},
         {200, 90, 110});
  L.plano(
      [&](Trazo& d, Lienzo& l) {
        // s mirrors the whiskers about x 410; k fans them out, starts 8 units apart and tips 14.
        // For s = -1, k = 2 the line runs from (380, 202) to (300, 204).
        for (const int s : {-1, 1})
          for (int k = 0; k < 3; ++k)
            d.linea(l.Ps({{410.0 + 30 * s, 186.0 + 8 * k}, {410.0 + 110 * s, 176.0 + 14 * k}}), lw);
      },
      {120, 124, 136});
  L.plano(
      [](Trazo& d, Lienzo& l) {
        // This box lies 4 units outside the capsule's on every side and its radius is 4 larger
        // (200 against 196), so the corners stay concentric. It comes before the capsule, which
        // then covers whatever falls inside its own shape.
        const Punto a = l.P(96, 234), b = l.P(724, 676);
        d.rect_redondeado_borde(a.x, a.y, b.x, b.y, static_cast<int>(200 * l.e), static_cast<int>(4 * l.e));
      },
      AC);
  // Painted after the head, whose ellipse reaches y 250, so the capsule's top edge at 238 hides
  // the chin and Kuvo seems to stand behind it.
  L.capa(
      [](Trazo& d, Lienzo& l) {
        const Punto a = l.P(100, 238), b = l.P(720, 672);
        d.rect_redondeado(a.x, a.y, b.x, b.y, static_cast<int>(196 * l.e));
      },
      GR, GRO, 80);
  const Puntos pts = mascaras_arte::pts_rect(210, 316, 610, 546, 30);
  L.marco_pantalla(pts, {{14, {44, 48, 58}, {14, 16, 20}}, {6, {18, 20, 26}, {6, 6, 8}}});
  // The paws come after the capsule because they start at 236, just above its edge, and hang over
  // it to 290. Each gets its three toe lines at once, on top of its own fur.
  for (const double gx : {330.0, 490.0}) {
    L.capa([&](Trazo& d, Lienzo& l) { elipse(d, l, gx - 34, 236, gx + 34, 290); }, PELO, PELO_OSC);
    L.plano(
        [&](Trazo& d, Lienzo& l) {
          for (const double x : {gx - 12, gx, gx + 12}) d.linea(l.Ps({{x, 262}, {x, 286}}), lw);
        },
        PELO_OSC);
  }
  // The ribbon's 578 is also the label's y in terminar; change them together or the name leaves
  // the ribbon.
  pintar_cinta(L, 578, {44, 48, 58}, {14, 16, 20});
  return L.terminar(pts, {410, 646, 70}, {668, 380, 480}, {152, 430}, {640, 260}, {410, 578}, {60, 66, 80}, AC,
                    "#FFFFFF", encima);
}

}  // namespace mascaras_skins
