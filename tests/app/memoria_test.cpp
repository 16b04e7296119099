// The main window's side of the settings file, the remembered account, favourites and the
// history wipe, with the window built.
#include "entorno_nucleo.h"

#include "app/almacen_config.h"
#include "app/config.h"
#include "app/secretos.h"
#include "catalogo/favoritos.h"
#include "catalogo/recientes.h"
#include "catalogo/ventana/memoria.h"
#include "catalogo/ventana/sesion.h"
#include "gui/sesion_por_dentro.h"
#include "gui/app_por_dentro.h"
#include "perfiles/perfiles.h"
#include "perfiles/ventana/perfiles.h"
#include "plataforma/secretos.h"
#include "ui/btn.h"
#include "app/memoria_por_dentro.h"
#include "app/perfiles_por_dentro.h"

#include <signal.h>
#include <sys/mount.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <functional>
#include <string>
#include <vector>

namespace {

using Json = nlohmann::ordered_json;
namespace fs = std::filesystem;
using nucleo::bombear_hasta;
using nucleo::modal_abierto;

std::string perfiles_ui_hash(const std::string& p) { return PerfilesPorDentro::pin_hash(p); }

ino_t inodo(const std::filesystem::path& p) {
  struct stat st {};
  return ::stat(p.c_str(), &st) == 0 ? st.st_ino : 0;
}

// The settings file of an older version, put in the data folder before the window is built.
class MemoriaVentana : public nucleo::ConApp {
 protected:
  void SetUp() override {
    nucleo::ConDatos::SetUp();
    plataforma::usar_archivo_clave(tmp.ruta());
    std::ofstream(app::CONFIG_FILE, std::ios::binary)
        << R"({"url": "http://127.0.0.1:1", "user": "ana", "pwd": "clave vieja", "recordar": true,
              "perfiles": [{"id": "p1", "nombre": "Nico", "infantil": true}],
              "recientes": [{"t": "live", "id": "1", "n": "Uno", "acc": "http://srv|ana"},
                            {"t": "live", "id": "2", "n": "Dos", "acc": "http://otro|ana"}],
              "progreso": {"vod:9": 60000, "vod:9~p1": 7000}})";
    app_ = std::make_unique<App>();
  }
  void TearDown() override {
    nucleo::ConApp::TearDown();
    plataforma::usar_archivo_clave({});
  }
  // The batch's timer has fired and the writer's thread has put the text on disk.
  bool escrito() {
    if (!bombear_hasta([&] { return !AppPorDentro::guardado_pendiente(*app_); })) return false;
    AppPorDentro::flush_config(*app_);
    return true;
  }
  // The remembered account signs in by itself at start-up, to a closed port: that attempt
  // ends first, or its failure would close the session the test stands for.
  void iniciar_sesion() {
    const std::string boton = app_->pagina_conexion()->btn_conectar()->ruta();
    ASSERT_TRUE(bombear_hasta([&] {
      return SesionPorDentro::inicio_hecho(*app_->sesion()) && tk::llamar({boton, "cget", "-text"}).str() == "Conectar";
    }));
    SesionPorDentro::base(*app_->sesion()) = "http://srv";
    app_->sesion()->poner_credenciales("ana", "x");
    SesionPorDentro::conectado(*app_->sesion()) = true;
  }
  // Runs `f` on the dialog once it is up, from inside its wait.
  void con_dialogo(std::function<void(const std::string&)> f) {
    paso_ = [this, f] {
      const std::string m = modal_abierto();
      if (m.empty() || !tk::llamar({"winfo", "viewable", m}).entero()) {
        t_ = app_->after(10, paso_);
        return;
      }
      f(m);
    };
    t_ = app_->after(10, paso_);
  }
  static void pulsar(const std::string& modal, const std::string& texto) {
    tk::actualizar(true);
    for (const auto& b : tk::llamar({"winfo", "children", modal + ".botones"}).elementos()) {
      if (tk::llamar({b, "cget", "-text"}).str() != texto) continue;
      tk::llamar({"event", "generate", b, "<ButtonPress-1>", "-x", 4, "-y", 4});
      tk::llamar({"event", "generate", b, "<ButtonRelease-1>", "-x", 4, "-y", 4});
      return;
    }
    ADD_FAILURE() << "sin botón " << texto;
  }

  std::function<void()> paso_;
  tk::Temporizador t_;
};

