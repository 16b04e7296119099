// Cobreloa as a desert fox: the head with pointed ears on top, the screen on its chest, white
// paws on the frame's lower edge and a tail curling below to the right whose white tip carries
// a small crest. A dark plate under the screen carries the channel name; there is no ribbon, and
// the fox has its own size (820 × 680), screen and button places.
#include "mascaras/disenos_clubes.h"
#include "mascaras/formas_diseno.h"

namespace mascaras_skins {
namespace {

using namespace mascaras_arte::forma;
using mascaras_arte::pts_rect;
using mascaras_arte::Trazo;

// Palette.
constexpr Rgb NA{255, 128, 30}, NAO{176, 62, 6};       // fur, middle ring; NAO the buttons
constexpr Rgb OSCURO{60, 30, 20}, OSCURO_O{20, 8, 4};  // inner ears, title plate
constexpr Rgb OJO{40, 24, 12}, OJO_O{10, 6, 2};
constexpr Rgb NARIZ{20, 14, 10}, NARIZ_O{0, 0, 0};
constexpr Rgb ANILLO{30, 26, 24}, ANILLO_O{8, 6, 6};
// BLANCO to CREMA: tail tip, chevron, paws, outer ring, crest plate; BLANCO the play button.

// Layout, design units of the fox's 820 × 680.
constexpr std::array<double, 4> PANTALLA{210, 250, 610, 480};  // centred on (410, 365)
constexpr double RADIO_HUECO = 24;
constexpr std::array<double, 4> CRESTA{720, 570, 80, 80};  // cx, cy, ancho, alto: on the tail tip
constexpr double CRESTA_GROSOR = 6;
constexpr mascaras_arte::Transporte TRANSPORTE{410, 632, 72};
constexpr mascaras_arte::Volumen VOLUMEN{690, 300, 390};
constexpr Punto VOLVER{130, 345}, CERRAR{610, 52}, ROTULO{410, 563};  // the label on the title plate

}  // namespace

ArteZonas cobreloa(Lienzo& L, mascara::Encima encima) {
  auto ovalo = [&L](double x0, double y0, double x1, double y1, const Rgb& claro, const Rgb& osc) {
    L.capa([=](Trazo& d, Lienzo& L) { elipse(d, L, x0, y0, x1, y1); }, claro, osc);
  };
  // 1-3. Tail, its white tip (centre (720, 570)), body.
  ovalo(380, 470, 800, 650, NA, NAO);
  ovalo(640, 500, 800, 640, BLANCO, CREMA);
  ovalo(190, 170, 630, 640, NA, NAO);
  // 4. Head and ears, one piece.
  L.capa(
      [](Trazo& d, Lienzo& L) {
        elipse(d, L, 260, 50, 560, 260);
        poligono(d, L, {{276, 120}, {230, 0}, {360, 74}});
        poligono(d, L, {{544, 120}, {590, 0}, {460, 74}});
      },
      NA, NAO);
  // 5. Inner ears, one piece.
  L.capa(
      [](Trazo& d, Lienzo& L) {
        poligono(d, L, {{282, 104}, {252, 30}, {336, 80}});
        poligono(d, L, {{538, 104}, {568, 30}, {484, 80}});
      },
      OSCURO, OSCURO_O);
  // 6. White chevron over the cheeks and muzzle, 12 units thick on the centre line.
  L.capa(
      [](Trazo& d, Lienzo& L) {
        poligono(d, L, {{290, 150}, {410, 250}, {530, 150}, {500, 236}, {410, 262}, {320, 236}});
      },
      BLANCO, CREMA);
  // 7. Eyes, each followed by its glint; the right eye is the left one moved, not mirrored.
  for (double cx : {350.0, 470.0}) {
    ovalo(cx - 26, 118, cx + 26, 166, OJO, OJO_O);
    ovalo(cx - 8, 126, cx + 4, 140, BLANCO, BLANCO);
  }
  // 8. Nose.
  ovalo(396, 222, 424, 244, NARIZ, NARIZ_O);
  // 9-10. Screen rings: white, orange, dark.
  const Puntos pts = pts_rect(PANTALLA[0], PANTALLA[1], PANTALLA[2], PANTALLA[3], RADIO_HUECO);
  L.marco_pantalla(pts, {{20, BLANCO, CREMA}, {13, NA, NAO}, {6, ANILLO, ANILLO_O}});
  // 11. Paws over the frame's lower edge.
  for (double gx : {300.0, 520.0}) ovalo(gx - 38, 470, gx + 38, 520, BLANCO, CREMA);
  // 12. Title plate.
  L.capa([](Trazo& d, Lienzo& L) { rect_redondeado(d, L, 260, 542, 560, 584, px(L, 16)); }, OSCURO, OSCURO_O);
  // 13. Small crest on the tail tip, with a white rim.
  poner_escudo(L, "cobreloa", CRESTA[0], CRESTA[1], CRESTA[2], CRESTA[3], BLANCO, CREMA, CRESTA_GROSOR);
  // 14. Finish at the fox's own places, white play button.
  // Zones at 1.0: hole (210, 250, 610, 480), label (410, 563), previous / play / next at
  // (338, 632), (410, 632), (482, 632), volume (690, 300) and (690, 390), back (130, 345),
  // close (610, 52).
  return L.terminar(pts, TRANSPORTE, VOLUMEN, VOLVER, CERRAR, ROTULO, NAO, BLANCO, "#FFFFFF", encima);
}

}  // namespace mascaras_skins
