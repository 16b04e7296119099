// The zombie apocalypse design: a zombie behind a corroded tube television, holding it up,
// its fingers over the set's sides and blood running down from the top edge.
#include "mascaras/disenos_series.h"
#include "mascaras/disenos_series_piezas.h"

namespace mascaras_skins {

namespace series {

// Scales one 32-bit draw to a..b, both ends included; a must not exceed b. For 6 to 22 the span is
// 17, and a draw of 2147483648 gives 6 + 8 = 14. The subtraction is done in 64 bits so that
// distant bounds cannot overflow.
int entero_entre(std::mt19937& g, int a, int b) {
  const auto span = static_cast<std::uint64_t>(static_cast<std::int64_t>(b) - a + 1);
  return a + static_cast<int>((static_cast<std::uint64_t>(g()) * span) >> 32);
}

// One draw divided by 2^32, so 0 can come out but 1 cannot.
double real_01(std::mt19937& g) { return static_cast<double>(g()) / 4294967296.0; }

namespace {
constexpr Rgb OX{128, 70, 44};
constexpr Rgb OXO{52, 26, 16};
constexpr Rgb SA{150, 10, 18};
constexpr Rgb PIEL{132, 152, 112};
constexpr Rgb PIELO{58, 72, 48};
}  // namespace

std::array<Mancha, N_MANCHAS> manchas_zombi() {
  // A generator of their own, so nothing else that draws random numbers moves them.
  std::mt19937 g(7);
  std::array<Mancha, N_MANCHAS> out;
  // The fixed seed gives the same stains on every call. Each one takes four draws in the order x,
  // y, r, u; adding or swapping a draw changes the stains that follow.
  for (Mancha& s : out) {
    s.x = entero_entre(g, 160, 660);
    s.y = entero_entre(g, 200, 640);
    s.r = entero_entre(g, 6, 22);
    s.u = real_01(g);
    s.color = mascaras_arte::m(OX, {200, 120, 60}, 0.5 * s.u);
  }
  return out;
}

std::vector<Goteo> goteos_zombi() {
  std::vector<Goteo> out;
  // Twelve drips, from x = 186 to 604. The remainder makes the lengths look irregular without
  // random numbers: 186 gives 26 + 42 = 68, 224 gives 26 + 8 = 34.
  for (int x = 186; x < 640; x += 38) out.push_back({x, 26 + (37 * x) % 60});
  return out;
}

void pelo_zombi(Trazo& d, Lienzo& L) {
  const double w = ancho_px(L, 5, 2);
  // Even hairs lean 10 units left and odd ones 4 right; some tips rise above y = 0.
  for (int k = 0; k < 10; ++k)
    linea(d, L, 310 + 22 * k, 20 + 6 * (k % 3), 300 + 22 * k + 14 * (k % 2), -6 + 4 * (k % 4), w);
}

void heridas_zombi(Trazo& d, Lienzo& L) {
  const double w = ancho_px(L, 4, 2);
  linea(d, L, 330, 60, 350, 120, w);
  linea(d, L, 470, 40, 480, 90, w);
}

}  // namespace series

using namespace series;

// Paints from back to front, so the order of the calls decides what hides what: body and head,
// arms, television, blood, screen frame, and the fingers over the set's sides.
ArteZonas apocalipsis(Lienzo& L, mascara::Encima encima) {
  L.capa([](Trazo& d, Lienzo& l) { elipse(d, l, 130, 150, 690, 420); }, {70, 60, 56}, {30, 26, 24});
  L.capa([](Trazo& d, Lienzo& l) { rect(d, l, 370, 120, 450, 200); }, PIEL, PIELO);
  L.capa([](Trazo& d, Lienzo& l) { elipse(d, l, 300, 0, 520, 190); }, PIEL, PIELO);
  L.plano(pelo_zombi, {40, 34, 30});
  for (const double cx : {370.0, 450.0}) {
    L.capa([&](Trazo& d, Lienzo& l) { elipse(d, l, cx - 26, 66, cx + 26, 106); }, {40, 30, 30}, {10, 6, 6});
    L.capa([&](Trazo& d, Lienzo& l) { elipse(d, l, cx - 10, 78, cx + 8, 96); }, {240, 230, 160}, {170, 160, 80});
  }
  L.capa(
      [](Trazo& d, Lienzo& l) {
        // Angles 0 to 180 keep the lower half of the ellipse, so the mouth's flat edge lies at y =
        // 143 and the teeth, from 140 to 152, hang across it.
        const Punto a = l.P(360, 110), b = l.P(460, 176);
        d.cuerda(a.x, a.y, b.x, b.y, 0, 180);
      },
      {60, 10, 14}, {20, 0, 4});
  L.plano(
      [](Trazo& d, Lienzo& l) {
        for (int k = 0; k < 7; ++k) rect(d, l, 368 + 12 * k, 140, 376 + 12 * k, 152);
      },
      {230, 220, 190});
  L.plano(heridas_zombi, {110, 20, 24});

  // The left and right sides of the set's body; arms and fingers share them, and the height 400,
  // so that the hands meet their arms.
  const std::pair<double, double> bordes{150, 670};
  OpcionesAgarre atras;
  atras.venas = Rgb{70, 40, 50};
  atras.hombros = {220, 230};
  agarre(L, CapaAgarre::brazos, 400, PIEL, PIELO, bordes, atras);

  L.capa([](Trazo& d, Lienzo& l) { rect_r(d, l, 150, 190, 670, 650, 40); }, OX, OXO);
  for (const Mancha& s : manchas_zombi())
    L.plano([&](Trazo& d, Lienzo& l) { elipse(d, l, s.x - s.r, s.y - s.r, s.x + s.r, s.y + 0.7 * s.r); }, s.color,
            120);
  L.capa(
      [](Trazo& d, Lienzo& l) {
        rect(d, l, 170, 190, 650, 206);
        // Each drip is a strip ending in a wider drop. The longest, 78 units at x = 376, reaches y
        // = 296, past the screen's top edge at 270, so the frame has to be painted after the
        // blood.
        for (const Goteo& g : goteos_zombi()) {
          rect_r(d, l, g.x, 190, g.x + 12, 206 + g.largo, 6);
          elipse(d, l, g.x - 4, 198 + g.largo, g.x + 16, 218 + g.largo);
        }
      },
      {190, 20, 30}, {90, 0, 8});

  // The same outline shapes the frame and goes to terminar, which keeps the two aligned.
  const Puntos pts = mascaras_arte::pts_tubo(210, 270, 610, 520);
  L.marco_pantalla(pts, {{20, {70, 66, 60}, {30, 28, 26}}, {10, {24, 22, 20}, {6, 6, 6}}});

  OpcionesAgarre dedos;
  dedos.largos = {54, 60, 56, 44};
  dedos.ancho = 22;
  dedos.unas = Rgb{196, 180, 110};
  dedos.sangre = true;
  agarre(L, CapaAgarre::dedos, 400, PIEL, PIELO, bordes, dedos);

  pintar_cinta(L, 590, SA, {60, 0, 4});
  return L.terminar(pts, {410, 696, 72}, {722, 470, 560}, {98, 520}, {680, 220}, {410, 590}, {90, 50, 30}, SA,
                    "#FFFFFF", encima);
}

}  // namespace mascaras_skins
