/*
 * Checks how error text is cleaned, turned into a JSON report, written to a rotating log and
 * worded from a caught exception. The text functions are compared with exact strings; the file
 * tests work in a temporary folder and read back what was written. abrir_registro sets a log that
 * later calls share, so the test that opens it points it at /dev/null before its folder goes.
 */
#include "app/registro.h"

#include "app/carpetas.h"
#include "app/errores.h"
#include "red/http.h"
#include "soporte/carpeta_temporal.h"
#include "soporte/leer_archivo.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <exception>
#include <filesystem>
#include <fstream>
#include <functional>
#include <new>
#include <regex>
#include <stdexcept>
#include <string>
#include <system_error>
#include <vector>

namespace fs = std::filesystem;

namespace {

using soporte::leer;

// Temporary folder per test. TearDown gives back the owner's permissions first, because carpeta_
// is destroyed after it and a folder without them could not be emptied.
class Carpeta : public ::testing::Test {
 protected:
  void TearDown() override {
    fs::permissions(dir_, fs::perms::owner_all);
  }
  // Must stay declared before dir_, which is initialised from it.
  CarpetaTemporal carpeta_;
  const fs::path dir_ = carpeta_.ruta();
};

TEST(SanearError, Casos) {
  struct Caso {
    const char* nombre;
    std::string entrada, esperado;
  };
  const std::vector<Caso> casos = {
      {"enlace con credenciales",
       "fallo en http://srv:8080/live/usuario1/clave2/1.ts tras 3 s",
       "fallo en [link] tras 3 s"},
      {"https hasta el blanco", "GET https://a.b/c?x=1&y=2\nsigue", "GET [link]\nsigue"},
      {"ip con puerto", "conexión a 10.0.0.7:25461 rechazada", "conexión a [ip] rechazada"},
      {"versión de cuatro partes", "versión 1.2.3.4", "versión [ip]"},
      {"ip dentro de enlace va con el enlace", "http://10.0.0.1:80/x y", "[link] y"},
      {"carpeta de Windows con blanco", "C:\\Users\\usuario uno\\notas.txt", "C:\\Users\\… uno\\notas.txt"},
      {"mayúsculas como estaban", "d:\\USERS\\otro\\y", "d:\\USERS\\…\\y"},
      {"carpeta de Linux", "No existe /home/ana/.local/share/KuvoTV/x", "No existe /home/…/.local/share/KuvoTV/x"},
      {"usuario suelto", "usuario kuvoprueba sin permiso; kuvoprueba2 no", "usuario … sin permiso; kuvoprueba2 no"},
      {"sin nada que quitar", "KeyError: 'x'", "KeyError: 'x'"},
      {"un carácter de control en el enlace no deja ver su resto", "GET http://\x1csrv/live/usuario1/clave2/1.ts fin", "GET [link] fin"},
      {"un byte roto en el enlace no deja ver su resto", "GET http://srv/pel\xed" "cula/usuario1/clave2/1.ts fin", "GET [link] fin"},
  };
  for (const auto& c : casos) EXPECT_EQ(app::sanear_error(c.entrada, "kuvoprueba"), c.esperado) << c.nombre;

  // A home folder outside /home goes too, only where a path starts with it.
  const std::vector<Caso> casa = {
      {"archivo en la casa", "No se pudo leer /srv/kuvoprueba/.config/x.json", "No se pudo leer ~/.config/x.json"},
      {"la casa sola", "cwd=/srv/kuvoprueba fin", "cwd=~ fin"},
      {"otra casa que empieza igual", "ver /srv/kuvoprueba2/x", "ver /srv/kuvoprueba2/x"},
      {"dentro de otra ruta", "/mnt/srv/kuvoprueba/x", "/mnt/srv/kuvoprueba/x"},
  };
  // The home is passed with a trailing slash, yet it must also match where the path ends without
  // one. The user name is left empty so that only the home rule can change the text.
  for (const auto& c : casa) EXPECT_EQ(app::sanear_error(c.entrada, "", "/srv/kuvoprueba/"), c.esperado) << c.nombre;
  // An empty home or the root must switch the rule off; with / taken as a home, absolute paths
  // would start with ~.
  for (const char* nada : {"", "/"}) EXPECT_EQ(app::sanear_error("/srv/x", "", nada), "/srv/x");

  // The last 6000 characters are kept: of 4000 a's and 6000 b's only the b's remain. With 7000
  // two-byte ñ the result is 6000 of them, 12000 bytes.
  std::string largo = std::string(4000, 'a') + std::string(6000, 'b');
  EXPECT_EQ(app::sanear_error(largo, ""), std::string(6000, 'b'));
  std::string enes;
  for (int i = 0; i < 7000; ++i) enes += "ñ";
  EXPECT_EQ(app::sanear_error(enes, "").size(), 12000u) << "se cuentan caracteres, no bytes";
}

// The strings fix key order, spacing, ASCII escapes (😀 becomes the surrogate pair d83d de00), the
// short form of the numbers and a section cut from 45 to 40 characters.
TEST(Reporte, BytesExactos) {
  EXPECT_EQ(app::armar_reporte("KeyError: 'ñ' en http://x/y", "cierre", 1714000000.25),
            "{\"error\": \"KeyError: '\\u00f1' en [link]\", \"seccion\": \"cierre\", \"ts\": 1714000000.25, "
            "\"v\": \"2.25.2\"}");
  EXPECT_EQ(app::armar_reporte("a\nb 😀", std::string(45, 's'), 0.1),
            "{\"error\": \"a\\nb \\ud83d\\ude00\", \"seccion\": \"" + std::string(40, 's') +
                "\", \"ts\": 0.1, \"v\": \"2.25.2\"}");
}

TEST_F(Carpeta, GuardarReporteReemplazaYNoFalla) {
  fs::path archivo = dir_ / "reporte_pendiente.json";
  app::guardar_reporte_en(archivo, "primero", "guia");
  app::guardar_reporte_en(archivo, "segundo", "live");
  std::string r = leer(archivo);
  EXPECT_EQ(r.rfind("{\"error\": \"segundo\", \"seccion\": \"live\", \"ts\": ", 0), 0u) << r;
  EXPECT_EQ(r.back(), '}');

  fs::path solo_lectura = dir_ / "ro";
  fs::create_directories(solo_lectura);
  fs::permissions(solo_lectura, fs::perms::owner_read | fs::perms::owner_exec);
  // Root ignores the missing write permission, so the failing write can only be provoked as
  // another user.
  if (geteuid() != 0) {
    EXPECT_NO_THROW(app::guardar_reporte_en(solo_lectura / "reporte_pendiente.json", "x"));
    EXPECT_FALSE(fs::exists(solo_lectura / "reporte_pendiente.json"));
  }
  fs::permissions(solo_lectura, fs::perms::owner_all);
}

TEST_F(Carpeta, LineaDelRegistro) {
  fs::path log = dir_ / "errores.log";
  {
    app::Registro r(log);
    EXPECT_TRUE(fs::exists(log)) << "se abre al configurarlo";
    // The info and aviso records must leave no trace: the regex below spans the whole file and has
    // room for two records only.
    r.escribir(app::Nivel::info, "informativo");
    r.escribir(app::Nivel::aviso, "aviso");
    r.escribir(app::Nivel::error, "Traceback:\n  línea 1\nValueError: x");
    r.escribir(app::Nivel::critico, "crítico");
  }
  std::string s = leer(log);
  std::regex forma(R"(^\d{4}-\d\d-\d\d \d\d:\d\d:\d\d,\d{3}  Traceback:\r\n  línea 1\r\nValueError: x\r\n)"
                   R"(\d{4}-\d\d-\d\d \d\d:\d\d:\d\d,\d{3}  crítico\r\n$)");
  EXPECT_TRUE(std::regex_match(s, forma)) << s;
}

// The limit is 1,000,000 and the check counts the line end as one, though two bytes are written.
// With 999000 present, 25 + 974 + 1 reaches it and rotates, while 973 gives 999,999 and stays,
// leaving a file of exactly 1,000,000 bytes. An empty file takes 1.2 million characters without
// rotating.
TEST_F(Carpeta, RotacionAlMillon) {
  struct Caso {
    const char* nombre;
    std::size_t previo;   // bytes already in the file
    std::size_t mensaje;  // characters of the message
    bool rota;
  };
  // A record's line is "YYYY-MM-DD HH:MM:SS,mmm  " (25 characters), the message and its end.
  const std::vector<Caso> casos = {
      {"2000 caracteres sobre 999000", 999000, 2000, true},
      {"justo alcanza el límite", 999000, 1000 - 26, true},
      {"uno menos no rota", 999000, 1000 - 27, false},
      {"archivo vacío nunca rota", 0, 1'200'000, false},
  };
  for (const auto& c : casos) {
    fs::remove_all(dir_ / "r");
    fs::create_directories(dir_ / "r");
    fs::path log = dir_ / "r" / "errores.log";
    std::ofstream(log, std::ios::binary) << std::string(c.previo, 'x');
    // An old backup shows both outcomes: rotation replaces it with the previous log, and otherwise
    // it stays as it was.
    std::ofstream(dir_ / "r" / "errores.log.1") << "respaldo viejo";
    {
      app::Registro r(log);
      r.escribir(app::Nivel::error, std::string(c.mensaje, 'm'));
    }
    if (c.rota) {
      EXPECT_EQ(fs::file_size(dir_ / "r" / "errores.log.1"), c.previo) << c.nombre;
      EXPECT_EQ(fs::file_size(log), 25 + c.mensaje + 2) << c.nombre;
    } else {
      EXPECT_EQ(leer(dir_ / "r" / "errores.log.1"), "respaldo viejo") << c.nombre;
      EXPECT_EQ(fs::file_size(log), c.previo + 25 + c.mensaje + 2) << c.nombre;
    }
  }
}

TEST(Registro, UnArchivoQueNoEsRegularNoRota) {
  app::Registro r("/dev/null", 10);
  r.escribir(app::Nivel::error, "nunca rota");
  r.escribir(app::Nivel::error, "nunca rota");
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

TEST_F(Carpeta, ErrorLimitadoUnaVezPorLugar) {
  fs::path log = dir_ / "errores.log";
  app::abrir_registro(log);
  for (int i = 0; i < 3; ++i) {
    app::log_error_lim("lugar_a", "fallo a");
    app::log_error_lim("lugar_b", "fallo b");
  }
  app::log_error_lim("lugar_c", "c1", 0);
  app::log_error_lim("lugar_c", "c2", 0);
  std::string s = leer(log);
  auto cuenta = [&](const std::string& t) {
    std::size_t n = 0;
    for (auto p = s.find(t); p != std::string::npos; p = s.find(t, p + 1)) ++n;
    return n;
  };
  EXPECT_EQ(cuenta("fallo a"), 1u);
  EXPECT_EQ(cuenta("fallo b"), 1u);
  EXPECT_EQ(cuenta("  c"), 2u);
  // A log opened again (a new run) starts with nothing said, the limited lines as the once-only.
  const fs::path otro = dir_ / "otro.log";
  app::abrir_registro(otro);
  app::log_error_lim("lugar_a", "fallo a");
  app::log_error_una_vez("lugar_d", "fallo d");
  app::abrir_registro(log);
  app::log_error_una_vez("lugar_d", "fallo d");
  app::abrir_registro("/dev/null");
  EXPECT_NE(leer(otro).find("fallo a"), std::string::npos) << leer(otro);
  s = leer(log);
  // Still the one from the first opening: reopening appends to the file, and lugar_a was not
  // logged there again.
  EXPECT_EQ(cuenta("fallo a"), 1u);
  EXPECT_EQ(cuenta("fallo d"), 1u);
}

TEST(DetalleExcepcion, TipoMensajeYCausa) {
  try {
    try {
      throw std::out_of_range("clave");
    } catch (...) {
      // throw_with_nested throws a type derived from runtime_error; the text must name
      // runtime_error all the same, then the inner cause.
      std::throw_with_nested(std::runtime_error("al leer"));
    }
  } catch (...) {
    EXPECT_EQ(app::detalle_excepcion(),
              "Error del programa (runtime_error): al leer\nCausado por: Error del programa (out_of_range): clave");
  }
}

// The log says what kind of failure it was in words, never a type's full name.
TEST(DetalleExcepcion, CadaClaseDeFalloEnPalabras) {
  struct Caso {
    std::function<void()> lanzar;
    std::string esperado;
  };
  // The system's message is asked from the library rather than spelled out, since its words depend
  // on the platform. An int has no message, so only its type is given.
  const std::vector<Caso> casos = {
      {[] { throw app::ApiError("Usuario o contraseña incorrectos."); },
       "Respuesta del servidor: Usuario o contraseña incorrectos."},
      {[] { throw red::ErrorRed(red::TipoError::tiempo_lectura, "sin respuesta"); },
       std::string("Error de red (") + red::nombre(red::TipoError::tiempo_lectura) + "): sin respuesta"},
      {[] { throw std::system_error(std::make_error_code(std::errc::permission_denied), "open config.json.tmp"); },
       "Error del sistema: open config.json.tmp: " + std::make_error_code(std::errc::permission_denied).message()},
      {[] { throw std::bad_alloc(); }, "Memoria agotada"},
      {[] { throw 7; }, "Error del programa (int)"},
  };
  for (const auto& c : casos) {
    try {
      c.lanzar();
    } catch (...) {
      const std::string d = app::detalle_excepcion();
      EXPECT_EQ(d, c.esperado);
      EXPECT_EQ(d.find("::"), std::string::npos) << d;
    }
  }
}

}  // namespace
