// Draws the theme scenes: for every scene of the table, the window background
// "<img>_fondo.jpg" (1920 × 1080) and the banner "<img>_hero.jpg" (1920 × 640), in the
// scene's own colours. Stadiums at night for the clubs, a drawn setting for each series.
// Every picture is made from shapes; the random placements use fixed seeds, so a build
// always makes the same files. The screens draw text over the scenes, so no pixel of a scene
// is lighter than its theme's lightest background.
//
//   generar_escenas <folder>
#include "imagen/imagen.h"
#include "ui/generador/colores.h"
#include "imagen/lienzo.h"
#include "mascaras/temas.h"
#include "ui/escenas.h"

#include <vips/vips8>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <functional>
#include <numbers>
#include <random>
#include <string>
#include <vector>

#include <unistd.h>

namespace fs = std::filesystem;
using generador::BLANCO;
using generador::hex;
using generador::mezcla;
using imagen::Color;
using imagen::Imagen;
using imagen::Lienzo;
using imagen::Punto;

namespace {

constexpr Color NEGRO{0, 0, 0, 255};

// Replaces the alpha instead of scaling it, so a colour that was already translucent loses its old
// value. Values outside 0 to 255 are clamped before the narrowing cast.
Color alfa(Color c, int a) {
  c.a = static_cast<std::uint8_t>(std::clamp(a, 0, 255));
  return c;
}

// Maps the raw mt19937 output by hand, because the C++ standard fixes that generator's sequence
// but leaves the library's distributions to each implementation. Each call takes one number from
// the sequence, so adding, removing or moving a call changes the placements that follow it in the
// scene.
class Azar {
 public:
  explicit Azar(unsigned semilla) : generador_(semilla) {}
  // Steps of a millionth of the range, with both ends reachable.
  double real(double a, double b) { return a + (b - a) * (static_cast<double>(generador_() % 1000001) / 1000000.0); }
  // Both ends are included, so entero(0, 3) yields 0, 1, 2 or 3. It needs b >= a, since b equal to
  // a - 1 would make the divisor zero.
  int entero(int a, int b) { return a + static_cast<int>(generador_() % static_cast<unsigned>(b - a + 1)); }

 private:
  std::mt19937 generador_;
};

// Rows from y0 to y1 going from arriba to abajo.
void degradado(Imagen& img, int y0, int y1, Color arriba, Color abajo) {
  // Rows outside the picture are dropped before the blend is worked out, so a clipped gradient
  // still runs through both colours within the visible rows.
  y0 = std::max(0, y0);
  y1 = std::min(img.alto(), y1);
  for (int y = y0; y < y1; ++y) {
    // Dividing by the row count less one makes the last row exactly abajo: rows 0 to 4 are blended
    // at 0, 0.25, 0.5, 0.75 and 1. The minimum of 1.0 avoids a division by zero on a single row.
    Color c = mezcla(arriba, abajo, (y - y0) / std::max(1.0, y1 - y0 - 1.0));
    std::uint8_t* p = img.datos() + static_cast<std::size_t>(y) * img.paso();
    for (int x = 0; x < img.ancho(); ++x, p += 4) {
      p[0] = c.r;
      p[1] = c.g;
      p[2] = c.b;
      p[3] = 255;
    }
  }
}

// Picture coordinates to those of a reduced layer.
struct Capa {
  // Shift first, then scale: with dx at -100 and k at 0.5, x 120 becomes 10. Lengths such as a
  // line's thickness take only the factor k, without the shift.
  double dx, dy, k;
  double x(double v) const { return (v + dx) * k; }
  double y(double v) const { return (v + dy) * k; }
  Punto p(double a, double b) const { return {x(a), y(b)}; }
};

// Draws on a transparent layer the size of the box, blurs it and lays it over the picture.
void capa_difusa(Imagen& img, double x0, double y0, double x1, double y1, double sigma,
                 const std::function<void(Lienzo&, const Capa&)>& dibujar) {
  // Three sigmas of margin on each side give the blur room to fade before the layer ends; a
  // smaller margin would show as a straight edge around the glow.
  int borde = static_cast<int>(std::ceil(sigma * 3));
  int ox = static_cast<int>(std::floor(x0)) - borde, oy = static_cast<int>(std::floor(y0)) - borde;
  int w = static_cast<int>(std::ceil(x1 - x0)) + 2 * borde, h = static_cast<int>(std::ceil(y1 - y0)) + 2 * borde;
  if (w < 1 || h < 1) return;
  // A wide blur is smooth: draw and blur at a reduced size, then enlarge.
  int f = std::clamp(static_cast<int>(sigma / 4), 1, 8);
  // Rounded up so that the enlarged layer still covers the box: 101 px at a factor of 2 becomes
  // 51, then 102. Enlarging by exactly f also keeps the scale that Capa was given.
  int wr = (w + f - 1) / f, hr = (h + f - 1) / f;
  Imagen capa(wr, hr);
  {
    // The inner scope closes the Lienzo, so its shapes have reached capa before the blur reads it.
    Lienzo l(capa);
    dibujar(l, Capa{static_cast<double>(-ox), static_cast<double>(-oy), 1.0 / f});
  }
  // Sigma is divided by the same factor as the layer, so after enlarging the blur has the width
  // that was asked for.
  Imagen difusa = imagen::desenfocar(capa, sigma / f);
  if (f > 1) difusa = imagen::escalar(difusa, wr * f, hr * f);
  imagen::componer(img, difusa, ox, oy);
}

// The radii are those of the ellipse before blurring; the visible glow reaches further, into the
// margin that capa_difusa adds.
void resplandor(Imagen& img, double cx, double cy, double rx, double ry, Color c, double sigma) {
  capa_difusa(img, cx - rx, cy - ry, cx + rx, cy + ry, sigma, [&](Lienzo& l, const Capa& k) {
    l.elipse(k.x(cx - rx), k.y(cy - ry), k.x(cx + rx), k.y(cy + ry), imagen::relleno(c));
  });
}

void resplandor(Imagen& img, double cx, double cy, double r, Color c, double sigma) {
  resplandor(img, cx, cy, r, r, c, sigma);
}

// A dark band at the top so that the screens' titles read well over any scene.
void sombra_superior(Imagen& img, double fraccion, int fuerza) {
  int alto = static_cast<int>(img.alto() * fraccion);
  for (int y = 0; y < alto; ++y) {
    // The darkening falls in a straight line to nothing at the band's foot, so no edge shows
    // there. With fuerza at 120 the top row keeps about 0.53 of its light, turning 200 into 105.
    double k = fuerza / 255.0 * (1.0 - static_cast<double>(y) / alto);
    std::uint8_t* p = img.datos() + static_cast<std::size_t>(y) * img.paso();
    for (int x = 0; x < img.ancho(); ++x, p += 4)
      for (int c = 0; c < 3; ++c) p[c] = static_cast<std::uint8_t>(p[c] * (1.0 - k));
  }
}

// A small round dot laid straight into the pixels: the crowd and the stars are thousands of
// them, too many for a drawing call each.
void punto(Imagen& img, double cx, double cy, double r, Color c) {
  // The box is cut to the picture, and a dot wholly outside gives an empty range, so the loops
  // write nothing.
  int x0 = std::max(0, static_cast<int>(std::floor(cx - r))), x1 = std::min(img.ancho() - 1, static_cast<int>(std::ceil(cx + r)));
  int y0 = std::max(0, static_cast<int>(std::floor(cy - r))), y1 = std::min(img.alto() - 1, static_cast<int>(std::ceil(cy + r)));
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) {
      // Distance is taken from the pixel's centre, and the rim fades over one pixel: a radius of
      // 2.3 covers fully up to 1.8, by half at 2.3 and not at all from 2.8. The colour's alpha
      // then scales that coverage.
      double d = std::hypot(x + 0.5 - cx, y + 0.5 - cy);
      double a = std::clamp(r + 0.5 - d, 0.0, 1.0) * c.a / 255.0;
      if (a <= 0) continue;
      std::uint8_t* p = img.datos() + static_cast<std::size_t>(y) * img.paso() + static_cast<std::size_t>(x) * 4;
      // The channels are promoted to int, so the difference may be negative and a dark dot can
      // darken a light pixel. The alpha byte stays as it was, which suits a picture that degradado
      // has already made opaque.
      p[0] = static_cast<std::uint8_t>(std::lround(p[0] + (c.r - p[0]) * a));
      p[1] = static_cast<std::uint8_t>(std::lround(p[1] + (c.g - p[1]) * a));
      p[2] = static_cast<std::uint8_t>(std::lround(p[2] + (c.b - p[2]) * a));
    }
}

