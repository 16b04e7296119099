// The X window tree: the children of a window and moving one into another, for windows that
// another library made inside ours. Through the plataforma layer's own X connection; any
// thread.
#pragma once

#include <vector>

namespace plataforma {

// The direct children of the X window `ventana`, bottom to top; empty when there is no
// display or no such window.
std::vector<unsigned long> hijos_x(unsigned long ventana);
// Re-parents the X window `hijo` into `destino` at 0, 0 and gives it `w` × `h`. Throws
// std::runtime_error when there is no display.
void mover_x(unsigned long hijo, unsigned long destino, int w, int h);

}  // namespace plataforma
