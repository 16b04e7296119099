// A theme picked on another computer of the account, reaching the real window through the fake
// back end's profile sync while a window of a first start waits for the user (the update
// notice, the face chooser, the welcome, the notice that the settings are not saved) or while
// the update's download runs: the window stays on screen with the keyboard, the theme comes
// once it has been answered, the notice counts as seen only then, and a download goes on to
// start the installer (a stand-in script that notes its switches). The start windows and the
// download window come one at a time: after "Actualizar ahora" the face chooser waits for the
// download window. Keys go through the X server, bare or under the window manager that
// KUVO_PRUEBAS_GESTOR starts.
//
// The installer's start closes the program, and with it the process: that row runs in a child
// process of this test program, which notes its failures in a file for the row to read. So does
// the row whose data folder is mounted read-only, in a mount namespace of its own.
#include "app/entorno_nucleo.h"

#include "app/config.h"
#include "app/constantes.h"
#include "app/ventana/app.h"
#include "app/ventana/arranque.h"
#include "catalogo/ventana/sesion.h"
#include "fakes/anuncio_falso.h"
#include "fakes/demo/demo.h"
#include "fakes/servidor_falso.h"
#include "fakes/sync_falso.h"
#include "gui/reloj_de_mediodia.h"
#include "gui/sesion_por_dentro.h"
#include "perfiles/ventana/perfiles.h"
#include "red/http.h"
#include "servicio/ventana/actualizacion.h"
#include "soporte/pestillo.h"
#include "soporte/procesos.h"
#include "teclado_x.h"
#include "tk/tk.h"
#include "ui/elegir_kuvo.h"
#include "ui/esqueleto.h"
#include "ui/pagina_conexion.h"

#include <gtest/gtest.h>

#include <sys/mount.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <ostream>
#include <string>
#include <utility>
#include <vector>

namespace {

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;
using nucleo::bombear_hasta;
using teclado_x::con_teclado;
using teclado_x::donde_teclado;

constexpr const char* TEMA = "boca";
// Set in a row's child process: the folder it shares with the row that started it.
constexpr const char* HIJO = "KUVO_COSTURA_HIJO";

bool en_pantalla(const std::string& w) {
  return !w.empty() && tk::existe(w) && tk::llamar({"winfo", "viewable", w}).booleano();
}

// The texts of the labels under `w` that are on screen.
std::string textos(const std::string& w) {
  std::string r;
  if (!en_pantalla(w)) return r;
  if (tk::llamar({"winfo", "class", w}).str() == "Label") r += tk::llamar({w, "cget", "-text"}).str() + "\n";
  for (const auto& h : tk::llamar({"winfo", "children", w}).elementos()) r += textos(h.str());
  return r;
}

enum class Anuncio {
  ninguno,
  descarga_fallida,  // a newer version whose installer the server refuses
  instalador,        // a newer version whose installer (the stand-in) comes once the row lets it
};

struct Fila {
  const char* nombre;
  const char* ventana;  // the window the theme arrives over
  bool caras;           // the face chooser is still to be offered
  Anuncio anuncio;
  bool actualizar;      // "Actualizar ahora" first: the theme arrives over the download
  bool solo_lectura;    // the data folder cannot be written
  bool aparte;          // the row runs in a child process
};

void PrintTo(const Fila& f, std::ostream* os) { *os << f.nombre; }

const Fila FILAS[] = {
    {"aviso", "aviso", false, Anuncio::descarga_fallida, false, false, false},
    {"caras", "caras", true, Anuncio::ninguno, false, false, false},
    {"bienvenida", "bienvenida", false, Anuncio::ninguno, false, false, false},
    {"ajustes_sin_guardar", "ajustes sin guardar", false, Anuncio::ninguno, false, true, true},
    // After the failed download the face chooser of a fresh account comes, alone.
    {"descarga_fallida", "descarga", true, Anuncio::descarga_fallida, true, false, false},
    {"descarga", "descarga", false, Anuncio::instalador, true, false, true},
};

// In a row's child process: each failure goes to a file as it happens, since the program may
// end the process before the test does.
class FallosEnArchivo : public testing::EmptyTestEventListener {
 public:
  explicit FallosEnArchivo(fs::path ruta) : ruta_(std::move(ruta)) {}
  void OnTestPartResult(const testing::TestPartResult& r) override {
    if (!r.failed()) return;
    std::ofstream(ruta_, std::ios::app) << r.file_name() << ":" << r.line_number() << ": " << r.message() << "\n";
  }

