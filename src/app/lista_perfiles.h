// Which records of the stored profile list, the setting "perfiles", count, and which of them is
// the current one: the one reading that both the settings' per-profile boxes and the profile
// rules (`perfiles::leer`) stand on. No state: any thread.
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace app {

inline constexpr std::size_t MAX_PERFILES = 5;
inline constexpr std::size_t LARGO_NOMBRE_PERFIL = 14;  // code points of a name

// Whitespace runs become one blank, the ends are trimmed, at most LARGO_NOMBRE_PERFIL characters
// remain (trimmed again). Null, false, 0 and "" give "".
std::string limpiar_nombre_perfil(const nlohmann::ordered_json& s);

// A record the list keeps: its stored form (nullptr for a main profile that is not stored), its
// id ("" for the main profile) and its clean name.
struct PerfilGuardado {
  const nlohmann::ordered_json* registro = nullptr;
  std::string id;
  std::string nombre;
};

// The records kept, main profile first, at most MAX_PERFILES: a record that is not a map, has
// an id that is not "p" and one or two digits, repeats an id, or has no name (the main
// profile's is "Principal") does not count. The pointers point into `lista`.
std::vector<PerfilGuardado> perfiles_guardados(const nlohmann::ordered_json& lista);

// The current profile's id: the setting "perfil" of the settings document `doc` when it names a
// kept record, else "" (the main profile).
std::string perfil_actual(const nlohmann::ordered_json& doc);

}  // namespace app
