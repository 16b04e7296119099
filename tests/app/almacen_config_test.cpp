#include "app/almacen_config.h"

#include "app/config.h"
#include "app/registro.h"
#include "fakes/temporizadores_falsos.h"
#include "soporte/carpeta_temporal.h"
#include "soporte/leer_archivo.h"

#include <gtest/gtest.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <exception>
#include <filesystem>
#include <mutex>
#include <fstream>
#include <optional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace {

using soporte::leer;

void escribir(const fs::path& p, std::string_view txt) {
  std::ofstream f(p, std::ios::binary | std::ios::trunc);
  f << txt;
}

class AlmacenConfig : public testing::Test {
 protected:
  void SetUp() override {
    archivo_ = dir_ / "config.json";
    bak_ = dir_ / "config.json.bak";
  }

  // Reads the settings, counting the failures reported.
  Json cargar() {
    return app::leer_config(archivo_, [this] {
      ++fallos_;
      detalle_ = app::detalle_excepcion();
    });
  }
  void guardar(const Json& doc) { app::escribir_config(archivo_, app::texto_config(doc)); }

  CarpetaTemporal carpeta_;
  fs::path dir_ = carpeta_.ruta(), archivo_, bak_;
  int fallos_ = 0;
  std::string detalle_;
};

TEST_F(AlmacenConfig, TextoEscritoIgualAlDeReferencia) {
  const fs::path datos = fs::path(KUVO_DATOS_PRUEBA) / "ajustes";
  fs::copy_file(datos / "entrada.json", archivo_);
  app::CfgPerfil cfg(cargar());
  EXPECT_EQ(fallos_, 0);
  app::claves_al_escribir(cfg, true, 80, "zoom115");
  guardar(cfg.doc());

  const std::string esperado = leer(datos / "config_esperada.json");
  const std::string escrito = leer(archivo_);
  EXPECT_EQ(escrito, esperado);
  EXPECT_NE(escrito.find("\"escala\": 1.0,\r\n"), std::string::npos) << "1.0 sigue siendo 1.0";
  EXPECT_NE(escrito.find("ÑandÚ"), std::string::npos) << "sin escapes \\u";
  EXPECT_EQ(escrito.find("claro"), std::string::npos) << "pwd quitada";
  EXPECT_NE(escrito.back(), '\n');

  // Read back and written again, the text does not move.
  app::CfgPerfil otra(cargar());
  EXPECT_EQ(app::texto_config(otra.doc()), esperado);
  // The older version stays as the copy, without its password in clear.
  Json anterior = Json::parse(leer(datos / "entrada.json"));
  anterior.erase("pwd");
  EXPECT_EQ(Json::parse(leer(bak_)), anterior) << "la versión anterior queda como copia";
  EXPECT_EQ(leer(bak_).find("claro"), std::string::npos);
}

TEST_F(AlmacenConfig, LecturaConRespaldo) {
  const std::string bueno = R"({"de": "bak"})";
  struct Caso {
    const char* nombre;
    std::optional<std::string> principal, respaldo;
    std::string de;  // where the settings came from; "" for none
    int fallos;
  };
  const std::vector<Caso> casos = {
      {"principal bueno", R"({"de": "principal"})", bueno, "principal", 0},
      {"falta principal", std::nullopt, bueno, "bak", 0},
      {"principal es lista", "[1, 2]", bueno, "bak", 0},
      {"principal es número", "3", bueno, "bak", 0},
      {"principal roto", R"({"de": "princ)", bueno, "bak", 1},
      // Bad bytes or escapes inside a text cost that text's bytes, not the file, and are no
      // failure: the report says the file was repaired.
      {"principal con UTF-8 inválido", "{\"de\": \"principal\", \"n\": \"\xff\"}", bueno, "principal", 0},
      {"principal con un tabulador crudo", "{\"de\": \"principal\", \"n\": \"a\tb\"}", bueno, "principal", 0},
      {"principal con medio emoji", R"({"de": "principal", "n": "Canal \ud83d cortado", "m": "\x"})", bueno, "principal", 0},
      {"principal vacío", "", bueno, "bak", 1},
      {"con BOM", "\xEF\xBB\xBF{\"de\": \"principal\"}", bueno, "principal", 0},
      {"ninguno", std::nullopt, std::nullopt, "", 0},
      {"ambos inservibles", "[]", "{roto", "", 1},
      // Past the cap it is damaged, however valid: never parsed, the copy serves.
      {"principal de más de 4 MiB", R"({"de": "principal", "x": ")" + std::string(app::TOPE_CONFIG, 'x') + R"("})",
       bueno, "bak", 1},
      {"principal justo bajo el tope", R"({"de": "principal", "x": ")" + std::string(app::TOPE_CONFIG - 40, 'x') + R"("})",
       bueno, "principal", 0},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    fs::remove(archivo_);
    fs::remove(bak_);
    if (c.principal) escribir(archivo_, *c.principal);
    if (c.respaldo) escribir(bak_, *c.respaldo);
    fallos_ = 0;
    Json d = cargar();
    EXPECT_EQ(fallos_, c.fallos) << detalle_;
    if (c.de.empty()) {
      EXPECT_EQ(d.dump(), R"({"progreso":{},"favoritos":[],"recientes":[]})");
    } else {
      EXPECT_EQ(d.value("de", ""), c.de);
    }
  }
}

