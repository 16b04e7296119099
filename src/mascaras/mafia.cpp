// The mafia design: a mafioso in a pinstriped suit and a brimmed hat, cigar glowing, peering
// over the tall arched cabinet that holds the screen and gripping its sides.
#include "mascaras/disenos_series.h"
#include "mascaras/disenos_series_piezas.h"

namespace mascaras_skins {

namespace series {

namespace {
constexpr Rgb MA{120, 72, 40};
constexpr Rgb MAO{50, 26, 12};
constexpr Rgb DE{212, 162, 76};
constexpr Rgb TR{54, 54, 62};
constexpr Rgb TRO{16, 16, 20};
constexpr Rgb DE_OSC{120, 80, 20};
}  // namespace

// Drawn at full length: toward both ends of the row they run past the suit's outline.
void rayas_traje(Trazo& d, Lienzo& L) {
  const double w = ancho_px(L, 2, 1);
  for (int k = 0; k <= 20; ++k) linea(d, L, 150 + 26 * k, 200, 150 + 26 * k, 430, w);
}

void ribete(Trazo& d, Lienzo& L, double dx) { linea(d, L, 410 + dx, 360, 410 + dx, 680, ancho_px(L, 4, 2)); }

}  // namespace series

using namespace series;

ArteZonas mafia(Lienzo& L, mascara::Encima encima) {
  L.capa([](Trazo& d, Lienzo& l) { elipse(d, l, 120, 170, 700, 440); }, TR, TRO);
  L.plano(rayas_traje, {90, 90, 100}, 120);
  L.capa([](Trazo& d, Lienzo& l) { elipse(d, l, 320, 60, 500, 230); }, {140, 110, 90}, {60, 44, 34});
  L.capa([](Trazo& d, Lienzo& l) { rect(d, l, 320, 60, 500, 130); }, {30, 24, 22}, {8, 6, 6});
  for (const double cx : {375.0, 445.0})
    L.capa([cx](Trazo& d, Lienzo& l) { elipse(d, l, cx - 12, 112, cx + 12, 124); }, {255, 230, 160}, {200, 150, 60});
  L.capa(
      [](Trazo& d, Lienzo& l) {
        elipse(d, l, 250, 70, 570, 116);
        rect_r(d, l, 320, 4, 500, 92, 30);
      },
      {40, 36, 34}, {10, 8, 8});
  L.capa([](Trazo& d, Lienzo& l) { rect(d, l, 322, 62, 498, 80); }, {150, 30, 30}, {70, 10, 10});
  L.capa([](Trazo& d, Lienzo& l) { rect_r(d, l, 450, 176, 520, 188, 6); }, {140, 90, 50}, {70, 40, 20});
  L.plano([](Trazo& d, Lienzo& l) { elipse(d, l, 516, 174, 528, 190); }, {255, 120, 40});

  const std::pair<double, double> bordes{172, 648};
  OpcionesAgarre atras;
  atras.hombros = {230, 280};
  atras.manga = std::pair{Rgb{60, 60, 70}, Rgb{18, 18, 22}};
  agarre(L, CapaAgarre::brazos, 430, {44, 44, 48}, {10, 10, 12}, bordes, atras);

  L.capa([](Trazo& d, Lienzo& l) { d.poligono(l.Ps(mascaras_arte::pts_arco(170, 200, 650, 690))); }, MA, MAO, 50);
  for (const double dx : {-200.0, -180.0, 180.0, 200.0})
    L.plano([dx](Trazo& d, Lienzo& l) { ribete(d, l, dx); }, DE);

  const Puntos pts = mascaras_arte::pts_arco(220, 280, 600, 540);
  L.marco_pantalla(pts, {{18, DE, DE_OSC}, {10, {40, 24, 12}, {12, 6, 2}}, {5, {20, 16, 12}, {4, 4, 2}}});

  // The fingers in front are lighter than the hand backs behind the cabinet.
  OpcionesAgarre dedos;
  dedos.largos = {40, 44, 42, 34};
  agarre(L, CapaAgarre::dedos, 430, {52, 52, 58}, {10, 10, 12}, bordes, dedos);

  L.capa([](Trazo& d, Lienzo& l) { rect_r(d, l, 270, 556, 550, 590, 8); }, DE, DE_OSC);
  return L.terminar(pts, {410, 640, 72}, {700, 380, 470}, {120, 430}, {640, 230}, {410, 573}, MAO, DE, "#2A1606",
                    encima);
}

}  // namespace mascaras_skins
