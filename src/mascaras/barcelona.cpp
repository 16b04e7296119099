// FC Barcelona: a dark bowl, over it an elliptical ring of blue and garnet bands, two silver
// masts on the bowl's rim; the screen in green, white and dark rings.
#include "mascaras/disenos_clubes.h"
#include "mascaras/formas_diseno.h"

namespace mascaras_skins {
namespace {

using namespace mascaras_arte::forma;
using mascaras_arte::Gris;
using mascaras_arte::m;
using mascaras_arte::pts_rect;
using mascaras_arte::Trazo;

// Palette.
constexpr Rgb AZ{31, 91, 176};  // even bands; buttons
constexpr Rgb GR{196, 21, 90};  // odd bands; play button; ribbon
constexpr Rgb CUENCO{60, 64, 80}, CUENCO_O{20, 22, 30};
constexpr Rgb MASTIL{230, 232, 240}, MASTIL_O{130, 136, 150};
constexpr Rgb VERDE{30, 140, 60}, VERDE_O{10, 80, 30};
constexpr Rgb ANILLO{24, 26, 32}, ANILLO_O{8, 8, 12};
constexpr Rgb CINTA_O{110, 10, 50};

// Layout, design units of TAM_C.
constexpr int BANDAS = 19;  // 42 units wide from x = 30, y 200 to 720
constexpr double MASTILES[] = {100, 720};
constexpr double RADIO_HUECO = 20;
constexpr Punto CERRAR{690, 110};
constexpr std::array<double, 4> CRESTA{410, 150, 280, 280};  // cx, cy, ancho, alto

}  // namespace

ArteZonas barcelona(Lienzo& L, mascara::Encima encima) {
  // 1. Bowl.
  L.capa([](Trazo& d, Lienzo& L) { elipse(d, L, 30, 200, 790, 720); }, CUENCO, CUENCO_O);
  // 2. Striped ring: each colour's bands cut to the space between two ellipses; the blue piece
  //    first, the garnet one over it.
  Gris anillo = L.mascara([](Trazo& d, Lienzo& L) { elipse(d, L, 50, 220, 770, 700); });
  mascaras_arte::restar(anillo, L.mascara([](Trazo& d, Lienzo& L) { elipse(d, L, 150, 290, 670, 630); }));
  for (const bool azul : {true, false}) {
    Gris pieza = L.mascara([azul](Trazo& d, Lienzo& L) {
      for (int i = 0; i < BANDAS; ++i)
        if ((i % 2 == 0) == azul) rectangulo(d, L, 30 + 42 * i, 200, 72 + 42 * i, 720);
    });
    mascaras_arte::multiplicar(pieza, anillo);
    const Rgb c = azul ? AZ : GR;
    mascaras_arte::componer(L.im, L.sombreado(pieza, m(c, {255, 255, 255}, 0.15), m(c, {0, 0, 0}, 0.35)));
  }
  // 3. Masts, left then right: upright and head bar.
  for (double x : MASTILES)
    L.capa(
        [x](Trazo& d, Lienzo& L) {
          rectangulo(d, L, x - 5, 190, x + 5, 320);
          rectangulo(d, L, x - 30, 160, x + 30, 190);
        },
        MASTIL, MASTIL_O);
  // 4-5. Screen rings: green, white, dark.
  const Puntos pts = pts_rect(HC[0], HC[1], HC[2], HC[3], RADIO_HUECO);
  L.marco_pantalla(pts, {{20, VERDE, VERDE_O}, {12, BLANCO, CREMA}, {6, ANILLO, ANILLO_O}});
  // 6. Club finish: garnet ribbon, crest on the gold plate, blue buttons with a garnet play.
  OpcionesClubFin op;
  op.escudo = CRESTA;
  op.cinta = Cinta{GR, CINTA_O};
  // Zones at 1.0: hole (210, 300, 610, 530), label (410, 590), previous / play / next at
  // (338, 690), (410, 690), (482, 690), volume (712, 350) and (712, 440), back (108, 395),
  // close (690, 110).
  return club_fin(L, pts, "barcelona", CERRAR, AZ, GR, encima, op);
}

}  // namespace mascaras_skins