TEST_F(AlmacenConfig, UnNombreDanadoSoloPierdeSusBytes) {
  // One favourite with a byte that is no UTF-8, one with raw control characters: every
  // favourite and every other key stays, only those bytes change.
  std::string txt = "{\"user\": \"ana\", \"favoritos\": [";
  txt += "{\"t\": \"vod\", \"id\": \"1\", \"n\": \"Caf\xe9\"}, ";
  txt += std::string("{\"t\": \"vod\", \"id\": \"2\", \"n\": \"A\tB\x01") + '\0' + "C\"}, ";
  txt += "{\"t\": \"vod\", \"id\": \"3\", \"n\": \"Tres\"}], \"volumen\": 40}";
  escribir(archivo_, txt);
  escribir(bak_, R"({"user": "viejo"})");
  app::InformeConfig inf;
  Json d = app::leer_config(archivo_, [this] { ++fallos_; }, &inf);
  EXPECT_EQ(fallos_, 0);
  EXPECT_TRUE(inf.reparado);
  EXPECT_FALSE(inf.de_respaldo);
  EXPECT_TRUE(inf.rechazados.empty());
  EXPECT_EQ(app::aviso_config(inf), "");
  EXPECT_EQ(d["user"], "ana");
  EXPECT_EQ(d["volumen"], 40);
  ASSERT_EQ(d["favoritos"].size(), 3u);
  EXPECT_EQ(d["favoritos"][0]["n"], "Caf\uFFFD");
  EXPECT_EQ(d["favoritos"][1]["n"], "A B  C");
  EXPECT_EQ(d["favoritos"][2]["n"], "Tres");
  // Written again, the file reads back with nothing to repair.
  guardar(d);
  fallos_ = 0;
  EXPECT_EQ(cargar(), d);
  EXPECT_EQ(fallos_, 0);
}

TEST_F(AlmacenConfig, ElEscritorNuncaEscribeLoQueElLectorRechaza) {
  guardar(Json{{"n", 1}});
  guardar(Json{{"n", 2}});
  const std::string antes = leer(archivo_), bak_antes = leer(bak_);
  Json grande = {{"n", 3}, {"x", std::string(app::TOPE_CONFIG, 'x')}};
  EXPECT_THROW(guardar(grande), app::ConfigDemasiadoGrande);
  EXPECT_EQ(leer(archivo_), antes);
  EXPECT_EQ(leer(bak_), bak_antes);
  // Through the writer's thread the refusal reaches the caller's handler.
  std::vector<std::exception_ptr> fallos;
  {
    app::EscritorConfig e(archivo_, [&](std::exception_ptr p) { fallos.push_back(p); });
    e.escribir(app::texto_config(grande));
    e.esperar();
  }
  ASSERT_EQ(fallos.size(), 1u);
  EXPECT_THROW(std::rethrow_exception(fallos[0]), app::ConfigDemasiadoGrande);
  EXPECT_EQ(leer(archivo_), antes);
  // The longest text the writer takes is one the reader takes.
  Json justo = {{"n", 4}, {"x", ""}};
  const std::size_t base = app::texto_config(justo).size();
  justo["x"] = std::string(app::TOPE_CONFIG - base, 'x');
  ASSERT_EQ(app::texto_config(justo).size(), app::TOPE_CONFIG);
  guardar(justo);
  EXPECT_EQ(cargar()["n"], 4);
  EXPECT_EQ(fallos_, 0);
}

