/*
 * Keeps the list of recently played entries and works out from it where a series can be resumed.
 * New entries go to the front, so the list runs from newest to oldest, and both the trimming and
 * the search for a series' last episode depend on that order. Lists come in as JSON and new ones
 * are returned; the caller does the storing.
 */
#include "catalogo/recientes.h"

#include "app/json_valor.h"
#include "catalogo/catalogo.h"
#include "catalogo/favoritos.h"
#include "catalogo/respuestas_xtream.h"

namespace catalogo {

// Keeps the first `tope` entries of each account in their order: with 2, accounts A, B, A, A leave
// A, B, A.
Json recortar_por_cuenta(const Json& lista, long long tope) {
  Json r = Json::array();
  if (!lista.is_array()) return r;
  std::map<std::string, long long> cuenta;
  for (const auto& e : lista) {
    const Json* acc = app::miembro(e, "acc");
    // Entries without an account key share one count; "v" keeps it apart from real keys.
    std::string k = (acc && !acc->is_null()) ? "v" + acc->dump() : std::string();
    if (++cuenta[k] <= tope) r.push_back(e);
  }
  return r;
}

Json mismo_tipo(const Json& items, const Json& it) {
  auto tipo = [](const Json& x) -> Json {
    const Json* t = app::miembro(x, "t");
    return t ? *t : Json();
  };
  Json r = Json::array();
  if (!items.is_array()) return r;
  Json buscado = tipo(it);
  for (const auto& x : items) {
    // When `it` has no "t", both sides compare as null, so the entries without a kind are the ones
    // kept.
    if (tipo(x) == buscado) r.push_back(x);
  }
  return r;
}

Json registro_reciente(const DatosItem& it, std::string_view acc, std::int64_t ts) {
  Json r = registro_favorito(it, acc);
  r["ts"] = ts;
  // Only entries with a series id carry these two; ultimo_ep_de_serie later finds the episode by
  // "sid".
  if (!it.sid.empty()) {
    r["sid"] = it.sid;
    r["sn"] = it.sn;
  }
  return r;
}

Json agregar_reciente(const Json& recientes, const DatosItem& it, std::string_view acc, std::int64_t ts) {
  Json nuevo = registro_reciente(it, acc, ts);
  const std::string k = clave(it);
  Json lista = Json::array();
  lista.push_back(std::move(nuevo));
  if (recientes.is_array()) {
    for (const Json& r : recientes) {
      // The older copy goes before the trim, so playing an entry again does not push another one
      // out. The same entry under another account stays.
      if (texto_de(r, "acc") == acc && clave(r) == k) continue;
      lista.push_back(r);
    }
  }
  return recortar_por_cuenta(lista, MAX_RECIENTES);
}

std::optional<std::string> ultimo_ep_de_serie(const Json& recientes, std::string_view acc, std::string_view sid,
                                              const DatosItem* actual) {
  // The episode passed as current wins over the stored list, which may not hold it yet.
  if (actual && actual->t == TipoItem::episodio && actual->sid == sid) return actual->id;
  if (!recientes.is_array()) return std::nullopt;
  for (const Json& r : recientes) {
    // The first match is the latest one played, as agregar_reciente puts new entries in front.
    if (texto_de(r, "acc") == acc && tipo_de(r) == TipoItem::episodio && texto_de(r, "sid") == sid) return texto_de(r, "id");
  }
  return std::nullopt;
}

std::optional<Continuar> serie_continuar(const DatosItem& serie, const Json& eps_data,
                                         const std::optional<std::string>& ep, const Json& progreso,
                                         std::string_view pid) {
  if (!ep || !eps_data.is_object()) return std::nullopt;
  Json respuesta = Json::object();
  // temporadas_de takes a whole series answer, so the bare episodes are wrapped in that shape
  // again.
  respuesta["episodes"] = eps_data;
  auto limpio = [](std::string_view titulo, const Json& numero) { return episodio_limpio(titulo, texto_de(numero)); };
  for (const auto& [temporada, episodios] : xtream::temporadas_de(respuesta)) {
    Json filas = xtream::ep_filas(limpio, Json(temporada), episodios, serie.cid, serie.icon, serie.id, serie.n);
    for (const Json& f : filas) {
      if (texto_de(f, "id") != *ep) continue;
      std::int64_t pos = 0;
      if (progreso.is_object()) {
        auto p = progreso.find(clave_progreso(clave(f), pid));
        if (p != progreso.end()) pos = entero_de(*p, 0);
      }
      // The wanted episode has been found, so a position at or under the threshold, or none stored
      // (0), ends the search with nothing to resume.
      if (pos <= CONTINUAR_DESDE_MS) return std::nullopt;
      return Continuar{f, filas, pos, temporada};
    }
  }
  return std::nullopt;
}

}  // namespace catalogo
