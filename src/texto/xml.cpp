/*
 * Limits what markup may cost a parser. VigiaXml scans XML byte by byte for depth, attribute count
 * and declarations inside a document type; leer_xml runs it over the whole text before pugixml
 * builds the tree, while LectorXml runs it on each piece that libxml2 pulls from the source. HTML
 * pages go through html_acotado, which scans the tags itself and then makes a trial run of
 * libxml2's parser. An exception from the source is kept in LectorXml until relanzar throws it
 * again.
 */
#include "texto/xml.h"

#include <algorithm>
#include <cstring>
#include <iterator>
#include <string>
#include <unordered_map>

#include <libxml/HTMLparser.h>
#include <libxml/parser.h>
#include <libxml/xmlerror.h>
#include <libxml/xmlreader.h>
#include <pugixml.hpp>

namespace texto {

// The state lives in members, so a piece may end at any byte, even inside a tag. A refusal is
// never cleared here, and later calls return false too.
bool VigiaXml::leer(std::string_view trozo) {
  for (const char c : trozo) {
    if (rechazado_) return false;
    // Zero bytes are the high halves of UTF-16 and UTF-32 markup: the markup reads the same.
    if (c == '\0') continue;
    switch (estado_) {
      case Estado::texto:
        if (c == '<') estado_ = Estado::menor;
        break;
      case Estado::menor:
        if (c == '/') {
          // An end tag with nothing open leaves the level at 0.
          if (nivel_ > 0) --nivel_;
          estado_ = Estado::cierre;
        } else if (c == '?') {
          // Clearing previo_ keeps the '?' of "<?" from also serving as the one that closes, so
          // "<?>" stays open.
          previo_ = 0;
          estado_ = Estado::instruccion;
        } else if (c == '!') {
          marca_ = 0;
          estado_ = Estado::marca;
        } else {
          if (++nivel_ > XML_PROFUNDIDAD_MAX) rechazado_ = true;
          atributos_ = 0;
          previo_ = c;
          estado_ = Estado::etiqueta;
        }
        break;
      case Estado::etiqueta:
        if (c == '"' || c == '\'') {
          comilla_ = c;
          estado_ = Estado::comillas;
        } else if (c == '=') {
          if (++atributos_ > XML_ATRIBUTOS_MAX) rechazado_ = true;
        } else if (c == '>') {
          // A '/' right before '>' closes the element at once: "<a/>" raises the level to 1 and
          // takes it back to 0.
          if (previo_ == '/' && nivel_ > 0) --nivel_;
          estado_ = Estado::texto;
        }
        previo_ = c;
        break;
      case Estado::comillas:
        if (c == comilla_) {
          // The quote becomes the previous character, so a '/' that ends a quoted value is not
          // taken for a self-closing tag.
          previo_ = c;
          estado_ = Estado::etiqueta;
        }
        break;
      case Estado::cierre:
        if (c == '>') estado_ = Estado::texto;
        break;
      case Estado::instruccion:
        if (previo_ == '?' && c == '>') estado_ = Estado::texto;
        previo_ = c;
        break;
      case Estado::marca: {
        // Collects characters while they can still begin "--" or "[CDATA[". At the seventh at the
        // latest the state changes, so no more than seven are stored.
        marca_texto_[marca_++] = c;
        const bool comentario = std::strncmp(marca_texto_, "--", marca_) == 0 && marca_ <= 2;
        const bool cdata = std::strncmp(marca_texto_, "[CDATA[", marca_) == 0;
        if (comentario && marca_ == 2) {
          // The dashes of the opening do not count towards the closing "-->", so "<!-->" leaves
          // the comment open.
          previo_ = antes_ = 0;
          estado_ = Estado::comentario;
        } else if (cdata && marca_ == 7) {
          previo_ = antes_ = 0;
          estado_ = Estado::cdata;
        } else if (!comentario && !cdata) {
          // A document type or another declaration: it may name an outside definition, but a
          // bracket opens declarations of its own, which are refused.
          estado_ = Estado::tipo;
          if (c == '[') rechazado_ = true;
          else if (c == '>') estado_ = Estado::texto;
        }
        break;
      }
      case Estado::tipo:
        if (c == '[') {
          rechazado_ = true;
        } else if (c == '"' || c == '\'') {
          // Inside a quoted identifier, '[' and '>' have no effect.
          comilla_ = c;
          estado_ = Estado::tipo_comillas;
        } else if (c == '>') {
          estado_ = Estado::texto;
        }
        break;
      case Estado::tipo_comillas:
        if (c == comilla_) estado_ = Estado::tipo;
        break;
      case Estado::comentario:
      case Estado::cdata: {
        const char fin = estado_ == Estado::comentario ? '-' : ']';
        // Keeping the last two characters lets a longer run close as well: in "--->" the two
        // dashes before '>' match.
        if (antes_ == fin && previo_ == fin && c == '>') estado_ = Estado::texto;
        antes_ = previo_;
        previo_ = c;
        break;
      }
    }
  }
  return !rechazado_;
}

namespace {

// These helpers compare ASCII values directly, so they do not depend on the C locale and accept
// negative char values.
bool blanco_html(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f'; }
bool letra_html(char c) { return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z'); }
char minuscula_html(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

// Expects a lower-case name. These elements have no end tag, so the scan must not count them as
// open.
bool vacio_html(std::string_view nombre) {
  static constexpr std::string_view VACIOS[] = {"area", "base",  "br",     "col",   "embed", "hr",  "img",
                                                "input", "link", "meta", "param", "source", "track", "wbr"};
  return std::find(std::begin(VACIOS), std::end(VACIOS), nombre) != std::end(VACIOS);
}

// The HTML parser's own run over the page, counting what its end tags cost: each end tag that
// matches no open element (whether the page or the parser's implied end tags left it so) is
// searched for through every open element. False once that work passes a budget linear in
// the page; the run stops there.
bool cierres_acotados(std::string_view h) {
  struct Cuenta {
    std::size_t abiertos = 0, trabajo = 0, tope = 0;
    htmlParserCtxtPtr ctx = nullptr;
    bool excedido = false;
  } c;
  // A page of 10,000 bytes gets 40,000 + 1,048,576 = 1,088,576 units. With 1,000 elements open,
  // each unmatched end tag costs 1,001, so the 1,088th passes the budget.
  c.tope = 4 * h.size() + (1u << 20);
  htmlSAXHandler sax;
  // With the other callbacks null, the run builds no tree.
  std::memset(&sax, 0, sizeof sax);
  sax.initialized = XML_SAX2_MAGIC;  // so that errors reach serror
  sax.startElement = [](void* yo, const xmlChar*, const xmlChar**) { ++static_cast<Cuenta*>(yo)->abiertos; };
  sax.endElement = [](void* yo, const xmlChar*) {
    auto* k = static_cast<Cuenta*>(yo);
    if (k->abiertos > 0) --k->abiertos;
  };
  sax.serror = [](void* yo, xmlErrorPtr e) {
    auto* k = static_cast<Cuenta*>(yo);
    if (!e || e->code != XML_ERR_TAG_NAME_MISMATCH || k->excedido) return;
    k->trabajo += k->abiertos + 1;
    if (k->trabajo > k->tope) {
      k->excedido = true;
      xmlStopParser(k->ctx);
    }
  };
  htmlParserCtxtPtr ctx = htmlCreatePushParserCtxt(&sax, &c, nullptr, 0, nullptr, XML_CHAR_ENCODING_UTF8);
  // Without a parser nothing was measured, and the page counts as over the limit.
  if (!ctx) return false;
  htmlCtxtUseOptions(ctx, HTML_OPCIONES);
  // The error callback stops the parser through this pointer, so it is set before the first chunk
  // is parsed.
  c.ctx = ctx;
  // Slices of 1 MiB fit the int length that libxml2 takes, and the loop ends after the slice in
  // which the budget ran out.
  for (std::size_t i = 0; i < h.size() && !c.excedido; i += 1 << 20) {
    const std::string_view trozo = h.substr(i, 1 << 20);
    htmlParseChunk(ctx, trozo.data(), static_cast<int>(trozo.size()), 0);
  }
  htmlFreeParserCtxt(ctx);
  return !c.excedido;
}

// Checks the attributes of each tag and the number of end tags without an open element. Open
// elements are counted by name, not by order, so "<b><i></b></i>" has no stray end tag.
bool etiquetas_acotadas(std::string_view h) {
  const std::size_t n = h.size(), nada = std::string_view::npos;
  std::unordered_map<std::string, std::size_t> abiertos;  // open elements by name
  std::size_t sueltos = 0;
  std::string nombre;
  auto leer_nombre = [&](std::size_t& j) {
    nombre.clear();
    while (j < n && !blanco_html(h[j]) && h[j] != '>' && h[j] != '/') nombre += minuscula_html(h[j++]);
  };
  for (std::size_t i = 0; i < n;) {
    const std::size_t menor = h.find('<', i);
    if (menor == nada || menor + 1 >= n) break;
    i = menor + 1;
    if (h.compare(i, 3, "!--") == 0) {
      const std::size_t f = h.find("-->", i + 3);
      // An unclosed comment takes up the rest of the page, so no more tags can follow.
      if (f == nada) break;
      i = f + 3;
      continue;
    }
    if (h[i] == '!' || h[i] == '?') {
      const std::size_t f = h.find('>', i);
      if (f == nada) break;
      i = f + 1;
      continue;
    }
    if (h[i] == '/') {
      std::size_t j = i + 1;
      if (j >= n || !letra_html(h[j])) continue;
      leer_nombre(j);
      if (const auto a = abiertos.find(nombre); a != abiertos.end() && a->second > 0) --a->second;
      else if (++sueltos > HTML_CIERRES_SUELTOS_MAX) return false;
      const std::size_t f = h.find('>', j);
      if (f == nada) break;
      i = f + 1;
      continue;
    }
    if (!letra_html(h[i])) continue;
    std::size_t j = i;
    leer_nombre(j);
    std::size_t atributos = 0;
    while (j < n) {
      if (blanco_html(h[j]) || h[j] == '/') {
        ++j;
        continue;
      }
      if (h[j] == '>') {
        ++j;
        break;
      }
      // In a tag such as <a x = "1>2" y>, x and y count as two, and the '>' inside the quotes does
      // not end the tag.
      if (++atributos > XML_ATRIBUTOS_MAX) return false;
      while (j < n && !blanco_html(h[j]) && h[j] != '>' && h[j] != '/' && h[j] != '=') ++j;
      while (j < n && blanco_html(h[j])) ++j;
      if (j < n && h[j] == '=') {
        ++j;
        while (j < n && blanco_html(h[j])) ++j;
        if (j < n && (h[j] == '"' || h[j] == '\'')) {
          const std::size_t f = h.find(h[j], j + 1);
          // A quote that is never closed runs to the end of the page.
          j = f == nada ? n : f + 1;
        } else {
          while (j < n && !blanco_html(h[j]) && h[j] != '>') ++j;
        }
      }
    }
    i = j;
    if (vacio_html(nombre)) continue;
    ++abiertos[nombre];
    if (nombre == "script" || nombre == "style") {
      // Their contents run to their own end tag, whatever they hold.
      for (std::size_t f = h.find("</", i);; f = h.find("</", f + 2)) {
        if (f == nada) return true;
        std::size_t k = 0;
        while (k < nombre.size() && f + 2 + k < n && minuscula_html(h[f + 2 + k]) == nombre[k]) ++k;
        if (k == nombre.size()) {
          // Leaves i on the end tag, so that the main loop reads it and takes the element off the
          // count.
          i = f;
          break;
        }
      }
    }
  }
  return true;
}

}  // namespace

// Stops the build if the constant no longer equals these libxml2 flags.
static_assert(HTML_OPCIONES == (HTML_PARSE_RECOVER | HTML_PARSE_NOERROR | HTML_PARSE_NOWARNING | HTML_PARSE_NONET |
                               HTML_PARSE_NOIMPLIED | HTML_PARSE_IGNORE_ENC));

bool html_acotado(std::string_view h) {
  // The plain scan goes first, so libxml2 never runs on a page that it refuses.
  if (!etiquetas_acotadas(h)) return false;
  return cierres_acotados(h);
}

// False means either a refusal or a parse error. On a refusal doc is left untouched; otherwise
// pugixml works on its own copy, so texto need not outlive doc.
bool leer_xml(std::string_view texto, pugi::xml_document& doc) {
  VigiaXml vigia;
  if (!vigia.leer(texto)) return false;
  // Default options: no document type is read and only the predefined entities and character
  // references are replaced.
  return bool(doc.load_buffer(texto.data(), texto.size(), pugi::parse_default, pugi::encoding_auto));
}

namespace {

// No network, no outside definition loaded, no entity replaced (XML_PARSE_NOENT is left off),
// no messages on stderr, CDATA as text.
constexpr int OPCIONES = XML_PARSE_NONET | XML_PARSE_NOERROR | XML_PARSE_NOWARNING | XML_PARSE_NOCDATA;

}  // namespace

LectorXml::LectorXml(Fuente fuente, const char* codificacion) : fuente_(std::move(fuente)) {
  // The static makes the library's initialisation run once, even when several threads create
  // readers.
  [[maybe_unused]] static const bool iniciado = (xmlInitParser(), true);
  // A given encoding overrides the one that the document declares.
  const int opciones = OPCIONES | (codificacion ? XML_PARSE_IGNORE_ENC : 0);
  // libxml2 keeps this for its callbacks, so the object must stay at the same address while the
  // reader exists.
  lector_ = xmlReaderForIO(&LectorXml::_leer, nullptr, this, nullptr, codificacion, opciones);
}

LectorXml::~LectorXml() {
  if (lector_) xmlFreeTextReader(lector_);
}

// Does nothing when the source has not thrown. The exception stays stored, so a second call throws
// it again.
void LectorXml::relanzar() const {
  if (error_) std::rethrow_exception(error_);
}

// Nothing may unwind through libxml2's C frames: a failure is kept and the reader told of an
// error.
int LectorXml::_leer(void* yo, char* b, int n) {
  auto* l = static_cast<LectorXml*>(yo);
  // After a failure or a refusal the source is not called again.
  if (l->error_ || l->vigia_.rechazado()) return -1;
  if (n <= 0) return 0;
  try {
    const std::size_t leido = l->fuente_(b, static_cast<std::size_t>(n));
    // The piece is checked before its length is returned, so libxml2 gets an error instead of the
    // refused bytes.
    if (!l->vigia_.leer(std::string_view(b, leido))) return -1;
    return static_cast<int>(leido);
  } catch (...) {
    l->error_ = std::current_exception();
    return -1;
  }
}

}  // namespace texto
