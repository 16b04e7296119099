// The sign-in and reload work against the fake panel, without a window.
#include "catalogo/conexion.h"

#include "app/constantes.h"
#include "app/errores.h"
#include "fakes/xtream_falso.h"
#include "red/http.h"
#include "soporte/carpeta_temporal.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

using fakes::Vez;

namespace {

struct Banco {
  Banco() : ua(app::UAS[0]), cli(http, ua) {}
  fakes::XtreamFalso x;
  red::Cliente http;
  app::TextoCompartido ua;
  xtream::Cliente cli;
  CarpetaTemporal cache;
  std::vector<std::string> avisos;

  sesion::Conexion conectar(std::string pwd, const std::string& servidor = "http://defecto.invalid:8080") {
    const auto campos = sesion::leer_campos(servidor, " kuvo ", pwd);
    // The back end sends this user to the fake.
    const sesion::BuscarServidor buscar = [&](std::string_view u, std::string_view d) {
      EXPECT_EQ(u, "kuvo");
      EXPECT_EQ(d, servidor);
      return x.url();
    };
    return sesion::conectar(cli, campos, buscar, cache.ruta(), [&](std::string_view t) { avisos.emplace_back(t); });
  }
};

TEST(Conexion, EntraYLuegoUsaLaCopia) {
  Banco b;
  const auto c = b.conectar("prueba");
  EXPECT_EQ(c.cuenta.base, b.x.url());
  EXPECT_EQ(c.cuenta.user, "kuvo");
  EXPECT_EQ(c.ui_info.at("auth"), 1);
  EXPECT_FALSE(c.de_cache);
  EXPECT_EQ(c.vivo.items.size(), b.x.catalogo().entradas(fakes::Seccion::vivo).size());
  EXPECT_EQ(c.vivo.cats.size(), b.x.catalogo().categorias(fakes::Seccion::vivo).size());
  EXPECT_EQ(b.avisos, std::vector<std::string>{"Descargando canales…"});

  // The next sign-in of the same account shows the copy at once.
  b.avisos.clear();
  b.x.borrar_peticiones();
  const auto d = b.conectar("prueba");
  EXPECT_TRUE(d.de_cache);
  EXPECT_EQ(d.vivo.items, c.vivo.items);
  EXPECT_TRUE(b.avisos.empty());
  ASSERT_EQ(b.x.peticiones().size(), 1u);  // the account answer only
  EXPECT_EQ(b.x.peticiones()[0].clave, "");
}

TEST(Conexion, Rechazos) {
  Banco b;
  const auto frase = [&](const std::string& pwd) {
    try {
      b.conectar(pwd);
      return std::string();
    } catch (const std::exception& e) {
      return app::traducir_error(e);
    }
  };
  EXPECT_EQ(frase("mala"), "Usuario o contraseña incorrectos.");
  // Nothing was downloaded for a refused account.
  for (const auto& p : b.x.peticiones()) EXPECT_EQ(p.clave, "");

  b.x.programar("get_live_streams", {.cuerpo = "<html>mantención</html>", .tipo = "text/html"});
  EXPECT_EQ(frase("prueba"), "El servidor no devolvió datos válidos.");
  b.x.programar("get_live_categories", {.estado = 502});
  EXPECT_EQ(frase("prueba"), "El servidor tiene problemas (error 502).");
  // An error object instead of a list is a section without entries, as the panel sent it.
  b.x.programar("get_live_streams", {.cuerpo = R"({"error": "sin permiso"})"});
  EXPECT_TRUE(b.conectar("prueba").vivo.items.empty());
}

TEST(Conexion, RecargaConFallos) {
  Banco b;
  const xtream::Cuenta cuenta{b.x.url(), "kuvo", "prueba"};
  b.x.programar("get_vod_streams", {.estado = 500}, Vez::siempre);
  auto r = sesion::recargar(b.cli, cuenta, b.cache.ruta(), [] { return true; });
  EXPECT_TRUE(r.contains("live"));
  EXPECT_FALSE(r.contains("vod"));
  ASSERT_TRUE(r.contains("series"));
  EXPECT_EQ(r["series"].items.size(), b.x.catalogo().entradas(fakes::Seccion::series).size());

  // Another user name by the time the lists arrive: nothing is written to the cache.
  CarpetaTemporal otra;
  sesion::recargar(b.cli, cuenta, otra.ruta(), [] { return false; });
  EXPECT_TRUE(std::filesystem::is_empty(otra.ruta()));
}

}  // namespace
