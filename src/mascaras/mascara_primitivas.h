// The small drawing pieces every mask art shares: colour text and mix, the vertical gradient,
// the metal finish of a shape and the round control button with its icon. Plain functions
// without state, safe on any thread for different pictures.
#pragma once

#include "mascaras/mascaras_arte.h"

#include <string_view>

namespace mascara {

using mascaras_arte::Punto;
using mascaras_arte::Puntos;
using mascaras_arte::Rgb;

// "#RRGGBB" (any number of leading '#', digits in either case, extra characters ignored).
// Throws std::invalid_argument for a missing or non-hexadecimal pair.
Rgb color_hexa(std::string_view c);
// a + (b − a) × t per channel, truncated toward zero; not clamped.
Rgb mezcla_rgb(const Rgb& a, const Rgb& b, double t);
// w × h, row i the mix of c0 and c1 at i / max(1, h − 1): c0 on top, c1 at the bottom.
imagen::Imagen degradado_lineal(int w, int h, const Rgb& c0, const Rgb& c1);
// Gradient with an emboss on the lower-right edges and a sheen at the top, alpha = mascara.
imagen::Imagen brillo_metal(const Gris& mascara, const Rgb& claro, const Rgb& oscuro, double e);

// Opaque hard-edged painting on an RGBA picture: what a shape covers takes the colour with
// alpha 255. Coordinates in the picture's pixels.
class Pincel {
 public:
  explicit Pincel(imagen::Imagen& im) : im_(im) {}
  imagen::Imagen& imagen() { return im_; }
  // Filled ellipse of the box; with ancho_borde > 0 a ring of that width inside its edge.
  void elipse(double x0, double y0, double x1, double y1, const Rgb& relleno);
  void elipse(double x0, double y0, double x1, double y1, const Rgb& relleno, const Rgb& borde,
              double ancho_borde);
  void poligono(const Puntos& p, const Rgb& c);
  void rectangulo(double x0, double y0, double x1, double y1, const Rgb& c);
  // Frame of that width inside the box.
  void rectangulo_borde(double x0, double y0, double x1, double y1, const Rgb& c, double ancho);
  // Straight stroke with flat ends.
  void linea(Punto a, Punto b, const Rgb& c, double ancho);

 private:
  imagen::Imagen& im_;
};

// A button of radius r at (cx, cy) (pixels of d's picture), drawn over whatever is there:
// dark rim, body, gloss and the icon. encima lightens it. Without sombra the
// dark rim outside r is left out, so a button already drawn can take another icon in place.
void pintar_boton(Pincel& d, double cx, double cy, double r, const Rgb& color, Icono icono,
            double e, bool encima, bool sombra = true);

}  // namespace mascara
