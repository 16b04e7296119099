/*
 * Builds mask art on a canvas SS times the requested scale and shrinks it together with its zones.
 * A shape is drawn through Cairo into a grey plane, which the plane operations blur, shift and
 * combine, and the result becomes the alpha of a shaded piece composited onto the Lienzo. The
 * canvas keeps one picture and one random generator between calls, so the order of layers decides
 * both what covers what and which grain a piece receives. terminar comes last: it adds buttons and
 * rim, cuts the screen hole and hands everything to reducir. Outline generators supply point lists
 * for polygons.
 */
#include "mascaras/mascaras_arte.h"

#include "mascaras/mascara_primitivas.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <numbers>
#include <stdexcept>

namespace mascara {

// Negative sizes become zero. pixeles_ is sized from the two clamped members, so they have to stay
// declared before it.
Gris::Gris(int ancho, int alto, std::uint8_t valor)
    : ancho_(std::max(0, ancho)), alto_(std::max(0, alto)),
      pixeles_(static_cast<std::size_t>(ancho_) * alto_, valor) {}

}  // namespace mascara

namespace mascaras_arte {

using imagen::Imagen;

namespace {

inline std::uint8_t sat(int v) { return static_cast<std::uint8_t>(std::clamp(v, 0, 255)); }
// Adds half the divisor before dividing, which rounds to nearest for non-negative num only: over
// 255, 382 gives 1 and 383 gives 2.
inline int dividir_redondo(long long num, long long den) { return static_cast<int>((num + den / 2) / den); }

// --- hard-edged shapes through Cairo A8 ---------------------------------------------------

using Camino = std::function<void(cairo_t*)>;

// Fills (ancho 0) or strokes the path into g with value v. Only the shape's extents are
// rasterised, on an A8 surface with antialiasing off, so a pixel is in or out.
void pintar(Gris& g, int v, const Camino& camino, double ancho = 0, bool par_impar = false) {
  if (g.vacia()) return;
  double ex0, ey0, ex1, ey1;
  {
    // First pass on a one-pixel surface just to learn the extents, which Cairo reports without
    // regard to surface size. camino therefore runs twice and has to lay down the same path both
    // times.
    cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_A8, 1, 1);
    cairo_t* c = cairo_create(s);
    camino(c);
    if (ancho > 0) {
      cairo_set_line_width(c, ancho);
      cairo_set_line_cap(c, CAIRO_LINE_CAP_BUTT);
      cairo_stroke_extents(c, &ex0, &ey0, &ex1, &ey1);
    } else {
      cairo_fill_extents(c, &ex0, &ey0, &ex1, &ey1);
    }
    cairo_destroy(c);
    cairo_surface_destroy(s);
  }
  // Written as negations so that NaN extents are turned away too, along with an empty path.
  if (!(ex1 > ex0) || !(ey1 > ey0)) return;
  // The cap at 1e7 comes before the cast because a double outside int's range has no defined
  // conversion. One pixel is added on each side, then the box is cut to the plane.
  const int x0 = std::max(0, static_cast<int>(std::floor(std::max(ex0, -1e7))) - 1);
  const int y0 = std::max(0, static_cast<int>(std::floor(std::max(ey0, -1e7))) - 1);
  const int x1 = std::min(g.ancho(), static_cast<int>(std::ceil(std::min(ex1, 1e7))) + 1);
  const int y1 = std::min(g.alto(), static_cast<int>(std::ceil(std::min(ey1, 1e7))) + 1);
  if (x1 <= x0 || y1 <= y0) return;
  cairo_surface_t* s = cairo_image_surface_create(CAIRO_FORMAT_A8, x1 - x0, y1 - y0);
  cairo_t* c = cairo_create(s);
  cairo_set_antialias(c, CAIRO_ANTIALIAS_NONE);
  cairo_translate(c, -x0, -y0);
  camino(c);
  cairo_set_source_rgba(c, 0, 0, 0, 1);
  if (ancho > 0) {
    cairo_set_line_width(c, ancho);
    cairo_set_line_cap(c, CAIRO_LINE_CAP_BUTT);
    cairo_set_line_join(c, CAIRO_LINE_JOIN_MITER);
    cairo_stroke(c);
  } else {
    cairo_set_fill_rule(c, par_impar ? CAIRO_FILL_RULE_EVEN_ODD : CAIRO_FILL_RULE_WINDING);
    cairo_fill(c);
  }
  cairo_surface_flush(s);
  const unsigned char* d = cairo_image_surface_get_data(s);
  const int paso = cairo_image_surface_get_stride(s);
  const auto valor = static_cast<std::uint8_t>(std::clamp(v, 0, 255));
  // Pixels the shape misses keep their value, so shapes accumulate on the plane and a v of 0
  // erases.
  for (int y = y0; y < y1; ++y) {
    const unsigned char* f = d + static_cast<std::ptrdiff_t>(y - y0) * paso;
    std::uint8_t* o = g.fila(y);
    for (int x = x0; x < x1; ++x)
      if (f[x - x0] >= 128) o[x] = valor;
  }
  cairo_destroy(c);
  cairo_surface_destroy(s);
}

// Appends a unit circle stretched to the box. The new sub-path stops Cairo from joining it to an
// earlier contour with a line, and a box without area appends nothing.
void camino_elipse(cairo_t* c, double x0, double y0, double x1, double y1) {
  const double rx = (x1 - x0) / 2, ry = (y1 - y0) / 2;
  if (rx <= 0 || ry <= 0) return;
  cairo_save(c);
  cairo_translate(c, x0 + rx, y0 + ry);
  cairo_scale(c, rx, ry);
  cairo_new_sub_path(c);
  cairo_arc(c, 0, 0, 1, 0, 2 * std::numbers::pi);
  cairo_close_path(c);
  cairo_restore(c);
}

void camino_rect_redondeado(cairo_t* c, double x0, double y0, double x1, double y1, double r) {
  if (x1 <= x0 || y1 <= y0) return;
  // The radius cannot exceed half the shorter side: a 40 × 10 box asked for 8 gets 5 and ends in
  // semicircles.
  r = std::clamp(r, 0.0, std::min(x1 - x0, y1 - y0) / 2);
  const double pi = std::numbers::pi;
  cairo_new_sub_path(c);
  if (r <= 0) {
    cairo_rectangle(c, x0, y0, x1 - x0, y1 - y0);
    return;
  }
  cairo_arc(c, x1 - r, y0 + r, r, -pi / 2, 0);
  cairo_arc(c, x1 - r, y1 - r, r, 0, pi / 2);
  cairo_arc(c, x0 + r, y1 - r, r, pi / 2, pi);
  cairo_arc(c, x0 + r, y0 + r, r, pi, 1.5 * pi);
  cairo_close_path(c);
}

// Appends an elliptical arc, with degrees growing clockwise on screen from the right-hand side. No
// sub-path is opened here: sector depends on the line Cairo adds from its centre to the arc's
// start. The scale is undone before returning, so a later stroke keeps an even width.
void camino_arco(cairo_t* c, double x0, double y0, double x1, double y1, double ini, double fin) {
  const double rx = (x1 - x0) / 2, ry = (y1 - y0) / 2;
  if (rx <= 0 || ry <= 0) return;
  cairo_save(c);
  cairo_translate(c, x0 + rx, y0 + ry);
  cairo_scale(c, rx, ry);
  cairo_arc(c, 0, 0, 1, ini * std::numbers::pi / 180, fin * std::numbers::pi / 180);
  cairo_restore(c);
}

}  // namespace

