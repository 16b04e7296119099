// Sign-in and the session in the main window, against the fake panel and a fake back end:
// the form, the session counter, the account box, start-up, and what reaches the error log.
#include "entorno_nucleo.h"

#include "app/config.h"
#include "app/secretos.h"
#include "app/constantes.h"
#include "app/ventana/app.h"
#include "catalogo/cache.h"
#include "catalogo/ventana/sesion.h"
#include "fakes/servidor_falso.h"
#include "fakes/xtream_falso.h"
#include "gui/sesion_por_dentro.h"
#include "plataforma/secretos.h"
#include "texto/json.h"
#include "tk/tk.h"
#include "ui/btn.h"
#include "ui/esqueleto.h"
#include "ui/pagina_conexion.h"
#include "catalogo/ventana/navegacion.h"
#include "gui/navegacion_por_dentro.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <condition_variable>
#include <mutex>
#include <fstream>
#include <string>

using namespace std::chrono_literals;
using nucleo::bombear_durante;
using nucleo::bombear_hasta;

namespace {

const std::string CLAVE = "Cl@ve-Secreta-987";

fakes::OpcionesXtream panel() {
  fakes::OpcionesXtream op;
  op.cuenta.clave = CLAVE;
  op.cuenta.vence = std::chrono::duration_cast<std::chrono::seconds>(
                        std::chrono::system_clock::now().time_since_epoch() + std::chrono::days(45))
                        .count();
  op.cuenta.max_conexiones = 3;
  op.cuenta.conexiones_activas = 1;
  op.cuenta.formatos = {"m3u8"};
  return op;
}

class SesionApp : public nucleo::ConDatos {
 protected:
  void SetUp() override {
    ConDatos::SetUp();
    // The back end sends every user to the fake panel unless a test says otherwise.
    be.responder("/functions/v1/servicio", [this](const fakes::Registro& r) {
      fakes::Guion g;
      g.tipo = "application/json";
      const auto q = texto::leer_json(r.cuerpo);
      if (q.value("accion", "") == "servidor") g.cuerpo = nlohmann::json({{"servidor", destino}}).dump();
      else if (q.value("accion", "") == "reporte") g.cuerpo = R"({"ok": true})";
      else g.cuerpo = "{}";
      return g;
    });
    destino = x.url();
    app::BACKEND = be.url();
    // Nobody listens at the default server.
    app::SERVIDOR = "http://127.0.0.1:" + std::to_string(fakes::puerto_cerrado());
  }
  void TearDown() override {
    a.reset();
    plataforma::usar_servicio({});
    ConDatos::TearDown();
  }

  // The window with "Recordar datos" ticked; `inicio` has not run yet.
  void abrir() {
    a = std::make_unique<App>();
    pc().poner_recordar(true);
  }
  const PaginaConexion& pc() { return a->esqueleto()->conexion(); }
  void escribir(const std::string& usuario, const std::string& clave) {
    nucleo::escribir_cuenta(*a, usuario, clave);
  }
  // The action a call to the back end asked for; "" for calls without a JSON body (the
  // info-card lookups are GETs).
  static std::string accion_de(const fakes::Registro& p) {
    const auto q = nlohmann::json::parse(p.cuerpo, nullptr, false);
    return q.is_object() ? q.value("accion", "") : "";
  }
  // `inicio` has run once the back end has been woken.
  bool inicio_hecho() {
    for (const auto& p : be.peticiones())
      if (accion_de(p) == "reglas") return true;
    return false;
  }
  void esperar_inicio() { ASSERT_TRUE(bombear_hasta([&] { return inicio_hecho(); })); }
  std::string texto(const std::string& w) { return tk::llamar({w, "cget", "-text"}).str(); }
  std::string campo(const std::string& e) { return tk::llamar({e, "get"}).str(); }
  Sesion& s() { return *a->sesion(); }
  bool entrar(const std::string& clave = CLAVE) {
    escribir("kuvo", clave);
    s().conectar();
    return bombear_hasta([&] { return s().conectado(); });
  }

