// Audax Italiano in green, white and red: two white columns, a triple arch behind the top of
// the screen, the screen in a dark panel inside gold and dark rings; the crest crowns the mask
// on a green plate in front of the arches.
#include "mascaras/disenos_clubes.h"
#include "mascaras/formas_diseno.h"

namespace mascaras_skins {
namespace {

using namespace mascaras_arte::forma;
using mascaras_arte::m;
using mascaras_arte::pts_rect;
using mascaras_arte::Trazo;

// Palette.
constexpr Rgb VE{0, 135, 62}, VEO{0, 70, 30};  // outer arch, ribbon, crest plate; buttons
constexpr Rgb RO{206, 30, 40};                 // inner arch; play button
constexpr Rgb COLUMNA_O{170, 176, 186};        // columns: BLANCO to this
constexpr Rgb PANEL{40, 44, 52}, PANEL_O{16, 18, 22};
constexpr Rgb ANILLO{24, 26, 32}, ANILLO_O{8, 8, 12};
// ORO, ORO_OSC: outer screen ring.

// Layout, design units of TAM_C.
constexpr double COLUMNAS[] = {140, 620};  // left edge of each shaft
struct Arco {
  double r;  // half-width; the height is 0.8 of it
  Rgb c;
};
constexpr Arco ARCOS[] = {{250, VE}, {228, BLANCO}, {206, RO}};  // outer to inner
constexpr double RADIO_HUECO = 18;
constexpr Punto CERRAR{700, 120};
constexpr std::array<double, 4> CRESTA{410, 150, 250, 260};  // cx, cy, ancho, alto

}  // namespace

ArteZonas audax(Lienzo& L, mascara::Encima encima) {
  // 1. Columns, left then right: shaft, capital, base.
  for (double x : COLUMNAS) {
    L.capa([x](Trazo& d, Lienzo& L) { rectangulo(d, L, x, 260, x + 60, 630); }, BLANCO, COLUMNA_O);
    L.capa([x](Trazo& d, Lienzo& L) { rectangulo(d, L, x - 12, 240, x + 72, 266); }, BLANCO, COLUMNA_O);
    L.capa([x](Trazo& d, Lienzo& L) { rectangulo(d, L, x - 12, 626, x + 72, 654); }, BLANCO, COLUMNA_O);
  }
  // 2. Arches: upper halves of ellipses standing on y = 300, outer to inner.
  for (const Arco& a : ARCOS) {
    const double r = a.r;
    L.capa([r](Trazo& d, Lienzo& L) { sector(d, L, 410 - r, 300 - 0.8 * r, 410 + r, 300 + 0.8 * r, 180, 360); },
           m(a.c, {255, 255, 255}, 0.15), m(a.c, {0, 0, 0}, 0.3));
  }
  // 3. Dark panel behind the screen.
  L.capa([](Trazo& d, Lienzo& L) { rectangulo(d, L, 200, 290, 620, 630); }, PANEL, PANEL_O);
  // 4. Screen rings: gold, dark.
  const Puntos pts = pts_rect(HC[0], HC[1], HC[2], HC[3], RADIO_HUECO);
  L.marco_pantalla(pts, {{14, ORO, ORO_OSC}, {7, ANILLO, ANILLO_O}});
  // 5. Club finish: green ribbon, crest on a green plate, green buttons with a red play.
  OpcionesClubFin op;
  op.escudo = CRESTA;
  op.filo = VE;
  op.filo_osc = VEO;
  op.cinta = Cinta{VE, VEO};
  // Zones at 1.0: hole (210, 300, 610, 530), label (410, 590), previous / play / next at
  // (338, 690), (410, 690), (482, 690), volume (712, 350) and (712, 440), back (108, 395),
  // close (700, 120).
  return club_fin(L, pts, "audax", CERRAR, VE, RO, encima, op);
}

}  // namespace mascaras_skins
