// What the series designs share beyond the kit, and the pieces of theirs that are worth
// looking at alone: the zombie's corrosion stains and blood drips, and the thin lines whose
// width has a floor of whole canvas pixels (so they never vanish at small scales).
//
// The stains come from a 32-bit Mersenne Twister seeded with 7 and mapped onto their ranges by
// fixed arithmetic of our own (below), never by a library distribution, whose algorithm may
// change from one standard library to the next: every run and every scale draws the same
// stains. Everything here is a plain function; safe on any thread.
#pragma once

#include "mascaras/mascaras_arte.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <random>
#include <vector>

namespace mascaras_skins::series {

using mascaras_arte::Lienzo;
using mascaras_arte::Punto;
using mascaras_arte::Rgb;
using mascaras_arte::Trazo;

// --- fixed mapping of the generator's 32-bit outputs ----------------------------------------

// a..b, both included: the output scaled onto the span by a 64-bit product (one draw).
int entero_entre(std::mt19937& g, int a, int b);
// [0, 1): the output over 2^32 (one draw).
double real_01(std::mt19937& g);

// --- the zombie design ----------------------------------------------------------------------

// One corrosion stain: centre x, height y, radius r (design units), the draw u in [0, 1) and
// the colour it gives.
struct Mancha {
  int x = 0, y = 0, r = 0;
  double u = 0;
  Rgb color{};
};
inline constexpr int N_MANCHAS = 26;
// The 26 stains in drawing order, four draws each from a fresh generator seeded with 7.
std::array<Mancha, N_MANCHAS> manchas_zombi();

// One drip of blood down the set's front: its left edge x and its length.
struct Goteo {
  int x = 0, largo = 0;
};
std::vector<Goteo> goteos_zombi();

// Shapes of the zombie design with a width floor (2 canvas pixels).
void pelo_zombi(Trazo& d, Lienzo& L);
void heridas_zombi(Trazo& d, Lienzo& L);

// --- line pieces of the other designs, each with its floor in canvas pixels ----------------

void boca_alien(Trazo& d, Lienzo& L);                   // galaxy mouth, floor 2
void huesos_ala(Trazo& d, Lienzo& L, int s);            // kingdoms wing bones, floor 2
void destello(Trazo& d, Lienzo& L, double x, double y); // kingdoms sparkle, floor 1
void rayas_traje(Trazo& d, Lienzo& L);                  // mafia pinstripes, floor 1
void ribete(Trazo& d, Lienzo& L, double dx);            // mafia gold trim, floor 2
void pliegues_capucha(Trazo& d, Lienzo& L);             // laboratory hood folds, floor 1
void anillos_cartucho(Trazo& d, Lienzo& L, double cx);  // laboratory cartridge rings, floor 1
void mechon(Trazo& d, Lienzo& L, int k);                // eighties strand, floor 3
void veta(Trazo& d, Lienzo& L, int k);                  // eighties wood grain, floor 1

// --- small drawing helpers in design units --------------------------------------------------

// w design units in whole canvas pixels (truncated), at least minimo.
inline double ancho_px(const Lienzo& L, double w, int minimo = 0) {
  return std::max(minimo, static_cast<int>(w * L.e));
}
inline void elipse(Trazo& d, const Lienzo& L, double x0, double y0, double x1, double y1) {
  const Punto a = L.P(x0, y0), b = L.P(x1, y1);
  d.elipse(a.x, a.y, b.x, b.y);
}
inline void rect(Trazo& d, const Lienzo& L, double x0, double y0, double x1, double y1) {
  const Punto a = L.P(x0, y0), b = L.P(x1, y1);
  d.rectangulo(a.x, a.y, b.x, b.y);
}
// Corner radius in design units, truncated to whole canvas pixels.
inline void rect_r(Trazo& d, const Lienzo& L, double x0, double y0, double x1, double y1, double radio) {
  const Punto a = L.P(x0, y0), b = L.P(x1, y1);
  d.rect_redondeado(a.x, a.y, b.x, b.y, static_cast<int>(radio * L.e));
}
// A straight line of ancho canvas pixels.
inline void linea(Trazo& d, const Lienzo& L, double x0, double y0, double x1, double y1, double ancho) {
  d.linea(L.Ps({{x0, y0}, {x1, y1}}), ancho);
}

}  // namespace mascaras_skins::series
