// A real update end to end, between two builds: A is this build's program, B its newer copy
// (the target kuvotv_siguiente: the same objects linked with a version.cpp of another version
// number). The installers of both are made once for the suite; A is installed into a temporary
// prefix and run as a child process, signed in against the fakes; the back end (loopback HTTPS,
// a test CA) announces B, signed with a test key, and serves its installer. The user accepts the
// notice with Return; A downloads, starts the installer and closes; the installer waits for it,
// swaps the tree and starts B from the same prefix with the same data folder, which signs in
// again by itself. A tampered installer instead leaves A installed and running.
//
// Making the installers takes most of the time: these tests run apart (label "largo").
#include "app/constantes.h"
#include "fakes/anuncio_falso.h"
#include "fakes/servidor_falso.h"
#include "fakes/xtream_falso.h"
#include "soporte/carpeta_temporal.h"
#include "soporte/leer_archivo.h"
#include "soporte/esperar.h"
#include "soporte/procesos.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/inotify.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <optional>
#include <source_location>
#include <string>
#include <thread>
#include <vector>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using soporte::leer;
using reloj = std::chrono::steady_clock;

// A guard against hanging: the installers are made and run by a sanitized build among many tests.
testing::AssertionResult esperar_instalacion(const std::function<bool()>& listo, std::chrono::milliseconds limite = 120s,
                                             std::source_location donde = std::source_location::current()) {
  return procesos::esperar(listo, limite, donde);
}

// Runs a program to its end; its exit status, -1 when it had to be stopped.
int correr(const std::vector<std::string>& args, const std::vector<std::string>& extra = {},
           std::chrono::milliseconds limite = 600s) {
  const pid_t p = procesos::lanzar(args, extra);
  const auto r = procesos::estado_al_salir(p, limite);
  if (!r) kill(p, SIGKILL), waitpid(p, nullptr, 0);
  return r.value_or(-1);
}

// What a program prints on its standard output when run with `args`, "" when it fails.
std::string salida_de(const std::vector<std::string>& args) {
  int fd = -1;
  const pid_t p = procesos::lanzar(args, {}, &fd);
  std::string r;
  if (fd >= 0) {
    char b[4096];
    for (ssize_t n; (n = read(fd, b, sizeof b)) > 0;) r.append(b, static_cast<std::size_t>(n));
    close(fd);
  }
  const auto e = procesos::estado_al_salir(p, 60s);
  if (!e) kill(p, SIGKILL), waitpid(p, nullptr, 0);
  return e == 0 ? r : std::string();
}

// The executable a process runs, "" once it is gone.
std::string ejecutable(long pid) {
  std::error_code ec;
  const auto p = fs::read_symlink("/proc/" + std::to_string(pid) + "/exe", ec);
  return ec ? "" : p.string();
}

// The pid in the running copy's instance file, 0 when none.
long pid_instancia(const fs::path& ejec) {
  const std::string t = leer(ejec / "KuvoTV" / "instancia.json");
  const auto i = t.find("\"pid\":");
  return i == std::string::npos ? 0 : std::atol(t.c_str() + i + 6);
}

// The installers of A and B, made once for the suite.
struct Instaladores {
  CarpetaTemporal dir;
  std::string version_b;
  fs::path a, b;
};

