/*
 * Checks the folder functions of plataforma by setting environment variables, calling a function
 * and comparing the path it returns. EntornoTemporal puts the variables back at the end of each
 * scope, and CarpetaTemporal gives a case a folder of its own wherever files must exist. The first
 * tests cover paths worked out from XDG variables, from user-dirs.dirs and from KUVO_PROGRAMA. The
 * later ones cover creating a folder, with its permission bits, and the rule that asking for a
 * path creates nothing.
 */
#include "plataforma/carpetas.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fstream>

#include "entorno.h"
#include "soporte/carpeta_temporal.h"

namespace {

namespace fs = std::filesystem;
using plataforma::carpeta_datos;
using plataforma::carpeta_ejecucion;
using plataforma::carpeta_local;

TEST(Carpetas, XdgConValoresYSinEllos) {
  struct Caso {
    const char* var;
    std::optional<std::string> valor;
    // A plain function pointer lets one table drive the three folder functions, since none takes
    // an argument.
    fs::path (*f)();
    fs::path esperado;
  };
  // The fallback for the runtime folder carries the user id, so two users sharing /tmp get
  // different paths.
  const std::string uid = std::to_string(getuid());
  // An empty or relative value counts as unset: "relativa/no" gives the path under HOME, not one
  // under the current directory.
  const Caso casos[] = {
      {"XDG_DATA_HOME", "/datos/xdg", carpeta_datos, "/datos/xdg/KuvoTV"},
      {"XDG_DATA_HOME", std::nullopt, carpeta_datos, "/home/prueba/.local/share/KuvoTV"},
      {"XDG_DATA_HOME", "", carpeta_datos, "/home/prueba/.local/share/KuvoTV"},
      {"XDG_DATA_HOME", "relativa/no", carpeta_datos, "/home/prueba/.local/share/KuvoTV"},
      {"XDG_STATE_HOME", "/estado", carpeta_local, "/estado/KuvoTV"},
      {"XDG_STATE_HOME", std::nullopt, carpeta_local, "/home/prueba/.local/state/KuvoTV"},
      {"XDG_RUNTIME_DIR", "/run/user/4242", carpeta_ejecucion, "/run/user/4242/KuvoTV"},
      {"XDG_RUNTIME_DIR", std::nullopt, carpeta_ejecucion, "/tmp/kuvotv-" + uid},
  };
  for (const Caso& c : casos) {
    // An unset variable prints as "(sin)" and an empty one as nothing, so the two cases can be
    // told apart in a failure.
    SCOPED_TRACE(testing::Message() << c.var << "=" << c.valor.value_or("(sin)"));
    // Made anew for each case, so a variable set by one row is restored before the next row runs.
    EntornoTemporal e;
    e.poner("HOME", "/home/prueba");
    e.poner(c.var, c.valor);
    EXPECT_EQ(c.f(), c.esperado);
  }
}

TEST(Carpetas, ImagenesDesdeUserDirs) {
  struct Caso {
    const char* contenido;  // nullptr: no file
    const char* esperado;   // relative to HOME unless absolute
  };
  // Commented lines and other keys are passed over, leading spaces are accepted, and \" inside the
  // value becomes a plain quote. A value that is relative or badly quoted falls back to Pictures.
  const Caso casos[] = {
      {nullptr, "Pictures"},
      {"XDG_PICTURES_DIR=\"$HOME/Imágenes\"\n", "Imágenes"},
      {"# XDG_PICTURES_DIR=\"$HOME/no\"\nXDG_DESKTOP_DIR=\"$HOME/Escritorio\"\n  XDG_PICTURES_DIR=\"$HOME/Fotos\"\n",
       "Fotos"},
      {"XDG_PICTURES_DIR=\"/srv/fotos\"\n", "/srv/fotos"},
      {"XDG_PICTURES_DIR=\"$HOME/Mis \\\"fotos\\\"\"\n", "Mis \"fotos\""},
      {"XDG_PICTURES_DIR=\"$HOME\"\n", "Pictures"},   // home itself: not set up
      {"XDG_PICTURES_DIR=\"$HOME/\"\n", "Pictures"},
      {"XDG_PICTURES_DIR=\"relativa\"\n", "Pictures"},
      {"XDG_PICTURES_DIR=\"$HOME/sin cerrar\n", "Pictures"},
      {"XDG_PICTURES_DIR=$HOME/sin comillas\n", "Pictures"},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.contenido ? c.contenido : "(sin archivo)");
    // Declared before the environment, so it is destroyed after it: HOME stops pointing here while
    // the folder object still lives.
    CarpetaTemporal t;
    EntornoTemporal e;
    e.poner("HOME", t.ruta().string());
    // A value inherited from the session running the tests would send the lookup away from the
    // .config folder written below.
    e.poner("XDG_CONFIG_HOME", std::nullopt);
    if (c.contenido) {
      fs::create_directories(t / ".config");
      std::ofstream(t / ".config" / "user-dirs.dirs") << c.contenido;
    }
    // "Fotos" is expected inside the temporary home, while "/srv/fotos" is expected as it stands.
    const fs::path esperado = fs::path(c.esperado).is_absolute() ? fs::path(c.esperado) : t / c.esperado;
    EXPECT_EQ(plataforma::carpeta_imagenes(), esperado);
  }
  // XDG_CONFIG_HOME moves the file.
  CarpetaTemporal t;
  EntornoTemporal e;
  e.poner("HOME", t.ruta().string());
  e.poner("XDG_CONFIG_HOME", (t / "otra").string());
  fs::create_directories(t / "otra");
  std::ofstream(t / "otra" / "user-dirs.dirs") << "XDG_PICTURES_DIR=\"$HOME/Otra\"\n";
  // $HOME in the file still means HOME: the result is Otra directly under t, not under the "otra"
  // folder that holds the file.
  EXPECT_EQ(plataforma::carpeta_imagenes(), t / "Otra");
}

