// The program folder and the per-user data folder, fixed once at start-up.
#pragma once

#include <filesystem>
#include <string_view>

namespace app {

namespace fs = std::filesystem;

// Program folder: assets and the media library folder "vlc".
extern fs::path BASE_DIR;
// Where the assets made at build time are, laid out as BASE_DIR: the build folder when the
// program runs from its build, else BASE_DIR itself.
extern fs::path GENERADOS_DIR;
// Per-user data folder ($XDG_DATA_HOME/KuvoTV), or BASE_DIR when it cannot be created.
extern fs::path DATOS_DIR;
extern fs::path LOG_FILE;           // DATOS_DIR/errores.log
extern fs::path REPORTE_PENDIENTE;  // DATOS_DIR/reporte_pendiente.json
extern fs::path CONFIG_FILE;        // DATOS_DIR/config.json
extern fs::path CACHE_DIR;          // DATOS_DIR/cache
extern fs::path IMG_DIR;            // DATOS_DIR/imagenes
extern fs::path CONFIG_ANTIGUA;     // BASE_DIR/config.json, where older versions kept it
extern fs::path LOGO;               // BASE_DIR/assets/logo.png
extern fs::path LOGO_ICONO;         // BASE_DIR/assets/logo_icono.png
extern fs::path SONIDO_OK;          // BASE_DIR/assets/sonidos/nav_ok.wav
extern fs::path VLC_LOCAL;          // BASE_DIR/vlc

// Sets every path above from `base` and `datos` (the data folder wanted), creating `datos`
// (else falling back to `base`), and copies an old config.json once. GENERADOS_DIR is the
// build folder when `base` is the source tree of this build, else `base`.
void preparar_carpetas(const fs::path& base, const fs::path& datos);

// The file or folder `relativa` of the program folder (as "assets/escenas"): under
// GENERADOS_DIR when it is there, else under BASE_DIR.
fs::path recurso(const fs::path& relativa);

}  // namespace app
