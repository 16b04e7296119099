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
#include "inicio/particulas.h"
#include "inicio/ventana/inicio.h"
#include "plataforma/reloj.h"
#include "reproduccion/ventana/controles.h"
#include "tk/tk.h"
#include "ui/escenas.h"
#include "ui/esqueleto.h"
#include "ui/pagina_conexion.h"

#include <algorithm>
#include <chrono>
#include <functional>
#include <cstdio>
#include <cstdlib>
#include <fstream>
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
    if (t.item.partido) vivos.insert(t.item.partido->e.evento);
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
  for (const auto& t : ini().filas.at("live").cards) filas_antes.push_back(texto_item(cv, t.t1));
  const std::size_t idx = ini().h_idx;
  ini()._tic_hero(ini().gen);
  EXPECT_NE(ini().h_idx, idx);
  EXPECT_EQ(texto_item(cv, ini().h.at("titulo")), ini().hero[ini().h_idx]->e.evento);
  EXPECT_NE(texto_item(cv, ini().h.at("titulo")), titulo);
  std::vector<std::string> filas_despues;
  for (const auto& t : ini().filas.at("live").cards) filas_despues.push_back(texto_item(cv, t.t1));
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


// ---------------------------------------------------------------------------------------------
// Theme scene, particles and the hovered card's adornment

class InicioEscena : public InicioApp {
 protected:
  // Signs in on `tema` and waits for the full home with its scene and particles.
  void entrar_con_tema(const std::string& tema) {
    std::ofstream(app::CONFIG_FILE) << R"({"tema": ")" << tema << R"("})";
    api.demorar(std::chrono::milliseconds(0));
    entrar();
    ASSERT_EQ(a->tema, tema);
    ASSERT_TRUE(
        bombear_hasta([&] { return lleno() && ini()._part.size() == 30u && !con_etiqueta("amb").empty(); }, 60000))
        << log();
  }
  std::vector<std::string> con_etiqueta(const std::string& tag) {
    std::vector<std::string> r;
    for (const auto& id : tk::llamar({ini().cv, "find", "withtag", tag}).elementos()) r.push_back(id.str());
    return r;
  }
  std::vector<double> coords(int id) {
    std::vector<double> r;
    for (const auto& v : tk::llamar({ini().cv, "coords", id}).elementos()) r.push_back(v.real());
    return r;
  }
  std::vector<std::vector<double>> posiciones() {
    std::vector<std::vector<double>> r;
    for (const auto& p : ini()._part) r.push_back(coords(p.item));
    return r;
  }
  // The user is active on the home: the program has the focus, no key was pressed lately and
  // the last activity is now.
  void usuario_activo() {
    tk::llamar({"focus", "-force", ini().cv});
    a->controles->_ultima_tecla = 0.0;
    a->controles->_ultima_actividad = plataforma::segundos_epoca();
  }
  // Whether the particles move within `ms` while `cada_vez` keeps the conditions.
  bool se_mueven(int ms, const std::function<void()>& cada_vez) {
    const auto antes = posiciones();
    return bombear_hasta([&] {
      cada_vez();
      return posiciones() != antes;
    }, ms);
  }
  // The pointer at canvas point (x, y) of the home, or far from every card.
  void puntero_en(double x, double y) {
    const double vy = tk::llamar({ini().cv, "canvasy", 0}).real();
    tk::llamar({"event", "generate", ini().cv, "<Motion>", "-warp", 1, "-x", static_cast<int>(x),
                "-y", static_cast<int>(y - vy)});
    tk::actualizar();
  }
  void puntero_fuera() {
    tk::llamar({"event", "generate", ".", "<Motion>", "-warp", 1, "-x", 2, "-y", 2});
    tk::actualizar();
  }
  std::vector<double> caja(int id) {
    std::vector<double> r;
    for (const auto& v : tk::llamar({ini().cv, "bbox", id}).elementos()) r.push_back(v.real());
    return r;
  }
};

