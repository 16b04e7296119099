// Palestino: a cream pointed arch, an arc of eleven eight-pointed stars in red, green and black
// above the screen, a green panel that carries the screen in red and near-black rings; the
// crest crowns the mask on a silver-white plate and a black ribbon carries the channel name.
#include "mascaras/disenos_clubes.h"
#include "mascaras/formas_diseno.h"

#include <cmath>
#include <numbers>

namespace mascaras_skins {
namespace {

using namespace mascaras_arte::forma;
using mascaras_arte::m;
using mascaras_arte::pts_ojival;
using mascaras_arte::pts_poligono_estrella;
using mascaras_arte::pts_rect;
using mascaras_arte::Trazo;

// Palette.
constexpr Rgb RO{206, 17, 38};  // stars 0, 3, 6, 9; outer ring; buttons
constexpr Rgb VE{0, 122, 61};   // stars 1, 4, 7, 10; panel; play button
constexpr Rgb NE{20, 20, 24};   // stars 2, 5, 8; ribbon
constexpr Rgb ARCO{236, 230, 216}, ARCO_O{160, 150, 130};
constexpr Rgb PANEL_O{0, 70, 30};
constexpr Rgb RO_O{120, 8, 20};
constexpr Rgb ANILLO{24, 24, 28}, ANILLO_O{6, 6, 8};
constexpr Rgb FILO_O{150, 156, 170};  // crest plate: BLANCO to this
constexpr Rgb CINTA_O{0, 0, 0};

// Layout, design units of TAM_C. The stars sit on the upper half of an ellipse of half-axes
// 240 and 260 around (410, 360), from its left end to its right end.
constexpr int ESTRELLAS = 11;
constexpr double RADIO_HUECO = 20;
constexpr Punto CERRAR{680, 130};
constexpr std::array<double, 4> CRESTA{410, 150, 220, 270};  // cx, cy, ancho, alto

}  // namespace

ArteZonas palestino(Lienzo& L, mascara::Encima encima) {
  // 1. Cream pointed arch.
  L.capa([](Trazo& d, Lienzo& L) { poligono(d, L, pts_ojival(150, 40, 670, 660)); }, ARCO, ARCO_O);
  // 2. Star arc, left to right, red, green, black in turn; each star a piece of its own.
  for (int k = 0; k < ESTRELLAS; ++k) {
    const double a = std::numbers::pi + k * std::numbers::pi / 10;
    const double x = 410 + 240 * std::cos(a), y = 360 + 260 * std::sin(a);
    const Rgb c = k % 3 == 0 ? RO : k % 3 == 1 ? VE : NE;
    L.capa([x, y](Trazo& d, Lienzo& L) { poligono(d, L, pts_poligono_estrella(x, y, 20, 11, 8)); },
           m(c, {255, 255, 255}, 0.2), m(c, {0, 0, 0}, 0.3));
  }
  // 3. Green screen panel, over the ends of the star arc.
  L.capa([](Trazo& d, Lienzo& L) { rect_redondeado(d, L, 180, 280, 640, 650, px(L, 30)); }, VE, PANEL_O);
  // 4-5. Screen rings: red, near black.
  const Puntos pts = pts_rect(HC[0], HC[1], HC[2], HC[3], RADIO_HUECO);
  L.marco_pantalla(pts, {{14, RO, RO_O}, {7, ANILLO, ANILLO_O}});
  // 6. Club finish: black ribbon, crest on a silver-white plate, red buttons with a green play.
  OpcionesClubFin op;
  op.escudo = CRESTA;
  op.filo = BLANCO;
  op.filo_osc = FILO_O;
  op.cinta = Cinta{NE, CINTA_O};
  // Zones at 1.0: hole (210, 300, 610, 530), label (410, 590), previous / play / next at
  // (338, 690), (410, 690), (482, 690), volume (712, 350) and (712, 440), back (108, 395),
  // close (680, 130).
  return club_fin(L, pts, "palestino", CERRAR, RO, VE, encima, op);
}

}  // namespace mascaras_skins
