// The owl of theme "udechile": the owl is the player. Head with ear tufts and big eyes on top,
// spread wings carrying the side buttons, talons gripping the screen from below, a red ribbon
// under the screen and the crest, small, under the ribbon. It places its own buttons and does
// its own finish: the owl's own black for the outline and a shield-shaped hole with round top
// corners, whose corner radius goes to the zones.
#include "mascaras/mascara_chuncho.h"

#include "mascaras/formas_diseno.h"
#include "mascaras/mascara_primitivas.h"
#include "mascaras/mascaras_skins.h"

#include <cmath>
#include <numbers>
#include <string>

namespace mascara_chuncho {
namespace {

using namespace mascaras_arte::forma;
using mascaras_arte::Gris;
using mascaras_arte::Lienzo;
using mascaras_arte::m;
using mascaras_arte::Punto;
using mascaras_arte::Puntos;
using mascaras_arte::Rgb;
using mascaras_arte::Trazo;
using mascara::AccionBoton;
using mascara::Icono;

// Palette. The owl's black and cream are its own, not the kit's.
constexpr Rgb AZUL{32, 72, 150};          // body, middle wing row
constexpr Rgb AZUL_OSC{14, 34, 82};       // shadow side of the blue, back wing row, brows
constexpr Rgb AZUL_CLARO{92, 142, 222};   // head, front wing row
constexpr Rgb ROJO{208, 58, 79};          // lining, ribbon, buttons, irises, middle ring
constexpr Rgb ROJO_OSC{140, 24, 40};      // shadow side of the red, eye rings
constexpr Rgb BLANCO{246, 248, 252};      // face, chest, outer ring, eyeballs, play button, crest rim
constexpr Rgb CREMA{226, 232, 244};       // shadow side of the white
constexpr Rgb AMARILLO{242, 194, 48};     // talons and beak
constexpr Rgb NEGRO{10, 16, 32};          // pupils, inner ring, outline
constexpr Rgb ANILLO{24, 28, 40};         // inner ring, light side
constexpr Rgb GARRA_O{196, 132, 20};      // talons, dark side
constexpr Rgb PICO_SOMBRA{214, 160, 30};  // left half of the beak
constexpr Rgb ROJO_CERRAR{180, 30, 40};
constexpr Rgb BLANCO_PURO{255, 255, 255}, NEGRO_PURO{0, 0, 0};

// Fixed geometry, design units.
struct Boton {
  double x, y, r;
  mascara::AccionBoton accion;
  mascara::Icono icono;
};
struct Forma {
  std::pair<int, int> tam;
  double x0, y0, x1, y1;  // the screen's shield box
  double punta;           // depth of its bottom point
  double radio_hueco;     // radius of its two top corners
  Punto rotulo;
  Boton botones[7];
};
constexpr Forma FORMA{
    {820, 750},
    210, 252, 610, 482,
    30,
    26,
    {410, 566},
    {{340, 706, 22, AccionBoton::ant, Icono::ant},
     {410, 706, 28, AccionBoton::play, Icono::pausa},
     {480, 706, 22, AccionBoton::sig, Icono::sig},
     {742, 318, 22, AccionBoton::vol_mas, Icono::vmas},
     {728, 412, 22, AccionBoton::vol_menos, Icono::vmenos},
     {85, 365, 22, AccionBoton::volver, Icono::volver},
     {600, 50, 16, AccionBoton::cerrar, Icono::cerrar}},
};

// The three feather rows, back to front.
struct Fila {
  double corto, largo;  // shortest and longest feather
  double ancho;
  Rgb col;
  double ang0, ang1;  // degrees, of the left wing's first and last feather
};
constexpr Fila FILAS[] = {
    {290, 330, 32, AZUL_OSC, 140, 212},
    {240, 280, 30, AZUL, 148, 204},
    {170, 205, 28, AZUL_CLARO, 156, 196},
};

// The frame's three shields, outside in.
struct Anillo {
  double crece;
  Rgb claro, osc;
};
constexpr Anillo ANILLOS[] = {{22, BLANCO, CREMA}, {15, ROJO, ROJO_OSC}, {8, ANILLO, NEGRO}};

constexpr double OJOS[] = {346, 474};  // centre x of each eye, left first
constexpr std::array<double, 4> CRESTA{410, 640, 52, 62};  // cx, cy, ancho, alto
constexpr double CRESTA_GROSOR = 6;

// One lopsided feather from its root toward ang degrees: the + side swells to the full width,
// the − side to 0.55 of it.
void pluma(Trazo& d, Lienzo& L, double hx, double hy, double ang, double largo, double ancho) {
  const double a = ang * std::numbers::pi / 180;
  const double ux = std::cos(a), uy = std::sin(a), vx = -uy, vy = ux;
  auto hinchado = [](int k) { return std::pow(std::max(0.0, std::sin(k / 23.0 * std::numbers::pi)), 0.8); };
  Puntos p;
  auto punto = [&](int k, double r) {
    p.push_back({hx + ux * largo * k / 23 + vx * r, hy + uy * largo * k / 23 + vy * r});
  };
  for (int k = 0; k <= 23; ++k) punto(k, ancho * hinchado(k));
  for (int k = 23; k >= 0; --k) punto(k, -ancho * hinchado(k) * 0.55);
  poligono(d, L, p);
}

// One wing row of one side (lado −1 left, 1 right): seven feathers, the longest at t = 0.3.
void ala(Trazo& d, Lienzo& L, const Fila& f, int lado) {
  for (int k = 0; k <= 6; ++k) {
    const double t = k / 6.0;
    double ang = f.ang0 + (f.ang1 - f.ang0) * t;
    if (lado == 1) ang = 180 - ang;
    const double largo = f.largo - (f.largo - f.corto) * std::abs(t - 0.3) / 0.7;
    pluma(d, L, 410 + lado * 118, 262, ang, largo, f.ancho);
  }
}

// The screen's shield grown by crece on every side, its point deepened by 0.6 × crece.
Puntos escudo(double crece) {
  return mascaras_arte::pts_escudo(FORMA.x0 - crece, FORMA.y0 - crece, FORMA.x1 + crece, FORMA.y1 + crece,
                                   FORMA.radio_hueco + crece, FORMA.punta + 0.6 * crece);
}

// Two feet, each a toe pad and three claws; the middle claw reaches 4 units higher.
void garras(Trazo& d, Lienzo& L) {
  for (double gx : {318.0, 502.0}) {
    elipse(d, L, gx - 34, 520, gx + 34, 556);
    for (int k = 0; k < 3; ++k) {
      const double bx = gx + (k - 1) * 24.0, s = k == 1 ? 4 : 0;
      poligono(d, L, {{bx - 10, 540}, {bx + 10, 540}, {bx + 4, 506 - s}, {bx - 3, 500 - s}});
    }
  }
}

void cabeza(Trazo& d, Lienzo& L) {
  elipse(d, L, 270, 40, 550, 248);
  poligono(d, L, {{290, 96}, {262, 6}, {352, 66}});
  poligono(d, L, {{530, 96}, {558, 6}, {468, 66}});
}

// Opaque, unshaded painting in design units straight onto the canvas.
struct Pintor {
  Lienzo& L;
  mascara::Pincel p{L.im};
  void elipse(double x0, double y0, double x1, double y1, const Rgb& c) {
    p.elipse(x0 * L.e, y0 * L.e, x1 * L.e, y1 * L.e, c);
  }
  void poligono(const Puntos& pts, const Rgb& c) { p.poligono(L.Ps(pts), c); }
};

// The silhouette (alpha above 100) widened by 2 canvas pixels (1 below drawing scale 1) in the
// owl's black, laid under the art.
void contornear(Lienzo& L) {
  Gris sil = mascaras_arte::alfa(L.im);
  for (std::size_t i = 0, n = static_cast<std::size_t>(sil.ancho()) * sil.alto(); i < n; ++i)
    sil.datos()[i] = sil.datos()[i] > 100 ? 255 : 0;
  imagen::Imagen fondo(L.W, L.H,
                       imagen::Color{static_cast<std::uint8_t>(NEGRO[0]), static_cast<std::uint8_t>(NEGRO[1]),
                                     static_cast<std::uint8_t>(NEGRO[2]), 0});
  mascaras_arte::poner_alfa(fondo, mascaras_arte::maximo(sil, L.e >= 1 ? 5 : 3));
  mascaras_arte::componer(fondo, L.im);
  L.im = std::move(fondo);
}

}  // namespace

mascara::ArteZonas generar(double e, mascara::Encima encima, std::optional<std::uint64_t> semilla) {
  Lienzo L(FORMA.tam, e, semilla);
  // 1. Wings: three feather rows, each left then right, each shaded and then lined.
  for (const Fila& f : FILAS)
    for (int lado : {-1, 1}) {
      const Gris mk = L.mascara([&f, lado](Trazo& d, Lienzo& L) { ala(d, L, f, lado); });
      mascaras_arte::componer(L.im, L.sombreado(mk, m(f.col, BLANCO_PURO, 0.2), m(f.col, NEGRO_PURO, 0.4)));
      L.lineas(mk, m(f.col, BLANCO_PURO, 0.45), 40, 150);
    }
  // 2. Red lining along the feather roots, both sides in one piece.
  L.capa(
      [](Trazo& d, Lienzo& L) {
        for (double s : {-1.0, 1.0})
          poligono(d, L, {{410 + 120 * s, 232}, {410 + 330 * s, 268}, {410 + 300 * s, 286}, {410 + 130 * s, 262}});
      },
      ROJO, ROJO_OSC);
  // 3. Body, then chest.
  L.capa([](Trazo& d, Lienzo& L) { elipse(d, L, 255, 175, 565, 600); }, AZUL, AZUL_OSC);
  L.capa([](Trazo& d, Lienzo& L) { elipse(d, L, 320, 470, 500, 590); }, BLANCO, CREMA);
  // 4. Screen frame: white, red and dark shields, outside in.
  for (const Anillo& a : ANILLOS) {
    const double c = a.crece;
    L.capa([c](Trazo& d, Lienzo& L) { poligono(d, L, escudo(c)); }, a.claro, a.osc);
  }
  // 5. Talons over the bottom of the frame.
  L.capa(garras, AMARILLO, GARRA_O);
  // 6. Head with its ear tufts.
  L.capa(cabeza, AZUL_CLARO, AZUL_OSC);
  // 7. Face discs.
  L.capa(
      [](Trazo& d, Lienzo& L) {
        for (double cx : OJOS) elipse(d, L, cx - 74, 72, cx + 74, 220);
      },
      BLANCO, CREMA);
  // 8. Eyes (left complete, then right), brows and beak, opaque and unshaded; the pupils look
  //    toward the middle of the face.
  {
    Pintor p{L};
    for (double cx : OJOS) {
      const double mira = cx < 410 ? 8 : -8;
      p.elipse(cx - 58, 90, cx + 58, 206, ROJO_OSC);
      p.elipse(cx - 52, 96, cx + 52, 200, ROJO);
      p.elipse(cx - 40, 108, cx + 40, 188, BLANCO);
      p.elipse(cx + mira - 22, 132, cx + mira + 22, 176, NEGRO);
      p.elipse(cx + mira - 12, 142, cx + mira - 2, 152, BLANCO);
    }
    p.poligono({{282, 86}, {404, 120}, {398, 132}, {286, 100}}, AZUL_OSC);
    p.poligono({{538, 86}, {416, 120}, {422, 132}, {534, 100}}, AZUL_OSC);
    p.poligono({{394, 168}, {426, 168}, {410, 214}}, AMARILLO);
    p.poligono({{394, 168}, {410, 174}, {410, 214}}, PICO_SOMBRA);
  }
  // 9. Ribbon: the band and its two tails in one piece.
  L.capa(
      [](Trazo& d, Lienzo& L) {
        poligono(d, L, {{250, 546}, {570, 546}, {590, 566}, {570, 586}, {250, 586}, {230, 566}});
        poligono(d, L, {{232, 552}, {196, 552}, {212, 568}, {196, 584}, {232, 584}});
        poligono(d, L, {{588, 552}, {624, 552}, {608, 568}, {624, 584}, {588, 584}});
      },
      ROJO, ROJO_OSC);
  // 10. Buttons at the owl's own places: red, a white play, the close button in its own red.
  {
    mascara::Pincel d(L.im);
    for (const Boton& b : FORMA.botones) {
      const Rgb& c = b.accion == AccionBoton::cerrar ? ROJO_CERRAR : b.accion == AccionBoton::play ? BLANCO : ROJO;
      mascara::pintar_boton(d, b.x * L.e, b.y * L.e, b.r * L.e, c, b.icono, L.e, encima == b.accion);
    }
  }
  // 11. Crest between the ribbon and the transport row, with a white rim; laid after the
  //     buttons, so its rim and shadow lie over whatever of them they reach.
  mascaras_skins::poner_escudo(L, "udechile", CRESTA[0], CRESTA[1], CRESTA[2], CRESTA[3], BLANCO, CREMA,
                               CRESTA_GROSOR);
  // 12. Outline, then the hole: cut after the outline, so the dark ring borders the video.
  contornear(L);
  Gris hueco = L.mascara([](Trazo& d, Lienzo& L) { poligono(d, L, escudo(0)); });
  Gris a = mascaras_arte::alfa(L.im);
  mascaras_arte::restar(a, hueco);
  mascaras_arte::poner_alfa(L.im, a);
  // 13. Zones at drawing size, then the one reduction. The owl's zones carry no label colour.
  mascara::Zonas z;
  z.radio_hueco = static_cast<int>(FORMA.radio_hueco * L.e);
  z.hueco_mascara = std::move(hueco);
  z.rotulo = {static_cast<int>(FORMA.rotulo.x * L.e), static_cast<int>(FORMA.rotulo.y * L.e)};
  for (const Boton& b : FORMA.botones)
    z.botones.push_back({static_cast<int>(b.x * L.e), static_cast<int>(b.y * L.e), static_cast<int>(b.r * L.e),
                         b.accion, b.icono});
  // At 1.0: hole (210, 252, 610, 506), corner radius 26, label (410, 566), buttons as in FORMA.
  return mascaras_arte::reducir(L.im, z, mascaras_arte::SS);
}

}  // namespace mascara_chuncho