// --- colours and points -------------------------------------------------------------------

Rgb m(const Rgb& a, const Rgb& b, double t) {
  Rgb r;
  for (int i = 0; i < 3; ++i) r[i] = static_cast<int>(a[i] + (b[i] - a[i]) * t);
  return r;
}

Puntos Lienzo::Ps(const Puntos& pts) const {
  Puntos r;
  r.reserve(pts.size());
  for (const Punto& p : pts) r.push_back(P(p.x, p.y));
  return r;
}

// --- Trazo ----------------------------------------------------------------------------------

void Trazo::poligono(const Puntos& p, int v) {
  if (p.size() < 2) return;
  pintar(destino_, v, [&](cairo_t* c) {
    // Vertices go to whole pixels, halves to the even neighbour under the default rounding mode:
    // 2.5 becomes 2 and 3.5 becomes 4.
    cairo_move_to(c, std::nearbyint(p[0].x), std::nearbyint(p[0].y));
    for (std::size_t i = 1; i < p.size(); ++i) cairo_line_to(c, std::nearbyint(p[i].x), std::nearbyint(p[i].y));
    cairo_close_path(c);
  });
}

void Trazo::elipse(double x0, double y0, double x1, double y1, int v) {
  pintar(destino_, v, [&](cairo_t* c) { camino_elipse(c, x0, y0, x1, y1); });
}

// Both ellipses share one path under the even-odd rule, so the inner area counts twice and stays
// unpainted. Once ancho uses up a radius, the inner one vanishes and the whole ellipse is filled.
void Trazo::elipse_borde(double x0, double y0, double x1, double y1, double ancho, int v) {
  pintar(
      destino_, v,
      [&](cairo_t* c) {
        camino_elipse(c, x0, y0, x1, y1);
        camino_elipse(c, x0 + ancho, y0 + ancho, x1 - ancho, y1 - ancho);
      },
      0, true);
}

void Trazo::rectangulo(double x0, double y0, double x1, double y1, int v) {
  pintar(destino_, v, [&](cairo_t* c) { cairo_rectangle(c, x0, y0, x1 - x0, y1 - y0); });
}

void Trazo::rectangulo_borde(double x0, double y0, double x1, double y1, double ancho, int v) {
  pintar(
      destino_, v,
      [&](cairo_t* c) {
        cairo_rectangle(c, x0, y0, x1 - x0, y1 - y0);
        // cairo_rectangle accepts negative sizes, so the inner box is added only when there is
        // room; a box 10 wide with ancho 5 is filled solid.
        if (x1 - x0 > 2 * ancho && y1 - y0 > 2 * ancho)
          cairo_rectangle(c, x0 + ancho, y0 + ancho, x1 - x0 - 2 * ancho, y1 - y0 - 2 * ancho);
      },
      0, true);
}

void Trazo::rect_redondeado(double x0, double y0, double x1, double y1, double radio, int v) {
  pintar(destino_, v, [&](cairo_t* c) { camino_rect_redondeado(c, x0, y0, x1, y1, radio); });
}

void Trazo::rect_redondeado_borde(double x0, double y0, double x1, double y1, double radio, double ancho,
                                  int v) {
  pintar(
      destino_, v,
      [&](cairo_t* c) {
        camino_rect_redondeado(c, x0, y0, x1, y1, radio);
        camino_rect_redondeado(c, x0 + ancho, y0 + ancho, x1 - ancho, y1 - ancho, std::max(0.0, radio - ancho));
      },
      0, true);
}

void Trazo::linea(const Puntos& p, double ancho, int v) {
  // An ancho of 0 would tell the helper to fill the path instead of stroking it, hence the early
  // return.
  if (p.size() < 2 || ancho <= 0) return;
  pintar(
      destino_, v,
      [&](cairo_t* c) {
        cairo_move_to(c, p[0].x, p[0].y);
        for (std::size_t i = 1; i < p.size(); ++i) cairo_line_to(c, p[i].x, p[i].y);
      },
      ancho);
}

void Trazo::arco(double x0, double y0, double x1, double y1, double ini, double fin, double ancho, int v) {
  if (ancho <= 0) return;
  pintar(destino_, v, [&](cairo_t* c) { camino_arco(c, x0, y0, x1, y1, ini, fin); }, ancho);
}

void Trazo::cuerda(double x0, double y0, double x1, double y1, double ini, double fin, int v) {
  pintar(destino_, v, [&](cairo_t* c) {
    camino_arco(c, x0, y0, x1, y1, ini, fin);
    cairo_close_path(c);
  });
}

void Trazo::sector(double x0, double y0, double x1, double y1, double ini, double fin, int v) {
  pintar(destino_, v, [&](cairo_t* c) {
    cairo_move_to(c, (x0 + x1) / 2, (y0 + y1) / 2);
    camino_arco(c, x0, y0, x1, y1, ini, fin);
    cairo_close_path(c);
  });
}

// --- plane operations -----------------------------------------------------------------------

namespace {
void exigir_igual(const Gris& a, const Gris& b) {
  if (a.ancho() != b.ancho() || a.alto() != b.alto()) throw std::invalid_argument("planos de tamaños distintos");
}
}  // namespace

void restar(Gris& a, const Gris& b) {
  exigir_igual(a, b);
  const std::size_t n = static_cast<std::size_t>(a.ancho()) * a.alto();
  for (std::size_t i = 0; i < n; ++i) a.datos()[i] = static_cast<std::uint8_t>(std::max(0, a.datos()[i] - b.datos()[i]));
}

void sumar(Gris& a, const Gris& b) {
  exigir_igual(a, b);
  const std::size_t n = static_cast<std::size_t>(a.ancho()) * a.alto();
  for (std::size_t i = 0; i < n; ++i) a.datos()[i] = static_cast<std::uint8_t>(std::min(255, a.datos()[i] + b.datos()[i]));
}

