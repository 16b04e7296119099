// Colour helpers shared by the build-time picture generators.
#pragma once

#include "imagen/imagen.h"

#include <cmath>
#include <cstdint>
#include <string_view>

namespace generador {

inline constexpr imagen::Color BLANCO{255, 255, 255, 255};

// A "#rrggbb" colour of the theme tables; white for anything else.
inline imagen::Color hex(std::string_view t) { return imagen::color_hex(t).value_or(BLANCO); }

// The colour at t (0 gives a, 1 gives b), each channel rounded.
inline imagen::Color mezcla(imagen::Color a, imagen::Color b, double t) {
  auto m = [t](int x, int y) { return static_cast<std::uint8_t>(std::lround(x + (y - x) * t)); };
  return {m(a.r, b.r), m(a.g, b.g), m(a.b, b.b), m(a.a, b.a)};
}

}  // namespace generador
