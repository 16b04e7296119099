// The user's session: idle time, screen lock, machine identity.
#pragma once

#include <cstdint>
#include <optional>
#include <string>

namespace plataforma {

// Milliseconds since the last keyboard or mouse input (XScreenSaver); 0 when unknown.
std::uint64_t inactividad_ms();
// The same, none when the display or its XScreenSaver extension cannot tell.
std::optional<std::uint64_t> inactividad_ms_leida();
// logind's LockedHint of this session over the system bus; false when it cannot be asked.
bool sesion_bloqueada();
// The contents of /etc/machine-id without the line break; empty when unreadable.
std::string id_maquina();

}  // namespace plataforma