void multiplicar(Gris& a, const Gris& b) {
  exigir_igual(a, b);
  const std::size_t n = static_cast<std::size_t>(a.ancho()) * a.alto();
  for (std::size_t i = 0; i < n; ++i) a.datos()[i] = static_cast<std::uint8_t>(a.datos()[i] * b.datos()[i] / 255);
}

void diferencia(Gris& a, const Gris& b) {
  exigir_igual(a, b);
  const std::size_t n = static_cast<std::size_t>(a.ancho()) * a.alto();
  for (std::size_t i = 0; i < n; ++i) a.datos()[i] = static_cast<std::uint8_t>(std::abs(a.datos()[i] - b.datos()[i]));
}

Gris maximo(const Gris& g, int k) {
  k |= 1;
  const int w = g.ancho(), h = g.alto(), r = k / 2;
  if (k <= 1 || g.vacia()) return g;
  // Separable running maximum (van Herk / Gil-Werman): blocks of k, prefix and suffix maxima.
  std::vector<std::uint8_t> ext, pre, suf;
  auto pasada = [&](const std::uint8_t* src, std::ptrdiff_t paso, int n, std::uint8_t* dst, std::ptrdiff_t paso_d) {
    const int m = n + 2 * r;
    // The line is extended by r repeated edge pixels on each side and rounded up to whole blocks:
    // n 10 with k 5 needs 14, stored as 15.
    const int mb = (m + k - 1) / k * k;
    ext.assign(mb, 0);
    for (int i = 0; i < mb; ++i) {
      const int j = std::clamp(i - r, 0, n - 1);
      ext[i] = src[j * paso];
    }
    pre.resize(mb);
    suf.resize(mb);
    for (int b = 0; b < mb; b += k) {
      pre[b] = ext[b];
      for (int i = 1; i < k; ++i) pre[b + i] = std::max(pre[b + i - 1], ext[b + i]);
      suf[b + k - 1] = ext[b + k - 1];
      for (int i = k - 2; i >= 0; --i) suf[b + i] = std::max(suf[b + i + 1], ext[b + i]);
    }
    // The window of k entries starting at x in ext is centred on source pixel x and crosses at
    // most one block boundary. suf covers the part before it, pre the part after: for k 5 and x 3,
    // entries 3 to 4 and 5 to 7.
    for (int x = 0; x < n; ++x) dst[x * paso_d] = std::max(suf[x], pre[x + k - 1]);
  };
  // The maximum over rows, then over the columns of that result, gives the square window. Column
  // steps of w rely on planes having no row padding.
  Gris t(w, h), o(w, h);
  for (int y = 0; y < h; ++y) pasada(g.fila(y), 1, w, t.fila(y), 1);
  for (int x = 0; x < w; ++x) pasada(t.datos() + x, w, h, o.datos() + x, w);
  return o;
}

namespace {

// One box filter of radius r along the rows (edges extended), from a into b.
void caja_filas(const Gris& a, Gris& b, int r) {
  const int w = a.ancho(), n = 2 * r + 1;
  for (int y = 0; y < a.alto(); ++y) {
    const std::uint8_t* f = a.fila(y);
    std::uint8_t* o = b.fila(y);
    int s = 0;
    for (int i = -r; i <= r; ++i) s += f[std::clamp(i, 0, w - 1)];
    for (int x = 0; x < w; ++x) {
      o[x] = static_cast<std::uint8_t>((s + n / 2) / n);
      // Slides the window: in comes the pixel to its right, out goes its leftmost. For r 1, the
      // row 0 0 9 9 starts with 0, 3, 6.
      s += f[std::min(x + r + 1, w - 1)] - f[std::max(x - r, 0)];
    }
  }
}

// The same along the columns, a row at a time with a running sum per column.
void caja_columnas(const Gris& a, Gris& b, int r) {
  // b must be a different plane from a: the row leaving the window is read after the output for
  // that row has been written.
  const int w = a.ancho(), h = a.alto(), n = 2 * r + 1;
  std::vector<int> s(w, 0);
  for (int i = -r; i <= r; ++i) {
    const std::uint8_t* f = a.fila(std::clamp(i, 0, h - 1));
    for (int x = 0; x < w; ++x) s[x] += f[x];
  }
  for (int y = 0; y < h; ++y) {
    std::uint8_t* o = b.fila(y);
    for (int x = 0; x < w; ++x) o[x] = static_cast<std::uint8_t>((s[x] + n / 2) / n);
    const std::uint8_t *mas = a.fila(std::min(y + r + 1, h - 1)), *menos = a.fila(std::max(y - r, 0));
    for (int x = 0; x < w; ++x) s[x] += mas[x] - menos[x];
  }
}

}  // namespace

// Three box filters in each direction whose widths give the Gaussian's variance: the cost
// does not grow with sigma, and the result is within a level or two of the exact kernel.
Gris desenfocar(const Gris& g, double sigma) {
  if (sigma <= 0 || g.vacia()) return g;
  const int n = 3;
  // ideal is the width three equal boxes would need; wl is the odd width at or below it, wu the
  // next odd one, and m how many passes use wl. Sigma 6 gives 12.04, so widths 11 and 13, m 2 and
  // radii 5, 5 and 6.
  const double ideal = std::sqrt(12 * sigma * sigma / n + 1);
  int wl = static_cast<int>(std::floor(ideal));
  if (wl % 2 == 0) --wl;
  const int wu = wl + 2;
  const int m = static_cast<int>(std::nearbyint((12 * sigma * sigma - n * wl * wl - 4 * n * wl - 3 * n) / (-4.0 * wl - 4)));
  Gris a = g, b(g.ancho(), g.alto());
  for (int i = 0; i < n; ++i) {
    const int r = ((i < m ? wl : wu) - 1) / 2;
    // A box one pixel wide changes nothing; with sigma 0.3 all three passes are skipped.
    if (r <= 0) continue;
    caja_filas(a, b, r);
    caja_columnas(b, a, r);
  }
  return a;
}

Gris desplazar(const Gris& g, int dx, int dy) {
  const int w = g.ancho(), h = g.alto();
  Gris o(w, h);
  if (g.vacia()) return o;
  // Source offsets folded into range for either sign. With w 10 and dx 3, sx is 7: column 7 lands
  // on column 0 and column 0 on column 3. What leaves one side returns on the other.
  const int sx = ((-dx) % w + w) % w, sy = ((-dy) % h + h) % h;
  for (int y = 0; y < h; ++y) {
    const std::uint8_t* f = g.fila((y + sy) % h);
    std::uint8_t* d = o.fila(y);
    std::copy(f + sx, f + w, d);
    std::copy(f, f + sx, d + (w - sx));
  }
  return o;
}

