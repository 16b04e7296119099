/*
 * Turns a style name and a card box into a flat list of shapes, comparing the name with one
 * literal after another. Small makers fill one Figura each, and the corner helper appends to the
 * vector the main function is building, so the order of the calls is the order of the result.
 */
#include "inicio/adornos.h"

#include <array>
#include <string>
#include <tuple>

namespace adornos {

using inicio::Figura;

namespace {

Figura linea(double xa, double ya, double xb, double yb, const std::string& color, double ancho) {
  Figura f;
  f.tipo = Figura::Tipo::linea;
  f.xy = {xa, ya, xb, yb};
  f.fill = color;
  f.width = ancho;
  return f;
}

Figura marco(Figura::Tipo tipo, double xa, double ya, double xb, double yb, const std::string& color, double ancho,
             std::vector<int> dash = {}) {
  Figura f;
  f.tipo = tipo;
  f.xy = {xa, ya, xb, yb};
  f.outline = color;
  f.width = ancho;
  f.dash = std::move(dash);
  return f;
}

Figura relleno(Figura::Tipo tipo, std::vector<double> xy, const std::string& color) {
  Figura f;
  f.tipo = tipo;
  f.xy = std::move(xy);
  f.fill = color;
  f.outline = "";
  return f;
}

// An L in each corner, `m` in from both edges, arms of `l` towards the middle.
void esquinas(std::vector<Figura>& r, const Caja& c, const std::string& col, double l, double g, double m = 6) {
  // The signs turn each arm towards the middle. In a box from (0, 0) to (200, 100) with m = 6, the
  // bottom right corner starts at (194, 94), and arms of 24 reach (170, 94) and (194, 70).
  const std::array<std::tuple<double, double, int, int>, 4> esq = {{
      {c.x0 + m, c.y0 + m, 1, 1},
      {c.x1 - m, c.y0 + m, -1, 1},
      {c.x0 + m, c.y1 - m, 1, -1},
      {c.x1 - m, c.y1 - m, -1, -1},
  }};
  for (const auto& [x, y, sx, sy] : esq) {
    r.push_back(linea(x, y, x + sx * l, y, col, g));
    r.push_back(linea(x, y, x, y + sy * l, col, g));
  }
}

}  // namespace

std::vector<Figura> adorno(std::string_view estilo, const std::vector<std::string_view>& colores, Caja c) {
  using T = Figura::Tipo;
  const double W = c.x1 - c.x0, H = c.y1 - c.y0;
  std::vector<Figura> r;
  // Returns before colour 1 is read further down, so a single colour is enough here.
  if (estilo == "goteo") {
    const std::string c0(colores.at(0));
    r.push_back(relleno(T::rectangulo, {c.x0 + 10, c.y0, c.x1 - 10, c.y0 + 4}, c0));
    // (centre as a fraction of the width, length down from the top, half-width at the band)
    static constexpr std::array<std::array<double, 3>, 5> gotas = {
        {{0.12, 14, 4}, {0.3, 26, 6}, {0.52, 10, 4}, {0.7, 22, 5}, {0.88, 16, 4}}};
    // On a card 200 wide at (0, 0) the second drip has x = 60. Its quad starts at y = 2, inside
    // the band, so no gap shows; the foot spans 57.9 to 62.1 at y = 26, and the drop, from 55.8 to
    // 64.2, covers it.
    for (const auto& [fx, l, g] : gotas) {
      const double x = c.x0 + W * fx;
      r.push_back(relleno(T::poligono,
                          {x - g, c.y0 + 2, x + g, c.y0 + 2, x + 0.35 * g, c.y0 + l, x - 0.35 * g, c.y0 + l}, c0));
      r.push_back(relleno(T::ovalo, {x - 0.7 * g, c.y0 + l - 0.6 * g, x + 0.7 * g, c.y0 + l + 0.8 * g}, c0));
    }
    return r;
  }
  if (estilo == "led") {
    const std::string c1(colores.at(1)), c2(colores.at(2));
    r.push_back(marco(T::rectangulo, c.x0 + 4, c.y0 + 4, c.x1 - 4, c.y1 - 4, c2, 2, {2, 4}));
    r.push_back(marco(T::rectangulo, c.x0 + 9, c.y0 + 9, c.x1 - 9, c.y1 - 9, c1, 2, {1, 6}));
    return r;
  }
  // Both are read before the style is known, so "vidrio" needs colour 1 too, although it draws
  // with colour 0 and white.
  const std::string c0(colores.at(0)), c1(colores.at(1));
  if (estilo == "vidrio") {
    r.push_back(linea(c.x0 + 14, c.y0 + 6, c.x1 - 14, c.y0 + 6, "#FFFFFF", 2));
    // (centre x and y as fractions of the card, radius)
    static constexpr std::array<std::array<double, 3>, 3> burbujas = {
        {{0.93, 0.8, 6}, {0.88, 0.66, 4}, {0.95, 0.55, 3}}};
    for (const auto& [fx, fy, rad] : burbujas) {
      const double cx = c.x0 + W * fx, cy = c.y0 + H * fy;
      r.push_back(marco(T::ovalo, cx - rad, cy - rad, cx + rad, cy + rad, c0, 2));
    }
  } else if (estilo == "escarcha") {
    esquinas(r, c, c1, 24, 3);
    // Centred on the corner itself, each ring has three quarters of its area outside the card.
    for (const auto& [x, y] : std::array<std::pair<double, double>, 4>{
             {{c.x0, c.y0}, {c.x1, c.y0}, {c.x0, c.y1}, {c.x1, c.y1}}})
      r.push_back(marco(T::ovalo, x - 12, y - 12, x + 12, y + 12, c0, 1));
  } else if (estilo == "deco") {
    esquinas(r, c, c1, 28, 3);
    r.push_back(marco(T::rectangulo, c.x0 + 10, c.y0 + 10, c.x1 - 10, c.y1 - 10, c1, 1));
  } else if (estilo == "neon") {
    r.push_back(marco(T::rectangulo, c.x0 - 2, c.y0 - 2, c.x1 + 2, c.y1 + 2, c0, 3));
    r.push_back(marco(T::rectangulo, c.x0 + 5, c.y0 + 5, c.x1 - 5, c.y1 - 5, c1, 1));
  } else {
    // A name not matched above, even an empty one, ends here rather than failing.
    esquinas(r, c, c1, 20, 3);
    r.push_back(linea(c.x0 + 0.3 * W, c.y1 - 5, c.x0 + 0.7 * W, c.y1 - 5, c1, 1));
  }
  return r;
}

}  // namespace adornos
