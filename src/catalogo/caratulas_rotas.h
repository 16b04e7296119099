// Rules of the broken-cover memory: which answers mean a picture does not exist, how long a
// mark lasts, and which stored marks are still in force.
#pragma once

#include <string>
#include <unordered_map>

#include <nlohmann/json_fwd.hpp>

namespace caratulas_rotas {

inline constexpr double SIETE_DIAS = 604800;  // seconds: a mark kept on disk
inline constexpr double TEMPORAL = 600;       // seconds: a mark kept in memory only

// True for 404 and 410: the server says the picture does not exist.
bool no_existe(long codigo);

// The members of a map of cover address to expiry (epoch seconds) whose address is non-empty
// text and whose expiry is a number (not a boolean) later than `ahora`. Anything but a map
// gives an empty result.
std::unordered_map<std::string, double> vigentes(const nlohmann::json& datos, double ahora);
std::unordered_map<std::string, double> vigentes(const nlohmann::ordered_json& datos, double ahora);

}  // namespace caratulas_rotas