TEST_F(AlmacenConfig, UnArchivoRechazadoSeApartaYNuncaLoPisanLosValoresPorDefecto) {
  const std::string bueno = R"({"de": "bak"})";
  const std::string grande = R"({"de": "principal", "x": ")" + std::string(app::TOPE_CONFIG, 'x') + R"("})";
  std::string diminutos = R"({"de": "principal", "x": [[])";
  while (diminutos.size() < app::TOPE_CONFIG / 2) diminutos += ",[]";
  diminutos += "]}";
  struct Caso {
    const char* nombre;
    std::optional<std::string> principal, respaldo;
    std::string de;     // where the settings came from; "" for none
    bool aviso;         // the user hears of it
    std::size_t apartados;
  };
  const std::vector<Caso> casos = {
      {"de más del tope", grande, bueno, "bak", true, 1},
      {"valores diminutos bajo el tope", diminutos, bueno, "bak", true, 1},
      {"cortado", R"({"de": "principal", "favoritos": [{"t": "vod", "id)", bueno, "bak", true, 1},
      {"basura", "\x89PNG\r\n\x1a\n", bueno, "bak", true, 1},
      {"los dos dañados", "{roto", "tambien roto", "", true, 2},
      {"dañado sin copia", grande, std::nullopt, "", true, 1},
      {"falta el principal", std::nullopt, bueno, "bak", false, 0},
      {"falta el principal y la copia está dañada", std::nullopt, "{roto", "", true, 1},
      {"principal bueno", R"({"de": "principal"})", "{roto", "principal", false, 0},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    for (const auto& e : fs::directory_iterator(dir_)) fs::remove(e.path());
    if (c.principal) escribir(archivo_, *c.principal);
    if (c.respaldo) escribir(bak_, *c.respaldo);
    app::InformeConfig inf;
    Json d = app::leer_config(archivo_, {}, &inf);
    EXPECT_EQ(d.value("de", ""), c.de);
    EXPECT_EQ(app::aviso_config(inf).empty(), !c.aviso) << app::aviso_config(inf);
    const auto apartados = app::apartar_rechazados(inf);
    ASSERT_EQ(apartados.size(), c.apartados);
    // Each refused file is kept, byte for byte, beside the settings.
    for (std::size_t i = 0; i < apartados.size(); ++i) {
      const bool es_principal = i == 0 && c.principal;
      EXPECT_EQ(leer(apartados[i]), es_principal ? *c.principal : *c.respaldo);
      EXPECT_EQ(apartados[i].parent_path(), dir_);
      EXPECT_TRUE(apartados[i].filename().string().starts_with(es_principal ? "config.json.danado-"
                                                                             : "config.json.bak.danado-"))
          << apartados[i];
    }
    // Saves that follow leave the copy that was read where it was.
    app::CfgPerfil cfg(d);
    cfg.set("nuevo", 1);
    guardar(cfg.doc());
    if (c.de == "bak") {
      EXPECT_EQ(leer(bak_), bueno);
    }
    guardar(cfg.doc());
    EXPECT_EQ(cargar()["nuevo"], 1);
  }
  // Too large, then its copy used: the notice says which.
  fs::remove(bak_);
  escribir(archivo_, grande);
  escribir(bak_, bueno);
  app::InformeConfig inf;
  app::leer_config(archivo_, {}, &inf);
  EXPECT_TRUE(inf.demasiado_grande);
  EXPECT_EQ(app::aviso_config(inf), "Tus ajustes eran demasiado grandes para leerse: se recuperó la copia anterior.");
}

