// The Xtream client against the fake panel: sign-in answers, agent rotation, the sentences
// of refused answers, bounded bodies.
#include "catalogo/xtream.h"

#include "app/constantes.h"
#include "app/errores.h"
#include "catalogo/sesion_reglas.h"
#include "fakes/servidor_falso.h"
#include "fakes/xtream_falso.h"
#include "red/http.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <string>
#include <vector>

using namespace std::chrono_literals;
using fakes::Falla;
using fakes::Vez;

namespace {

const std::string VLC(app::UAS[0]), NAVEGADOR(app::UAS[1]), OKHTTP(app::UAS[2]);

struct PanelConCliente {
  explicit PanelConCliente(fakes::OpcionesXtream op = {}, xtream::Limites lim = {})
      : x(std::move(op)), ua(app::UAS[0]), cli(http, ua, lim) {}

  xtream::Cuenta cuenta() const { return {x.url(), x.cuenta().usuario, x.cuenta().clave}; }
  std::vector<std::string> agentes() const {
    std::vector<std::string> v;
    for (const auto& p : x.peticiones()) v.push_back(p.agente);
    return v;
  }
  // The user's sentence for what the request raises; "" when it answers.
  std::string frase(const xtream::Cuenta& c, red::Parametros extra = {}) {
    try {
      cli.api(c, extra);
      return "";
    } catch (const std::exception& e) {
      return app::traducir_error(e);
    }
  }

