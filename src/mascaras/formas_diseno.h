// Shapes in design units for the designs' drawing callbacks: each one turns its points into
// canvas pixels with the canvas's P and Ps and draws on the piece's mask at 255. Radii and
// line widths are already canvas pixels (the designs say how they scale them).
#pragma once

#include "mascaras/mascaras_arte.h"

#include <algorithm>

namespace mascaras_arte::forma {

inline void poligono(Trazo& d, const Lienzo& L, const Puntos& p) { d.poligono(L.Ps(p)); }
inline void linea(Trazo& d, const Lienzo& L, const Puntos& p, double ancho) { d.linea(L.Ps(p), ancho); }

inline void elipse(Trazo& d, const Lienzo& L, double x0, double y0, double x1, double y1) {
  const Punto a = L.P(x0, y0), b = L.P(x1, y1);
  d.elipse(a.x, a.y, b.x, b.y);
}
inline void elipse_borde(Trazo& d, const Lienzo& L, double x0, double y0, double x1, double y1, double ancho) {
  const Punto a = L.P(x0, y0), b = L.P(x1, y1);
  d.elipse_borde(a.x, a.y, b.x, b.y, ancho);
}
inline void rectangulo(Trazo& d, const Lienzo& L, double x0, double y0, double x1, double y1) {
  const Punto a = L.P(x0, y0), b = L.P(x1, y1);
  d.rectangulo(a.x, a.y, b.x, b.y);
}
inline void rect_redondeado(Trazo& d, const Lienzo& L, double x0, double y0, double x1, double y1,
                            double radio) {
  const Punto a = L.P(x0, y0), b = L.P(x1, y1);
  d.rect_redondeado(a.x, a.y, b.x, b.y, radio);
}
inline void rect_redondeado_borde(Trazo& d, const Lienzo& L, double x0, double y0, double x1, double y1,
                                  double radio, double ancho) {
  const Punto a = L.P(x0, y0), b = L.P(x1, y1);
  d.rect_redondeado_borde(a.x, a.y, b.x, b.y, radio, ancho);
}
// Angles in degrees, clockwise from 3 o'clock.
inline void cuerda(Trazo& d, const Lienzo& L, double x0, double y0, double x1, double y1, double ini,
                   double fin) {
  const Punto a = L.P(x0, y0), b = L.P(x1, y1);
  d.cuerda(a.x, a.y, b.x, b.y, ini, fin);
}
inline void sector(Trazo& d, const Lienzo& L, double x0, double y0, double x1, double y1, double ini,
                   double fin) {
  const Punto a = L.P(x0, y0), b = L.P(x1, y1);
  d.sector(a.x, a.y, b.x, b.y, ini, fin);
}

// k design units in whole canvas pixels (truncated), at least minimo.
inline int px(const Lienzo& L, double k, int minimo = 0) { return std::max(minimo, static_cast<int>(k * L.e)); }

}  // namespace mascaras_arte::forma
