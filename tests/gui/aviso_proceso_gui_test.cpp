// The notice process end to end: "kuvotv --aviso <data>" run as a child with its XDG folders in
// a temporary tree shows its window and ends after its time; unusable data ends at once with
// no window; "Ver canales" hands the match's key to the running copy.
#include "deportes/hora_chile.h"
#include "fakes/cliente_tcp.h"
#include "fakes/systemd_falso.h"
#include "plataforma/ventanas_ajenas.h"
#include "sistema/aviso.h"
#include "sistema/instancia.h"
#include "soporte/carpeta_temporal.h"
#include "soporte/leer_archivo.h"
#include "soporte/procesos.h"

#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using namespace std::chrono_literals;

namespace {

using procesos::esperar;
using procesos::programa;
using procesos::xdotool;

// A notice for a match `en_min` minutes from now on the Chile clock.
aviso::DatosAviso aviso_de_partido(int en_min, long long f) {
  // A negative `en_min` gives a match already begun: -40 sets the start 40 minutes back.
  const double t = hora_chile::ahora_ts() + en_min * 60.0;
  const auto dt = hora_chile::de_ts(t);
  const auto dia = std::chrono::floor<std::chrono::days>(dt);
  const std::chrono::year_month_day d{dia};
  const std::chrono::hh_mm_ss h{std::chrono::floor<std::chrono::seconds>(dt - dia)};
  char k[64], hh[8];
  std::snprintf(hh, sizeof hh, "%02d:%02d", static_cast<int>(h.hours().count()), static_cast<int>(h.minutes().count()));
  // The date and the hour come from the same shifted time, so a match past midnight carries the
  // next day in its key. A start at 21:05 on 9 March 2025 gives "2025-03-09|21:05|", and the title
  // is added after the last bar.
  std::snprintf(k, sizeof k, "%04d-%02u-%02u|%s|", static_cast<int>(d.year()), static_cast<unsigned>(d.month()),
                static_cast<unsigned>(d.day()), hh);
  return {"Colo-Colo vs. Everton", hh, std::string(k) + "Colo-Colo vs. Everton", f};
}

// Each test gets its own folder tree and starts the real program through `kuvotv()`. Children stay
// in `hijos_` until `terminar()` has seen them end, so a test that fails halfway leaves no process
// behind.
class ProcesoAviso : public ::testing::Test {
 protected:
  void SetUp() override {
    for (const char* d : {"datos", "estado", "ejecucion"}) fs::create_directories(dir_ / d);
    fs::permissions(dir_ / "ejecucion", fs::perms::owner_all);
    // Leak detection is off in the children because a leak report would change the exit status the
    // tests compare.
    entorno_ = {"XDG_DATA_HOME=" + (dir_ / "datos").string(), "XDG_STATE_HOME=" + (dir_ / "estado").string(),
                "XDG_RUNTIME_DIR=" + (dir_ / "ejecucion").string(), "HOME=" + dir_.string(),
                "ASAN_OPTIONS=detect_leaks=0"};
    // Set in this process too, not just in the children: the tests call `instancia` from here, and
    // both sides have to meet in the same runtime folder.
    setenv("XDG_RUNTIME_DIR", (dir_ / "ejecucion").c_str(), 1);
    ASSERT_TRUE(fs::exists(programa()));
  }
  void TearDown() override {
    // The pids left here are those not yet collected; `waitpid` after the kill keeps them from
    // staying as zombies.
    for (pid_t p : hijos_) {
      kill(p, SIGKILL);
      waitpid(p, nullptr, 0);
    }
    instancia::soltar();
  }
  pid_t kuvotv(const std::vector<std::string>& args, std::vector<std::string> extra = {}) {
    extra.insert(extra.end(), entorno_.begin(), entorno_.end());
    std::vector<std::string> a = {programa().string()};
    a.insert(a.end(), args.begin(), args.end());
    const pid_t p = procesos::lanzar(a, extra);
    hijos_.push_back(p);
    return p;
  }
  std::optional<int> terminar(pid_t p, std::chrono::milliseconds limite) {
    auto r = procesos::estado_al_salir(p, limite);
    // A collected pid must leave the list, since the system may give its number to another process
    // that `TearDown` would then kill. On a timeout the result is empty and the pid stays listed.
    if (r) std::erase(hijos_, p);
    return r;
  }
  // The notice window, the only one of its name on the display; "" while there is none.
  std::string ventana_del_aviso() {
    // With two or more windows the check fails but does not stop the test, and the result is "" as
    // with none.
    const auto v = procesos::ventanas_llamadas("aviso");
    EXPECT_LE(v.size(), 1u) << ::testing::PrintToString(v);
    return v.size() == 1 ? v.front() : "";
  }

