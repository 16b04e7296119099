#include <gtest/gtest.h>

#include <chrono>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ayudas.h"
#include "deportes/cartelera_pagina.h"
#include "deportes/hora_chile.h"
#include "fakes/servidor_falso.h"
#include "red/http.h"

namespace cartelera {
void PrintTo(const Emision& e, std::ostream* os) {
  *os << "{" << e.hora << " | " << e.competencia << " | " << e.evento << " | " << e.plataforma << "}";
}
void PrintTo(const DiaCartelera& d, std::ostream* os) {
  *os << int(d.fecha.year()) << "-" << unsigned(d.fecha.month()) << "-" << unsigned(d.fecha.day()) << ": ";
  for (const auto& e : d.emisiones) PrintTo(e, os);
}
}  // namespace cartelera

namespace {

using namespace std::chrono;
using cartelera::DiaCartelera;
using cartelera::Emision;
using Json = nlohmann::ordered_json;

const std::vector<DiaCartelera>& dias_del_fixture() {
  static const std::vector<DiaCartelera> d{
      {2026y / 10 / 29, {{"09:00", "Tenis", "Jarry vs. Garín", "ESPN 3"}}},
      {2026y / 10 / 30, {}},  // "emisiones": null
      {2026y / 10 / 30, {}},  // a week date; "emisiones": 5 counts as none
      {2026y / 10 / 31,
       {{"", "5", "Sin hora", ""},
        {"18:30", "Premier League", "Arsenal vs. Chelsea", "ESPN 2 / Disney+ Premium"},
        {"21:00", "Liga de Primera", "Colo Colo vs. Audax Italiano", "TNT Sports / Max"},
        {"21:00", "Copa", "Segundo a las 21", "ESPN"}}},
      {2026y / 10 / 31, {{"08:00", "", "Otro día 31", "Canal 13"}}},
      {2026y / 11 / 1, {}},
  };
  return d;
}

std::vector<Emision> filas_del_fixture() {
  return {
      {"20:00", "Liga & Copa", "Colo Colo vs. Audax", "ESPN 2 / Disney+\u00A0Premium"},
      {"21:00", "Cinco celdas", "Universidad de Chile vs. Cobreloa", "TNT Sports"},
      {"22:00", "Cabecera de fila", "Ñublense vs. Huachipato", "Canal 13"},
  };
}

TEST(Cartelera, DatosRepartidosEnVariosPush) {
  const auto d = cartelera::desde_datos(prueba::fixture("cartelera_datos.html"));
  ASSERT_TRUE(d);
  EXPECT_EQ(*d, dias_del_fixture());
}

TEST(Cartelera, FormaDeLosPush) {
  const auto dia = [](const char* fecha) {
    return std::string(R"([{\"fecha\":\")") + fecha + R"(\",\"emisiones\":[]}])";
  };
  struct Caso {
    std::string pagina;
    std::optional<int> anio;
  };
  const Caso casos[] = {
      {"self.__next_f.push([1, \"" + dia("2026-01-02") + "\"])", 2026},
      {"self.__next_f.push([1,\t\n\"" + dia("2026-01-02") + "\"])", 2026},
      {"self.__next_f.push([ 1,\"" + dia("2026-01-02") + "\"])", std::nullopt},
      {"self.__next_f.push([1 ,\"" + dia("2026-01-02") + "\"])", std::nullopt},
      {"self.__next_f.push([1,\"" + dia("2026-01-02") + "\" ])", std::nullopt},
      {"self.__next_f.push([3,\"" + dia("2026-01-02") + "\"])", std::nullopt},
      {"self.__next_f.push([1,\"x\\u00e9\"])self.__next_f.push([1,\"" + dia("2026-01-02") + "\"])", 2026},
      // A raw line break is no JSON string: the push is skipped.
      {"self.__next_f.push([1,\"[{\\\"fecha\\\":\\\"2025-01-02\\\"}]\n\"])self.__next_f.push([1,\"" +
           dia("2026-01-02") + "\"])",
       2026},
      {"self.__next_f.push([1,\"" + dia("2025-3-14") + dia("2026-01-02") + "\"])", std::nullopt},
      {"self.__next_f.push([1,\"[{\\\"fecha\\\":\\\"2026-01-02\\\"\"])", std::nullopt},  // broken JSON
      {"self.__next_f.push([1,\"[{\\\"fecha\\\":20260102}]\"])", 2026},
      {"<html>sin datos</html>", std::nullopt},
      // A block nested far past any real listing (210 KB, under the page cap) is refused, not
      // read into a tree that overflows the stack.
      {"self.__next_f.push([1,\"[{\\\"fecha\\\":\\\"2026-01-02\\\",\\\"emisiones\\\":" +
           std::string(105000, '[') + std::string(105000, ']') + "}]\"])",
       std::nullopt},
      // What follows the block is not read.
      {"self.__next_f.push([1,\"" + dia("2026-01-02") + " [[[[ {\"])", 2026},
  };
  for (const auto& c : casos) {
    const auto d = cartelera::desde_datos(c.pagina);
    ASSERT_EQ(d.has_value(), c.anio.has_value()) << c.pagina;
    if (d) {
      EXPECT_EQ(int((*d)[0].fecha.year()), *c.anio) << c.pagina;
    }
  }
}

TEST(Cartelera, FechasIso) {
  struct Caso {
    const char* texto;
    std::optional<year_month_day> fecha;
  };
  const Caso casos[] = {
      {"2025-03-14", 2025y / 3 / 14},   {"20250314", 2025y / 3 / 14},   {"2025-W11-5", 2025y / 3 / 14},
      {"2025W115", 2025y / 3 / 14},     {"2025-W11", 2025y / 3 / 10},   {"2025W11", 2025y / 3 / 10},
      {"2026-W53-1", 2026y / 12 / 28},  {"2020-W53", 2020y / 12 / 28}, {"2025-W53", std::nullopt},
      {"2025-3-14", std::nullopt},      {"2025-03-14T00:00", std::nullopt}, {"2025-02-29", std::nullopt},
      {"0000-01-01", std::nullopt},     {"2025-W11-8", std::nullopt},   {"2025-W00-1", std::nullopt},
      {"2025-0314", std::nullopt},      {"2025W11-5", std::nullopt},    {" 2025-03-14", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : casos) EXPECT_EQ(cartelera::fecha_iso(c.texto), c.fecha) << c.texto;
}

TEST(Cartelera, LimpiarUnaEmision) {
  EXPECT_EQ(cartelera::limpiar_evento(Json::parse(
                R"({"hora": " 20:00 ", "competencia": 5, "evento": 2.0, "plataforma": "ESPN", "otro": "x"})")),
            (Emision{"20:00", "5", "2.0", "ESPN"}));
  EXPECT_EQ(cartelera::limpiar_evento(Json::parse(R"({"hora": null, "competencia": 0, "evento": false, "plataforma": ""})")),
            Emision{});
  EXPECT_EQ(cartelera::limpiar_evento(Json::parse(R"({"hora": true, "competencia": [1], "evento": {"a": 1}})")), Emision{});
  EXPECT_EQ(cartelera::limpiar_evento(Json::object()), Emision{});
}

TEST(Cartelera, TablaDeHoy) {
  const auto d = cartelera::desde_tabla(prueba::fixture("cartelera_tabla.html"));
  ASSERT_TRUE(d);
  ASSERT_EQ(d->size(), 1u);
  EXPECT_EQ((*d)[0].fecha, hora_chile::hoy());
  EXPECT_EQ((*d)[0].emisiones, filas_del_fixture());
  EXPECT_FALSE(cartelera::desde_datos(prueba::fixture("cartelera_tabla.html")));
}

TEST(Cartelera, NiDatosNiTabla) {
  const std::string pagina = prueba::fixture("cartelera_vacia.html");
  EXPECT_FALSE(cartelera::desde_datos(pagina));
  EXPECT_FALSE(cartelera::desde_tabla(pagina));
  // Rows left open at the end of the page are not closed for us.
  EXPECT_FALSE(cartelera::desde_tabla("<table><tbody><tr><td>1</td><td>2</td><td>3</td><td>4</td>"));
}

TEST(Cartelera, TablaEnredadaSeRechazaSinLeerla) {
  // Pages whose table the HTML parser would take minutes over: refused at once, saying so.
  const std::string fila = "<tr><td>1</td><td>2</td><td>3</td><td>4</td></tr>";
  auto repetir = [](std::string_view s, std::size_t n) {
    std::string r;
    for (std::size_t i = 0; i < n; ++i) r += s;
    return r;
  };
  std::string atributos = "<table><tbody><tr";
  for (int i = 0; i < 200000; ++i) atributos += " a" + std::to_string(i) + "=\"\"";
  atributos += ">" + fila + "</tbody></table>";
  for (const std::string& pagina : {atributos, "<table><tbody>" + fila + repetir("</td>", 200000) + "</tbody></table>",
                                    "<table><tbody>" + fila + repetir("</x></b >", 100000) + "</tbody></table>",
                                    // Each <p> closed by the next: the end tags close nothing, deep down.
                                    repetir("<div>", 100000) + repetir("<p>", 100000) + repetir("</p>", 100000)}) {
    const auto t0 = std::chrono::steady_clock::now();
    try {
      (void)cartelera::desde_tabla(pagina);
      ADD_FAILURE() << "leída";
    } catch (const cartelera::ErrorCartelera& e) {
      EXPECT_EQ(e.what(), cartelera::ERROR_PAGINA);
    }
    // Generous: the parser alone took over a minute on such pages.
    EXPECT_LT(std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count(), 5.0);
  }
  // What real pages hold is read: many attributes, end tags of what is open, a few strays, and
  // scripts and quoted values full of tags and brackets.
  std::string atributos_bien = "<tr";
  for (int i = 0; i < 200; ++i) atributos_bien += " data-" + std::to_string(i) + "='x > </td>'";
  const std::string bien = "<html><head><script>if (a </td> b) { x = '<tr a=1 b=2>'; }" + repetir("</td>", 3000) +
                           "</script><style>p{}</style></head><body><p>uno<p>dos</b></i></span>" +
                           "<table><tbody>" + atributos_bien + "><td>1</td><td>2<br></td><td>3</td><td>4</td></tr>" +
                           repetir(fila, 5000) + "</tbody></table></body></html>";
  const auto d = cartelera::desde_tabla(bien);
  ASSERT_TRUE(d);
  EXPECT_EQ((*d)[0].emisiones.size(), 5001u);
}

TEST(Cartelera, Decodificar) {
  struct Caso {
    const char* tipo;
    std::string cuerpo;
    const char* texto;
  };
  const Caso casos[] = {
      {"text/html", "\xD1u\xF1oa", "Ñuñoa"},
      {"TEXT/HTML; Charset=\"UTF-8\"", "\xC3\x91u\xC3\xB1oa", "Ñuñoa"},
      {"text/html; charset=utf-8", "a\xFF" "b", "a\xEF\xBF\xBD" "b"},
      {"application/json", "\xC3\x91", "Ñ"},
      {"text/html; charset=windows-1252", "\x80", "€"},
      {"text/html; charset=desconocido", "\xC3\x91", "Ñ"},
      {"", "<html><body>\xC3\x91u\xC3\xB1oa, \xC3\xA1rbol, canci\xC3\xB3n</body></html>", ""},
  };
  for (const auto& c : casos) {
    const std::string t = cartelera::decodificar(c.cuerpo, c.tipo);
    if (*c.texto) {
      EXPECT_EQ(t, c.texto) << c.tipo;
    } else {
      EXPECT_NE(t.find("Ñuñoa"), std::string::npos) << t;  // detected from the bytes
    }
  }
}

class CarteleraEnRed : public ::testing::Test {
 protected:
  CarteleraEnRed() : https(fakes::ServidorFalso::Modo::https) {}
  cartelera::OrigenCartelera origen(const std::string& ruta = "/cartelera.html") const {
    return {https.url(ruta), https.ca_pem(), std::chrono::seconds(20)};
  }
  void servir(const std::string& pagina, const std::string& tipo = "text/html; charset=utf-8", int estado = 200) {
    fakes::Guion g;
    g.estado = estado;
    g.tipo = tipo;
    g.cuerpo = pagina;
    https.responder("/cartelera.html", g);
  }
  fakes::ServidorFalso https;
};

TEST_F(CarteleraEnRed, CadaPagina) {
  servir(prueba::fixture("cartelera_datos.html"));
  EXPECT_EQ(cartelera::obtener(origen()), dias_del_fixture());
  ASSERT_EQ(https.peticiones().size(), 1u);
  EXPECT_EQ(https.peticiones()[0].cabeceras.valor("User-Agent"), cartelera::UA);

  servir(prueba::fixture("cartelera_tabla.html"));
  const auto t = cartelera::obtener(origen());
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].emisiones, filas_del_fixture());