 private:
  fs::path ruta_;
};

class CosturaTema : public nucleo::ConDatos, public testing::WithParamInterface<Fila> {
 protected:
  void SetUp() override {
    ConDatos::SetUp();
    const char* hijo = std::getenv(HIJO);
    if (GetParam().aparte && !hijo) return;  // the child process does the rest
    if (hijo) {
      compartida_ = hijo;
      fallos_ = new FallosEnArchivo(compartida_ / "fallos");
      testing::UnitTest::GetInstance()->listeners().Append(fallos_);
      std::ofstream(compartida_ / "datos") << tmp.ruta().string();
    } else {
      compartida_ = tmp.ruta() / "compartida";
      fs::create_directories(compartida_);
    }
    armado_ = true;
    mediodia::fijar();
    antes_ = app::ACTUALIZADOR;
    app::ACTUALIZADOR = true;
    poner_entorno("XDG_STATE_HOME", (tmp.ruta() / "estado").string());
    demo::Opciones op;
    op.catalogo = {200, 4, 2, 1};
    demo_ = std::make_unique<demo::Demo>(op);
    poner_entorno("KUVO_DEPORTES", demo_->deportes());
    poner_entorno("KUVO_CARTELERA", demo_->cartelera());
    // The stand-in installer notes its switches, one a line, in the shared folder.
    const std::string nota = (compartida_ / "instalador").string();
    instalador_ = "#!/bin/sh\nprintf '%s\\n' \"$@\" > '" + nota + ".tmp' && mv '" + nota + ".tmp' '" + nota + "'\n";
    be.servidor().responder("/k.sh", [this](const fakes::Registro&) {
      if (GetParam().anuncio != Anuncio::instalador) return fakes::Guion{.estado = 503, .cuerpo = "no"};
      puerta_.esperar();
      return fakes::Guion{.cuerpo = instalador_};
    });
    fakes::backend_con_version(be.servidor(), demo_->panel().url(), [this]() -> Json {
      if (GetParam().anuncio == Anuncio::ninguno) return nullptr;
      return firmante.anuncio(fakes::carga_version("99.0.0", be.servidor().url("/k.sh"), fakes::sha256_hex(instalador_),
                                                   static_cast<long long>(instalador_.size())));
    });
    const std::string url = be.url_sync();
    app::BACKEND = url.substr(0, url.find("/functions/"));
    app::SERVIDOR = "http://127.0.0.1:" + std::to_string(fakes::puerto_cerrado());
    // The back end and its doorbell, over TLS each with a CA of its own.
    const fs::path confianza = tmp.ruta() / "confianza.pem";
    std::ofstream(confianza) << nucleo::leer(be.ca_pem()) << "\n" << nucleo::leer(be.canal().ca_pem());
    red::poner_bundle(confianza.string());
    be.poner_activo(demo_->cuenta().usuario, true);
    Json c = {{"clave_act", firmante.clave_publica()}, {"bienvenida_ok", std::string(GetParam().ventana) != "bienvenida"}};
    if (!GetParam().caras) c["avatar_elegido"] = true;
    std::ofstream(app::CONFIG_FILE) << c.dump();
  }
  void TearDown() override {
    puerta_.abrir();
    mirar_.soltar();
    a.reset();
    demo_.reset();
    if (armado_) {
      red::poner_bundle({});
      app::ACTUALIZADOR = antes_;
      mediodia::soltar();
    }
    if (fallos_) delete testing::UnitTest::GetInstance()->listeners().Release(fallos_);
    if (solo_lectura_) ::umount(app::CONFIG_FILE.parent_path().c_str());
    ConDatos::TearDown();
  }