class ActualizacionInstalada : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    auto p = std::make_unique<Instaladores>();
    const std::string bin = KUVO_BINARIOS;
    // B answers with its own version: a build apart, not A under another name.
    const std::string v = salida_de({bin + "/siguiente/kuvotv", "--version"});
    if (v.starts_with("Kuvo TV ") && v.ends_with("\n")) p->version_b = v.substr(8, v.size() - 9);
    // CPack makes both at once, each from its configuration, into a folder of its own.
    const auto hacer = [&](const std::string& config, const std::string& carpeta) {
      return procesos::lanzar({"cpack", "--config", bin + "/" + config, "-B", (p->dir / carpeta).string()});
    };
    // Made as by a builder whose umask lets everyone write, so the archives carry such modes.
    const mode_t mascara = ::umask(0);
    const pid_t pa = hacer("CPackConfig.cmake", "a"), pb = hacer("CPackConfigSiguiente.cmake", "b");
    ::umask(mascara);
    const auto ea = procesos::estado_al_salir(pa, 600s), eb = procesos::estado_al_salir(pb, 600s);
    const auto unico = [](const fs::path& carpeta) {
      std::error_code ec;
      for (const auto& e : fs::directory_iterator(carpeta, ec))
        if (e.path().extension() == ".sh") return e.path();
      return fs::path();
    };
    if (ea == 0) p->a = unico(p->dir / "a");
    if (eb == 0) p->b = unico(p->dir / "b");
    instaladores = p.release();
  }
  static void TearDownTestSuite() {
    delete instaladores;
    instaladores = nullptr;
  }

  void SetUp() override {
    ASSERT_NE(instaladores->version_b, "") << "la versión siguiente no respondió a --version";
    ASSERT_NE(instaladores->version_b, app::VERSION_APP) << "A y B llevan el mismo número";
    ASSERT_FALSE(instaladores->a.empty()) << "no se hizo el instalador de A";
    ASSERT_FALSE(instaladores->b.empty()) << "no se hizo el instalador de B";
    vb = instaladores->version_b;
    ruta_b = "/KuvoTV-Setup-" + vb + ".sh";
    be.responder(ruta_b, [this](const fakes::Registro&) { return fakes::Guion{.cuerpo = servido}; });
    fakes::backend_con_version(be, x.url(), [this] { return anuncio; });
    entorno = {"XDG_DATA_HOME=" + (dir / "datos").string(),
               "XDG_STATE_HOME=" + (dir / "estado").string(),
               "XDG_RUNTIME_DIR=" + (dir / "ejecucion").string(),
               "XDG_CONFIG_HOME=" + (dir / "config").string(),
               "HOME=" + dir.ruta().string(),
               "KUVO_BACKEND=" + be.url(),
               "KUVO_SERVIDOR=" + x.url(),
               "DBUS_SESSION_BUS_ADDRESS=unix:path=/nonexistent/kuvo-pruebas-bus",
               "KUVO_PROGRAMA="};
    for (auto& v : procesos::confianza(be.ca_pem())) entorno.push_back(std::move(v));
    fs::create_directories(dir / "ejecucion");
    fs::permissions(dir / "ejecucion", fs::perms::owner_all);
    fs::create_directories(dir / "datos" / "KuvoTV");
    // The account remembered as an older version kept it: the start signs in by itself.
    std::ofstream(dir / "datos" / "KuvoTV" / "config.json")
        << nlohmann::json({{"recordar", true},
                           {"user", "kuvo"},
                           {"pwd", "prueba"},
                           {"avatar_elegido", true},
                           {"clave_act", firmante.clave_publica()}})
               .dump();
  }
  void TearDown() override {
    for (const auto& p : {pid_instancia(dir / "ejecucion")})
      if (p > 0 && ejecutable(p).starts_with(dir.ruta().string())) kill(static_cast<pid_t>(p), SIGKILL);
    if (a > 0) kill(a, SIGKILL), waitpid(a, nullptr, 0);
  }

  // What the installed program says it is.
  std::string version_instalada() const { return salida_de({(prefijo() / "bin" / "kuvotv").string(), "--version"}); }
  std::size_t pedidos(const std::string& ruta) const {
    std::size_t n = 0;
    for (const auto& p : be.peticiones()) n += p.ruta == ruta;
    return n;
  }
  std::size_t pedidos_version() const {
    std::size_t n = 0;
    for (const auto& p : be.peticiones()) n += p.cuerpo.find("\"version\"") != std::string::npos;
    return n;
  }
  std::string config() const { return leer(dir / "datos" / "KuvoTV" / "config.json"); }
  fs::path prefijo() const { return dir / "kuvotv"; }
  std::string instalada() const { return leer(prefijo() / ".kuvotv-instalado"); }

  // Installs A, publishes B (its bytes, or `servir` instead), starts A and accepts the notice.
  void hasta_la_descarga(const std::function<std::string(std::string)>& servir = {}) {
    ASSERT_EQ(correr({"sh", instaladores->a.string(), "--prefix=" + prefijo().string(), "--silent"}, entorno), 0);
    ASSERT_EQ(version_instalada(), "Kuvo TV " + std::string(app::VERSION_APP) + "\n");
    const std::string b = leer(instaladores->b);
    servido = servir ? servir(b) : b;
    anuncio = firmante.anuncio(
        fakes::carga_version(vb, be.url(ruta_b), fakes::sha256_hex(b), static_cast<long long>(b.size())),
        {{"notas", "Prueba de actualización"}});
    a = procesos::lanzar({(prefijo() / "bin" / "kuvotv").string()}, entorno);
    ASSERT_TRUE(esperar_instalacion([&] { return pedidos_version() > 0; })) << "no preguntó por la versión";
    EXPECT_EQ(pedidos_version(), 1u) << "una consulta tras entrar";
    // Return accepts the notice, which holds the focus; answered, it counts as seen.
    ASSERT_TRUE(esperar_instalacion([&] {
      if (pedidos(ruta_b) > 0) return true;
      procesos::xdotool({"key", "Return"});
      return pedidos(ruta_b) > 0;
    }, 60s)) << "la descarga no empezó";
  }

  static inline Instaladores* instaladores = nullptr;

  CarpetaTemporal dir;
  // What the back end serves, set before A starts. Declared ahead of the back end so that it
  // outlives it: the new version may still be asking when the test ends.
  std::string servido;
  nlohmann::ordered_json anuncio;
  fakes::ServidorFalso be{fakes::ServidorFalso::Modo::https};
  fakes::XtreamFalso x;
  fakes::Firmante firmante;
  std::vector<std::string> entorno;
  std::string vb, ruta_b;
  pid_t a = -1;
};

