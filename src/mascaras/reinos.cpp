// The kingdoms and dragons design: an ice-blue dragon with spread bat wings peeking over a
// gold shield that holds a silver inner shield and the screen, its clawed hands on the
// shield's sides.
#include "mascaras/disenos_series.h"
#include "mascaras/disenos_series_piezas.h"

#include <cmath>
#include <numbers>

namespace mascaras_skins {

namespace series {

namespace {
constexpr Rgb HI{234, 242, 255};
constexpr Rgb ORO2{217, 180, 90};
constexpr Rgb HIE{170, 210, 240};
constexpr Rgb HIEO{60, 100, 150};

// Draws one wing as a closed outline around the axis x = 410. Each x is 410 plus a multiple of
// `s`, so -1 gives the left wing and 1 its mirror image: the first corner falls on 290 or 530, the
// outermost on 10 or 810.
void ala(Trazo& d, Lienzo& L, int s) {
  d.poligono(L.Ps({{410.0 + 120 * s, 260},
                   {410.0 + 400 * s, 60},
                   {410.0 + 380 * s, 200},
                   {410.0 + 400 * s, 250},
                   {410.0 + 340 * s, 330},
                   {410.0 + 380 * s, 400},
                   {410.0 + 200 * s, 420}}));
}
}  // namespace

// Three struts fan out from one shoulder joint. For `s` = 1 they run from (540, 262) to (800, 70),
// (780, 190) and (760, 310); -1 mirrors them around 410.
void huesos_ala(Trazo& d, Lienzo& L, int s) {
  const double w = ancho_px(L, 4, 2);
  for (int k = 0; k < 3; ++k) linea(d, L, 410.0 + 130 * s, 262, 410.0 + s * (390 - 20 * k), 70 + 120 * k, w);
}

// A six-rayed sparkle made of three strokes through (x, y), turned 0, 60 and 120 degrees and
// reaching 14 units to either side.
void destello(Trazo& d, Lienzo& L, double x, double y) {
  const double w = ancho_px(L, 2, 1);
  for (const double a : {0.0, std::numbers::pi / 3, 2 * std::numbers::pi / 3})
    linea(d, L, x - 14 * std::cos(a), y - 14 * std::sin(a), x + 14 * std::cos(a), y + 14 * std::sin(a), w);
}

}  // namespace series

using namespace series;

// Pieces are painted back to front, so the order of the calls decides what covers what: wings,
// horns, head, arms, shields, screen frame, fingers. Moving a call changes the overlaps.
ArteZonas reinos(Lienzo& L, mascara::Encima encima) {
  for (const int s : {-1, 1}) {
    // One mask serves both the shaded wing and its contour lines.
    const mascara::Gris mk = L.mascara([s](Trazo& d, Lienzo& l) { ala(d, l, s); });
    L.capa_de(mk, HIE, HIEO);
    L.lineas(mk, {230, 245, 255});
    L.plano([s](Trazo& d, Lienzo& l) { huesos_ala(d, l, s); }, HIEO);
  }
  // The horns go before the head because their lower corners, such as (330, 120) and (360, 90),
  // lie inside the head's ellipse and are hidden by it.
  L.capa(
      [](Trazo& d, Lienzo& l) {
        d.poligono(l.Ps({{330, 120}, {300, 0}, {360, 90}}));
        d.poligono(l.Ps({{490, 120}, {520, 0}, {460, 90}}));
      },
      HI, {130, 150, 180});
  L.capa(
      [](Trazo& d, Lienzo& l) {
        // Skull and muzzle are drawn into one piece, so they share a single shading and show no
        // seam where they overlap.
        elipse(d, l, 320, 60, 500, 220);
        d.poligono(l.Ps({{360, 180}, {460, 180}, {440, 250}, {380, 250}}));
      },
      HIE, HIEO, 60);
  // Both eyes have one shape, the right one moved, not mirrored.
  for (const double cx : {370.0, 450.0})
    L.capa([cx](Trazo& d, Lienzo& l) { d.poligono(l.Ps({{cx - 22, 128}, {cx + 22, 120}, {cx + 14, 142}, {cx - 18, 146}})); },
           {120, 220, 255}, {20, 120, 200});
  L.plano(
      [](Trazo& d, Lienzo& l) {
        elipse(d, l, 384, 226, 396, 238);
        elipse(d, l, 424, 226, 436, 238);
      },
      HIEO);

  // Both grip passes take these same side positions, 2 units inside the shield's 170 and 650, and
  // the same height 340, so that arms and fingers line up.
  const std::pair<double, double> bordes{172, 648};
  OpcionesAgarre atras;
  atras.dedos = 3;
  atras.hombros = {110, 250};
  // The arms come before the shield, which then covers them where they overlap; the fingers wait
  // for the second pass.
  agarre(L, CapaAgarre::brazos, 340, HIE, HIEO, bordes, atras);

  L.capa([](Trazo& d, Lienzo& l) { d.poligono(l.Ps(mascaras_arte::pts_escudo(170, 230, 650, 600, 50, 120))); }, ORO2,
         ORO_OSC);
  L.capa([](Trazo& d, Lienzo& l) { d.poligono(l.Ps(mascaras_arte::pts_escudo(186, 246, 634, 590, 40, 104))); }, HI,
         {120, 140, 170}, 90);
  for (const auto& [x, y] : {Punto{220, 280}, Punto{600, 290}, Punto{410, 640}})
    L.plano([x = x, y = y](Trazo& d, Lienzo& l) { destello(d, l, x, y); }, {255, 255, 255});

  const Puntos pts = mascaras_arte::pts_rect(230, 300, 590, 510, 20);
  L.marco_pantalla(pts, {{16, ORO2, ORO_OSC}, {8, {30, 36, 50}, {8, 10, 16}}});

  OpcionesAgarre dedos;
  dedos.dedos = 3;
  dedos.largos = {40, 44, 38};
  dedos.ancho = 22;
  dedos.garras = Rgb{240, 248, 255};
  // This second pass must follow the shield and the frame, or the fingers would vanish behind what
  // they hold. `largos` has one length for each of the three fingers.
  agarre(L, CapaAgarre::dedos, 340, HIE, HIEO, bordes, dedos);

  L.capa([](Trazo& d, Lienzo& l) { rect_r(d, l, 290, 530, 530, 566, 10); }, {60, 80, 120}, {20, 30, 60});
  return L.terminar(pts, {410, 690, 72}, {690, 380, 470}, {130, 430}, {650, 250}, {410, 548}, {70, 96, 140}, ORO2,
                    "#FFFFFF", encima);
}

}  // namespace mascaras_skins
