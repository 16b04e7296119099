// The large Xtream lists and their disk cache are read with simdjson, under the same rules as
// leer_json (texto/json.h): this is their one entry point.
#pragma once

#include <string>
#include <string_view>

#include <simdjson.h>

namespace texto {

// Parses `json` into `doc` with `parser`. A text nesting deeper than PROFUNDIDAD_MAX is
// refused (DEPTH_ERROR), unless `podar` is set: then each entry of the top list (or object)
// nesting that deep reads as null and the other entries stay. A number too large for simdjson
// reads as its text, and a text that is no JSON only for what reparar_textos_json mends is
// read mended. `copia` holds a rewritten text while `doc` is in use. With `relleno`,
// the SIMDJSON_PADDING bytes after the text are readable, so the parser reads it in place.
simdjson::error_code leer_json_simd(simdjson::dom::parser& parser, std::string_view json, simdjson::dom::element& doc,
                                    std::string& copia, bool podar = false, bool relleno = false);

}  // namespace texto
