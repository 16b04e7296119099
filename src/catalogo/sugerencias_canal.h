// The live channels the channel picker offers: suggestions before anything is typed (the other
// signals of the match being watched, favourites, recently watched channels, the current
// channel's category), and the search over every live channel by name.
#pragma once

#include "catalogo/busqueda.h"
#include "catalogo/item.h"

#include <cstddef>
#include <set>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace sugerencias_canal {

inline constexpr std::size_t MAXIMO = 30;  // suggestions
inline constexpr std::size_t LIMITE = 40;  // search results

inline constexpr std::string_view MOTIVO_GUIA = "Otra señal del partido";
inline constexpr std::string_view MOTIVO_FAVORITO = "Favorito";
inline constexpr std::string_view MOTIVO_RECIENTE = "Visto hace poco";
inline constexpr std::string_view MOTIVO_CATEGORIA = "Misma categoría";

struct Sugerencia {
  const ItemCatalogo* it = nullptr;
  std::string motivo;
};

struct Fuentes {
  const std::vector<const ItemCatalogo*>* vivos = nullptr;  // the live section, list order
  std::vector<std::string> cola_guia;                       // ids of the guide event's signals
  const nlohmann::ordered_json* favoritos = nullptr;        // stored records, newest first
  const nlohmann::ordered_json* recientes = nullptr;
  std::string acc;                                          // the account key now
  const ItemCatalogo* actual = nullptr;                     // what plays, or none
  std::set<std::string> excluir;
};

// At most MAXIMO suggestions, each channel once with the reason of the first source that
// offers it, in the order guide, favourites, recents, same category. The current channel and
// the excluded ids are never offered; stored ids the live list does not hold drop out.
std::vector<Sugerencia> sugerir(const Fuentes& f);

// The live channels whose name `txt` finds, best first, without the excluded ids, cut to
// `limite` (a text with nothing to search for lists them all, uncut). Over the live section's
// search index: a keystroke looks only at the records of its rarest word.
std::vector<const ItemCatalogo*> buscar(const busqueda::Indice& ix, std::string_view txt,
                                        const std::set<std::string>& excluir, std::size_t limite = LIMITE);

// The search text of a channel: its name.
std::string clave(const ItemCatalogo& it);

}  // namespace sugerencias_canal