// The names that came into `carpeta` since `fd` (an inotify descriptor watching it) started.
std::vector<std::string> llegados(int fd) {
  std::vector<std::string> r;
  alignas(inotify_event) char b[16384];
  for (;;) {
    const ssize_t n = read(fd, b, sizeof b);
    if (n <= 0) break;
    for (ssize_t i = 0; i < n;) {
      const auto* e = reinterpret_cast<const inotify_event*>(b + i);
      if (e->len > 0) r.emplace_back(e->name);
      i += static_cast<ssize_t>(sizeof(inotify_event) + e->len);
    }
  }
  return r;
}

// Whoever runs the installer, root included, gets the modes of a normal installation: folders
// and programs 0755, data 0644, and nothing writable by others.
TEST_F(ActualizacionInstalada, DISABLED_InstalaConLosModosDeSiempre) {
  ASSERT_EQ(correr({"sh", instaladores->a.string(), "--prefix=" + prefijo().string(), "--silent"}, entorno), 0);
  const auto modo = [](const fs::path& p) { return fs::status(p).permissions() & fs::perms::mask; };
  EXPECT_EQ(modo(prefijo()), fs::perms(0755));
  EXPECT_EQ(modo(prefijo() / "bin" / "kuvotv"), fs::perms(0755));
  std::size_t datos = 0;
  for (const auto& e : fs::recursive_directory_iterator(prefijo() / "share")) {
    const bool carpeta = e.is_directory();
    datos += !carpeta;
    EXPECT_EQ(modo(e.path()), fs::perms(carpeta ? 0755 : 0644)) << e.path();
  }
  EXPECT_GT(datos, 0u) << "sin archivos de datos";
}

// Under --silent on a display, as the program starts it, the installer shows its progress in a
// window of its own, which goes once the installation is done.
TEST_F(ActualizacionInstalada, DISABLED_ElInstaladorSilenciosoMuestraSuAvance) {
  const auto ventana = [] { return procesos::xdotool({"search", "--onlyvisible", "--name", "^Instalando Kuvo TV$"}); };
  // The window of an installation before this one lingers a moment after its end.
  ASSERT_TRUE(soporte::esperar([&] { return ventana().empty(); }, 30s));
  const pid_t p = procesos::lanzar({"sh", instaladores->a.string(), "--prefix=" + prefijo().string(), "--silent"}, entorno);
  bool vista = false;
  std::optional<int> fin;
  ASSERT_TRUE(soporte::esperar([&] {
    vista = vista || !ventana().empty();
    return (fin = procesos::estado_al_salir(p, 0ms)).has_value();
  }, 300s)) << "el instalador no terminó";
  EXPECT_EQ(*fin, 0);
  EXPECT_TRUE(vista || soporte::esperar([&] { return !ventana().empty(); }, 1s)) << "no se vio la ventana del avance";
  EXPECT_TRUE(soporte::esperar([&] { return ventana().empty(); }, 30s)) << "la ventana del avance quedó abierta";
  EXPECT_EQ(instalada(), std::string(app::VERSION_APP) + "\n");
}