TEST(Carpetas, ProgramaTieneSusRecursos) {
  EntornoTemporal e;
  e.poner("KUVO_PROGRAMA", "/opt/kuvo/share/kuvotv");
  EXPECT_EQ(plataforma::carpeta_programa(), "/opt/kuvo/share/kuvotv");
  EXPECT_EQ(plataforma::carpeta_generados(), "/opt/kuvo/share/kuvotv") << "a program folder holds both kinds";
  // The destructor still restores the value from before the test, because only the first change of
  // a variable is remembered.
  e.poner("KUVO_PROGRAMA", std::nullopt);
  EXPECT_TRUE(fs::is_directory(plataforma::carpeta_programa() / "assets")) << plataforma::carpeta_programa();
  // Run from the build: what the build draws is in the build folder, the source tree keeps
  // only what is committed.
  const fs::path generados = plataforma::carpeta_generados();
  EXPECT_EQ(generados, fs::path(KUVO_BINARIOS));
  EXPECT_TRUE(fs::is_directory(generados / "assets" / "escenas")) << generados;
  EXPECT_TRUE(fs::exists(plataforma::carpeta_programa() / "assets" / "logo.png"));
}

// Permission bits of the entry itself: lstat does not follow a symbolic link. If the call fails,
// the zeroed struct makes the result 0, which matches no mode expected here.
mode_t modo(const fs::path& p) {
  struct stat st {};
  ::lstat(p.c_str(), &st);
  return st.st_mode & 0777;
}

TEST(Carpetas, CrearCarpetaPrivada) {
  CarpetaTemporal t;
  // Neither "a" nor "b" exists yet, so the call has to create the parents too.
  const fs::path nueva = t / "a" / "b" / "KuvoTV";
  EXPECT_TRUE(plataforma::crear_carpeta(nueva, true));
  EXPECT_EQ(modo(nueva), 0700u);
  EXPECT_TRUE(plataforma::crear_carpeta(nueva, true));  // again: fine

  const fs::path abierta = t / "abierta";
  fs::create_directory(abierta);
  ::chmod(abierta.c_str(), 0755);
  // A folder that already exists with wider permissions is accepted but tightened, here from 0755
  // to 0700.
  EXPECT_TRUE(plataforma::crear_carpeta(abierta, true));
  EXPECT_EQ(modo(abierta), 0700u);

  // Something else under that name is never taken as the folder.
  fs::create_directory_symlink(nueva, t / "enlace");
  // The link leads to a folder that would pass by itself, so the refusal comes from the link
  // alone.
  EXPECT_FALSE(plataforma::crear_carpeta(t / "enlace", true));
  std::ofstream(t / "archivo") << "x";
  EXPECT_FALSE(plataforma::crear_carpeta(t / "archivo"));

  const fs::path normal = t / "normal";
  EXPECT_TRUE(plataforma::crear_carpeta(normal));
  EXPECT_TRUE(fs::is_directory(normal));
}

TEST(Carpetas, SoloCalculanNoCrean) {
  CarpetaTemporal t;
  EntornoTemporal e;
  e.poner("XDG_DATA_HOME", (t / "d").string());
  e.poner("XDG_STATE_HOME", (t / "s").string());
  e.poner("XDG_RUNTIME_DIR", (t / "r").string());
  plataforma::carpeta_datos();
  plataforma::carpeta_local();
  plataforma::carpeta_ejecucion();
  // All three variables point inside t, so a folder created by any of the calls would show up
  // here.
  EXPECT_TRUE(fs::is_empty(t.ruta()));
}

}  // namespace
