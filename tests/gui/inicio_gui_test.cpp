// The home screen in the real window against the fake panel and the fake sports API: after the
// sign-in it shows skeletons, then the hero and the rows with the fake's matches and the
// account's films; clock ticks reconfigure items and never make new ones; leaving the home by
// signing out stops every clock.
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
#include <functional>
#include <cstdio>
#include <cstdlib>
#include <ctime>
#include <set>
#include <string>
#include <vector>

using nucleo::bombear_durante;
using nucleo::bombear_hasta;

namespace {

bool mapeado(const std::string& w) { return tk::existe(w) && tk::llamar({"winfo", "ismapped", w}).booleano(); }

using nucleo::dibujado;
using nucleo::textos;
std::set<std::string> items(const std::string& cv) {
  std::set<std::string> r;
  for (const auto& id : tk::llamar({cv, "find", "all"}).elementos()) r.insert(id.str());
  return r;
}
std::string texto_item(const std::string& cv, int id) { return tk::llamar({cv, "itemcget", id, "-text"}).str(); }

std::string partido(const std::string& id, const std::string& local, const std::string& visita, int desde_min,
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

TEST_F(InicioApp, EsqueletosLuegoPartidosYPeliculas) {
  // As the home comes into view after the sign-in: skeletons in the hero and both match rows.
  entrar([&] {
    EXPECT_EQ(ini().estado_hero, "esqueleto");
    for (const char* k : {"live", "luego"}) {
      EXPECT_TRUE(ini().filas.at(k).sk) << k;
      EXPECT_TRUE(ini().filas.at(k).vis) << k;
      EXPECT_EQ(tk::llamar({ini().cv, "find", "withtag", std::string("sk_") + k}).elementos().size(), 25u) << k;
    }
  });
  const std::string cv = ini().cv;
  EXPECT_EQ(tk::llamar({a->esqueleto->arbol().h_cab + ".textos.hola", "cget", "-text"}).str(), "Hola, kuvo");
  api.demorar(std::chrono::milliseconds(0));

  // Then the fake's matches and the account's films.
  ASSERT_TRUE(bombear_hasta([&] { return lleno(); }, 60000))
      << "hero " << ini().estado_hero << ", runs " << ini().corridas.terminadas << "\n" << log();
  EXPECT_TRUE(tk::llamar({cv, "find", "withtag", "sk_live"}).elementos().empty());
  EXPECT_FALSE(ini().filas.at("live").sk);
  std::set<std::string> vivos;
  for (const auto& t : ini().filas.at("live").cards)
    if (t->item.partido) vivos.insert(t->item.partido->e.evento);
  EXPECT_EQ(vivos, (std::set<std::string>{"Colo-Colo vs. Everton", "Cobresal vs. Palestino"}));
  ASSERT_GE(ini().hero.size(), 2u);
  const std::string titulo = texto_item(cv, ini().h.at("titulo"));
  EXPECT_EQ(titulo, ini().hero[ini().h_idx]->e.evento);
  EXPECT_TRUE(dibujado(cv, "Películas agregadas recientemente"));
  EXPECT_FALSE(dibujado(cv, "Sin fecha"));  // no date added: not among the newest

  // A score tick recomputes and repaints in place: no item is made or removed. (The pointer
  // stays off the hero, which would hold the rotation.)
  tk::llamar({"event", "generate", ".", "<Motion>", "-warp", 1, "-x", 0, "-y", 0});
  bombear_durante(300);
  const auto antes = items(cv);
  const int corridas = ini().corridas.terminadas;
  ini()._tic_marc(ini().gen);
  ASSERT_TRUE(bombear_hasta([&] { return ini().corridas.terminadas > corridas && !ini().corridas.trabajando; }));
  tk::actualizar();
  EXPECT_EQ(items(cv), antes);

  // A hero tick moves to the next match: its texts change, the rows' do not, nothing is made.
  std::vector<std::string> filas_antes;
  for (const auto& t : ini().filas.at("live").cards)
    if (t->tipo == "partido") filas_antes.push_back(texto_item(cv, t->ids.at("nom")));
  const std::size_t idx = ini().h_idx;
  ini()._tic_hero(ini().gen);
  EXPECT_NE(ini().h_idx, idx);
  EXPECT_EQ(texto_item(cv, ini().h.at("titulo")), ini().hero[ini().h_idx]->e.evento);
  EXPECT_NE(texto_item(cv, ini().h.at("titulo")), titulo);
  std::vector<std::string> filas_despues;
  for (const auto& t : ini().filas.at("live").cards)
    if (t->tipo == "partido") filas_despues.push_back(texto_item(cv, t->ids.at("nom")));
  EXPECT_EQ(filas_despues, filas_antes);
  ini()._tic_pulso(ini().gen);
  EXPECT_EQ(items(cv), antes);

  // A resize lays the page out again with the same items.
  tk::llamar({"wm", "geometry", ".", "1100x800"});
  bombear_durante(400);
  EXPECT_EQ(items(cv), antes);

  // The hero's background is made again for a new height at the same width, and only then.
  ASSERT_TRUE(ini().h_img);
  const auto foto = ini().h_img;
  ini()._fondo_hero();
  EXPECT_EQ(ini().h_img, foto);
  ini().hero_h -= 40;
  ini()._fondo_hero();
  ASSERT_NE(ini().h_img, foto);
  EXPECT_EQ(ini().h_img->alto(), ini().hero_h);
  EXPECT_EQ(log().find("Error"), std::string::npos) << log();
}

TEST_F(InicioApp, CerrarSesionDetieneLosRelojes) {
  api.demorar(std::chrono::milliseconds(0));
  entrar();
  ASSERT_TRUE(bombear_hasta([&] { return lleno(); }, 60000));
  EXPECT_TRUE(ini().relojes_armados());
  const int gen = ini().gen;
  a->sesion->cerrar_sesion();
  ASSERT_TRUE(bombear_hasta([&] { return a->navegacion->seccion == "conexion"; }));
  EXPECT_FALSE(ini().activo);
  EXPECT_FALSE(ini().relojes_armados());
  EXPECT_GT(ini().gen, gen);
  // A stale step does nothing and arms nothing again.
  ini()._tic_hero(gen);
  ini()._tic_marc(gen);
  ini()._tic_pulso(gen);
  EXPECT_FALSE(ini().relojes_armados());
  bombear_durante(1000);
  EXPECT_FALSE(ini().relojes_armados());
  EXPECT_EQ(log().find("Error"), std::string::npos) << log();
}

}  // namespace
