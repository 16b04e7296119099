// Text made safe to place in XML or HTML, inside an element or a quoted attribute: the five
// characters with a meaning there become their entities. Pure; any thread.
#pragma once

#include <string>
#include <string_view>

namespace texto {

inline std::string escapar_xml(std::string_view s) {
  std::string r;
  r.reserve(s.size());
  for (const char c : s) {
    switch (c) {
      case '&': r += "&amp;"; break;
      case '<': r += "&lt;"; break;
      case '>': r += "&gt;"; break;
      case '"': r += "&quot;"; break;
      case '\'': r += "&#x27;"; break;
      default: r += c;
    }
  }
  return r;
}

}  // namespace texto
