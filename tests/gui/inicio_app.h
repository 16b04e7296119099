// The home screen's window tests share this: the real window signed in to the fake panel,
// with the fake sports API's matches (two in play, one later today) and the account's films.
#pragma once

#include "app/entorno_nucleo.h"

#include "app/config.h"
#include "app/constantes.h"
#include "app/ventana/app.h"
#include "catalogo/ventana/navegacion.h"
#include "catalogo/ventana/sesion.h"
#include "deportes/hora_chile.h"
#include "fakes/api_deportes_falsa.h"
#include "fakes/xtream_falso.h"
#include "inicio/ventana/inicio.h"
#include "tk/tk.h"
#include "ui/esqueleto.h"
#include "ui/pagina_conexion.h"

#include <chrono>
#include <cstdlib>
#include <functional>
#include <set>
#include <string>
#include <vector>

namespace inicio_gui {

using nucleo::bombear_durante;
using nucleo::bombear_hasta;

inline bool mapeado(const std::string& w) { return tk::existe(w) && tk::llamar({"winfo", "ismapped", w}).booleano(); }

using nucleo::dibujado;
using nucleo::textos;
inline std::set<std::string> items(const std::string& cv) {
  std::set<std::string> r;
  for (const auto& id : tk::llamar({cv, "find", "all"}).elementos()) r.insert(id.str());
  return r;
}
inline std::string texto_item(const std::string& cv, int id) { return tk::llamar({cv, "itemcget", id, "-text"}).str(); }

inline std::string partido(const std::string& id, const std::string& local, const std::string& visita, int desde_min,
                    const std::string& estado, const std::string& goles_l, const std::string& goles_v) {
  return R"({"id": ")" + id + R"(", "name": ")" + visita + " at " + local + R"(", "date": ")" + fakes::iso_desde_ahora(desde_min) +
         R"(", "competitions": [{"date": ")" + fakes::iso_desde_ahora(desde_min) +
         R"(", "status": {"type": {"state": ")" + estado + R"(", "detail": "x"}},
         "competitors": [{"homeAway": "home", "score": ")" + goles_l + R"(", "team": {"displayName": ")" + local +
         R"("}}, {"homeAway": "away", "score": ")" + goles_v + R"(", "team": {"displayName": ")" + visita + R"("}}]}]})";
}

class InicioApp : public nucleo::ConDatos {
 protected:
  void SetUp() override {
    ConDatos::SetUp();
    servidor_antes_ = app::SERVIDOR;
    app::SERVIDOR = x.url();
    ::setenv("KUVO_DEPORTES", api.url().c_str(), 1);
    x.programar("get_vod_categories", {.cuerpo = R"([{"category_id": "1", "category_name": "Acción"}])"}, fakes::Vez::siempre);
    x.programar("get_vod_streams",
                {.cuerpo = R"j([{"stream_id": 1, "name": "Matrix (1999)", "category_id": "1", "added": "300"},
                                {"stream_id": 2, "name": "Sin fecha", "category_id": "1"}])j"},
                fakes::Vez::siempre);
    // Slow until the test has seen the skeletons, however loaded the machine.
    api.demorar(std::chrono::milliseconds(8000));
    api.fijar(fakes::ruta_marcador("soccer/chi.1"),
              fakes::json(R"({"leagues": [{"name": "Primera División"}], "events": [)" +
                          partido("1", "Colo-Colo", "Everton", -30, "in", "2", "1") + ", " +
                          partido("2", "Cobresal", "Palestino", -50, "in", "0", "0") + ", " +
                          partido("3", "Audax", "Ñublense", 90, "pre", "0", "0") + "]}"));
  }
  void TearDown() override {
    a.reset();
    ::unsetenv("KUVO_DEPORTES");
    app::SERVIDOR = servidor_antes_;
    ConDatos::TearDown();
  }
  Inicio& ini() { return *a->inicio; }
  // Signs in; `al_mostrar` runs the moment the home first comes into view.
  void entrar(const std::function<void()>& al_mostrar = {}) {
    a = std::make_unique<App>();
    const std::string pg = a->esqueleto->conexion().pg_conexion;
    ASSERT_TRUE(bombear_hasta([&] { return mapeado(pg); }, 60000));
    for (auto [e, t] : {std::pair{a->e_user, std::string("kuvo")}, std::pair{a->e_pass, std::string("prueba")}}) {
      tk::llamar({e, "delete", 0, "end"});
      tk::llamar({e, "insert", 0, t});
    }
    a->sesion->conectar();
    if (al_mostrar) {
      ASSERT_TRUE(bombear_hasta([&] { return a->inicio && a->inicio->gen > 0; }));
      al_mostrar();
    }
    ASSERT_TRUE(bombear_hasta([&] { return a->sesion->conectado && a->navegacion->seccion == "home"; }));
  }
  // The home with both the hero's match and the film row painted.
  bool lleno() {
    auto& d = a->navegacion->datos;
    return ini().estado_hero == "datos" && dibujado(ini().cv, "Matrix (1999)") && !ini().filas.at("live").cards.empty() &&
           d["vod"].cargado && d["series"].cargado && !ini().corridas.trabajando;
  }

  fakes::XtreamFalso x{[] {
    fakes::OpcionesXtream op;
    op.catalogo.canales = 12;
    op.catalogo.series = 3;
    return op;
  }()};
  fakes::ApiDeportesFalsa api;
  std::unique_ptr<App> a;

 private:
  std::string servidor_antes_;
};

}  // namespace inicio_gui
