/*
 * Builds favourite entries and edits the stored list in place, matching by account key and item
 * key together. The same item marked under two accounts is two independent entries.
 */
#include "catalogo/favoritos.h"

#include "texto/unicode.h"

namespace catalogo {

Json registro_favorito(const DatosItem& it, std::string_view acc) {
  Json r = Json::object();
  r["t"] = std::string(texto_de_tipo(it.t));
  r["id"] = it.id;
  r["n"] = it.n;
  r["icon"] = it.icon;
  r["ext"] = it.ext;
  r["cid"] = it.cid;
  r["k"] = texto::plegar(it.n);
  r["acc"] = std::string(acc);
  return r;
}

std::unordered_set<std::string> claves_favoritas(const Json& favoritos, std::string_view acc) {
  std::unordered_set<std::string> r;
  if (!favoritos.is_array()) return r;
  for (const Json& f : favoritos) {
    if (texto_de(f, "acc") == acc) r.insert(clave(f));
  }
  return r;
}

bool alternar_favorito(Json& favoritos, const DatosItem& it, std::string_view acc) {
  Json nuevo = registro_favorito(it, acc);
  // Anything that is not an array is replaced by an empty list, so the first mark also creates the
  // list.
  if (!favoritos.is_array()) favoritos = Json::array();
  const std::string k = clave(it);
  Json quedan = Json::array();
  bool quitado = false;
  for (Json& f : favoritos) {
    if (texto_de(f, "acc") == acc && clave(f) == k) {
      quitado = true;
    } else {
      // Kept entries are moved out in their order, so favoritos holds emptied values until quedan
      // replaces it.
      quedan.push_back(std::move(f));
    }
  }
  favoritos = std::move(quedan);
  if (quitado) return false;
  favoritos.insert(favoritos.begin(), std::move(nuevo));
  return true;
}

}  // namespace catalogo
