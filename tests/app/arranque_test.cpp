#include "app/ventana/arranque.h"

#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

namespace {

TEST(LineaDeOrdenes, AvisoYAbrirEvento) {
  using V = std::vector<std::string>;
  EXPECT_TRUE(app::tiene_aviso({"--aviso", "x"}));
  EXPECT_TRUE(app::tiene_aviso({"--abrir-evento", "k", "--aviso"}));
  EXPECT_FALSE(app::tiene_aviso({"--avisos"}));
  EXPECT_FALSE(app::tiene_aviso({}));

  struct Caso {
    V args;
    const char* clave;
  };
  for (const Caso& c : std::vector<Caso>{
           {{"--abrir-evento", "2026-12-18|21:00|A vs. B"}, "2026-12-18|21:00|A vs. B"},
           {{"--abrir-evento"}, ""},
           {{"--abrir-evento", "a", "--abrir-evento", "b"}, "a"},
           {{"x", "--abrir-evento", ""}, ""},
           {{}, ""},
       }) {
    EXPECT_EQ(app::leer_abrir_evento(c.args), c.clave);
  }
}

TEST(CajaPedidos, EsperanYLuegoPasanDirecto) {
  app::CajaPedidos caja;
  caja.pedido("a");
  caja.pedido("");
  std::vector<std::string> entregados;
  auto pendientes = caja.publicar([&](const std::string& s) { entregados.push_back(s); });
  EXPECT_EQ(pendientes, (std::vector<std::string>{"a", ""}));
  caja.pedido("b");
  EXPECT_EQ(entregados, std::vector<std::string>{"b"});
  caja.retirar();
  caja.pedido("c");
  EXPECT_EQ(entregados, std::vector<std::string>{"b"});
}

TEST(CajaPedidos, NingunoSePierdeNiSeRepiteAlPublicar) {
  app::CajaPedidos caja;
  std::vector<std::string> entregados;
  std::thread hilo([&] {
    for (int i = 0; i < 2000; ++i) caja.pedido(std::to_string(i));
  });
  std::this_thread::yield();
  auto pendientes = caja.publicar([&](const std::string& s) { entregados.push_back(s); });
  hilo.join();
  pendientes.insert(pendientes.end(), entregados.begin(), entregados.end());
  ASSERT_EQ(pendientes.size(), 2000u);
  for (int i = 0; i < 2000; ++i) EXPECT_EQ(pendientes[static_cast<std::size_t>(i)], std::to_string(i));
}

TEST(CargarVlc, ErrorDeCargaOBibliotecaDelSistema) {
  app::cargar_vlc("/no/existe", "libvlc_que_no_existe.so.5");
  ASSERT_TRUE(app::VLC_ERROR);
  EXPECT_NE(app::VLC_ERROR->find("libvlc_que_no_existe"), std::string::npos) << *app::VLC_ERROR;
  app::cargar_vlc("/no/existe");
  EXPECT_FALSE(app::VLC_ERROR) << app::VLC_ERROR.value_or("");
}

TEST(ErrorFatal, Texto) {
  EXPECT_EQ(app::texto_error_fatal("boom"), "El programa se cerró por un error:\n\nboom\n\nDetalle en errores.log");
}

}  // namespace
