// The whole program under Xvfb: the splash, the main window, the close through the window
// manager; and the close itself when the media library hangs.
#include "entorno_nucleo.h"

#include "app/config.h"
#include "app/ventana/app.h"
#include "gui/app_por_dentro.h"
#include "soporte/cierre_x11.h"
#include "soporte/esperar.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>
#include <thread>
#include <vector>

extern char** environ;

namespace {

namespace fs = std::filesystem;

struct Ventana {
  Window id = 0;
  std::string nombre;
  bool visible = false;
  bool sin_marco = false;  // override-redirect
  int ancho = 0, alto = 0;
};

// Every window of the screen, depth first.
std::vector<Ventana> ventanas(Display* d) {
  std::vector<Ventana> r;
  std::vector<Window> pendientes = {DefaultRootWindow(d)};
  while (!pendientes.empty()) {
    Window w = pendientes.back();
    pendientes.pop_back();
    Window raiz, padre, *hijos = nullptr;
    unsigned n = 0;
    if (XQueryTree(d, w, &raiz, &padre, &hijos, &n)) {
      for (unsigned i = 0; i < n; ++i) pendientes.push_back(hijos[i]);
      if (hijos) XFree(hijos);
    }
    Ventana v{w};
    char* nombre = nullptr;
    if (XFetchName(d, w, &nombre) && nombre) {
      v.nombre = nombre;
      XFree(nombre);
    }
    XWindowAttributes a{};
    if (XGetWindowAttributes(d, w, &a)) {
      v.visible = a.map_state == IsViewable;
      v.sin_marco = a.override_redirect;
      v.ancho = a.width;
      v.alto = a.height;
    }
    r.push_back(v);
  }
  return r;
}

std::vector<std::string> atomos(Display* d, Window w, const char* propiedad) {
  std::vector<std::string> r;
  Atom tipo;
  int formato;
  unsigned long n = 0, resto = 0;
  unsigned char* datos = nullptr;
  if (XGetWindowProperty(d, w, XInternAtom(d, propiedad, False), 0, 64, False, XA_ATOM, &tipo, &formato, &n, &resto,
                         &datos) == Success &&
      datos) {
    auto* a = reinterpret_cast<Atom*>(datos);
    for (unsigned long i = 0; i < n; ++i) {
      char* s = XGetAtomName(d, a[i]);
      r.emplace_back(s);
      XFree(s);
    }
    XFree(datos);
  }
  return r;
}

// An X server of the test's own, so that no other program's window is taken for ours.
class ServidorX {
 public:
  ServidorX() {
    int p[2];
    if (::pipe(p) != 0) return;
    const std::string fd = std::to_string(p[1]);
    std::vector<std::string> args = {"Xvfb", "-displayfd", fd, "-screen", "0", "1280x1024x24", "-nolisten", "tcp",
                                     "-noreset"};  // a reset would drop a connection being set up
    std::vector<char*> argv;
    for (auto& a : args) argv.push_back(a.data());
    argv.push_back(nullptr);
    if (posix_spawnp(&pid_, "Xvfb", nullptr, nullptr, argv.data(), environ) != 0) pid_ = 0;
    ::close(p[1]);
    char buf[32] = {};
    std::string numero;
    ssize_t n;
    while ((n = ::read(p[0], buf, sizeof buf)) > 0) {
      numero.append(buf, static_cast<std::size_t>(n));
      if (numero.find('\n') != std::string::npos) break;
    }
    ::close(p[0]);
    while (!numero.empty() && (numero.back() == '\n' || numero.back() == ' ')) numero.pop_back();
    if (!numero.empty()) pantalla_ = ":" + numero;
  }
  ~ServidorX() {
    if (pid_ > 0) {
      kill(pid_, SIGTERM);
      waitpid(pid_, nullptr, 0);
    }
  }
  const std::string& pantalla() const { return pantalla_; }