void estrellas(Imagen& img, Azar& az, int cuantas, double hasta_y, Color c) {
  for (int i = 0; i < cuantas; ++i) {
    // Declarators are evaluated from left to right, so each star takes its x, y and radius from
    // the sequence in that order, and its alpha after them.
    double x = az.real(0, img.ancho()), y = az.real(0, img.alto() * hasta_y), r = az.real(0.6, 1.8);
    punto(img, x, y, r, alfa(c, az.entero(60, 230)));
  }
}

// Each scene lays its glows on the picture and draws its shapes in one pass of a Lienzo,
// which copies the whole picture in and out.

// ---------------------------------------------------------------- clubs

void estadio(Imagen& img, const ui::Escena& e, unsigned semilla) {
  // Most positions are fractions of the picture's height, so the same code serves both the
  // background and the lower banner; the crowd, banners and lamps keep pixel sizes.
  const double W = img.ancho(), H = img.alto();
  Color c1 = hex(e.colores[0]), c2 = hex(e.colores[1]);
  Azar az(semilla);
  // The share of black is 0.8 on both sides of the join at 0.55 of the height, so the two
  // gradients meet without a visible step.
  degradado(img, 0, static_cast<int>(H * 0.55), mezcla(c1, NEGRO, 0.94), mezcla(c1, NEGRO, 0.8));
  degradado(img, static_cast<int>(H * 0.55), static_cast<int>(H), mezcla(c1, NEGRO, 0.8), mezcla(c1, NEGRO, 0.9));
  const double torres[] = {0.1, 0.9}, luz_y = H * 0.13, led = H * 0.8;
  for (double fx : torres) {
    resplandor(img, W * fx, luz_y, H * 0.22, alfa(mezcla(BLANCO, c2, 0.2), 90), H * 0.09);
    resplandor(img, W * fx, luz_y, H * 0.06, alfa(BLANCO, 200), H * 0.02);
  }
  resplandor(img, W / 2, led + H * 0.015, W * 0.55, H * 0.04, alfa(c1, 90), H * 0.03);
  estrellas(img, az, 120, 0.35, BLANCO);
  // The stands: two tiers of crowd in the club's colours.
  double arriba = H * 0.42, medio = H * 0.6, abajo = led;
  // Both ends are the same colour, which makes this a flat fill. It covers the part of the
  // floodlight glow that falls on the stands, so it has to follow the glows and come before the
  // crowd.
  degradado(img, static_cast<int>(arriba + 40), static_cast<int>(abajo), mezcla(c1, NEGRO, 0.86), mezcla(c1, NEGRO, 0.86));
  std::vector<Color> gente = {c1, c2, BLANCO, mezcla(c1, c2, 0.5)};
  // The crowd brightens downwards, from about 0.35 towards 0.7, and stops short of the LED boards.
  for (double y = arriba + 48; y < abajo - 6; y += 9) {
    double luz = 0.35 + 0.35 * (y - arriba) / (abajo - arriba);
    // At 1080 high medio is 648, so the rows at 645.6 and 654.6 are left empty. The test comes
    // before the row's draws; moving it below them would rearrange the crowd and the banners after
    // it.
    if (std::abs(y - medio) < 10) continue;  // the walkway between tiers
    // A random start within one 7 px step keeps the spectators of successive rows from lining up
    // in columns.
    for (double x = az.real(0, 7); x < W; x += 7)
      punto(img, x + 2.25, y + 2.5, 2.3, mezcla(NEGRO, gente[static_cast<std::size_t>(az.entero(0, 3))], luz * az.real(0.7, 1.0)));
  }
  {
    // The crowd is written straight into the pixels, so it has to be finished before this Lienzo
    // takes its copy of the picture. The scope must also end before sombra_superior, which reads
    // and writes the pixels directly.
    Lienzo l(img);
    l.rectangulo(-10, medio - 6, W + 10, medio + 6, imagen::relleno(mezcla(c1, NEGRO, 0.7)));
    // Nine tilted banners alternate between the club's two colours, each with a pale patch inside.
    // The lowest start is 80 px above the boards because a banner reaches 46 px below its y.
    for (int i = 0; i < 9; ++i) {
      double x = az.real(0.05, 0.95) * W, y = az.real(arriba + 60, abajo - 80);
      l.poligono({{x, y}, {x + 70, y - 18}, {x + 80, y + 30}, {x + 8, y + 46}}, imagen::relleno(alfa(i % 2 ? c2 : c1, 200)));
      l.poligono({{x + 20, y + 3}, {x + 58, y - 8}, {x + 63, y + 18}, {x + 25, y + 28}},
                 imagen::relleno(alfa(BLANCO, 120)));
    }
    // Floodlight towers and their lamp banks.
    for (double fx : torres) {
      double cx = W * fx;
      // The tower widens from 12 px at the lamps to 44 px at half height, which is below the top
      // of the stands, so its foot stands in front of the crowd.
      l.poligono({{cx - 6, luz_y}, {cx + 6, luz_y}, {cx + 22, H * 0.5}, {cx - 22, H * 0.5}},
                 imagen::relleno(mezcla(c1, NEGRO, 0.9)));
      for (int fila = 0; fila < 3; ++fila)
        for (int col = 0; col < 6; ++col) {
          double x = cx - 57 + col * 19, y = luz_y - 24 + fila * 16;
          l.rectangulo(x, y, x + 15, y + 12, imagen::relleno(alfa(BLANCO, 235)));
        }
    }
    // The LED boards along the pitch.
    l.rectangulo(0, led, W, led + H * 0.03, imagen::relleno(mezcla(c1, NEGRO, 0.35)));
    // Each 150 px stretch holds a 90 px panel, a 10 px gap, a 30 px white panel and a 20 px gap.
    for (double x = 10; x < W; x += 150) {
      l.rectangulo(x, led + H * 0.008, x + 90, led + H * 0.022, imagen::relleno(alfa(c2, 230)));
      l.rectangulo(x + 100, led + H * 0.008, x + 130, led + H * 0.022, imagen::relleno(alfa(BLANCO, 210)));
    }
    // The pitch, in mowing stripes, and its lines.
    double campo = led + H * 0.03, fondo = H - campo;
    Color verde = {22, 92, 48, 255};
    for (int i = 0; i < 16; ++i) {
      double x0 = W * i / 16.0, x1 = W * (i + 1) / 16.0;
      l.poligono({{x0, campo}, {x1, campo}, {x1 + fondo * 0.6, H}, {x0 + fondo * 0.6, H}},
                 imagen::relleno(mezcla(verde, NEGRO, i % 2 ? 0.45 : 0.55)));
    }
    Color linea = alfa(BLANCO, 110);
    l.linea({{0, campo + 6}, {W, campo + 6}}, linea, 3);
    // The ellipse ends 120 px below the picture, so only the upper part of the centre circle is
    // seen.
    l.elipse(W * 0.5 - 260, campo + 20, W * 0.5 + 260, H + 120, imagen::borde(linea, 3));
  }
  sombra_superior(img, 0.25, 120);
}

