// The mask drawing kit: the canvas every design paints on, its shaded and flat pieces, the
// outline generators, the screen rings and the common finish.
//
// How a design draws. A canvas (Lienzo) is made at the design size (design units, x right,
// y down) and the requested scale; it works at SS times that scale, so every length a design
// gives is multiplied by L.e (canvas pixels per design unit) and every edge is drawn hard
// (a pixel is in or out). The finish (terminar) reduces the art once by SS with Lanczos-3,
// which is the only smoothing. A piece is a shape mask filled by a callback through a Trazo
// (value 255 inside) and then laid: shaded (capa: gradient over the canvas height, bevel lit
// from the upper left, grain and top-edge light, optional glass gloss, drop shadow) or flat
// (plano). Pieces go back to front; each one is laid over what is there.
//
// The grain is noise drawn from the canvas's own generator, seeded from the seed given to the
// canvas (a fresh random one when none is given): one seed, one byte-identical art.
//
// Pictures are straight-alpha RGBA (imagen::Imagen) and one-channel planes (mascara::Gris).
// The pixel arithmetic of the shading (floor multiply, straight "over", blends) and the
// Gaussian blurs (three box filters a direction, whose cost does not grow with the radius)
// are done here on those planes; the Lanczos reduction goes through libvips, shapes through
// Cairo A8 surfaces with antialiasing off. A canvas belongs to one drawing run on one thread;
// different canvases may be drawn on different threads at once.
#pragma once

#include "imagen/lienzo.h"
#include "mascaras/zonas.h"

#include <array>
#include <cstdint>
#include <functional>
#include <optional>
#include <random>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace mascaras_arte {

using mascara::ArteZonas;
using mascara::Gris;
using mascara::Zonas;
using Punto = imagen::Punto;
using Puntos = std::vector<Punto>;
// (r, g, b), 0-255.
using Rgb = std::array<int, 3>;

inline constexpr int SS = 2;
inline constexpr Rgb NEGRO{10, 14, 26};

// The colour the fraction t of the way from a to b, each channel truncated toward zero.
Rgb m(const Rgb& a, const Rgb& b, double t);

// Hard-edged drawing on a shape mask, in canvas pixels: every shape sets the pixels it covers
// to v (polygon vertices snapped to whole pixels; a pixel is covered when its centre is inside).
// Angles are degrees, clockwise from 3 o'clock (y grows downward).
class Trazo {
 public:
  explicit Trazo(Gris& destino) : destino_(destino) {}
  Gris& destino() { return destino_; }

  void poligono(const Puntos& p, int v = 255);
  // The ellipse inscribed in the box.
  void elipse(double x0, double y0, double x1, double y1, int v = 255);
  // A ring of that width lying inside the box's ellipse.
  void elipse_borde(double x0, double y0, double x1, double y1, double ancho, int v = 255);
  void rectangulo(double x0, double y0, double x1, double y1, int v = 255);
  // A frame of that width lying inside the box.
  void rectangulo_borde(double x0, double y0, double x1, double y1, double ancho, int v = 255);
  void rect_redondeado(double x0, double y0, double x1, double y1, double radio, int v = 255);
  void rect_redondeado_borde(double x0, double y0, double x1, double y1, double radio, double ancho,
                             int v = 255);
  // Open polyline of that width with flat ends.
  void linea(const Puntos& p, double ancho, int v = 255);
  // Arc of the box's ellipse from ini to fin (clockwise), stroked with that width.
  void arco(double x0, double y0, double x1, double y1, double ini, double fin, double ancho,
            int v = 255);
  // The arc closed by its chord, and by the two radii (pie slice).
  void cuerda(double x0, double y0, double x1, double y1, double ini, double fin, int v = 255);
  void sector(double x0, double y0, double x1, double y1, double ini, double fin, int v = 255);

 private:
  Gris& destino_;
};

class Lienzo;
// Draws a piece's shape on a fresh mask of the canvas size; what it returns is ignored.
using Dibujar = std::function<void(Trazo& d, Lienzo& L)>;

// A ring around the screen: how far it lies outside the screen outline (design units) and
// its gradient.
struct Filo {
  double crece;
  Rgb claro, osc;
};

// Centre of play/pause and the distance to previous and next.
struct Transporte {
  double cx, cy, separacion;
};
// Column of the volume buttons.
struct Volumen {
  double x, y_arriba, y_abajo;
};

class Lienzo {
 public:
  // tam: design size in design units; e: final scale; semilla: of the grain (none: random).
  Lienzo(std::pair<int, int> tam, double e, std::optional<std::uint64_t> semilla = {});

  // Public: the designs read them and may replace im by a picture of the same size. The
  // drawing run that made the canvas owns all of it.
  double e_final;   // the final scale asked for
  double e;         // canvas pixels per design unit: e_final × SS
  int W, H;         // canvas size in pixels (design size × e, truncated)
  imagen::Imagen im;  // the canvas, RGBA W × H, straight alpha

