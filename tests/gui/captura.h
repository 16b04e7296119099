// What the X server shows, read back from the root window by the tests that decode video.
#pragma once

#include <cstddef>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

namespace captura {

// The screen's pixels (0xRRGGBB) in a box of the root window, row by row, once Tk has drawn
// what it had pending; empty without a display.
std::vector<unsigned long> pantalla(int x, int y, int w, int h);

// One pixel of every 4 × 4 of the window `ventana`, as the screen shows it now.
std::vector<unsigned long> pixeles(const std::string& ventana);

// The depth of a Tk top-level's outer X window, as the window manager and the compositor see
// it; 0 without a display.
int profundidad(const std::string& top);

// Where a window's picture lies, as the screen shows it now: the black rows above and below
// it and the black columns left and right of it.
struct Encuadre {
  int arriba = 0, abajo = 0, izquierda = 0, derecha = 0;
  // In the middle of the window, each band as the one across (a pixel of rounding apart).
  bool centrado() const;
  // The same place as `otro`, a pixel of rounding apart.
  bool como(const Encuadre& otro) const;
};
std::ostream& operator<<(std::ostream& o, const Encuadre& e);
// None while the window shows no picture (all black, or not on screen).
std::optional<Encuadre> encuadre(const std::string& ventana);

// The places where two reads of the same box differ.
std::size_t distintos(const std::vector<unsigned long>& a, const std::vector<unsigned long>& b);

}  // namespace captura
