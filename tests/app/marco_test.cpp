#include "app/constantes.h"
#include "app/registro.h"
#include "app/ventana/app.h"
#include "entorno_nucleo.h"
#include "app/ventana/escala.h"
#include "catalogo/ventana/sesion.h"
#include "gui/inicio_por_dentro.h"
#include "inicio/ventana/inicio.h"
#include "reproduccion/pip_reglas.h"
#include "servicio/sincronizar.h"
#include "tk/tk.h"
#include "tv/envio.h"

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Lookups that give a fallback for what they do not know, and addresses that follow the back
// end's setting.
TEST(Tablas, DesconocidosYDireccionesDelBackEnd) {
  struct CasoPip {
    std::string_view pos, esquina;
    int dx, dy;
  };
  for (const CasoPip& c : {CasoPip{"ne", "ne", -16, 16}, CasoPip{"sw", "sw", 16, -16}, CasoPip{"abajo", "se", -16, -16},
                           CasoPip{"", "se", -16, -16}, CasoPip{"NE", "se", -16, -16}}) {
    const auto& e = pip_reglas::esquina(c.pos);
    EXPECT_EQ(e.esquina, c.esquina) << c.pos;
    EXPECT_EQ(e.dx, c.dx) << c.pos;
    EXPECT_EQ(e.dy, c.dy) << c.pos;
  }
  for (const auto& [ext, mime] : {std::pair{"mkv", "video/x-matroska"}, std::pair{"ts", "video/mp2t"},
                                  std::pair{"flv", "video/mp4"}, std::pair{"", "video/mp4"}})
    EXPECT_EQ(envio::mime(ext), mime) << ext;
  // The aspect menu shows a text for every aspect it offers.
  for (const auto& [clave, corto] : app::ASPECTOS) EXPECT_TRUE(app::ASPECTOS_TXT.contains(clave)) << clave;
  const std::string antes = app::BACKEND;
  app::BACKEND = "http://127.0.0.1:9";
  EXPECT_EQ(servicio::URL_SYNC(), "http://127.0.0.1:9/functions/v1/sincronizar");
  app::BACKEND = antes;
}

TEST(App, MarcoYColaDeLaInterfaz) {
  tk::preparar_x();
  app::abrir_registro("/dev/null");
  App ventana;
  EXPECT_EQ(tk::llamar({"wm", "title", "."}).str(), "Kuvo TV");

  // Callables from another thread run on the UI thread in order; a failing one is skipped.
  std::vector<int> orden;
  std::thread hilo([&] {
    ventana.q().poner([&] { orden.push_back(1); });
    ventana.q().poner([] { throw std::runtime_error("falla"); });
    ventana.q().poner([&] { orden.push_back(2); });
  });
  hilo.join();
  // The last one has run: so have the two before it.
  ASSERT_TRUE(nucleo::bombear_hasta([&] { return orden.size() >= 2; }));
  EXPECT_EQ(orden, (std::vector<int>{1, 2}));

  ventana.instancia_pedido("");
  EXPECT_EQ(ventana.sesion()->evento_pendiente(), "");
  ventana.instancia_pedido("2026-12-18|21:00|A vs. B");
  EXPECT_EQ(ventana.sesion()->evento_pendiente(), "2026-12-18|21:00|A vs. B");

  app::ESC = 1.5;
  tk::llamar({"frame", ".marco_inicio"});
  Inicio inicio(ventana, ".marco_inicio");
  EXPECT_EQ(InicioPorDentro(inicio).m, 66);
  EXPECT_EQ(Inicio::MARGEN, 44);
  EXPECT_EQ(InicioPorDentro(inicio).hero_base, 450);
  EXPECT_EQ(InicioPorDentro(inicio).tam[0].second.ancho, 438);
  app::ESC = 1.0;
}

}  // namespace
