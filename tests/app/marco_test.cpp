#include "app/constantes.h"
#include "app/registro.h"
#include "app/ventana/app.h"
#include "app/ventana/escala.h"
#include "inicio/ventana/inicio.h"
#include "tk/tk.h"

#include <gtest/gtest.h>

#include <set>
#include <stdexcept>

namespace {

TEST(Constantes, TablasFijas) {
  EXPECT_EQ(app::MEDIA, (std::array<std::string_view, 3>{"live", "vod", "series"}));
  ASSERT_EQ(app::ASPECTOS.size(), 9u);
  for (const auto& [clave, corto] : app::ASPECTOS) EXPECT_TRUE(app::ASPECTOS_TXT.contains(clave)) << clave;
  EXPECT_EQ(app::C.size(), 21u);
  EXPECT_EQ(app::C.at("rojo"), "#C23B4E");
  EXPECT_EQ(App::esquina_pip("ne").dx, -16);
  EXPECT_EQ(App::esquina_pip("abajo").esquina, "se") << "otro valor se pone como \"se\"";
  EXPECT_EQ(App::mime_de("mkv"), "video/x-matroska");
  EXPECT_EQ(App::mime_de("flv"), "video/mp4");
  EXPECT_EQ(App::URL_SYNC(), app::BACKEND + "/functions/v1/sincronizar");
  EXPECT_EQ(Inicio::TITULO("vod"), "Películas agregadas recientemente");
  EXPECT_EQ(Inicio::TIPO("cont"), "canal");
}

void bombear(int ms) {
  tk::Dueno d;
  d.despues(ms, [] { tk::llamar({"set", "::kuvo_bomba_marco", "1"}); });
  tk::llamar({"vwait", "::kuvo_bomba_marco"});
}

TEST(App, MarcoYColaDeLaInterfaz) {
  tk::preparar_x();
  app::abrir_registro("/dev/null");
  App ventana;
  EXPECT_EQ(tk::llamar({"wm", "title", "."}).str(), "Kuvo TV");
  EXPECT_EQ(ventana._zona, "contenido");
  EXPECT_EQ(ventana._rail_i, 0);
  EXPECT_EQ(ventana._zona_lista, "items");
  EXPECT_FALSE(ventana._zona_player);
  EXPECT_FALSE(ventana._guia_f);
  EXPECT_FALSE(ventana._guia_c);
  EXPECT_EQ(ventana.ua_ok, app::UAS[0]);
  std::set<std::string> claves;
  for (const auto& [k, v] : app::F) claves.insert(k);
  EXPECT_EQ(claves.size(), 16u);

  // Callables from another thread run on the UI thread in order; a failing one is skipped.
  std::vector<int> orden;
  std::thread hilo([&] {
    ventana.q.poner([&] { orden.push_back(1); });
    ventana.q.poner([] { throw std::runtime_error("falla"); });
    ventana.q.poner([&] { orden.push_back(2); });
  });
  hilo.join();
  bombear(250);
  EXPECT_EQ(orden, (std::vector<int>{1, 2}));

  ventana._instancia_pedido("");
  EXPECT_EQ(ventana._evento_pend, "");
  ventana._instancia_pedido("2026-12-18|21:00|A vs. B");
  EXPECT_EQ(ventana._evento_pend, "2026-12-18|21:00|A vs. B");

  app::ESC = 1.5;
  tk::llamar({"frame", ".marco_inicio"});
  Inicio inicio(ventana, ".marco_inicio");
  EXPECT_EQ(inicio.m, 66);
  EXPECT_EQ(Inicio::M, 44);
  EXPECT_EQ(inicio.hero_base, 450);
  EXPECT_EQ(inicio.tam[0].second.ancho, 438);
  app::ESC = 1.0;
}

}  // namespace
