/*
 * Works out the program's paths in preparar_carpetas, which also brings over an old config.json,
 * and lets recurso look up assets against them. The paths are plain globals, empty until that
 * call, so it has to run before anything reads them.
 */
#include "app/carpetas.h"

#include "plataforma/carpetas.h"

#include <system_error>

namespace app {

fs::path BASE_DIR;
fs::path GENERADOS_DIR;
fs::path DATOS_DIR;
fs::path LOG_FILE;
fs::path REPORTE_PENDIENTE;
fs::path CONFIG_FILE;
fs::path CACHE_DIR;
fs::path IMG_DIR;
fs::path CONFIG_ANTIGUA;
fs::path LOGO;
fs::path LOGO_ICONO;
fs::path SONIDO_OK;
fs::path VLC_LOCAL;

void preparar_carpetas(const fs::path& base, const fs::path& datos) {
  std::error_code ec;
  BASE_DIR = base.empty() ? fs::current_path(ec) : base;
  GENERADOS_DIR = BASE_DIR == plataforma::carpeta_programa() ? plataforma::carpeta_generados() : BASE_DIR;
  DATOS_DIR = datos;
  ec.clear();
  fs::create_directories(DATOS_DIR, ec);
  if (ec || !fs::is_directory(DATOS_DIR, ec)) DATOS_DIR = BASE_DIR;

  LOG_FILE = DATOS_DIR / "errores.log";
  REPORTE_PENDIENTE = DATOS_DIR / "reporte_pendiente.json";
  CONFIG_FILE = DATOS_DIR / "config.json";
  CACHE_DIR = DATOS_DIR / "cache";
  IMG_DIR = DATOS_DIR / "imagenes";
  CONFIG_ANTIGUA = BASE_DIR / "config.json";
  LOGO = BASE_DIR / "assets" / "logo.png";
  LOGO_ICONO = BASE_DIR / "assets" / "logo_icono.png";
  SONIDO_OK = BASE_DIR / "assets" / "sonidos" / "nav_ok.wav";
  VLC_LOCAL = BASE_DIR / "vlc";

  // Settings of older versions lay beside the program; copied once, never over newer ones.
  ec.clear();
  // The parent folders are compared because CONFIG_FILE does not exist yet, and equivalent reports
  // an error for a missing path. A failed check leaves the old settings uncopied.
  if (!fs::exists(CONFIG_FILE, ec) && !ec && fs::is_regular_file(CONFIG_ANTIGUA, ec) &&
      !fs::equivalent(CONFIG_FILE.parent_path(), CONFIG_ANTIGUA.parent_path(), ec)) {
    ec.clear();
    fs::copy_file(CONFIG_ANTIGUA, CONFIG_FILE, fs::copy_options::skip_existing, ec);
    if (!ec) {
      auto t = fs::last_write_time(CONFIG_ANTIGUA, ec);
      // The copy takes over the old file's modification time; a failure here still leaves the copy
      // in place.
      if (!ec) fs::last_write_time(CONFIG_FILE, t, ec);
    }
  }
}

fs::path recurso(const fs::path& relativa) {
  std::error_code ec;
  // Looked up on each call. With GENERADOS_DIR empty, the joined path would be relative to the
  // working directory, hence the first test.
  if (!GENERADOS_DIR.empty() && fs::exists(GENERADOS_DIR / relativa, ec)) return GENERADOS_DIR / relativa;
  return BASE_DIR / relativa;
}

}  // namespace app