// ---------------------------------------------------------------- series

void apocalipsis(Imagen& img, const ui::Escena& e) {
  const double W = img.ancho(), H = img.alto();
  Color rojo = hex(e.colores[0]), gris = hex(e.colores[1]);
  Azar az(11);
  // Black falls to 0.45 at 0.7 of the height and rises again below it, which leaves the brightest
  // band of sky along the horizon, behind the ruins.
  degradado(img, 0, static_cast<int>(H * 0.7), mezcla(rojo, NEGRO, 0.93), mezcla(rojo, NEGRO, 0.45));
  degradado(img, static_cast<int>(H * 0.7), static_cast<int>(H), mezcla(rojo, NEGRO, 0.45), mezcla(rojo, NEGRO, 0.9));
  resplandor(img, W * 0.7, H * 0.62, H * 0.2, alfa(Color{255, 120, 60, 255}, 160), H * 0.06);
  resplandor(img, W * 0.7, H * 0.62, H * 0.1, alfa(Color{255, 200, 150, 255}, 220), H * 0.01);
  // Smoke drifting over the sun.
  for (int i = 0; i < 7; ++i) {
    double x = az.real(0.3, 1.0) * W, y = az.real(0.25, 0.6) * H, r = az.real(0.08, 0.2) * H;
    // At 1080 high sigma is at least 43, so each cloud is drawn and blurred at an eighth of its
    // size.
    capa_difusa(img, x - r * 2, y - r, x + r * 2, y + r, r * 0.5, [&](Lienzo& l, const Capa& k) {
      l.elipse(k.x(x - r * 2), k.y(y - r), k.x(x + r * 2), k.y(y + r), imagen::relleno(alfa(gris, 70)));
    });
  }
  Lienzo l(img);
  // Three rows of broken buildings, the nearest darkest.
  for (int capa = 0; capa < 3; ++capa) {
    // The share of black goes 0.55, 0.73, 0.91 while the base moves down the picture, so each
    // later row is darker and covers the feet of the one behind.
    Color c = mezcla(mezcla(gris, rojo, 0.3), NEGRO, 0.55 + capa * 0.18);
    double base = H * (0.78 + capa * 0.07);
    for (double x = -20; x < W;) {
      double ancho = az.real(50, 150), alto = az.real(0.12, 0.38 - capa * 0.06) * H;
      std::vector<Punto> p = {{x, base + 20}, {x, base - alto}};
      // Four points between the corners break the roof line. As y grows downwards, the range from
      // -8 to 40 mostly bites into the building and seldom rises above it.
      for (int k = 1; k < 5; ++k) p.push_back({x + ancho * k / 5, base - alto + az.real(-8, 40)});
      p.push_back({x + ancho, base - alto * az.real(0.6, 1.0)});
      p.push_back({x + ancho, base + 20});
      l.poligono(p, imagen::relleno(c));
      // The nearest row stays a plain silhouette. In the others the window range needs a building
      // wider than 24 px, which the minimum of 50 guarantees.
      if (capa < 2)
        for (int v = 0; v < 4; ++v) {
          double vx = x + az.real(8, ancho - 16), vy = base - az.real(0.1, 0.9) * alto;
          l.rectangulo(vx, vy, vx + 7, vy + 10, imagen::relleno(alfa(Color{255, 150, 60, 255}, az.entero(60, 160))));
        }
      // A negative step overlaps neighbours and a positive one leaves a gap; as a building is at
      // least 50 px wide, x still advances by 40 or more and the loop ends.
      x += ancho + az.real(-10, 20);
    }
  }
  l.rectangulo(0, H * 0.96, W, H, imagen::relleno(mezcla(rojo, NEGRO, 0.95)));
  // The shapes must be back in the picture before the shading, which works on the pixels
  // themselves.
  l.terminar();
  sombra_superior(img, 0.25, 90);
}

