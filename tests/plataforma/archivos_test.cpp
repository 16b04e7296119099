// The atomic write: a writer killed at any moment leaves the old file or the new one, a failed
// write leaves the file as it was and no temporary file behind. Reading a whole file.
#include "plataforma/archivos.h"

#include "soporte/carpeta_temporal.h"
#include "soporte/leer_archivo.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <random>
#include <sstream>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using soporte::leer;

std::vector<std::string> nombres(const fs::path& carpeta) {
  std::vector<std::string> r;
  for (const auto& e : fs::directory_iterator(carpeta)) r.push_back(e.path().filename().string());
  return r;
}

// Version n of the file: its number, then a body whose length and letters depend on n, so that
// a torn or mixed file cannot pass for a whole one.
std::string version(std::int64_t n) {
  std::string r = std::to_string(n) + "\n";
  r.append(3000 + static_cast<std::size_t>(n % 11) * 4096, static_cast<char>('a' + n % 26));
  return r;
}

TEST(EscribirAtomico, ReemplazaYNoDejaTemporales) {
  CarpetaTemporal c;
  const fs::path f = c / "datos.json";
  plataforma::escribir_atomico(f, "uno");
  plataforma::escribir_atomico(f, "dos, más largo");
  EXPECT_EQ(leer(f), "dos, más largo");
  plataforma::escribir_atomico(f, "");
  EXPECT_EQ(leer(f), "");
  plataforma::escribir_atomico(c / "privado", "x", {.modo = 0600});
  EXPECT_EQ(fs::status(c / "privado").permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write);
  EXPECT_EQ(nombres(c.ruta()).size(), 2u);
}

// A whole file comes back to the byte, across the pieces it is read in; what cannot be read
// gives nothing (a folder too, which opens but does not read).
TEST(LeerTodo, ElArchivoEnteroONada) {
  CarpetaTemporal c;
  std::string grande;
  for (int i = 0; i < (1 << 17) + 7; ++i) grande.push_back(static_cast<char>(i * 7 % 256));
  for (const std::string& contenido : {std::string(), std::string("a\0b", 3), grande}) {
    plataforma::escribir_atomico(c / "f", contenido);
    const auto t = plataforma::leer_todo(c / "f");
    ASSERT_TRUE(t) << contenido.size();
    EXPECT_TRUE(*t == contenido) << contenido.size() << " bytes, " << t->size() << " leídos";
  }
  EXPECT_FALSE(plataforma::leer_todo(c / "no_existe"));
  EXPECT_FALSE(plataforma::leer_todo(c.ruta()));
}

// Two installed trees swap their names in one step; a missing one leaves the other as it was.
TEST(Intercambiar, DosCarpetasCambianDeNombre) {
  CarpetaTemporal c;
  for (const char* n : {"instalada", "nueva"}) {
    fs::create_directories(c / n / "bin");
    std::ofstream(c / n / "bin" / "marca") << n;
  }
  const int r = plataforma::intercambiar(c / "nueva", c / "instalada");
  if (r == EINVAL || r == ENOSYS || r == ENOTSUP) GTEST_SKIP() << "this file system has no swap: " << std::strerror(r);
  ASSERT_EQ(r, 0) << std::strerror(r);
  EXPECT_EQ(leer(c / "instalada" / "bin" / "marca"), "nueva");
  EXPECT_EQ(leer(c / "nueva" / "bin" / "marca"), "instalada");
  EXPECT_EQ(plataforma::intercambiar(c / "nueva", c / "ninguna"), ENOENT);
  EXPECT_EQ(leer(c / "nueva" / "bin" / "marca"), "instalada");
}

TEST(EscribirAtomico, UnFalloDejaElArchivoComoEstaba) {
  struct Caso {
    const char* nombre;
    plataforma::Escritor escribir;
    plataforma::OpcionesEscritura op;
  };
  const std::vector<Caso> casos = {
      {"el escritor falla", [](int fd) { return plataforma::escribir_todo(fd, "a medias") && (errno = ENOSPC, false); }, {}},
      {"el escritor lanza", [](int) -> bool { throw std::runtime_error("x"); }, {}},
      {"el paso previo lanza", [](int fd) { return plataforma::escribir_todo(fd, "nuevo"); },
       {.antes_de_colocar = [] { throw std::system_error(EIO, std::generic_category()); }}},
      {"el cambio de nombre falla", [](int fd) { return plataforma::escribir_todo(fd, "nuevo"); },
       {.renombrar = [](const char*, const char*) { return EACCES; }}},
  };
  for (const auto& caso : casos) {
    CarpetaTemporal c;
    const fs::path f = c / "datos";
    plataforma::escribir_atomico(f, "viejo");
    EXPECT_ANY_THROW(plataforma::escribir_atomico(f, caso.escribir, caso.op)) << caso.nombre;
    EXPECT_EQ(leer(f), "viejo") << caso.nombre;
    EXPECT_EQ(nombres(c.ruta()), std::vector<std::string>{"datos"}) << caso.nombre;
  }
  // A folder that does not exist: nothing to write into, nothing made.
  CarpetaTemporal c;
  EXPECT_THROW(plataforma::escribir_atomico(c / "no" / "hay", "x"), std::system_error);
  EXPECT_TRUE(nombres(c.ruta()).empty());
}

