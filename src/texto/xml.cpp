#include "texto/xml.h"

#include <cstring>
#include <string>

#include <libxml/parser.h>
#include <libxml/xmlreader.h>
#include <pugixml.hpp>

namespace texto {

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
          if (nivel_ > 0) --nivel_;
          estado_ = Estado::cierre;
        } else if (c == '?') {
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
          if (previo_ == '/' && nivel_ > 0) --nivel_;
          estado_ = Estado::texto;
        }
        previo_ = c;
        break;
      case Estado::comillas:
        if (c == comilla_) {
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
        marca_texto_[marca_++] = c;
        const bool comentario = std::strncmp(marca_texto_, "--", marca_) == 0 && marca_ <= 2;
        const bool cdata = std::strncmp(marca_texto_, "[CDATA[", marca_) == 0;
        if (comentario && marca_ == 2) {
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
        if (antes_ == fin && previo_ == fin && c == '>') estado_ = Estado::texto;
        antes_ = previo_;
        previo_ = c;
        break;
      }
    }
  }
  return !rechazado_;
}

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
  static const bool iniciado = (xmlInitParser(), true);
  (void)iniciado;
  const int opciones = OPCIONES | (codificacion ? XML_PARSE_IGNORE_ENC : 0);
  lector_ = xmlReaderForIO(&LectorXml::leer, nullptr, this, nullptr, codificacion, opciones);
}

LectorXml::~LectorXml() {
  if (lector_) xmlFreeTextReader(lector_);
}

void LectorXml::relanzar() const {
  if (error_) std::rethrow_exception(error_);
}

// Nothing may unwind through libxml2's C frames: a failure is kept and the reader told of an
// error.
int LectorXml::leer(void* yo, char* b, int n) {
  auto* l = static_cast<LectorXml*>(yo);
  if (l->error_ || l->vigia_.rechazado()) return -1;
  if (n <= 0) return 0;
  try {
    const std::size_t leido = l->fuente_(b, static_cast<std::size_t>(n));
    if (!l->vigia_.leer(std::string_view(b, leido))) return -1;
    return static_cast<int>(leido);
  } catch (...) {
    l->error_ = std::current_exception();
    return -1;
  }
}

}  // namespace texto
