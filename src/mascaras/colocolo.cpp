// The chief Colo-Colo holding a white shield: the screen sits in the shield, the ribbon crosses
// it under the screen and the crest sits small on the shield's point.
#include "mascaras/disenos_clubes.h"
#include "mascaras/formas_diseno.h"

namespace mascaras_skins {
namespace {

using namespace mascaras_arte::forma;
using mascaras_arte::pts_escudo;
using mascaras_arte::pts_rect;
using mascaras_arte::Trazo;

// Palette: (light, dark) pairs, then the single colours.
constexpr Rgb NE{34, 34, 40}, NEO{6, 6, 10};            // sleeves, shield band, ring, ribbon, crest rim
constexpr Rgb PIEL{222, 170, 116}, PIELO{140, 92, 54};  // skin
constexpr Rgb PELO{30, 28, 32}, PELOO{4, 4, 6};         // hair
constexpr Rgb PONCHO{58, 58, 66}, PONCHO_O{6, 6, 10};
constexpr Rgb BLANCO_O{170, 176, 190};  // dark side of the headband and of the shield rim
constexpr Rgb CAMPO_O{180, 188, 202};   // dark side of the shield field
constexpr Rgb OJO{246, 240, 230};
constexpr Rgb IRIS{36, 24, 16};
constexpr Rgb MEJILLA{70, 40, 26};
constexpr Rgb BOCA{110, 60, 40};
constexpr Rgb UNAS{214, 170, 140};
constexpr Rgb ANILLO{24, 28, 40}, ANILLO_O{6, 8, 14};
constexpr Rgb PLAY{70, 72, 82};

// Layout, design units of TAM_C.
struct Escudo {
  double x0, y0, x1, y1, r, punta;
};
constexpr Escudo ESCUDO_ARO{158, 218, 662, 650, 44, 116};
constexpr Escudo ESCUDO_BANDA{166, 226, 654, 640, 40, 110};
constexpr Escudo ESCUDO_CAMPO{182, 242, 638, 628, 32, 96};
constexpr double RADIO_HUECO = 18;
constexpr double AGARRE_Y = 380;
constexpr std::pair<double, double> BORDES{176, 644};  // the shield's edges at the grip
constexpr double CINTA_Y = 572;
constexpr std::array<double, 4> CRESTA{410, 632, 78, 96};  // cx, cy, ancho, alto
constexpr double CRESTA_GROSOR = 6;
constexpr mascaras_arte::Transporte TRANSPORTE{410, 724, 76};
constexpr mascaras_arte::Volumen VOLUMEN{718, 330, 420};
constexpr Punto VOLVER{102, 420}, CERRAR{690, 100}, ROTULO{410, CINTA_Y};

mascaras_arte::Dibujar escudo(const Escudo& s) {
  return [&s](Trazo& d, Lienzo& L) { poligono(d, L, pts_escudo(s.x0, s.y0, s.x1, s.y1, s.r, s.punta)); };
}

// A square wave 12 units high across the shoulders, 22-unit teeth every 44 units.
void greca(Trazo& d, Lienzo& L) {
  const double y0 = 214;
  Puntos p;
  for (int k = -4; k <= 3; ++k) {
    const double x = 410 + 44 * k;
    p.insert(p.end(), {{x, y0}, {x, y0 - 12}, {x + 22, y0 - 12}, {x + 22, y0}});
  }
  p.push_back({588, y0});
  linea(d, L, p, px(L, 4, 2));
}

}  // namespace

ArteZonas colocolo(Lienzo& L, mascara::Encima encima) {
  // 1. Poncho.
  L.capa([](Trazo& d, Lienzo& L) { elipse(d, L, 120, 180, 700, 460); }, PONCHO, PONCHO_O);
  // 2. Fret border.
  L.plano(greca, BLANCO, 230);
  // 3. Arms behind the shield, in the poncho's black sleeves.
  {
    mascaras_skins::OpcionesAgarre op;
    op.hombros = {{220, 260}};
    op.manga = {{NE, NEO}};
    agarre(L, CapaAgarre::brazos, AGARRE_Y, PIEL, PIELO, BORDES, op);
  }
  // 4. Long hair, with the gap for the neck below y 230.
  L.capa(
      [](Trazo& d, Lienzo& L) {
        poligono(d, L,
                 {{410, 24}, {470, 34}, {506, 80}, {516, 160}, {530, 250}, {548, 300}, {480, 300}, {466, 230},
                  {354, 230}, {340, 300}, {272, 300}, {290, 250}, {304, 160}, {314, 80}, {350, 34}});
      },
      PELO, PELOO);
  // 5. Neck.
  L.capa([](Trazo& d, Lienzo& L) { poligono(d, L, {{384, 200}, {380, 250}, {440, 250}, {436, 200}}); }, PIEL,
         PIELO);
  // 6. Ears, left then right.
  for (double s : {-1.0, 1.0})
    L.capa([s](Trazo& d, Lienzo& L) { elipse(d, L, 410 + 72 * s - 10, 118, 410 + 72 * s + 10, 160); }, PIEL,
           PIELO);
  // 7. Face.
  L.capa(
      [](Trazo& d, Lienzo& L) {
        poligono(d, L,
                 {{350, 64}, {470, 64}, {482, 108}, {478, 150}, {462, 188}, {436, 212}, {410, 218}, {384, 212},
                  {358, 188}, {342, 150}, {338, 108}});
      },
      PIEL, PIELO);
  // 8. Hair on the head.
  L.capa(
      [](Trazo& d, Lienzo& L) {
        poligono(d, L,
                 {{336, 112}, {334, 70}, {360, 36}, {410, 26}, {460, 36}, {486, 70}, {484, 112}, {468, 82},
                  {414, 70}, {406, 70}, {352, 82}});
      },
      PELO, PELOO);
  // 9. Headband.
  L.capa([](Trazo& d, Lienzo& L) { poligono(d, L, {{334, 72}, {410, 66}, {486, 72}, {488, 96}, {410, 90}, {332, 96}}); },
         BLANCO, BLANCO_O);
  // 10. Headband ends, on the figure's right side.
  L.capa(
      [](Trazo& d, Lienzo& L) {
        poligono(d, L, {{484, 78}, {520, 104}, {530, 150}, {512, 128}, {488, 96}});
        poligono(d, L, {{486, 88}, {504, 140}, {498, 182}, {490, 140}, {482, 96}});
      },
      BLANCO, BLANCO_O);
  // 11. Face details, left side then right side: eyebrow, eye white, iris, cheek line.
  for (double s : {-1.0, 1.0}) {
    const double cx = 410 + 28 * s;
    L.plano([=](Trazo& d, Lienzo& L) {
      poligono(d, L, {{cx - 20 * s, 112}, {cx + 22 * s, 104}, {cx + 22 * s, 110}, {cx - 20 * s, 118}});
    }, PELO);
    L.plano([=](Trazo& d, Lienzo& L) { poligono(d, L, {{cx - 14, 126}, {cx, 120}, {cx + 14, 126}, {cx, 131}}); },
            OJO);
    L.plano([=](Trazo& d, Lienzo& L) { elipse(d, L, cx - 5, 121, cx + 5, 131); }, IRIS);
    L.plano([=](Trazo& d, Lienzo& L) {
      poligono(d, L, {{410 + 40 * s, 150}, {410 + 52 * s, 176}, {410 + 46 * s, 180}, {410 + 34 * s, 156}});
    }, MEJILLA, 190);
  }
  // 12. Nose shadow.
  L.plano([](Trazo& d, Lienzo& L) { poligono(d, L, {{410, 118}, {418, 160}, {404, 166}, {410, 140}}); }, PIELO,
          150);
  // 13. Nose base.
  L.plano([](Trazo& d, Lienzo& L) { linea(d, L, {{398, 164}, {410, 168}, {422, 164}}, px(L, 2, 1)); }, PIELO);
  // 14. Mouth.
  L.plano([](Trazo& d, Lienzo& L) { linea(d, L, {{392, 188}, {410, 186}, {428, 188}}, px(L, 3, 2)); }, BOCA);
  // 15. Chin shadow.
  L.plano([](Trazo& d, Lienzo& L) { poligono(d, L, {{384, 206}, {410, 216}, {436, 206}, {410, 210}}); }, PIELO,
          120);
  // 16-18. The shield: white rim, black band, white field with glass.
  L.capa(escudo(ESCUDO_ARO), BLANCO, BLANCO_O);
  L.capa(escudo(ESCUDO_BANDA), NE, NEO);
  L.capa(escudo(ESCUDO_CAMPO), BLANCO, CAMPO_O, 80);
  // 19. Screen rings: black, then dark blue-grey.
  const Puntos pts = pts_rect(HC[0], HC[1], HC[2], HC[3], RADIO_HUECO);
  L.marco_pantalla(pts, {{16, NE, NEO}, {7, ANILLO, ANILLO_O}});
  // 20. Fingers over the shield's edges, with nails.
  {
    mascaras_skins::OpcionesAgarre op;
    op.largos = {44, 50, 46, 36};
    op.ancho = 21;
    op.unas = UNAS;
    agarre(L, CapaAgarre::dedos, AGARRE_Y, PIEL, PIELO, BORDES, op);
  }
  // 21. Black ribbon.
  pintar_cinta(L, CINTA_Y, NE, NEO);
  // 22. Crest on the shield's point, with a black rim.
  poner_escudo(L, "colocolo", CRESTA[0], CRESTA[1], CRESTA[2], CRESTA[3], NE, NEO, CRESTA_GROSOR);
  // 23. Finish.
  // Zones at 1.0: hole (210, 300, 610, 530), label (410, 572), previous / play / next at
  // (334, 724), (410, 724), (486, 724), volume (718, 330) and (718, 420), back (102, 420),
  // close (690, 100).
  return L.terminar(pts, TRANSPORTE, VOLUMEN, VOLVER, CERRAR, ROTULO, NEO, PLAY, "#FFFFFF", encima);
}

}  // namespace mascaras_skins
