// How the home screen moves, without a window: the eased page scroll, the sideways slide of a
// row, and where the keyboard focus goes.
//
// Every movement is a chain of 14 ms steps, each covering 30 % of the distance left. The page
// step reads the view back from the canvas, which keeps its view on whole pixels: once a step
// would move it by half a pixel or less the view would never change again, so the chain lands
// on its target instead and ends. A row keeps its exact offset as a fraction and moves its
// items by the change of the rounded value, so rounding never drifts; its chain ends as soon
// as a step lands within a pixel of the target.
//
// Requests made while a chain runs build on its target (quick wheel notches add up); targets
// are clamped to the page (0 to total − visible height) and to the row (its `meta` to 0).
//
// The focus is the hero's i-th visible button or the card i of a row; arrows keep
// the screen column when they change rows (the card whose centre is nearest), never wrap, and
// skip rows that cannot take the focus. Pure functions; any thread.
#pragma once

#include "inicio/fila.h"
#include "reproduccion/teclas.h"

#include <cstddef>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace desplazamiento {

inline constexpr int PASO_MS = 14;
inline constexpr double FRACCION = 0.3;

// The nearest integer, exact halves to the even one.
long redondear(double v);

// ---- The page

// y clamped to 0 … max(0, total − alto).
double acotar_pagina(double y, int total, int alto);

// The target after a wheel event without Shift: from `base`, `paso` pixels per notch of 120
// (touchpad deltas proportionally), toward the top when delta > 0, clamped to the page.
double meta_rueda(double base, int delta, int paso, int total, int alto);

// The target that brings the range (y0, y1) into a view `alto` high whose top is at `base`,
// with the least movement: its top when it starts above the view, else its bottom when it ends
// below it, else `base`. No range: the top of the page.
double meta_rango(double base, int alto, std::optional<std::pair<double, double>> rango);

struct PasoVista {
  double y;  // the top of the view after the step
  bool fin;  // the last step: the view is on the target
  bool operator==(const PasoVista&) const = default;
};
// One step from the view's top `vista` (whole pixels, as the canvas reports it) toward `meta`.
PasoVista paso_pagina(double vista, double meta);

// ---- A row

// The slide target after `paso` (1 toward the end, -1 toward the start) moves of two cards
// from `base`, clamped to `meta` … 0.
double meta_mover(double base, int paso, int paso_carta, double meta);

// The slide that shows fully the card starting `pos` pixels from the row's start and `ancho`
// wide, from the offset `act`, on a canvas `W` wide (laid out as at least 640) with side
// margins `margen`, clamped to `meta` … 0; none when it moves less than a pixel.
std::optional<double> meta_ver(double act, int pos, int ancho, int W, int margen, double meta);

struct PasoFila {
  double desliz_exacto;  // the exact offset after the step
  long dx;      // how far the row's items move
  bool fin;
  bool operator==(const PasoFila&) const = default;
};
PasoFila paso_fila(double desliz, double destino);

// ---- The focus

// The index of the card whose centre (left + width / 2) is nearest to cx; the leftmost of
// equals; 0 for none.
int cercana(const std::vector<std::pair<double, int>>& cartas, double cx);

struct BandaFila {
  inicio::Fila fila{};
  bool visible = false;
  int y = 0, h = 0;
};
// The first shown row whose band, from y − 50 to y + h + 10, holds the y.
std::optional<inicio::Fila> fila_en(const std::vector<BandaFila>& filas, double y);

// The row paging puts the focus on: the first whose band (46 pixels above its cards) starts at
// most 4 pixels above the view's new top `dest`, else the last; none without rows.
std::optional<std::size_t> fila_pagina(const std::vector<int>& ys, double dest);

enum class Dir { arriba, abajo, izquierda, derecha };
std::optional<Dir> dir_de(teclas::Que k);

struct Foco {
  std::optional<inicio::Fila> fila;  // the row of a card; none for the hero's buttons
  int i = 0;
  static Foco hero(int i) { return {std::nullopt, i}; }
  bool en_hero() const { return !fila; }
  bool operator==(const Foco&) const = default;
};
struct FilaFoco {
  inicio::Fila fila{};
  int cartas = 0;
};
enum class Movida {
  poner,      // set `foco` (with scrolling)
  reiniciar,  // the focused row is gone: back to the default focus
  nada,
};
struct Mover {
  Movida que = Movida::nada;
  Foco foco;
  bool operator==(const Mover&) const = default;
};
// What an arrow does to the focus `f`, with `botones` visible hero buttons and the rows that
// can take the focus, in page order; `cercana(k)` gives the card of row k nearest to the
// focused element's column.
Mover mover(const Foco& f, Dir d, int botones, const std::vector<FilaFoco>& filas,
            const std::function<int(inicio::Fila)>& cercana);

}  // namespace desplazamiento
