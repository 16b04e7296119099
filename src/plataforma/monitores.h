// Monitors and their work areas, asked from the X server afresh at every call (through a
// connection of its own, not Tk's). Any thread.
#pragma once

#include <optional>
#include <vector>

struct _XDisplay;

namespace plataforma {

struct Rect {
  int x = 0, y = 0, w = 0, h = 0;
  bool contiene(int px, int py) const { return px >= x && py >= y && px < x + w && py < y + h; }
  friend bool operator==(const Rect&, const Rect&) = default;
};

struct Monitor {
  Rect geometria;  // the whole monitor
  Rect trabajo;    // the monitor less panels and docks (_NET_WORKAREA)
  bool primario = false;  // the primary output, else the monitor at the origin
  friend bool operator==(const Monitor&, const Monitor&) = default;
};

// Empty when there is no X display. Without RandR 1.5, the whole screen as one monitor.
std::vector<Monitor> monitores();
// The monitor holding the point, or nullopt.
std::optional<Monitor> monitor_en(int x, int y);
// The monitor holding the point, else the nearest one.
std::optional<Monitor> monitor_cercano(int x, int y);

// The X server's word that the screens changed (a monitor plugged, unplugged, moved or
// resized), on a connection of its own that nothing else uses. Its descriptor turns readable
// when word may have come; `atender()` then reads all of it. One owner thread.
class CambiosPantallas {
 public:
  // Without a display or without RandR, `activo()` is false and nothing comes.
  CambiosPantallas();
  ~CambiosPantallas();
  CambiosPantallas(const CambiosPantallas&) = delete;
  CambiosPantallas& operator=(const CambiosPantallas&) = delete;

  bool activo() const { return pantalla_ != nullptr; }
  int descriptor() const;  // -1 when not active
  // Reads every event that has come; true when one of them tells of a change of the screens.
  bool atender();

 private:
  _XDisplay* pantalla_ = nullptr;
  int base_eventos_ = 0;
};

// The pure parts, for callers that already hold the list.
std::optional<Monitor> monitor_en(const std::vector<Monitor>& lista, int x, int y);
std::optional<Monitor> monitor_cercano(const std::vector<Monitor>& lista, int x, int y);
// The work area of a monitor: its intersection with the desktop's work area, or the whole
// monitor when they do not meet.
Rect area_trabajo(const Rect& monitor, const Rect& area_escritorio);

}  // namespace plataforma