TEST_F(AlmacenConfig, TemporalesDeGuardadosCortadosSeQuitanSalvoLosDeUnEscritorVivo) {
  // A process that has ended, and one still running.
  const pid_t muerto = ::fork();
  if (muerto == 0) ::_exit(0);
  ::waitpid(muerto, nullptr, 0);
  const pid_t vivo = ::fork();
  if (vivo == 0) {
    ::pause();
    ::_exit(0);
  }
  const std::string m = std::to_string(muerto), v = std::to_string(vivo), yo = std::to_string(::getpid());
  const std::vector<std::string> se_van = {"config.json." + m + ".0.tmp", "config.json." + m + ".17.tmp",
                                           "config.json.bak." + m + ".3.tmp"};
  const std::vector<std::string> quedan = {"config.json." + v + ".0.tmp", "config.json." + yo + ".5.tmp",
                                           "config.json", "config.json.bak", "config.json.x.1.tmp",
                                           "config.json." + m + ".tmp", "otro.json." + m + ".0.tmp",
                                           "config.json." + m + ".0.tmp.viejo"};
  for (const auto& n : se_van) escribir(dir_ / n, "{}");
  for (const auto& n : quedan) escribir(dir_ / n, "{}");
  EXPECT_EQ(app::limpiar_temporales(archivo_), se_van.size());
  ::kill(vivo, SIGKILL);
  ::waitpid(vivo, nullptr, 0);
  for (const auto& n : se_van) EXPECT_FALSE(fs::exists(dir_ / n)) << n;
  for (const auto& n : quedan) EXPECT_TRUE(fs::exists(dir_ / n)) << n;
}

// Where every run gets the same PID (a new PID namespace, as in containers), a killed run's
// temporary files go at the next start and this run's stay.
TEST_F(AlmacenConfig, TemporalesDeUnaCorridaAnteriorConElMismoPid) {
  if (const char* en = std::getenv("KUVO_PRUEBA_LIMPIAR_EN")) {
    // Here as PID 1 of a new namespace, where the earlier run was PID 1 too.
    const fs::path d = en;
    escribir(d / "config.json.1.1.tmp", "{}");
    const bool bien = ::getpid() == 1 && app::limpiar_temporales(d / "config.json") == 1;
    std::fflush(nullptr);
    ::_exit(bien ? 0 : 1);
  }
  if (::geteuid() != 0) GTEST_SKIP() << "unshare --pid needs root";
  escribir(dir_ / "config.json.1.0.tmp", "{}");
  const auto antes = fs::file_time_type::clock::now() - std::chrono::hours(1);
  fs::last_write_time(dir_ / "config.json.1.0.tmp", antes);
  const std::string yo = fs::read_symlink("/proc/self/exe").string();
  const std::string orden = "KUVO_PRUEBA_LIMPIAR_EN='" + dir_.string() + "' unshare --pid --fork '" + yo +
                            "' --gtest_filter=AlmacenConfig.TemporalesDeUnaCorridaAnteriorConElMismoPid >/dev/null 2>&1";
  const int r = std::system(orden.c_str());
  ASSERT_TRUE(WIFEXITED(r));
  EXPECT_EQ(WEXITSTATUS(r), 0);
  EXPECT_FALSE(fs::exists(dir_ / "config.json.1.0.tmp")) << "the earlier run's";
  EXPECT_TRUE(fs::exists(dir_ / "config.json.1.1.tmp")) << "this run's";
}