 private:
  pid_t pid_ = 0;
  std::string pantalla_;
};

// How the program is asked to close: the window manager's close, or the polite termination a
// desktop sends when the session ends.
enum class PedidoCierre { gestor, senal };

void splash_ventana_y_cierre(PedidoCierre como) {
  ServidorX x;
  ASSERT_FALSE(x.pantalla().empty());
  nucleo::Temporal tmp;
  for (const char* c : {"datos", "estado", "ejecucion", "config"}) fs::create_directories(tmp.ruta() / c);
  fs::permissions(tmp.ruta() / "ejecucion", fs::perms::owner_all, fs::perm_options::replace);
  std::vector<std::string> entorno = {
      "XDG_DATA_HOME=" + (tmp.ruta() / "datos").string(),     "XDG_STATE_HOME=" + (tmp.ruta() / "estado").string(),
      "XDG_RUNTIME_DIR=" + (tmp.ruta() / "ejecucion").string(), "XDG_CONFIG_HOME=" + (tmp.ruta() / "config").string(),
      "KUVO_ESCALA=1", "DISPLAY=" + x.pantalla()};
  for (char** e = environ; *e; ++e) {
    std::string v = *e;
    if (!v.starts_with("XDG_") && !v.starts_with("KUVO_") && !v.starts_with("DISPLAY=")) entorno.push_back(v);
  }
  std::vector<char*> envp;
  for (auto& v : entorno) envp.push_back(v.data());
  envp.push_back(nullptr);
  std::string binario = std::string(KUVO_BINARIOS) + "/kuvotv";
  char* argv[] = {binario.data(), nullptr};

  Display* d = XOpenDisplay(x.pantalla().c_str());
  ASSERT_TRUE(d);
  // Windows come and go while the tree is walked; Tk's own handler comes back at the end.
  auto manejador_previo = XSetErrorHandler([](Display*, XErrorEvent*) { return 0; });
  pid_t pid = 0;
  ASSERT_EQ(posix_spawn(&pid, binario.c_str(), nullptr, nullptr, argv, envp.data()), 0);
  auto principal = [&]() -> std::optional<Ventana> {
    for (const auto& v : ventanas(d))
      if (v.nombre == "Kuvo TV") return v;
    return std::nullopt;
  };

  // The splash comes first, borderless, while the main window stays hidden.
  bool splash = soporte::esperar(
      [&] {
        for (const auto& v : ventanas(d))
          if (v.visible && v.sin_marco && v.ancho == 420 && v.alto == 440) return true;
        return false;
      },
      std::chrono::seconds(20));
  EXPECT_TRUE(splash);
  if (splash) {
    auto p = principal();
    EXPECT_FALSE(p && p->visible) << "la ventana principal espera al final del splash";
  }
  ASSERT_TRUE(soporte::esperar([&] { return principal() && principal()->visible; }, std::chrono::seconds(20)));
  const Window w = principal()->id;
  // Maximised: what a window manager reads to fill the screen with it.
  auto tiene = [&](const char* a) {
    const auto estado = atomos(d, w, "_NET_WM_STATE");
    return std::find(estado.begin(), estado.end(), a) != estado.end();
  };
  EXPECT_TRUE(soporte::esperar([&] { return tiene("_NET_WM_STATE_MAXIMIZED_HORZ") && tiene("_NET_WM_STATE_MAXIMIZED_VERT"); },
                    std::chrono::seconds(5)));

  if (como == PedidoCierre::gestor)
    pedir_cierre(d, w);
  else
    kill(pid, SIGTERM);
  int st = -1;
  const bool termino = soporte::esperar([&] { return waitpid(pid, &st, WNOHANG) == pid; }, std::chrono::seconds(3));
  if (!termino) {
    kill(pid, SIGKILL);
    waitpid(pid, &st, 0);
  }
  XCloseDisplay(d);
  XSetErrorHandler(manejador_previo);
  ASSERT_TRUE(termino) << "el programa no terminó 3 s después del cierre";
  EXPECT_TRUE(WIFEXITED(st) && WEXITSTATUS(st) == 0);
  const fs::path config = tmp.ruta() / "datos" / "KuvoTV" / "config.json";
  ASSERT_TRUE(fs::exists(config));
  const auto doc = nlohmann::json::parse(nucleo::leer(config));
  EXPECT_TRUE(doc.contains("pantalla_app")) << doc.dump();
  EXPECT_FALSE(fs::exists(tmp.ruta() / "datos" / "KuvoTV" / "reporte_pendiente.json"));
}

TEST(Programa, SplashVentanaPrincipalYCierrePorElGestorDeVentanas) { splash_ventana_y_cierre(PedidoCierre::gestor); }

TEST(Programa, UnaTerminacionCortesCierraComoLaVentana) { splash_ventana_y_cierre(PedidoCierre::senal); }

// The close ends the process, so each case runs in a child process of its own. The child
// finds the parent's data folder in the environment.
class Cierre : public ::testing::Test {
 protected:
  void SetUp() override {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    if (const char* c = std::getenv("KUVO_PRUEBA_CIERRE")) {
      carpeta = c;
    } else {
      tmp.emplace();
      carpeta = tmp->ruta() / "KuvoTV";
      setenv("KUVO_PRUEBA_CIERRE", carpeta.c_str(), 1);
    }
    tk::preparar_x();
    tk::iniciar();
    app::preparar_carpetas(plataforma::carpeta_programa(), carpeta);
    app::abrir_registro(app::LOG_FILE);
  }
  void TearDown() override { unsetenv("KUVO_PRUEBA_CIERRE"); }

  // Only the parent's: the child ends without unwinding, so a folder of its own would stay.
  std::optional<nucleo::Temporal> tmp;
  fs::path carpeta;
};

TEST_F(Cierre, TerminaAunqueLaBibliotecaDeMediosNoResponda) {
  EXPECT_EXIT(
      {
        App a;
        a.cfg()->set("marca_de_prueba", 1);
        AppPorDentro::liberar_vlc(a) = [] {
          for (;;) ::pause();  // hangs, as a library that never returns
        };
        a.cerrar();
      },
      ::testing::ExitedWithCode(0), "");
  const auto doc = nlohmann::json::parse(nucleo::leer(carpeta / "config.json"));
  EXPECT_EQ(doc.value("marca_de_prueba", 0), 1);
  EXPECT_FALSE(doc.contains("pantalla_app")) << "la ventana seguía oculta";
}

TEST_F(Cierre, UnSegundoPedidoTerminaSinGuardarNada) {
  EXPECT_EXIT(
      {
        App a;
        AppPorDentro::cerrando(a) = true;  // an earlier close stopped half-way
        a.cerrar();
      },
      ::testing::ExitedWithCode(0), "");
  EXPECT_FALSE(fs::exists(carpeta / "config.json"));
}

}  // namespace