  servir(prueba::fixture("cartelera_vacia.html"));
  try {
    cartelera::obtener(origen());
    ADD_FAILURE() << "sin error";
  } catch (const cartelera::ErrorCartelera& e) {
    EXPECT_EQ(e.what(), cartelera::ERROR_FORMATO);
  }
}

TEST_F(CarteleraEnRed, PaginaLatin1) {
  servir("<table><tbody><tr><td>20:00</td><td>Primera B</td><td>\xD1ublense vs. Huachipato</td><td>TV</td></tr>"
         "</tbody></table>",
         "text/html");
  const auto t = cartelera::obtener(origen());
  ASSERT_EQ(t.size(), 1u);
  EXPECT_EQ(t[0].emisiones[0].evento, "Ñublense vs. Huachipato");
}

TEST_F(CarteleraEnRed, ErroresDeEstadoYTamano) {
  for (const int estado : {404, 503}) {
    servir(prueba::fixture("cartelera_datos.html"), "text/html; charset=utf-8", estado);
    try {
      cartelera::obtener(origen());
      ADD_FAILURE() << "sin error";
    } catch (const red::ErrorRed& e) {
      EXPECT_EQ(e.tipo, red::TipoError::estado_http);
      EXPECT_EQ(e.estado, estado);
    }
  }
  servir(std::string(cartelera::TOPE_PAGINA + 1, ' '));
  try {
    cartelera::obtener(origen());
    ADD_FAILURE() << "sin error";
  } catch (const red::ErrorRed& e) {
    EXPECT_EQ(e.tipo, red::TipoError::tamano);
  }
}

}  // namespace
