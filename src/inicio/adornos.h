// The theme adornment of the hovered home card, without a window: the shapes a scene's style
// draws on and around a card box (x0, y0)-(x1, y1), in the order they are created.
//
//   goteo     a 4 px band along the top (10 px in from each side) and five drips under it,
//             each a tapering quad ending in a drop, all in colour 0
//   led       two dashed frames, 4 px inside in colour 2 (dash 2 4) and 9 px inside in
//             colour 1 (dash 1 6), both 2 px wide
//   vidrio    a white highlight line 6 px below the top and three rising rings in colour 0
//   escarcha  corner brackets (colour 1, 24 px arms) and a 12 px ring on each corner (colour 0)
//   deco      corner brackets (colour 1, 28 px arms) and a frame 10 px inside (colour 1)
//   neon      a 3 px frame 2 px outside the box (colour 0) and a 1 px frame 5 px inside
//             (colour 1)
//   other     corner brackets (colour 1, 20 px arms) and a line under the middle 40 % of the
//             card, 5 px above its bottom (colour 1); "holo" is drawn this way
//
// Corner brackets are two 3 px lines per corner from a point 6 px inside both edges, running
// the arm's length towards the middle. Sizes are plain canvas pixels, the same at any UI
// scale. Pure; any thread.
#pragma once

#include "inicio/figura.h"

#include <string_view>
#include <vector>

namespace adornos {

struct Caja {
  double x0, y0, x1, y1;
};

// Throws std::out_of_range when a colour the style reads is missing (colour 2 for "led",
// colour 1 for the styles other than "goteo").
std::vector<inicio::Figura> adorno(std::string_view estilo, const std::vector<std::string_view>& colores, Caja c);

}  // namespace adornos