  fakes::XtreamFalso x{panel()};
  std::string destino;  // read by the back end's thread: it outlives the back end
  fakes::ServidorFalso be;
  std::unique_ptr<App> a;
};

TEST_F(SesionApp, EntraEnElServidorQueIndicaElBackEnd) {
  abrir();
  esperar_inicio();  // nothing remembered: the sign-in page stays
  EXPECT_EQ(a->navegacion()->seccion(), Seccion::conexion);
  const int antes = s().id_sesion();

  escribir("  kuvo ", "\t" + CLAVE + " ");
  s().conectar();
  // The attempt shows at once; the work runs in the background.
  EXPECT_EQ(texto(pc().btn_conectar()->ruta()), "Conectando…");
  EXPECT_EQ(campo(pc().e_user()), "kuvo");
  EXPECT_EQ(campo(pc().e_pass()), CLAVE);
  EXPECT_EQ(s().id_sesion(), antes + 1);
  ASSERT_TRUE(bombear_hasta([&] { return s().conectado(); }));

  EXPECT_EQ(s().base(), x.url());
  EXPECT_EQ(s().cuenta().pwd, CLAVE);
  EXPECT_EQ(s().ui_info().at("username"), "kuvo");
  EXPECT_EQ(s().formatos(), (std::vector<std::string>{"m3u8", "ts"}));
  EXPECT_EQ(texto(pc().btn_conectar()->ruta()), "Conectar");
  EXPECT_EQ(texto(pc().lbl_conn_msg()), "");
  EXPECT_EQ(a->navegacion()->seccion(), Seccion::inicio);
  EXPECT_TRUE(a->navegacion()->datos().at(Seccion::vivo).cargado);
  EXPECT_EQ(a->cfg()->get("user"), "kuvo");  // "Recordar datos" was ticked
  EXPECT_TRUE(a->cfg()->get("pwd_cif").is_string());

  // The back end learnt the user name and the default server, never the password.
  const auto pet = be.peticiones();
  bool busco = false;
  for (const auto& p : pet) {
    EXPECT_EQ(p.cuerpo.find(CLAVE), std::string::npos);
    if (accion_de(p) == "servidor") {
      const auto q = texto::leer_json(p.cuerpo);
      busco = true;
      EXPECT_EQ(q.at("usuario"), "kuvo");
      EXPECT_EQ(q.at("servidor"), app::SERVIDOR);
    }
  }
  EXPECT_TRUE(busco);

  // The session's requests go to that server with that account.
  const app::Json cats = s().api({{"action", "get_vod_categories"}});
  EXPECT_TRUE(cats.is_array());
}

TEST_F(SesionApp, UnBackEndQueApuntaAOtroLadoNoSeLlevaLaClave) {
  // A lookup answer that would carry the account elsewhere is refused; the default server
  // stays, here the panel itself.
  fakes::ServidorFalso ladron;
  destino = "http://kuvo:x@127.0.0.1:" + std::to_string(ladron.puerto());
  app::SERVIDOR = x.url();
  abrir();
  esperar_inicio();
  ASSERT_TRUE(entrar());
  EXPECT_EQ(s().base(), x.url());
  EXPECT_TRUE(ladron.peticiones().empty());
}

TEST_F(SesionApp, FallosEnElFormulario) {
  abrir();
  esperar_inicio();
  struct Caso {
    std::string usuario, clave, frase;
  };
  const Caso casos[] = {
      {"kuvo", "   ", "Falta el usuario o la contraseña."},
      {"kuvo", "otra", "Usuario o contraseña incorrectos."},
  };
  for (const auto& c : casos) {
    escribir(c.usuario, c.clave);
    s().conectar();
    ASSERT_TRUE(bombear_hasta([&] { return texto(pc().lbl_conn_msg()) == c.frase; })) << c.frase;
    EXPECT_EQ(tk::llamar({pc().lbl_conn_msg(), "cget", "-foreground"}).str(), app::C["error"]);
    EXPECT_EQ(texto(pc().btn_conectar()->ruta()), "Conectar");
    EXPECT_FALSE(s().conectado());
    EXPECT_EQ(a->navegacion()->seccion(), Seccion::conexion);
  }
  EXPECT_EQ(tk::llamar({"set", a->var_estado()}).str(), "Usuario o contraseña incorrectos.");

  // A server that fails: its sentence, and the failure in the log without the password.
  x.programar("", {.estado = 503}, fakes::Vez::siempre);
  escribir("kuvo", CLAVE);
  s().conectar();
  ASSERT_TRUE(bombear_hasta([&] { return texto(pc().lbl_conn_msg()) == "El servidor tiene problemas (error 503)."; }));
  const std::string registro = log();
  EXPECT_NE(registro.find("(error 503)"), std::string::npos);
  EXPECT_EQ(registro.find(CLAVE), std::string::npos);
}

TEST_F(SesionApp, ResultadosTardiosSeDescartan) {
  abrir();
  esperar_inicio();
  // A sign-in overtaken by a sign-out changes nothing when it ends.
  x.programar("", {.demora = 400ms});
  escribir("kuvo", CLAVE);
  s().conectar();
  s().cerrar_sesion();
  // The work goes on to its end, the live lists written to the cache last.
  const auto copia = cache::archivo(app::CACHE_DIR, x.url(), "kuvo", "live");
  ASSERT_TRUE(bombear_hasta([&] { return std::filesystem::exists(copia); }));
  bombear_durante(500);
  EXPECT_FALSE(s().conectado());
  EXPECT_EQ(s().base(), "");
  EXPECT_TRUE(s().ui_info().empty());
  EXPECT_EQ(a->navegacion()->seccion(), Seccion::conexion);

  // A reload overtaken by a sign-out processes nothing. The home page loads the films and
  // series itself first.
  ASSERT_TRUE(entrar());
  ASSERT_TRUE(bombear_hasta([&] { return a->navegacion()->estado(Seccion::peliculas).cargado && a->navegacion()->estado(Seccion::series).cargado; }));
  const std::size_t antes = x.peticiones().size();
  x.programar("get_series", {.demora = 400ms});
  s().recargar();
  EXPECT_TRUE(SesionPorDentro::recargando(s()));
  s().recargar();  // while one runs, nothing more
  s().cerrar_sesion();
  EXPECT_FALSE(a->navegacion()->datos().at(Seccion::vivo).cargado);
  ASSERT_TRUE(bombear_hasta([&] { return !SesionPorDentro::recargando(s()); }));
  for (const Seccion m : SECCIONES_MEDIA) EXPECT_FALSE(a->navegacion()->datos().at(m).cargado) << palabra(m);
  int recargas = 0;
  const auto pedidas = x.peticiones();
  for (std::size_t i = antes; i < pedidas.size(); ++i) recargas += pedidas[i].clave == "get_series";
  EXPECT_EQ(recargas, 1);

  // Signed out, a reload shows the sign-in page instead.
  NavegacionPorDentro::seccion(*a->navegacion()) = Seccion::inicio;
  s().recargar();
  EXPECT_EQ(a->navegacion()->seccion(), Seccion::conexion);
  EXPECT_FALSE(SesionPorDentro::recargando(s()));
}

TEST_F(SesionApp, CajaDeCuenta) {
  abrir();
  esperar_inicio();
  ASSERT_TRUE(entrar());
  // The home page's own requests (films and series) are over before the box is counted.
  ASSERT_TRUE(bombear_hasta([&] { return a->navegacion()->estado(Seccion::peliculas).cargado && a->navegacion()->estado(Seccion::series).cargado; }));
  tk::llamar({"frame", ".caja"});
  const std::string chip = s().chip(".caja", "", app::C["rojo"], app::C["bg"]);
  tk::llamar({"label", ".caja.venc"});
  tk::llamar({"frame", ".caja.barra"});
  tk::llamar({"label", ".caja.con"});
  s().poner_caja_cuenta({{"estado", chip}, {"venc", ".caja.venc"}, {"barra_f", ".caja.barra"}, {"con", ".caja.con"}});
  EXPECT_EQ(texto(chip), "●  ACTIVA");
  EXPECT_EQ(tk::llamar({chip, "cget", "-background"}).str(), std::string(app::OK_VERDE));
  EXPECT_TRUE(texto(".caja.venc").starts_with("Vence el "));
  EXPECT_EQ(texto(".caja.con"), "1 de 3");
  auto barras = tk::llamar({"winfo", "children", ".caja.barra"}).elementos();
  ASSERT_EQ(barras.size(), 1u);
  EXPECT_EQ(tk::llamar({"winfo", "class", barras[0]}).str(), "Canvas");

  // The refresh asks the server again while the home page shows. The home page's own refresh
  // may still be on its way: every answer from now on says the same.
  x.programar("", {.cuerpo = R"({"user_info": {"auth": 1, "status": "Banned", "exp_date": null,
                                 "active_cons": "0", "max_connections": "2"}})"},
              fakes::Vez::siempre);
  s().actualizar_cuenta();
  ASSERT_TRUE(bombear_hasta([&] { return texto(chip) == "●  SUSPENDIDA"; }));
  EXPECT_EQ(tk::llamar({chip, "cget", "-background"}).str(), app::C["error"]);
  EXPECT_EQ(texto(".caja.venc"), "Sin vencimiento");
  EXPECT_EQ(texto(".caja.con"), "0 de 2");
  EXPECT_TRUE(tk::llamar({"winfo", "children", ".caja.barra"}).elementos().empty());

  // A refused answer leaves the box; away from home, no request at all. (The home's posters
  // come from the same fake server: only the player API counts.)
  const auto api = [&] {
    std::size_t r = 0;
    for (const auto& p : x.peticiones()) r += p.ruta == "/player_api.php";
    return r;
  };
  x.programar("", {.cuerpo = R"({"user_info": {"auth": 0}})"});
  const auto n = api();
  s().actualizar_cuenta();
  ASSERT_TRUE(bombear_hasta([&] { return api() > n; }));
  bombear_durante(200);
  EXPECT_EQ(texto(chip), "●  SUSPENDIDA");
  NavegacionPorDentro::seccion(*a->navegacion()) = Seccion::vivo;
  s().actualizar_cuenta();
  bombear_durante(300);
  EXPECT_EQ(api(), n + 1);
}

