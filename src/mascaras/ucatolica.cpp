// A crusader knight holding a heraldic shield: closed helm with the blue cross, white tunic,
// mail sleeves and steel gauntlets. The screen sits in the shield, the ribbon crosses it under
// the screen and the crest sits small on the shield's point.
#include "mascaras/disenos_clubes.h"
#include "mascaras/formas_diseno.h"

namespace mascaras_skins {
namespace {

using namespace mascaras_arte::forma;
using mascaras_arte::pts_escudo;
using mascaras_arte::pts_rect;
using mascaras_arte::Trazo;

// Palette: (light, dark) pairs, then the single colours.
constexpr Rgb AZ{36, 104, 196}, AZO{10, 44, 110};          // crosses, shield border, ring, ribbon, crest rim
constexpr Rgb ACERO{206, 212, 222}, ACEROO{92, 100, 116};  // helm and gauntlets
constexpr Rgb MALLA{150, 156, 168}, MALLAO{60, 64, 74};    // mail sleeves
constexpr Rgb TUNICA_O{170, 176, 190};
constexpr Rgb CAMPO_O{180, 188, 202};
constexpr Rgb RENDIJA{16, 18, 24}, RENDIJA_O{0, 0, 0};
constexpr Rgb AGUJERO{30, 32, 40};
constexpr Rgb REMACHE{240, 244, 250};
constexpr Rgb ANILLO{24, 28, 40}, ANILLO_O{6, 8, 14};

// Layout, design units of TAM_C.
struct Escudo {
  double x0, y0, x1, y1, r, punta;
};
constexpr Escudo ESCUDO_BORDE{166, 226, 654, 640, 40, 110};
constexpr Escudo ESCUDO_CAMPO{182, 242, 638, 628, 32, 96};
constexpr double RADIO_HUECO = 18;
constexpr double AGARRE_Y = 380;
constexpr std::pair<double, double> BORDES{176, 644};
constexpr double CINTA_Y = 572;
constexpr std::array<double, 4> CRESTA{410, 632, 78, 96};  // cx, cy, ancho, alto
constexpr double CRESTA_GROSOR = 6;
constexpr mascaras_arte::Transporte TRANSPORTE{410, 724, 76};
constexpr mascaras_arte::Volumen VOLUMEN{718, 330, 420};
constexpr Punto VOLVER{102, 420}, CERRAR{690, 100}, ROTULO{410, CINTA_Y};
constexpr Punto AGUJEROS[] = {{440, 150}, {456, 150}, {472, 150}, {440, 166}, {456, 166},
                              {472, 166}, {440, 182}, {456, 182}, {472, 182}};
constexpr Punto REMACHES[] = {{328, 40}, {492, 40}, {328, 200}, {492, 200}};

mascaras_arte::Dibujar escudo(const Escudo& s) {
  return [&s](Trazo& d, Lienzo& L) { poligono(d, L, pts_escudo(s.x0, s.y0, s.x1, s.y1, s.r, s.punta)); };
}

}  // namespace

ArteZonas ucatolica(Lienzo& L, mascara::Encima encima) {
  // 1. Tunic.
  L.capa([](Trazo& d, Lienzo& L) { elipse(d, L, 120, 170, 700, 450); }, BLANCO, TUNICA_O);
  // 2. Cross of the tunic.
  L.capa(
      [](Trazo& d, Lienzo& L) {
        rectangulo(d, L, 388, 190, 432, 450);
        rectangulo(d, L, 250, 250, 570, 292);
      },
      AZ, AZO);
  // 3. Mail arms behind the shield, steel hand backs.
  {
    mascaras_skins::OpcionesAgarre op;
    op.hombros = {{220, 250}};
    op.manga = {{MALLA, MALLAO}};
    agarre(L, CapaAgarre::brazos, AGARRE_Y, ACERO, ACEROO, BORDES, op);
  }
  // 4. Helm: a rounded box under a flat dome (the upper half of an ellipse), with glass.
  L.capa(
      [](Trazo& d, Lienzo& L) {
        rect_redondeado(d, L, 318, 22, 502, 214, px(L, 36));
        cuerda(d, L, 318, 0, 502, 70, 180, 360);
      },
      ACERO, ACEROO, 90);
  // 5-6. The helm's cross: upright, then bar.
  L.capa([](Trazo& d, Lienzo& L) { rectangulo(d, L, 396, 6, 424, 214); }, AZ, AZO);
  L.capa([](Trazo& d, Lienzo& L) { rectangulo(d, L, 330, 74, 490, 96); }, AZ, AZO);
  // 7. Eye slits on both sides of the upright.
  L.capa(
      [](Trazo& d, Lienzo& L) {
        rectangulo(d, L, 336, 100, 392, 112);
        rectangulo(d, L, 428, 100, 484, 112);
      },
      RENDIJA, RENDIJA_O);
  // 8. Breathing holes, on the right half of the face plate only.
  L.plano(
      [](Trazo& d, Lienzo& L) {
        for (const Punto& c : AGUJEROS) elipse(d, L, c.x - 3, c.y - 3, c.x + 3, c.y + 3);
      },
      AGUJERO);
  // 9. Rivets near the helm's four corners.
  L.plano(
      [](Trazo& d, Lienzo& L) {
        for (const Punto& c : REMACHES) elipse(d, L, c.x - 4, c.y - 4, c.x + 4, c.y + 4);
      },
      REMACHE);
  // 10-11. The shield: blue border, white field with glass.
  L.capa(escudo(ESCUDO_BORDE), AZ, AZO);
  L.capa(escudo(ESCUDO_CAMPO), BLANCO, CAMPO_O, 80);
  // 12. Screen rings: blue, then dark blue-grey.
  const Puntos pts = pts_rect(HC[0], HC[1], HC[2], HC[3], RADIO_HUECO);
  L.marco_pantalla(pts, {{16, AZ, AZO}, {7, ANILLO, ANILLO_O}});
  // 13. Gauntlet fingers over the shield's edges, no nails.
  {
    mascaras_skins::OpcionesAgarre op;
    op.largos = {44, 50, 46, 36};
    op.ancho = 21;
    agarre(L, CapaAgarre::dedos, AGARRE_Y, ACERO, ACEROO, BORDES, op);
  }
  // 14. Blue ribbon.
  pintar_cinta(L, CINTA_Y, AZ, AZO);
  // 15. Crest on the shield's point, with a blue rim.
  poner_escudo(L, "ucatolica", CRESTA[0], CRESTA[1], CRESTA[2], CRESTA[3], AZ, AZO, CRESTA_GROSOR);
  // 16. Finish.
  // Zones at 1.0: hole (210, 300, 610, 530), label (410, 572), previous / play / next at
  // (334, 724), (410, 724), (486, 724), volume (718, 330) and (718, 420), back (102, 420),
  // close (690, 100).
  return L.terminar(pts, TRANSPORTE, VOLUMEN, VOLVER, CERRAR, ROTULO, AZO, AZ, "#FFFFFF", encima);
}

}  // namespace mascaras_skins
