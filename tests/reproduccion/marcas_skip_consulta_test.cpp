/*
 * Runs the skip-marks query against a fake HTTP server on loopback and checks what is sent, what
 * is returned and what is remembered. Environment variables redirect the query to the fake, and a
 * cache shared by the calls of one test lets the request count tell a cached answer from a new
 * query. An empty optional means the query failed and may be repeated, while SIN_DATOS is a real
 * answer without marks and is kept.
 */
#include <gtest/gtest.h>

#include <chrono>
#include <cstdlib>
#include <optional>
#include <string>

#include "fakes/servidor_falso.h"
#include "red/http.h"
#include "reproduccion/marcas_skip.h"

namespace {

using marcas_skip::Marcas;
using marcas_skip::Seg;
using marcas_skip::SIN_DATOS;

constexpr const char* RUTA = "/api/segments";
// The remainder of 999 ms shows that the conversion to seconds truncates; rounding would send
// 2641.
constexpr int64_t DUR = 2640999;  // sent as 2640 s

const char* RESPUESTA = R"({"imdb_id": "tt0944947", "season": 2, "episode": 5, "segments": {
  "intro": {"start_ms": 60000, "end_ms": 150000, "match": "exact", "confidence": 0.92},
  "recap": null,
  "outro": {"start_ms": 2580000, "end_ms": null, "match": "shifted", "confidence": 0.8}}})";

// The skip-marks service faked on loopback; KUVO_SKIPDB_BASE points at it.
class Consulta : public ::testing::Test {
 protected:
  // The forced id is cleared so that a value from the caller's shell cannot change the tests. The
  // two trailing slashes make each query through the fake depend on their removal from the base
  // address.
  void SetUp() override {
    ::unsetenv("KUVO_SKIPDB_IMDB");
    ::setenv("KUVO_SKIPDB_BASE", (falso.url() + "//").c_str(), 1);
  }
  // The environment belongs to the whole process, so values left behind would reach the tests that
  // run afterwards.
  void TearDown() override {
    ::unsetenv("KUVO_SKIPDB_BASE");
    ::unsetenv("KUVO_SKIPDB_IMDB");
  }
  // Each call goes through the fixture's session, cache and limits, so a second call within a test
  // sees what the first one stored.
  std::optional<Marcas> consultar(std::string_view imdb = "tt0944947", int64_t t = 2, int64_t e = 5,
                                  int64_t dur = DUR) {
    return marcas_skip::consultar(sesion, imdb, t, e, dur, cache, tiempos);
  }
  size_t pedidas() const { return falso.peticiones().size(); }

  fakes::ServidorFalso falso;
  red::Cliente sesion;
  marcas_skip::Cache cache;
  marcas_skip::Tiempos tiempos;
};

TEST_F(Consulta, RespuestaLeidaYGuardadaParaElEpisodio) {
  falso.responder(RUTA, fakes::Guion{200, {}, "application/json", RESPUESTA});
  const auto m = consultar();
  ASSERT_TRUE(m);
  EXPECT_EQ(m->intro, (Seg{60000, 150000, "exact", 0.92}));
  EXPECT_EQ(m->resumen, std::nullopt);
  // A null end is kept as an open end, unlike the null recap, which gives no segment at all.
  EXPECT_EQ(m->creditos, (Seg{2580000, std::nullopt, "shifted", 0.8}));

  const auto peticiones = falso.peticiones();
  ASSERT_EQ(peticiones.size(), 1u);
  EXPECT_EQ(peticiones[0].metodo, "GET");
  EXPECT_EQ(peticiones[0].ruta, RUTA);
  // The fake hands the fields over sorted; their order is checked on the address itself.
  EXPECT_EQ(peticiones[0].consulta, (red::Parametros{{"adjust", "conservative"},
                                                     {"duration", "2640"},
                                                     {"episode", "5"},
                                                     {"imdb_id", "tt0944947"},
                                                     {"season", "2"}}));

  // Another length of the same episode is served from the cache; another episode is asked.
  EXPECT_EQ(consultar("tt0944947", 2, 5, 999000), m);
  EXPECT_EQ(pedidas(), 1u);
  EXPECT_TRUE(consultar("tt0944947", 2, 6));
  EXPECT_EQ(pedidas(), 2u);
  EXPECT_EQ(cache.size(), 2u);
}

// A 404 means that the service knows no marks for the episode. It is cached like a good answer, so
// the second call sends nothing even with another duration.
TEST_F(Consulta, Sin404SeRecuerda) {
  falso.responder(RUTA, fakes::Guion{404, {}, "application/json", R"({"error": "not found"})"});
  EXPECT_EQ(consultar(), SIN_DATOS);
  EXPECT_EQ(consultar("tt0944947", 2, 5, 120000), SIN_DATOS);
  EXPECT_EQ(pedidas(), 1u);
}

TEST_F(Consulta, OtrosFallosNoSeGuardanYSePreguntaOtraVez) {
  struct Caso {
    int estado;
    const char* cuerpo;
  };
  // The 500 carries a valid body to show that the status decides first. The 200 cases fail on
  // their content: not JSON, not an object, or no "segments" member.
  for (const auto& c : {Caso{500, RESPUESTA}, Caso{403, ""}, Caso{200, "<html>"}, Caso{200, "[]"},
                        Caso{200, R"({"imdb_id": "tt0944947"})"}}) {
    SCOPED_TRACE(std::to_string(c.estado) + " " + c.cuerpo);
    falso.responder(RUTA, fakes::Guion{c.estado, {}, "application/json", c.cuerpo});
    // The fake keeps its list of requests across the loop, so each case counts from its own
    // starting point.
    const size_t antes = pedidas();
    EXPECT_EQ(consultar(), std::nullopt);
    EXPECT_EQ(consultar(), std::nullopt);
    EXPECT_EQ(pedidas(), antes + 2);
    EXPECT_EQ(cache.size(), 0u);
  }
  // After a failure the next good answer is kept.
  falso.responder(RUTA, fakes::Guion{200, {}, "application/json", R"({"segments": null})"});
  EXPECT_EQ(consultar(), SIN_DATOS);
  EXPECT_EQ(consultar(), SIN_DATOS);
  EXPECT_EQ(cache.size(), 1u);
}

