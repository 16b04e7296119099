// What the user's terminal shows while the program plays: nothing from the media library's
// modules or the libraries under them. The window opens with the program's own choice of
// decoders (not the tests' own), plays a film and a live channel, and the process's stderr,
// caught meanwhile, holds no word of theirs. Nor does a desktop helper that fails speak there,
// nor an error the program logs while its data folder cannot be written; and the screensaver
// stays off while a channel plays.
#include "ventana_medios.h"

#include "app/carpetas.h"
#include "app/registro.h"
#include "gui/inicio_teclado.h"
#include "gui/teclado_x.h"
#include "reproduccion/ventana/vlc.h"
#include "soporte/carpeta_temporal.h"
#include "ui/barra_superior.h"

#include <X11/Xlib.h>
#include <X11/extensions/scrnsaver.h>
#include <sys/mount.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

// The process's stderr goes to a file of its own while this lives; `texto` reads what came.
class Terminal {
 public:
  Terminal() : archivo_(std::tmpfile()) {
    std::fflush(stderr);
    guardado_ = ::dup(2);
    ::dup2(::fileno(archivo_), 2);
  }
  ~Terminal() {
    soltar();
    std::fclose(archivo_);
  }
  Terminal(const Terminal&) = delete;
  Terminal& operator=(const Terminal&) = delete;
  void soltar() {
    if (guardado_ < 0) return;
    std::fflush(stderr);
    ::dup2(guardado_, 2);
    ::close(guardado_);
    guardado_ = -1;
  }
  std::string texto() {
    std::fflush(stderr);
    std::string r;
    std::rewind(archivo_);
    std::array<char, 4096> b{};
    for (std::size_t n; (n = std::fread(b.data(), 1, b.size(), archivo_)) > 0;) r.append(b.data(), n);
    return r;
  }

 private:
  std::FILE* archivo_;
  int guardado_ = -1;
};

class TerminalLimpia : public VentanaMedios {
 protected:
  TerminalLimpia() : VentanaMedios([] {
    fakes::OpcionesXtream op;
    op.catalogo.canales = 2;
    op.catalogo.peliculas = 1;
    return op;
  }()) {}
  Reproductor& r() { return *a->reproductor(); }
  bool con_cuadros() {
    return nucleo::bombear_hasta([&] {
      std::array<int64_t, 6> seis{};
      return !r().vlc_ocupado() && r().jugador() && r().jugador()->estadisticas(seis) && seis[4] > 0;
    }, 30000);
  }
};

TEST_F(TerminalLimpia, ReproducirNoEscribeEnLaTerminal) {
  // The tests' own "no hardware decoding" is left out: the program chooses, as for a user.
  Reproductor::opciones_extra() = {"--aout=adummy", "--gl=none", "--gles2=none"};
  Terminal t;
  ASSERT_NO_FATAL_FAILURE(abrir_conectado());
  ASSERT_NO_FATAL_FAILURE(reproducir(pelicula_que([](const fakes::EntradaXtream&) { return true; })));
  EXPECT_TRUE(con_cuadros()) << "the film shows pictures";
  ASSERT_NO_FATAL_FAILURE(reproducir(canal(0)));
  EXPECT_TRUE(con_cuadros()) << "the channel shows pictures";
  r().detener("");
  const std::string dicho = t.texto();
  t.soltar();
  EXPECT_EQ(dicho.find("VDPAU"), std::string::npos) << dicho;
  EXPECT_EQ(dicho.find("libva"), std::string::npos) << dicho;
}

// The screensaver of the test's display, as its own X connection sees it, set to start after
// one idle second while this lives; the earlier setting comes back after it.
class SalvapantallasCorto {
 public:
  SalvapantallasCorto() : d_(XOpenDisplay(nullptr)) {
    if (!d_) return;
    XGetScreenSaver(d_, &espera_, &intervalo_, &blanco_, &exponer_);
    XSetScreenSaver(d_, 1, 0, DefaultBlanking, DefaultExposures);
    XResetScreenSaver(d_);
    XSync(d_, False);
  }
  ~SalvapantallasCorto() {
    if (!d_) return;
    XSetScreenSaver(d_, espera_, intervalo_, blanco_, exponer_);
    XForceScreenSaver(d_, ScreenSaverReset);
    XCloseDisplay(d_);
  }
  SalvapantallasCorto(const SalvapantallasCorto&) = delete;
  SalvapantallasCorto& operator=(const SalvapantallasCorto&) = delete;
  bool listo() const { return d_ != nullptr; }
  // As a key or the mouse would: the screensaver ends and its wait starts again.
  void despertar() {
    XForceScreenSaver(d_, ScreenSaverReset);
    XSync(d_, False);
  }
  XScreenSaverInfo leer() const {
    XScreenSaverInfo i{};
    XScreenSaverQueryInfo(d_, DefaultRootWindow(d_), &i);
    return i;
  }

 private:
  Display* d_;
  int espera_ = 0, intervalo_ = 0, blanco_ = 0, exponer_ = 0;
};

// A desktop without `xset`: its `xdg-screensaver` says so on stderr at every call, and leaves
// a line in a file of its folder for each one.
class EscritorioSinXset {
 public:
  EscritorioSinXset() : camino_(std::getenv("PATH") ? std::getenv("PATH") : "") {
    const auto guion = dir_.ruta() / "xdg-screensaver";
    std::ofstream(guion) << "#!/bin/sh\necho \"$*\" >> \"$0.llamadas\"\n"
                            "echo \"$0: 1: xset: not found\" >&2\nexit 127\n";
    std::filesystem::permissions(guion, std::filesystem::perms::owner_all);
    ::setenv("PATH", (dir_.ruta().string() + ":" + camino_).c_str(), 1);
  }
  ~EscritorioSinXset() { ::setenv("PATH", camino_.c_str(), 1); }
  EscritorioSinXset(const EscritorioSinXset&) = delete;
  EscritorioSinXset& operator=(const EscritorioSinXset&) = delete;
  bool llamado() const { return std::filesystem::exists(dir_.ruta() / "xdg-screensaver.llamadas"); }

