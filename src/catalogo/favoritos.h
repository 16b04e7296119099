// Favourites: one settings list "favoritos" for every account and profile of the PC, newest
// first, each entry tagged with the account key that marked it. Within one account key an
// item is a favourite or not; duplicates (from a merge) go together. Pure over the list.
#pragma once

#include "catalogo/claves.h"

#include <string>
#include <string_view>
#include <unordered_set>

namespace catalogo {

// A new entry: "t", "id", "n", "icon", "ext", "cid", "k" (the name case-folded now), "acc".
Json registro_favorito(const DatosItem& it, std::string_view acc);

// The item keys of the entries of `acc` (the set the window keeps of the favourites).
std::unordered_set<std::string> claves_favoritas(const Json& favoritos, std::string_view acc);

// `toggle_fav` on the list itself: removes every entry of `acc` with the item's key, or, when
// there is none, puts a new entry first. True when the item is a favourite afterwards.
bool alternar_favorito(Json& favoritos, const DatosItem& it, std::string_view acc);

}  // namespace catalogo
