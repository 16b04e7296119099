// Where the program keeps its files (XDG base directories). Every function only computes a
// path from the environment at the time of the call; crear_carpeta makes one.
#pragma once

#include <filesystem>
#include <string_view>

namespace plataforma {

// $XDG_DATA_HOME/KuvoTV, else ~/.local/share/KuvoTV: settings, caches, the error log.
std::filesystem::path carpeta_datos();
// $XDG_STATE_HOME/KuvoTV, else ~/.local/state/KuvoTV.
std::filesystem::path carpeta_local();
// $XDG_RUNTIME_DIR/KuvoTV, else /tmp/kuvotv-<uid>: instance files and locks (mode 0700).
std::filesystem::path carpeta_ejecucion();
// XDG_PICTURES_DIR of ~/.config/user-dirs.dirs ($XDG_CONFIG_HOME), else ~/Pictures.
std::filesystem::path carpeta_imagenes();
// The tree that holds "assets": $KUVO_PROGRAMA when set, <prefix>/share/kuvotv when installed,
// else the source tree.
std::filesystem::path carpeta_programa();
// The tree that holds the assets made at build time, laid out as the program folder: the build
// folder when the program runs from its build, else carpeta_programa() (installed, or
// $KUVO_PROGRAMA), which holds both kinds.
std::filesystem::path carpeta_generados();

// A helper program that goes with the program: beside the running executable, else, when the
// executable runs from inside its build folder (a test program), that build's.
std::filesystem::path ayudante(std::string_view nombre);

// Creates the folder with its missing parents; true when it exists as a folder afterwards.
// With privada (run-time folders) the folder itself gets mode 0700, and an existing one must
// be a real folder of this user closed to others, else false: a folder of a predictable name
// under /tmp may have been made by someone else.
bool crear_carpeta(const std::filesystem::path& carpeta, bool privada = false);

}  // namespace plataforma
