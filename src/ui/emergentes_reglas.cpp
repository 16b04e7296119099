#include "ui/emergentes_reglas.h"

#include <algorithm>

namespace emergentes_reglas {

int div_piso(int a, int b) {
  const int q = a / b;
  return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

std::pair<int, int> dentro(const Caja& area, int x, int y, int w, int h, int margen) {
  return {std::max(area.x1 + margen, std::min(x, area.x2 - w - margen)),
          std::max(area.y1 + margen, std::min(y, area.y2 - h - margen))};
}

Rect centrar(const Caja& area, const std::optional<Rect>& principal, int w, int h, bool tamano, bool tercio) {
  if (tamano) {
    w = std::min(w, area.x2 - area.x1);
    h = std::min(h, area.y2 - area.y1);
  }
  int x, y;
  if (principal) {
    x = principal->x + div_piso(principal->w - w, 2);
    y = principal->y + div_piso(principal->h - h, tercio ? 3 : 2);
  } else {
    x = area.x1 + div_piso(area.x2 - area.x1 - w, 2);
    y = area.y1 + div_piso(area.y2 - area.y1 - h, 2);
  }
  auto [cx, cy] = dentro(area, x, y, w, h);
  return {cx, cy, w, h};
}

bool menu_compacto(int alto, std::size_t n) { return alto < 860 || n > 12; }

std::pair<int, int> posicion_menu(const Caja& area, const Rect& ancla, int w, int h) {
  int x = ancla.x, y = ancla.y + ancla.h + 6;
  if (y + h > area.y2) {
    x = ancla.x + ancla.w + 6;
    y = ancla.y;
  }
  return dentro(area, x, y, w, h, 4);
}

std::pair<int, int> posicion_panel(const std::optional<std::pair<int, int>>& esquina, const std::optional<Rect>& ancla,
                                   const std::pair<int, int>& punto, int w, int h) {
  if (esquina) return {esquina->first, esquina->second - h};
  if (ancla) return {ancla->x + ancla->w - w, ancla->y - h - 8};
  return punto;
}

std::string texto_resultados(std::size_t n) { return std::to_string(n) + " resultado" + (n == 1 ? "" : "s"); }

}  // namespace emergentes_reglas