  // The windows of a start on screen now, by name.
  std::vector<std::pair<std::string, std::string>> abiertas() const {
    std::vector<std::pair<std::string, std::string>> r;
    if (!a) return r;
    const auto poner = [&](const char* n, const std::string& w) {
      if (en_pantalla(w)) r.emplace_back(n, w);
    };
    const std::string act = a->actualizacion()->ventana();
    poner(textos(act).find("NUEVA VERSIÓN DISPONIBLE") != std::string::npos ? "aviso" : "descarga", act);
    poner("caras", a->esqueleto()->elegir().abierto() ? a->esqueleto()->elegir().ventana() : std::string());
    poner("bienvenida", a->perfiles()->bienvenida());
    poner("ajustes sin guardar", nucleo::modal_abierto());
    return r;
  }
  std::string ventana(const std::string& nombre) const {
    for (const auto& [n, w] : abiertas())
      if (n == nombre) return w;
    return {};
  }
  std::string aviso_act() const {
    const auto v = a->cfg()->get("aviso_act");
    return v.is_string() ? v.get<std::string>() : "";
  }
  // Two start windows on screen at once are noted as they happen, from a timer: a notice that
  // waits for its answer in a loop of its own stops everything else.
  void vigilar() {
    mirar_.despues(20, [this] {
      if (const auto ab = abiertas(); ab.size() > 1 && juntas_.empty())
        juntas_ = ab.front().first + " and " + ab.back().first;
      vigilar();
    });
  }
  // The first exchange of the profile sync is done, and its doorbell listens.
  bool sincronizado() {
    const std::string u = demo_->cuenta().usuario;
    const Json doc = be.documento(u);
    return doc.contains("perfiles") && doc["perfiles"].contains("") &&
           be.canal().unidos(fakes::BackEndFalso::nombre_canal(u)) > 0;
  }
  // Another computer of the account picks the theme for the main profile.
  void tema_en_otro_equipo() {
    const std::string u = demo_->cuenta().usuario;
    const Json doc = be.documento(u);
    const Json& ts = doc["perfiles"][""]["attr_ts"];
    const long long despues = (ts.is_number() ? ts.get<long long>() : 0) + 1000;
    be.desde_otro_equipo(u, {{"perfiles", {{"", {{"tema", TEMA}, {"attr_ts", despues}}}}}});
  }
  // This row again in a child process, with what it shared read back here.
  void aparte() {
    const testing::TestInfo* t = testing::UnitTest::GetInstance()->current_test_info();
    const std::string filtro = std::string(t->test_suite_name()) + "." + t->name();
    compartida_ = tmp.ruta() / "compartida";
    fs::create_directories(compartida_);
    std::vector<std::string> orden;
    if (GetParam().solo_lectura) {
      if (::geteuid() != 0) GTEST_SKIP() << "mounting over the data folder needs root";
      orden = {"unshare", "--mount", "--propagation", "private"};
    }
    orden.push_back(fs::read_symlink("/proc/self/exe").string());
    orden.push_back("--gtest_filter=" + filtro);
    const pid_t p =
        procesos::lanzar(orden, {std::string(HIJO) + "=" + compartida_.string(), "KUVO_LIMITE_CASO=180"});
    // Within the bound of this case, which the child's own bound matches.
    const auto fin = procesos::estado_al_salir(p, std::chrono::seconds(200));
    if (!fin) ::kill(p, SIGKILL), ::waitpid(p, nullptr, 0);
    ASSERT_TRUE(fin) << "the child process of " << filtro << " did not end";
    EXPECT_EQ(*fin, 0) << "run it alone for its output: " << HIJO << "=<folder> " << orden.back();
    EXPECT_EQ(nucleo::leer(compartida_ / "fallos"), "");
    datos_hijo_ = nucleo::leer(compartida_ / "datos");
  }