Gris bordes(const Gris& g) {
  Gris o = g;
  const int w = g.ancho(), h = g.alto();
  for (int y = 1; y + 1 < h; ++y) {
    const std::uint8_t *a = g.fila(y - 1), *c = g.fila(y), *b = g.fila(y + 1);
    std::uint8_t* d = o.fila(y);
    for (int x = 1; x + 1 < w; ++x) {
      // Eight times the pixel less its neighbours: flat areas come out 0, and the bright side of
      // an edge stands out. The outermost rows and columns are not visited and keep their source
      // values.
      const int s = a[x - 1] + a[x] + a[x + 1] + c[x - 1] + c[x + 1] + b[x - 1] + b[x] + b[x + 1];
      d[x] = sat(8 * c[x] - s);
    }
  }
  return o;
}

// Smallest box holding the non-zero pixels, with exclusive right and bottom: pixels at (2, 3) and
// (5, 4) give {2, 3, 6, 5}.
std::optional<std::array<int, 4>> caja(const Gris& g) {
  int x0 = g.ancho(), y0 = g.alto(), x1 = -1, y1 = -1;
  for (int y = 0; y < g.alto(); ++y) {
    const std::uint8_t* f = g.fila(y);
    int i = 0;
    while (i < g.ancho() && !f[i]) ++i;
    if (i == g.ancho()) continue;
    int j = g.ancho() - 1;
    while (!f[j]) --j;
    x0 = std::min(x0, i);
    x1 = std::max(x1, j);
    y0 = std::min(y0, y);
    y1 = y;
  }
  if (x1 < 0) return std::nullopt;
  return std::array<int, 4>{x0, y0, x1 + 1, y1 + 1};
}

// Lays arriba over abajo with its corner at (x, y), which may be negative; only the overlap is
// visited. Colours are not premultiplied, so they are weighted by alpha and divided by the
// resulting one.
void componer(Imagen& abajo, const Imagen& arriba, int x, int y) {
  const int ax0 = std::max(0, x), ay0 = std::max(0, y);
  const int ax1 = std::min(abajo.ancho(), x + arriba.ancho()), ay1 = std::min(abajo.alto(), y + arriba.alto());
  for (int yy = ay0; yy < ay1; ++yy) {
    std::uint8_t* d = abajo.datos() + static_cast<std::size_t>(yy) * abajo.paso() + ax0 * 4;
    const std::uint8_t* s = arriba.datos() + static_cast<std::size_t>(yy - y) * arriba.paso() + (ax0 - x) * 4;
    for (int xx = ax0; xx < ax1; ++xx, d += 4, s += 4) {
      const int as = s[3];
      if (as == 0) continue;
      if (as == 255) {
        std::copy_n(s, 4, d);
        continue;
      }
      const int ad = d[3];
      // Alphas as fractions of 255: a = as + ad (1 − as), in units of 255².
      const long long a = static_cast<long long>(as) * 255 + static_cast<long long>(ad) * (255 - as);
      if (a == 0) {
        d[0] = d[1] = d[2] = d[3] = 0;
        continue;
      }
      for (int c = 0; c < 3; ++c)
        d[c] = static_cast<std::uint8_t>(
            dividir_redondo(static_cast<long long>(s[c]) * as * 255 + static_cast<long long>(d[c]) * ad * (255 - as), a));
      d[3] = static_cast<std::uint8_t>(dividir_redondo(a, 255));
    }
  }
}

// Blends alpha along with the colours, so a full mask value replaces the pixel outright, even with
// a less opaque one. mk is read over im's whole area and has to be at least that large.
void pegar(Imagen& im, const imagen::Color& color, const Gris& mk) {
  const std::uint8_t col[4] = {color.r, color.g, color.b, color.a};
  for (int y = 0; y < im.alto(); ++y) {
    const std::uint8_t* f = mk.fila(y);
    std::uint8_t* d = im.datos() + static_cast<std::size_t>(y) * im.paso();
    for (int x = 0; x < im.ancho(); ++x, d += 4) {
      const int mm = f[x];
      if (!mm) continue;
      for (int c = 0; c < 4; ++c) d[c] = static_cast<std::uint8_t>(dividir_redondo(d[c] * (255 - mm) + col[c] * mm, 255));
    }
  }
}

Gris alfa(const Imagen& im) {
  Gris a(im.ancho(), im.alto());
  const std::size_t n = static_cast<std::size_t>(im.ancho()) * im.alto();
  for (std::size_t i = 0; i < n; ++i) a.datos()[i] = im.datos()[i * 4 + 3];
  return a;
}

void poner_alfa(Imagen& im, const Gris& a) {
  const std::size_t n = static_cast<std::size_t>(im.ancho()) * im.alto();
  for (std::size_t i = 0; i < n; ++i) im.datos()[i * 4 + 3] = a.datos()[i];
}

// --- the canvas -------------------------------------------------------------------------------

Lienzo::Lienzo(std::pair<int, int> tam, double e_pedida, std::optional<std::uint64_t> semilla)
    : e_final(e_pedida), e(e_pedida * SS), W(static_cast<int>(tam.first * e)), H(static_cast<int>(tam.second * e)),
      im(std::max(0, W), std::max(0, H)), azar_(semilla ? *semilla : std::random_device{}()) {}

Gris Lienzo::mascara(const Dibujar& dibujar) {
  Gris g(W, H);
  Trazo d(g);
  dibujar(d, *this);
  return g;
}

