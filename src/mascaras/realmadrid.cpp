// Real Madrid: the stadium as nested rounded shapes, outermost a facade of silver steel slats,
// then the dark roof, the white stands with ring lines and the striped pitch; the screen lies
// over the pitch and the crest crowns the mask on a gold plate.
#include "mascaras/disenos_clubes.h"
#include "mascaras/formas_diseno.h"

#include <cmath>
#include <cstdint>

namespace mascaras_skins {
namespace {

using namespace mascaras_arte::forma;
using mascaras_arte::Gris;
using mascaras_arte::pts_rect;
using mascaras_arte::Trazo;

// Palette.
constexpr Rgb ACERO{210, 216, 226}, ACEROO{110, 118, 134};  // facade
constexpr Rgb ARO{70, 76, 90}, ARO_O{30, 32, 40};           // facade rim
constexpr Rgb TECHO{70, 74, 86}, TECHO_O{24, 26, 32};       // roof
constexpr Rgb GRADAS_O{170, 176, 190};                      // stands: BLANCO to this
constexpr Rgb ANILLO_GRADAS{196, 202, 214};                 // at opacity 180
constexpr Rgb CANCHA{44, 146, 72}, CANCHA_O{16, 86, 36};
constexpr Rgb FRANJA{60, 166, 88};  // at opacity 140
constexpr Rgb ANILLO{28, 30, 40}, ANILLO_O{8, 10, 14};
constexpr const char* ROTULO_COLOR = "#2A1A00";
// ORO, ORO_OSC: outer ring and ribbon; ORO_OSC the buttons, ORO the play button.

// The two slat passes: a dark line with a light one 8 units under it on the same wave.
struct Pasada {
  double dy;
  Rgb color;
  double ancho;
};
constexpr Pasada LAMAS[] = {{0, {150, 158, 172}, 3}, {8, {250, 252, 255}, 1.5}};
constexpr int LINEAS_LAMAS = 22, PUNTOS_LAMA = 33;

// Layout, design units of TAM_C.
constexpr double RADIO_HUECO = 22;
constexpr Punto CERRAR{690, 150};
constexpr std::array<double, 4> CRESTA{410, 140, 250, 290};  // cx, cy, ancho, alto

// The slat lines: cut to the facade, at most 60 % opaque, laid flat without shading.
void lamas(Lienzo& L, const Gris& fachada, const Pasada& p) {
  Gris lin = L.mascara([&p](Trazo& d, Lienzo& L) {
    for (int i = 0; i < LINEAS_LAMAS; ++i) {
      Puntos linea_i;
      for (int j = 0; j < PUNTOS_LAMA; ++j)
        linea_i.push_back({30.0 + 24 * j, 228 + p.dy + 22 * i + 5 * std::sin(0.55 * j + 0.8 * i)});
      linea(d, L, linea_i, px(L, p.ancho, 1));
    }
  });
  mascaras_arte::multiplicar(lin, fachada);
  std::uint8_t* v = lin.datos();
  for (std::size_t i = 0, n = static_cast<std::size_t>(lin.ancho()) * lin.alto(); i < n; ++i)
    v[i] = static_cast<std::uint8_t>(0.6 * v[i]);
  imagen::Imagen capa(L.W, L.H,
                      imagen::Color{static_cast<std::uint8_t>(p.color[0]), static_cast<std::uint8_t>(p.color[1]),
                                    static_cast<std::uint8_t>(p.color[2]), 0});
  mascaras_arte::poner_alfa(capa, lin);
  mascaras_arte::componer(L.im, capa);
}

}  // namespace

ArteZonas realmadrid(Lienzo& L, mascara::Encima encima) {
  // 1. Facade body with glass.
  L.capa([](Trazo& d, Lienzo& L) { rect_redondeado(d, L, 40, 214, 780, 716, px(L, 150)); }, ACERO, ACEROO, 80);
  // 2. The mask that cuts the slats, 6 units inside the body.
  const Gris fachada = L.mascara([](Trazo& d, Lienzo& L) { rect_redondeado(d, L, 46, 220, 774, 710, px(L, 146)); });
  // 3. Steel slats, dark pass then light pass.
  for (const Pasada& p : LAMAS) lamas(L, fachada, p);
  // 4. Facade rim: the body's outline only.
  L.capa([](Trazo& d, Lienzo& L) { rect_redondeado_borde(d, L, 40, 214, 780, 716, px(L, 150), px(L, 5, 2)); }, ARO,
         ARO_O);
  // 5. Roof.
  L.capa([](Trazo& d, Lienzo& L) { rect_redondeado(d, L, 96, 262, 724, 668, px(L, 110)); }, TECHO, TECHO_O);
  // 6. Stands.
  L.capa([](Trazo& d, Lienzo& L) { rect_redondeado(d, L, 112, 276, 708, 654, px(L, 100)); }, BLANCO, GRADAS_O);
  // 7. Six ring lines on the stands, each a piece of its own.
  for (int k = 0; k < 6; ++k) {
    const double r = 14 + 10 * k;
    L.plano(
        [r](Trazo& d, Lienzo& L) {
          rect_redondeado_borde(d, L, 112 + r, 276 + 0.8 * r, 708 - r, 654 - 0.8 * r, px(L, 100 - r),
                                px(L, 1.5, 1));
        },
        ANILLO_GRADAS, 180);
  }
  // 8. Pitch.
  L.capa([](Trazo& d, Lienzo& L) { rectangulo(d, L, 190, 328, 630, 604); }, CANCHA, CANCHA_O);
  // 9. Lighter stripes, 27 wide, one every 55.
  L.plano(
      [](Trazo& d, Lienzo& L) {
        for (int k = 0; k < 8; ++k) rectangulo(d, L, 190 + 55 * k, 328, 217 + 55 * k, 604);
      },
      FRANJA, 140);
  // 10-11. Screen rings: gold, white, dark.
  const Puntos pts = pts_rect(HC[0], HC[1], HC[2], HC[3], RADIO_HUECO);
  L.marco_pantalla(pts, {{20, ORO, ORO_OSC}, {12, BLANCO, CREMA}, {6, ANILLO, ANILLO_O}});
  // 12. Club finish: gold ribbon with the name in dark brown, crest on the gold plate.
  OpcionesClubFin op;
  op.rotulo_color = ROTULO_COLOR;
  op.escudo = CRESTA;
  op.cinta = Cinta{ORO, ORO_OSC};
  // Zones at 1.0: hole (210, 300, 610, 530), label (410, 590), previous / play / next at
  // (338, 690), (410, 690), (482, 690), volume (712, 350) and (712, 440), back (108, 395),
  // close (690, 150).
  return club_fin(L, pts, "realmadrid", CERRAR, ORO_OSC, ORO, encima, op);
}

}  // namespace mascaras_skins