  // A step of a row: what it waits for (up to its limit), then what it does.
  struct Paso {
    std::string que;
    std::function<bool()> listo;
    std::function<void()> hacer;
    int limite_ms = 30000;
  };
  // The steps in order, from a timer: a window that waits for its answer in a loop of its own
  // holds the test's own code, never the timers. A step that does not come ends the row, and
  // takes down a dialog that would hold the loop.
  void correr(std::vector<Paso> pasos) {
    std::size_t i = 0;
    bool fin = false;
    auto desde = std::chrono::steady_clock::now();
    std::function<void()> tic = [&] {
      while (i < pasos.size() && pasos[i].listo()) {
        if (pasos[i].hacer) pasos[i].hacer();
        ++i;
        desde = std::chrono::steady_clock::now();
      }
      if (i == pasos.size()) {
        fin = true;
        return;
      }
      if (std::chrono::steady_clock::now() - desde > std::chrono::milliseconds(pasos[i].limite_ms)) {
        ADD_FAILURE() << "waited " << pasos[i].limite_ms << " ms for " << pasos[i].que << "; " << donde_teclado()
                      << "; on screen:" << [&] {
                           std::string r;
                           for (const auto& [n, v] : abiertas()) r += " " + n;
                           return r;
                         }();
        fin = true;
        if (const std::string m = nucleo::modal_abierto(); !m.empty()) tk::llamar_si_vive({"destroy", m});
        return;
      }
      guion_.despues(20, tic);
    };
    guion_.despues(0, tic);
    EXPECT_TRUE(bombear_hasta([&] { return fin; }, 300000));
    guion_.soltar();
  }

  fakes::Firmante firmante;
  std::string instalador_;
  // The installer's answer waits here; declared before the back end, whose threads wait on it.
  soporte::Pestillo puerta_;
  fakes::BackEndFalso be{true};
  std::unique_ptr<demo::Demo> demo_;
  std::unique_ptr<App> a;
  fs::path compartida_;
  std::string datos_hijo_;  // the child's data folder, left behind when the program ended it
  std::string juntas_;      // the first two start windows seen on screen together
  bool solo_lectura_ = false;