TEST(EscribirTodo, SigueTrasEscriturasCortas) {
  // A pipe smaller than the data, drained by a reader: the writer must loop.
  int tubo[2];
  ASSERT_EQ(::pipe(tubo), 0);
  ::fcntl(tubo[1], F_SETPIPE_SZ, 4096);
  const std::string datos = version(7) + version(8);
  pid_t lector = ::fork();
  ASSERT_GE(lector, 0);
  if (lector == 0) {
    ::close(tubo[0]);
    ::_exit(plataforma::escribir_todo(tubo[1], datos) ? 0 : 1);
  }
  ::close(tubo[1]);
  std::string leido;
  char buf[1000];
  for (ssize_t n; (n = ::read(tubo[0], buf, sizeof buf)) > 0;) leido.append(buf, static_cast<std::size_t>(n));
  ::close(tubo[0]);
  int estado = 0;
  ::waitpid(lector, &estado, 0);
  EXPECT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0);
  EXPECT_EQ(leido, datos);

  // A closed reader: a failure, not a silent success.
  ASSERT_EQ(::pipe(tubo), 0);
  ::close(tubo[0]);
  auto antes = ::signal(SIGPIPE, SIG_IGN);
  EXPECT_FALSE(plataforma::escribir_todo(tubo[1], "x"));
  EXPECT_EQ(errno, EPIPE);
  ::signal(SIGPIPE, antes);
  ::close(tubo[1]);
}

// A child that writes versions n+1, n+2, ... of `archivo` for ever, telling the parent the
// number of each one before it starts writing it.
[[noreturn]] void escritor(const fs::path& archivo, std::int64_t n, int aviso) {
  try {
    for (;;) {
      ++n;
      if (::write(aviso, &n, sizeof n) != sizeof n) ::_exit(3);
      plataforma::escribir_atomico(archivo, version(n));
    }
  } catch (...) {
    ::_exit(2);
  }
}

TEST(EscribirAtomico, MatadoEnCualquierMomentoDejaElViejoOElNuevo) {
  // A kill leaves the page cache in place, so a memory-backed folder tests the same thing faster.
  CarpetaTemporal c(fs::is_directory("/dev/shm") ? fs::path("/dev/shm") : fs::temp_directory_path());
  const fs::path f = c / "datos";
  plataforma::escribir_atomico(f, version(0));
  std::int64_t ultimo = 0;  // the last version a child began to write
  std::mt19937 azar(20240612);
  for (int ronda = 0; ronda < 200; ++ronda) {
    SCOPED_TRACE("ronda " + std::to_string(ronda));
    int tubo[2];
    ASSERT_EQ(::pipe2(tubo, O_CLOEXEC), 0);
    const pid_t hijo = ::fork();
    ASSERT_GE(hijo, 0);
    if (hijo == 0) {
      ::close(tubo[0]);
      escritor(f, ultimo, tubo[1]);
    }
    ::close(tubo[1]);
    // Let the child begin one or two writes, then kill it a random moment later.
    const int meta = std::uniform_int_distribution<int>(1, 2)(azar);
    int vistos = 0;
    std::string resto;
    auto leer_avisos = [&] {
      char buf[4096];
      const ssize_t n = ::read(tubo[0], buf, sizeof buf);
      if (n <= 0) return false;
      resto.append(buf, static_cast<std::size_t>(n));
      for (; resto.size() >= sizeof ultimo; ++vistos) {
        std::memcpy(&ultimo, resto.data(), sizeof ultimo);
        resto.erase(0, sizeof ultimo);
      }
      return true;
    };
    while (vistos < meta) {
      pollfd p{tubo[0], POLLIN, 0};
      if (::poll(&p, 1, 30000) != 1 || !leer_avisos()) {
        ::kill(hijo, SIGKILL);
        ::waitpid(hijo, nullptr, 0);
        FAIL() << "el escritor no avanza";
      }
    }
    // A random moment of the writing child to kill it at: the crash lands anywhere in a write.
    ::usleep(static_cast<useconds_t>(std::uniform_int_distribution<int>(0, 2000)(azar)));
    ::kill(hijo, SIGKILL);
    int estado = 0;
    ::waitpid(hijo, &estado, 0);
    ASSERT_TRUE(WIFSIGNALED(estado)) << "salida " << WEXITSTATUS(estado);
    while (leer_avisos()) {
    }
    ::close(tubo[0]);

    const std::string hay = leer(f);
    ASSERT_TRUE(hay == version(ultimo) || hay == version(ultimo - 1))
        << "ni la versión " << ultimo << " ni la anterior: " << hay.substr(0, hay.find('\n')) << ", "
        << hay.size() << " bytes";
    ultimo = std::stoll(hay);
  }
  // Killed writers leave their temporary files; the file itself is never one of them.
  for (const auto& n : nombres(c.ruta())) EXPECT_TRUE(n == "datos" || n.ends_with(".tmp")) << n;
}

}  // namespace