TEST_F(InicioEscena, EscenaDetrasYParticulasQueSoloSeMuevenEnReposo) {
  entrar_con_tema("apocalipsis");
  const std::string cv = ini().cv;

  // The scene piece is the lowest item, the 30 particles right above it, all disabled.
  const auto todos = tk::llamar({cv, "find", "all"}).elementos();
  ASSERT_GT(todos.size(), 31u);
  ASSERT_EQ(con_etiqueta("amb").size(), 1u);
  EXPECT_EQ(todos[0].str(), con_etiqueta("amb")[0]);
  EXPECT_EQ(tk::llamar({cv, "itemcget", todos[0], "-state"}).str(), "disabled");
  for (std::size_t i = 0; i < 30; ++i) {
    EXPECT_EQ(todos[i + 1].entero(), ini()._part[i].item) << i;
    EXPECT_EQ(tk::llamar({cv, "itemcget", todos[i + 1], "-state"}).str(), "disabled");
  }
  // "sangre": every third particle is a 5 × 13 drop in the first colour falling 2.6 px a tick.
  for (std::size_t i = 0; i < 30; ++i) {
    const auto xy = coords(ini()._part[i].item);
    const std::string fill = tk::llamar({cv, "itemcget", ini()._part[i].item, "-fill"}).str();
    if (i % 3 == 0) {
      EXPECT_EQ(fill, "#9E0E16") << i;
      EXPECT_NEAR(xy[3] - xy[1], 13, 1e-6) << i;
      EXPECT_DOUBLE_EQ(ini()._part[i].v, 2.6);
    } else {
      EXPECT_EQ(fill, "#6B6261") << i;
      EXPECT_NEAR(xy[3] - xy[1], 4, 1e-6) << i;
    }
  }

  // A new layout, a repainted hero or a second scene pass keeps the same particles.
  const auto ids = ini()._part;
  ini()._ambiente();
  ini()._layout();
  ASSERT_EQ(ini()._part.size(), ids.size());
  for (std::size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(ini()._part[i].item, ids[i].item);
  EXPECT_EQ(tk::llamar({cv, "find", "all"}).elementos()[0].str(), con_etiqueta("amb")[0]);

  // Active on the home: they move.
  ASSERT_TRUE(se_mueven(5000, [&] { usuario_activo(); }));

  // Each of these stops them where they are, and lifting it lets them go on.
  struct Caso {
    const char* que;
    std::function<void()> poner, quitar;
  };
  const Caso casos[] = {
      {"tecla reciente", [&] { a->controles->_ultima_tecla = plataforma::segundos_epoca(); }, [] {}},
      {"20 s sin actividad", [&] { a->controles->_ultima_actividad = plataforma::segundos_epoca() - 25; }, [] {}},
      {"inicio oculto", [&] { if (a->navegacion->seccion == "home") a->navegacion->ir("live"); },
       [&] { a->navegacion->ir("home"); }},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.que);
    usuario_activo();
    c.poner();
    bombear_hasta([&] {
      usuario_activo();
      c.poner();
      return false;
    }, 300);
    EXPECT_FALSE(se_mueven(900, [&] {
      usuario_activo();
      c.poner();
    }));
    c.quitar();
    EXPECT_TRUE(se_mueven(5000, [&] { usuario_activo(); }));
  }

  // Animation off: no particle is left, yet the clock goes on; on again: the same particles
  // as the first build, item for item, wherever they had drifted to.
  a->cfg->set("anim_tema", false);
  ini()._ambiente();
  EXPECT_TRUE(con_etiqueta("part").empty());
  EXPECT_TRUE(ini()._part.empty());
  EXPECT_TRUE(ini().job_part.pendiente());
  a->cfg->set("anim_tema", true);
  ini()._ambiente();
  ASSERT_EQ(ini()._part.size(), 30u);
  const ui::Escena* esc = ui::escena("apocalipsis");
  ASSERT_NE(esc, nullptr);
  const auto esperadas = particulas::generar(esc->part, esc->colores,
                                             particulas::extension(tk::llamar({"winfo", "width", cv}).entero(),
                                                                   tk::llamar({"winfo", "height", cv}).entero()));
  for (std::size_t i = 0; i < 30; ++i) {
    EXPECT_EQ(coords(ini()._part[i].item), esperadas[i].f.xy) << i;
    EXPECT_EQ(ini()._part[i].v, esperadas[i].v) << i;
  }

  // Stars (built again under another theme) stand still and twinkle while the user is active,
  // between hidden and their disabled state, and keep whatever state they have otherwise.
  a->tema = "galaxia";
  a->cfg->set("anim_tema", false);
  ini()._ambiente();
  a->cfg->set("anim_tema", true);
  ini()._ambiente();
  ASSERT_EQ(ini()._part.size(), 30u);
  const auto estados = [&] {
    std::vector<std::string> r;
    for (const auto& p : ini()._part) r.push_back(tk::llamar({cv, "itemcget", p.item, "-state"}).str());
    return r;
  };
  const auto quietas = posiciones();
  std::set<std::string> vistos;
  ASSERT_TRUE(bombear_hasta([&] {
    usuario_activo();
    const auto ahora = estados();
    vistos.insert(ahora.begin(), ahora.end());
    return vistos.contains("hidden") && std::count(ahora.begin(), ahora.end(), "hidden") < 30;
  }, 10000));
  EXPECT_EQ(vistos, (std::set<std::string>{"disabled", "hidden"}));
  EXPECT_EQ(posiciones(), quietas);
  a->controles->_ultima_tecla = plataforma::segundos_epoca();
  bombear_durante(300);
  const auto fijos = estados();
  bombear_hasta([&] {
    a->controles->_ultima_tecla = plataforma::segundos_epoca();
    return false;
  }, 1500);
  EXPECT_EQ(estados(), fijos);
  EXPECT_EQ(log().find("Error"), std::string::npos) << log();
}

