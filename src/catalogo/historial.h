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

namespace perfiles {
struct RegistroPerfil;
}

namespace catalogo {

// Recents of `acc`, the searches of `acc`, and the positions of profile `pid` (for the main
// profile, every progress key without "~"). With `marca` (sync on), "sync_hist"[acc] = marca.
void borrar_historial(app::CfgPerfil& cfg, std::string_view acc, std::string_view pid,
                      std::optional<std::int64_t> marca);

// Profile `pid` out of "perfiles", with everything that was its own, so that a profile made
// later with the same id starts empty: the favourites, recents, searches, removal and history
// stamps of every account whose key ends in its suffix ("~p1" never matches "~p11"), the
// positions whose keys end in it, and its box of personal settings (its reminders and starred
// team among them). Nothing for the main profile (""), which cannot be deleted: its empty
// suffix would match everything.
void quitar_perfil_local(app::CfgPerfil& cfg, std::string_view pid);

// The sync records of a profile removed here while sync is on: its key joins "sync_quitados"
// (sorted, once) and "sync_borrados"[key] = [name, ahora_ms].
void anotar_quitado(app::CfgPerfil& cfg, const perfiles::RegistroPerfil& p, std::int64_t ahora_ms);
// The sync records of a profile made here: "sync_creados"[key] = ahora_ms, and the same key out
// of "sync_quitados". The key is the one of the stored profile (its name as cut), the same rule
// as a removal's.
void anotar_creado(app::CfgPerfil& cfg, const perfiles::RegistroPerfil& p, std::int64_t ahora_ms);

// "en todos tus equipos" with sync on, else "en este equipo".
std::string lugar_historial(bool sync_on);
// The confirmation's message and the status line after the wipe.
std::string pregunta_borrar_historial(std::string_view nombre, bool sync_on);
std::string estado_historial_borrado(std::string_view nombre, bool sync_on);

}  // namespace catalogo
