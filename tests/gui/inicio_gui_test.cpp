// The home screen in the real window against the fake panel and the fake sports API: after the
// sign-in it shows skeletons, then the hero and the rows with the fake's matches and the
// account's films; clock ticks reconfigure items and never make new ones; leaving the home by
// signing out stops every clock.
#include "inicio_app.h"

#include <string>
#include <vector>

namespace {

using namespace inicio_gui;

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

}  // namespace