 private:
  tk::Dueno mirar_, guion_;
  FallosEnArchivo* fallos_ = nullptr;  // owned by the listeners while appended
  bool armado_ = false;                // the fakes and settings were made in this process
  bool antes_ = false;
};

TEST_P(CosturaTema, ElTemaQueLlegaEsperaALaVentanaYSuRespuesta) {
  const Fila& f = GetParam();
  if (f.aparte && !std::getenv(HIJO)) {
    ASSERT_NO_FATAL_FAILURE(aparte());
    if (IsSkipped()) return;
    if (f.anuncio == Anuncio::instalador) {
      // The child's program started the installer and closed by itself, its settings written:
      // the notice answered, and the theme kept for the next start.
      EXPECT_EQ(nucleo::leer(compartida_ / "instalador"), "--silent\n--actualizar=1\n");
      const std::string cfg = nucleo::leer(fs::path(datos_hijo_) / "KuvoTV" / "config.json");
      EXPECT_NE(cfg.find(R"("tema": ")" + std::string(TEMA) + "\""), std::string::npos) << cfg;
      EXPECT_NE(cfg.find(R"("aviso_act": "99.0.0|)"), std::string::npos) << cfg;
    }
    std::error_code ec;
    if (!datos_hijo_.empty()) fs::remove_all(datos_hijo_, ec);
    return;
  }
  if (f.solo_lectura) {
    const fs::path carpeta = app::CONFIG_FILE.parent_path();
    ASSERT_EQ(::mount(carpeta.c_str(), carpeta.c_str(), nullptr, MS_BIND, nullptr), 0) << std::strerror(errno);
    solo_lectura_ = true;
    ASSERT_EQ(::mount(nullptr, carpeta.c_str(), nullptr, MS_REMOUNT | MS_BIND | MS_RDONLY, nullptr), 0)
        << std::strerror(errno);
  }
  vigilar();
  a = std::make_unique<App>();
  const std::string tema_antes = a->tema();
  ASSERT_NE(tema_antes, TEMA);
  const std::string pg = a->esqueleto()->conexion().pg_conexion();
  std::string w, aviso, caras;
  std::vector<Paso> pasos = {
      {"the sign-in page", [&] { return SesionPorDentro::inicio_hecho(*a->sesion()) && en_pantalla(pg); },
       [&] {
         nucleo::escribir_cuenta(*a, demo_->cuenta().usuario, demo_->cuenta().clave);
         a->sesion()->conectar();
       }},
      {"the sign-in", [&] { return a->sesion()->conectado(); }, {}},
  };
  if (f.actualizar) {
    pasos.push_back({"the notice with the keyboard", [&] { return con_teclado(aviso = ventana("aviso")); },
                     [] { teclado_x::teclear({"Return"}); }});
    pasos.push_back({"the notice gone at Return, \"Actualizar ahora\"", [&] { return !en_pantalla(aviso); },
                     [&] { EXPECT_TRUE(aviso_act().starts_with("99.0.0|")) << "answered, the notice counts as seen"; }});
  }
  pasos.push_back({std::string(f.ventana) + " with the keyboard, and the sync's first exchange",
                   [&] { return con_teclado(w = ventana(f.ventana)) && sincronizado(); }, {}, 60000});
  if (f.anuncio == Anuncio::descarga_fallida && f.actualizar)
    pasos.push_back({"the download's failure", [&] { return textos(w).find("Revisa tu internet") != std::string::npos; }, {}});
  // The theme, picked on another computer, reaches this one and is stored at once.
  pasos.push_back({"the synced theme", [] { return true; }, [&] { tema_en_otro_equipo(); }});
  pasos.push_back({"the synced theme stored", [&] { return a->cfg()->get("tema") == TEMA; }, {}});
  pasos.push_back({std::string(f.ventana) + " still on screen with the keyboard", [&] { return con_teclado(w); },
                   [&] {
                     EXPECT_EQ(a->tema(), tema_antes) << "rebuilt under " << f.ventana;
                     if (!f.actualizar && f.anuncio != Anuncio::ninguno) {
                       EXPECT_EQ(aviso_act(), "") << "not seen until answered";
                     }
                     EXPECT_EQ(juntas_, "") << "two start windows at once";
                     if (f.anuncio == Anuncio::instalador) {
                       puerta_.abrir();
                     } else {
                       teclado_x::teclear({"Escape"});
                     }
                   },
                   5000});
  if (f.anuncio == Anuncio::instalador) {
    // The download goes on to the installer's start, which closes the program and this process.
    pasos.push_back({"the installer's start", [&] { return a->cerrando(); }, {}, 90000});
  } else {
    pasos.push_back({"Escape closing " + std::string(f.ventana), [&] { return !en_pantalla(w); },
                     [&] {
                       if (f.anuncio != Anuncio::ninguno) {
                         EXPECT_TRUE(aviso_act().starts_with("99.0.0|")) << aviso_act();
                       }
                     },
                     5000});
    if (f.actualizar && f.caras) {
      // The face chooser of the fresh account comes only now, alone, and the theme still waits.
      pasos.push_back({"the face chooser with the keyboard", [&] { return con_teclado(caras = ventana("caras")); },
                       [&] {
                         EXPECT_EQ(a->tema(), tema_antes);
                         teclado_x::teclear({"Escape"});
                       },
                       10000});
      pasos.push_back({"the face chooser gone", [&] { return !en_pantalla(caras); }, {}, 5000});
    }
    pasos.push_back({"the theme, once answered", [&] { return a->tema() == TEMA; }, {}, 10000});
    pasos.push_back({"the keyboard back in the main window", [&] { return con_teclado("."); }, {}, 5000});
  }
  correr(std::move(pasos));
  EXPECT_EQ(juntas_, "") << "two start windows at once";
}

INSTANTIATE_TEST_SUITE_P(Ventanas, CosturaTema, testing::ValuesIn(FILAS),
                         [](const testing::TestParamInfo<Fila>& i) { return std::string(i.param.nombre); });

}  // namespace
