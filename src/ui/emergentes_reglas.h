// Where the program's popup windows and menus go: centring on the main window inside its
// monitor's work area, the popup menu under its anchor, the option panel at its anchor or
// point, and when a popup menu draws compact rows. Plain rules, no window.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <utility>

namespace emergentes_reglas {

// Left, top, right, bottom (screen pixels; right and bottom just past the last pixel).
struct Caja {
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
};

// x, y, width, height of a window on screen.
struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
  friend bool operator==(const Rect&, const Rect&) = default;
};

// Integer division rounded toward minus infinity.
int div_piso(int a, int b);

// Moves a w × h rectangle at (x, y) inside the area, `margen` in from each edge; a rectangle
// larger than the area is pinned at its left and top edges plus the margin.
std::pair<int, int> dentro(const Caja& area, int x, int y, int w, int h, int margen = 0);

// The place and size of a window of w × h centred on the main window `principal` (none when it
// is not shown: then on the work area, halves on both axes), a third from its top with
// `tercio`; with `tamano` the size is first cut to the area. Then kept inside the area.
Rect centrar(const Caja& area, const std::optional<Rect>& principal, int w, int h, bool tamano = true,
             bool tercio = false);

// Compact rows for a popup menu of `n` entries (separators count) on a work area `alto` tall.
bool menu_compacto(int alto, std::size_t n);

// The popup menu's corner: under the anchor, 6 px down, or to its right, 6 px away and level
// with its top, when it would pass the area's bottom; then 4 px inside the area.
std::pair<int, int> posicion_menu(const Caja& area, const Rect& ancla, int w, int h);

// The option panel's corner, before it is kept 4 px inside the area: on a replaced panel's
// bottom-left corner (`esquina`, for a sub-panel or a step back), else above its anchor with
// right edges aligned and 8 px between, else at `punto`.
std::pair<int, int> posicion_panel(const std::optional<std::pair<int, int>>& esquina, const std::optional<Rect>& ancla,
                                   const std::pair<int, int>& punto, int w, int h);

// The picker's info line for `n` search results: "1 resultado", "0 resultados", ...
std::string texto_resultados(std::size_t n);

}  // namespace emergentes_reglas
