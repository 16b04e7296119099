/*
 * Picks which signal of a live channel to open next and remembers which signals belong together.
 * The free functions work on what they are handed, including a round that the caller keeps between
 * calls. `Almacen` holds two maps that must change together: the id map has bare pointers to
 * records that the other map's entries own. Storing goes through `_recortar`, then `_guardar`;
 * lookups return copies, so a caller's group outlives a clearing.
 */
#include "reproduccion/variantes.h"

#include "catalogo/item.h"

namespace variantes {

std::map<std::string, std::string> preferencias(const nlohmann::ordered_json& senal_pref, std::string_view perfil) {
  std::map<std::string, std::string> r;
  if (!senal_pref.is_object()) return r;
  for (auto it = senal_pref.begin(); it != senal_pref.end(); ++it) {
    const std::string& k = it.key();
    const auto barra = k.find('|');
    // The whole text before the first "|" must equal the id: for profile "7", "7|x" passes and
    // "71|x" does not, while "7|a|b" gives the key "a|b".
    if (barra == std::string::npos || std::string_view(k).substr(0, barra) != perfil) continue;
    if (!it->is_string()) continue;
    r[k.substr(barra + 1)] = it->get<std::string>();
  }
  return r;
}

std::string clave_pref(std::string_view perfil, std::string_view clave_canal) {
  std::string r(perfil);
  r += '|';
  r += clave_canal;
  return r;
}

std::optional<std::size_t> alternativa(std::optional<Ronda>& ronda, const void* lista, const std::vector<std::string>& ids,
                                       const std::string& actual, const std::map<std::string, double>& caidos,
                                       double ahora) {
  if (ids.size() < 2) return std::nullopt;
  if (!ronda || ronda->lista != lista) ronda = Ronda{lista, {}};
  // Joined before the scan, so the playing variant is never the answer.
  ronda->probados.insert(actual);
  for (std::size_t i = 0; i < ids.size(); ++i) {
    if (ronda->probados.count(ids[i])) continue;
    auto c = caidos.find(ids[i]);
    // An id with no recorded failure counts as failed at epoch 0, long past the wait. One that
    // failed at 1000 is skipped at 1500 (500 < 900) and can be tried from 1900 on.
    const double cuando = c == caidos.end() ? 0.0 : c->second;
    if (ahora - cuando < CAIDO_SEG) continue;
    return i;
  }
  return std::nullopt;
}

std::vector<Fila> filas_calidad(const std::vector<std::string>& ids, const std::vector<std::string>& tags,
                                std::string_view actual, std::string_view pref) {
  std::vector<Fila> r;
  for (std::size_t i = 0; i < ids.size(); ++i) {
    Fila f;
    const std::string tag = i < tags.size() && !tags[i].empty() ? tags[i] : "Normal";
    f.texto = tag + " · opción " + std::to_string(i + 1);
    if (!pref.empty() && ids[i] == pref) f.texto += "  ★ tu preferida";
    f.marca = ids[i] == actual;
    f.indice = i;
    r.push_back(std::move(f));
  }
  if (!pref.empty()) {
    Fila sep;
    sep.separador = true;
    r.push_back(sep);
    Fila m;
    m.texto = "Volver a la mejor calidad";
    m.mejor = true;
    r.push_back(m);
  }
  return r;
}

std::vector<Item> Grupo::items() const {
  std::vector<Item> r;
  for (std::size_t i = 0; i < size(); ++i) r.push_back(item(i));
  return r;
}

void Almacen::_recortar(std::size_t llegan) {
  // Clears everything at once: with 1999 held, 1 arriving fits and 2 empty both maps. Rows already
  // stored count as arriving too.
  if (por_registro_.size() + llegan <= LIMITE) return;
  por_registro_.clear();
  por_id_.clear();
}

void Almacen::_guardar(const Item& it, const Grupo& g) {
  por_registro_[it.get()] = Entrada{it, g};
  por_id_[std::string(it->id())] = it.get();
}

void Almacen::poner_cola(const std::vector<std::pair<Item, Lista>>& filas) {
  _recortar(filas.size());
  for (const auto& [it, l] : filas)
    if (it && l) _guardar(it, Grupo{l, it});
}

void Almacen::poner(const Item& it, const Grupo& g) {
  if (!it || !g) return;
  _recortar(1);
  _guardar(it, g);
}

void Almacen::poner_senales(const Item& it, const std::vector<Item>& senales) {
  if (!it) return;
  // This copy owns the records; the list below holds bare pointers to them, so the group must
  // carry `dueno` along.
  auto dueno = std::make_shared<const std::vector<Item>>(senales);
  auto l = std::make_shared<std::vector<const ItemCatalogo*>>();
  for (const auto& s : *dueno)
    if (s) l->push_back(s.get());
  const Grupo g{std::move(l), dueno};
  // Room is made once for `it` and all its signals, so no clearing falls in the middle of a group.
  _recortar(1 + senales.size());
  _guardar(it, g);
  for (const auto& s : *dueno)
    if (s) _guardar(s, g);
}

bool Almacen::unir(const Item& v, const ItemCatalogo& de) {
  // Copied first: storing `v` may drop the entry the group came from.
  const Grupo g = de_canal(de);
  if (!v || !g) return false;
  poner(v, g);
  return true;
}

Grupo Almacen::de_registro(const ItemCatalogo* it) const {
  auto f = por_registro_.find(it);
  return f == por_registro_.end() ? Grupo{} : f->second.grupo;
}

Grupo Almacen::de_canal(const ItemCatalogo& it) const {
  if (Grupo g = de_registro(&it)) return g;
  auto f = por_id_.find(std::string(it.id()));
  return f == por_id_.end() ? Grupo{} : de_registro(f->second);
}

}  // namespace variantes