TEST_F(MemoriaVentana, ArchivoAntiguoMigradoAlEscribir) {
  ASSERT_TRUE(AppPorDentro::guardado_pendiente(*app_)) << "la migración pide guardar";
  ASSERT_TRUE(escrito());
  const Json d = Json::parse(nucleo::leer(app::CONFIG_FILE));
  EXPECT_FALSE(d.contains("pwd"));
  EXPECT_FALSE(d.contains("url"));
  EXPECT_EQ(d["user"], "ana");
  EXPECT_EQ(app::descifrar_txt(d["pwd_cif"].get<std::string>()), "clave vieja");
  EXPECT_EQ(d["recordar"], true);
  EXPECT_EQ(d["volumen"], 80);
  EXPECT_EQ(nucleo::leer(app::CONFIG_FILE).find("clave vieja"), std::string::npos);
  // The copy keeps the older settings, but no file keeps the password in clear.
  const std::string bak = nucleo::leer(app::CONFIG_FILE.string() + ".bak");
  EXPECT_TRUE(Json::parse(bak).contains("url")) << "el anterior, de respaldo";
  EXPECT_EQ(bak.find("clave vieja"), std::string::npos);
}

TEST_F(MemoriaVentana, UnaRafagaUnaEscritura) {
  ASSERT_TRUE(escrito());
  const ino_t antes = inodo(app::CONFIG_FILE);
  for (int i = 0; i < 20; ++i) {
    app_->cfg()->set("sigues_horas", i);
    app_->guardar_config();
  }
  EXPECT_EQ(inodo(app::CONFIG_FILE), antes) << "nada se escribe al pedir";
  ASSERT_TRUE(escrito());
  const ino_t una = inodo(app::CONFIG_FILE);
  EXPECT_NE(una, antes);
  EXPECT_EQ(Json::parse(nucleo::leer(app::CONFIG_FILE))["sigues_horas"], 19);

  AppPorDentro::flush_config(*app_);
  EXPECT_EQ(inodo(app::CONFIG_FILE), una) << "sin pedido pendiente no escribe";
  app_->guardar_config();
  AppPorDentro::flush_config(*app_);
  EXPECT_NE(inodo(app::CONFIG_FILE), una) << "volcar escribe al instante";
}

TEST_F(MemoriaVentana, FavoritoDeLaCuentaYPerfil) {
  ASSERT_NO_FATAL_FAILURE(iniciar_sesion());
  ItemCatalogo peli({.tipo = TipoItem::pelicula, .id = "12", .nombre = "Coco"});
  EXPECT_EQ(app_->memoria()->clave_cuenta(), "http://srv|ana");
  app_->memoria()->toggle_fav(peli);
  EXPECT_TRUE(app_->memoria()->es_fav(peli));
  EXPECT_EQ(app_->cfg()->get("favoritos")[0]["acc"], "http://srv|ana");
  EXPECT_TRUE(AppPorDentro::guardado_pendiente(*app_));

  app_->cfg()->set("perfil", "p1");
  app_->memoria()->recalc_favs();
  EXPECT_FALSE(app_->memoria()->es_fav(peli)) << "otro perfil, otros favoritos";
  EXPECT_EQ(app_->memoria()->kp(peli), "vod:12~p1");
}

TEST_F(MemoriaVentana, BorrarHistorial) {
  ASSERT_NO_FATAL_FAILURE(iniciar_sesion());
  ASSERT_TRUE(escrito());
  const Json antes = app_->cfg()->doc();

  con_dialogo([](const std::string& m) { tk::llamar({"destroy", m}); });
  MemoriaPorDentro(*app_->memoria()).borrar_historial();
  EXPECT_EQ(app_->cfg()->doc(), antes) << "cancelado: nada cambia";

  // A profile switch while the question is open cancels the wipe it asked about.
  con_dialogo([this](const std::string& m) {
    app_->cfg()->set("perfil", "p1");
    pulsar(m, "Sí, borrar");
  });
  MemoriaPorDentro(*app_->memoria()).borrar_historial();
  EXPECT_EQ(app_->cfg()->get("recientes"), antes["recientes"]);
  app_->cfg()->set("perfil", "");

  con_dialogo([](const std::string& m) { pulsar(m, "Sí, borrar"); });
  MemoriaPorDentro(*app_->memoria()).borrar_historial();
  EXPECT_EQ(app_->cfg()->get("recientes").size(), 1u);
  EXPECT_EQ(app_->cfg()->get("recientes")[0]["acc"], "http://otro|ana");
  EXPECT_EQ(app_->cfg()->get("progreso"), (Json{{"vod:9~p1", 7000}}));
  EXPECT_FALSE(app_->cfg()->contains("sync_hist"));
  EXPECT_TRUE(AppPorDentro::guardado_pendiente(*app_));
  EXPECT_EQ(estado(), "Historial de Principal borrado en este equipo.");
}

