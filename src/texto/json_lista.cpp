/*
 * Opens a list, or one entry of it, as an On-Demand document over the caller's bytes; both go
 * through one padding check, and the entry path bounds nesting first.
 */
#include "texto/json_lista.h"

namespace texto {

namespace {

simdjson::error_code abrir(LectorLista& lector, std::string_view json, std::size_t legibles,
                           simdjson::ondemand::document& doc) {
  // Compared as a sum, so a `legibles` shorter than the text itself is refused too.
  if (legibles < json.size() + RELLENO_LISTA) return simdjson::CAPACITY;
  return lector.iterate(json.data(), json.size(), legibles).get(doc);
}

}  // namespace

simdjson::error_code abrir_lista(LectorLista& lector, std::string_view json, std::size_t legibles,
                                 simdjson::ondemand::document& doc) {
  return abrir(lector, json, legibles, doc);
}

simdjson::error_code abrir_entrada(LectorLista& lector, std::string_view json, std::size_t legibles,
                                   simdjson::ondemand::document& doc, std::size_t maximo) {
  if (!anidamiento_aceptable(json, maximo)) return simdjson::DEPTH_ERROR;
  return abrir(lector, json, legibles, doc);
}

}  // namespace texto