namespace {

// A piece worked on a region of the canvas: its pictures start at (x, y).
struct Region {
  int x = 0, y = 0, w = 0, h = 0;
};

Gris recortar(const Gris& g, const Region& r) {
  if (r.x == 0 && r.y == 0 && r.w == g.ancho() && r.h == g.alto()) return g;
  Gris o(r.w, r.h);
  for (int y = 0; y < r.h; ++y) std::copy_n(g.fila(r.y + y) + r.x, r.w, o.fila(y));
  return o;
}

// The region the piece of mk and everything it spills (blurs, shifts) can reach: the mask's
// box grown by margen, within the canvas. Shifts right and down wrap what leaves the right or
// bottom edge to the left or top edge of the canvas, so a region that reaches either of those
// edges spans the canvas in that direction.
std::optional<Region> region_de(const Gris& mk, int margen) {
  const auto b = caja(mk);
  if (!b) return std::nullopt;
  const int W = mk.ancho(), H = mk.alto();
  int x0 = std::max(0, (*b)[0] - margen), y0 = std::max(0, (*b)[1] - margen);
  int x1 = (*b)[2] + margen, y1 = (*b)[3] + margen;
  // With W 1000, a box ending at 980 and margen 56 reaches 1036, so the region takes the full
  // width and shifts wrap as they would on the canvas.
  if (x1 >= W) x0 = 0, x1 = W;
  if (y1 >= H) y0 = 0, y1 = H;
  return Region{x0, y0, x1 - x0, y1 - y0};
}

// Has to cover the widest spill, the drop shadow: at e 1 its blur reaches 5 + 5 + 6 = 16 pixels
// and the shift adds 5, within the 30 given here. A wider blur or shift needs a larger margin.
int margen_pieza(double e) { return static_cast<int>(std::ceil(26 * e)) + 4; }

// Picks one grain factor per pixel, distributed as max(225, min(255, 240 + floor((v − 128) / 5)))
// of v = 128 + 22 g truncated and clipped, g standard normal: the factor's distribution is
// tabulated once and sampled with 16 random bits a pixel.
const std::array<std::uint8_t, 65536>& tabla_grano() {
  static const std::array<std::uint8_t, 65536> t = [] {
    // v is k when 128 + 22 g lies in [k, k + 1); below 1 it is 0 and from 255 on it is 255.
    auto fi = [](double z) { return 0.5 * std::erfc(-z / std::numbers::sqrt2); };
    std::array<double, 256> p{};
    for (int v = 0; v < 256; ++v) {
      const double plo = v == 0 ? 0.0 : fi((v - 128) / 22.0), phi = v == 255 ? 1.0 : fi((v + 1 - 128) / 22.0);
      // v 128 gives 240, v 100 gives 234, and v 50 would give 224 but stops at 225.
      const int f = std::max(225, std::min(255, 240 + static_cast<int>(std::floor((v - 128) / 5.0))));
      p[f] += phi - plo;
    }
    std::array<std::uint8_t, 65536> r{};
    double acum = 0;
    int f = 0;
    for (int i = 0; i < 65536; ++i) {
      // Inverts the distribution: entry i holds the first factor whose accumulated probability
      // reaches u, so uniform indices reproduce p. The bound on f covers sums that rounding leaves
      // short of 1.
      const double u = (i + 0.5) / 65536;
      while (f < 255 && acum + p[f] < u) acum += p[f++];
      r[i] = static_cast<std::uint8_t>(f);
    }
    return r;
  }();
  return t;
}

// The steps of realzar on a region: rgba's colours get grain and top-edge light.
void realzar_en(Imagen& rgba, const Gris& mk, double e, std::mt19937_64& azar) {
  const int w = mk.ancho(), h = mk.alto();
  const auto& tabla = tabla_grano();
  std::uint8_t* d = rgba.datos();
  const std::size_t n = static_cast<std::size_t>(w) * h;
  // One 64-bit draw serves four pixels, 16 bits each. The number of draws follows the region's
  // size, so a changed margin or an added layer alters the grain of later pieces even with a fixed
  // seed.
  for (std::size_t i = 0; i < n; i += 4) {
    std::uint64_t r = azar();
    for (std::size_t j = i; j < std::min(n, i + 4); ++j, r >>= 16) {
      const int g = tabla[r & 0xFFFF];
      std::uint8_t* p = d + j * 4;
      // One factor for all three channels leaves the hue practically unchanged, and at 225 to 255
      // it never brightens.
      for (int c = 0; c < 3; ++c) p[c] = static_cast<std::uint8_t>(p[c] * g / 255);
    }
  }
  // Edge band: the shape minus itself moved down, blurred; white over it at 55 %.
  Gris banda = mk;
  restar(banda, desplazar(mk, 0, std::max(1, static_cast<int>(3 * e))));
  banda = desenfocar(banda, std::max(1.0, 1.2 * e));
  for (std::size_t i = 0; i < n; ++i) {
    // The blurred strip also spills outside the shape; sombrear hides that by setting the mask as
    // alpha afterwards. A full 255 gives b 140, lifting a channel of 100 to 185.
    const int b = static_cast<int>(0.55 * banda.datos()[i]);
    if (!b) continue;
    std::uint8_t* p = d + i * 4;
    for (int c = 0; c < 3; ++c) p[c] = static_cast<std::uint8_t>(dividir_redondo(255 * b + p[c] * (255 - b), 255));
  }
}

// The drop shadow under rgba (alpha already the mask): black at fuerza of the blurred mask
// moved right and down, with rgba over it.
Imagen sombra_en(const Imagen& rgba, const Gris& mk, double e, double fuerza) {
  const Gris s = desplazar(desenfocar(mk, 6 * e), static_cast<int>(3 * e), static_cast<int>(5 * e));
  Imagen o(mk.ancho(), mk.alto());
  const std::size_t n = static_cast<std::size_t>(mk.ancho()) * mk.alto();
  for (std::size_t i = 0; i < n; ++i) o.datos()[i * 4 + 3] = static_cast<std::uint8_t>(static_cast<int>(s.datos()[i] * fuerza));
  mascaras_arte::componer(o, rgba);
  return o;
}

struct Pieza {
  Region r;
  Imagen im;
};

// Lienzo::sombreado on the region of mk that the piece can reach.
std::optional<Pieza> sombrear(const Gris& mk_lienzo, const Rgb& claro, const Rgb& osc, int vidrio, double e,
                              int alto_lienzo, std::mt19937_64& azar) {
  const auto reg = region_de(mk_lienzo, margen_pieza(e));
  // An empty mask ends here without drawing random numbers, so the grain of later pieces is not
  // disturbed.
  if (!reg) return std::nullopt;
  const Region r = *reg;
  const Gris mk = recortar(mk_lienzo, r);
  const int w = r.w, h = r.h;
  const std::size_t n = static_cast<std::size_t>(w) * h;
  // Gradient over the canvas height, then the bevel: only rims facing down and right darken.
  const Gris suave = desenfocar(mk, 5 * e);
  const int d3 = static_cast<int>(3 * e);
  const Gris luz = desplazar(suave, -d3, -d3), sombra = desplazar(suave, d3, d3);
  Imagen pic(w, h);
  for (int y = 0; y < h; ++y) {
    // The row is counted from the top of the canvas, not of the region, so pieces with the same
    // colours share a shade at the same height wherever their boxes begin.
    const Rgb base = m(claro, osc, static_cast<double>(r.y + y) / std::max(1, alto_lienzo - 1));
    std::uint8_t* p = pic.datos() + static_cast<std::size_t>(y) * pic.paso();
    const std::uint8_t *l = luz.fila(y), *s = sombra.fila(y);
    for (int x = 0; x < w; ++x, p += 4) {
      // Interior pixels get 128 and keep their colour. On a lower right rim with s 255 and l 0,
      // bis is 43 and f 86, so a base of 200 falls to 120.
      const int bis = 128 - s[x] / 3 + l[x] / 3;
      const int f = std::min(255, 2 * bis);
      for (int c = 0; c < 3; ++c) {
        const int b = base[c];
        const int sh = b * f / 255;
        p[c] = sat(static_cast<int>(std::floor(b + 0.6 * (sh - b))));
      }
    }
  }
  realzar_en(pic, mk, e, azar);
  if (vidrio > 0) {
    const auto b = caja(mk);
    if (b) {
      const double bw = (*b)[2] - (*b)[0], bh = (*b)[3] - (*b)[1];
      Gris g(w, h);
      // The ellipse runs from half a box height above the shape to 45 % of the way down it; only
      // its lower part meets the shape, and the mask trims what the blur spreads.
      Trazo(g).elipse((*b)[0] + 0.05 * bw, (*b)[1] - 0.5 * bh, (*b)[2] - 0.05 * bw, (*b)[1] + 0.45 * bh, vidrio);
      g = desenfocar(g, 14 * e);
      multiplicar(g, mk);
      for (std::size_t i = 0; i < n; ++i) {
        const int a = g.datos()[i];
        if (!a) continue;
        std::uint8_t* p = pic.datos() + i * 4;
        for (int c = 0; c < 3; ++c) p[c] = static_cast<std::uint8_t>(dividir_redondo(255 * a + p[c] * (255 - a), 255));
      }
    }
  }
  // Set after grain, edge light and glass, which touch colours beyond the outline, and before the
  // shadow, which is composited under the piece by this alpha.
  poner_alfa(pic, mk);
  return Pieza{r, sombra_en(pic, mk, e, 0.42)};
}

}  // namespace