TEST_F(AlmacenConfig, EscritorEnSuHiloEscribeElUltimoEnOrden) {
  std::vector<std::exception_ptr> fallos;
  std::mutex m;
  {
    app::EscritorConfig e(archivo_, [&](std::exception_ptr p) {
      std::lock_guard l(m);
      fallos.push_back(p);
    });
    // A first text in place, so that the copy exists however many of the next ones coalesce.
    e.escribir(app::texto_config(Json{{"n", -1}}));
    e.esperar();
    for (int i = 0; i < 200; ++i) e.escribir(app::texto_config(Json{{"n", i}}));
    e.esperar();
    EXPECT_EQ(leer(archivo_), app::texto_config(Json{{"n", 199}}));
    // The copy is one the writer put in place before: an older text, never a mix.
    const Json bak = Json::parse(leer(bak_));
    EXPECT_LT(bak["n"].get<int>(), 199);
    // What waits at the end is written before the writer goes.
    e.escribir(app::texto_config(Json{{"n", "fin"}}));
  }
  EXPECT_EQ(leer(archivo_), app::texto_config(Json{{"n", "fin"}}));
  EXPECT_TRUE(fallos.empty());
  // A write that fails is reported from the writer's thread, and the next one still happens.
  app::EscritorConfig roto(dir_ / "no" / "existe" / "config.json", [&](std::exception_ptr p) {
    std::lock_guard l(m);
    fallos.push_back(p);
  });
  roto.escribir("{}");
  roto.esperar();
  roto.escribir("{}");
  roto.esperar();
  std::lock_guard l(m);
  ASSERT_EQ(fallos.size(), 2u);
  EXPECT_THROW(std::rethrow_exception(fallos[0]), std::system_error);
}

TEST_F(AlmacenConfig, ArreglosAlLeer) {
  escribir(archivo_, R"({"recientes": {"no": "lista"}, "progreso": [1],
    "favoritos": [{"t": "vod", "id": "1", "n": "ÁRBOL Straße", "k": "viejo"}, {"t": "vod", "id": ""},
                  {"id": "2"}, "suelto", 5, {"t": "live", "id": 0}, {"t": "live", "id": "3", "n": 42}]})");
  Json d = cargar();
  EXPECT_EQ(d["progreso"], Json::object());
  EXPECT_EQ(d["recientes"], Json::array());
  ASSERT_EQ(d["favoritos"].size(), 2u);
  EXPECT_EQ(d["favoritos"][0]["k"], "árbol strasse");
  EXPECT_EQ(d["favoritos"][1]["k"], "42");
}

