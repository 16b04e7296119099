// Helpers shared by the tests of this folder.
#pragma once

#include <filesystem>

namespace prueba {

// Where the build draws the masks' master images.
inline const std::filesystem::path MAESTRAS = std::filesystem::path(KUVO_BINARIOS) / "assets" / "mascaras";

}  // namespace prueba
