// The large Xtream lists read On-Demand, straight from the downloaded text into records, with
// no tree in between: this is their one entry point, as leer_json_simd is for whole trees.
//
// On-Demand walks a document without recursion, so a whole list is opened whatever its depth
// and its entries are found by skipping over them. Each entry is then opened as a document of
// its own, and refused (DEPTH_ERROR) when it nests deeper than the bound: one deep entry costs
// that entry, never the list. The text is read in place: `legibles` bytes from its start must
// be readable (its length plus RELLENO_LISTA at least), so a list inside a larger buffer needs
// no copy. A parser may be reused for any number of documents, one at a time, on one thread.
#pragma once

#include <cstddef>
#include <string_view>

#include <simdjson.h>

#include "texto/json.h"

namespace texto {

using LectorLista = simdjson::ondemand::parser;

// Bytes that must be readable past the end of a text handed to these readers.
inline constexpr std::size_t RELLENO_LISTA = simdjson::SIMDJSON_PADDING;

// Opens a whole list. CAPACITY when `legibles` leaves no room for the padding.
simdjson::error_code abrir_lista(LectorLista& lector, std::string_view json, std::size_t legibles,
                                 simdjson::ondemand::document& doc);

// Opens one entry of a list (its text from its first to its last byte) as a document of its
// own; DEPTH_ERROR when it nests deeper than `maximo` levels, before the parser sees it.
simdjson::error_code abrir_entrada(LectorLista& lector, std::string_view json, std::size_t legibles,
                                   simdjson::ondemand::document& doc, std::size_t maximo = PROFUNDIDAD_MAX - 1);

}  // namespace texto
