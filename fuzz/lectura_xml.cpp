// Any text through the one XML entry point: the whole-document reader and the streaming one,
// fed in small pieces. A document either side accepts keeps within the depth and attribute
// bounds.
#include "texto/xml.h"

#include <libxml/xmlreader.h>
#include <pugixml.hpp>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t largo) {
  const std::string_view t(reinterpret_cast<const char*>(datos), largo);
  pugi::xml_document doc;
  if (texto::leer_xml(t, doc)) {
    // Depth and attributes of what was read, walked without recursion.
    std::size_t nivel = 0;
    for (pugi::xml_node n = doc.first_child(); n;) {
      if (n.type() == pugi::node_element) {
        std::size_t atributos = 0;
        for (auto a = n.first_attribute(); a; a = a.next_attribute()) ++atributos;
        if (atributos > texto::XML_ATRIBUTOS_MAX) __builtin_trap();
      }
      if (n.first_child()) {
        n = n.first_child();
        if (++nivel > texto::XML_PROFUNDIDAD_MAX) __builtin_trap();
        continue;
      }
      while (n && !n.next_sibling()) {
        n = n.parent();
        if (n) --nivel;
      }
      if (n) n = n.next_sibling();
    }
  }
  std::size_t i = 0;
  texto::LectorXml l([&](char* b, std::size_t n) {
    n = std::min({n, std::size_t{13}, t.size() - i});
    std::memcpy(b, t.data() + i, n);
    i += n;
    return n;
  });
  if (l.lector()) {
    while (xmlTextReaderRead(l.lector()) == 1) {
      if (static_cast<std::size_t>(xmlTextReaderDepth(l.lector())) > texto::XML_PROFUNDIDAD_MAX) __builtin_trap();
    }
  }
  return 0;
}
