// Files replaced whole, so that a crash or a power cut at any moment leaves either the old
// content or the new one, never a torn file; and the descriptor chore under it. Every file the
// program writes goes through escribir_atomico. Any thread; two writers of one file at once
// each use a temporary file of their own, and the last rename wins.
#pragma once

#include <cstddef>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace plataforma {

// A whole file, read in large pieces; nullopt when it cannot be opened or read.
std::optional<std::string> leer_todo(const std::filesystem::path& ruta);

// Writes all `n` bytes, going on after short writes and interrupted calls. False, with errno
// set, when the descriptor refuses.
bool escribir_todo(int fd, const void* datos, std::size_t n);
inline bool escribir_todo(int fd, std::string_view datos) { return escribir_todo(fd, datos.data(), datos.size()); }

// Fills the temporary file through its descriptor; false (errno set) or an exception when it
// could not.
using Escritor = std::function<bool(int fd)>;

struct OpcionesEscritura {
  unsigned modo = 0644;  // permissions of the new file (before the umask)
  // Runs once the temporary file is complete and on the disk, just before it takes the
  // file's place; an exception from it cancels the write.
  std::function<void()> antes_de_colocar;
  // Puts the temporary file in place; rename(2) unless given. 0 or an errno value.
  std::function<int(const char* de, const char* a)> renombrar;
};

// Replaces `ruta`: a temporary file in the same folder (a name of its own, mode `modo`) is
// filled by `escribir`, forced to the disk, renamed over `ruta`, and the folder is forced to
// the disk. Throws std::system_error; on failure `ruta` is as it was and the temporary file
// is gone.
void escribir_atomico(const std::filesystem::path& ruta, const Escritor& escribir, const OpcionesEscritura& op = {});
void escribir_atomico(const std::filesystem::path& ruta, std::string_view contenido, const OpcionesEscritura& op = {});

// Swaps the names `a` and `b` (two files or two folders) in one step: nobody ever finds either
// name missing. 0, or the errno value: EINVAL, ENOSYS or ENOTSUP where the file system or the
// kernel has no such swap, and the caller falls back to two renames.
int intercambiar(const std::filesystem::path& a, const std::filesystem::path& b);

// Forces a folder's entries (a rename in it) to the disk. A file system that cannot sync a
// folder is passed over; other failures throw std::system_error.
void sincronizar_carpeta(const std::filesystem::path& carpeta);

}  // namespace plataforma
