// Boca Juniors: blue stands wrap the screen on three sides, light-blue tier lines on the side
// stands and a gold band across the whole mask; the screen in green, white and dark rings.
#include "mascaras/disenos_clubes.h"
#include "mascaras/formas_diseno.h"

namespace mascaras_skins {
namespace {

using namespace mascaras_arte::forma;
using mascaras_arte::m;
using mascaras_arte::pts_rect;
using mascaras_arte::Trazo;

// Palette.
constexpr Rgb AZ{30, 79, 166};   // stands, taken 15 % towards white for their light tone
constexpr Rgb AZO{10, 34, 90};   // stands, dark; buttons
constexpr Rgb OR{243, 178, 41};  // band, ribbon, crest plate; play button
constexpr Rgb OR_O{170, 110, 10};
constexpr Rgb LINEA{80, 120, 200};
constexpr Rgb VERDE{40, 150, 70}, VERDE_O{10, 80, 30};
constexpr Rgb ANILLO{24, 26, 32}, ANILLO_O{8, 8, 12};
constexpr const char* ROTULO_COLOR = "#10204A";

// Layout, design units of TAM_C.
constexpr int LINEAS_GRADAS = 9;
constexpr double RADIO_HUECO = 14;
constexpr Punto CERRAR{700, 120};
constexpr std::array<double, 4> CRESTA{410, 150, 260, 280};  // cx, cy, ancho, alto

// The stands on the left, on the right and below the screen.
void tribuna(Trazo& d, Lienzo& L) {
  poligono(d, L, {{30, 230}, {210, 300}, {210, 580}, {30, 660}});
  poligono(d, L, {{790, 230}, {610, 300}, {610, 580}, {790, 660}});
  poligono(d, L, {{30, 660}, {210, 580}, {610, 580}, {790, 660}, {700, 730}, {120, 730}});
}

}  // namespace

ArteZonas boca(Lienzo& L, mascara::Encima encima) {
  // 1. Stands.
  mascaras_arte::componer(L.im, L.sombreado(L.mascara(tribuna), m(AZ, {255, 255, 255}, 0.15), AZO));
  // 2. Tier lines on the side stands, mirrored about x = 410; each pair a piece of its own.
  for (int k = 0; k < LINEAS_GRADAS; ++k)
    L.plano(
        [k](Trazo& d, Lienzo& L) {
          linea(d, L, {{30, 250.0 + 46 * k}, {210, 310.0 + 32 * k}}, px(L, 2, 1));
          linea(d, L, {{790, 250.0 + 46 * k}, {610, 310.0 + 32 * k}}, px(L, 2, 1));
        },
        LINEA);
  // 3. Gold band across the whole mask; the hole takes the part over the screen.
  L.capa([](Trazo& d, Lienzo& L) { rectangulo(d, L, 30, 430, 790, 460); }, OR, OR_O);
  // 4. Screen rings: green, white, dark.
  const Puntos pts = pts_rect(HC[0], HC[1], HC[2], HC[3], RADIO_HUECO);
  L.marco_pantalla(pts, {{18, VERDE, VERDE_O}, {10, BLANCO, CREMA}, {5, ANILLO, ANILLO_O}});
  // 5. Club finish: gold ribbon with the name in dark blue, crest on a gold plate.
  OpcionesClubFin op;
  op.rotulo_color = ROTULO_COLOR;
  op.escudo = CRESTA;
  op.filo = OR;
  op.filo_osc = OR_O;
  op.cinta = Cinta{OR, OR_O};
  // Zones at 1.0: hole (210, 300, 610, 530), label (410, 590), previous / play / next at
  // (338, 690), (410, 690), (482, 690), volume (712, 350) and (712, 440), back (108, 395),
  // close (700, 120).
  return club_fin(L, pts, "boca", CERRAR, AZO, OR, encima, op);
}

}  // namespace mascaras_skins
