/*
 * Builds a theme scene's particles as canvas shapes with a speed, and gives the rules that move,
 * wrap or twinkle them. generar takes all its random values from one seeded Azar, so the order and
 * number of draws decide the whole scene. The movement functions keep no state: the caller passes
 * in the canvas id, position or draw.
 */
#include "inicio/particulas.h"

#include <algorithm>
#include <array>
#include <string>

namespace particulas {

using inicio::Figura;

Azar::Azar(std::uint32_t semilla) : generador_(semilla) {}

// Dividing by 2 to the 32nd keeps the result below 1, which entero and elegir rely on to stay in
// range.
double Azar::u() { return static_cast<double>(generador_()) / 4294967296.0; }

// For 3 to 8, a draw of 0.5 gives 3 + 3 = 6 and one just under 1 gives 8. The span is computed in
// double so that it can't overflow int.
int Azar::entero(int a, int b) { return a + static_cast<int>(u() * (static_cast<double>(b) - a + 1)); }

// `de` must not be empty, as there would be no element to index.
int Azar::elegir(std::span<const int> de) { return de[static_cast<std::size_t>(u() * static_cast<double>(de.size()))]; }

Extension extension(int ancho_cv, int alto_cv) { return {std::max(ancho_cv, 700), std::max(alto_cv, 600)}; }

namespace {

Figura ovalo(double x, double y, double ancho, double alto, const std::string& fill) {
  Figura f;
  f.tipo = Figura::Tipo::ovalo;
  f.xy = {x, y, x + ancho, y + alto};
  f.fill = fill;
  f.outline = "";
  return f;
}

}  // namespace

std::vector<Particula> generar(std::string_view tipo, const std::vector<std::string_view>& colores, Extension e,
                               std::uint32_t semilla) {
  Azar az(semilla);
  // Both colours are required here even for kinds that use one, so a shorter list throws before
  // anything is built.
  const std::string c0(colores.at(0)), c1(colores.at(1));
  std::vector<Particula> r;
  r.reserve(N);
  for (int i = 0; i < N; ++i) {
    // x is drawn before y, then the kind's own values; an added or swapped draw would shift every
    // later particle.
    const double x = az.entero(0, e.w);
    const double y = az.entero(0, e.h);
    if (tipo == "sangre") {
      if (i % 3 == 0) {
        r.push_back({ovalo(x, y, 5, 13, c0), 2.6});
      } else {
        r.push_back({ovalo(x, y, 4, 4, c1), 0.8 + az.u()});
      }
    } else if (tipo == "papel") {
      Figura f;
      f.xy = {x, y, x + 9, y + 5};
      f.fill = std::string(colores.at(static_cast<std::size_t>(i % 3)));
      f.outline = "";
      r.push_back({f, 1.0 + az.u()});
    } else if (tipo == "burbujas") {
      const int radio = az.entero(3, 8);
      Figura f;
      f.tipo = Figura::Tipo::ovalo;
      f.xy = {x, y, x + 2.0 * radio, y + 2.0 * radio};
      // `fill` stays unset, leaving the canvas default inside the ring.
      f.outline = c0;
      f.width = 1;
      r.push_back({f, -(0.6 + az.u())});
    } else if (tipo == "nieve") {
      static constexpr std::array<int, 3> lados = {2, 3, 4};
      const int lado = az.elegir(lados);
      r.push_back({ovalo(x, y, lado, lado, c0), 0.5 + 0.6 * az.u()});
    } else if (tipo == "lluvia") {
      Figura f;
      f.tipo = Figura::Tipo::linea;
      f.xy = {x, y, x - 4, y + 18};
      f.fill = c0;
      f.width = 1;
      r.push_back({f, 6 + 3 * az.u()});
    } else if (tipo == "esporas") {
      static constexpr std::array<int, 3> lados = {3, 4, 5};
      const int lado = az.elegir(lados);
      r.push_back({ovalo(x, y, lado, lado, c1), -(0.25 + 0.3 * az.u())});
    } else {
      static constexpr std::array<int, 3> lados = {2, 2, 3};
      const int lado = az.elegir(lados);
      r.push_back({ovalo(x, y, lado, lado, c0), 0.0});
    }
  }
  return r;
}

double deriva(int item) { return item % 2 != 0 ? DERIVA : -DERIVA; }

// With y0 = 0 and h = 600, a falling top at 601 jumps by -630 to -29, and a rising one at -21
// jumps to 609. Testing the sign of v keeps a particle just placed outside the view from being
// sent straight back.
double envolver(double v, double y, double y0, double h) {
  if (v > 0 && y > y0 + h) return -(h + SALTO_EXTRA);
  if (v < 0 && y < y0 - MARGEN_ARRIBA) return h + SALTO_EXTRA;
  return 0.0;
}

bool parpadea(double u) { return u < PARPADEO; }

int espera_ms(bool mover) { return mover ? MOVER_MS : QUIETO_MS; }

}  // namespace particulas