TEST_F(AlmacenConfig, ClavesDeCadaEscritura) {
  app::CfgPerfil cfg(Json::parse(R"({"url": "http://x", "pwd": "claro", "aspecto": "16:9", "perfil": "p2", "perfiles": [{"id": "p2", "nombre": "B"}]})"));
  app::claves_al_escribir(cfg, false, 35, "zoom");
  EXPECT_EQ(cfg.doc().dump(),
            R"({"aspecto":"16:9","perfil":"p2","perfiles":[{"id":"p2","nombre":"B"}],"recordar":false,"volumen":35,"por_perfil":{"p2":{"aspecto":"zoom"}}})");
  EXPECT_EQ(cfg.get("aspecto"), "zoom");
}

TEST_F(AlmacenConfig, RespaldoSoloDeUnArchivoBueno) {
  guardar(Json{{"n", 1}});
  EXPECT_FALSE(fs::exists(bak_)) << "sin archivo anterior no hay respaldo";
  guardar(Json{{"n", 2}});
  EXPECT_EQ(Json::parse(leer(bak_))["n"], 1);
  EXPECT_EQ(Json::parse(leer(archivo_))["n"], 2);

  escribir(archivo_, "{\"n\": 3, corrupto");
  guardar(Json{{"n", 4}});
  EXPECT_EQ(Json::parse(leer(bak_))["n"], 1) << "un archivo dañado no pisa un buen respaldo";
  EXPECT_EQ(Json::parse(leer(archivo_))["n"], 4);
  for (const auto& e : fs::directory_iterator(dir_)) EXPECT_FALSE(e.path().string().ends_with(".tmp")) << e.path();

  escribir(archivo_, "basura");
  EXPECT_EQ(cargar()["n"], 1);
  EXPECT_EQ(fallos_, 1);

  // Between the two renames of an older version: no config.json, the settings in the copy.
  fs::remove(archivo_);
  guardar(Json{{"n", 5}});
  EXPECT_EQ(Json::parse(leer(bak_))["n"], 1) << "sin config.json la copia queda";
}

TEST_F(AlmacenConfig, MigrarUnaClaveEnClaroNoLaDejaEnNingunArchivo) {
  // An older version's file: readable by all, with the password in clear.
  escribir(archivo_, R"({"url": "http://panel", "user": "kuvo", "pwd": "clave-en-claro", "volumen": 70})");
  fs::permissions(archivo_, fs::perms::owner_read | fs::perms::owner_write | fs::perms::group_read |
                                fs::perms::others_read);
  app::CfgPerfil cfg(cargar());
  app::claves_al_escribir(cfg, true, 70, "16:9");
  guardar(cfg.doc());
  for (const fs::path& p : {archivo_, bak_}) {
    ASSERT_TRUE(fs::exists(p)) << p;
    EXPECT_EQ(leer(p).find("clave-en-claro"), std::string::npos) << p;
    EXPECT_EQ(fs::status(p).permissions() & fs::perms::all, fs::perms::owner_read | fs::perms::owner_write) << p;
  }
  // The copy is the older settings otherwise.
  EXPECT_EQ(Json::parse(leer(bak_))["volumen"], 70);
  EXPECT_EQ(Json::parse(leer(bak_))["user"], "kuvo");
}

TEST_F(AlmacenConfig, FalloAlEscribirNoTocaNada) {
  guardar(Json{{"n", 1}});
  guardar(Json{{"n", 2}});
  {
    // A full disk, as the file-size limit makes one: the write of the new file fails.
    rlimit antes{};
    ::getrlimit(RLIMIT_FSIZE, &antes);
    auto senal = ::signal(SIGXFSZ, SIG_IGN);
    rlimit tope = antes;
    tope.rlim_cur = 16;
    ::setrlimit(RLIMIT_FSIZE, &tope);
    EXPECT_THROW(guardar(Json{{"n", 3}, {"relleno", std::string(100, 'x')}}), std::system_error);
    ::setrlimit(RLIMIT_FSIZE, &antes);
    ::signal(SIGXFSZ, senal);
  }
  EXPECT_EQ(Json::parse(leer(archivo_))["n"], 2);
  EXPECT_EQ(Json::parse(leer(bak_))["n"], 1);
  std::vector<fs::path> dejados;
  for (const auto& e : fs::directory_iterator(dir_)) dejados.push_back(e.path().filename());
  EXPECT_EQ(dejados.size(), 2u) << "ningún temporal queda";
}

// Each cause of a failed save in its own words, with the folder it is about; a failure that
// waiting may mend has none.
TEST_F(AlmacenConfig, CadaFalloAlGuardarDiceSuCausa) {
  struct Caso {
    int error;
    bool ajena;
    std::string aviso;
  };
  const std::string d = "la carpeta de datos /datos/kuvo";
  const Caso casos[] = {
      {ENOSPC, false, "No se pueden guardar los ajustes: el disco está lleno."},
      {EDQUOT, false, "No se pueden guardar los ajustes: el disco está lleno."},
      {EFBIG, true, "No se pueden guardar los ajustes: el disco está lleno."},
      {EROFS, false, "No se pueden guardar los ajustes: " + d + " es de solo lectura."},
      {EACCES, false, "No se pueden guardar los ajustes: no se puede escribir en " + d + "."},
      {EPERM, false, "No se pueden guardar los ajustes: no se puede escribir en " + d + "."},
      {EACCES, true, "No se pueden guardar los ajustes: " + d + " pertenece a otro usuario y no se puede escribir."},
      {EROFS, true, "No se pueden guardar los ajustes: " + d + " pertenece a otro usuario y no se puede escribir."},
      {EBUSY, false, ""},
      {EIO, true, ""},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::strerror(c.error));
    EXPECT_EQ(app::aviso_no_se_guarda(c.error, "/datos/kuvo", c.ajena), c.aviso);
  }
}

// A folder is another user's when its owner is not the user this program runs as.
TEST_F(AlmacenConfig, UnaCarpetaDeOtroUsuarioSeReconoce) {
  EXPECT_FALSE(app::carpeta_ajena(dir_));
  EXPECT_FALSE(app::carpeta_ajena(dir_ / "no-existe"));
  const fs::path otra = dir_ / "otra";
  fs::create_directory(otra);
  if (::geteuid() == 0) {
    ASSERT_EQ(::chown(otra.c_str(), 65534, 65534), 0) << std::strerror(errno);
    EXPECT_TRUE(app::carpeta_ajena(otra));
  } else {
    EXPECT_TRUE(app::carpeta_ajena("/")) << "the root folder is root's";
  }
}

TEST_F(AlmacenConfig, RenombrarReintentaSoloSiFaltaAcceso) {
  escribir(dir_ / "a", "x");
  struct Caso {
    const char* nombre;
    std::vector<int> errores;  // one per attempt; 0 lets the rename through
    int intentos;
    bool lanza;
  };
  const std::vector<Caso> casos = {
      {"a la primera", {0}, 1, false},
      {"tres negativas y pasa", {EACCES, EPERM, EACCES, 0}, 4, false},
      {"cuatro negativas", {EACCES, EACCES, EACCES, EACCES, 0}, 4, true},
      {"otro error: sin reintento", {ENOENT, 0}, 1, true},
  };
  for (const auto& c : casos) {
    int llamadas = 0;
    auto renombrar = [&](const char* a, const char* b) {
      int e = c.errores.at(std::size_t(llamadas++));
      return e ? e : (::rename(a, b) == 0 ? 0 : errno);
    };
    if (c.lanza) {
      EXPECT_THROW(app::reemplazar(dir_ / "a", dir_ / "b", renombrar), std::system_error) << c.nombre;
    } else {
      app::reemplazar(dir_ / "a", dir_ / "b", renombrar);
      EXPECT_TRUE(fs::exists(dir_ / "b")) << c.nombre;
      fs::rename(dir_ / "b", dir_ / "a");
    }
    EXPECT_EQ(llamadas, c.intentos) << c.nombre;
  }
}

TEST(GuardadoPendiente, UnaRafagaEsUnaEscritura) {
  fakes::TemporizadoresFalsos reloj;
  int escrituras = 0;
  app::GuardadoPendiente g(reloj.armar(), [&] { ++escrituras; });

  for (int i = 0; i < 20; ++i) g.pedir();
  ASSERT_EQ(reloj.armados.size(), 1u);
  EXPECT_EQ(reloj.armados[0]->ms, 400);
  EXPECT_EQ(reloj.disparar(), 1);
  EXPECT_EQ(escrituras, 1);
  EXPECT_FALSE(g.pendiente());

  g.volcar();
  EXPECT_EQ(escrituras, 1) << "sin nada pendiente no escribe";

  g.pedir();
  g.volcar();
  EXPECT_EQ(escrituras, 2) << "volcar escribe al instante";
  EXPECT_EQ(reloj.disparar(), 0) << "y el temporizador ya no escribe otra vez";
  EXPECT_EQ(escrituras, 2);
}

TEST(GuardadoPendiente, PedidoDuranteLaEscrituraArmaOtro) {
  fakes::TemporizadoresFalsos reloj;
  int escrituras = 0;
  std::function<void()> al_escribir;
  app::GuardadoPendiente g(reloj.armar(), [&] {
    ++escrituras;
    if (al_escribir) al_escribir();
  });
  al_escribir = [&] { g.pedir(); };
  g.pedir();
  reloj.disparar();
  EXPECT_EQ(escrituras, 1);
  EXPECT_TRUE(g.pendiente());
  EXPECT_EQ(reloj.vivos().size(), 1u);
}

// The saving child: from the state on disk `d`, saves states n+1, n+2, ... for ever, telling
// the parent the number of each one before writing it.
[[noreturn]] void hijo_que_guarda(const fs::path& archivo, Json d, int aviso) {
  try {
    std::int64_t n = d.value("n", std::int64_t(0));
    for (;;) {
      ++n;
      if (::write(aviso, &n, sizeof n) != sizeof n) ::_exit(3);
      d["n"] = n;
      d["relleno"] = std::string(2000 + std::size_t(n % 7) * 300, char('a' + n % 26));
      d["texto"] = "Canción Ñandú ⚽";
      app::escribir_config(archivo, app::texto_config(d));
    }
  } catch (...) {
    ::_exit(2);
  }
}

// Reads every complete number the child sent; false once the child closed its end.
bool leer_avisos(int fd, std::string& resto, std::int64_t& ultimo, int& cuantos) {
  char buf[4096];
  ssize_t n = ::read(fd, buf, sizeof buf);
  if (n <= 0) return false;
  resto.append(buf, std::size_t(n));
  while (resto.size() >= sizeof(std::int64_t)) {
    std::memcpy(&ultimo, resto.data(), sizeof ultimo);
    resto.erase(0, sizeof ultimo);
    ++cuantos;
  }
  return true;
}

// A child process that never outlives the test, whatever fails.
struct Hijo {
  pid_t pid;
  int matar() {
    int estado = 0;
    if (pid > 0) {
      ::kill(pid, SIGKILL);
      ::waitpid(pid, &estado, 0);
      pid = -1;
    }
    return estado;
  }
  ~Hijo() { matar(); }
};

TEST_F(AlmacenConfig, MatadoAlGuardarQuedaUnoDeLosDosUltimos) {
  // A kill leaves the page cache in place, so the disk's own sync adds nothing here but time:
  // memory-backed files when there are some.
  std::optional<CarpetaTemporal> en_memoria;
  if (fs::is_directory("/dev/shm")) {
    en_memoria.emplace("/dev/shm");
    dir_ = en_memoria->ruta();
    archivo_ = dir_ / "config.json";
    bak_ = dir_ / "config.json.bak";
  }
  guardar(Json{{"n", 0}});
  guardar(Json{{"n", 0}});  // so that a copy exists from now on
  Json en_disco = cargar();
  std::int64_t ultimo = 0;  // the last state a child began to save
  std::mt19937 azar(20240611);
  for (int ronda = 0; ronda < 200; ++ronda) {
    SCOPED_TRACE("ronda " + std::to_string(ronda));
    int tubo[2];
    ASSERT_EQ(::pipe2(tubo, O_CLOEXEC), 0);
    Hijo hijo{::fork()};
    ASSERT_GE(hijo.pid, 0);
    if (hijo.pid == 0) {
      ::close(tubo[0]);
      hijo_que_guarda(archivo_, en_disco, tubo[1]);
    }
    ::close(tubo[1]);

    // Let the child begin one or two saves, then kill it a random moment later (a save takes
    // about a millisecond).
    int meta = std::uniform_int_distribution<int>(1, 2)(azar), vistos = 0;
    std::string resto;
    while (vistos < meta) {
      pollfd p{tubo[0], POLLIN, 0};
      ASSERT_EQ(::poll(&p, 1, 30000), 1) << "el hijo no avanza";
      ASSERT_TRUE(leer_avisos(tubo[0], resto, ultimo, vistos)) << "el hijo terminó solo";
    }
    // A random moment of the writing child to kill it at: the crash lands anywhere in a write.
    ::usleep(useconds_t(std::uniform_int_distribution<int>(0, 3000)(azar)));
    int estado = hijo.matar();
    ASSERT_TRUE(WIFSIGNALED(estado)) << "salida " << WEXITSTATUS(estado);
    while (leer_avisos(tubo[0], resto, ultimo, vistos)) {
    }
    ::close(tubo[0]);

    en_disco = cargar();
    ASSERT_EQ(fallos_, 0) << "config.json siempre completo: " << detalle_;
    // The copy is replaced in one step too: never missing, never torn.
    ASSERT_TRUE(Json::parse(leer(bak_), nullptr, false).is_object()) << "config.json.bak: " << leer(bak_);
    std::int64_t n = en_disco.value("n", std::int64_t(-1));
    ASSERT_TRUE(n == ultimo || n == ultimo - 1) << "leído " << n << ", último empezado " << ultimo;
  }
  // The next start removes what the killed writers left half done.
  app::limpiar_temporales(archivo_);
  for (const auto& e : fs::directory_iterator(dir_)) {
    const std::string nombre = e.path().filename().string();
    EXPECT_TRUE(nombre == "config.json" || nombre == "config.json.bak" || nombre == "config.json.bak.tmp") << nombre;
  }
}

}  // namespace
