#include <gtest/gtest.h>

#include <ctime>
#include <sstream>
#include <string>
#include <vector>

#include "ayudas.h"
#include "deportes/epg_web.h"

namespace epg_web {
void PrintTo(const ProgramaEpg& p, std::ostream* os) {
  *os << "{" << p.titulo << " | " << p.desc << " | " << p.inicio << "-" << p.fin << "}";
}
}  // namespace epg_web

namespace {

using epg_web::ProgramaEpg;

using prueba::fixture;

std::vector<std::string> lineas(const std::string& texto) {
  std::vector<std::string> r;
  std::stringstream s(texto);
  for (std::string l; std::getline(s, l);) r.push_back(l);
  return r;
}

// 2026-10-30 12:00 at -03:00.
constexpr std::int64_t AHORA = 1793372400;

TEST(Xmltv, Tiempos) {
  struct Caso {
    const char* texto;
    std::optional<std::int64_t> esperado;
  };
  const Caso casos[] = {
      {"20261030134500 -0500", 1793385900},
      {"20261030134500", 1793367900},
      {"  20261030134500 +0000  ", 1793367900},
      {"20261030134500 +05:30", 1793367900},   // six characters: UTC
      {"20261030134500  -0500", 1793367900},   // an empty second field: UTC
      {"20261030134500 +0530", 1793367900 - 19800},
      {"20261030134500 -0030", 1793367900 + 1800},  // the sign applies to the minutes too
      {"20261030134500999 +0100", 1793367900 - 3600},
      {"20261030134500 +2359", 1793367900 - 86340},
      {"20261301000000 +0000", std::nullopt},
      {"20261030134560", std::nullopt},
      {"20260230000000", std::nullopt},
      {"20261030134500 +2400", std::nullopt},
      {"20261030134500 -2400", std::nullopt},
      {"20261030134500 +ab00", std::nullopt},
      {"202610301345", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : casos) EXPECT_EQ(epg_web::tiempo(c.texto), c.esperado) << c.texto;
}

// One programme titled `titulo` (as written in the file) on channel "c", inside the window.
std::string con_titulo(const std::string& titulo) {
  return "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE tv SYSTEM \"xmltv.dtd\">\n<tv>\n"
         "<programme start=\"20261030120000 -0300\" stop=\"20261030130000 -0300\" channel=\"c\"><title>" +
         titulo + "</title></programme>\n</tv>\n";
}

TEST(Xmltv, Referencias) {
  struct Caso {
    const char* texto;
    const char* esperado;
  };
  const Caso casos[] = {
      {"&amp;lt;", "&lt;"},
      {"&#233;", "é"},
      {"&#xE9;", "é"},
      {"&#1114111;", "\xF4\x8F\xBF\xBF"},
      {"&nbsp;", "&nbsp;"},  // not defined by the file: kept as written
      {" &#32;x ", "x"},
      {"&lt;b&gt; &quot;q&quot; &apos;a&apos;", "<b> \"q\" 'a'"},
      {"A &amp; B", "A & B"},
      {"<![CDATA[a <b> & c]]>", "a <b> & c"},
      {"uno <i>dos</i>", "uno dos"},
      {"\xC2\xA0 sin referencias \xC2\xA0", "sin referencias"},
      {"\xC2\xA0&amp;\xC2\xA0", "&"},
  };
  for (const auto& c : casos) {
    const auto g = epg_web::parsear(lineas(con_titulo(c.texto)), AHORA);
    ASSERT_TRUE(g.programas.contains("c")) << c.texto;
    EXPECT_EQ(g.programas.at("c").at(0).titulo, c.esperado) << c.texto;
  }
}

void comprobar_fixture(const epg_web::GuiaWeb& g) {
  const std::vector<epg_web::CanalXmltv> canales{
      {"Canal.Uno.cl", "Canal Uno"},
      {"Deportes&Mas.cl", "Deportes & Más HD"},
      {"Orden.cl", "Atributo no primero"},
      {"Comillas.cl", "Comillas simples"},
      {"Tarde.cl", "Tarde"},
  };
  EXPECT_EQ(g.canales, canales);
  const std::int64_t h = AHORA - 12 * 3600;  // 2026-10-30 00:00 at -03:00
  const std::vector<ProgramaEpg> uno{
      {"Matinal", "", h + 11 * 3600, h + 12 * 3600},
      {"Misma hora, después en el archivo", "", h + 11 * 3600, h + 11 * 3600 + 1800},
      {"Noticias &lt;mediodía&gt;", "Resumen del día", h + 12 * 3600, h + 13 * 3600},
      {"En una línea", "También se lee", h + 13 * 3600, h + 14 * 3600},
      {"Empieza con pdc", "", h + 15 * 3600, h + 16 * 3600},
  };
  ASSERT_TRUE(g.programas.contains("Canal.Uno.cl"));
  EXPECT_EQ(g.programas.at("Canal.Uno.cl"), uno);
  ASSERT_TRUE(g.programas.contains("Deportes&Mas.cl"));
  EXPECT_EQ(g.programas.at("Deportes&Mas.cl"),
            std::vector<ProgramaEpg>({{"Fútbol éxito é <fin>", "&nbsp;queda", h + 17 * 3600, h + 18 * 3600}}));
  ASSERT_TRUE(g.programas.contains(""));  // an empty channel attribute still counts
  EXPECT_EQ(g.programas.at("").size(), 1u);
  EXPECT_EQ(g.programas.size(), 3u);
}

TEST(Xmltv, ParseaElArchivoDePrueba) {
  const std::string xml = fixture("guia.xml");
  ASSERT_FALSE(xml.empty());
  comprobar_fixture(epg_web::parsear(lineas(xml), AHORA));
  comprobar_fixture(epg_web::leer_guia_bytes(prueba::gzip(xml), AHORA));
}

TEST(Xmltv, VentanaDeProgramas) {
  // XMLTV times from epoch seconds.
  const auto xml = [](std::int64_t t) {
    const std::time_t tt = t;
    std::tm tm{};
    gmtime_r(&tt, &tm);
    char b[32];
    std::strftime(b, sizeof b, "%Y%m%d%H%M%S +0000", &tm);
    return std::string(b);
  };
  const std::int64_t desde = AHORA - 10800, hasta = AHORA + 129600;
  const std::vector<std::string> ls{
      "<tv>",
      "<programme start=\"" + xml(desde - 60) + "\" stop=\"" + xml(desde) + "\" channel=\"c\"><title>termina en el borde</title></programme>",
      "<programme start=\"" + xml(desde - 60) + "\" stop=\"" + xml(desde + 1) + "\" channel=\"c\"><title>termina despues</title></programme>",
      "<programme start=\"" + xml(hasta) + "\" stop=\"" + xml(hasta + 60) + "\" channel=\"c\"><title>empieza en el borde</title></programme>",
      "<programme start=\"" + xml(hasta - 1) + "\" stop=\"" + xml(hasta + 60) + "\" channel=\"c\"><title>empieza antes</title></programme>",
      "</tv>",
  };
  const auto g = epg_web::parsear(ls, AHORA);
  ASSERT_EQ(g.programas.at("c").size(), 2u);
  EXPECT_EQ(g.programas.at("c")[0].titulo, "termina despues");
  EXPECT_EQ(g.programas.at("c")[1].titulo, "empieza antes");
}

TEST(Xmltv, LecturaEnFlujo) {
  const std::string xml = fixture("guia.xml");
  // A byte at a time, with CR LF endings cut between their two bytes, and lone CR endings.
  for (const std::string fin : {"\r\n", "\r"}) {
    std::string texto;
    for (const auto& l : lineas(xml)) texto += l + fin;
    const std::string gz = prueba::gzip(texto);
    std::size_t i = 0;
    comprobar_fixture(epg_web::leer_gzip(
        [&](char* b, std::size_t n) -> std::size_t {
          if (i == gz.size() || n == 0) return 0;
          b[0] = gz[i++];
          return 1;
        },
        AHORA));
  }
  // Several members, cut inside an element, with zero padding after the last, as one file.
  const std::size_t mitad = xml.find("Deportes &amp; Más");
  comprobar_fixture(epg_web::leer_guia_bytes(prueba::gzip(xml.substr(0, mitad)) + prueba::gzip(xml.substr(mitad)) +
                                            std::string(16, '\0'),
                                        AHORA));
  // An empty file is an empty guide.
  EXPECT_TRUE(epg_web::leer_guia_bytes("", AHORA).canales.empty());
}

TEST(Xmltv, ArchivosDanados) {
  const std::string gz = prueba::gzip(fixture("guia.xml"));
  EXPECT_THROW(epg_web::leer_guia_bytes("<?xml version=\"1.0\"?><tv></tv>", AHORA), epg_web::ErrorXmltv);
  EXPECT_THROW(epg_web::leer_guia_bytes(gz.substr(0, gz.size() / 2), AHORA), epg_web::ErrorXmltv);
  EXPECT_THROW(epg_web::leer_guia_bytes(gz + "basura", AHORA), epg_web::ErrorXmltv);
  // Bad XML is no failure, but the gzip after it is still checked.
  EXPECT_THROW(epg_web::leer_guia_bytes(prueba::gzip("<tv><</tv>") + "basura", AHORA), epg_web::ErrorXmltv);
}

TEST(Xmltv, ContenidoDanado) {
  const auto canal = [](const std::string& id, const std::string& nombre) {
    return "<channel id=\"" + id + "\"><display-name>" + nombre + "</display-name></channel>\n";
  };
  // The reader goes some hundred bytes ahead of what it hands out: a fault ends the reading
  // there, so what comes well before it is kept.
  const std::string lejos = "<!--" + std::string(8192, '.') + "-->\n";
  struct Caso {
    std::string danado;  // between channels "a" and "z"
    std::vector<epg_web::CanalXmltv> esperado;
  };
  const std::vector<epg_web::CanalXmltv> solo_a{{"a", "A"}};
  const Caso casos[] = {
      // Undecodable bytes, control characters and non-characters read as U+FFFD.
      {canal("m", "x\xFFy\x01z\xEF\xBF\xBF"), {{"a", "A"}, {"m", "x\xEF\xBF\xBDy\xEF\xBF\xBDz\xEF\xBF\xBD"}, {"z", "Z"}}},
      // Broken markup ends the reading with what came before it.
      {canal("m", "M</x>"), solo_a},
      {canal("m", "&#0;"), solo_a},
      {canal("m", "&#1114112;"), solo_a},
      {canal("m", "&#xD800;"), solo_a},
      {canal("m", "&desconocida;"), solo_a},  // without a DOCTYPE nothing may be left undefined
      // An element left open: the end tag that does not match it ends the reading.
      {"<channel id=\"m\"><display-name>M</display-name>\n", solo_a},
  };
  for (const auto& c : casos) {
    const std::string xml = "<tv>\n" + canal("a", "A") + lejos + c.danado + canal("z", "Z") + "</tv>\n";
    EXPECT_EQ(epg_web::leer_guia_bytes(prueba::gzip(xml), AHORA).canales, c.esperado) << c.danado;
  }
}

TEST(Xmltv, TopeDeTexto) {
  // 1024 lines of 1024 characters (line end included) make one member of 1 Mi characters.
  const std::string linea = std::string(1023, 'x') + "\n";
  std::string bloque;
  for (int i = 0; i < 1024; ++i) bloque += linea;
  const std::string miembro = prueba::gzip(bloque);
  std::string justo;
  for (int i = 0; i < 79; ++i) justo += miembro;
  // The last Mi characters in one line too long to read, of two-byte characters: it is
  // counted in characters, not bytes, and the whole text is exactly the limit.
  std::string larga;
  for (int i = 0; i < 1024 * 1024 - 1; ++i) larga += "\xC3\xB1";
  justo += prueba::gzip(larga + "\n");
  EXPECT_NO_THROW(epg_web::leer_guia_bytes(justo, AHORA));
  // One character more, even without a line end, is too much.
  try {
    epg_web::leer_guia_bytes(justo + prueba::gzip("y"), AHORA);
    ADD_FAILURE() << "sin error";
  } catch (const epg_web::ErrorXmltv& e) {
    EXPECT_STREQ(e.what(), "archivo demasiado grande");
  }
}

TEST(Xmltv, ValorDemasiadoLargoNoSeLee) {
  const std::string largo(epg_web::TOPE_VALOR + 1, 'a');
  std::string texto = "<tv>\n<channel id=\"largo\"><display-name>" + largo + "</display-name></channel>\n";
  texto += "<channel id=\"" + largo + "\"><display-name>Id largo</display-name></channel>\n";
  texto += "<channel id=\"tras\"><display-name>Tras la larga</display-name></channel>\n</tv>\n";
  const auto g = epg_web::leer_guia_bytes(prueba::gzip(texto), AHORA);
  ASSERT_EQ(g.canales.size(), 1u);
  EXPECT_EQ(g.canales[0].first, "tras");
}

}  // namespace