void laboratorio(Imagen& img, const ui::Escena& e) {
  const double W = img.ancho(), H = img.alto();
  Color verde = hex(e.colores[0]), oro = hex(e.colores[1]);
  Azar az(23);
  degradado(img, 0, static_cast<int>(H), mezcla(verde, NEGRO, 0.93), mezcla(verde, NEGRO, 0.84));
  // Here x is a fraction of the picture's width and alto of its height, while ancho is in pixels,
  // so the flasks are relatively stouter in the lower banner.
  struct Frasco {
    double x, ancho, alto;
    Color liquido;
  };
  const std::vector<Frasco> frascos = {{0.52, 150, 0.3, verde}, {0.63, 110, 0.22, oro}, {0.74, 190, 0.36, verde},
                                       {0.86, 120, 0.25, mezcla(verde, oro, 0.5)}, {0.94, 90, 0.18, oro}};
  double mesa = H * 0.78;
  resplandor(img, W * 0.72, mesa - H * 0.15, H * 0.28, alfa(verde, 70), H * 0.1);
  // The glows come before the Lienzo opens, so the light lies behind the glass and the bench later
  // hides what spills below it.
  for (const auto& f : frascos)
    resplandor(img, W * f.x, mesa - H * f.alto * 0.3, f.ancho * 0.7, alfa(f.liquido, 90), f.ancho * 0.25);
  Lienzo l(img);
  // A faint honeycomb on the wall.
  double r = 46, dx = r * std::sqrt(3.0);
  // Hexagons with a corner at the top tile with columns r times the square root of 3 apart, about
  // 80 px, and rows 1.5 r apart, 69 px. Odd rows shift by half a column; without that the cells
  // would overlap and leave holes.
  for (int fila = 0; fila * r * 1.5 < mesa + r; ++fila)
    for (int col = -1; col * dx < W + dx; ++col) {
      double cx = col * dx + (fila % 2) * dx / 2, cy = fila * r * 1.5;
      std::vector<Punto> hexa;
      // The seventh point repeats the first, which closes the outline.
      for (int k = 0; k <= 6; ++k) {
        double a = std::numbers::pi / 3 * k + std::numbers::pi / 6;
        hexa.push_back({cx + r * std::cos(a), cy + r * std::sin(a)});
      }
      l.linea(hexa, alfa(verde, 22), 1.5);
    }
  // The bench, and flasks on it lit from inside.
  l.rectangulo(0, mesa, W, H, imagen::relleno(mezcla(verde, NEGRO, 0.9)));
  l.rectangulo(0, mesa, W, mesa + 8, imagen::relleno(mezcla(verde, NEGRO, 0.6)));
  for (const auto& f : frascos) {
    double cx = W * f.x, alto = H * f.alto, cuello = f.ancho * 0.22;
    std::vector<Punto> vidrio = {{cx - cuello, mesa - alto}, {cx + cuello, mesa - alto}, {cx + cuello, mesa - alto * 0.62},
                                 {cx + f.ancho / 2, mesa}, {cx - f.ancho / 2, mesa}, {cx - cuello, mesa - alto * 0.62}};
    l.poligono(vidrio, imagen::relleno(alfa(BLANCO, 18)));
    // The wall narrows from 0.5 of ancho at the bench to 0.22 at the neck, so at 0.42 of the
    // height it stands about 0.31 from the axis. A half width of 0.3 keeps the liquid's surface
    // inside the glass; the two shapes must change together.
    double nivel = mesa - alto * 0.42, medio = f.ancho * 0.3;
    l.poligono({{cx - medio, nivel}, {cx + medio, nivel}, {cx + f.ancho / 2 - 3, mesa - 2}, {cx - f.ancho / 2 + 3, mesa - 2}},
               imagen::relleno(alfa(f.liquido, 190)));
    // The first corner is added again only now, after the fill, because the outline is drawn as an
    // open line.
    vidrio.push_back(vidrio.front());
    l.linea(vidrio, alfa(BLANCO, 140), 2.5);
  }
  // Bubbles are rings without a fill, and every third one is gold.
  for (int i = 0; i < 90; ++i) {
    double x = az.real(0.45, 1.0) * W, y = az.real(0.1, 0.75) * H, rb = az.real(3, 14);
    l.elipse(x - rb, y - rb, x + rb, y + rb, imagen::borde(alfa(i % 3 ? verde : oro, az.entero(60, 150)), 1.5));
  }
  l.terminar();
  sombra_superior(img, 0.25, 90);
}