TEST_F(ActualizacionInstalada, DISABLED_InstalaYAbreLaNueva) {
  const int vigia = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  ASSERT_GE(vigia, 0);
  ASSERT_GE(inotify_add_watch(vigia, dir.ruta().c_str(), IN_CREATE | IN_MOVED_TO), 0);
  hasta_la_descarga();
  const auto t0 = reloj::now();
  // A closes by itself once the installer has started.
  const auto salida = procesos::estado_al_salir(a, 120s);
  ASSERT_TRUE(salida) << "la versión instalada no se cerró";
  EXPECT_EQ(*salida, 0);
  a = -1;
  EXPECT_NE(config().find("\"aviso_act\": \"" + vb + "|"), std::string::npos) << "el aviso respondido: " << config();
  ASSERT_TRUE(esperar_instalacion([&] { return instalada() == vb + "\n"; })) << "no se instaló: " << instalada();
  EXPECT_EQ(version_instalada(), "Kuvo TV " + vb + "\n");
  // B runs from the same prefix with the same data folder, signed in again.
  const auto entradas_antes = pedidos_version();
  long b = 0;
  ASSERT_TRUE(esperar_instalacion([&] {
    b = pid_instancia(dir / "ejecucion");
    return b > 0 && ejecutable(b) == (prefijo() / "bin" / "kuvotv").string();
  })) << "la nueva versión no arrancó";
  ASSERT_TRUE(esperar_instalacion([&] { return pedidos_version() > entradas_antes; })) << "la nueva versión no entró";
  RecordProperty("ms_instalar_y_abrir",
                 static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(reloj::now() - t0).count()));
  EXPECT_NE(config().find("\"pwd_cif\""), std::string::npos) << "la cuenta recordada sigue";
  // The program that runs is B: at its start it clears the downloads of versions not newer than
  // its own, the installer it came from among them (A keeps a newer one for its next start).
  const auto bajadas = dir / "estado" / "KuvoTV" / "actualizaciones";
  EXPECT_TRUE(esperar_instalacion([&] {
    std::error_code ec;
    for (const auto& e : fs::directory_iterator(bajadas, ec))
      if (e.path().filename().string().starts_with("KuvoTV-Setup-")) return false;
    return true;
  }, 30s)) << "el programa que corre no es la versión " << vb;
  // The trees swapped their names in one step: the prefix never moved aside.
  for (const auto& n : llegados(vigia)) EXPECT_FALSE(n.starts_with("kuvotv.viejo.")) << n;
  close(vigia);
  // Nothing of the old tree or of the private copy is left beside the prefix.
  for (const auto& e : fs::directory_iterator(dir.ruta()))
    EXPECT_FALSE(e.path().filename().string().starts_with("kuvotv.")) << e.path();
  std::error_code ec;
  for (const auto& e : fs::directory_iterator(dir / "estado" / "KuvoTV" / "actualizaciones", ec))
    EXPECT_FALSE(e.path().filename().string().starts_with(".instalar-")) << e.path();
}

TEST_F(ActualizacionInstalada, DISABLED_InstaladorAlteradoNoSeInstala) {
  hasta_la_descarga([](std::string b) {
    b[b.size() / 2] ^= 1;
    return b;
  });
  // The download fails its digest check; A stays open with the error in its window. Once the
  // server has written all but its last piece the client holds its partial file, which must go.
  ASSERT_TRUE(esperar_instalacion([&] {
    for (const auto& p : be.peticiones())
      if (p.ruta == ruta_b && p.enviados + 65536 >= servido.size()) return true;
    return false;
  })) << "la descarga no llegó al final";
  const auto carpeta = dir / "estado" / "KuvoTV" / "actualizaciones";
  ASSERT_TRUE(esperar_instalacion([&] {
    std::error_code ec;
    return fs::is_directory(carpeta) && fs::is_empty(carpeta, ec);
  }, 30s)) << "quedó algo de la descarga";
  EXPECT_FALSE(procesos::estado_al_salir(a, 3s)) << "la versión instalada sigue abierta";
  EXPECT_EQ(version_instalada(), "Kuvo TV " + std::string(app::VERSION_APP) + "\n");
  EXPECT_EQ(ejecutable(a), (prefijo() / "bin" / "kuvotv").string());
}

}  // namespace
