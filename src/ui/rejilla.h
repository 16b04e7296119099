// The arrows of a grid of stops (faces, theme tiles): Left and Right go to the previous and the
// next cell in reading order, Up and Down to the cell of the row above or below nearest in
// column. The grid is one stop of Tab: only the cell the arrows last reached takes Tab, so that
// Tab leaves the grid and Shift+Tab comes back to that cell. UI thread.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

namespace tk {
class Dueno;
}

namespace ui {

struct Casilla {
  std::string w;  // the cell's stop, already made accessible
  int fila = 0, col = 0;
};

// The cell reached from `i` by the arrow `tecla` ("Left", "Right", "Up", "Down"); `i` itself
// at the grid's edge.
std::size_t vecina(const std::vector<Casilla>& celdas, std::size_t i, const std::string& tecla);

// Binds the arrows on every cell; `actual` is the cell Tab enters the grid by.
void flechas_de_rejilla(tk::Dueno& d, std::vector<Casilla> celdas, std::size_t actual);

}  // namespace ui
