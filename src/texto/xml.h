// The one way XML from outside becomes something to read; every XML reader goes through it
// (tests/texto/lectura_unica_test.cpp keeps it so).
//
// Before any parser sees a byte, a watcher reads the text once, in the pieces it comes in:
// elements nest at most XML_PROFUNDIDAD_MAX deep, an element carries at most XML_ATRIBUTOS_MAX
// attributes, and a document type may name an outside definition but declare nothing of its
// own (no internal subset), so no entity of the document's own exists to expand. The parsers
// load no outside definition and expand no entity beyond the five predefined ones and
// character references. All of it is linear in the text.
#pragma once

#include <cstddef>
#include <cstdint>
#include <exception>
#include <functional>
#include <memory>
#include <string_view>

namespace pugi {
class xml_document;
}
struct _xmlTextReader;

namespace texto {

inline constexpr std::size_t XML_PROFUNDIDAD_MAX = 256;
inline constexpr std::size_t XML_ATRIBUTOS_MAX = 256;

// The watcher, fed the text in pieces. Once a piece breaks a bound it stays refused.
class VigiaXml {
 public:
  // False once the text so far breaks a bound.
  bool leer(std::string_view trozo);
  bool rechazado() const { return rechazado_; }

 private:
  enum class Estado : std::uint8_t { texto, menor, cierre, marca, comentario, cdata, tipo, tipo_comillas, instruccion, etiqueta, comillas };
  Estado estado_ = Estado::texto;
  char comilla_ = 0;
  char previo_ = 0, antes_ = 0;  // the last two characters of a comment, CDATA or instruction
  std::size_t marca_ = 0;        // characters of "<!" seen, to tell comment, CDATA and type apart
  char marca_texto_[8] = {};
  std::size_t nivel_ = 0;
  std::size_t atributos_ = 0;
  bool rechazado_ = false;
};

// End tags that close no element open before them, at most, in an HTML page.
inline constexpr std::size_t HTML_CIERRES_SUELTOS_MAX = 1024;

// The options libxml2's HTML parser reads pages with: recover, no error or warning reports, no
// network, no implied html and body elements, the declared encoding ignored.
inline constexpr int HTML_OPCIONES = (1 << 0) | (1 << 5) | (1 << 6) | (1 << 11) | (1 << 13) | (1 << 21);

// Whether an HTML page stays within what the HTML parser (read with HTML_OPCIONES) reads in time
// linear in the page: a tag carries at most XML_ATRIBUTOS_MAX attributes, at most
// HTML_CIERRES_SUELTOS_MAX end tags close nothing open (by name; script and style contents are
// no tags), and the end tags that close nothing once the parser's implied end tags are counted
// (a <p> closed by the next <p>) search at most a few times the page's size through the open
// elements, found by a run of the parser itself.
bool html_acotado(std::string_view html);

// A whole document into `doc`: false when the watcher refuses it or it is not XML.
bool leer_xml(std::string_view texto, pugi::xml_document& doc);

// A streaming reader (libxml2's text reader) over a source that fills a buffer and returns
// how many bytes it wrote (0 at the end). The source may throw: the reader then stops, and
// relanzar() raises that exception again once the caller is done with the reader.
class LectorXml {
 public:
  using Fuente = std::function<std::size_t(char*, std::size_t)>;
  // With `codificacion`, the text is read in that encoding whatever the document declares.
  explicit LectorXml(Fuente fuente, const char* codificacion = nullptr);
  ~LectorXml();
  LectorXml(const LectorXml&) = delete;
  LectorXml& operator=(const LectorXml&) = delete;

  // The libxml2 reader to step with xmlTextReaderRead; null when it could not be made.
  _xmlTextReader* lector() const { return lector_; }
  // Whether the watcher refused the text (the reader then stopped with an error).
  bool rechazado() const { return vigia_.rechazado(); }
  // Raises what the source threw, if it threw.
  void relanzar() const;

 private:
  static int _leer(void* yo, char* b, int n);
  Fuente fuente_;
  VigiaXml vigia_;
  std::exception_ptr error_;
  _xmlTextReader* lector_ = nullptr;
};

}  // namespace texto
