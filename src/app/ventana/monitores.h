// Monitors, work areas and the window that hosts the video. Coordinates are pixels of the X
// screen; monitors left of or above the primary one may have negative ones. UI thread.
#pragma once

#include <optional>
#include <string_view>
#include <utility>

namespace app {

// Left, top, right, bottom; right and bottom lie just past the last pixel.
struct Area {
  int x1 = 0, y1 = 0, x2 = 0, y2 = 0;
  int ancho() const { return x2 - x1; }
  int alto() const { return y2 - y1; }
  friend bool operator==(const Area&, const Area&) = default;
};

// x, y, width, height.
struct Geometria {
  int x = 0, y = 0, ancho = 0, alto = 0;
  friend bool operator==(const Geometria&, const Geometria&) = default;
};

struct Punto {
  double x = 0, y = 0;
};

// The work area of the monitor that holds `punto` (when given) or the window of `widget` (a
// Tk path, empty for none), the nearest monitor when off every one. Never fails: falls back
// to Tk's screen size, else (0, 0, 1280, 720).
Area area_de_trabajo(std::string_view widget, std::optional<Punto> punto = std::nullopt);
// Moves a w × h rectangle with its corner at (x, y) inside the area, `margen` pixels in.
std::pair<int, int> clamp_area(const Area& area, double x, double y, int w, int h, int margen = 0);
// Whether a connected monitor holds the point.
bool pantalla_existe(Punto punto);
// The whole monitor (panels included) that holds most of the window `widget` (a Tk path);
// nullopt when it cannot be told.
std::optional<Geometria> geometria_monitor_actual(std::string_view widget);

}  // namespace app
