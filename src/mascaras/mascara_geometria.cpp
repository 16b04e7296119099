/*
 * Answers hit tests on the buttons, cuts a mask plane into row runs and measures the free band for
 * the label, keeping no state between calls.
 */
#include "mascaras/mascara_geometria.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace mascara {

std::optional<AccionBoton> boton_en(const Zonas& zonas, double x, double y) {
  for (const Boton& b : zonas.botones) {
    const double dx = x - b.x, dy = y - b.y, r = b.r + 4.0;
    if (dx * dx + dy * dy <= r * r) return b.accion;
  }
  return std::nullopt;
}

std::vector<Tramo> tramos(const Gris& alfa, int umbral) {
  std::vector<Tramo> r;
  const int w = alfa.ancho();
  for (int y = 0; y < alfa.alto(); ++y) {
    const std::uint8_t* f = alfa.fila(y);
    int x = 0;
    while (x < w) {
      while (x < w && f[x] < umbral) ++x;
      if (x == w) break;
      const int x0 = x;
      while (x < w && f[x] >= umbral) ++x;
      // With umbral 128, the row 0 200 200 0 200 gives the runs [1, 3) and [4, 5).
      r.push_back({y, x0, x});
    }
  }
  return r;
}

std::pair<int, int> espacio_rotulo(const Zonas& zonas, int ancho_arte, double media_alto) {
  const double rx = zonas.rotulo[0], ry = zonas.rotulo[1];
  double izq = 0, der = ancho_arte;
  for (const Boton& b : zonas.botones) {
    if (!(std::abs(b.y - ry) < b.r + media_alto + 2)) continue;
    if (b.x <= rx) izq = std::max(izq, static_cast<double>(b.x + b.r + 6));
    else der = std::min(der, static_cast<double>(b.x - b.r - 6));
  }
  // The nearer limit sets both halves: with rx 200, izq 70 and der 360, m is 130 and the band (70,
  // 330). A button covering rx makes m negative, which reverses the pair.
  const double m = std::min(rx - izq, der - rx);
  return {static_cast<int>(rx - m), static_cast<int>(rx + m)};
}

}  // namespace mascara
