// The start-up road end to end: the kuvotv program run as a child process, with its XDG
// folders in a temporary tree.
#include "app/almacen_config.h"
#include "fakes/cliente_tcp.h"
#include "fakes/xtream_falso.h"
#include "plataforma/ventanas_ajenas.h"
#include "texto/base64.h"
#include "sistema/instancia.h"
#include "soporte/carpeta_temporal.h"
#include "soporte/leer_archivo.h"
#include "soporte/procesos.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using reloj = std::chrono::steady_clock;

namespace {

const std::string CLAVE_EVENTO = "2026-12-18|21:00|A vs. B";

using procesos::esperar;
using procesos::programa;
using soporte::leer;

class Arranque : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* d : {"datos", "estado", "ejecucion"}) fs::create_directories(dir_ / d);
    fs::permissions(dir_ / "ejecucion", fs::perms::owner_all);
    entorno_ = {"XDG_DATA_HOME=" + (dir_ / "datos").string(), "XDG_STATE_HOME=" + (dir_ / "estado").string(),
                "XDG_RUNTIME_DIR=" + (dir_ / "ejecucion").string(), "HOME=" + dir_.string(),
                // The program's exit status is what is tested here, not the toolkit's leaks.
                "ASAN_OPTIONS=detect_leaks=0"};
    // The test process shares the run-time folder, to stand in for a running copy.
    setenv("XDG_RUNTIME_DIR", (dir_ / "ejecucion").c_str(), 1);
    ASSERT_TRUE(fs::exists(programa())) << programa();
  }
  void TearDown() override {
    for (pid_t p : hijos_) {
      kill(p, SIGKILL);
      waitpid(p, nullptr, 0);
    }
    instancia::soltar();
  }

  pid_t kuvotv(const std::vector<std::string>& args, const std::vector<std::string>& extra = {}) {
    auto e = entorno_;
    e.insert(e.end(), extra.begin(), extra.end());
    std::vector<std::string> orden = {programa().string()};
    orden.insert(orden.end(), args.begin(), args.end());
    pid_t p = procesos::lanzar(orden, e);
    hijos_.push_back(p);
    return p;
  }
  std::optional<int> fin(pid_t p, std::chrono::milliseconds limite = 30s) {
    auto r = procesos::estado_al_salir(p, limite);
    if (r) std::erase(hijos_, p);
    return r;
  }
  fs::path datos() const { return dir_ / "datos" / "KuvoTV"; }
  // The window of `p` named `titulo`, the only one of that name on the display, asked to close
  // until the process ends; its exit status, nothing when no such window came.
  std::optional<int> cerrar(pid_t p, const std::string& titulo) {
    const std::string patron = "^" + titulo + "$";
    std::vector<std::string> ventanas;
    if (!esperar(soporte::sin_prisa([&] { return !(ventanas = procesos::ventanas_llamadas(patron)).empty(); })))
      return std::nullopt;
    const std::string ventana = ventanas.front();
    std::optional<int> estado;
    // Once the window has gone the request fails; the process may still be releasing the media
    // library, so its end is waited for all the same.
    esperar([&] {
      if (const auto otras = procesos::ventanas_llamadas(patron); otras.size() > 1) {
        ventanas = otras;
        return true;
      }
      plataforma::pedir_cierre(std::stoul(ventana));
      estado = fin(p, 500ms);
      return estado.has_value();
    });
    EXPECT_EQ(ventanas.size(), 1u) << "windows named " << titulo << ": " << ::testing::PrintToString(ventanas);
    return estado;
  }

  CarpetaTemporal carpeta_;
  const fs::path dir_ = carpeta_.ruta();
  std::vector<std::string> entorno_;
  std::vector<pid_t> hijos_;
};

TEST_F(Arranque, ProcesoDeAviso) {
  const std::string bueno = texto::codificar_base64(
      R"({"ev":"A vs. B","h":"21:00","k":")" + CLAVE_EVENTO + R"(","f":10})", texto::Alfabeto::url, false);
  struct Caso {
    std::vector<std::string> args;
    int estado;
  };
  for (const Caso& c : std::vector<Caso>{{{"--aviso", "x"}, 1},
                                         {{"--aviso"}, 1},
                                         {{"--abrir-evento", "k", "--aviso", bueno}, 0},
                                         {{"--aviso", bueno}, 0}}) {
    EXPECT_EQ(fin(kuvotv(c.args, {"KUVO_PRUEBA_AVISO_SEG=1"})), c.estado) << c.args.back();
    EXPECT_FALSE(fs::exists(datos())) << "el proceso de aviso no crea la carpeta de datos";
  }
}