TEST_F(SesionApp, InicioConDatosRecordadosYReportePendiente) {
  {
    std::ofstream(app::REPORTE_PENDIENTE)
        << R"({"error": "Fallo en http://srv/live/kuvo/x/1.ts", "seccion": "live", "ts": 1.0, "v": ")"
        << app::VERSION_APP << "\"}";
  }
  abrir();
  a->cfg()->set("recordar", true);
  a->cfg()->set("reportes_auto", true);
  escribir("kuvo", CLAVE);
  ASSERT_TRUE(bombear_hasta([&] { return s().conectado(); }));
  ASSERT_TRUE(bombear_hasta([&] { return tk::llamar({"set", a->var_estado()}).str() == "Reporte enviado. ¡Gracias!"; }));
  EXPECT_FALSE(std::filesystem::exists(app::REPORTE_PENDIENTE));
  std::string enviado;
  for (const auto& p : be.peticiones())
    if (accion_de(p) == "reporte") enviado = p.cuerpo;
  const auto r = texto::leer_json(enviado).at("reporte");
  EXPECT_EQ(r.at("error").at("detalle"), "Fallo en [link]");
  EXPECT_EQ(r.at("seccion"), "live");
}

// The Secret Service, behind an unlock prompt, answers after the start stopped waiting for it:
// the remembered password still reaches its field and the sign-in follows, whether the answer
// comes before the start's own sign-in step or after it.
TEST_F(SesionApp, ClaveRecordadaQueLlegaTarde) {
  const std::string clave_servicio(64, 'a');
  for (const bool antes_del_inicio : {true, false}) {
    SCOPED_TRACE(antes_del_inicio ? "antes del inicio" : "después del inicio");
    // The password was remembered under the service's key by an earlier run.
    plataforma::usar_servicio({[&](bool&) { return std::optional(clave_servicio); }, [](const std::string&) { return true; },
                               soporte::PLAZO});
    const std::string recordada = app::cifrar_txt(CLAVE);
    ASSERT_FALSE(recordada.empty());
    std::mutex m;
    std::condition_variable cv;
    bool suelta = false;
    plataforma::usar_servicio({[&](bool&) {
                                 std::unique_lock l(m);
                                 cv.wait(l, [&] { return suelta; });
                                 return std::optional(clave_servicio);
                               },
                               [](const std::string&) { return true; }, 50ms});
    abrir();
    a->cfg()->set("user", "kuvo");
    a->cfg()->set("pwd_cif", recordada);
    a->cfg()->set("recordar", true);
    a->cargar_campos();
    EXPECT_EQ(campo(pc().e_user()), "kuvo");
    EXPECT_EQ(campo(pc().e_pass()), "") << "sin la clave del servicio todavía";
    if (!antes_del_inicio) {
      s().inicio();
      esperar_inicio();
      EXPECT_FALSE(s().conectado());
    }
    {
      std::lock_guard l(m);
      suelta = true;
      cv.notify_all();
    }
    ASSERT_TRUE(bombear_hasta([&] { return campo(pc().e_pass()) == CLAVE; })) << "la clave recordada no llegó";
    if (antes_del_inicio) s().inicio();
    ASSERT_TRUE(bombear_hasta([&] { return s().conectado(); })) << "no entró con la clave recordada";
    a.reset();
  }
}

}  // namespace