  CarpetaTemporal carpeta_;
  // Initialised from `carpeta_`, so it has to be declared after it.
  const fs::path dir_ = carpeta_.ruta();
  std::vector<std::string> entorno_;
  std::vector<pid_t> hijos_;
};

TEST_F(ProcesoAviso, MuestraSuVentanaYTerminaASuTiempo) {
  const pid_t p = kuvotv({"--aviso", aviso::codificar(aviso_de_partido(10, 10))}, {"KUVO_PRUEBA_AVISO_SEG=3"});
  std::string w;
  ASSERT_TRUE(esperar(soporte::sin_prisa([&] { return !(w = ventana_del_aviso()).empty(); }))) << "the notice window";
  std::map<std::string, int> g;
  std::istringstream in(xdotool({"getwindowgeometry", "--shell", w}));
  // Each line has the form NAME=number: "WIDTH=360" is stored as g["WIDTH"] = 360.
  for (std::string l; std::getline(in, l);)
    if (auto i = l.find('='); i != std::string::npos && l.substr(0, i) != "SCREEN") g[l.substr(0, i)] = std::stoi(l.substr(i + 1));
  // At the lower right of the screen, 18 pixels in.
  EXPECT_NEAR(g["X"] + g["WIDTH"], 1920 - 18, 2);
  EXPECT_NEAR(g["Y"] + g["HEIGHT"], 1080 - 18, 2);
  // A process still running after the limit gives an empty optional, which is not equal to 0, so a
  // timeout fails here as well.
  EXPECT_EQ(terminar(p, 60s), 0);
  EXPECT_FALSE(fs::exists(dir_ / "datos" / "KuvoTV")) << "the notice process makes no data folder";
}

TEST_F(ProcesoAviso, DatosInutilesOTardeSinVentana) {
  struct Caso {
    std::string datos;
    int estado;
  };
  // Data that cannot be used is an error, status 1; a well-formed notice for a match begun 40
  // minutes ago is merely late and ends with 0.
  for (const Caso& c : std::vector<Caso>{{"basura", 1}, {"eyJldiI6IiJ9", 1}, {aviso::codificar(aviso_de_partido(-40, 0)), 0}}) {
    const pid_t p = kuvotv({"--aviso", c.datos});
    EXPECT_EQ(terminar(p, 30s), c.estado) << c.datos;
    EXPECT_TRUE(ventana_del_aviso().empty());
  }
  EXPECT_FALSE(fs::exists(dir_ / "datos" / "KuvoTV"));
}

TEST_F(ProcesoAviso, VerCanalesEntregaLaClaveALaCopiaAbierta) {
  const auto d = aviso_de_partido(10, 10);
  const pid_t p = kuvotv({"--aviso", aviso::codificar(d)});
  std::string w;
  ASSERT_TRUE(esperar(soporte::sin_prisa([&] { return !(w = ventana_del_aviso()).empty(); })));
  // The program opens meanwhile: this test process stands in for it.
  ASSERT_TRUE(instancia::tomar());
  fakes::Recibidos recibidos;
  // Passed by reference so that the server fills the same object the test reads. Declared after
  // `recibidos`, it is destroyed first and never outlives it.
  instancia::Servidor servidor(std::ref(recibidos));
  servidor.iniciar();

  std::map<std::string, int> g;
  std::istringstream in(xdotool({"getwindowgeometry", "--shell", w}));
  for (std::string l; std::getline(in, l);)
    if (auto i = l.find('='); i != std::string::npos && l.substr(0, i) != "SCREEN") g[l.substr(0, i)] = std::stoi(l.substr(i + 1));
  // "Ver canales" sits at the card's lower right corner.
  xdotool({"mousemove", std::to_string(g["X"] + g["WIDTH"] - 40), std::to_string(g["Y"] + g["HEIGHT"] - 25),
          "click", "1"});
  EXPECT_EQ(terminar(p, 30s), 0);
  ASSERT_TRUE(esperar([&] { return !recibidos.copia().empty(); })) << "the hand-off of the started copy";
  // Comparing the whole list also proves that the key came once and nothing else with it.
  EXPECT_EQ(recibidos.copia(), std::vector<std::string>{d.k});
}

TEST_F(ProcesoAviso, CerrarDejaLosTemporizadoresYElSiguienteInicioLosQuita) {
  // `a` and `b` belong to the main profile and should get timers; `c` goes to the missing profile
  // and should get none.
  const auto a = aviso_de_partido(30, 0), b = aviso_de_partido(60, 0), c = aviso_de_partido(45, 0);
  fs::create_directories(dir_ / "datos" / "KuvoTV");
  {
    // Two marks of the main profile whose early notices are given, and one of a profile that
    // no longer exists.
    std::ofstream f(dir_ / "datos" / "KuvoTV" / "config.json");
    // The raw string is closed and reopened around each key. The enclosing block closes the file,
    // so its contents are written out before the program starts.
    f << R"({"por_perfil": {"_": {"recordatorios": [{"k": ")" << a.k << R"(", "ev": "x", "a10": true}, {"k": ")" << b.k
      << R"(", "ev": "x", "a10": true}]}, "p9": {"recordatorios": [{"k": ")" << c.k << R"(", "ev": "x"}]}}})";
  }
  const fs::path registro = dir_ / "systemd.txt";
  const std::vector<std::string> extra = {"KUVO_PRUEBA_SYSTEMD_REGISTRO=" + registro.string()};
  // A failed ASSERT in here leaves only the lambda, not the test.
  auto cerrar = [&](pid_t p) {
    std::string w;
    ASSERT_TRUE(esperar(soporte::sin_prisa([&] {
      const auto v = procesos::ventanas_llamadas("^Kuvo TV$");
      EXPECT_LE(v.size(), 1u) << ::testing::PrintToString(v);
      return v.size() == 1 && !(w = v.front()).empty();
    }))) << "the main window";
    std::optional<int> estado;
    // The close request is repeated on each try, with up to 500 ms for the process to end, so one
    // that has no effect is not fatal.
    ASSERT_TRUE(esperar([&] {
      plataforma::pedir_cierre(std::stoul(w));
      estado = terminar(p, 500ms);
      return estado.has_value();
    }));
    EXPECT_EQ(*estado, 0);
  };
  cerrar(kuvotv({}, extra));
  auto o = fakes::ordenes_systemd(registro);
  std::vector<std::vector<std::string>> hechas;
  for (const auto& x : o)
    if (x[0] == "systemd-run") hechas.push_back(x);
  // A third order would mean that the missing profile's mark got a timer. Stopping here also
  // protects the indexing below.
  ASSERT_EQ(hechas.size(), 2u) << soporte::leer(registro);
  for (std::size_t i = 0; i < 2; ++i) {
    EXPECT_EQ(hechas[i][2], "--unit=kuvotv-aviso-" + std::to_string(i + 1));
    const auto d = aviso::decodificar(hechas[i].back());
    ASSERT_TRUE(d);
    EXPECT_EQ(d->k, i == 0 ? a.k : b.k);
    // The command ends with the program, its option and the encoded data, so the program is third
    // from the end.
    EXPECT_EQ(hechas[i][hechas[i].size() - 3], programa().string());
  }

  // The next start stops both, 3 s after its window exists.
  fs::remove(registro);
  const pid_t p = kuvotv({}, extra);
  // The old record was removed first, so positions 0 and 1 belong to this start; waiting for three
  // orders guarantees both exist.
  ASSERT_TRUE(esperar([&] { return fakes::ordenes_systemd(registro).size() >= 3; }));
  o = fakes::ordenes_systemd(registro);
  EXPECT_EQ(o[0], (std::vector<std::string>{"systemctl", "--user", "stop", "--", "kuvotv-aviso-1.timer"}));
  EXPECT_EQ(o[1], (std::vector<std::string>{"systemctl", "--user", "stop", "--", "kuvotv-aviso-2.timer"}));
  cerrar(p);
}

}  // namespace
