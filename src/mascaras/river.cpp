// River Plate: the oval stadium, white stands in rings with one red ring, tier lines, a green
// pitch and four light towers; the screen over the pitch, the crest on a white plate on top
// and a red ribbon for the channel name.
#include "mascaras/disenos_clubes.h"
#include "mascaras/formas_diseno.h"

namespace mascaras_skins {
namespace {

using namespace mascaras_arte::forma;
using mascaras_arte::pts_rect;
using mascaras_arte::Trazo;

// Palette.
constexpr Rgb RO{226, 30, 48};   // red stand ring and ribbon, light; play button
constexpr Rgb ROO{130, 10, 20};  // their dark side; buttons
constexpr Rgb CASCO{96, 100, 112}, CASCO_O{40, 42, 50};
constexpr Rgb GRADAS_O{170, 176, 190};  // white stands: BLANCO to this
constexpr Rgb GRADAS4{230, 234, 240}, GRADAS4_O{150, 156, 170};
constexpr Rgb LINEA_GRADAS{180, 186, 198};  // at opacity 170
constexpr Rgb CANCHA{40, 140, 70}, CANCHA_O{14, 80, 34};
constexpr Rgb TORRE{230, 232, 240}, TORRE_O{130, 136, 150};
constexpr Rgb LUZ{255, 250, 210};
constexpr Rgb ANILLO{24, 26, 32}, ANILLO_O{8, 8, 12};
constexpr Rgb FILO_O{150, 156, 170};  // crest plate: BLANCO to this

// Layout, design units of TAM_C. The stands are centred on (410, 461), the pitch on (410, 460).
struct Grada {
  double x0, y0, x1, y1;
  Rgb claro, osc;
};
constexpr Grada GRADAS[] = {  // outside in
    {44, 214, 776, 708, BLANCO, GRADAS_O},
    {78, 240, 742, 682, RO, ROO},
    {100, 258, 720, 664, BLANCO, GRADAS_O},
    {130, 282, 690, 640, GRADAS4, GRADAS4_O},
};
constexpr Punto TORRES[] = {{120, 330}, {700, 330}, {100, 640}, {720, 640}};  // feet of the masts
constexpr double RADIO_HUECO = 22;
constexpr Punto CERRAR{690, 150};
constexpr std::array<double, 4> CRESTA{410, 140, 250, 290};  // cx, cy, ancho, alto

}  // namespace

ArteZonas river(Lienzo& L, mascara::Encima encima) {
  // 1. Outer shell.
  L.capa([](Trazo& d, Lienzo& L) { elipse(d, L, 24, 196, 796, 726); }, CASCO, CASCO_O);
  // 2. Stands, outside in.
  for (const Grada& g : GRADAS)
    L.capa([&g](Trazo& d, Lienzo& L) { elipse(d, L, g.x0, g.y0, g.x1, g.y1); }, g.claro, g.osc);
  // 3. Tier lines, each a piece of its own.
  for (int k = 0; k < 7; ++k) {
    const double r = 9 * k;
    L.plano(
        [r](Trazo& d, Lienzo& L) {
          elipse_borde(d, L, 104 + r, 262 + 0.7 * r, 716 - r, 660 - 0.7 * r, px(L, 1.5, 1));
        },
        LINEA_GRADAS, 170);
  }
  // 4. Pitch.
  L.capa([](Trazo& d, Lienzo& L) { elipse(d, L, 170, 300, 650, 620); }, CANCHA, CANCHA_O);
  // 5. Light towers, one after the other: mast with its lamp head, then the row of four lamps.
  for (const Punto& t : TORRES) {
    const double x = t.x, y = t.y;
    L.capa(
        [x, y](Trazo& d, Lienzo& L) {
          rectangulo(d, L, x - 5, y - 110, x + 5, y);
          rect_redondeado(d, L, x - 32, y - 140, x + 32, y - 106, px(L, 6));
        },
        TORRE, TORRE_O);
    L.plano(
        [x, y](Trazo& d, Lienzo& L) {
          for (int i = 0; i < 4; ++i) elipse(d, L, x - 26 + 13 * i, y - 132, x - 18 + 13 * i, y - 116);
        },
        LUZ);
  }
  // 6-7. Screen rings: white, dark.
  const Puntos pts = pts_rect(HC[0], HC[1], HC[2], HC[3], RADIO_HUECO);
  L.marco_pantalla(pts, {{18, BLANCO, CREMA}, {9, ANILLO, ANILLO_O}});
  // 8. Club finish: red ribbon, crest on a white plate, dark red buttons with a red play.
  OpcionesClubFin op;
  op.escudo = CRESTA;
  op.filo = BLANCO;
  op.filo_osc = FILO_O;
  op.cinta = Cinta{RO, ROO};
  // Zones at 1.0: hole (210, 300, 610, 530), label (410, 590), previous / play / next at
  // (338, 690), (410, 690), (482, 690), volume (712, 350) and (712, 440), back (108, 395),
  // close (690, 150).
  return club_fin(L, pts, "river", CERRAR, ROO, RO, encima, op);
}

}  // namespace mascaras_skins