void reinos(Imagen& img, const ui::Escena& e) {
  const double W = img.ancho(), H = img.alto();
  Color hielo = hex(e.colores[0]), oro = hex(e.colores[1]);
  Color noche{12, 18, 32, 255};
  Azar az(37);
  degradado(img, 0, static_cast<int>(H), noche, mezcla(noche, hielo, 0.18));
  resplandor(img, W * 0.8, H * 0.2, H * 0.16, alfa(hielo, 70), H * 0.07);
  double suelo = H * 0.74, cx = W * 0.7;
  // The positions are shared by the panes, drawn with the castle, and by their glows, laid on
  // after the Lienzo has closed.
  const double ventanas[] = {cx - 120, cx - 40, cx + 60, cx + 150};
  estrellas(img, az, 260, 0.6, hielo);
  {
    Lienzo l(img);
    // The moon has the same centre as its glow and is drawn after the stars, so none shines
    // through it.
    l.elipse(W * 0.8 - H * 0.07, H * 0.13, W * 0.8 + H * 0.07, H * 0.27, imagen::relleno(mezcla(hielo, oro, 0.1)));
    // Mountains in three layers, snow on the far ones.
    for (int capa = 0; capa < 3; ++capa) {
      Color c = mezcla(mezcla(noche, hielo, 0.35), NEGRO, 0.2 + capa * 0.3);
      double base = H * (0.62 + capa * 0.1);
      std::vector<Punto> p = {{-10, H}};
      // Keeps each peak with its height above the base, so that the snow can be sized to its
      // mountain once the whole range has been filled.
      std::vector<std::pair<Punto, double>> cumbres;
      // Each mountain adds a foot at x and a peak 120 px further on; the next foot follows 60 to
      // 200 px after that peak. Running 200 px past the right edge keeps the range from ending
      // inside the picture.
      for (double x = -10; x < W + 200;) {
        double pico = base - az.real(0.08, 0.3 - capa * 0.06) * H;
        p.push_back({x, base});
        p.push_back({x + 120, pico});
        cumbres.push_back({{x + 120, pico}, base - pico});
        x += az.real(180, 320);
      }
      p.push_back({W + 10, base});
      p.push_back({W + 10, H});
      l.poligono(p, imagen::relleno(c));
      // A peak 200 px high gets snow reaching 50 px to each side and 60 px down, with a notch at
      // 44 px in the middle. The nearer layers are painted later and may cover it.
      if (capa == 0)
        for (const auto& [c0, alto] : cumbres)
          l.poligono({c0, {c0.x + alto * 0.25, c0.y + alto * 0.3}, {c0.x, c0.y + alto * 0.22}, {c0.x - alto * 0.25, c0.y + alto * 0.3}},
                     imagen::relleno(alfa(hielo, 200)));
    }
    // The castle on its hill, to the right.
    Color piedra = mezcla(noche, NEGRO, 0.5);
    // Hill, wall, towers and roofs share one opaque colour, so their overlaps vanish and they read
    // as a single silhouette.
    l.elipse(cx - 420, suelo - 30, cx + 420, suelo + 200, imagen::relleno(piedra));
    l.rectangulo(cx - 200, suelo - 220, cx + 200, suelo + 20, imagen::relleno(piedra));
    for (double tx : {-240.0, -60.0, 140.0, 230.0}) {
      // Here tx is a tower's left edge, not its centre. The exact comparison works because tx is a
      // copy of the same literal, and it makes that tower 400 px high against 300 for the others.
      double x0 = cx + tx, alto = tx == -60.0 ? 400 : 300;
      l.rectangulo(x0, suelo - alto, x0 + 70, suelo, imagen::relleno(piedra));
      l.poligono({{x0 - 12, suelo - alto}, {x0 + 35, suelo - alto - 110}, {x0 + 82, suelo - alto}}, imagen::relleno(piedra));
    }
    // Merlons 16 px wide every 28 px leave gaps of 12 px along the top of the wall.
    for (double bx = cx - 200; bx < cx + 200; bx += 28) l.rectangulo(bx, suelo - 240, bx + 16, suelo - 220, imagen::relleno(piedra));
    for (double vx : ventanas) l.rect_redondeado(vx - 9, suelo - 168, vx + 9, suelo - 134, 8, imagen::relleno(alfa(oro, 230)));
  }
  // The glow is centred at 151, halfway between the pane's edges at 168 and 134, and lies over the
  // pane and the stone around it.
  for (double vx : ventanas) resplandor(img, vx, suelo - 151, 22, alfa(oro, 90), 10);
  sombra_superior(img, 0.25, 80);
}

