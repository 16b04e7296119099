// The one window of the notice process: a small borderless card, always on top, at the lower
// right of the screen's work area, in the colours of the user's saved theme, with "Ver
// canales" and "Cerrar". Built in a Tk root of its own; nothing else of the program exists.
#pragma once

#include <string>
#include <tuple>

namespace aviso {
struct DatosAviso;

// Runs the window's own event loop; "ver", "cerrar" (Cerrar or Escape) or "tiempo" (after
// `segundos`), the first way of ending winning. Throws when the window cannot be built.
std::string mostrar(const DatosAviso& d, int segundos);

// The logo's reduction step at a scale: 256 / (46 × esc) to the nearest (a half to even), at least 1.
int paso_logo(double esc);
// The scale from the screen's pixels per inch: over 96, within 1.0 to 3.0.
double escala_de(double ppp);
// Top-left corner of a w × h window at the lower right of the work area (l, t, r, b).
std::pair<int, int> esquina(std::tuple<int, int, int, int> area, int w, int h, double esc);
}  // namespace aviso