// Returns the piece alone on a picture the size of mk, leaving the canvas picture untouched; the
// grain still advances the shared generator.
Imagen Lienzo::sombreado(const Gris& mk, const Rgb& claro, const Rgb& osc, int vidrio) {
  Imagen o(mk.ancho(), mk.alto());
  auto p = sombrear(mk, claro, osc, vidrio, e, mk.alto(), azar_);
  if (p) mascaras_arte::componer(o, p->im, p->r.x, p->r.y);
  return o;
}

void Lienzo::capa(const Dibujar& dibujar, const Rgb& claro, const Rgb& osc, int vidrio) {
  capa_de(mascara(dibujar), claro, osc, vidrio);
}

// Composites only the region the piece can reach, which spares a canvas-sized intermediate
// picture. The gradient spans H, so mk is expected in canvas size.
void Lienzo::capa_de(const Gris& mk, const Rgb& claro, const Rgb& osc, int vidrio) {
  auto p = sombrear(mk, claro, osc, vidrio, e, H, azar_);
  if (p) mascaras_arte::componer(im, p->im, p->r.x, p->r.y);
}

void Lienzo::plano(const Dibujar& dibujar, const Rgb& color, int alfa_plano) {
  const Gris mk = mascara(dibujar);
  const imagen::Color c{sat(color[0]), sat(color[1]), sat(color[2]), sat(alfa_plano)};
  if (alfa_plano >= 255) {
    pegar(im, c, mk);
    return;
  }
  // The solid piece scaled by the mask in every channel, then laid over the canvas.
  const auto b = caja(mk);
  if (!b) return;
  const Region r{(*b)[0], (*b)[1], (*b)[2] - (*b)[0], (*b)[3] - (*b)[1]};
  Imagen pieza(r.w, r.h);
  const std::uint8_t col[4] = {c.r, c.g, c.b, c.a};
  for (int y = 0; y < r.h; ++y) {
    const std::uint8_t* f = mk.fila(r.y + y) + r.x;
    std::uint8_t* d = pieza.datos() + static_cast<std::size_t>(y) * pieza.paso();
    for (int x = 0; x < r.w; ++x, d += 4)
      for (int k = 0; k < 4; ++k) d[k] = static_cast<std::uint8_t>(dividir_redondo(col[k] * f[x], 255));
  }
  mascaras_arte::componer(im, pieza, r.x, r.y);
}

void Lienzo::lineas(const Gris& mk, const Rgb& color, int umbral, int alfa_lineas) {
  Gris l = bordes(mk);
  const auto v = sat(alfa_lineas);
  const std::size_t n = static_cast<std::size_t>(l.ancho()) * l.alto();
  for (std::size_t i = 0; i < n; ++i) l.datos()[i] = l.datos()[i] > umbral ? v : 0;
  pegar(im, {sat(color[0]), sat(color[1]), sat(color[2]), 255}, l);
}

void Lienzo::marco_pantalla(const Puntos& pts, const std::vector<Filo>& filos) {
  if (pts.empty()) throw std::invalid_argument("marco_pantalla: contorno vacío");
  // Average of the vertices, not the centroid of the area, so closely spaced or repeated points
  // pull it towards them.
  double cx = 0, cy = 0;
  for (const Punto& p : pts) cx += p.x, cy += p.y;
  cx /= static_cast<double>(pts.size());
  cy /= static_cast<double>(pts.size());
  for (const Filo& f : filos) {
    Puntos g;
    g.reserve(pts.size());
    for (const Punto& p : pts) {
      const double dx = p.x - cx, dy = p.y - cy;
      double n = std::hypot(dx, dy);
      if (n == 0) n = 1;
      // Moves the vertex along its ray by crece: from centre (0, 0), the point (30, 40) with crece
      // 10 becomes (36, 48). A negative crece moves it inwards.
      g.push_back({p.x + dx / n * f.crece, p.y + dy / n * f.crece});
    }
    // Each filo is a full polygon painted over the previous ones, so wider ones have to come first
    // to leave a visible band.
    capa([&](Trazo& d, Lienzo& L) { d.poligono(L.Ps(g)); }, f.claro, f.osc);
  }
  // Sunken halo: the screen's own mask widened, blurred, black at 70 %.
  const Gris mk = mascara([&](Trazo& d, Lienzo& L) { d.poligono(L.Ps(pts)); });
  // Odd, because maximo needs a centre pixel: at e 2 it is 19, which widens by 9. The region's
  // margin is then 9 + 42 + 2 = 53.
  const int k = static_cast<int>(9 * e) | 1;
  const auto reg = region_de(mk, k / 2 + static_cast<int>(std::ceil(21 * e)) + 2);
  if (!reg) return;
  const Gris v = desenfocar(maximo(recortar(mk, *reg), k), 7 * e);
  Imagen halo(reg->w, reg->h);
  const std::size_t n = static_cast<std::size_t>(reg->w) * reg->h;
  for (std::size_t i = 0; i < n; ++i) halo.datos()[i * 4 + 3] = static_cast<std::uint8_t>(static_cast<int>(0.7 * v.datos()[i]));
  mascaras_arte::componer(im, halo, reg->x, reg->y);
}