// What a terminal without a display gets: help and version on stdout, a start's refusal in one
// line on stderr, and none of the program's folders or files made.
TEST_F(Arranque, EnUnaTerminalSinPantalla) {
  struct Caso {
    std::vector<std::string> args;
    int estado;
    std::string empieza;
    int lineas;  // 0: any number
  };
  const std::string sin_pantalla = "Kuvo TV necesita una pantalla gráfica (X11)";
  for (const Caso& c : std::vector<Caso>{{{"--version"}, 0, "Kuvo TV 2.", 1},
                                         {{"--help"}, 0, "Kuvo TV 2.", 0},
                                         {{"--abrir-evento", "k", "-h"}, 0, "Kuvo TV 2.", 0},
                                         {{}, 1, sin_pantalla, 1},
                                         {{"--abrir-evento", CLAVE_EVENTO}, 1, sin_pantalla, 1}}) {
    SCOPED_TRACE(c.args.empty() ? "(sin argumentos)" : c.args.back());
    // Both streams into one pipe, read after the end (what the program writes fits in it).
    std::vector<std::string> orden = {"/bin/sh", "-c", "exec \"$0\" \"$@\" 2>&1", programa().string()};
    orden.insert(orden.end(), c.args.begin(), c.args.end());
    auto e = entorno_;
    e.push_back("DISPLAY=");
    int salida = -1;
    const pid_t p = procesos::lanzar(orden, e, &salida);
    hijos_.push_back(p);
    EXPECT_EQ(fin(p), c.estado);
    std::string texto;
    char b[4096];
    for (ssize_t n; (n = ::read(salida, b, sizeof b)) > 0;) texto.append(b, static_cast<std::size_t>(n));
    ::close(salida);
    EXPECT_TRUE(texto.starts_with(c.empieza)) << texto;
    if (c.lineas) {
      EXPECT_EQ(std::count(texto.begin(), texto.end(), '\n'), c.lineas) << texto;
    }
    for (const char* d : {"datos", "estado", "ejecucion"})
      EXPECT_TRUE(fs::is_empty(dir_ / d)) << d << " quedó con algo dentro";
  }
}

using fakes::Recibidos;

TEST_F(Arranque, SegundaCopiaEntregaSuClave) {
  // This test process is the running copy: it holds the mark and serves hand-offs.
  ASSERT_TRUE(instancia::tomar());
  Recibidos recibidos;
  instancia::Servidor servidor(std::ref(recibidos));
  servidor.iniciar();

  auto t0 = reloj::now();
  // With no bundle named in the environment (an empty value counts as none), the start
  // writes its own from the system trust store.
  EXPECT_EQ(fin(kuvotv({"--abrir-evento", CLAVE_EVENTO}, procesos::confianza(""))), 0);
  RecordProperty("ms_segunda_copia",
                 static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(reloj::now() - t0).count()));
  EXPECT_EQ(recibidos.copia(), std::vector<std::string>{CLAVE_EVENTO});
  std::string sistema = leer("/etc/ssl/certs/ca-certificates.crt");
  ASSERT_FALSE(sistema.empty());
  EXPECT_EQ(leer(datos() / "certificados.pem"), sistema.substr(0, sistema.find_last_not_of(" \t\r\n") + 1) + "\n");
}

TEST_F(Arranque, DosProgramas) {
  pid_t primero = kuvotv({});
  fs::path info = dir_ / "ejecucion" / "KuvoTV" / "instancia.json";
  ASSERT_TRUE(esperar([&] { return fs::exists(info) && instancia::hay_app_abierta(); }));
  ASSERT_TRUE(esperar(soporte::sin_prisa([] { return instancia::traer_por_titulo("Kuvo TV"); }))) << "la ventana del primero";

  std::string txt = leer(info);
  int puerto = std::stoi(txt.substr(txt.find("\"puerto\": ") + 10));
  EXPECT_EQ(fakes::conversar(puerto, {instancia::armar_mensaje(std::string(32, 'f'), CLAVE_EVENTO)}), "")
      << "con otra clave no se recibe nada";
  EXPECT_EQ(fakes::conversar(puerto, {"{\"abrir\": \"x\"}\n"}), "");

  pid_t segundo = kuvotv({"--abrir-evento", CLAVE_EVENTO});
  EXPECT_EQ(fin(segundo), 0);
  int st = 0;
  EXPECT_EQ(waitpid(primero, &st, WNOHANG), 0) << "el primero sigue abierto";
  EXPECT_FALSE(fs::exists(dir_ / "datos" / "KuvoTV" / "reporte_pendiente.json"));
}

TEST_F(Arranque, UnosAjustesConUnTextoRotoSeDicenReparadosUnaVez) {
  // Half an emoji in the stored settings: the program starts with them, and its log says once
  // that they were repaired, never that they did not read; what it saved has nothing left to
  // repair, so a next start says nothing.
  fs::create_directories(datos());
  std::ofstream(datos() / "config.json", std::ios::binary) << R"({"volumen": 40, "apodo": "Ana \ud83d"})";
  EXPECT_EQ(cerrar(kuvotv({}), "Kuvo TV"), 0) << "la ventana, cerrada";
  const std::string log = leer(datos() / "errores.log"), linea = "ajustes: textos dañados, reparados al leerlos";
  const std::size_t primera = log.find(linea);
  EXPECT_NE(primera, std::string::npos) << log;
  EXPECT_EQ(log.find(linea, primera + 1), std::string::npos) << log;
  EXPECT_EQ(log.find("parse_error"), std::string::npos) << log;
  app::InformeConfig informe;
  const auto guardada = app::leer_config(datos() / "config.json", {}, &informe);
  EXPECT_FALSE(informe.reparado) << leer(datos() / "config.json");
  EXPECT_EQ(guardada.value("volumen", 0), 40) << "the rest was kept";
}

