// JSON text in the exact form of our stored files and peers (separators, escapes, number
// forms below), and a tolerant reader.
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include <nlohmann/json_fwd.hpp>

namespace texto {

struct OpcionesJson {
  std::optional<int> indent;  // none: one line; N: new lines and N blanks per level (0 too)
  // Item and key separators; without a value, ", " and ": " (with indent, "," and ": ").
  std::optional<std::pair<std::string, std::string>> separators;
  bool ensure_ascii = true;  // non-ASCII as \uXXXX (surrogate pairs beyond the BMP)
  bool sort_keys = false;    // by code point
};

// The text of `valor`. Floats take the shortest form that reads back to the same value, with
// ".0" when whole and an exponent from 1e16 up or below 1e-4; NaN, Infinity and -Infinity are
// written as those words; invalid UTF-8 in strings is written as U+FFFD. Throws
// std::invalid_argument for binary or discarded values, which have no JSON form.
std::string escribir_json(const nlohmann::ordered_json& valor, const OpcionesJson& opciones = {});
std::string escribir_json(const nlohmann::json& valor, const OpcionesJson& opciones = {});

// Deepest nesting of arrays and objects read from outside or from files. Trees deeper than
// this would overflow the stack of whatever copies or writes them, and no real answer or
// settings file comes near it.
inline constexpr std::size_t PROFUNDIDAD_MAX = 256;

// Whether the arrays and objects of the text nest at most `maximo` levels deep. Brackets
// inside texts do not count; the text need not be valid JSON. One pass, no allocation.
bool anidamiento_aceptable(std::string_view texto, std::size_t maximo = PROFUNDIDAD_MAX);

// Longest text a reader takes unless it gives a cap of its own. Each reader passes the size its
// documents can sensibly have, and a longer one is refused unread.
inline constexpr std::size_t TOPE_JSON = 32u << 20;

// Whether the tree of the text would take at most ten times its size (or at most a mebibyte)
// and nest at most PROFUNDIDAD_MAX deep: what leer_json builds, found in one pass with no
// allocation. Only long runs of tiny values (empty lists and objects, one-letter texts) cost
// more, and a writer of a file read back with leer_json checks it before writing.
bool arbol_aceptable(std::string_view texto);

// The one way JSON from outside or from files becomes a tree; every such reader goes through
// these (tests/texto/lectura_unica_test.cpp keeps it so). The size cap and the nesting bound
// are checked on the text before the parser, which recurses, sees it. A number beyond the
// range of a double is read as its text, so that only the field holding it is lost, not the
// document.
//
// leer_json: parses JSON text, skipping a leading UTF-8 byte-order mark. Each array and object
// is made at its final size (no room to grow). A text that is no JSON only for what
// reparar_textos_json mends (bad bytes, bad escapes, lone surrogate halves, raw control
// characters inside its texts) is read mended, and `reparado`, when given, says so. Throws
// nlohmann's parse_error when the text is longer than `tope` bytes, is not JSON even so,
// nests deeper than PROFUNDIDAD_MAX, or would make a tree arbol_aceptable refuses (checked
// before any of it is built).
nlohmann::ordered_json leer_json(std::string_view texto, std::size_t tope = TOPE_JSON, bool* reparado = nullptr);
// The same without throwing: a discarded value (is_discarded()) when leer_json would throw.
nlohmann::ordered_json leer_json_o_nada(std::string_view texto, std::size_t tope = TOPE_JSON);
// The first JSON value at the start of the text; whatever follows it is ignored. Nothing when
// the text does not start with one, the value is longer than `tope` bytes, or it nests too deep.
std::optional<nlohmann::ordered_json> leer_primer_json(std::string_view texto, std::size_t tope = TOPE_JSON);
// The length of the first JSON value at the start of the text (blanks before it included),
// found by its brackets and quotes; 0 when it does not close. Scalars end at the first
// character that cannot continue them.
std::size_t largo_primer_valor(std::string_view texto);

// The text with every number too large for a double or a 64-bit integer written as a text
// ("…"); nothing when it holds none. Used before parsers that refuse such numbers.
std::optional<std::string> numeros_grandes_como_texto(std::string_view json);

// The text of a list (an array, or an object of entries) with each entry that nests deeper
// than `maximo` levels (counting the list's own) written as null, so that the list keeps its
// other entries. Nothing when no entry is that deep.
std::optional<std::string> podar_entradas_hondas(std::string_view json, std::size_t maximo = PROFUNDIDAD_MAX);

// The text with what no JSON text may hold inside its strings made readable: invalid UTF-8,
// a bad escape and a lone surrogate half become U+FFFD and each raw control character (below
// U+0020) inside a string becomes a blank, so that a damaged name costs that name's
// characters, not the document. Nothing when the text holds none of them.
std::optional<std::string> reparar_textos_json(std::string_view json);

}  // namespace texto
