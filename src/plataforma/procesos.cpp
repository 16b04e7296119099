/*
 * Starts child programs through posix_spawn, reads what they write and tells whether they still
 * run. The lanzar functions share lanzar_con(), which builds the environment, arguments and
 * descriptors and returns at once; correr() instead stays with its child until it ends or its time
 * runs out. lanzar_con_salida_error() joins a launch to a SalidaDeError, which owns the read end
 * of the pipe and keeps the last lines. A launched child stays a zombie after it ends until it is
 * waited for, which hijo_vivo() does.
 */
#include "plataforma/procesos.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string_view>
#include <utility>

extern char** environ;

namespace plataforma {

std::optional<std::string> en_ruta(std::string_view nombre) {
  auto ejecutable = [](const std::string& p) {
    struct stat st {};
    // access() alone would also accept a folder, where the execute bit means permission to enter.
    return ::stat(p.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(p.c_str(), X_OK) == 0;
  };
  if (nombre.empty()) return std::nullopt;
  if (nombre.find('/') != std::string_view::npos) {
    std::string p(nombre);
    return ejecutable(p) ? std::optional(p) : std::nullopt;
  }
  const char* ruta = std::getenv("PATH");
  std::string_view resto = ruta ? ruta : "/usr/local/bin:/usr/bin:/bin";
  while (true) {
    const auto fin = resto.find(':');
    std::string dir(resto.substr(0, fin));
    // An empty PATH entry, which by tradition means the current folder, is passed over.
    if (!dir.empty()) {
      std::string p = dir + "/" + std::string(nombre);
      if (ejecutable(p)) return p;
    }
    if (fin == std::string_view::npos) break;
    resto.remove_prefix(fin + 1);
  }
  return std::nullopt;
}

namespace {

// The child starts with no signal blocked and SIGPIPE and SIGCHLD as the system has them,
// whatever this thread had; `banderas` adds other spawn flags.
void senales_limpias(posix_spawnattr_t& attr, short banderas) {
  sigset_t vacio, por_defecto;
  sigemptyset(&vacio);
  sigemptyset(&por_defecto);
  sigaddset(&por_defecto, SIGPIPE);
  sigaddset(&por_defecto, SIGCHLD);
  posix_spawnattr_setsigmask(&attr, &vacio);
  // An ignored signal stays ignored through exec, so these two have to be reset by name.
  posix_spawnattr_setsigdefault(&attr, &por_defecto);
  posix_spawnattr_setflags(&attr, static_cast<short>(POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETSIGDEF | banderas));
}

// `fd_error` is the child's standard error, or -1 for /dev/null.
int lanzar_con(const std::string& programa, const std::vector<std::string>& argumentos,
               const std::vector<std::string>& entorno_extra, int fd_error) {
  // A copy, because envp needs writable pointers into its strings. It must not change once those
  // pointers are taken.
  std::vector<std::string> extra = entorno_extra;
  std::vector<char*> envp;
  for (char** e = environ; e && *e; ++e) {
    const std::string_view v(*e);
    // The comparison includes the "=": an extra "LANG=C" hides the inherited "LANG=es" but leaves
    // "LANGUAGE=es" alone. Without this the child would get the name twice.
    const bool tapada = std::any_of(extra.begin(), extra.end(), [&](const std::string& x) {
      const auto igual = x.find('=');
      return igual != std::string::npos && v.starts_with(std::string_view(x).substr(0, igual + 1));
    });
    if (!tapada) envp.push_back(*e);
  }
  for (auto& x : extra) envp.push_back(x.data());
  envp.push_back(nullptr);
  std::vector<std::string> todos{programa};
  todos.insert(todos.end(), argumentos.begin(), argumentos.end());
  std::vector<char*> argv;
  for (auto& a : todos) argv.push_back(a.data());
  argv.push_back(nullptr);

  posix_spawn_file_actions_t acciones;
  posix_spawnattr_t attr;
  posix_spawn_file_actions_init(&acciones);
  posix_spawnattr_init(&attr);
  // The actions run in the child in the order added: standard error is duplicated from fd_error
  // before the closing of everything from 3 up takes the original away.
  for (int fd = 0; fd <= 2; ++fd)
    if (fd == 2 && fd_error >= 0)
      posix_spawn_file_actions_adddup2(&acciones, fd_error, 2);
    else
      posix_spawn_file_actions_addopen(&acciones, fd, "/dev/null", fd == 0 ? O_RDONLY : O_WRONLY, 0);
  // Our sockets (the page server's, the X connection) must not live on in the child.
  posix_spawn_file_actions_addclosefrom_np(&acciones, 3);
  senales_limpias(attr, 0);
  pid_t pid = 0;
  // The program is looked up on this process's PATH, even when entorno_extra gives the child
  // another.
  const int r = ::posix_spawnp(&pid, programa.c_str(), &acciones, &attr, argv.data(), envp.data());
  posix_spawn_file_actions_destroy(&acciones);
  posix_spawnattr_destroy(&attr);
  // posix_spawnp returns the error number itself, so the message comes from r and not from errno.
  if (r != 0) throw std::runtime_error("No se pudo iniciar " + programa + ": " + std::strerror(r));
  return pid;
}

}  // namespace

int lanzar(const std::string& programa, const std::vector<std::string>& argumentos) {
  return lanzar_con(programa, argumentos, {}, -1);
}

int lanzar(const std::string& programa, const std::vector<std::string>& argumentos,
           const std::vector<std::string>& entorno_extra) {
  return lanzar_con(programa, argumentos, entorno_extra, -1);
}

Lanzado lanzar_con_salida_error(const std::string& programa, const std::vector<std::string>& argumentos) {
  int p[2] = {-1, -1};
  // Close-on-exec keeps both ends out of programs started meanwhile by other threads; a stray copy
  // of the write end would delay the end of the output.
  if (::pipe2(p, O_CLOEXEC) != 0) throw std::runtime_error(std::string("Sin tubería para ") + programa + ": " + std::strerror(errno));
  ::fcntl(p[0], F_SETFL, ::fcntl(p[0], F_GETFL) | O_NONBLOCK);
  // The read end has an owner before the launch, so a throw closes it. The write end is closed by
  // hand on both ways out: while this process held it, the reader would never see the end.
  Lanzado r{0, SalidaDeError(p[0])};
  try {
    r.pid = lanzar_con(programa, argumentos, {}, p[1]);
  } catch (...) {
    ::close(p[1]);
    throw;
  }
  ::close(p[1]);
  return r;
}

SalidaDeError::~SalidaDeError() {
  if (fd_ >= 0) ::close(fd_);
}

SalidaDeError::SalidaDeError(SalidaDeError&& o) noexcept
    : fd_(std::exchange(o.fd_, -1)), lineas_(std::move(o.lineas_)), parcial_(std::move(o.parcial_)) {}

SalidaDeError& SalidaDeError::operator=(SalidaDeError&& o) noexcept {
  if (this == &o) return *this;
  if (fd_ >= 0) ::close(fd_);
  fd_ = std::exchange(o.fd_, -1);
  lineas_ = std::move(o.lineas_);
  parcial_ = std::move(o.parcial_);
  return *this;
}

// Reads until the pipe has nothing more for now, which on this non-blocking descriptor shows as
// EAGAIN. The end of the output, or any other error, closes the descriptor, and later calls then
// do nothing; the lines already kept stay.
void SalidaDeError::leer() {
  std::array<char, 4096> b{};
  while (fd_ >= 0) {
    const ssize_t n = ::read(fd_, b.data(), b.size());
    if (n > 0) {
      tomar(std::string_view(b.data(), static_cast<std::size_t>(n)));
      continue;
    }
    if (n < 0 && errno == EINTR) continue;
    if (n == 0 || (errno != EAGAIN && errno != EWOULDBLOCK)) {
      ::close(fd_);
      fd_ = -1;
    }
    return;
  }
}

void SalidaDeError::tomar(std::string_view texto) {
  // parcial_ lives between calls, so a line split over two reads is joined. Past ANCHO the bytes
  // are dropped until the next newline, and "\r" is dropped anywhere, so "\r\n" ends a line like
  // "\n".
  for (const char c : texto) {
    if (c == '\n') {
      if (!parcial_.empty()) lineas_.push_back(std::exchange(parcial_, std::string()));
      // At most one line was added, so removing one is enough to restore the limit.
      if (lineas_.size() > LINEAS) lineas_.pop_front();
    } else if (c != '\r' && parcial_.size() < ANCHO) {
      parcial_ += c;
    }
  }
}

std::vector<std::string> SalidaDeError::ultimas() const {
  std::vector<std::string> r(lineas_.begin(), lineas_.end());
  if (!parcial_.empty()) r.push_back(parcial_);
  // Twelve full lines plus an unfinished one make 13; the oldest gives way.
  if (r.size() > LINEAS) r.erase(r.begin(), r.end() - static_cast<std::ptrdiff_t>(LINEAS));
  return r;
}

Salida correr(const std::vector<std::string>& argv, std::chrono::milliseconds plazo, std::size_t tope) {
  using std::chrono::steady_clock;
  // Returned as it stands, with fin at sin_empezar, when argv is empty or the pipe or the launch
  // fails.
  Salida r;
  if (argv.empty()) return r;
  int tubo[2];
  if (::pipe2(tubo, O_CLOEXEC) != 0) return r;
  posix_spawn_file_actions_t acciones;
  posix_spawnattr_t attr;
  posix_spawn_file_actions_init(&acciones);
  posix_spawnattr_init(&attr);
  posix_spawn_file_actions_addopen(&acciones, 0, "/dev/null", O_RDONLY, 0);
  posix_spawn_file_actions_adddup2(&acciones, tubo[1], 1);
  posix_spawn_file_actions_addopen(&acciones, 2, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addclosefrom_np(&acciones, 3);
  // Its own group, so that a stuck program goes with whatever it started.
  posix_spawnattr_setpgroup(&attr, 0);
  // The flags are set in one call, so the process group's flag has to go along with the signal
  // ones.
  senales_limpias(attr, POSIX_SPAWN_SETPGROUP);
  std::vector<char*> a;
  for (const auto& s : argv) a.push_back(const_cast<char*>(s.c_str()));
  a.push_back(nullptr);
  pid_t pid = -1;
  const int e = argv[0].find('/') == std::string::npos
                    ? ::posix_spawnp(&pid, argv[0].c_str(), &acciones, &attr, a.data(), environ)
                    : ::posix_spawn(&pid, argv[0].c_str(), &acciones, &attr, a.data(), environ);
  posix_spawn_file_actions_destroy(&acciones);
  posix_spawnattr_destroy(&attr);
  ::close(tubo[1]);
  if (e != 0) {
    ::close(tubo[0]);
    return r;
  }
  // The time starts to count once the program has been launched.
  const auto fin = steady_clock::now() + plazo;
  // Read until the output closes, then wait for the program; both within the one time.
  bool abierto = true;
  int st = 0;
  for (;;) {
    const auto resto = std::chrono::duration_cast<std::chrono::milliseconds>(fin - steady_clock::now()).count();
    if (abierto) {
      pollfd p{tubo[0], POLLIN, 0};
      // Waits in slices of at most 50 ms, so that the child's end is noticed even when the pipe
      // stays silent or is held open by another process. Past the deadline resto is negative and
      // becomes 0.
      const int listo = ::poll(&p, 1, static_cast<int>(std::clamp<long long>(resto, 0, 50)));
      if (listo > 0) {
        char b[512];
        const ssize_t n = ::read(tubo[0], b, sizeof b);
        // Output past `tope` is still read and thrown away; otherwise the pipe would fill and the
        // program would block on its writes. With 4000 bytes kept of 4096, a read of 512 adds just
        // 96.
        if (n == 0 || (n < 0 && errno != EINTR && errno != EAGAIN)) abierto = false;
        else if (n > 0 && r.texto.size() < tope)
          r.texto.append(b, std::min(static_cast<std::size_t>(n), tope - r.texto.size()));
      }
    } else if (resto > 0) {
      ::poll(nullptr, 0, static_cast<int>(std::min<long long>(resto, 10)));
    }
    // Asked before the deadline is checked, so a program found ended at the last moment counts as
    // terminado.
    if (::waitpid(pid, &st, WNOHANG) == pid) {
      // What it wrote before it ended may still be in the pipe: read without waiting on a
      // process it left behind that holds the pipe open.
      if (abierto) {
        for (char b[512];;) {
          pollfd p{tubo[0], POLLIN, 0};
          if (::poll(&p, 1, 0) <= 0) break;
          const ssize_t n = ::read(tubo[0], b, sizeof b);
          if (n <= 0) break;
          if (r.texto.size() < tope) r.texto.append(b, std::min(static_cast<std::size_t>(n), tope - r.texto.size()));
        }
      }
      r.fin = Salida::Fin::terminado;
      // A program ended by a signal is also terminado, with -1 as its code.
      r.codigo = WIFEXITED(st) ? WEXITSTATUS(st) : -1;
      break;
    }
    if (steady_clock::now() >= fin) {
      ::kill(-pid, SIGKILL);
      // After SIGKILL to the whole group, this waits without a limit so that no zombie is left,
      // starting again when a signal interrupts it. The text read so far stays in the answer.
      while (::waitpid(pid, &st, 0) < 0 && errno == EINTR) {
      }
      r.fin = Salida::Fin::plazo;
      break;
    }
  }
  ::close(tubo[0]);
  return r;
}

bool hijo_vivo(int pid) {
  // Zero and negative ids would make waitpid wait for a group or for any child, and could reap
  // someone else's.
  if (pid <= 0) return false;
  int st = 0;
  const pid_t r = ::waitpid(pid, &st, WNOHANG);
  // 0 means a child that has not ended. An id already reaped, or one that is not our child, gives
  // -1 and so reads false.
  return r == 0;
}

bool proceso_vivo(int pid) {
  if (pid <= 0) return false;
  // Signal 0 sends nothing and only checks the id; EPERM means that the process exists but belongs
  // to another user. A child of ours that ended but was not yet reaped still counts as alive here,
  // unlike in hijo_vivo().
  return ::kill(pid, 0) == 0 || errno == EPERM;
}

}  // namespace plataforma