  Punto P(double x, double y) const { return {x * e, y * e}; }
  Puntos Ps(const Puntos& pts) const;

  Gris mascara(const Dibujar& dibujar);
  void capa(const Dibujar& dibujar, const Rgb& claro, const Rgb& osc, int vidrio = 0);
  // The shaded piece of a mask made beforehand (masks combined by a design), laid the same way.
  void capa_de(const Gris& mk, const Rgb& claro, const Rgb& osc, int vidrio = 0);
  void plano(const Dibujar& dibujar, const Rgb& color, int alfa = 255);
  void lineas(const Gris& mk, const Rgb& color, int umbral = 40, int alfa = 150);

  // The shaded piece of mk over its drop shadow, an RGBA picture of the canvas size; the
  // canvas is not touched.
  imagen::Imagen sombreado(const Gris& mk, const Rgb& claro, const Rgb& osc, int vidrio = 0);

  // Bevelled rings around the screen outline pts (outermost first), then a dark sunken halo.
  void marco_pantalla(const Puntos& pts, const std::vector<Filo>& filos);

  // The seven buttons by the common rule, the dark outline, the hole cut, the zones, and the
  // reduction to the final size. Call once, last.
  ArteZonas terminar(const Puntos& pts_hueco, const Transporte& transporte, const Volumen& volumen,
                     Punto volver, Punto cerrar, Punto rotulo, const Rgb& c_boton,
                     std::optional<Rgb> c_play = std::nullopt,
                     const std::string& rotulo_color = "#FFFFFF", mascara::Encima encima = {});

  // The grain's generator (realzar draws from it).
  std::mt19937_64& azar() { return azar_; }

 private:
  std::mt19937_64 azar_;
};

// Grain and top-edge light over an RGBA picture's colours (alpha untouched); e is the drawing
// scale, azar the noise source.
imagen::Imagen realzar(const imagen::Imagen& capa, const Gris& mk, double e, std::mt19937_64& azar);
// A black shadow of mk (blurred, shifted right and down, at fuerza) with capa over it.
imagen::Imagen con_sombra(const imagen::Imagen& capa, const Gris& mk, double e, double fuerza = 0.42);
// Art drawn at f times its final size to the final size, with its zones.
ArteZonas reducir(const imagen::Imagen& arte, const Zonas& zonas, int f);

// Outline generators (design units; open outlines, clockwise on screen). n = 0 throws
// std::domain_error for the first four and gives an empty outline for the last two.
Puntos pts_rect(double x0, double y0, double x1, double y1, double r, int n = 8);
Puntos pts_escudo(double x0, double y0, double x1, double y1, double r, double punta, int n = 10);
Puntos pts_arco(double x0, double y0, double x1, double y1, int n = 24);
// Throws std::domain_error for k below 0.25 or a zero width.
Puntos pts_ojival(double x0, double y0, double x1, double y1, int n = 16, double k = 0.85);
Puntos pts_tubo(double x0, double y0, double x1, double y1, int n = 40);
Puntos pts_poligono_estrella(double cx, double cy, double r1, double r2, int n = 5, double giro = -90);

// Plane operations the designs combine masks with (all on equal sizes).
void restar(Gris& a, const Gris& b);          // max(0, a − b)
void sumar(Gris& a, const Gris& b);           // min(255, a + b)
void multiplicar(Gris& a, const Gris& b);     // floor(a × b / 255)
void diferencia(Gris& a, const Gris& b);      // |a − b|
// Square maximum filter of side k (made odd), edges replicated.
Gris maximo(const Gris& g, int k);
// Gaussian blur of standard deviation sigma pixels.
Gris desenfocar(const Gris& g, double sigma);
// Content moves dx right and dy down; what leaves one edge comes back at the other.
Gris desplazar(const Gris& g, int dx, int dy);
// 8 × centre − the eight neighbours, clipped; the outer rows and columns keep g's values.
Gris bordes(const Gris& g);
// Lanczos-3 to exactly w × h, then 255 where at least 128 and 0 elsewhere (hole masks).
Gris escalar_hueco(const Gris& g, int w, int h);
// Bounding box (x0, y0, x1, y1) of the non-zero pixels, x1 and y1 exclusive.
std::optional<std::array<int, 4>> caja(const Gris& g);
// Straight-alpha "over" of arriba onto abajo with arriba's corner at (x, y); clipped.
void componer(imagen::Imagen& abajo, const imagen::Imagen& arriba, int x = 0, int y = 0);
// Every pixel becomes (old × (255 − m) + color × m) / 255, rounded, all four channels.
void pegar(imagen::Imagen& im, const imagen::Color& color, const Gris& mk);
// The alpha channel of an RGBA picture, and replacing it.
Gris alfa(const imagen::Imagen& im);
void poner_alfa(imagen::Imagen& im, const Gris& a);

}  // namespace mascaras_arte
