/*
 * Reads whole files and replaces them through a temporary file that is written, synced, closed and
 * renamed, in that order. Failures below the writer are kept as errno values and become
 * std::system_error in escribir_atomico and sincronizar_carpeta, while the small helpers return
 * them to the caller.
 */
#include "plataforma/archivos.h"

#include <atomic>
#include <cerrno>
#include <fstream>
#include <string>
#include <system_error>

#include <cstdio>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace plataforma {

namespace fs = std::filesystem;

namespace {

[[noreturn]] void fallo(int err, const std::string& que, const fs::path& p) {
  throw std::system_error(err, std::generic_category(), que + " " + p.string());
}

// "<file>.<pid>.<n>.tmp": unique within the machine, so concurrent writers never share one.
fs::path nombre_temporal(const fs::path& ruta) {
  static std::atomic<unsigned long> serie{0};
  fs::path t = ruta;
  // The suffix is added to the full path, so the temporary file stays in the same folder and
  // rename never has to cross file systems.
  t += "." + std::to_string(::getpid()) + "." + std::to_string(serie.fetch_add(1)) + ".tmp";
  return t;
}

}  // namespace

std::optional<std::string> leer_todo(const std::filesystem::path& ruta) {
  std::ifstream f(ruta, std::ios::binary);
  if (!f) return std::nullopt;
  std::string s;
  // The last read comes up short and fails, yet its bytes count: 70,000 bytes arrive as 65,536,
  // then 4,464, and the next gcount of 0 ends the loop.
  char trozo[1 << 16];
  while (f.read(trozo, sizeof trozo) || f.gcount() > 0) s.append(trozo, static_cast<std::size_t>(f.gcount()));
  if (f.bad()) return std::nullopt;
  return s;
}

bool escribir_todo(int fd, const void* datos, std::size_t n) {
  const auto* p = static_cast<const char*>(datos);
  while (n > 0) {
    const ssize_t r = ::write(fd, p, n);
    if (r < 0 && errno == EINTR) continue;
    if (r < 0) return false;
    // No progress and no error would loop for ever, so it is turned into EIO.
    if (r == 0) {
      errno = EIO;
      return false;
    }
    p += r;
    n -= static_cast<std::size_t>(r);
  }
  return true;
}

void sincronizar_carpeta(const fs::path& carpeta) {
  const fs::path c = carpeta.empty() ? fs::path(".") : carpeta;
  const int fd = ::open(c.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) fallo(errno, "open", c);
  const int r = ::fsync(fd);
  // Saved before close, which may overwrite errno.
  const int e = errno;
  ::close(fd);
  if (r != 0 && e != EINVAL && e != EROFS) fallo(e, "fsync", c);
}

void escribir_atomico(const fs::path& ruta, const Escritor& escribir, const OpcionesEscritura& op) {
  const fs::path tmp = nombre_temporal(ruta);
  // O_EXCL makes an existing name, even a symbolic link, an error instead of a file to write into.
  const int fd = ::open(tmp.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC | O_NOFOLLOW, op.modo);
  if (fd < 0) fallo(errno, "open", tmp);
  auto quitar = [&tmp] { ::unlink(tmp.c_str()); };
  try {
    // Cleared so that a writer returning false without setting errno is reported as EIO, not with
    // a stale value.
    errno = 0;
    if (!escribir(fd)) fallo(errno ? errno : EIO, "write", tmp);
    // The data must be on the disk before the rename; otherwise a power cut could leave the final
    // name on incomplete content.
    if (::fsync(fd) != 0) fallo(errno, "fsync", tmp);
  } catch (...) {
    ::close(fd);
    quitar();
    throw;
  }
  // close can report a delayed write error, so the file is not put in place until it succeeds.
  if (::close(fd) != 0) {
    const int e = errno;
    quitar();
    fallo(e, "close", tmp);
  }
  try {
    if (op.antes_de_colocar) op.antes_de_colocar();
    const int e = op.renombrar ? op.renombrar(tmp.c_str(), ruta.c_str())
                               : (::rename(tmp.c_str(), ruta.c_str()) == 0 ? 0 : errno);
    if (e != 0) fallo(e, "rename " + tmp.string() + " ->", ruta);
  } catch (...) {
    quitar();
    throw;
  }
  sincronizar_carpeta(ruta.parent_path());
}

void escribir_atomico(const fs::path& ruta, std::string_view contenido, const OpcionesEscritura& op) {
  escribir_atomico(ruta, [contenido](int fd) { return escribir_todo(fd, contenido); }, op);
}

int intercambiar(const fs::path& a, const fs::path& b) {
  return ::renameat2(AT_FDCWD, a.c_str(), AT_FDCWD, b.c_str(), RENAME_EXCHANGE) == 0 ? 0 : errno;
}

}  // namespace plataforma
