/*
 * Parses a whole tree with simdjson and rewrites the text only when the nesting check or the
 * parser refuses it: pruning, then mending, then numbers, each step working on the result of the
 * one before.
 */
#include "texto/json_simd.h"

#include "texto/json.h"

namespace texto {

simdjson::error_code leer_json_simd(simdjson::dom::parser& parser, std::string_view json, simdjson::dom::element& doc,
                                    std::string& copia, bool podar, bool relleno) {
  if (!anidamiento_aceptable(json)) {
    auto podado = podar ? podar_entradas_hondas(json) : std::nullopt;
    if (!podado || !anidamiento_aceptable(*podado)) return simdjson::DEPTH_ERROR;
    copia = std::move(*podado);
    json = copia;
    // The caller's promise was about its own buffer, not `copia`, so the parser must pad this one
    // itself.
    relleno = false;
  }
  auto error = parser.parse(json.data(), json.size(), !relleno).get(doc);
  if (error == simdjson::STRING_ERROR || error == simdjson::UTF8_ERROR || error == simdjson::UNESCAPED_CHARS) {
    // A bad byte, a bad escape or a raw control character inside a text costs that text's
    // characters, not the document.
    auto arreglado = reparar_textos_json(json);
    if (!arreglado) return error;
    copia = std::move(*arreglado);
    json = copia;
    error = parser.parse(copia.data(), copia.size(), true).get(doc);
  }
  // `error` may come from the mended text, so one document can get both rewrites.
  if (error != simdjson::NUMBER_ERROR) return error;
  auto reescrito = numeros_grandes_como_texto(json);
  if (!reescrito) return error;
  copia = std::move(*reescrito);
  return parser.parse(copia.data(), copia.size(), true).get(doc);
}

}  // namespace texto