TEST_F(Arranque, ErrorAlArmarLaVentana) {
  const std::optional<int> estado = cerrar(kuvotv({}, {"KUVO_PRUEBA_FALLO_VENTANA=1"}), "Error fatal");
  ASSERT_TRUE(estado) << "la caja \"Error fatal\", cerrada";
  EXPECT_EQ(*estado, 1) << "un cierre por error no es un éxito";

  std::string log = leer(datos() / "errores.log");
  EXPECT_NE(log.find("fallo de prueba al armar la ventana"), std::string::npos) << log;
  std::string reporte = leer(datos() / "reporte_pendiente.json");
  EXPECT_NE(reporte.find("\"seccion\": \"cierre\""), std::string::npos) << reporte;
  EXPECT_NE(reporte.find("fallo de prueba al armar la ventana"), std::string::npos) << reporte;
  EXPECT_NE(reporte.find("\"v\": \"2.25.2\"}"), std::string::npos) << reporte;
}

}  // namespace

namespace {

// A process's command line, its words as the system keeps them.
std::string linea_de_ordenes(pid_t p) { return leer("/proc/" + std::to_string(p) + "/cmdline"); }

// The pid that instancia.json names, 0 while there is none.
int pid_publicado(const fs::path& info) {
  const std::string txt = leer(info);
  const auto i = txt.find("\"pid\": ");
  return i == std::string::npos ? 0 : std::atoi(txt.c_str() + i + 7);
}

int ingresos(const fakes::XtreamFalso& x) {
  int n = 0;
  for (const auto& p : x.peticiones()) n += p.ruta == "/player_api.php" && p.clave.empty();
  return n;
}

}  // namespace

TEST_F(Arranque, ReinicioLevantaUnaCopiaConLaMismaSesionYUnSoloEscritor) {
  fakes::XtreamFalso x;
  fs::create_directories(datos());
  std::ofstream(datos() / "config.json")
      << R"({"recordar": true, "user": ")" << x.cuenta().usuario << R"(", "pwd": ")" << x.cuenta().clave
      << R"(", "tema": "boca", "avatar_elegido": true, "bienvenida_ok": true})";
  const fs::path info = dir_ / "ejecucion" / "KuvoTV" / "instancia.json";
  const pid_t viejo = kuvotv({"--abrir-evento", CLAVE_EVENTO}, {"KUVO_SERVIDOR=" + x.url(), "KUVO_PRUEBA_REINICIO=1"});
  ASSERT_TRUE(esperar([&] { return pid_publicado(info) == viejo; }));
  const std::string ordenes = linea_de_ordenes(viejo);
  // Signed in, the first copy starts the second and closes. The second takes the instance lock
  // only once the first has ended: by the time it publishes itself, nothing of the first is
  // left to write config.json.
  int nuevo = 0;
  bool viejo_vivo_al_publicar = true;
  ASSERT_TRUE(esperar([&] {
    const int p = pid_publicado(info);
    if (p == 0 || p == viejo) return false;
    int st = 0;
    viejo_vivo_al_publicar = waitpid(viejo, &st, WNOHANG) != viejo;
    nuevo = p;
    return true;
  }, 90s)) << "la copia nueva";
  std::erase(hijos_, viejo);
  EXPECT_FALSE(viejo_vivo_al_publicar) << "las dos copias a la vez";
  EXPECT_GE(ingresos(x), 1) << "la primera copia había ingresado";
  const int antes = ingresos(x);
  EXPECT_EQ(linea_de_ordenes(nuevo), ordenes) << "los mismos argumentos";
  // The same account signs in again by itself, and the settings still hold it and the theme.
  EXPECT_TRUE(esperar([&] { return ingresos(x) > antes; }, 90s)) << "la copia nueva ingresa con la misma cuenta";
  const std::string cfg = leer(datos() / "config.json");
  EXPECT_NE(cfg.find(R"("tema": "boca")"), std::string::npos) << cfg;
  EXPECT_NE(cfg.find(R"("user": ")" + x.cuenta().usuario + "\""), std::string::npos) << cfg;
  EXPECT_EQ(cfg.find(R"("pwd": )"), std::string::npos) << "la clave nunca queda en claro: " << cfg;
  EXPECT_TRUE(instancia::hay_app_abierta());
  kill(nuevo, SIGKILL);
  EXPECT_TRUE(esperar([&] { return !instancia::hay_app_abierta(); })) << "la copia nueva terminó";
}