  fakes::XtreamFalso x;
  red::Cliente http;
  app::TextoCompartido ua;
  xtream::Cliente cli;
};

TEST(Xtream, CuentaAceptada) {
  fakes::OpcionesXtream op;
  op.cuenta.formatos = {"m3u8"};
  op.cuenta.max_conexiones = 2;
  PanelConCliente p(op);
  const app::Json r = p.cli.api(p.cuenta());
  const app::Json ui = sesion::verificar_cuenta(r);
  EXPECT_EQ(ui.at("username"), "kuvo");
  EXPECT_EQ(sesion::conexiones(ui), "0 de 2");
  EXPECT_EQ(sesion::formatos(ui), (std::vector<std::string>{"m3u8", "ts"}));

  const auto pet = p.x.peticiones();
  ASSERT_EQ(pet.size(), 1u);
  EXPECT_EQ(pet[0].ruta, "/player_api.php");
  EXPECT_EQ(pet[0].agente, VLC);
  auto consulta = pet[0].consulta;
  std::sort(consulta.begin(), consulta.end());
  EXPECT_EQ(consulta, (red::Parametros{{"password", "prueba"}, {"username", "kuvo"}}));

  // Parameters follow the account; a list comes back as a list, or as its text.
  const app::Json cats = p.cli.api(p.cuenta(), {{"action", "get_live_categories"}});
  ASSERT_TRUE(cats.is_array());
  EXPECT_FALSE(cats.empty());
  EXPECT_EQ(p.x.peticiones().back().clave, "get_live_categories");
  const std::string lista = p.cli.texto(p.cuenta(), {{"action", "get_vod_streams"}});
  EXPECT_EQ(lista, p.x.catalogo().lista_json("get_vod_streams", p.x.url()));
}

TEST(Xtream, ClaveIncorrecta) {
  // Xtream-Codes panels answer wrong credentials with 200 and auth 0.
  PanelConCliente p;
  auto mala = p.cuenta();
  mala.pwd = "otra";
  try {
    sesion::verificar_cuenta(p.cli.api(mala));
    ADD_FAILURE() << "aceptada";
  } catch (const app::ApiError& e) {
    EXPECT_STREQ(e.what(), "Usuario o contraseña incorrectos.");
  }
  EXPECT_EQ(p.agentes(), std::vector<std::string>{VLC});

  // Panels that answer with a status and their refusal in the body: said at once, with no
  // other agent tried.
  for (const int estado : {401, 403}) {
    fakes::OpcionesXtream op;
    op.estado_rechazo = estado;
    PanelConCliente estricto(op);
    mala = estricto.cuenta();
    mala.pwd = "otra";
    EXPECT_EQ(estricto.frase(mala), "Usuario o contraseña incorrectos.") << estado;
    EXPECT_EQ(estricto.agentes(), std::vector<std::string>{VLC});
  }

  // A refusal without the panel's answer (the web server's page): every agent is tried, then
  // the refusal sentence.
  PanelConCliente p2;
  p2.x.programar("", {.estado = 403}, Vez::siempre);
  EXPECT_EQ(p2.frase(p2.cuenta()), "El servidor rechazó el acceso (error 403).");
  EXPECT_EQ(p2.agentes(), (std::vector<std::string>{VLC, NAVEGADOR, OKHTTP}));
  EXPECT_EQ(p2.ua.get(), VLC);  // nothing worked: the last good agent stays
}

TEST(Xtream, RotacionDeAgentes) {
  PanelConCliente p;
  p.x.programar("", {.estado = 401});
  EXPECT_EQ(p.frase(p.cuenta()), "");
  EXPECT_EQ(p.agentes(), (std::vector<std::string>{VLC, NAVEGADOR}));
  EXPECT_EQ(p.ua.get(), NAVEGADOR);

  // The agent that worked goes first next time; after it, the others in their order.
  p.x.borrar_peticiones();
  p.x.programar("get_series_categories", {.estado = 406});
  p.x.programar("get_series_categories", {.estado = 403});
  EXPECT_EQ(p.frase(p.cuenta(), {{"action", "get_series_categories"}}), "");
  EXPECT_EQ(p.agentes(), (std::vector<std::string>{NAVEGADOR, VLC, OKHTTP}));
  EXPECT_EQ(p.ua.get(), OKHTTP);

  // An error that is not a refusal does not move on to another agent.
  p.x.borrar_peticiones();
  p.x.programar("", {.estado = 500});
  EXPECT_EQ(p.frase(p.cuenta()), "El servidor tiene problemas (error 500).");
  EXPECT_EQ(p.agentes(), std::vector<std::string>{OKHTTP});
  EXPECT_EQ(p.ua.get(), OKHTTP);

  EXPECT_EQ(xtream::orden_agentes("otro"), (std::vector<std::string>{"otro", VLC, NAVEGADOR, OKHTTP}));
}

TEST(Xtream, RespuestasRechazadas) {
  struct Caso {
    Falla falla;
    std::string frase;
  };
  const std::vector<Caso> casos = {
      {{.estado = 404}, "El servidor no tiene la API en esa dirección (404)."},
      {{.estado = 500}, "El servidor tiene problemas (error 500)."},
      {{.estado = 503}, "El servidor tiene problemas (error 503)."},
      {{.estado = 400}, "El servidor respondió con error 400."},
      {{.estado = 204}, "El servidor respondió con error 204."},
      {{.estado = 401}, "El servidor rechazó el acceso (error 401)."},
      {{.cuerpo = "<html><body>Bienvenido</body></html>", .tipo = "text/html"},
       "El servidor no devolvió datos válidos."},
      {{.cuerpo = ""}, "El servidor no devolvió datos válidos."},
      {{.cuerpo = "{\"user_info\":"}, "El servidor no devolvió datos válidos."},
      // A byte-order mark before the JSON is allowed.
      {{.cuerpo = "\xEF\xBB\xBF{\"user_info\":{\"auth\":1}}"}, ""},
      {{.cuerpo = "null"}, ""},
  };
  PanelConCliente p;
  for (const auto& c : casos) {
    p.x.programar("", c.falla, Vez::siempre);
    EXPECT_EQ(p.frase(p.cuenta()), c.frase) << c.falla.estado << " " << c.falla.cuerpo.value_or("");
    p.x.limpiar_guion();
  }
  p.x.programar("", {.cuerpo = "\xEF\xBB\xBF[1]"});
  EXPECT_EQ(p.cli.texto(p.cuenta()), "[1]");

  // Network failures pass through as they are, and read as the network's sentences.
  const xtream::Cuenta cerrada{"http://127.0.0.1:" + std::to_string(fakes::puerto_cerrado()), "kuvo", "prueba"};
  EXPECT_THROW(p.cli.api(cerrada), red::ErrorRed);
  EXPECT_EQ(p.frase(cerrada), "No se pudo conectar al servidor. Revisa tu internet.");
}

TEST(Xtream, TiempoAgotado) {
  xtream::Limites lim;
  lim.lectura = 300ms;
  PanelConCliente p({}, lim);
  p.x.programar("", {.silencio = true});
  EXPECT_EQ(p.frase(p.cuenta()), "El servidor tardó demasiado en responder.");
}

TEST(Xtream, RespuestaAcotada) {
  xtream::Limites lim;
  lim.tope_json = 4096;
  lim.tope_texto = 64 * 1024;
  PanelConCliente p({}, lim);
  // A list far above the bound is cut off before anything reads it.
  try {
    p.cli.api(p.cuenta(), {{"action", "get_vod_streams"}});
    ADD_FAILURE() << "leída";
  } catch (const red::ErrorRed& e) {
    EXPECT_EQ(e.tipo, red::TipoError::tamano);
  }
  p.x.programar("get_vod_streams", {.cuerpo = std::string(70 * 1024, ' ') + "[]"});
  EXPECT_THROW(p.cli.texto(p.cuenta(), {{"action", "get_vod_streams"}}), red::ErrorRed);
  EXPECT_NO_THROW(p.cli.api(p.cuenta()));
}

}  // namespace