TEST_F(Consulta, DatosQueNoSirvenNoPreguntan) {
  // An empty id, a season or episode below 1, or a zero duration ends the call before anything is
  // sent. The explicit int64_t{0} keeps the tuples the same type, which the braced list in the
  // loop requires.
  for (const auto& [imdb, t, e, dur] : {std::tuple{"", 1, 1, DUR}, std::tuple{"tt1", 0, 1, DUR},
                                        std::tuple{"tt1", 1, 0, DUR}, std::tuple{"tt1", -1, 1, DUR},
                                        std::tuple{"tt1", 1, 1, int64_t{0}}}) {
    EXPECT_EQ(consultar(imdb, t, e, dur), std::nullopt);
  }
  EXPECT_EQ(pedidas(), 0u);
  EXPECT_EQ(cache.size(), 0u);
}

// The id must arrive as one value. Unencoded, its ampersand would start a second season parameter
// and its hash sign would cut off the rest of the query.
TEST_F(Consulta, ImdbForzadoVaCodificado) {
  ::setenv("KUVO_SKIPDB_IMDB", "tt1&season=9 #x", 1);
  EXPECT_EQ(marcas_skip::imdb_forzado(), "tt1&season=9 #x");
  falso.responder(RUTA, fakes::Guion{404});
  EXPECT_EQ(consultar(marcas_skip::imdb_forzado()), SIN_DATOS);
  const auto peticiones = falso.peticiones();
  ASSERT_EQ(peticiones.size(), 1u);
  EXPECT_EQ(peticiones[0].consulta, (red::Parametros{{"adjust", "conservative"},
                                                     {"duration", "2640"},
                                                     {"episode", "5"},
                                                     {"imdb_id", "tt1&season=9 #x"},
                                                     {"season", "2"}}));
}

TEST_F(Consulta, ServidorMudoOLentoDaNada) {
  // The limits scaled down; the default ones are the same rules at 4, 6 and 15 s.
  tiempos = {.conexion = std::chrono::milliseconds(2000), .lectura = std::chrono::milliseconds(300),
             .plazo = std::chrono::milliseconds(1000)};
  // Silent after the request: the read time-out.
  falso.responder(RUTA, fakes::Guion{.silencio = true});
  auto t0 = std::chrono::steady_clock::now();
  EXPECT_EQ(consultar(), std::nullopt);
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(5));
  // A body trickled faster than the read time-out, but forever: the whole query is bounded.
  fakes::Guion goteo{200, {}, "application/json", std::string(2000, ' ') + RESPUESTA};
  // One byte every 20 ms keeps each read well under the 300 ms limit, yet the 2000 leading spaces
  // alone would take about 40 s. Only the 1000 ms limit on the whole query can end this one.
  goteo.trozo = 1;
  goteo.pausa = std::chrono::milliseconds(20);
  falso.responder(RUTA, goteo);
  t0 = std::chrono::steady_clock::now();
  EXPECT_EQ(consultar(), std::nullopt);
  EXPECT_LT(std::chrono::steady_clock::now() - t0, std::chrono::seconds(5));
  EXPECT_EQ(cache.size(), 0u);
}

// Replaces the address set by SetUp with a port where nothing listens. A refused connection counts
// as a failure, not as an answer without marks, so it is not cached.
TEST_F(Consulta, ConexionRechazada) {
  ::setenv("KUVO_SKIPDB_BASE", ("http://127.0.0.1:" + std::to_string(fakes::puerto_cerrado())).c_str(), 1);
  EXPECT_EQ(consultar(), std::nullopt);
  EXPECT_EQ(cache.size(), 0u);
}

TEST(MarcasSkipUrl, DireccionDeLaConsulta) {
  EXPECT_EQ(marcas_skip::url("tt0944947", 2, 5, 2640, "http://h:1//"),
            "http://h:1/api/segments?imdb_id=tt0944947&season=2&episode=5&duration=2640&adjust=conservative");
  // Without a base argument the built-in address is used. The ampersand and equals sign inside the
  // id become %26 and %3D.
  EXPECT_EQ(marcas_skip::url("tt1&x=1", 1, 1, 60),
            std::string(marcas_skip::BASE) + "/api/segments?imdb_id=tt1%26x%3D1&season=1&episode=1&duration=60&adjust=conservative");
  ::unsetenv("KUVO_SKIPDB_BASE");
  EXPECT_EQ(marcas_skip::url_base(), marcas_skip::BASE);
  ::setenv("KUVO_SKIPDB_BASE", "", 1);
  // An empty variable counts as unset; otherwise the address would have no host.
  EXPECT_EQ(marcas_skip::url_base(), marcas_skip::BASE);
  ::setenv("KUVO_SKIPDB_BASE", "http://127.0.0.1:9/", 1);
  EXPECT_EQ(marcas_skip::url_base(), "http://127.0.0.1:9");
  ::unsetenv("KUVO_SKIPDB_BASE");
}

}  // namespace
