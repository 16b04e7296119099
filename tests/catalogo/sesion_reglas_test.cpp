// Sign-in rules without a window: fields, where the password may go, the account answer, the
// home account box and the start-up crash report.
#include "catalogo/sesion_reglas.h"
#include "catalogo/xtream.h"

#include "app/constantes.h"
#include "app/errores.h"
#include "texto/json.h"

#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <string>
#include <vector>

using app::Json;

namespace {

TEST(SesionReglas, Campos) {
  const auto c = sesion::leer_campos("http://srv:8080", "  ana \t", " clave con blancos ");
  EXPECT_EQ(c.servidor, "http://srv:8080");
  EXPECT_EQ(c.user, "ana");
  EXPECT_EQ(c.pwd, "clave con blancos");
  for (auto [u, p] : {std::pair{"", "x"}, std::pair{"ana", ""}, std::pair{"   ", "x"}, std::pair{"ana", "\t \n"}}) {
    try {
      sesion::leer_campos("http://srv:8080", u, p);
      ADD_FAILURE() << "'" << u << "' '" << p << "'";
    } catch (const sesion::CamposIncompletos& e) {
      EXPECT_STREQ(e.what(), "Falta el usuario o la contraseña.");
    }
  }
}

TEST(SesionReglas, ServidorValido) {
  struct Caso {
    std::string url;
    std::optional<std::string> sale;
  };
  const std::vector<Caso> casos = {
      {"http://srv.ejemplo.cl:8080", "http://srv.ejemplo.cl:8080"},
      {"https://srv.ejemplo.cl", "https://srv.ejemplo.cl"},
      {"http://srv.ejemplo.cl:8080/", "http://srv.ejemplo.cl:8080"},
      {"HTTP://srv.ejemplo.cl:8080", "http://srv.ejemplo.cl:8080"},
      {"http://10.0.0.7:25461/panel", "http://10.0.0.7:25461/panel"},
      {"http://[::1]:8080", "http://[::1]:8080"},
      // Where the password must never go.
      {"http://alguien@srv.ejemplo.cl:8080", std::nullopt},
      {"http://alguien:clave@srv.ejemplo.cl", std::nullopt},
      {"http://srv.ejemplo.cl@otro.cl", std::nullopt},
      {"http://srv.ejemplo.cl:8080/?x=1", std::nullopt},
      {"http://srv.ejemplo.cl#f", std::nullopt},
      {"ftp://srv.ejemplo.cl", std::nullopt},
      {"file:///etc/passwd", std::nullopt},
      {"javascript:alert(1)", std::nullopt},
      {"srv.ejemplo.cl:8080", std::nullopt},
      {"//srv.ejemplo.cl", std::nullopt},
      {"http://", std::nullopt},
      {"http://srv ejemplo.cl", std::nullopt},
      {"http://srv.ejemplo.cl\r\nX: y", std::nullopt},
      {"http://srv.ejemplo.cl\\@otro.cl", std::nullopt},
      {"http://sérvidor.cl", std::nullopt},
      {"http://srv.ejemplo.cl/" + std::string(3000, 'a'), std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : casos) EXPECT_EQ(sesion::servidor_valido(c.url), c.sale) << c.url;

  EXPECT_EQ(sesion::host_de("HTTPS://Srv.Ejemplo.CL:8443/x"), "srv.ejemplo.cl");
  EXPECT_EQ(sesion::host_de("http://u@srv.ejemplo.cl"), std::nullopt);

  EXPECT_EQ(sesion::servidor_de_respuesta(R"({"servidor": "http://otro.cl:8080/"})"), "http://otro.cl:8080");
  EXPECT_EQ(sesion::servidor_de_respuesta("\xEF\xBB\xBF{\"servidor\": \"http://otro.cl\"}"), "http://otro.cl");
  for (const std::string& malo : std::vector<std::string>{R"({"servidor": "http://u:p@otro.cl"})", R"({"servidor": ["http://otro.cl"]})",
                           R"(["http://otro.cl"])", R"({"server": "http://otro.cl"})", "http://otro.cl", "",
                           R"({"servidor": "http://otro.cl", "x": ")" + std::string(20000, 'x') + "\"}"}) {
    EXPECT_EQ(sesion::servidor_de_respuesta(malo), std::nullopt) << malo.substr(0, 60);
  }
}

TEST(SesionReglas, DireccionConfigurada) {
  struct Caso {
    Json guardada;
    const char* entorno;
    std::optional<std::string> esperada;
    bool error = false;
  };
  const Caso casos[] = {
      {nullptr, nullptr, std::nullopt},                                          // neither: the default stays
      {"", "", std::nullopt},
      {"http://mio.example:8080/", nullptr, "http://mio.example:8080"},         // the settings file
      {"http://mio.example:8080", "http://127.0.0.1:9000", "http://127.0.0.1:9000"},  // the environment wins
      {42, nullptr, std::nullopt},                                               // not a text: ignored
      {"ftp://mio.example", nullptr, std::nullopt, true},                       // not http(s)
      {nullptr, "http://ana:clave@mio.example", std::nullopt, true},           // credentials in it
      {nullptr, "mio.example", std::nullopt, true},
  };
  for (const auto& c : casos) {
    if (c.error) {
      EXPECT_THROW(sesion::direccion_configurada(c.guardada, c.entorno, "servidor"), std::invalid_argument);
    } else {
      EXPECT_EQ(sesion::direccion_configurada(c.guardada, c.entorno, "servidor"), c.esperada) << c.guardada.dump();
    }
  }
}

TEST(SesionReglas, CuentaVerificada) {
  const auto frase = [](const char* j) -> std::string {
    try {
      sesion::verificar_cuenta(Json::parse(j));
      return "";
    } catch (const app::ApiError& e) {
      return e.what();
    }
  };
  EXPECT_EQ(frase(R"({"user_info": {"auth": 1, "status": "Active"}})"), "");
  EXPECT_EQ(frase(R"({"user_info": {"auth": "1"}})"), "");
  EXPECT_EQ(frase(R"({"user_info": {"auth": 0}})"), "Usuario o contraseña incorrectos.");
  EXPECT_EQ(frase(R"({"user_info": {"auth": true}})"), "Usuario o contraseña incorrectos.");
  EXPECT_EQ(frase(R"({"user_info": {}})"), "Usuario o contraseña incorrectos.");
  EXPECT_EQ(frase(R"({"user_info": []})"), "El servidor no devolvió datos válidos.");
  EXPECT_EQ(frase(R"([])"), "El servidor no devolvió datos válidos.");
  EXPECT_EQ(frase(R"(null)"), "El servidor no devolvió datos válidos.");

  using V = std::vector<std::string>;
  const V ts{"ts", "m3u8"}, m3u8{"m3u8", "ts"};
  EXPECT_EQ(sesion::formatos(Json::parse(R"({"allowed_output_formats": ["m3u8", "rtmp"]})")), m3u8);
  EXPECT_EQ(sesion::formatos(Json::parse(R"({"allowed_output_formats": ["m3u8", "ts"]})")), ts);
  EXPECT_EQ(sesion::formatos(Json::parse(R"({"allowed_output_formats": ["rtmp"]})")), ts);
  EXPECT_EQ(sesion::formatos(Json::parse(R"({"allowed_output_formats": []})")), ts);
  EXPECT_EQ(sesion::formatos(Json::parse(R"({"allowed_output_formats": "m3u8"})")), ts);
  EXPECT_EQ(sesion::formatos(Json::object()), ts);
}

TEST(SesionReglas, NumeroFueraDeRangoPierdeSoloSuCampo) {
  // As the panel sends it: only the expiry (and the connection count) are lost, the account
  // signs in.
  const Json r = xtream::leer(R"({"user_info": {"auth": 1, "status": "Active", "username": "kuvo",
    "exp_date": 1e999, "max_connections": -1e999, "active_cons": 0}, "server_info": {"port": 1e400}})");
  const Json ui = sesion::verificar_cuenta(r);
  EXPECT_EQ(ui.at("username"), "kuvo");
  EXPECT_EQ(sesion::vencimiento(ui), std::nullopt);
  EXPECT_THROW(xtream::leer(R"({"user_info": {"auth": 1, "exp_date": 1e999,}})"), app::ApiError);
}

// Chile civil time as UTC-3, enough for a table.
sesion::Civil chile(double ts) {
  using namespace std::chrono;
  const auto t = sys_time<microseconds>(duration_cast<microseconds>(duration<double>(ts))) - hours(3);
  return local_time<microseconds>(t.time_since_epoch());
}

TEST(SesionReglas, CajaDeCuenta) {
  const double ahora = 1'767'236'400;  // 2026-01-01 00:00 Chile
  const long long dia = 86'400;
  const std::string err = "#F26D6D", rojo = "#C23B4E", verde(app::OK_VERDE), ambar = "#F2B84B";
  struct Caso {
    Json ui;
    std::string texto, color, vence;
    std::optional<long long> dias;
    std::string con;
  };
  const auto en = [&](long long s) { return static_cast<long long>(ahora) + s; };
  const std::vector<Caso> casos = {
      {Json::object(), "Activa", verde, "Sin vencimiento", std::nullopt, "0 de 1"},
      {{{"status", "Active"}, {"exp_date", std::to_string(en(45 * dia))}, {"active_cons", "1"},
        {"max_connections", "3"}},
       "Activa", verde, "Vence el 15-02-2026", 45, "1 de 3"},
      {{{"status", "active"}, {"exp_date", en(10 * dia + 5)}, {"active_cons", 2}, {"max_connections", 2}},
       "Activa", verde, "Vence el 11-01-2026", 10, "2 de 2"},
      {{{"exp_date", static_cast<double>(en(5 * dia)) + 0.9}}, "Activa", verde, "Vence el 06-01-2026", 5, "0 de 1"},
      {{{"exp_date", " " + std::to_string(en(3600)) + " "}}, "Activa", verde, "Vence el 01-01-2026", 0, "0 de 1"},
      {{{"status", "Active"}, {"exp_date", std::to_string(en(-dia))}}, "Vencida", err, "Vence el 31-12-2025", 0,
       "0 de 1"},
      {{{"status", "Expired"}, {"exp_date", "null"}}, "Vencida", err, "Sin vencimiento", std::nullopt, "0 de 1"},
      {{{"status", "Expired"}, {"exp_date", nullptr}}, "Vencida", err, "Sin vencimiento", std::nullopt, "0 de 1"},
      {{{"status", "BANNED"}, {"exp_date", ""}}, "Suspendida", err, "Sin vencimiento", std::nullopt, "0 de 1"},
      {{{"status", "Disabled"}}, "Deshabilitada", err, "Sin vencimiento", std::nullopt, "0 de 1"},
      {{{"status", "tRIAL"}}, "Trial", err, "Sin vencimiento", std::nullopt, "0 de 1"},
      {{{"status", "Active"}, {"exp_date", "1767236400.5"}}, "Activa", verde, "Sin vencimiento", std::nullopt,
       "0 de 1"},
      {{{"exp_date", "mañana"}, {"active_cons", nullptr}, {"max_connections", nullptr}}, "Activa", verde,
       "Sin vencimiento", std::nullopt, "0 de 1"},
      {{{"exp_date", 1e300}}, "Activa", verde, "Sin vencimiento", std::nullopt, "0 de 1"},
      {{{"exp_date", true}}, "Activa", verde, "Sin vencimiento", std::nullopt, "0 de 1"},
      // Out of range of any calendar the box can show: no expiry, never a broken date.
      {{{"exp_date", "99999999999999"}}, "Activa", verde, "Sin vencimiento", std::nullopt, "0 de 1"},
      {{{"exp_date", 253402300800.0}}, "Activa", verde, "Sin vencimiento", std::nullopt, "0 de 1"},
      {{{"exp_date", "-1"}}, "Activa", verde, "Sin vencimiento", std::nullopt, "0 de 1"},
      {{{"exp_date", "253402300799"}}, "Activa", verde, "Vence el 31-12-9999", 2912442, "0 de 1"},
  };
  for (const auto& c : casos) {
    const auto e = sesion::estado_cuenta(c.ui, ahora, chile, err);
    EXPECT_EQ(e.texto, c.texto) << c.ui.dump();
    EXPECT_EQ(e.color, c.color) << c.ui.dump();
    EXPECT_EQ(e.vence, c.vence) << c.ui.dump();
    EXPECT_EQ(sesion::dias_cuenta(c.ui, ahora, chile), c.dias) << c.ui.dump();
    EXPECT_EQ(sesion::conexiones(c.ui), c.con) << c.ui.dump();
  }

  // A conversion that refuses the instant leaves the account without expiry.
  const sesion::DeTs rechaza = [](double) -> sesion::Civil { throw std::out_of_range("año"); };
  const Json ui = {{"exp_date", en(-dia)}};
  EXPECT_EQ(sesion::estado_cuenta(ui, ahora, rechaza, err).texto, "Activa");
  EXPECT_EQ(sesion::dias_cuenta(ui, ahora, rechaza), std::nullopt);

  // The days bar: colour and fill of 170 pixels.
  struct Barra {
    long long dias;
    std::string color;
    int ancho;
  };
  for (const Barra& b : {Barra{45, rojo, 170}, Barra{11, rojo, 62}, Barra{10, ambar, 56}, Barra{6, ambar, 34},
                         Barra{5, err, 28}, Barra{0, err, 6}}) {
    EXPECT_EQ(sesion::color_dias(b.dias, err, rojo), b.color) << b.dias;
    EXPECT_EQ(sesion::ancho_dias(b.dias / 30.0, 170), b.ancho) << b.dias;
  }
  EXPECT_EQ(sesion::ancho_dias(-1, 170), 6);
}

// The account popup's lines. A password that is also a word of the fixed wording ("de",
// "CUENTA", "Vence") leaves the wording whole; it is taken out of the server's values only.
TEST(SesionReglas, MensajeDeLaCuenta) {
  const auto lineas = [](const std::string& estado, const std::string& conexiones, const std::string& usuario = "ana") {
    return "CUENTA DE TV\nUsuario: " + usuario + "\nEstado: " + estado + "\nConexiones activas: " + conexiones;
  };
  struct Caso {
    const char* nombre;
    Json ui;
    std::string user, pwd, esperado;
  };
  const std::vector<Caso> casos = {
      {"completo", {{"status", "Active"}, {"exp_date", "1767236400"}, {"active_cons", "1"}, {"max_connections", 3}},
       "ana", "secreta", lineas("Activa  ·  Vence: 01-01-2026", "1 de 3")},
      {"sin campos", Json::object(), "ana", "secreta", lineas("-  ·  Vence: Sin vencimiento", "- de -")},
      {"nulos", {{"status", nullptr}, {"active_cons", nullptr}}, "ana", "x1", lineas("-  ·  Vence: Sin vencimiento", "- de -")},
      {"vencimiento 0 es una fecha", {{"exp_date", 0}}, "ana", "secreta", lineas("-  ·  Vence: 31-12-1969", "- de -")},
      {"texto null", {{"exp_date", "null"}}, "ana", "secreta", lineas("-  ·  Vence: Sin vencimiento", "- de -")},
      {"texto vacío", {{"exp_date", ""}}, "ana", "secreta", lineas("-  ·  Vence: Sin vencimiento", "- de -")},
      {"texto con decimales", {{"exp_date", "1767236400.5"}}, "ana", "secreta",
       lineas("-  ·  Vence: Sin vencimiento", "- de -")},
      {"número con fracción", {{"exp_date", 1767236400.9}}, "ana", "secreta", lineas("-  ·  Vence: 01-01-2026", "- de -")},
      {"clave dentro del texto fijo", {{"status", "Active"}, {"active_cons", 1}, {"max_connections", 2}}, "ana", "de",
       lineas("Activa  ·  Vence: Sin vencimiento", "1 de 2")},
      {"clave CUENTA", {{"status", "Active"}}, "ana", "CUENTA", lineas("Activa  ·  Vence: Sin vencimiento", "- de -")},
      {"estado en palabras del programa", {{"status", "Banned"}}, "ana", "x", lineas("Suspendida  ·  Vence: Sin vencimiento", "- de -")},
      {"clave en un valor del servidor", {{"status", "Active secreta"}}, "ana", "secreta",
       lineas("Active ***  ·  Vence: Sin vencimiento", "- de -")},
      {"usuario corto entero", {{"status", "Active"}}, "al", "secreta",
       lineas("Activa  ·  Vence: Sin vencimiento", "- de -", "al")},
      {"usuario que es palabra del texto", {{"status", "Activa"}}, "TV", "secreta",
       lineas("Activa  ·  Vence: Sin vencimiento", "- de -", "TV")},
  };
  for (const auto& c : casos)
    EXPECT_EQ(sesion::mensaje_cuenta(c.ui, c.user, c.pwd, chile), c.esperado) << c.nombre;
  const sesion::DeTs rechaza = [](double) -> sesion::Civil { throw std::out_of_range("año"); };
  EXPECT_EQ(sesion::mensaje_cuenta({{"exp_date", 5}}, "ana", "x", rechaza), lineas("-  ·  Vence: Sin vencimiento", "- de -"));
}

TEST(SesionReglas, ResumenDeLaRecarga) {
  using N = std::optional<std::size_t>;
  struct Caso {
    N canales, peliculas, series;
    const char* texto;
  } casos[] = {
      {12, 200, 30, "12 canales · 200 películas · 30 series"},
      {1, 1, 1, "1 canal · 1 película · 1 serie"},
      {0, std::nullopt, 4, "0 canales · 4 series"},
      {std::nullopt, 7, std::nullopt, "7 películas"},
      {std::nullopt, std::nullopt, std::nullopt, "No llegaron listas nuevas: siguen las de antes."},
  };
  for (const auto& c : casos) EXPECT_EQ(sesion::resumen_recarga(c.canales, c.peliculas, c.series), c.texto);
}

TEST(SesionReglas, ReporteDeInicio) {
  const std::string v(app::VERSION_APP);
  const auto r = sesion::reporte_a_enviar(
      R"({"error": "Fallo en http://srv.cl:8080/live/ana/secreta/1.ts desde 10.0.0.7:80", "seccion": ")" +
          std::string(50, 's') + R"(", "ts": 1.5, "v": ")" + v + "\"}",
      v, "Linux 6.1.0-18-amd64");
  ASSERT_TRUE(r);
  EXPECT_EQ(r->at("plataforma"), "linux");
  EXPECT_EQ(r->at("version"), v);
  EXPECT_EQ(r->at("sistema"), "Linux 6.1.0-18-amd64");
  EXPECT_EQ(r->at("modelo"), "PC");
  EXPECT_EQ(r->at("seccion"), std::string(40, 's'));
  EXPECT_EQ(r->at("error"), Json({{"detalle", "Fallo en [link] desde [ip]"}}));

  EXPECT_TRUE(sesion::reporte_a_enviar(R"({"error": "x"})", v, "Linux"));
  EXPECT_TRUE(sesion::reporte_a_enviar(R"({"error": "x", "v": ""})", v, "Linux"));
  EXPECT_FALSE(sesion::reporte_a_enviar(R"({"error": "x", "v": "2.24.0"})", v, "Linux"));
  EXPECT_FALSE(sesion::reporte_a_enviar(R"({"error": "x", "v": "2.2)", v, "Linux"));
  EXPECT_FALSE(sesion::reporte_a_enviar("[]", v, "Linux"));

  // The account's names leave the detail as the log's cleaning takes them out, in all their
  // written forms, before the rest of the scrubbing.
  struct Caso {
    const char* nombre;
    std::string error, user, pwd, detalle;
  };
  const std::vector<Caso> casos = {
      {"usuario y clave sueltos", "sin permiso para marta con clave s3creta!", "marta", "s3creta!",
       "sin permiso para *** con clave ***"},
      {"clave codificada", "consulta password=s3creta%21&x", "marta", "s3creta!", "consulta password=***&x"},
      {"clave con blanco en formulario", "cuerpo p=mi+clave", "marta", "mi clave", "cuerpo p=***"},
      {"usuario corto solo aislado", "tabla user=ab&", "ab", "zz", "tabla user=***&"},
      {"sin cuenta", "error 7 de red", "", "", "error 7 de red"},
  };
  for (const auto& c : casos) {
    const auto r = sesion::reporte_a_enviar(texto::escribir_json(Json{{"error", c.error}}), v, "Linux", c.user, c.pwd);
    ASSERT_TRUE(r) << c.nombre;
    EXPECT_EQ(r->at("error").at("detalle"), c.detalle) << c.nombre;
  }
}

}  // namespace
