#include "plataforma/salida_sonido.h"

#include <dlfcn.h>
#include <fcntl.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <system_error>

namespace plataforma {

namespace {

bool acepta_conexion(const std::filesystem::path& p) {
  sockaddr_un dir{};
  dir.sun_family = AF_UNIX;
  const std::string s = p.string();
  if (s.empty() || s.size() >= sizeof dir.sun_path) return false;
  std::memcpy(dir.sun_path, s.c_str(), s.size() + 1);
  const int fd = ::socket(AF_UNIX, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (fd < 0) return false;
  const bool ok = ::connect(fd, reinterpret_cast<const sockaddr*>(&dir), sizeof dir) == 0;
  ::close(fd);
  return ok;
}

// Skips one or more digits from `i`; false when there are none.
bool cifras(std::string_view s, std::size_t& i) {
  const std::size_t desde = i;
  while (i < s.size() && s[i] >= '0' && s[i] <= '9') ++i;
  return i > desde;
}

// "pcmC<card>D<device>p": a playback device; the capture ones end in "c".
bool es_reproduccion(std::string_view s) {
  if (!s.starts_with("pcmC")) return false;
  std::size_t i = 4;
  if (!cifras(s, i) || i >= s.size() || s[i++] != 'D' || !cifras(s, i)) return false;
  return i + 1 == s.size() && s[i] == 'p';
}

bool hay_dispositivo_libre(const std::filesystem::path& carpeta) {
  std::error_code ec;
  for (std::filesystem::directory_iterator it(carpeta, ec), fin; !ec && it != fin; it.increment(ec)) {
    if (!es_reproduccion(it->path().filename().string())) continue;
    const int fd = ::open(it->path().c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) continue;
    ::close(fd);
    return true;
  }
  return false;
}

// The signature of ALSA's error handler, declared here so that the program needs no ALSA
// headers: file, line, function, error number, then a printf format and its arguments.
using ManejadorAlsa = void (*)(const char*, int, const char*, int, const char*, ...);
void sin_errores(const char*, int, const char*, int, const char*, ...) {}

}  // namespace

LugaresSonido lugares_sonido() {
  LugaresSonido l;
  if (const char* s = std::getenv("PULSE_SERVER")) l.servidor = s;
  const char* ejecucion = std::getenv("XDG_RUNTIME_DIR");
  const std::filesystem::path carpeta =
      ejecucion && *ejecucion ? std::filesystem::path(ejecucion)
                               : std::filesystem::path("/run/user/" + std::to_string(::getuid()));
  l.socket_servidor = carpeta / "pulse" / "native";
  return l;
}

SalidaSonido elegir_salida_sonido(const LugaresSonido& l) {
  if (!l.servidor.empty() || acepta_conexion(l.socket_servidor)) return SalidaSonido::servidor;
  if (hay_dispositivo_libre(l.dispositivos)) return SalidaSonido::alsa;
  return SalidaSonido::muda;
}

std::string_view modulo_vlc(SalidaSonido s) {
  switch (s) {
    case SalidaSonido::servidor: return "pulse";
    case SalidaSonido::alsa: return "alsa";
    case SalidaSonido::muda: break;
  }
  return "adummy";
}

void callar_alsa() {
  // Kept loaded for the process's life: the handler must outlive every user of the library.
  void* lib = ::dlopen("libasound.so.2", RTLD_NOW | RTLD_GLOBAL | RTLD_NODELETE);
  if (!lib) return;
  using Poner = int (*)(ManejadorAlsa);
  if (auto poner = reinterpret_cast<Poner>(::dlsym(lib, "snd_lib_error_set_handler"))) poner(&sin_errores);
}

}  // namespace plataforma
