// The user's session: its display, idle time, screen lock, machine identity, and the
// screensaver held off while a picture plays.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace plataforma {

// Whether the session's X display (DISPLAY) can be opened.
bool hay_pantalla();
// Milliseconds since the last keyboard or mouse input (XScreenSaver); 0 when unknown.
std::uint64_t inactividad_ms();
// The same, none when the display or its XScreenSaver extension cannot tell.
std::optional<std::uint64_t> inactividad_ms_leida();
// logind's LockedHint of this session over the system bus; false when it cannot be asked.
bool sesion_bloqueada();

// While at least one of these lives, the screensaver and the display's power saving stay off:
// the X server's own (XScreenSaverSuspend on this layer's X connection), and the desktop's,
// asked over the session bus (org.freedesktop.ScreenSaver's Inhibit) when the session has one
// (DBUS_SESSION_BUS_ADDRESS, else $XDG_RUNTIME_DIR/bus). Neither says anything anywhere when
// it cannot be done. Made and dropped from any thread without waiting: the calls are made in
// order by one thread of the layer's own, started by the first hold and kept.
class SinSalvapantallas {
 public:
  SinSalvapantallas();
  ~SinSalvapantallas();
  SinSalvapantallas(const SinSalvapantallas&) = delete;
  SinSalvapantallas& operator=(const SinSalvapantallas&) = delete;

  // Waits up to `limite_ms` until what the holds alive now ask for has been done (for tests).
  static bool al_dia(int limite_ms);
};

}  // namespace plataforma
