// Programs the program starts and forgets: no shell, no inherited descriptors, the standard
// streams on /dev/null, or the standard error kept for the caller to read. Any thread.
#pragma once

#include <chrono>
#include <cstddef>
#include <deque>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace plataforma {

// The executable `nombre` on PATH (a name with "/" is taken as a path); none when there is
// no such executable file.
std::optional<std::string> en_ruta(std::string_view nombre);

// Starts `programa` (a path, or a name looked up on PATH) with `argumentos` after argv[0].
// Returns the child's process id; throws std::runtime_error when it cannot be started.
int lanzar(const std::string& programa, const std::vector<std::string>& argumentos);
// The same with `entorno_extra` ("NAME=value" entries) added to this process's environment,
// which is left as it is.
int lanzar(const std::string& programa, const std::vector<std::string>& argumentos,
           const std::vector<std::string>& entorno_extra);

// How a short program run to its end went, and what it wrote on its standard output.
struct Salida {
  enum class Fin { sin_empezar, plazo, terminado };
  Fin fin = Fin::sin_empezar;
  int codigo = -1;     // its exit code when it ended by itself, else -1
  std::string texto;   // its first `tope` bytes of output
};

// Runs argv (argv[0] a path, or a name looked up on PATH) with stdin and stderr on /dev/null,
// and waits for it at most `plazo`: past it, the program and every process it started are
// killed (it runs in a process group of its own). Any thread.
Salida correr(const std::vector<std::string>& argv, std::chrono::milliseconds plazo, std::size_t tope = 4096);

// The last lines a child wrote to its standard error, read without waiting: at most LINEAS,
// each cut at ANCHO bytes, so a chatty child costs nothing. Used by one thread at a time.
class SalidaDeError {
 public:
  static constexpr std::size_t LINEAS = 12;
  static constexpr std::size_t ANCHO = 300;

  SalidaDeError() = default;
  explicit SalidaDeError(int fd) : fd_(fd) {}  // takes the read end of the pipe
  ~SalidaDeError();
  SalidaDeError(SalidaDeError&& o) noexcept;
  SalidaDeError& operator=(SalidaDeError&& o) noexcept;
  SalidaDeError(const SalidaDeError&) = delete;
  SalidaDeError& operator=(const SalidaDeError&) = delete;

  // Takes what the child has written by now; the pipe is closed at its end.
  void leer();
  // Adds `texto` as if the child had written it.
  void tomar(std::string_view texto);
  // The kept lines, oldest first, an unfinished last one included; empty lines left out.
  std::vector<std::string> ultimas() const;

 private:
  int fd_ = -1;
  std::deque<std::string> lineas_;
  std::string parcial_;
};

struct Lanzado {
  int pid = 0;
  SalidaDeError salida_error;
};
// As `lanzar`, with the child's standard error on a pipe the answer reads.
Lanzado lanzar_con_salida_error(const std::string& programa, const std::vector<std::string>& argumentos);

// True while our child `pid` runs; an ended child is reaped here and reads false from then on.
bool hijo_vivo(int pid);

// True while a process with this id exists on the machine, whoever owns it.
bool proceso_vivo(int pid);

}  // namespace plataforma
