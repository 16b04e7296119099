// What to watch after a film: the credits window of a long film and the rows of suggestions.
// The credits rules are final; the suggestion rules are a stand-in until the extra-info feature
// brings the saga and provider-category rules: for now one row of the film's own category.
// Any thread.
#pragma once

#include "catalogo/item.h"

#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace post_play {

inline constexpr std::int64_t MIN_DUR_MS = 2400000;

// The credits window of a film `dur` ms long: 4 % of it, at least 90 s and at most 5 min;
// none for a film shorter than MIN_DUR_MS.
inline std::optional<std::int64_t> umbral_ms(std::int64_t dur) {
  if (dur <= 0 || dur < MIN_DUR_MS) return std::nullopt;
  std::int64_t u = dur * 4 / 100;
  if (u < 90000) u = 90000;
  if (u > 300000) u = 300000;
  return u;
}

inline bool en_creditos(std::int64_t pos, std::int64_t dur) {
  const auto u = umbral_ms(dur);
  return u && dur - *u <= pos && pos < dur + 5000;
}

// A row: the reason shown as its tab, and the films.
using Fila = std::pair<std::string, std::vector<ItemCatalogo>>;

// The index of a section's titles, built once per published list.
struct Indice {
  explicit Indice(const std::vector<const ItemCatalogo*>& items) {
    for (std::size_t i = 0; i < items.size(); ++i)
      if (items[i]) por_categoria[items[i]->cid].push_back(i);
  }
  std::map<std::string, std::vector<std::size_t>> por_categoria;
};

inline std::vector<Fila> sugerir(const ItemCatalogo& actual, const std::vector<const ItemCatalogo*>& items,
                                 const std::map<std::string, std::string>& cat_nombre,
                                 const std::set<std::string>& vistos, bool parental = false, std::size_t maximo = 8,
                                 const Indice* indice = nullptr) {
  (void)vistos, (void)parental;
  std::optional<Indice> propio;
  if (!indice) indice = &propio.emplace(items);
  std::vector<ItemCatalogo> fila;
  if (auto c = indice->por_categoria.find(actual.cid); c != indice->por_categoria.end())
    for (std::size_t i : c->second) {
      if (fila.size() >= maximo) break;
      if (i < items.size() && items[i]->id != actual.id) fila.push_back(*items[i]);
    }
  if (fila.empty()) return {};
  const auto n = cat_nombre.find(actual.cid);
  std::string razon = n == cat_nombre.end() || n->second.empty() ? "Te puede gustar" : "Más de " + n->second;
  return {{std::move(razon), std::move(fila)}};
}

}  // namespace post_play