TEST_F(InicioEscena, LaTarjetaBajoElPunteroLlevaElAdornoDelTema) {
  entrar_con_tema("apocalipsis");
  const auto& fila = ini().filas.at("live");
  ASSERT_GE(fila.cards.size(), 2u);
  const int bg_a = fila.cards[0].cuerpo, bg_b = fila.cards[1].cuerpo;
  puntero_fuera();

  // The style follows the theme of the moment; a theme without a scene draws nothing.
  struct Caso {
    const char* tema;
    std::size_t items;
  };
  const Caso casos[] = {{"grafito", 0}, {"boca", 2}, {"apocalipsis", 11}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.tema);
    a->tema = c.tema;
    const auto ca = caja(bg_a);
    ASSERT_EQ(ca.size(), 4u);
    puntero_en((ca[0] + ca[2]) / 2, (ca[1] + ca[3]) / 2);
    if (c.items == 0) bombear_durante(300);
    else EXPECT_TRUE(bombear_hasta([&] { return con_etiqueta("adorno").size() == c.items; }, 3000));
    EXPECT_EQ(con_etiqueta("adorno").size(), c.items);
    for (const auto& id : con_etiqueta("adorno"))
      EXPECT_EQ(tk::llamar({ini().cv, "itemcget", id, "-state"}).str(), "disabled");
    puntero_fuera();
    EXPECT_TRUE(bombear_hasta([&] { return con_etiqueta("adorno").empty(); }, 3000));
  }

  // On the first card: the band runs along its top edge, 10 px in from each side.
  const auto ca = caja(bg_a);
  puntero_en((ca[0] + ca[2]) / 2, (ca[1] + ca[3]) / 2);
  ASSERT_TRUE(bombear_hasta([&] { return con_etiqueta("adorno").size() == 11u; }, 3000));
  const auto banda = coords(std::stoi(con_etiqueta("adorno")[0]));
  EXPECT_EQ(banda, (std::vector<double>{ca[0] + 10, ca[1], ca[2] - 10, ca[1] + 4}));
  EXPECT_EQ(tk::llamar({ini().cv, "itemcget", con_etiqueta("adorno")[0], "-fill"}).str(), "#9E0E16");

  // The pointer over the longest drip still counts as over the card.
  puntero_en(ca[0] + 0.3 * (ca[2] - ca[0]), ca[1] + 12);
  bombear_durante(200);
  EXPECT_EQ(con_etiqueta("adorno").size(), 11u);
  EXPECT_EQ(coords(std::stoi(con_etiqueta("adorno")[0])), banda);

  // Straight onto the second card: only its adornment is left.
  const auto cb = caja(bg_b);
  puntero_en((cb[0] + cb[2]) / 2, (cb[1] + cb[3]) / 2);
  ASSERT_TRUE(bombear_hasta([&] {
    const auto ad = con_etiqueta("adorno");
    return !ad.empty() && coords(std::stoi(ad[0]))[0] == cb[0] + 10;
  }, 3000));
  EXPECT_EQ(con_etiqueta("adorno").size(), 11u);
  puntero_fuera();
  EXPECT_TRUE(bombear_hasta([&] { return con_etiqueta("adorno").empty(); }, 3000));
  EXPECT_EQ(log().find("Error"), std::string::npos) << log();
}

TEST_F(InicioEscena, UnErrorDeUnPasoNoDetieneLasParticulas) {
  entrar_con_tema("reinos");
  const std::string cv = ini().cv;
  ASSERT_TRUE(se_mueven(5000, [&] { usuario_activo(); }));

  // A tick whose canvas calls fail (the canvas command is away for a moment): the error is
  // logged, and the clock is armed again.
  usuario_activo();
  tk::llamar({"rename", cv, cv + "_fuera"});
  EXPECT_NO_THROW(ini()._part_tic());
  tk::llamar({"rename", cv + "_fuera", cv});
  EXPECT_TRUE(ini().job_part.pendiente());
  EXPECT_NE(log().find("invalid command name"), std::string::npos) << log();

  // And the particles go on moving on the following ticks.
  EXPECT_TRUE(se_mueven(5000, [&] { usuario_activo(); }));
}

}  // namespace
