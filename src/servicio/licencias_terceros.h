// The notices of the open-source components and outside data the program uses, as this Linux
// build carries them: the system's libVLC and the libraries behind it, the libraries the
// program links, the fonts it ships and the data sources it shows. Text only; any thread.
#pragma once

#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace licencias_terceros {

using Secciones = std::vector<std::pair<std::string, std::vector<std::string>>>;

// The nine sections; `version_vlc` is the version the loaded libVLC reports ("" when unknown).
Secciones SECCIONES(std::string_view version_vlc);

// Where the installed libVLC package keeps its copyright and licence file.
inline constexpr std::string_view COPYRIGHT_VLC = "/usr/share/doc/libvlc5/copyright";

}  // namespace licencias_terceros
