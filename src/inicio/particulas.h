// The falling particles of a theme scene behind the home, without a window.
//
// A build makes N (30) particles from a fresh generator seeded with SEMILLA (5), so the same
// kind, colours and spread always give the same particles, item for item. For each index in
// turn it draws x in [0, w] and y in [0, h] (whole numbers, both ends included), then the
// kind's own draws: "sangre" drops (every third index, 5 × 13, colour 0, 2.6 px per tick) and
// specks (4 × 4, colour 1, 0.8 + u); "papel" 9 × 5 confetti cycling the three colours,
// 1.0 + u; "burbujas" rings of radius 3-8 in colour 0 rising at 0.6 + u; "nieve" dots of 2, 3
// or 4 px in colour 0 falling at 0.5 + 0.6u; "lluvia" 18 px slanted lines in colour 0 at
// 6 + 3u; "esporas" dots of 3, 4 or 5 px in colour 1 rising at 0.25 + 0.3u; any other kind
// ("estrellas") still dots of 2 or 3 px (2 twice as often) in colour 0, which twinkle instead.
// u is a draw uniform in [0, 1). The spread is the canvas size, at least 700 × 600.
//
// On each moving tick a particle drifts 0.4 px sideways (right for an odd canvas id, left for
// an even one) and moves v down; its top wraps by h + 30 once it falls below the view's bottom
// (y0 + h) or rises above y0 − 20. A still particle toggles hidden/shown with chance 0.04.
// The clock ticks every 60 ms while the particles may move, every 250 ms otherwise.
// Pure; any thread.
#pragma once

#include "inicio/figura.h"

#include <cstdint>
#include <random>
#include <span>
#include <string_view>
#include <vector>

namespace particulas {

inline constexpr int N = 30;
inline constexpr std::uint32_t SEMILLA = 5;
inline constexpr int MOVER_MS = 60;
inline constexpr int QUIETO_MS = 250;
inline constexpr double PARPADEO = 0.04;
inline constexpr double DERIVA = 0.4;
inline constexpr double SALTO_EXTRA = 30;  // a wrap moves by h + this
inline constexpr double MARGEN_ARRIBA = 20;

// The seeded draws: mt19937, whose sequence the standard fixes, read 32 bits per draw (the
// standard's distributions differ between libraries, so they are not used).
class Azar {
 public:
  explicit Azar(std::uint32_t semilla);
  double u();                  // [0, 1)
  int entero(int a, int b);    // a..b, both included
  int elegir(std::span<const int> de);  // one element, equal weight per position

 private:
  std::mt19937 generador_;
};

struct Extension {
  int w, h;
  bool operator==(const Extension&) const = default;
};
// The spread of a canvas of this size.
Extension extension(int ancho_cv, int alto_cv);

struct Particula {
  inicio::Figura f;
  double v;  // pixels per moving tick; positive falls, negative rises, 0 still
  bool operator==(const Particula&) const = default;
};

// The N particles of a scene with particle kind `tipo` and its colours (two, or three for
// "papel"). Throws std::out_of_range when a colour the kind needs is missing.
std::vector<Particula> generar(std::string_view tipo, const std::vector<std::string_view>& colores, Extension e,
                               std::uint32_t semilla = SEMILLA);

// Sideways drift per moving tick of the particle with this canvas id.
double deriva(int item);
// The vertical jump after a move: the particle's top is `y`, the view's top `y0`, its height h.
double envolver(double v, double y, double y0, double h);
// Whether a still particle toggles, for a draw u in [0, 1).
bool parpadea(double u);
int espera_ms(bool mover);

}  // namespace particulas
