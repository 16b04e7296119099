// True per-pixel transparency where a compositing manager runs: a top-level window made
// on the screen's 32-bit visual (alpha, red, green, blue) is painted whole from premultiplied
// B, G, R, A bytes, through shared memory where the server offers it, and the compositor
// blends each pixel over whatever lies behind. Through the plataforma layer's own X
// connection; window ids are the server's, so they may come from any connection. One thread at
// a time per painter (the one that owns the window).
#pragma once

#include "plataforma/monitores.h"

#include <cstdint>
#include <memory>
#include <vector>

namespace plataforma {

// True when a compositor runs and the default screen has a 32-bit TrueColor visual.
bool argb_posible();

// Only the pointer input of `ventana` is cut to the union of `partes` (window coordinates):
// clicks elsewhere reach what lies below, while the whole window still draws. Throws
// std::runtime_error when there is no display.
void dar_forma_entrada(unsigned long ventana, const std::vector<Rect>& partes);

// Paints a window of depth 32. The shared segment is kept between paints of one size.
class PintorArgb {
 public:
  // `ventana`: a window of depth 32 (the drawable the picture goes to).
  explicit PintorArgb(unsigned long ventana);
  ~PintorArgb();
  PintorArgb(const PintorArgb&) = delete;
  PintorArgb& operator=(const PintorArgb&) = delete;

  // `bgra`: 4 × w × h premultiplied bytes, top row first, drawn at the window's (0, 0); the
  // call returns once the server has the picture. Throws std::runtime_error when there is no
  // display or the window is not 32 bits deep.
  void pintar(const std::uint8_t* bgra, int w, int h);
  // Whether the last paint went through shared memory.
  bool compartida() const;

 private:
  struct Estado;
  std::unique_ptr<Estado> estado_;
};

}  // namespace plataforma
