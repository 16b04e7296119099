// The info-card client against the fake back end: the request forms, the memory and disk
// caches with their ages, the lanes and the background pause, the total deadline.
#include "inicio/ficha_extra.h"

#include "app/constantes.h"
#include "fakes/ficha_falsa.h"
#include "fakes/servidor_falso.h"
#include "red/http.h"
#include "soporte/carpeta_temporal.h"

#include <gtest/gtest.h>

#include <chrono>
#include <fstream>
#include <thread>

namespace {

namespace fs = std::filesystem;
using namespace std::chrono_literals;
using ficha_extra::Json;

// Runs the client against a local fake server and a temporary folder. The client's memory cache
// and the back end's address are global to the process, so each test starts by clearing the first
// and redirecting the second.
class ClienteFicha : public ::testing::Test {
 protected:
  void SetUp() override {
    ficha_extra::olvidar();
    // Kept so that TearDown can put it back; the fake server's address means nothing once the
    // fixture is gone.
    antes_ = app::BACKEND;
    app::BACKEND = be.url();
  }
  void TearDown() override { app::BACKEND = antes_; }
  // Not created here: a test that needs files beforehand makes it through en_disco, and otherwise
  // the client has to create it.
  fs::path carpeta() const { return tmp / "ficha"; }
  // A cache file for the card of `nombre`, `edad` seconds old.
  void en_disco(std::string_view nombre, const Json& j, double edad, bool serie = false) {
    fs::create_directories(carpeta());
    // The name comes from the client's own key functions, so a later request for the same title
    // finds this file.
    const fs::path p = ficha_extra::archivo_de(carpeta(), ficha_extra::clave_ficha(nombre, serie));
    // The stream is a temporary that closes at the end of this statement. The file's time is set
    // afterwards, since a later write would make the file new again.
    std::ofstream(p) << j.dump();
    fs::last_write_time(p, fs::file_time_type::clock::now() - std::chrono::duration_cast<fs::file_time_type::duration>(
                                                                  std::chrono::duration<double>(edad)));
  }
  // `prioridad` chooses the lane: true is the card the user opened, false is background work,
  // which can be paused.
  Json datos(std::string_view n, bool serie = false, bool prioridad = true) {
    return ficha_extra::datos(carpeta(), sesion, n, serie, prioridad);
  }

  // `ficha` holds on to `be`, so the server must be declared first: members are built in this
  // order and destroyed in reverse.
  fakes::ServidorFalso be;
  fakes::FichaFalsa ficha{be};
  red::Cliente sesion;
  CarpetaTemporal tmp;

