// The galaxy design: a round metal spaceship whose dark central disc holds the screen, a grey
// alien peeking over it and gripping the hull's rim with three-fingered hands.
#include "mascaras/disenos_series.h"
#include "mascaras/disenos_series_piezas.h"

#include <cmath>
#include <numbers>

namespace mascaras_skins {

namespace series {

namespace {
constexpr Rgb AZ{127, 178, 255};
constexpr Rgb GRIS{170, 182, 196};
constexpr Rgb GRISO{80, 92, 110};
constexpr double PI = std::numbers::pi;

double rad(double grados) { return grados * PI / 180; }

// Disc (radius 280 about (410, 410)) and fins share one mask, so they are shaded as one piece.
void nave(Trazo& d, Lienzo& L) {
  elipse(d, L, 130, 130, 690, 690);
  // Only the vertical reach of the fins is squashed, so they lean flatter than the disc.
  for (const double ang : {25.0, 155.0, 205.0, 335.0}) {
    Puntos aleta;
    // Corners as (degrees off the fin's axis, radius). The base sits at 250, inside the disc's
    // 280, so no gap opens between fin and hull.
    constexpr std::array<std::pair<double, double>, 4> forma{{{-13, 250}, {-5, 340}, {5, 340}, {13, 250}}};
    for (const auto& [da, rr] : forma) {
      const double b = rad(ang + da);
      // For ang 25 the first corner is at 12° and radius 250: about (654.5, 457.8).
      aleta.push_back({410 + std::cos(b) * rr, 410 + std::sin(b) * rr * 0.92});
    }
    d.poligono(L.Ps(aleta));
  }
}

// One eye: an ellipse of half-axes 44 × 22 about (cx, 120) turned by rot degrees.
void ojo(Trazo& d, Lienzo& L, double cx, double rot) {
  const double r = rad(rot);
  Puntos p;
  for (int k = 0; k < 30; ++k) {
    const double a = 2 * PI * k / 30;
    const double x = std::cos(a) * 44, y = std::sin(a) * 22;
    // Turned by hand, since elipse only takes an upright box. y grows downwards, so rot -25 puts
    // the left eye's inner end (k = 0) high, near (399.9, 101.4).
    p.push_back({cx + x * std::cos(r) - y * std::sin(r), 120 + x * std::sin(r) + y * std::cos(r)});
  }
  d.poligono(L.Ps(p));
}

// Runs after the hull and its lights, so the head covers the hull's top edge and the lights there.
void cabeza_alien(Lienzo& L) {
  L.capa(
      [](Trazo& d, Lienzo& l) {
        d.poligono(l.Ps({{410, 250}, {318, 120}, {330, 40}, {410, 20}, {490, 40}, {502, 120}}));
      },
      GRIS, GRISO);
  L.capa([](Trazo& d, Lienzo& l) { elipse(d, l, 286, 6, 534, 196); }, GRIS, GRISO, 60);
  L.capa([](Trazo& d, Lienzo& l) { ojo(d, l, 360, -25); }, {30, 34, 50}, {2, 2, 6}, 120);
  L.capa([](Trazo& d, Lienzo& l) { ojo(d, l, 460, 25); }, {30, 34, 50}, {2, 2, 6}, 120);
  L.plano(boca_alien, GRISO);
}
}  // namespace

// At scale 0.5 the 3 units truncate to 1 pixel and the floor makes it 2.
void boca_alien(Trazo& d, Lienzo& L) { linea(d, L, 396, 178, 424, 178, ancho_px(L, 3, 2)); }

}  // namespace series

using namespace series;

ArteZonas galaxia(Lienzo& L, mascara::Encima encima) {
  // The hull's edge at grip height 300: 110 above the centre, a radius of 280 leaves a half-width
  // of about 257.5, hence 410 ± 257.
  const std::pair<double, double> bordes{153, 667};
  OpcionesAgarre atras;
  atras.dedos = 3;
  atras.hombros = {120, 250};
  agarre(L, CapaAgarre::brazos, 300, GRIS, GRISO, bordes, atras);

  L.capa(nave, {236, 240, 250}, {110, 120, 146}, 80);
  L.capa([](Trazo& d, Lienzo& l) { elipse(d, l, 170, 170, 650, 650); }, {30, 40, 70}, {8, 12, 24});
  // Lights every 15° at radius 258, between the dark disc's edge (240) and the hull's (280).
  for (int k = 0; k < 24; ++k) {
    const double a = 2 * PI * k / 24;
    const double x = 410 + std::cos(a) * 258, y = 410 + std::sin(a) * 258;
    L.capa([&](Trazo& d, Lienzo& l) { elipse(d, l, x - 5, y - 5, x + 5, y + 5); }, {200, 230, 255}, AZ);
  }
  cabeza_alien(L);

  const Puntos pts = mascaras_arte::pts_rect(220, 300, 600, 520, 60);
  L.marco_pantalla(pts, {{16, AZ, {40, 80, 160}}, {8, {20, 26, 44}, {6, 8, 14}}});

  OpcionesAgarre dedos;
  dedos.dedos = 3;
  dedos.largos = {66, 74, 62};
  dedos.ancho = 15;
  // Same height and edges as the arms call, so hands and arms meet; drawn last so the fingers lie
  // over the hull.
  agarre(L, CapaAgarre::dedos, 300, GRIS, GRISO, bordes, dedos);

  // Centred on (410, 558), the label point given to terminar; move both together.
  L.capa([](Trazo& d, Lienzo& l) { rect_r(d, l, 290, 540, 530, 576, 16); }, {40, 80, 160}, {14, 30, 70});
  return L.terminar(pts, {410, 632, 70}, {652, 340, 430}, {168, 430}, {640, 160}, {410, 558}, {40, 70, 130}, AZ,
                    "#FFFFFF", encima);
}

}  // namespace mascaras_skins
