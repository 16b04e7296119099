/*
 * Works out the program's folders and helper paths from the environment, the user's directory
 * settings and the place of the running executable. Nothing is cached, so each call looks again
 * and can answer differently if the environment or the disk changed. The path functions create
 * nothing; crear_carpeta does that, and for private folders it also checks owner and permissions.
 */
#include "plataforma/carpetas.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace plataforma {

namespace {

// A variable set to the empty string counts as unset.
std::optional<std::string> entorno(const char* nombre) {
  const char* v = std::getenv(nombre);
  if (!v || !*v) return std::nullopt;
  return std::string(v);
}

fs::path hogar() {
  if (auto h = entorno("HOME")) return *h;
  std::vector<char> buf(16384);
  passwd pw{};
  passwd* res = nullptr;
  // A user without an entry gives 0 with a null `res`, hence both tests. pw_dir points into `buf`,
  // and the returned path copies it before the buffer goes.
  if (getpwuid_r(getuid(), &pw, buf.data(), buf.size(), &res) == 0 && res && res->pw_dir) return res->pw_dir;
  return "/";
}

// An XDG variable holds an absolute path; a relative one is to be ignored.
fs::path xdg(const char* variable, const char* por_defecto) {
  if (auto v = entorno(variable); v && fs::path(*v).is_absolute()) return *v;
  return hogar() / por_defecto;
}

// The value of XDG_PICTURES_DIR in a user-dirs.dirs file: "$HOME/..." or an absolute path,
// in double quotes, with backslash escapes.
std::optional<fs::path> leer_user_dirs(const fs::path& archivo) {
  std::ifstream f(archivo);
  std::string linea;
  while (std::getline(f, linea)) {
    std::size_t i = linea.find_first_not_of(" \t");
    if (i == std::string::npos || linea[i] == '#') continue;
    const std::string clave = "XDG_PICTURES_DIR=";
    if (linea.compare(i, clave.size(), clave) != 0) continue;
    i += clave.size();
    if (i >= linea.size() || linea[i] != '"') continue;
    std::string valor;
    bool cerrado = false;
    for (++i; i < linea.size(); ++i) {
      // The escaped character is taken as it is, so \" adds a quote to the value instead of
      // closing it.
      if (linea[i] == '\\' && i + 1 < linea.size()) {
        valor += linea[++i];
      } else if (linea[i] == '"') {
        cerrado = true;
        break;
      } else {
        valor += linea[i];
      }
    }
    if (!cerrado) continue;
    fs::path ruta;
    if (valor == "$HOME" || valor.rfind("$HOME/", 0) == 0) {
      // Six is the length of "$HOME/": "$HOME/Fotos" leaves "Fotos". Plain "$HOME" has five
      // characters, and the min keeps substr from throwing and yields an empty rest.
      ruta = hogar() / valor.substr(std::min<std::size_t>(valor.size(), 6));
    } else if (!valor.empty() && valor[0] == '/') {
      ruta = valor;
    } else {
      continue;
    }
    ruta = ruta.lexically_normal();
    // A trailing slash survives normalisation as an empty file name. Dropping it lets "$HOME/"
    // compare equal to the home folder below.
    if (!ruta.has_filename()) ruta = ruta.parent_path();
    // A pictures folder equal to the home folder means "not set up".
    if (ruta == hogar().lexically_normal()) return std::nullopt;
    return ruta;
  }
  return std::nullopt;
}

fs::path ejecutable() {
  std::error_code ec;
  fs::path p = fs::read_symlink("/proc/self/exe", ec);
  return ec ? fs::path() : p;
}

}  // namespace

fs::path carpeta_datos() { return xdg("XDG_DATA_HOME", ".local/share") / "KuvoTV"; }

fs::path carpeta_local() { return xdg("XDG_STATE_HOME", ".local/state") / "KuvoTV"; }

fs::path carpeta_ejecucion() {
  if (auto v = entorno("XDG_RUNTIME_DIR"); v && fs::path(*v).is_absolute()) return fs::path(*v) / "KuvoTV";
  // The user id in the name keeps users who share /tmp apart.
  return fs::path("/tmp") / ("kuvotv-" + std::to_string(getuid()));
}

fs::path carpeta_imagenes() {
  if (auto p = leer_user_dirs(xdg("XDG_CONFIG_HOME", ".config") / "user-dirs.dirs")) return *p;
  return hogar() / "Pictures";
}

fs::path carpeta_programa() {
  if (auto v = entorno("KUVO_PROGRAMA"); v && fs::path(*v).is_absolute()) return *v;
  std::error_code ec;
  const fs::path exe = ejecutable();
  if (!exe.empty()) {
    // An executable at /usr/bin/x looks in /usr/share/kuvotv, which is taken only if it holds an
    // assets folder.
    const fs::path instalado = exe.parent_path().parent_path() / "share" / "kuvotv";
    if (fs::is_directory(instalado / "assets", ec)) return instalado;
  }
#ifdef KUVO_FUENTES
  if (fs::is_directory(fs::path(KUVO_FUENTES) / "assets", ec)) return KUVO_FUENTES;
#endif
  if (!exe.empty()) return exe.parent_path();
  return fs::current_path(ec);
}

fs::path carpeta_generados() {
  const fs::path programa = carpeta_programa();
#if defined(KUVO_FUENTES) && defined(KUVO_CONSTRUCCION)
  std::error_code ec;
  // The build folder is used only when the program folder is the source tree; an installed copy
  // keeps its generated files beside the rest.
  if (programa == fs::path(KUVO_FUENTES) && fs::is_directory(fs::path(KUVO_CONSTRUCCION), ec)) return KUVO_CONSTRUCCION;
#endif
  return programa;
}

fs::path ayudante(std::string_view nombre) {
  std::error_code ec;
  const fs::path exe = ejecutable();
  const fs::path junto = exe.empty() ? fs::path(nombre) : exe.parent_path() / nombre;
#ifdef KUVO_CONSTRUCCION
  const fs::path construccion(KUVO_CONSTRUCCION);
  // The comparison goes by whole path components, so /src/build2/x is not taken to be inside
  // /src/build.
  const bool dentro = std::mismatch(construccion.begin(), construccion.end(), exe.begin(), exe.end()).first == construccion.end();
  if (!fs::exists(junto, ec) && !exe.empty() && dentro) return construccion / nombre;
#endif
  return junto;
}

bool crear_carpeta(const fs::path& carpeta, bool privada) {
  std::error_code ec;
  // An error here is not examined, since mkdir then fails for lack of a parent. Parents get
  // default permissions; `privada` concerns the last folder alone.
  if (carpeta.has_parent_path()) fs::create_directories(carpeta.parent_path(), ec);
  // The mode is given at creation, so a private folder is never open to others, even briefly. One
  // that already exists goes on to the checks below.
  if (::mkdir(carpeta.c_str(), privada ? 0700 : 0777) != 0 && errno != EEXIST) return false;
  struct stat st {};
  // lstat does not follow links, so a symbolic link to a folder is refused.
  if (::lstat(carpeta.c_str(), &st) != 0 || !S_ISDIR(st.st_mode)) return false;
  if (!privada) return true;
  if (st.st_uid != geteuid()) return false;
  // Any group or other bit calls for the chmod: 0755 leaves 055 and is tightened to 0700, while
  // 0700 leaves 0 and passes.
  return (st.st_mode & 077) == 0 || ::chmod(carpeta.c_str(), 0700) == 0;
}

}  // namespace plataforma
