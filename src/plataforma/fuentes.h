// Fonts of the program's own, visible to this process only (fontconfig application fonts).
// Register them before Tk opens a font of that family.
#pragma once

#include <filesystem>
#include <string_view>

namespace plataforma {

bool registrar_fuente(const std::filesystem::path& archivo);
// Whether fontconfig knows a font of this family.
bool familia_instalada(std::string_view familia);

}  // namespace plataforma
