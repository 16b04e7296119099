// Recent searches: the setting "busquedas", a map from account key to at most MAX texts,
// newest first, as typed but trimmed; no two of one list equal once case-folded. Pure over
// the settings value.
#pragma once

#include "catalogo/claves.h"

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace busquedas {

inline constexpr std::size_t MAX = 8;

// The texts of `acc`; empty when the setting or its entry is missing or not a list.
std::vector<std::string> lista(const catalogo::Json& busquedas, std::string_view acc);

// Puts `txt` (trimmed) first in the list of `acc`, dropping its case-folded equals and
// keeping MAX. Texts under 2 characters are not kept: false, and nothing changes. A missing
// or broken setting becomes a map.
bool guardar(catalogo::Json& busquedas, std::string_view acc, std::string_view txt);

// Forgets the list of `acc`; false when there was none.
bool borrar(catalogo::Json& busquedas, std::string_view acc);

}  // namespace busquedas