 private:
  std::string antes_;
};

TEST_F(ClienteFicha, PideGuardaYSirveDeMemoriaYDisco) {
  ficha.tarjeta("Los feos (Uglies)", "movie", {{"fuente", "x"}, {"poster", "http://p/1.jpg"}, {"imdb", "tt1234567"}});
  // The list prefix, the year and "dual" are taken off the title, and the year travels apart as
  // `a`. "(Uglies)" is not a year and stays in the query.
  const Json j = datos("VOD | Los feos (Uglies) (2024) dual");
  EXPECT_EQ(j.value("poster", ""), "http://p/1.jpg");
  ASSERT_EQ(ficha.pedidas(), 1);
  EXPECT_EQ(ficha.consultas()[0], (red::Parametros{{"a", "2024"}, {"t", "Los feos (Uglies)"}, {"tipo", "movie"}}));
  // The key is lower case and without brackets, so the spellings below, "[2024]" and "(2024)"
  // among them, all reach this one file.
  const fs::path archivo = ficha_extra::archivo_de(carpeta(), "f|movie|los feos uglies|2024");
  EXPECT_EQ(archivo.filename().string().size(), 32u + 5u);
  ASSERT_TRUE(fs::exists(archivo)) << "written whole under the hashed key";
  EXPECT_EQ(datos("Los Feos (Uglies) [2024]"), j) << "memory";
  // With the memory gone only the file can answer; the count of requests staying at 1 shows that
  // it did.
  ficha_extra::olvidar();
  EXPECT_EQ(datos("Los feos (Uglies) (2024)"), j) << "disk";
  EXPECT_EQ(ficha.pedidas(), 1);
  EXPECT_EQ(ficha_extra::caratula_en_cache(carpeta(), "Los feos (Uglies) (2024)"), "http://p/1.jpg");
  EXPECT_EQ(ficha_extra::imdb(carpeta(), sesion, "Otra"), "");
}

TEST_F(ClienteFicha, EdadesDelDisco) {
  struct Caso {
    Json respuesta;
    double edad_s;
    bool usado;
  };
  // `fuente` is what marks an answer with data. Such a file serves for under 30 days; one without
  // it is still used at 23 hours but no longer at 2 days.
  const Json con_datos = {{"fuente", "tmdb"}, {"poster", "http://viejo"}};
  const Json sin_datos = {{"ok", true}, {"poster", "http://viejo"}};
  const double dia = 86400;
  for (const auto& c : {Caso{con_datos, 29 * dia, true}, Caso{con_datos, 30 * dia, false},
                        Caso{sin_datos, 23 * 3600, true}, Caso{sin_datos, 2 * dia, false}}) {
    // Both caches are emptied for each row, or the previous row's answer would serve this one.
    ficha_extra::olvidar();
    fs::remove_all(carpeta());
    en_disco("Titulo Viejo", c.respuesta, c.edad_s);
    const int antes = ficha.pedidas();
    const Json j = datos("Titulo Viejo");
    EXPECT_EQ(ficha.pedidas() - antes, c.usado ? 0 : 1) << c.respuesta.dump() << " " << c.edad_s;
    // The fake has no card for this title, so the old poster can only have come from the file.
    EXPECT_EQ(j.value("poster", "") == "http://viejo", c.usado);
  }
  // Any age serves a cell's fallback cover, and then the run's memory serves the card.
  ficha_extra::olvidar();
  en_disco("Muy Viejo", con_datos, 90 * dia);
  EXPECT_EQ(ficha_extra::caratula_en_cache(carpeta(), "Muy Viejo"), "http://viejo");
  const int antes = ficha.pedidas();
  EXPECT_EQ(datos("Muy Viejo").value("poster", ""), "http://viejo");
  EXPECT_EQ(ficha.pedidas(), antes);
  // Looking for a cover never asks for the folder to exist, and must not create it either.
  EXPECT_EQ(ficha_extra::caratula_en_cache(tmp / "nada", "Nunca Pedido"), "");
  EXPECT_FALSE(fs::exists(tmp / "nada"));
}

TEST_F(ClienteFicha, ArchivosRotosYFallos) {
  // A truncated text, one that is not JSON and valid JSON that is not an object all count as no
  // file: the card is asked for again.
  for (const char* roto : {"{\"fuente\": \"x\", \"pos", "no es json", "[1, 2]"}) {
    ficha_extra::olvidar();
    fs::create_directories(carpeta());
    std::ofstream(ficha_extra::archivo_de(carpeta(), ficha_extra::clave_ficha("Roto", false))) << roto;
    ficha.tarjeta("Roto", "movie", {{"fuente", "x"}, {"poster", "http://nuevo"}});
    EXPECT_EQ(datos("Roto").value("poster", ""), "http://nuevo") << roto;
  }
  // 404 and 500: nothing kept, nothing paused.
  for (int e : {404, 500}) {
    ficha_extra::olvidar();
    ficha.estado(e);
    // An HTTP error reaches the caller as an empty object, not as an exception.
    EXPECT_EQ(datos("Falla " + std::to_string(e)), Json::object());
    ficha.estado(200);
    ficha.tarjeta("Fondo", "movie", {{"fuente", "x"}, {"poster", "http://f"}});
    EXPECT_EQ(datos("Fondo", false, false).value("poster", ""), "http://f") << "the background lane stays open";
  }
  // `ok` false: returned, not cached, and the background lane pauses while the card lane goes on.
  ficha_extra::olvidar();
  ficha.ok_falso(true);
  // The default here is true, so only an answer that really carries `ok` false passes.
  EXPECT_EQ(datos("Con Falla").value("ok", true), false);
  EXPECT_FALSE(fs::exists(ficha_extra::archivo_de(carpeta(), ficha_extra::clave_ficha("Con Falla", false))));
  ficha.ok_falso(false);
  const int antes = ficha.pedidas();
  // While paused, a background request returns an empty object at once, without reaching the
  // server; the card request below still adds one.
  EXPECT_EQ(datos("De Fondo", false, false), Json::object());
  EXPECT_EQ(ficha.pedidas(), antes) << "paused";
  datos("De Tarjeta");
  EXPECT_EQ(ficha.pedidas(), antes + 1);
  // An answer that is JSON but not an object reaches the caller.
  ficha_extra::olvidar();
  // A list on disk is ignored, as above, but a list sent by the server throws.
  be.responder(fakes::FichaFalsa::RUTA, fakes::Guion{.tipo = "application/json", .cuerpo = "[]"});
  EXPECT_THROW(datos("Lista"), std::runtime_error);
}

TEST_F(ClienteFicha, PersonaEImdb) {
  // Of the three entries only the first survives: one has an empty title and another is not an
  // object. Its null `o` becomes an empty text and its numeric year becomes "2010".
  ficha.persona("Ana Díaz", "actor", Json::array({{{"t", "Uno"}, {"o", nullptr}, {"a", 2010}}, {{"t", ""}}, 3}), true);
  const auto obras = ficha_extra::persona(carpeta(), sesion, "Ana Díaz", false, true);
  EXPECT_EQ(obras, (std::vector<ficha_extra::ObraFicha>{{"Uno", "", "2010"}}));
  EXPECT_EQ(ficha.consultas().back(), (red::Parametros{{"persona", "Ana Díaz"}, {"rol", "actor"}, {"tipo", "tv"}}));
  // Only the query matters here: the role changes to director, and without the series flag no
  // `tipo` is sent.
  ficha_extra::persona(carpeta(), sesion, "Ana Díaz", true);
  EXPECT_EQ(ficha.consultas().back(), (red::Parametros{{"persona", "Ana Díaz"}, {"rol", "director"}}));
  // A cached series card without `imdb` is asked again once per run.
  en_disco("Serie X", {{"fuente", "x"}}, 10, true);
  ficha.tarjeta("Serie X", "tv", {{"fuente", "x"}, {"imdb", "tt0012345"}});
  EXPECT_EQ(ficha_extra::imdb(carpeta(), sesion, "Serie X"), "tt0012345");
  const int antes = ficha.pedidas();
  EXPECT_EQ(ficha_extra::imdb(carpeta(), sesion, "Serie X"), "tt0012345");
  EXPECT_EQ(ficha.pedidas(), antes);
  struct Caso {
    Json j;
    const char* codigo;
  };
  // A code is "tt" and a run of digits sent as text: 7 digits pass, 4 are too few and 11 too many.
  // Another prefix, a number or a value that is not an object gives an empty code.
  for (const auto& c : {Caso{{{"imdb", "tt1234567"}}, "tt1234567"}, Caso{{{"imdb", "tt1234"}}, ""},
                        Caso{{{"imdb", "tt12345678901"}}, ""}, Caso{{{"imdb", "nm1234567"}}, ""},
                        Caso{{{"imdb", 1234567}}, ""}, Caso{Json::object(), ""}, Caso{Json::array(), ""}})
    EXPECT_EQ(ficha_extra::imdb_de(&c.j), c.codigo) << c.j.dump();
}

TEST_F(ClienteFicha, UnBackEndQueGoteaNoRetieneLosCarriles) {
  // A body trickled a byte every 500 ms never trips the read time-out; the total deadline ends it.
  be.responder(fakes::FichaFalsa::RUTA, fakes::Guion{.tipo = "application/json",
                                                     .cuerpo = std::string(200, ' ') + "{}",
                                                     .trozo = 1,
                                                     .pausa = 500ms});
  // The read time-out is longer than the 500 ms pause, so it never fires. The body has 202 bytes
  // and would take about 100 s; only the 2 s deadline can end it.
  const ficha_extra::Tiempos t{.conexion = 2s, .lectura = 1s, .plazo = 2s};
  const auto t0 = std::chrono::steady_clock::now();
  std::vector<std::thread> hilos;
  for (int i = 0; i < 3; ++i)
    hilos.emplace_back([&, i] {
      // A key for each thread, so that no request can be answered by another's result.
      const std::string k = "f|movie|goteo " + std::to_string(i) + "|";
      EXPECT_FALSE(ficha_extra::pedir_ficha(carpeta(), k, ficha_extra::URL_FICHA() + "?t=" + std::to_string(i), sesion,
                                       true, false, t));
    });
  for (auto& h : hilos) h.join();
  // Even one after another, three requests of 2 s take 6 s, so 10 s leaves room for a slow machine
  // and is still far below the 100 s of a full body.
  EXPECT_LT(std::chrono::steady_clock::now() - t0, 10s) << "the third request got a lane";
}

TEST_F(ClienteFicha, EscriturasEnterasYCarpetaAcotada) {
  // Two lanes writing one key at once leave one whole answer, never a mix.
  ficha.tarjeta("Mismo", "movie", {{"fuente", "x"}, {"poster", std::string(20000, 'a')}});
  std::vector<std::thread> hilos;
  for (int i = 0; i < 4; ++i)
    hilos.emplace_back([&, i] { ficha_extra::datos(carpeta(), sesion, "Mismo", false, i % 2 == 0); });
  for (auto& h : hilos) h.join();
  std::ifstream f(ficha_extra::archivo_de(carpeta(), ficha_extra::clave_ficha("Mismo", false)));
  std::string texto((std::istreambuf_iterator<char>(f)), {});
  ASSERT_TRUE(ficha_extra::leer_cache(texto));
  // Pruning: stale files go, then the oldest beyond the count.
  for (int i = 0; i < 6; ++i) en_disco("Viejo " + std::to_string(i), {{"fuente", 1}}, 1000.0 * (i + 1));
  en_disco("Caducado", {{"fuente", 1}}, ficha_extra::VIDA_S + 5);
  // Eight files are there. "Caducado" goes for its age, and of the seven left the four oldest go,
  // "Viejo 2" to "Viejo 5". The fresh "Mismo", "Viejo 0" and "Viejo 1" remain.
  ficha_extra::podar(carpeta(), 3);
  std::size_t n = 0;
  for (const auto& e : fs::directory_iterator(carpeta())) n += e.path().extension() == ".json";
  EXPECT_EQ(n, 3u);
  EXPECT_FALSE(fs::exists(ficha_extra::archivo_de(carpeta(), ficha_extra::clave_ficha("Caducado", false))));
  EXPECT_TRUE(fs::exists(ficha_extra::archivo_de(carpeta(), ficha_extra::clave_ficha("Viejo 0", false))));
}

}  // namespace