TEST_F(MemoriaVentana, PerfilInfantilConPinNoSeBorraSinElPin) {
  ASSERT_NO_FATAL_FAILURE(iniciar_sesion());
  app_->cfg()->set("perfil", "p1");
  app_->cfg()->set("pin_parental", perfiles_ui_hash("1234"));
  const Json antes = app_->cfg()->doc();
  // The PIN question comes first and is cancelled: nothing is asked or wiped after it.
  bool preguntado = false;
  paso_ = [this, &preguntado] {
    const std::string d = app_->perfiles()->dialogo_pin();
    if (d.empty() || !tk::llamar({"winfo", "viewable", d}).entero()) {
      t_ = app_->after(10, paso_);
      return;
    }
    preguntado = true;
    EXPECT_TRUE(nucleo::tecla(app_->perfiles()->entrada_pin(), "<Escape>"));
  };
  t_ = app_->after(10, paso_);
  MemoriaPorDentro(*app_->memoria()).borrar_historial();
  EXPECT_TRUE(preguntado);
  EXPECT_TRUE(modal_abierto().empty());
  // The dialog's wait lets the pending save run, which writes the settings' current form;
  // what the wipe would take stays.
  for (const char* k : {"recientes", "progreso"}) EXPECT_EQ(app_->cfg()->doc()[k], antes[k]) << k;
  EXPECT_FALSE(app_->cfg()->contains("sync_hist"));
}

// Settings put in the data folder before the window is built, as this program writes them.
class AjustesAlArrancar : public nucleo::ConDatos {
 protected:
  void SetUp() override {
    nucleo::ConDatos::SetUp();
    plataforma::usar_archivo_clave(tmp.ruta());
  }
  void TearDown() override {
    app_.reset();
    plataforma::usar_archivo_clave({});
    nucleo::ConDatos::TearDown();
  }
  void arrancar() { app_ = std::make_unique<App>(); }
  std::string estado() const { return tk::llamar({"set", app_->var_estado()}).str(); }
  std::unique_ptr<App> app_;
};

ItemCatalogo peli(int i, std::size_t largo_nombre) {
  return ItemCatalogo({.tipo = TipoItem::pelicula, .id = std::to_string(i), .nombre = "Peli " + std::to_string(i) + " " + std::string(largo_nombre, 'n')});
}

