/*
 * Reads skip whatever is malformed, and guardar rebuilds the account's array from such a read, so
 * damaged entries vanish at the next save.
 */
#include "catalogo/busquedas_recientes.h"

#include "texto/unicode.h"

namespace busquedas {

std::vector<std::string> lista(const catalogo::Json& busquedas, std::string_view acc) {
  std::vector<std::string> r;
  if (!busquedas.is_object()) return r;
  auto it = busquedas.find(std::string(acc));
  if (it == busquedas.end() || !it->is_array()) return r;
  for (const auto& t : *it)
    if (t.is_string()) r.push_back(t.get<std::string>());
  return r;
}

bool guardar(catalogo::Json& busquedas, std::string_view acc, std::string_view txt) {
  const std::string t(texto::recortar(txt));
  if (texto::longitud(t) < 2) return false;
  const std::string plegado = texto::plegar(t);
  catalogo::Json nueva = catalogo::Json::array({t});
  for (const auto& v : lista(busquedas, acc)) {
    // The new text already counts: with eight stored and none equal to it, seven are copied and
    // the oldest drops.
    if (nueva.size() >= MAX) break;
    if (texto::plegar(v) != plegado) nueva.push_back(v);
  }
  // Indexing by key throws on an array or a text, hence the replacement first.
  if (!busquedas.is_object()) busquedas = catalogo::Json::object();
  busquedas[std::string(acc)] = std::move(nueva);
  return true;
}

bool borrar(catalogo::Json& busquedas, std::string_view acc) {
  // Erasing by key throws unless the value is an object.
  return busquedas.is_object() && busquedas.erase(std::string(acc)) > 0;
}

}  // namespace busquedas
