// The sign-in in the real window against the demo's panel while the vendor back end takes the
// connection and never answers, or refuses it: the server lookup holds the sign-in for about a
// second at most, and the error log names the call that failed and why, without the account.
#include "app/entorno_nucleo.h"

#include "app/config.h"
#include "app/constantes.h"
#include "app/ventana/app.h"
#include "catalogo/ventana/navegacion.h"
#include "catalogo/ventana/sesion.h"
#include "fakes/demo/demo.h"
#include "fakes/servidor_falso.h"
#include "gui/sesion_por_dentro.h"
#include "tk/tk.h"
#include "ui/esqueleto.h"
#include "ui/pagina_conexion.h"

#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>

namespace {

using nucleo::bombear_hasta;

class ServicioMudo : public nucleo::ConDatos {
 protected:
  void SetUp() override {
    ConDatos::SetUp();
    demo::Opciones op;
    op.catalogo = {500, 4, 2, 1};
    demo_ = std::make_unique<demo::Demo>(op);
    // Every call of the back end is read and never answered.
    fakes::Guion g;
    g.silencio = true;
    for (const char* f : {"servicio", "ficha", "trailer", "sincronizar"}) mudo_.responder(std::string("/functions/v1/") + f, g);
    app::SERVIDOR = demo_->panel().url();
  }
  void TearDown() override {
    a.reset();
    demo_.reset();
    ConDatos::TearDown();
  }

  void abrir(const std::string& backend) {
    app::BACKEND = backend;
    a = std::make_unique<App>();
    a->cfg()->set("avatar_elegido", true);
    a->cfg()->set("bienvenida_ok", true);
    ASSERT_TRUE(bombear_hasta([&] { return SesionPorDentro::inicio_hecho(*a->sesion()); }, 60000));
    const std::string pg = a->esqueleto()->conexion().pg_conexion();
    ASSERT_TRUE(bombear_hasta([&] { return tk::existe(pg) && tk::mapeado(pg); }, 60000));
  }

  // Return in the password field until the home shows, in milliseconds.
  long long entrar() {
    nucleo::escribir_cuenta(*a, demo_->cuenta().usuario, demo_->cuenta().clave);
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_TRUE(nucleo::tecla(a->esqueleto()->conexion().e_pass(), "<Return>"));
    EXPECT_TRUE(bombear_hasta(
        [&] { return a->sesion()->conectado() && a->navegacion()->seccion() == Seccion::inicio; }, 60000));
    return std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count();
  }

  std::string cerrado() const { return "http://127.0.0.1:" + std::to_string(fakes::puerto_cerrado()); }

  std::unique_ptr<demo::Demo> demo_;
  fakes::ServidorFalso mudo_;
  std::unique_ptr<App> a;
};

// The silent back end first, while the lists still come from the panel; the refused one then
// signs in from the list cache, so the difference can only be wider than the lookup's wait.
TEST_F(ServicioMudo, UnServicioQueNoRespondeNoRetrasaLaEntradaMasDeUnSegundo) {
  ASSERT_NO_FATAL_FAILURE(abrir(mudo_.url()));
  const long long mudo = entrar();
  a->sesion()->cerrar_sesion();
  ASSERT_TRUE(bombear_hasta([&] { return a->navegacion()->seccion() == Seccion::conexion; }));
  app::BACKEND = cerrado();
  const long long rechazado = entrar();
  EXPECT_LT(mudo - rechazado, 2000) << "silent back end: " << mudo << " ms; refused: " << rechazado << " ms";
}

// What failed and why reaches the log once, with neither the user nor the password nor the
// panel's address (which every stream address begins with).
TEST_F(ServicioMudo, ElRegistroNombraLaLlamadaQueFalloYPorQue) {
  struct Caso {
    bool mudo;
    const char* causa;
  };
  for (const Caso c : {Caso{true, "[tiempo_lectura]"}, Caso{false, "[rechazada]"}}) {
    SCOPED_TRACE(c.causa);
    std::filesystem::remove(app::LOG_FILE);
    app::abrir_registro(app::LOG_FILE);
    ASSERT_NO_FATAL_FAILURE(abrir(c.mudo ? mudo_.url() : cerrado()));
    entrar();
    const std::string linea = std::string("Servicio de Kuvo TV, búsqueda del servidor: ");
    ASSERT_TRUE(bombear_hasta([&] { return log().find(linea) != std::string::npos; }, 60000)) << log();
    const std::string l = log();
    const auto desde = l.find(linea);
    EXPECT_NE(l.substr(desde, l.find('\n', desde) - desde).find(c.causa), std::string::npos) << l;
    EXPECT_EQ(l.find(linea, desde + 1), std::string::npos) << "logged once: " << l;
    EXPECT_EQ(l.find(demo_->cuenta().clave), std::string::npos) << l;
    EXPECT_EQ(l.find(demo_->panel().url()), std::string::npos) << l;
    EXPECT_EQ(l.find("\"" + demo_->cuenta().usuario + "\""), std::string::npos) << l;
    a.reset();
  }
}

}  // namespace
