// How the theme chooser lays out its tiles, without a window: which groups show (those of the
// grouping table that the theme table still holds, then "Otros" with the rest, empty groups
// dropped), how many columns fit the work area's width (4 down to 2, each tile `cw` wide plus
// 12 design pixels of margin, plus 36 for the window), how tall a tile may be so that the
// window fits the work area's height (64 down to 46 design pixels), and where each tile goes:
// every group starts on a new grid row under its heading and fills its rows left to right.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace selector_tema {

struct Grupo {
  std::string nombre;
  std::vector<std::string> ids;
  bool operator==(const Grupo&) const = default;
};

struct Celda {
  std::string id;
  int fila = 0, col = 0;  // grid row (headings take rows too) and column
  bool operator==(const Celda&) const = default;
};

struct Encabezado {
  std::string texto;  // the group name in capitals
  int fila = 0;
  bool operator==(const Encabezado&) const = default;
};

struct Rejilla {
  std::vector<Grupo> grupos;
  std::vector<Encabezado> encabezados;
  std::vector<Celda> celdas;
  int cols = 0, cw = 0, ch = 0;
  int filas = 0;  // tile rows over all groups, headings not counted
  int ancho = 0, alto = 0;  // the window
};

using TablaGrupos = std::vector<std::pair<std::string_view, std::vector<std::string_view>>>;

// The groups to show, from the grouping table and the theme ids in table order.
std::vector<Grupo> agrupar(const TablaGrupos& grupos, const std::vector<std::string_view>& tabla);

// The layout for a work area of `area_w` x `area_h` screen pixels; `dp` turns design pixels
// into screen pixels.
Rejilla rejilla(std::vector<Grupo> grupos, int area_w, int area_h, const std::function<int(double)>& dp);

// A tile's name: every "Universidad" written "U.".
std::string nombre_corto(std::string_view nombre);

}  // namespace selector_tema
