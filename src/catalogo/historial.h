// What one profile leaves behind in the settings, removed: the history wipe of the active
// profile (its recents and searches of the current account, all its saved positions;
// favourites stay) and the local removal of a profile deleted on another device. Pure over
// the settings passed in.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace app {
class CfgPerfil;
}

namespace catalogo {

// Recents of `acc`, the searches of `acc`, and the positions of profile `pid` (for the main
// profile, every progress key without "~"). With `marca` (sync on), "sync_hist"[acc] = marca.
void borrar_historial(app::CfgPerfil& cfg, std::string_view acc, std::string_view pid,
                      std::optional<std::int64_t> marca);

// Profile `pid` out of "perfiles", with the favourites and recents of every account and the
// positions whose keys end in its suffix. Nothing for the main profile (""), which cannot be
// deleted: its empty suffix would match everything.
void quitar_perfil_local(app::CfgPerfil& cfg, std::string_view pid);

// "en todos tus equipos" with sync on, else "en este equipo".
std::string lugar_historial(bool sync_on);
// The confirmation's message and the status line after the wipe.
std::string pregunta_borrar_historial(std::string_view nombre, bool sync_on);
std::string estado_historial_borrado(std::string_view nombre, bool sync_on);

}  // namespace catalogo