// Final step of a canvas: it paints into im and cuts the hole, so layers added afterwards could
// cover both buttons and hole. Coordinates arrive in design units and are multiplied by e here;
// reducir then brings them down by SS.
ArteZonas Lienzo::terminar(const Puntos& pts_hueco, const Transporte& t, const Volumen& vol, Punto volver,
                           Punto cerrar, Punto rotulo, const Rgb& c_boton, std::optional<Rgb> c_play,
                           const std::string& rotulo_color, mascara::Encima encima) {
  struct Entrada {
    double x, y, r;
    mascara::AccionBoton accion;
    mascara::Icono icono;
  };
  // This order is also the order of the zones, and boton_en returns the first match when circles
  // overlap.
  const Entrada botones[7] = {
      {t.cx - t.separacion, t.cy, 22, mascara::AccionBoton::ant, mascara::Icono::ant},
      {t.cx, t.cy, 28, mascara::AccionBoton::play, mascara::Icono::pausa},
      {t.cx + t.separacion, t.cy, 22, mascara::AccionBoton::sig, mascara::Icono::sig},
      {vol.x, vol.y_arriba, 21, mascara::AccionBoton::vol_mas, mascara::Icono::vmas},
      {vol.x, vol.y_abajo, 21, mascara::AccionBoton::vol_menos, mascara::Icono::vmenos},
      {volver.x, volver.y, 21, mascara::AccionBoton::volver, mascara::Icono::volver},
      {cerrar.x, cerrar.y, 15, mascara::AccionBoton::cerrar, mascara::Icono::cerrar},
  };
  mascara::Pincel pincel(im);
  for (const Entrada& b : botones) {
    const Rgb color = b.accion == mascara::AccionBoton::cerrar ? Rgb{180, 30, 40}
                      : b.accion == mascara::AccionBoton::play ? c_play.value_or(c_boton)
                                                               : c_boton;
    mascara::pintar_boton(pincel, b.x * e, b.y * e, b.r * e, color, b.icono, e, encima == b.accion);
  }
  // The silhouette gets a NEGRO rim; the art inside its reach turns opaque over NEGRO.
  Gris sil = alfa(im);
  for (std::size_t i = 0; i < static_cast<std::size_t>(W) * H; ++i) sil.datos()[i] = sil.datos()[i] > 100 ? 255 : 0;
  // Widens the silhouette by 2 pixels, or by 1 when e is below 1; the added pixels form the rim.
  const Gris fondo = maximo(sil, e >= 1 ? 5 : 3);
  {
    std::uint8_t* d = im.datos();
    for (std::size_t i = 0; i < static_cast<std::size_t>(W) * H; ++i, d += 4) {
      if (!fondo.datos()[i]) continue;
      const int a = d[3];
      // Flattens the pixel onto NEGRO: where alpha was 0 it becomes NEGRO itself, where it was 255
      // nothing changes.
      for (int c = 0; c < 3; ++c) d[c] = static_cast<std::uint8_t>(dividir_redondo(d[c] * a + NEGRO[c] * (255 - a), 255));
      d[3] = 255;
    }
  }
  // Cut after the rim, since the flattening above would otherwise lay opaque pixels inside the
  // hole's edge.
  Gris hueco(W, H);
  Trazo(hueco).poligono(Ps(pts_hueco));
  Gris a = alfa(im);
  restar(a, hueco);
  poner_alfa(im, a);
  Zonas z;
  z.hueco = caja(hueco);
  z.radio_hueco = 0;
  z.rotulo = {static_cast<int>(rotulo.x * e), static_cast<int>(rotulo.y * e)};
  z.rotulo_color = rotulo_color;
  for (const Entrada& b : botones)
    z.botones.push_back({static_cast<int>(b.x * e), static_cast<int>(b.y * e), static_cast<int>(b.r * e), b.accion, b.icono});
  z.hueco_mascara = std::move(hueco);
  return reducir(im, z, SS);
}

imagen::Imagen realzar(const Imagen& capa, const Gris& mk, double e, std::mt19937_64& azar) {
  Imagen o = capa;
  realzar_en(o, mk, e, azar);
  return o;
}

imagen::Imagen con_sombra(const Imagen& capa, const Gris& mk, double e, double fuerza) {
  return sombra_en(capa, mk, e, fuerza);
}

namespace {

// Rounds down for negative values too: -3 over 2 gives -2, where integer division would give -1.
int piso(int v, int f) { return static_cast<int>(std::floor(static_cast<double>(v) / f)); }

// Lanczos-3 of a plane to exactly w × h, through the picture resampler.
Gris escalar_gris(const Gris& g, int w, int h) {
  Imagen im(g.ancho(), g.alto(), imagen::Color{0, 0, 0, 255});
  const std::size_t n = static_cast<std::size_t>(g.ancho()) * g.alto();
  for (std::size_t i = 0; i < n; ++i) im.datos()[i * 4] = g.datos()[i];
  const Imagen r = imagen::escalar(im, w, h);
  Gris o(w, h);
  for (std::size_t i = 0; i < static_cast<std::size_t>(w) * h; ++i) o.datos()[i] = r.datos()[i * 4];
  return o;
}

}  // namespace

Gris escalar_hueco(const Gris& g, int w, int h) {
  Gris o = escalar_gris(g, w, h);
  // Interpolation leaves intermediate values along the edge; the cut at 128 makes each pixel
  // either hole or not.
  for (std::size_t i = 0; i < static_cast<std::size_t>(w) * h; ++i) o.datos()[i] = o.datos()[i] >= 128 ? 255 : 0;
  return o;
}

ArteZonas reducir(const Imagen& arte, const Zonas& zonas, int f) {
  const int w = std::max(1, arte.ancho() / f), h = std::max(1, arte.alto() / f);
  // An odd size drops its last column or row, so the shrink is by f exactly.
  const Imagen base = (arte.ancho() == w * f && arte.alto() == h * f) ? arte : imagen::recortar(arte, 0, 0, w * f, h * f);
  ArteZonas r{imagen::escalar(base, w, h), zonas};
  if (zonas.hueco_mascara) {
    const Gris& hm = *zonas.hueco_mascara;
    Gris hb = hm;
    // The mask is brought to the same trimmed size as the art, or the two would shrink by
    // different ratios and drift apart.
    if (hm.ancho() != w * f || hm.alto() != h * f) {
      hb = Gris(w * f, h * f);
      for (int y = 0; y < h * f && y < hm.alto(); ++y) std::copy_n(hm.fila(y), std::min(w * f, hm.ancho()), hb.fila(y));
    }
    // The hole is scaled on its own and subtracted again, because scaling the art leaves partly
    // transparent pixels along its edge. The box is measured anew to match this mask.
    Gris nuevo = escalar_hueco(hb, w, h);
    Gris a = alfa(r.arte);
    restar(a, nuevo);
    poner_alfa(r.arte, a);
    r.zonas.hueco = caja(nuevo);
    r.zonas.hueco_mascara = std::move(nuevo);
  }
  r.zonas.radio_hueco = piso(zonas.radio_hueco, f);
  r.zonas.rotulo = {piso(zonas.rotulo[0], f), piso(zonas.rotulo[1], f)};
  for (auto& b : r.zonas.botones) {
    b.x = piso(b.x, f);
    b.y = piso(b.y, f);
    b.r = piso(b.r, f);
  }
  return r;
}