void mafia(Imagen& img, const ui::Escena& e) {
  const double W = img.ancho(), H = img.alto();
  Color papel = hex(e.colores[0]), ambar = hex(e.colores[1]);
  Azar az(41);
  degradado(img, 0, static_cast<int>(H), mezcla(ambar, NEGRO, 0.93), mezcla(ambar, NEGRO, 0.8));
  double px = W * 0.86, py = H * 0.55;
  {
    Lienzo l(img);
    // Art-deco sunburst rising behind the city.
    double ox = W * 0.68, oy = H * 1.05;
    // Angles from pi to 2 pi point upwards, since y grows downwards. Each of the 18 steps spans 10
    // degrees and its ray fills the first 5, leaving the sky between rays.
    for (int i = 0; i < 18; ++i) {
      double a0 = std::numbers::pi * (1 + i / 18.0), a1 = std::numbers::pi * (1 + (i + 0.5) / 18.0), r = H * 1.4;
      l.poligono({{ox, oy}, {ox + r * std::cos(a0), oy + r * std::sin(a0)}, {ox + r * std::cos(a1), oy + r * std::sin(a1)}},
                 imagen::relleno(alfa(ambar, 16)));
    }
    // Stepped towers with lit windows.
    for (int capa = 0; capa < 2; ++capa) {
      Color c = mezcla(ambar, NEGRO, 0.82 + capa * 0.1);
      double base = H * (0.86 + capa * 0.08);
      for (double x = -30; x < W;) {
        double ancho = az.real(90, 190), alto = az.real(0.25, 0.6 - capa * 0.15) * H;
        double tope = base - alto;
        // The body runs down to the picture's edge, so no gap opens under a tower where the nearer
        // row leaves a space.
        l.rectangulo(x, tope, x + ancho, H, imagen::relleno(c));
        // The upper tiers take 70, 36 and 4 percent of the width, the last being the spire. Each
        // starts at the roof and goes 1 px into the body, which avoids a seam.
        l.rectangulo(x + ancho * 0.15, tope - alto * 0.12, x + ancho * 0.85, tope + 1, imagen::relleno(c));
        l.rectangulo(x + ancho * 0.32, tope - alto * 0.22, x + ancho * 0.68, tope + 1, imagen::relleno(c));
        l.rectangulo(x + ancho * 0.48, tope - alto * 0.34, x + ancho * 0.52, tope + 1, imagen::relleno(c));
        // Only the far row has windows, about three in ten of them lit. Each place takes one draw
        // and a lit one takes a second for its brightness, so changing the spacing also changes
        // the later towers and the rain.
        if (capa == 0)
          for (double wy = tope + 16; wy < base - 10; wy += 22)
            for (double wx = x + 10; wx < x + ancho - 14; wx += 18)
              if (az.entero(0, 9) < 3) l.rectangulo(wx, wy, wx + 8, wy + 11, imagen::relleno(alfa(ambar, az.entero(90, 200))));
        x += ancho + az.real(4, 30);
      }
    }
    // A street lamp, and the rain.
    l.rectangulo(px - 5, py, px + 5, H, imagen::relleno(mezcla(ambar, NEGRO, 0.95)));
    l.elipse(px - 22, py - 22, px + 22, py + 10, imagen::relleno(mezcla(papel, ambar, 0.4)));
    for (int i = 0; i < 520; ++i) {
      // Each streak moves right by 0.3 of its length. Starting as far left as -100 lets some enter
      // across the left edge.
      double x = az.real(-100, W), y = az.real(0, H), largo = az.real(18, 40);
      l.linea({{x, y}, {x + largo * 0.3, y + largo}}, alfa(papel, az.entero(25, 70)), 1.2);
    }
  }
  // Laid on after the Lienzo has closed, so the lamp's light falls over the rain and the towers as
  // well.
  resplandor(img, px, py, H * 0.16, alfa(ambar, 110), H * 0.06);
  sombra_superior(img, 0.25, 90);
}

