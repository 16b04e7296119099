// The user's session: its display, idle time, screen lock, machine identity.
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

}  // namespace plataforma