 private:
  CarpetaTemporal dir_;
  std::string camino_;
};

// The media library's screensaver modules mapped into this process, one a line.
std::string modulos_de_salvapantallas() {
  std::ifstream maps("/proc/self/maps");
  std::string r;
  for (std::string l; std::getline(maps, l);)
    if (l.find("screensaver_plugin") != std::string::npos && r.find(l.substr(l.rfind('/'))) == std::string::npos)
      r += l.substr(l.rfind('/')) + "\n";
  return r;
}

// A channel plays on a desktop whose screensaver helper fails: the terminal stays quiet and
// the screensaver does not start, though nobody touches the keyboard or the mouse for longer
// than the screensaver's wait.
TEST_F(TerminalLimpia, UnCanalEnUnEscritorioSinXsetNoDespiertaAlSalvapantallas) {
  Reproductor::opciones_extra() = {"--aout=adummy", "--gl=none", "--gles2=none"};
  poner_entorno("DBUS_SESSION_BUS_ADDRESS", "");  // no desktop service: the helper is the way left
  EscritorioSinXset escritorio;
  SalvapantallasCorto salvapantallas;
  ASSERT_TRUE(salvapantallas.listo());
  Terminal t;
  ASSERT_NO_FATAL_FAILURE(abrir_conectado());
  ASSERT_NO_FATAL_FAILURE(reproducir(canal(0)));
  ASSERT_TRUE(con_cuadros()) << "the channel shows pictures";
  // The user's last touch, once the picture is out; then the screensaver's wait, three times
  // over, with no input.
  salvapantallas.despertar();
  ASSERT_NE(salvapantallas.leer().state, ScreenSaverOn);
  ASSERT_TRUE(nucleo::bombear_hasta([&] { return salvapantallas.leer().idle >= 3000; }, 30000));
  EXPECT_TRUE(con_cuadros()) << "the channel still plays";
  EXPECT_NE(salvapantallas.leer().state, ScreenSaverOn) << "the screensaver started while the channel played";
  r().detener("");
  const std::string dicho = t.texto();
  t.soltar();
  EXPECT_EQ(dicho, "");
  EXPECT_FALSE(escritorio.llamado()) << "the media library's own helper ran";
  // Its helpers first speak half a minute into the picture, and every half minute after: they
  // must not be there at all.
  EXPECT_EQ(modulos_de_salvapantallas(), "");
}

// A data folder that cannot be written (the same folder mounted again read-only, in a mount
// namespace of this test alone), opened as a start opens it: the window says that its settings
// are not saved, and the errors it logs meanwhile, which the log cannot take, do not reach the
// terminal.
TEST_F(TerminalLimpia, UnaCarpetaDeDatosDeSoloLecturaNoEscribeEnLaTerminal) {
  const char* que = "TerminalLimpia.UnaCarpetaDeDatosDeSoloLecturaNoEscribeEnLaTerminal";
  if (!std::getenv("KUVO_PRUEBA_SOLO_LECTURA")) {
    if (::geteuid() != 0) GTEST_SKIP() << "mounting over the data folder needs root";
    const std::string yo = std::filesystem::read_symlink("/proc/self/exe").string();
    const std::string orden = "KUVO_PRUEBA_SOLO_LECTURA=1 unshare --mount --propagation private '" + yo +
                              "' --gtest_filter=" + que + " >/dev/null 2>&1";
    EXPECT_EQ(std::system(orden.c_str()), 0) << "run it alone for its output: KUVO_PRUEBA_SOLO_LECTURA=1 unshare "
                                                "--mount --propagation private ... --gtest_filter=" << que;
    return;
  }
  Reproductor::opciones_extra() = {"--aout=adummy", "--gl=none", "--gles2=none"};
  const auto carpeta = app::CONFIG_FILE.parent_path();
  ASSERT_EQ(::mount(carpeta.c_str(), carpeta.c_str(), nullptr, MS_BIND, nullptr), 0) << std::strerror(errno);
  ASSERT_EQ(::mount(nullptr, carpeta.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr), 0)
      << std::strerror(errno);
  Terminal t;
  app::abrir_registro(app::LOG_FILE);
  // The notice waits for its answer in an event loop of its own: it is read and answered from
  // a timer.
  std::string aviso;
  tk::Dueno d;
  std::function<void()> tic = [&] {
    const std::string top = inicio_teclado::ventana_que_empieza(".modal");
    if (!top.empty() && aviso.empty()) {
      aviso = tk::llamar({top + ".cuerpo.m", "cget", "-text"}).str();
      tk::llamar_si_vive({"focus", "-force", top});
    }
    if (!top.empty() && teclado_x::con_teclado(top)) teclado_x::teclear({"Return"});
    d.despues(100, tic);
  };
  d.despues(100, tic);
  ASSERT_NO_FATAL_FAILURE(abrir_conectado());
  a->guardar_config();
  ASSERT_TRUE(nucleo::bombear_hasta([&] { return !a->esqueleto()->barra().lbl_sin_guardar().empty(); }, 30000))
      << "the window says its settings are not saved";
  EXPECT_TRUE(aviso.starts_with("No se pueden guardar los ajustes: ")) << aviso;
  ASSERT_NO_FATAL_FAILURE(reproducir(canal(0)));
  app::log_error("una línea más para el registro");
  const std::string dicho = t.texto();
  t.soltar();
  EXPECT_EQ(dicho, "");
}

}  // namespace
