/*
 * Works out where the page or a row should stop, how one step brings it nearer, and which element
 * an arrow key selects. No state is held: each step starts from the position reached by the one
 * before, until `fin`. Page positions grow from 0 downwards, while row offsets go from 0 into
 * negative values as later cards come into view.
 */
#include "inicio/desplazamiento.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

namespace desplazamiento {

long redondear(double v) {
  const double f = std::floor(v);
  const double r = v - f;
  if (r > 0.5) return static_cast<long>(f) + 1;
  if (r < 0.5) return static_cast<long>(f);
  const long n = static_cast<long>(f);
  // An odd negative n leaves -1, not 1, so the test is against 0: -2.5 has floor -3 and gives -2,
  // while 2.5 gives 2 and 3.5 gives 4.
  return n % 2 == 0 ? n : n + 1;
}

double acotar_pagina(double y, int total, int alto) {
  // The inner max keeps the bounds in order when the page is shorter than the view; std::clamp is
  // undefined otherwise.
  return std::clamp(y, 0.0, static_cast<double>(std::max(0, total - alto)));
}

double meta_rueda(double base, int delta, int paso, int total, int alto) {
  const double dir = delta > 0 ? -1.0 : 1.0;
  return acotar_pagina(base + dir * paso * std::abs(delta) / 120.0, total, alto);
}

double meta_rango(double base, int alto, std::optional<std::pair<double, double>> rango) {
  if (!rango) return 0.0;
  const auto [y0, y1] = *rango;
  if (y0 < base) return y0;
  if (y1 > base + alto) return y1 - alto;
  return base;
}

PasoVista paso_pagina(double vista, double meta) {
  const double d = meta - vista;
  if (std::abs(d) < 1) return {meta, true};
  // The canvas rounds its view to whole pixels: a step of half a pixel or less would leave it
  // where it is, and the same step would be asked for ever.
  if (std::abs(FRACCION * d) <= 0.5 + 1e-6) return {meta, true};
  return {vista + FRACCION * d, false};
}

double meta_mover(double base, int paso, int paso_carta, double meta) {
  return std::clamp(base - paso * 2.0 * paso_carta, std::min(meta, 0.0), 0.0);
}

std::optional<double> meta_ver(double act, int pos, int ancho, int W, int margen, double meta) {
  const int ancho_layout = std::max(W, 640);
  // With W = 800, margen = 40 and act = 0, a card 150 wide at pos 700 ends at 890, past 760; the
  // slide becomes 720 - 850 = -130, which ends it at 760.
  double nuevo = act;
  if (margen + act + pos < margen)
    nuevo = -pos;
  else if (margen + act + pos + ancho > ancho_layout - margen)
    nuevo = (ancho_layout - 2.0 * margen) - (pos + ancho);
  nuevo = std::clamp(nuevo, std::min(meta, 0.0), 0.0);
  if (std::abs(nuevo - act) < 1) return std::nullopt;
  return nuevo;
}

PasoFila paso_fila(double desliz, double destino) {
  const double d = destino - desliz;
  // From 0 towards -5 the first step gives -1.5 and dx = -2, the next -2.55 and dx = -1: the moves
  // add up to the rounded offset, -3.
  const double nuevo = std::abs(d) < 1 ? destino : desliz + FRACCION * d;
  return {nuevo, redondear(nuevo) - redondear(desliz), std::abs(nuevo - destino) < 1};
}

int cercana(const std::vector<std::pair<double, int>>& cartas, double cx) {
  int mejor = 0;
  double dist = 1e9;
  for (std::size_t i = 0; i < cartas.size(); ++i) {
    const double d = std::abs(cartas[i].first + cartas[i].second / 2.0 - cx);
    if (d < dist) {
      dist = d;
      mejor = static_cast<int>(i);
    }
  }
  return mejor;
}

std::optional<inicio::Fila> fila_en(const std::vector<BandaFila>& filas, double y) {
  for (const auto& f : filas)
    if (f.visible && y >= f.y - 50 && y <= f.y + f.h + 10) return f.fila;
  return std::nullopt;
}

std::optional<std::size_t> fila_pagina(const std::vector<int>& ys, double dest) {
  if (ys.empty()) return std::nullopt;
  // With ys 100, 400, 700 and dest 350, row 0 fails (54 < 346) and row 1 passes (354).
  for (std::size_t i = 0; i < ys.size(); ++i)
    if (ys[i] - 46 >= dest - 4) return i;
  return ys.size() - 1;
}

std::optional<Dir> dir_de(teclas::Que k) {
  using Q = teclas::Que;
  if (k == Q::arriba) return Dir::arriba;
  if (k == Q::abajo) return Dir::abajo;
  if (k == Q::izquierda) return Dir::izquierda;
  if (k == Q::derecha) return Dir::derecha;
  return std::nullopt;
}

Mover mover(const Foco& f, Dir d, int botones, const std::vector<FilaFoco>& filas,
            const std::function<int(inicio::Fila)>& cercana) {
  const auto a_fila = [&](inicio::Fila k) { return Mover{Movida::poner, {k, cercana(k)}}; };
  if (f.en_hero()) {
    if (d == Dir::abajo && !filas.empty()) return a_fila(filas.front().fila);
    // An index past the last button counts as the last: with i = 5 and 3 buttons, left gives 1.
    const int i = std::min(f.i, botones - 1);
    int nuevo = d == Dir::izquierda ? i - 1 : d == Dir::derecha ? i + 1 : i;
    nuevo = botones > 0 ? std::clamp(nuevo, 0, botones - 1) : 0;
    return {Movida::poner, Foco::hero(nuevo)};
  }
  const auto it = std::find_if(filas.begin(), filas.end(), [&](const FilaFoco& x) { return x.fila == f.fila; });
  if (it == filas.end()) return {Movida::reiniciar, {}};
  if (d == Dir::izquierda || d == Dir::derecha)
    return {Movida::poner, {f.fila, std::clamp(f.i + (d == Dir::izquierda ? -1 : 1), 0, it->cartas - 1)}};
  // The index is signed, so up from the first row gives -1, which leads to the hero.
  const auto j = (it - filas.begin()) + (d == Dir::arriba ? -1 : 1);
  if (j < 0) return botones > 0 ? Mover{Movida::poner, Foco::hero(0)} : Mover{};
  if (j >= static_cast<std::ptrdiff_t>(filas.size())) return {};
  return a_fila(filas[static_cast<std::size_t>(j)].fila);
}

}  // namespace desplazamiento
