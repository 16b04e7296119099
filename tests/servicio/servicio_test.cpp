// The back end's calls against a fake: the per-user server lookup, the error report and the
// remote rules record.
#include "servicio/servicio.h"

#include "deportes/cartelera_canales.h"
#include "deportes/hora_chile.h"
#include "deportes/relevancia.h"
#include "fakes/servidor_falso.h"
#include "red/http.h"
#include "texto/json.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using app::Json;

namespace {

TEST(Servicio, BusquedaDelServidor) {
  fakes::ServidorFalso be;
  const std::string url = be.url("/functions/v1/servicio");
  const std::string defecto = "http://defecto.cl:8080";
  struct Caso {
    fakes::Guion guion;
    std::string sale;
  };
  const std::vector<Caso> casos = {
      {{.tipo = "application/json", .cuerpo = R"({"servidor": "https://propio.cl:8443/"})"}, "https://propio.cl:8443"},
      {{.tipo = "application/json", .cuerpo = R"({"servidor": "http://u:p@ladron.cl"})"}, defecto},
      {{.tipo = "application/json", .cuerpo = R"({"servidor": "http://ladron.cl?x="})"}, defecto},
      {{.tipo = "application/json", .cuerpo = R"({"servidor": null})"}, defecto},
      {{.estado = 500, .tipo = "application/json", .cuerpo = R"({"servidor": "http://otro.cl"})"}, defecto},
      {{.cuerpo = "<html>no</html>"}, defecto},
      {{.tipo = "application/json", .cuerpo = R"({"servidor": "http://otro.cl", "relleno": ")" +
                                               std::string(100'000, 'x') + "\"}"},
       defecto},
      {{.tipo = "application/json", .cuerpo = R"({"servidor": "http://propio.cl"})", .cortar_en = 10}, defecto},
  };
  for (const auto& c : casos) {
    be.responder("/functions/v1/servicio", c.guion);
    EXPECT_EQ(servicio::servidor("ana", defecto, url), c.sale) << c.guion.cuerpo.substr(0, 60);
  }
  // The lookup learns the user name and the default server, never a password.
  const auto pet = be.peticiones();
  ASSERT_FALSE(pet.empty());
  EXPECT_EQ(pet[0].metodo, "POST");
  EXPECT_EQ(texto::leer_json(pet[0].cuerpo),
            Json::parse(R"({"accion": "servidor", "usuario": "ana", "servidor": "http://defecto.cl:8080"})"));

  // No back end at all: the default server stays.
  const std::string cerrado = "http://127.0.0.1:" + std::to_string(fakes::puerto_cerrado()) + "/f";
  EXPECT_EQ(servicio::servidor("ana", defecto, cerrado), defecto);
}

TEST(Servicio, EnvioDelReporte) {
  fakes::ServidorFalso be;
  const std::string url = be.url("/functions/v1/servicio");
  const Json rep = {{"plataforma", "linux"}, {"error", {{"detalle", "x"}}}};
  struct Caso {
    fakes::Guion guion;
    bool sale;
  };
  for (const Caso& c : {Caso{{.cuerpo = R"({"ok": true})"}, true}, Caso{{.cuerpo = R"({"ok": 1})"}, true},
                        Caso{{.estado = 500, .cuerpo = R"({"ok": "si"})"}, true},
                        Caso{{.cuerpo = R"({"ok": false})"}, false}, Caso{{.cuerpo = "{}"}, false},
                        Caso{{.cuerpo = "[true]"}, false}, Caso{{.cuerpo = "<html>error</html>"}, false}}) {
    be.responder("/functions/v1/servicio", c.guion);
    EXPECT_EQ(servicio::enviar_reporte(rep, url), c.sale) << c.guion.cuerpo;
  }
  EXPECT_EQ(texto::leer_json(be.peticiones().at(0).cuerpo), Json({{"accion", "reporte"}, {"reporte", rep}}));
  const std::string cerrado = "http://127.0.0.1:" + std::to_string(fakes::puerto_cerrado()) + "/f";
  EXPECT_FALSE(servicio::enviar_reporte(rep, cerrado));
  EXPECT_EQ(servicio::calentar(cerrado), std::nullopt);  // never throws

  // The built-in address names no back end: nothing leaves the machine for it.
  EXPECT_FALSE(servicio::enviar_reporte(rep, "https://backend.kuvotv.invalid/functions/v1/servicio"));
  EXPECT_EQ(servicio::servidor("ana", "http://d.cl", "https://BACKEND.KUVOTV.INVALID/f"), "http://d.cl");
}

// The warm-up at start is where an untrusted back end is told: once, in plain words, and only
// for a failed handshake; a back end that is trusted or absent says nothing.
TEST(Servicio, CalentarDiceSiElServicioNoEsDeConfianza) {
  fakes::ServidorFalso be(fakes::ServidorFalso::Modo::https);
  be.responder("/functions/v1/servicio", fakes::Guion{.tipo = "application/json", .cuerpo = "{}"});
  const std::string url = be.url("/functions/v1/servicio");
  const std::string antes = red::bundle();
  red::poner_bundle("/etc/ssl/certs/ca-certificates.crt");
  EXPECT_EQ(servicio::calentar(url), std::string(servicio::AVISO_SIN_CONFIANZA));
  EXPECT_TRUE(be.peticiones().empty());
  red::poner_bundle(be.ca_pem());
  EXPECT_EQ(servicio::calentar(url), std::nullopt);
  EXPECT_EQ(be.peticiones().size(), 1u);
  red::poner_bundle(antes);
  const std::string cerrado = "https://127.0.0.1:" + std::to_string(fakes::puerto_cerrado()) + "/f";
  EXPECT_EQ(servicio::calentar(cerrado), std::nullopt);
}

// The rules record of a guide load: only an object under `reglas` counts; the relevance rules
// take it, and a later failed call brings their built-in tables back.
TEST(Servicio, ReglasRemotas) {
  fakes::ServidorFalso be;
  const std::string url = be.url("/functions/v1/servicio");
  const std::string mover = R"({"reglas": {"relevancia": {"ligas": {"futbol": {"4": ["Ekstraklasa"]}}}}})";
  struct Caso {
    fakes::Guion guion;
    bool con_reglas;
  };
  const std::vector<Caso> casos = {
      {{.tipo = "application/json", .cuerpo = mover}, true},
      {{.tipo = "application/json", .cuerpo = R"({"reglas": [1, 2]})"}, false},
      {{.tipo = "application/json", .cuerpo = R"({"otra": {}})"}, false},
      {{.tipo = "application/json", .cuerpo = R"([{"reglas": {}}])"}, false},
      // The status is not read: a record in an error answer still counts.
      {{.estado = 500, .tipo = "application/json", .cuerpo = mover}, true},
      {{.cuerpo = "<html>no</html>"}, false},
      {{.tipo = "application/json", .cuerpo = mover, .cortar_en = 20}, false},
      {{.tipo = "application/json", .cuerpo = "{\"reglas\": " + std::string(50'000, '[') + "}"}, false},
  };
  for (const auto& c : casos) {
    be.responder("/functions/v1/servicio", c.guion);
    const auto r = servicio::reglas(url);
    EXPECT_TRUE(r.is_object()) << c.guion.cuerpo.substr(0, 60);
    EXPECT_EQ(r.contains("relevancia"), c.con_reglas) << c.guion.cuerpo.substr(0, 60);
  }
  EXPECT_EQ(texto::leer_json(be.peticiones().at(0).cuerpo), Json::parse(R"({"accion": "reglas"})"));

  be.responder("/functions/v1/servicio", {.tipo = "application/json", .cuerpo = mover});
  relevancia::actualizar([&] { return std::optional(servicio::reglas(url)); });
  EXPECT_EQ(relevancia::tablas()->ligas.at("futbol").at(4), std::vector<std::string>{"ekstraklasa"});
  const std::string cerrado = "http://127.0.0.1:" + std::to_string(fakes::puerto_cerrado()) + "/f";
  relevancia::actualizar([&] { return std::optional(servicio::reglas(cerrado)); });
  EXPECT_EQ(relevancia::tablas()->ligas, relevancia::base().ligas);
}

// One record from the back end at the readers' limits, applied as the guide load applies it:
// what lies beyond a limit or out of range is left out, the rest is taken.
TEST(Servicio, ReglasEnSusLimites) {
  fakes::ServidorFalso be;
  const std::string url = be.url("/functions/v1/servicio");
  Json eq = Json::object();
  for (int i = 0; i < 600; ++i) eq["equipo" + std::to_string(i)] = "club" + std::to_string(i);
  const auto con_offsets = [&](int min) {
    Json r = {{"alias_eq", eq},
              {"relevancia", {{"clasicos", Json::parse(R"([["Barcelona", "Real Madrid"], ["Rangers", "Celtic"]])")}}},
              {"hora_chile", {{"offsets", Json::array({{{"desde", 2000000000}, {"min", min}}})}}}};
    return texto::escribir_json(Json{{"reglas", r}});
  };
  const double despues = 2000000000 + 86400;
  const int antes = hora_chile::offset_min(despues);
  struct Caso {
    const char* nombre;
    int min;
    int offset;  // in force after `desde`
  };
  for (const Caso& c : {Caso{"min -100 fuera de rango", -100, antes}, Caso{"min -150 aceptado", -150, -150}}) {
    SCOPED_TRACE(c.nombre);
    be.responder("/functions/v1/servicio", {.tipo = "application/json", .cuerpo = con_offsets(c.min)});
    const auto reglas = servicio::reglas(url);
    cartelera::aplicar_reglas(reglas);
    relevancia::aplicar_reglas(reglas);
    hora_chile::aplicar_reglas(reglas);

    const auto alias = cartelera::alias_vigentes();
    EXPECT_EQ(alias->ALIAS_EQ.size(), cartelera::BASE().ALIAS_EQ.size() + 500);
    EXPECT_TRUE(alias->ALIAS_EQ.contains("equipo499"));
    EXPECT_FALSE(alias->ALIAS_EQ.contains("equipo500"));
    // "Barcelona - Real Madrid" is the built-in pair read backwards: not added again.
    const auto& clasicos = relevancia::tablas()->clasicos;
    EXPECT_EQ(clasicos.size(), relevancia::base().clasicos.size() + 1);
    EXPECT_EQ(clasicos.back(), (std::pair<std::string, std::string>{"rangers", "celtic"}));
    EXPECT_EQ(hora_chile::offset_min(despues), c.offset);
  }
  // A failed call takes every reader back to its built-in tables.
  const auto vacio = servicio::reglas("http://127.0.0.1:" + std::to_string(fakes::puerto_cerrado()) + "/f");
  cartelera::aplicar_reglas(vacio);
  relevancia::aplicar_reglas(vacio);
  hora_chile::aplicar_reglas(vacio);
  EXPECT_EQ(cartelera::alias_vigentes()->ALIAS_EQ.size(), cartelera::BASE().ALIAS_EQ.size());
  EXPECT_EQ(relevancia::tablas()->clasicos, relevancia::base().clasicos);
  EXPECT_EQ(hora_chile::offset_min(despues), antes);
}

}  // namespace

// The update announcement request: the answer object whole, nothing on any failure.
TEST(Servicio, PedidoDeVersion) {
  fakes::ServidorFalso be;
  const std::string url = be.url("/functions/v1/servicio");
  struct Caso {
    fakes::Guion guion;
    std::optional<Json> sale;
  };
  const std::vector<Caso> casos = {
      {{.cuerpo = R"({"actualizacion": {"firma": "a.b"}})"}, Json::parse(R"({"actualizacion": {"firma": "a.b"}})")},
      {{.cuerpo = "{}"}, Json::object()},
      {{.cuerpo = "[1]"}, std::nullopt},
      {{.cuerpo = "<html>no</html>"}, std::nullopt},
      {{.estado = 503, .cuerpo = R"({"actualizacion": {}})"}, std::nullopt},
      {{.cuerpo = "{\"a\": \"" + std::string(100'000, 'x') + "\"}"}, std::nullopt},
  };
  for (const auto& c : casos) {
    be.responder("/functions/v1/servicio", c.guion);
    EXPECT_EQ(servicio::version(url), c.sale) << c.guion.cuerpo.substr(0, 60);
  }
  EXPECT_EQ(texto::leer_json(be.peticiones().at(0).cuerpo), Json({{"accion", "version"}}));
  EXPECT_EQ(servicio::version("http://127.0.0.1:" + std::to_string(fakes::puerto_cerrado()) + "/f"), std::nullopt);
}
