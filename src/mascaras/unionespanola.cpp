// Unión Española in red and gold: two notched red banners beside a gold panel that holds the
// screen in red, gold and dark rings; the crest crowns the mask on a red plate.
#include "mascaras/disenos_clubes.h"
#include "mascaras/formas_diseno.h"

namespace mascaras_skins {
namespace {

using namespace mascaras_arte::forma;
using mascaras_arte::pts_rect;
using mascaras_arte::Trazo;

// Palette.
constexpr Rgb RO{200, 30, 45}, ROO{110, 10, 20};  // banners, outer ring, ribbon, crest plate; buttons
constexpr Rgb ANILLO{30, 26, 20}, ANILLO_O{8, 6, 4};
// ORO, ORO_OSC: panel and middle ring; ORO is the play button's colour.

// Layout, design units of TAM_C.
constexpr double RADIO_HUECO = 16;
constexpr Punto CERRAR{700, 120};
constexpr std::array<double, 4> CRESTA{410, 150, 400, 300};  // cx, cy, ancho, alto

}  // namespace

ArteZonas unionespanola(Lienzo& L, mascara::Encima encima) {
  // 1. Banners, left then right, each a piece of its own, notched 40 units up in the middle.
  for (double s : {-1.0, 1.0})
    L.capa(
        [s](Trazo& d, Lienzo& L) {
          poligono(d, L,
                   {{410 + 240 * s, 300}, {410 + 370 * s, 300}, {410 + 370 * s, 600}, {410 + 305 * s, 560},
                    {410 + 240 * s, 600}});
        },
        RO, ROO);
  // 2. Gold panel with glass, 10 units clear of each banner.
  L.capa([](Trazo& d, Lienzo& L) { rect_redondeado(d, L, 180, 280, 640, 620, px(L, 40)); }, ORO, ORO_OSC, 60);
  // 3. Screen rings: red, gold, dark.
  const Puntos pts = pts_rect(HC[0], HC[1], HC[2], HC[3], RADIO_HUECO);
  L.marco_pantalla(pts, {{18, RO, ROO}, {10, ORO, ORO_OSC}, {5, ANILLO, ANILLO_O}});
  // 4. Club finish: red ribbon, crest on a red plate, red buttons with a gold play.
  OpcionesClubFin op;
  op.escudo = CRESTA;
  op.filo = RO;
  op.filo_osc = ROO;
  op.cinta = Cinta{RO, ROO};
  // Zones at 1.0: hole (210, 300, 610, 530), label (410, 590), previous / play / next at
  // (338, 690), (410, 690), (482, 690), volume (712, 350) and (712, 440), back (108, 395),
  // close (700, 120).
  return club_fin(L, pts, "unionespanola", CERRAR, RO, ORO, encima, op);
}

}  // namespace mascaras_skins
