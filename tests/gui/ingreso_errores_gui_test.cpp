// The sign-in page against a server that misbehaves at the HTTP level: the user reads what went
// wrong in its own words, not the generic network failure.
#include "app/entorno_nucleo.h"

#include "app/config.h"
#include "app/ventana/app.h"
#include "catalogo/ventana/sesion.h"
#include "catalogo/xtream.h"
#include "fakes/servidor_falso.h"
#include "gui/gestos.h"
#include "tk/tk.h"
#include "ui/esqueleto.h"
#include "ui/pagina_conexion.h"

#include <gtest/gtest.h>

#include <atomic>
#include <string>

namespace {

using gestos::texto_de;
using nucleo::bombear_hasta;

class IngresoErrores : public nucleo::ConDatos {
 protected:
  void SetUp() override {
    ConDatos::SetUp();
    // The account answer: what the current case says, on every request.
    srv.responder("/player_api.php", [this](const fakes::Registro&) {
      fakes::Guion g;
      switch (caso.load()) {
        case 0:  // to itself, without end
          g.estado = 302;
          g.cabeceras.poner("Location", "/player_api.php?otra=1");
          break;
        case 1:  // to a file of this machine
          g.estado = 302;
          g.cabeceras.poner("Location", "file:///etc/passwd");
          break;
        case 3:  // a wrong password
          g.tipo = "application/json";
          g.cuerpo = R"({"user_info": {"auth": 0}})";
          break;
        default:  // more than any account answer
          g.tipo = "application/json";
          g.cuerpo = "[" + std::string(xtream::TOPE_JSON, ' ') + "]";
          g.por_trozos = true;
          break;
      }
      return g;
    });
    app::SERVIDOR = srv.url();
    a = std::make_unique<App>();
  }
  void TearDown() override {
    a.reset();
    ConDatos::TearDown();
  }

  fakes::ServidorFalso srv;
  std::atomic<int> caso{0};
  std::unique_ptr<App> a;
};

TEST_F(IngresoErrores, CadaFalloDelServidorConSuFrase) {
  const std::string pg = a->esqueleto()->conexion().pg_conexion();
  ASSERT_TRUE(bombear_hasta([&] { return tk::existe(pg) && tk::llamar({"winfo", "ismapped", pg}).booleano(); }, 60000));
  const char* frases[] = {"El servidor redirige sin fin.", "El servidor redirige a una dirección no permitida.",
                          "El servidor respondió demasiados datos.", "Usuario o contraseña incorrectos."};
  for (int i = 0; i < 4; ++i) {
    SCOPED_TRACE(frases[i]);
    caso = i;
    tk::llamar({a->esqueleto()->conexion().lbl_conn_msg(), "configure", "-text", ""});
    nucleo::escribir_cuenta(*a, "kuvo", "prueba");
    // The user presses Enter in the password field.
    ASSERT_TRUE(nucleo::tecla(a->esqueleto()->conexion().e_pass(), "<Return>"));
    ASSERT_TRUE(bombear_hasta([&] { return !texto_de(a->esqueleto()->conexion().lbl_conn_msg()).empty(); }, 60000)) << "sin mensaje";
    EXPECT_EQ(texto_de(a->esqueleto()->conexion().lbl_conn_msg()), frases[i]);
    EXPECT_FALSE(a->sesion()->conectado());
    // The log tells it in its own words, never by a type of the code.
    const std::string l = log();
    EXPECT_EQ(l.find("::"), std::string::npos) << l;
  }
  EXPECT_NE(log().find("Respuesta del servidor: Usuario o contraseña incorrectos."), std::string::npos) << log();
}

}  // namespace