// The user's own actions grow the settings past every cap (profiles past their count,
// favourites of every profile up to the longest file the reader takes, recents of every
// profile past their count per account): nothing the program accepted is lost at the next
// start, and the file read back is the file written.
TEST_F(AjustesAlArrancar, CrecerPorLasAccionesDelUsuarioNoPierdeNadaAlReiniciar) {
  const std::string acc = "http://srv|ana";
  Json doc = {{"user", "ana"}, {"favoritos", Json::array()}};
  int n = 0;
  // Close to the line where favourites stop being taken, with some room left.
  const std::size_t meta = app::TOPE_CONFIG - app::RESERVA_CONFIG - 30000;
  // Rounds of what surely still fits, each followed by a look at the real length.
  const std::size_t por_entrada = 2 * 2000 + 200;
  for (std::size_t largo = 0; largo < meta; largo = app::texto_config(doc).size()) {
    const std::size_t ronda = std::max<std::size_t>(1, (meta - largo) / por_entrada);
    for (std::size_t i = 0; i < ronda; ++i)
      doc["favoritos"].push_back(catalogo::registro_favorito(catalogo::datos_item(peli(n++, 2000)), acc));
  }
  ASSERT_LE(app::texto_config(doc).size(), app::TOPE_CONFIG - app::RESERVA_CONFIG);
  app::escribir_config(app::CONFIG_FILE, app::texto_config(doc));
  arrancar();
  SesionPorDentro::base(*app_->sesion()) = "http://srv";
  app_->sesion()->poner_credenciales("ana", "x");
  SesionPorDentro::conectado(*app_->sesion()) = true;
  ASSERT_EQ(app_->memoria()->clave_cuenta(), acc);

  // Profiles up to their count; one more is refused with its reason.
  perfiles::Lista lista = app_->perfiles()->lista_perfiles();
  for (std::size_t i = lista.size(); i < perfiles::MAX; ++i) {
    auto [nueva, motivo] = perfiles::agregar(lista, Json("Perfil " + std::to_string(i)));
    ASSERT_FALSE(motivo) << *motivo;
    lista = std::move(nueva);
  }
  EXPECT_TRUE(perfiles::agregar(lista, Json("Uno de más")).second.has_value());
  app_->cfg()->set("perfiles", perfiles::a_json(lista));
  app_->guardar_config();

  // In every profile: favourites until the list is full, then recents past their count.
  int aceptados = 0, rechazados = 0, vistos = 0;
  for (const auto& perfil : lista) {
    SCOPED_TRACE(perfil.nombre);
    app_->perfiles()->cambiar_perfil(perfil.id, true);
    ASSERT_EQ(app_->perfiles()->perfil_id(), perfil.id);
    int rechazos_aqui = 0;
    for (int i = 0; rechazos_aqui < 2; ++i) {
      ASSERT_LT(i, 40) << "la lista nunca se llena";
      const ItemCatalogo it = peli(100000 + aceptados + rechazados, 8000);
      app_->memoria()->toggle_fav(it);
      AppPorDentro::flush_config(*app_);
      if (app_->memoria()->es_fav(it)) {
        ++aceptados;
      } else {
        ++rechazados;
        ++rechazos_aqui;
        EXPECT_EQ(estado(), "Mi lista está llena: quita algún favorito para añadir otro.");
      }
    }
    for (int i = 0; i < 100; ++i) app_->memoria()->agregar_reciente(peli(200000 + vistos++, 100));
  }
  EXPECT_GT(aceptados, 0);
  // Taking one out still works, and makes no room for more once full.
  app_->perfiles()->cambiar_perfil("", true);
  app_->memoria()->toggle_fav(peli(0, 2000));
  EXPECT_FALSE(app_->memoria()->es_fav(peli(0, 2000)));
  app_->guardar_config();
  AppPorDentro::flush_config(*app_);
  const Json antes = app_->cfg()->doc();
  const std::string escrito = nucleo::leer(app::CONFIG_FILE);
  EXPECT_LE(escrito.size(), app::TOPE_CONFIG);
  EXPECT_EQ(antes["perfiles"].size(), perfiles::MAX);
  EXPECT_EQ(antes["recientes"].size(), static_cast<std::size_t>(catalogo::MAX_RECIENTES) * perfiles::MAX);
  EXPECT_EQ(log().find("config demasiado grande"), std::string::npos) << "the writer refused nothing";

  app_.reset();
  arrancar();
  EXPECT_EQ(app_->cfg()->doc(), antes);
  EXPECT_EQ(app::texto_config(app_->cfg()->doc()), escrito);
  EXPECT_EQ(app_->cfg()->get("favoritos").size(), static_cast<std::size_t>(n - 1 + aceptados));
  EXPECT_EQ(estado(), "Listo.") << "nada que avisar";
}

