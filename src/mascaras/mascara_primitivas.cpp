/*
 * Paints the flat shapes, gradients and metal finish that mask art is built from. Pincel methods
 * hand their box and a drawing callback to a shared helper, which rasterises the shape through
 * Trazo on a scratch plane and copies the colour into the picture wherever the plane is non-zero.
 * The metal finish works on whole planes instead, shading a vertical gradient with shifted blurs
 * of the mask. The control button is layered from Pincel calls, so later ones cover what earlier
 * ones left.
 */
#include "mascaras/mascara_primitivas.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>
#include <string>

namespace mascara {

using imagen::Imagen;
using mascaras_arte::Trazo;

Rgb color_hexa(std::string_view c) {
  while (!c.empty() && c.front() == '#') c.remove_prefix(1);
  Rgb r{};
  for (int i = 0; i < 3; ++i) {
    // Clamping the start to the size makes substr return an empty pair instead of throwing
    // out_of_range. "#1A2b3C" gives 26, 43 and 60; a lone last digit counts as the whole value, so
    // "12345" ends in 5.
    const std::string_view par = c.substr(std::min<std::size_t>(c.size(), 2 * i), 2);
    if (par.empty()) throw std::invalid_argument("color sin los seis dígitos: " + std::string(c));
    int v = 0;
    for (char ch : par) {
      int d;
      if (ch >= '0' && ch <= '9') d = ch - '0';
      else if (ch >= 'a' && ch <= 'f') d = ch - 'a' + 10;
      else if (ch >= 'A' && ch <= 'F') d = ch - 'A' + 10;
      else throw std::invalid_argument("color no hexadecimal: " + std::string(c));
      v = v * 16 + d;
    }
    r[i] = v;
  }
  return r;
}

Rgb mezcla_rgb(const Rgb& a, const Rgb& b, double t) { return mascaras_arte::m(a, b, t); }

Imagen degradado_lineal(int w, int h, const Rgb& c0, const Rgb& c1) {
  Imagen im(w, h, imagen::Color{0, 0, 0, 255});
  for (int y = 0; y < h; ++y) {
    const Rgb c = mezcla_rgb(c0, c1, static_cast<double>(y) / std::max(1, h - 1));
    std::uint8_t* p = im.datos() + static_cast<std::size_t>(y) * im.paso();
    for (int x = 0; x < w; ++x, p += 4)
      for (int k = 0; k < 3; ++k) p[k] = static_cast<std::uint8_t>(std::clamp(c[k], 0, 255));
  }
  return im;
}

Imagen brillo_metal(const Gris& mk, const Rgb& claro, const Rgb& oscuro, double e) {
  using namespace mascaras_arte;
  const int w = mk.ancho(), h = mk.alto();
  Imagen capa = degradado_lineal(w, h, claro, oscuro);
  const Gris emb = desenfocar(mk, 6 * e);
  const int d = static_cast<int>(4 * e);
  // luz samples the blur from down and to the right, sombra from up and to the left. Deep inside
  // the shape they agree; near its lower right edge luz is the weaker, near the upper left the
  // stronger.
  const Gris luz = desplazar(emb, -d, -d), sombra = desplazar(emb, d, d);
  const std::size_t n = static_cast<std::size_t>(w) * h;
  for (std::size_t i = 0; i < n; ++i) {
    int bis = std::clamp(128 - sombra.datos()[i] / 3, 0, 255);
    bis = std::clamp(bis + luz.datos()[i] / 3, 0, 255);
    // Equal planes give bis 128 and f 255, which leaves the colour alone; higher values are
    // capped, so the bevel only darkens. With sombra 210 and luz 60, bis is 78 and f 156, and a
    // channel of 200 drops to 157.
    const int f = std::min(255, 2 * bis);
    std::uint8_t* p = capa.datos() + i * 4;
    for (int k = 0; k < 3; ++k) {
      const int b = p[k], sh = b * f / 255;
      p[k] = static_cast<std::uint8_t>(std::floor(b + 0.55 * (sh - b)));
    }
  }
  // Sheen: a soft ellipse starting above the top edge, kept inside the shape.
  Gris g(w, h);
  Trazo(g).elipse(0.08 * w, -0.35 * h, 0.92 * w, 0.38 * h, 70);
  g = desenfocar(g, 18 * e);
  // The blur spreads past the outline, so the sheen is cut back by the mask before it lightens
  // anything.
  multiplicar(g, mk);
  for (std::size_t i = 0; i < n; ++i) {
    const int a = g.datos()[i];
    std::uint8_t* p = capa.datos() + i * 4;
    if (a)
      for (int k = 0; k < 3; ++k) p[k] = static_cast<std::uint8_t>((255 * a + p[k] * (255 - a)) / 255);
    p[3] = mk.datos()[i];
  }
  return capa;
}

// --- Pincel ---------------------------------------------------------------------------------

namespace {

// Draws one shape on a scratch plane covering the box (x0, y0)-(x1, y1) of the picture, then
// paints c wherever it landed.
template <class F>
void pintar(Imagen& im, double x0, double y0, double x1, double y1, const Rgb& c, F&& dibujar) {
  // Two pixels of margin take in edge pixels that rounding may add, and the clamp to the picture
  // keeps the write loop within its rows.
  const int bx0 = std::max(0, static_cast<int>(std::floor(x0)) - 2);
  const int by0 = std::max(0, static_cast<int>(std::floor(y0)) - 2);
  const int bx1 = std::min(im.ancho(), static_cast<int>(std::ceil(x1)) + 2);
  const int by1 = std::min(im.alto(), static_cast<int>(std::ceil(y1)) + 2);
  if (bx1 <= bx0 || by1 <= by0) return;
  Gris g(bx1 - bx0, by1 - by0);
  Trazo t(g);
  // The callback has to subtract this origin from its coordinates; being whole pixels, the shift
  // keeps the shape's fractional position.
  dibujar(t, static_cast<double>(bx0), static_cast<double>(by0));
  const std::uint8_t col[3] = {static_cast<std::uint8_t>(std::clamp(c[0], 0, 255)),
                               static_cast<std::uint8_t>(std::clamp(c[1], 0, 255)),
                               static_cast<std::uint8_t>(std::clamp(c[2], 0, 255))};
  for (int y = by0; y < by1; ++y) {
    const std::uint8_t* f = g.fila(y - by0);
    std::uint8_t* p = im.datos() + static_cast<std::size_t>(y) * im.paso() + bx0 * 4;
    for (int x = bx0; x < bx1; ++x, p += 4)
      if (f[x - bx0]) p[0] = col[0], p[1] = col[1], p[2] = col[2], p[3] = 255;
  }
}

}  // namespace

void Pincel::elipse(double x0, double y0, double x1, double y1, const Rgb& relleno) {
  pintar(im_, x0, y0, x1, y1, relleno, [&](Trazo& t, double ox, double oy) { t.elipse(x0 - ox, y0 - oy, x1 - ox, y1 - oy); });
}

void Pincel::elipse(double x0, double y0, double x1, double y1, const Rgb& relleno, const Rgb& borde, double ancho) {
  // The fill goes first because the ring lies inside the same box and has to stay on top.
  elipse(x0, y0, x1, y1, relleno);
  if (ancho <= 0) return;
  pintar(im_, x0, y0, x1, y1, borde,
         [&](Trazo& t, double ox, double oy) { t.elipse_borde(x0 - ox, y0 - oy, x1 - ox, y1 - oy, ancho); });
}

void Pincel::poligono(const Puntos& p, const Rgb& c) {
  if (p.empty()) return;
  double x0 = p[0].x, y0 = p[0].y, x1 = x0, y1 = y0;
  for (const Punto& q : p) x0 = std::min(x0, q.x), y0 = std::min(y0, q.y), x1 = std::max(x1, q.x), y1 = std::max(y1, q.y);
  // Vertices snap to whole pixels: the scratch plane starts on a whole pixel.
  pintar(im_, x0, y0, x1, y1, c, [&](Trazo& t, double ox, double oy) {
    Puntos q;
    for (const Punto& v : p) q.push_back({v.x - ox, v.y - oy});
    t.poligono(q);
  });
}

void Pincel::rectangulo(double x0, double y0, double x1, double y1, const Rgb& c) {
  pintar(im_, x0, y0, x1, y1, c, [&](Trazo& t, double ox, double oy) { t.rectangulo(x0 - ox, y0 - oy, x1 - ox, y1 - oy); });
}

void Pincel::rectangulo_borde(double x0, double y0, double x1, double y1, const Rgb& c, double ancho) {
  pintar(im_, x0, y0, x1, y1, c,
         [&](Trazo& t, double ox, double oy) { t.rectangulo_borde(x0 - ox, y0 - oy, x1 - ox, y1 - oy, ancho); });
}

void Pincel::linea(Punto a, Punto b, const Rgb& c, double ancho) {
  // A stroke reaches half its width beyond the segment, so widening the box by the full width is
  // enough at every angle.
  pintar(im_, std::min(a.x, b.x) - ancho, std::min(a.y, b.y) - ancho, std::max(a.x, b.x) + ancho,
         std::max(a.y, b.y) + ancho, c, [&](Trazo& t, double ox, double oy) {
           t.linea({{a.x - ox, a.y - oy}, {b.x - ox, b.y - oy}}, ancho);
         });
}

// --- the button -------------------------------------------------------------------------------

void pintar_boton(Pincel& d, double cx, double cy, double r, const Rgb& color_dado, Icono icono, double e,
            bool encima, bool sombra) {
  const Rgb blanco{255, 255, 255}, negro{0, 0, 0};
  const Rgb color = encima ? mezcla_rgb(color_dado, blanco, 0.25) : color_dado;
  // Chosen after the lightening, so hovering can flip the icon from white to dark: {170, 170, 170}
  // sums 510, and its lightened {191, 191, 191} sums 573.
  const Rgb ic = color[0] + color[1] + color[2] > 560 ? Rgb{30, 30, 36} : blanco;
  // Largest and darkest disc first, 48 % black at k 6 down to 8 % at k 1, so each smaller one
  // leaves only a thin ring of the previous one visible.
  for (int k = 6; sombra && k >= 1; --k)
    d.elipse(cx - r - k * e, cy - r - k * e, cx + r + k * e, cy + r + k * e, mezcla_rgb(color, negro, 0.08 * k));
  d.elipse(cx - r, cy - r, cx + r, cy + r, color, mezcla_rgb(color, blanco, 0.5), std::max(1, static_cast<int>(2 * e)));
  d.elipse(cx - 0.7 * r, cy - 0.85 * r, cx + 0.7 * r, cy - 0.05 * r, mezcla_rgb(color, blanco, 0.35));
  const double s = 0.45 * r;
  const double lw = std::max(2, static_cast<int>(3 * e));
  // Icon points are given in units of s around the centre: at r 28, s is 12.6 and P(1, 0) lies
  // 12.6 pixels right of cx.
  auto P = [&](double x, double y) { return Punto{cx + x * s, cy + y * s}; };
  switch (icono) {
    case Icono::play:
      d.poligono({P(-0.6, -1), P(-0.6, 1), P(1, 0)}, ic);
      break;
    case Icono::pausa:
      d.rectangulo(cx - 0.7 * s, cy - s, cx - 0.15 * s, cy + s, ic);
      d.rectangulo(cx + 0.15 * s, cy - s, cx + 0.7 * s, cy + s, ic);
      break;
    case Icono::ant:
      d.poligono({P(0.4, -1), P(0.4, 1), P(-0.8, 0)}, ic);
      break;
    case Icono::sig:
      d.poligono({P(-0.4, -1), P(-0.4, 1), P(0.8, 0)}, ic);
      break;
    case Icono::cerrar:
      d.linea(P(-1, -1), P(1, 1), ic, lw);
      d.linea(P(-1, 1), P(1, -1), ic, lw);
      break;
    case Icono::volver:
      d.rectangulo_borde(cx - s, cy - 0.8 * s, cx + s, cy + 0.8 * s, ic, lw);
      break;
    case Icono::vmas:
    case Icono::vmenos:
      d.poligono({P(-1.1, -0.35), P(-0.55, -0.35), P(-0.05, -0.85), P(-0.05, 0.85), P(-0.55, 0.35), P(-1.1, 0.35)}, ic);
      d.linea(P(0.3, 0), P(1.1, 0), ic, lw);
      // The upright crosses the bar at its middle, x 0.7, turning the minus into a plus.
      if (icono == Icono::vmas) d.linea(P(0.7, -0.4), P(0.7, 0.4), ic, lw);
      break;
    case Icono::vol:
      d.poligono({P(-1, -0.4), P(-0.3, -0.4), P(0.4, -1), P(0.4, 1), P(-0.3, 0.4), P(-1, 0.4)}, ic);
      break;
  }
}

}  // namespace mascara