void misterio80(Imagen& img, const ui::Escena& e) {
  const double W = img.ancho(), H = img.alto();
  Color neon = hex(e.colores[0]), rosa = hex(e.colores[1]);
  Color violeta{24, 12, 40, 255};
  Azar az(53);
  double horizonte = H * 0.66, sx = W * 0.68, sr = H * 0.24;
  degradado(img, 0, static_cast<int>(horizonte), mezcla(violeta, NEGRO, 0.5), mezcla(violeta, neon, 0.35));
  degradado(img, static_cast<int>(horizonte), static_cast<int>(H), mezcla(violeta, NEGRO, 0.4), mezcla(violeta, NEGRO, 0.75));
  resplandor(img, sx, horizonte - sr * 0.4, sr * 1.3, alfa(neon, 90), sr * 0.35);
  // The grid is drawn twice, sharp on the picture and then wider on a layer that is blurred, so it
  // takes its coordinates and thickness through Capa and both passes coincide.
  auto rejilla = [&](Lienzo& l, const Capa& k, Color c, double grosor) {
    for (int i = 1; i < 14; ++i) {
      // The power crowds the rows near the horizon, as perspective does: at 1080 high the first
      // lies about 1 px below it, the seventh 94 px and the thirteenth 367 px, at the bottom edge.
      double y = horizonte + (H - horizonte) * std::pow(i / 13.0, 2.2);
      l.linea({k.p(0, y), k.p(W, y)}, c, grosor * k.k);
    }
    for (int i = -20; i <= 20; ++i) l.linea({k.p(sx + i * 12, horizonte), k.p(sx + i * 220, H)}, c, grosor * k.k);
  };
  estrellas(img, az, 150, 0.5, rosa);
  {
    Lienzo l(img);
    // The striped sun going down behind the hills.
    l.sector(sx - sr, horizonte - sr * 1.4, sx + sr, horizonte + sr * 0.6, 180, 360, imagen::relleno(mezcla(neon, rosa, 0.25)));
    l.rectangulo(sx - sr, horizonte - sr * 0.4, sx + sr, horizonte, imagen::relleno(mezcla(neon, rosa, 0.1)));
    // The stripes thicken from 3 to 14 px towards the horizon, in a tone close to the sky's there,
    // so they look like cuts through the sun.
    for (int i = 0; i < 6; ++i) {
      double y = horizonte - sr * 0.75 + i * sr * 0.14, g = 3 + i * 2.2;
      l.rectangulo(sx - sr - 2, y, sx + sr + 2, y + g, imagen::relleno(mezcla(violeta, neon, 0.3)));
    }
    std::vector<Punto> montes = {{-10, horizonte}};
    // The ridge is closed along the horizon and hides the sun's foot. Each height is drawn in the
    // body and each step in the loop's increment, so the two kinds of draw alternate.
    for (double x = -10; x < W + 100; x += az.real(80, 200)) montes.push_back({x, horizonte - az.real(0.02, 0.12) * H});
    montes.push_back({W + 10, horizonte});
    l.poligono(montes, imagen::relleno(mezcla(violeta, NEGRO, 0.55)));
    rejilla(l, Capa{0, 0, 1}, alfa(rosa, 150), 1.2);
  }
  // The grid's neon glow, and spores in the air.
  capa_difusa(img, 0, horizonte, W, H, 3, [&](Lienzo& l, const Capa& k) { rejilla(l, k, alfa(neon, 170), 2.5); });
  for (int i = 0; i < 30; ++i) resplandor(img, az.real(0, W), az.real(0.1, 0.6) * H, az.real(2, 5), alfa(rosa, 200), 3);
  sombra_superior(img, 0.25, 80);
}

void galaxia(Imagen& img, const ui::Escena& e) {
  const double W = img.ancho(), H = img.alto();
  Color blanco = hex(e.colores[0]), azul = hex(e.colores[1]);
  Color violeta{154, 91, 224, 255};
  Azar az(67);
  degradado(img, 0, static_cast<int>(H), Color{6, 6, 18, 255}, Color{14, 14, 36, 255});
  // Nebulae.
  for (int i = 0; i < 9; ++i) {
    double x = az.real(0.35, 1.0) * W, y = az.real(0.15, 0.85) * H, r = az.real(0.1, 0.25) * H;
    Color c = i % 2 ? azul : violeta;
    // The ellipse is 1.6 times as wide as it is high, and its low alpha lets overlapping clouds
    // build up their colours.
    capa_difusa(img, x - r * 1.6, y - r, x + r * 1.6, y + r, r * 0.45, [&](Lienzo& l, const Capa& k) {
      l.elipse(k.x(x - r * 1.6), k.y(y - r), k.x(x + r * 1.6), k.y(y + r), imagen::relleno(alfa(c, 55)));
    });
  }
  double px = W * 0.78, py = H * 0.64, pr = H * 0.17;
  resplandor(img, px, py, pr * 1.1, alfa(azul, 70), pr * 0.2);
  {
    // A ringed planet among the stars.
    estrellas(img, az, 1100, 1.0, blanco);
    Lienzo l(img);
    Color aro = alfa(mezcla(azul, blanco, 0.4), 170);
    // The ring's upper half goes first, then the planet, then the lower half, so the ring passes
    // behind the planet and returns in front. Drawing it in one piece would lose that depth.
    l.arco(px - pr * 2, py - pr * 0.45, px + pr * 2, py + pr * 0.45, 180, 360, aro, 7);
    l.elipse(px - pr, py - pr, px + pr, py + pr, imagen::relleno(mezcla(azul, NEGRO, 0.55)));
    // A translucent sector over one side of the disc serves as its lit part.
    l.sector(px - pr, py - pr, px + pr, py + pr, 120, 300, imagen::relleno(alfa(mezcla(azul, blanco, 0.3), 70)));
    l.arco(px - pr * 2, py - pr * 0.45, px + pr * 2, py + pr * 0.45, 0, 180, aro, 7);
  }
  for (int i = 0; i < 14; ++i) resplandor(img, az.real(0, W), az.real(0, H), 3, alfa(blanco, 230), 2.5);
  sombra_superior(img, 0.2, 60);
}

// ---------------------------------------------------------------- behind text

double a_lineal(double v) { return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); }
// Inverse of a_lineal: light is weighed and scaled in linear values, then encoded again for the
// picture's bytes.
double a_srgb(double v) { return v <= 0.0031308 ? v * 12.92 : 1.055 * std::pow(v, 1 / 2.4) - 0.055; }