// --- outline generators -----------------------------------------------------------------------

namespace {
void exigir_n(int n) {
  if (n == 0) throw std::domain_error("número de puntos cero");
}
constexpr double PI = std::numbers::pi;
}  // namespace

// Corner arcs in clockwise order from the top left, n + 1 points each, so n 8 gives 36. r is used
// as given; beyond half the shorter side the arcs would cross.
Puntos pts_rect(double x0, double y0, double x1, double y1, double r, int n) {
  exigir_n(n);
  const std::array<std::array<double, 3>, 4> esquinas{{{x0 + r, y0 + r, PI},
                                                       {x1 - r, y0 + r, 1.5 * PI},
                                                       {x1 - r, y1 - r, 0},
                                                       {x0 + r, y1 - r, 0.5 * PI}}};
  Puntos p;
  for (const auto& [cx, cy, a0] : esquinas)
    for (int k = 0; k <= n; ++k) {
      const double a = a0 + k * (PI / 2) / n;
      p.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
    }
  return p;
}

Puntos pts_escudo(double x0, double y0, double x1, double y1, double r, double punta, int n) {
  exigir_n(n);
  Puntos p;
  for (int k = 0; k <= n; ++k) {
    const double a = PI + k * (PI / 2) / n;
    p.push_back({x0 + r + r * std::cos(a), y0 + r + r * std::sin(a)});
  }
  for (int k = 0; k <= n; ++k) {
    const double a = 1.5 * PI + k * (PI / 2) / n;
    p.push_back({x1 - r + r * std::cos(a), y0 + r + r * std::sin(a)});
  }
  // punta is split around y1: with y1 100 and punta 50 the sides end at 90 and the tip reaches
  // 140.
  const double xm = (x0 + x1) / 2, yb = y1 - 0.2 * punta, yp = y1 + 0.8 * punta;
  p.push_back({x1, yb});
  // A sine runs from the side to the tip, then its mirror image goes back up; both are level at
  // the tip, which rounds it. They start at k 1 because the preceding point is already in the
  // list.
  for (int k = 1; k <= n; ++k) {
    const double t = static_cast<double>(k) / n;
    p.push_back({x1 - (x1 - xm) * t, yb + (yp - yb) * std::sin(t * PI / 2)});
  }
  for (int k = 1; k <= n; ++k) {
    const double t = static_cast<double>(k) / n;
    p.push_back({xm - (xm - x0) * t, yp - (yp - yb) * (1 - std::cos(t * PI / 2))});
  }
  return p;
}

Puntos pts_arco(double x0, double y0, double x1, double y1, int n) {
  exigir_n(n);
  // Straight sides topped by half an ellipse 0.55 * rx high, whose crown lands on y0: for x 0 to
  // 200 and y0 10, cy is 65 and the top 65 - 55 = 10.
  const double rx = (x1 - x0) / 2, cy = y0 + 0.55 * rx;
  Puntos p{{x0, y1}, {x0, cy}};
  for (int k = 0; k <= n; ++k) {
    const double a = PI + k * PI / n;
    p.push_back({(x0 + x1) / 2 + rx * std::cos(a), cy + 0.55 * rx * std::sin(a)});
  }
  p.push_back({x1, cy});
  p.push_back({x1, y1});
  return p;
}

Puntos pts_ojival(double x0, double y0, double x1, double y1, int n, double k) {
  exigir_n(n);
  const double w = x1 - x0, R = k * w;
  // Two arcs of radius R, centred at height cy, meet at mid width, where the angle's cosine is c.
  // k 0.5 gives a semicircle and k 1 an angle of 120 degrees; k below 0.25 puts c out of range and
  // throws, and the 2 sends R 0 the same way.
  const double c = R != 0 ? (w / 2 - R) / R : 2;
  if (w == 0 || c < -1 || c > 1 || std::isnan(c)) throw std::domain_error("arco ojival sin solución");
  const double a_tope = std::acos(c);
  const double cy = y0 + R * std::sin(a_tope);
  Puntos p{{x0, y1}};
  for (int j = 0; j <= n; ++j) {
    const double a = PI + (PI - a_tope) * j / n;
    p.push_back({x0 + R + R * std::cos(a), cy + R * std::sin(a)});
  }
  for (int j = 0; j <= n; ++j) {
    const double a = 2 * PI - (PI - a_tope) * (n - j) / n;
    p.push_back({x1 - R + R * std::cos(a), cy + R * std::sin(a)});
  }
  p.push_back({x1, y1});
  return p;
}

Puntos pts_tubo(double x0, double y0, double x1, double y1, int n) {
  const double cx = (x0 + x1) / 2, cy = (y0 + y1) / 2, rx = (x1 - x0) / 2, ry = (y1 - y0) / 2;
  auto signo = [](double v) { return v >= 0 ? 1.0 : -1.0; };
  Puntos p;
  for (int k = 0; k < n; ++k) {
    const double a = 2 * PI * k / n, c = std::cos(a), s = std::sin(a);
    // Square roots of cosine and sine trace |x/rx|^4 + |y/ry|^4 = 1, a box with rounded corners:
    // at 45 degrees both coordinates reach 0.84 of their half size instead of 0.71. The sign is
    // put back because the root takes the absolute value.
    p.push_back({cx + rx * std::sqrt(std::abs(c)) * signo(c), cy + ry * std::sqrt(std::abs(s)) * signo(s)});
  }
  return p;
}

Puntos pts_poligono_estrella(double cx, double cy, double r1, double r2, int n, double giro) {
  Puntos p;
  for (int k = 0; k < 2 * n; ++k) {
    // Points alternate between r1 and r2 every 180 / n degrees, 36 for n 5; giro turns the figure,
    // and -90 puts the first r1 point at the top.
    const double a = (giro + k * 180.0 / n) * PI / 180, r = k % 2 == 0 ? r1 : r2;
    p.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
  }
  return p;
}

}  // namespace mascaras_arte