// A start that finds damage says once what was reset, repairs the key file, and clears what
// cut-short saves left behind.
TEST_F(AjustesAlArrancar, UnAvisoCortoDiceQueSeRestablecio) {
  const std::string cif = app::cifrar_txt("secreta");
  ASSERT_FALSE(cif.empty());
  const fs::path clave = tmp.ruta() / plataforma::ARCHIVO_CLAVE;
  ::chmod(clave.c_str(), 0644);
  plataforma::usar_archivo_clave(tmp.ruta());
  const std::string bak = app::CONFIG_FILE.string() + ".bak";
  std::ofstream(bak, std::ios::binary) << Json{{"user", "ana"}, {"pwd_cif", cif}, {"recordar", false}}.dump();
  std::ofstream(app::CONFIG_FILE, std::ios::binary) << "{\"user\": \"ana\", \"favoritos\": [{\"t\": \"vo";
  const pid_t muerto = ::fork();
  if (muerto == 0) ::_exit(0);
  ::waitpid(muerto, nullptr, 0);
  const fs::path dejado = app::CONFIG_FILE.string() + "." + std::to_string(muerto) + ".4.tmp";
  std::ofstream(dejado) << "{}";

  arrancar();
  EXPECT_EQ(estado(),
            "Tus ajustes estaban dañados: se recuperó la copia anterior. "
            "El archivo de clave de tus datos no era privado: ya se corrigió.");
  EXPECT_FALSE(fs::exists(dejado));
  struct stat st {};
  ASSERT_EQ(::stat(clave.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  EXPECT_FALSE(app_->pagina_conexion()->clave_vacia()) << "the remembered password is back";
  int apartados = 0;
  for (const auto& e : fs::directory_iterator(app::CONFIG_FILE.parent_path()))
    if (e.path().filename().string().starts_with("config.json.danado-")) ++apartados;
  EXPECT_EQ(apartados, 1);
  EXPECT_NE(log().find("ajustes ilegibles guardados aparte"), std::string::npos);

  // Once: the next start has nothing to say.
  app_->guardar_config();
  AppPorDentro::flush_config(*app_);
  app_.reset();
  arrancar();
  EXPECT_EQ(estado(), "Listo.");
}

// The notice of a failed save waits for its answer in an event loop of its own: a timer of the
// test reads what it says and closes it, as a user's key would.
class AvisoLeido {
 public:
  AvisoLeido() { _mirar(); }
  int vistos() const { return vistos_; }
  const std::string& texto() const { return texto_; }

 private:
  void _mirar() {
    for (const auto& w : tk::llamar({"winfo", "children", "."}).elementos()) {
      const std::string top = w.str();
      if (!top.starts_with(".modal") || !tk::mapeado(top)) continue;
      texto_ = tk::llamar({top + ".cuerpo.m", "cget", "-text"}).str();
      ++vistos_;
      tk::llamar_si_vive({"destroy", top});
    }
    dueno_.despues(50, [this] { _mirar(); });
  }
  std::string texto_;
  int vistos_ = 0;
  tk::Dueno dueno_;
};

// Saves that cannot reach the disk (a file-size limit stands in for a full disk): a notice that
// waits for the user says so once, and each later save that fails says it again in the status
// line until one succeeds.
TEST_F(AjustesAlArrancar, SinSitioEnElDiscoSeDiceUnaVez) {
  arrancar();
  AvisoLeido aviso;
  rlimit antes{};
  ::getrlimit(RLIMIT_FSIZE, &antes);
  auto senal = ::signal(SIGXFSZ, SIG_IGN);
  rlimit tope = antes;
  tope.rlim_cur = 8;
  ::setrlimit(RLIMIT_FSIZE, &tope);
  app_->cfg()->set("sigues_horas", 5);
  app_->guardar_config();
  AppPorDentro::flush_config(*app_);
  const std::string lleno = "No se pueden guardar los ajustes: el disco está lleno.";
  const bool dicho = bool(bombear_hasta([&] { return aviso.vistos() > 0; }));
  tk::llamar({"set", app_->var_estado(), ""});
  app_->cfg()->set("sigues_horas", 6);
  app_->guardar_config();
  AppPorDentro::flush_config(*app_);
  const bool de_nuevo = bool(bombear_hasta([&] { return estado() == lleno; }));
  ::setrlimit(RLIMIT_FSIZE, &antes);
  ::signal(SIGXFSZ, senal);
  app_->cfg()->set("sigues_horas", 7);
  app_->guardar_config();
  AppPorDentro::flush_config(*app_);
  const bool vuelve = bool(bombear_hasta([&] { return estado() == "Los ajustes se guardan de nuevo."; }));
  EXPECT_TRUE(dicho);
  EXPECT_EQ(aviso.texto(), lleno);
  EXPECT_TRUE(de_nuevo) << estado();
  EXPECT_EQ(aviso.vistos(), 1) << "the notice once";
  EXPECT_TRUE(vuelve) << estado();
}

// A data folder that is read-only (a read-only file system mounted over it, in a mount
// namespace of this test alone): every save fails, and the notice says the folder is
// read-only, not that the disk is full.
TEST_F(AjustesAlArrancar, CarpetaDeSoloLecturaSeDiceComoTal) {
  if (!std::getenv("KUVO_PRUEBA_SOLO_LECTURA")) {
    if (::geteuid() != 0) GTEST_SKIP() << "mounting over the data folder needs root";
    const std::string yo = fs::read_symlink("/proc/self/exe").string();
    const std::string orden = "KUVO_PRUEBA_SOLO_LECTURA=1 unshare --mount --propagation private '" + yo +
                              "' --gtest_filter=AjustesAlArrancar.CarpetaDeSoloLecturaSeDiceComoTal >/dev/null 2>&1";
    EXPECT_EQ(std::system(orden.c_str()), 0);
    return;
  }
  arrancar();
  const fs::path carpeta = app::CONFIG_FILE.parent_path();
  ASSERT_EQ(::mount("kuvo", carpeta.c_str(), "tmpfs", MS_RDONLY, nullptr), 0) << std::strerror(errno);
  AvisoLeido aviso;
  app_->cfg()->set("sigues_horas", 5);
  app_->guardar_config();
  AppPorDentro::flush_config(*app_);
  const bool dicho = bool(bombear_hasta([&] { return aviso.vistos() > 0; }));
  app_.reset();
  ::umount(carpeta.c_str());
  EXPECT_TRUE(dicho) << estado();
  EXPECT_NE(aviso.texto().find("es de solo lectura"), std::string::npos) << aviso.texto();
  EXPECT_EQ(aviso.texto().find("lleno"), std::string::npos) << aviso.texto();
}

}  // namespace
