// The home in the real window: a fixture signed in to the fake panel, with the fake sports
// API's Chilean league in play, and the JSON of one of its matches.
#pragma once

#include "app/entorno_nucleo.h"

#include "app/constantes.h"
#include "app/config.h"
#include "app/ventana/app.h"
#include "catalogo/ventana/navegacion.h"
#include "catalogo/ventana/sesion.h"
#include "deportes/hora_chile.h"
#include "fakes/api_deportes_falsa.h"
#include "fakes/xtream_falso.h"
#include "gui/inicio_por_dentro.h"
#include "gui/reloj_de_mediodia.h"
#include "inicio/ventana/inicio.h"
#include "tk/tk.h"
#include "ui/esqueleto.h"
#include "ui/pagina_conexion.h"

#include <chrono>
#include <cstdlib>
#include <functional>
#include <memory>
#include <string>
#include <utility>

namespace con_inicio {

// A match `desde_min` minutes from now (negative: already begun), in the scoreboard's JSON.
inline std::string partido(const std::string& id, const std::string& local, const std::string& visita,
                           int desde_min, const std::string& estado, const std::string& goles_l = "0",
                           const std::string& goles_v = "0") {
  const std::string fecha = fakes::iso_desde_ahora(desde_min);
  return R"({"id": ")" + id + R"(", "name": ")" + visita + " at " + local + R"(", "date": ")" + fecha +
         R"(", "competitions": [{"date": ")" + fecha + R"(", "status": {"type": {"state": ")" + estado +
         R"(", "detail": "x"}}, "competitors": [{"homeAway": "home", "score": ")" + goles_l +
         R"(", "team": {"displayName": ")" + local + R"("}}, {"homeAway": "away", "score": ")" + goles_v +
         R"(", "team": {"displayName": ")" + visita + R"("}}]}]})";
}

// Two matches in play (Colo-Colo against Everton with the given score, Cobresal 0–0 Palestino)
// and one later.
inline std::string liga(const std::string& goles_l = "0", const std::string& goles_v = "0") {
  return R"({"leagues": [{"name": "Primera División"}], "events": [)" +
         partido("1", "Colo-Colo", "Everton", -30, "in", goles_l, goles_v) + ", " +
         partido("2", "Cobresal", "Palestino", -50, "in") + ", " + partido("3", "Audax", "Ñublense", 90, "pre") +
         "]}";
}

class ConInicio : public nucleo::ConDatos {
 protected:
  void SetUp() override {
    mediodia::fijar();
    ConDatos::SetUp();
    app::SERVIDOR = x.url();
    poner_entorno("KUVO_DEPORTES", api.url());
    x.programar("get_vod_categories", {.cuerpo = R"([{"category_id": "1", "category_name": "Acción"}])"},
                fakes::Vez::siempre);
  }
  void TearDown() override {
    a.reset();
    ConDatos::TearDown();
    mediodia::soltar();
  }
  Inicio& ini() { return *a->inicio(); }
  InicioPorDentro por_dentro() { return InicioPorDentro(*a->inicio()); }
  // The window up on its sign-in page, signed out.
  void abrir() {
    a = std::make_unique<App>();
    // The cat-face chooser of a first sign-in would lie over the home and take the pointer.
    a->cfg()->set("avatar_elegido", true);
    const std::string pg = a->esqueleto()->conexion().pg_conexion();
    ASSERT_TRUE(nucleo::bombear_hasta(
        [&] { return tk::existe(pg) && tk::llamar({"winfo", "ismapped", pg}).booleano(); }, 60000));
  }
  // A new window signed in, once the home shows; `al_mostrar` runs the moment the home first
  // comes into view.
  void entrar(const std::function<void()>& al_mostrar = {}) {
    abrir();
    if (::testing::Test::HasFatalFailure()) return;
    nucleo::escribir_cuenta(*a, "kuvo", "prueba");
    a->sesion()->conectar();
    if (al_mostrar) {
      ASSERT_TRUE(nucleo::bombear_hasta([&] { return a->inicio() && InicioPorDentro(*a->inicio()).gen > 0; }));
      al_mostrar();
    }
    ASSERT_TRUE(nucleo::bombear_hasta([&] { return a->sesion()->conectado() && a->navegacion()->seccion() == Seccion::inicio; }));
  }

  fakes::XtreamFalso x{[] {
    fakes::OpcionesXtream op;
    op.catalogo.canales = 12;
    op.catalogo.series = 3;
    return op;
  }()};
  fakes::ApiDeportesFalsa api;
  std::unique_ptr<App> a;
};

}  // namespace con_inicio
