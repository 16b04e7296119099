// Which of the account's live channels carry a guide event: by its platform text, by the
// per-event channels that name both teams, and the usual repeats of HBO and Max. The alias
// tables behind the matching can be extended by the back end's rules.
#pragma once

#include <array>
#include <compare>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "catalogo/item.h"

namespace cartelera {

inline constexpr std::size_t MAX_CANALES = 6;  // channels offered per platform
// Matching keys of the channels that usually repeat what HBO or Max shows.
inline constexpr std::array<std::string_view, 2> CANALES_MAX{"estadio tnt", "tnt sports en max"};

// Generic team words that do not identify a team.
const std::unordered_set<std::string>& GENERICAS();

// The alias tables, published whole: a reader takes one version and keeps it for its call.
struct TablasAlias {
  // Normalised platform name to the further matching keys that also carry it.
  std::unordered_map<std::string, std::vector<std::string>> ALIAS;
  // Spanish word of event texts to the word English-language channel names use.
  std::unordered_map<std::string, std::string> ALIAS_EQ;
};
std::shared_ptr<const TablasAlias> alias_vigentes();
const TablasAlias& BASE();  // the built-in tables

// Replaces the tables by the built-in ones plus the valid "alias_eq" and "alias" entries of
// the back end's rules record (at most 500 of each examined; texts of 1 to 60 characters that
// normalise to something; "alias" lists of 1 to 10 such texts). Never throws.
void aplicar_reglas(const nlohmann::ordered_json& reglas);

// The words of three or more characters of the normalised text, in order, repeats kept.
std::vector<std::string> palabras_texto(std::string_view texto);

// Sort key of channel lists: Chilean feed first, then "FHD", then "HD", then the name.
struct Preferencia {
  int feed;
  int calidad;
  std::string nombre;  // upper-cased
  auto operator<=>(const Preferencia&) const = default;
};
Preferencia preferencia(const ItemCatalogo& canal);

// Records are referred to by pointer: the caller keeps its channel list alive with the index.
using Canales = std::vector<const ItemCatalogo*>;
using IndicePlataforma = std::unordered_map<std::string, Canales>;  // matching key -> channels
struct CanalEvento {
  const ItemCatalogo* canal;
  std::unordered_set<std::string> palabras;  // every word of its normalised name
};
using IndiceEventos = std::vector<CanalEvento>;

IndicePlataforma indexar(const std::vector<ItemCatalogo>& items);
IndicePlataforma indexar(const Canales& items);
// Only the channels of a category whose name contains "EVENTO" (any case).
using NombreCategoria = std::function<std::string(std::string_view cid)>;
IndiceEventos indexar_eventos(const std::vector<ItemCatalogo>& items, const NombreCategoria& nombre_categoria);
IndiceEventos indexar_eventos(const Canales& items, const NombreCategoria& nombre_categoria);

// Event channels naming both teams of «A vs. B», in index order.
Canales eventos_para(std::string_view evento, const IndiceEventos& idx_ev);
// Channels of each "/" part of the platform text and its aliases, best first, at most 6.
Canales canales_para(std::string_view plataforma, const IndicePlataforma& idx);
bool es_hbo_max(std::string_view plataforma);
Canales alternativas_max(std::string_view plataforma, const IndicePlataforma& idx);

}  // namespace cartelera
