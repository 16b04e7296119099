// The privacy policy shown inside the program, written for Chile's personal-data law: seven
// numbered sections of paragraphs, list items starting with "• ". Text only; any thread.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace privacidad {

inline constexpr std::string_view VERSION = "1.2";
inline constexpr std::string_view ACTUALIZADA = "12 de noviembre de 2026";
inline constexpr std::string_view RESPONSABLE = "el administrador de Kuvo TV";

// Pairs of (section title, paragraphs), in the order they are shown.
using Secciones = std::vector<std::pair<std::string, std::vector<std::string>>>;
const Secciones& SECCIONES();

}  // namespace privacidad