// Relative luminance of a colour, on the scale of text contrast.
double luminancia(Color c) {
  // The weights add up to 1, so white gives 1 and black gives 0.
  return 0.2126 * a_lineal(c.r / 255.0) + 0.7152 * a_lineal(c.g / 255.0) + 0.0722 * a_lineal(c.b / 255.0);
}

// Keeps every pixel at or under the luminance of `techo`: text over the picture then keeps at
// least the contrast it has over that colour. Light parts are pressed smoothly towards the
// limit rather than cut at it, so the shapes stay; each pixel keeps its hue.
void bajo_el_techo(Imagen& img, Color techo) {
  // Up to codo, 0.55 of the limit, pixels stay as they are; the range between codo and the limit
  // takes in all the brighter ones.
  const double m = luminancia(techo), codo = m * 0.55;
  std::array<double, 256> lineal{};
  // A table of the 256 possible values spares a power for each channel of some two million pixels
  // in the larger picture.
  for (int i = 0; i < 256; ++i) lineal[static_cast<std::size_t>(i)] = a_lineal(i / 255.0);
  for (int y = 0; y < img.alto(); ++y) {
    std::uint8_t* p = img.datos() + static_cast<std::size_t>(y) * img.paso();
    for (int x = 0; x < img.ancho(); ++x, p += 4) {
      const double r = lineal[p[0]], g = lineal[p[1]], b = lineal[p[2]];
      const double l = 0.2126 * r + 0.7152 * g + 0.0722 * b;
      // This also skips black, so the division by l below never meets zero.
      if (l <= codo) continue;
      // The curve leaves codo with a slope of 1, so no edge shows where it begins, and it levels
      // off at m. With m at 0.02 and codo at 0.011, a luminance of 0.02 becomes about 0.0167 and
      // white comes out at practically 0.02.
      const double nueva = codo + (m - codo) * (1 - std::exp(-(l - codo) / (m - codo)));
      // One factor for the three linear channels lowers the luminance to nueva and keeps their
      // proportions.
      const double f = nueva / l;
      // Rounded down, so that the limit holds after the return to 8 bits.
      const auto canal = [f](double v) { return static_cast<std::uint8_t>(std::floor(a_srgb(v * f) * 255.0)); };
      p[0] = canal(r);
      p[1] = canal(g);
      p[2] = canal(b);
    }
  }
}

// The lightest of the backgrounds that the theme's palette puts text on.
Color fondo_mas_claro(std::string_view id) {
  const temas::Tema* t = temas::buscar(id);
  if (t)
    for (const auto& c : t->c)
      if (c.rol == "bg3") return hex(c.valor);
  // Used for a theme that is not found or has no such role, so each scene has some limit.
  return Color{36, 40, 46, 255};
}

// Six ids have a scene of their own and any other is drawn as a stadium, so a new series needs a
// line here.
void dibujar(Imagen& img, std::string_view id, const ui::Escena& e) {
  if (id == "apocalipsis") return apocalipsis(img, e);
  if (id == "laboratorio") return laboratorio(img, e);
  if (id == "reinos") return reinos(img, e);
  if (id == "mafia") return mafia(img, e);
  if (id == "misterio80") return misterio80(img, e);
  if (id == "galaxia") return galaxia(img, e);
  // The seed comes from the id alone, so each club keeps its own crowd whatever its place in the
  // table: "ab" gives 7 * 31 + 97 = 314, then 314 * 31 + 98 = 9832. Unsigned arithmetic wraps
  // without error, and the cast gives the same seed where char is signed.
  unsigned semilla = 7;
  for (char c : id) semilla = semilla * 31 + static_cast<unsigned char>(c);
  estadio(img, e, semilla);
}

void guardar_jpeg(const Imagen& img, const fs::path& destino) {
  // libvips reads this memory in place without copying it, so img has to stay alive until the save
  // is done. No row stride is passed, so the rows must be packed at 4 bytes a pixel.
  vips::VImage v = vips::VImage::new_from_memory(const_cast<std::uint8_t*>(img.datos()), img.bytes(), img.ancho(),
                                                 img.alto(), 4, VIPS_FORMAT_UCHAR);
  // Several build trees may write the same folder at once.
  fs::path tmp = destino;
  // The process number keeps writers apart, and staying in the same folder lets the rename replace
  // the target in one step, so a reader finds a whole picture.
  tmp += "." + std::to_string(getpid()) + ".tmp.jpg";
  // JPEG has no alpha, so only the three colour bands are kept.
  v.extract_band(0, vips::VImage::option()->set("n", 3))
      .jpegsave(tmp.c_str(), vips::VImage::option()->set("Q", 86)->set("strip", true));
  fs::rename(tmp, destino);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "uso: %s <carpeta>\n", argv[0]);
    return 2;
  }
  if (VIPS_INIT(argv[0])) return 1;
  fs::path dir = argv[1];
  fs::create_directories(dir);
  try {
    for (const auto& [id, e] : ui::ESCENAS) {
      // Each height is drawn as a separate composition, not cropped from the other.
      for (auto [cual, alto] : {std::pair<const char*, int>{"fondo", 1080}, {"hero", 640}}) {
        Imagen img(1920, alto, NEGRO);
        dibujar(img, id, e);
        // The limit comes after the drawing, so it also covers the glows and lamps added last.
        bajo_el_techo(img, fondo_mas_claro(id));
        guardar_jpeg(img, dir / (std::string(e.img) + "_" + cual + ".jpg"));
      }
    }
  } catch (const std::exception& ex) {
    // The first failure ends the run with code 1; pictures already renamed stay in the folder.
    std::fprintf(stderr, "generar_escenas: %s\n", ex.what());
    return 1;
  }
  return 0;
}
