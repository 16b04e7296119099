#include "catalogo/sugerencias_canal.h"

#include "texto/cartelera_norm.h"

#include <nlohmann/json.hpp>

#include <algorithm>

#include <unordered_map>

namespace sugerencias_canal {

namespace {

std::string texto_de(const nlohmann::ordered_json& j, const char* campo) {
  if (!j.is_object()) return {};
  auto p = j.find(campo);
  if (p == j.end()) return {};
  if (p->is_string()) return p->get<std::string>();
  if (p->is_number_integer()) return std::to_string(p->get<long long>());
  return {};
}

}  // namespace

std::string clave(const ItemCatalogo& it) { return std::string(it.nombre()); }

std::vector<Sugerencia> sugerir(const Fuentes& f) {
  std::vector<Sugerencia> out;
  if (!f.vivos) return out;
  std::unordered_map<std::string, const ItemCatalogo*> por_id;
  por_id.reserve(f.vivos->size());
  for (const ItemCatalogo* it : *f.vivos)
    if (it) por_id[std::string(it->id())] = it;  // a repeated id: the later record wins
  std::set<std::string> vistos = f.excluir;
  if (f.actual) vistos.insert(std::string(f.actual->id()));
  auto ofrecer = [&](const std::string& id, std::string_view motivo) {
    if (out.size() >= MAXIMO) return;
    auto p = por_id.find(id);
    if (p == por_id.end()) return;
    const ItemCatalogo* it = p->second;
    if (!it->vacio() && it->tipo() != TipoItem::vivo) return;
    if (!vistos.insert(id).second) return;
    out.push_back({it, std::string(motivo)});
  };
  for (const auto& id : f.cola_guia) ofrecer(id, MOTIVO_GUIA);
  for (auto [lista, motivo] : {std::pair{f.favoritos, MOTIVO_FAVORITO}, std::pair{f.recientes, MOTIVO_RECIENTE}}) {
    if (!lista || !lista->is_array()) continue;
    for (const auto& r : *lista)
      if (texto_de(r, "acc") == f.acc) ofrecer(texto_de(r, "id"), motivo);
  }
  if (f.actual && !f.actual->categoria().empty())
    for (const ItemCatalogo* it : *f.vivos) {
      if (out.size() >= MAXIMO) break;
      if (it && it->categoria() == f.actual->categoria()) ofrecer(std::string(it->id()), MOTIVO_CATEGORIA);
    }
  return out;
}

std::vector<const ItemCatalogo*> buscar(const busqueda::Indice& ix, std::string_view txt,
                                        const std::set<std::string>& excluir, std::size_t limite) {
  // Room for the excluded ones, which are dropped after the ranking.
  auto r = busqueda::filtrar_indice(ix, txt, limite + excluir.size(), true);
  std::vector<const ItemCatalogo*> out;
  out.reserve(std::min(r.size(), limite));
  const bool entero = cartelera::norm(txt).empty();  // a text with nothing to search for: all, uncut
  for (const ItemCatalogo* it : r) {
    if (excluir.count(std::string(it->id()))) continue;
    if (!entero && out.size() >= limite) break;
    out.push_back(it);
  }
  return out;
}

}  // namespace sugerencias_canal
