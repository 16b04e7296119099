/*
 * Checks the XML limits on three paths: a guard that only gives a verdict, a loader that fills a
 * document tree, and a streaming reader that pulls its input from a callback. A table of documents
 * with expected verdicts drives the guard, and those it must reject must also fail to load. The
 * boundary documents are generated from the limit constants, so they move along when a limit
 * changes.
 */
#include "texto/xml.h"

#include <gtest/gtest.h>

#include <libxml/xmlreader.h>
#include <pugixml.hpp>

#include <algorithm>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// All the openings come before the closings, so the depth equals `niveles`: 2 gives
// `<e><e></e></e>`, and 0 gives an empty string.
std::string elementos(std::size_t niveles) {
  std::string s;
  for (std::size_t i = 0; i < niveles; ++i) s += "<e>";
  for (std::size_t i = 0; i < niveles; ++i) s += "</e>";
  return s;
}

// The index goes into each name because XML forbids repeating an attribute within an element: 2
// gives `<e a0="0" a1="1"/>`.
std::string atributos(std::size_t n) {
  std::string s = "<e";
  for (std::size_t i = 0; i < n; ++i) s += " a" + std::to_string(i) + "=\"" + std::to_string(i) + "\"";
  return s + "/>";
}

struct CasoVigia {
  const char* nombre;
  std::string texto;
  bool aceptado;
};

std::vector<CasoVigia> casos_vigia() {
  // The UTF-16 row passes its length, 14, because its zero bytes would otherwise end the string
  // after the first character.
  return {
      {"hasta el tope de niveles", elementos(texto::XML_PROFUNDIDAD_MAX), true},
      {"un nivel de más", elementos(texto::XML_PROFUNDIDAD_MAX + 1), false},
      {"cien mil niveles", elementos(100000), false},
      {"diez mil hermanos", "<r>" + [] {
         std::string s;
         for (int i = 0; i < 10000; ++i) s += "<h x='1'/><h></h>";
         return s;
       }() + "</r>", true},
      {"hasta el tope de atributos", atributos(texto::XML_ATRIBUTOS_MAX), true},
      {"un atributo de más", atributos(texto::XML_ATRIBUTOS_MAX + 1), false},
      {"veinte mil atributos", atributos(20000), false},
      {"signos dentro de comillas, comentarios, CDATA e instrucciones no cuentan",
       "<?xml version=\"1.0\"?><!-- <a><b><c> = = --><r t=\"<<a=b>\" u='=/>'><![CDATA[<x><y>===]]><?pi <z>?></r>",
       true},
      {"tipo de documento que nombra una definición de fuera", "<!DOCTYPE tv SYSTEM \"xmltv.dtd\"><tv/>", true},
      {"tipo de documento con declaraciones propias",
       "<!DOCTYPE r [<!ENTITY a \"aaaaaaaaaa\"><!ENTITY b \"&a;&a;&a;&a;&a;\">]><r>&b;</r>", false},
      {"declaraciones propias tras un nombre con '>'",
       "<!DOCTYPE r SYSTEM \"a>b\" [<!ENTITY a \"aaaa\">]><r a=\"&a;\"/>", false},
      {"entidad de fuera", "<!DOCTYPE r [<!ENTITY x SYSTEM \"file:///etc/passwd\">]><r>&x;</r>", false},
      {"elementos que se cierran solos no suman niveles",
       [] {
         // Real depth stays at 2; a counter that rose at each `<v/>` without coming back down
         // would reach 5001.
         std::string s = "<r>";
         for (int i = 0; i < 5000; ++i) s += "<v/>";
         return s + "</r>";
       }(),
       true},
      {"UTF-16", std::string("<\0r\0>\0<\0/\0r\0>\0", 14), true},
  };
}

TEST(Xml, VigiaLosLimites) {
  for (const auto& c : casos_vigia()) {
    texto::VigiaXml entero;
    EXPECT_EQ(entero.leer(c.texto), c.aceptado) << c.nombre;
    // Fed one byte at a time, as a stream may bring it: the same answer.
    texto::VigiaXml troceado;
    // The view points at a loop variable, so it holds only during the call. The verdict is read
    // after the last byte, so a rejection must survive whatever follows it.
    for (char ch : c.texto) troceado.leer(std::string_view(&ch, 1));
    EXPECT_EQ(!troceado.rechazado(), c.aceptado) << c.nombre << " (a trozos)";
    pugi::xml_document doc;
    if (!c.aceptado) {
      EXPECT_FALSE(texto::leer_xml(c.texto, doc)) << c.nombre;
    }
  }
}

TEST(Xml, LeerDocumentoSinExpandirNada) {
  pugi::xml_document doc;
  ASSERT_TRUE(texto::leer_xml("<r a=\"x &amp; &#65;\">&lt;t&gt; &undefinida;</r>", doc));
  EXPECT_STREQ(doc.child("r").attribute("a").value(), "x & A");
  EXPECT_STREQ(doc.child("r").text().get(), "<t> &undefinida;");
  EXPECT_FALSE(texto::leer_xml("<r><a></r>", doc));
  EXPECT_FALSE(texto::leer_xml("", doc));
}

// Every element name the streaming reader meets, or nothing when it stopped with an error.
std::optional<std::vector<std::string>> nombres(const std::string& xml, std::size_t trozo = 7) {
  std::size_t i = 0;
  texto::LectorXml l([&](char* b, std::size_t n) {
    // The smallest of the buffer, the chunk and what is left: 16 bytes arrive as 7, 7, 2 and then
    // 0, which ends the input. Small chunks split tags between reads.
    n = std::min({n, trozo, xml.size() - i});
    std::copy_n(xml.data() + i, n, b);
    i += n;
    return n;
  });
  if (!l.lector()) return std::nullopt;
  std::vector<std::string> r;
  int e;
  // 1 means a node was read, 0 the end and a negative value an error, so `e` is kept to tell the
  // last two apart.
  while ((e = xmlTextReaderRead(l.lector())) == 1)
    if (xmlTextReaderNodeType(l.lector()) == XML_READER_TYPE_ELEMENT)
      r.emplace_back(reinterpret_cast<const char*>(xmlTextReaderConstName(l.lector())));
  if (e < 0) return std::nullopt;
  return r;
}

TEST(Xml, LectorEnFlujo) {
  EXPECT_EQ(nombres("<?xml version=\"1.0\"?><!DOCTYPE tv SYSTEM \"xmltv.dtd\"><tv><a x='1'/><b>t</b></tv>"),
            (std::vector<std::string>{"tv", "a", "b"}));
  EXPECT_EQ(nombres("<tv>" + atributos(20000) + "</tv>"), std::nullopt);
  EXPECT_EQ(nombres(elementos(100000)), std::nullopt);
  EXPECT_EQ(nombres("<!DOCTYPE r [<!ENTITY a \"aaaa\">]><r>&a;</r>"), std::nullopt);
  // What the source throws comes back to the caller once the reader is done.
  texto::LectorXml l([](char*, std::size_t) -> std::size_t { throw std::runtime_error("fuente rota"); });
  ASSERT_TRUE(l.lector());
  while (xmlTextReaderRead(l.lector()) == 1) {
  }
  EXPECT_THROW(l.relanzar(), std::runtime_error);
}

}  // namespace
