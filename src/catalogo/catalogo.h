// Catalogue text: clean titles, episode and category names, the adult-word rule, ratings,
// sort orders and the grouping of a channel's quality variants. Pure functions, safe on any
// thread.
#pragma once

#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include "catalogo/item.h"

namespace catalogo {

// (clean title, year) of a film, series or episode name. The year is four digits 1900-2099:
// the first one in round or square brackets, else one ending the name after a blank or "_".
// The clean title drops a leading "VOD" or platform prefix before "|", the year, bracketed
// notes holding a language, quality or platform word and such words at the end, and the
// characters " -|·:" at both ends; the collapsed name itself when nothing would remain.
std::pair<std::string, std::string> titulo_limpio(std::string_view nombre);

// Display title of an episode; `numero` is the episode number as text, or empty.
std::string episodio_limpio(std::string_view titulo, std::string_view numero);

// A provider category name without decorations, the word "VOD", empty brackets and shouting.
std::string categoria_limpia(std::string_view nombre);

// True when a title or category name names adult content.
bool es_adulto(std::string_view nombre);

// The rating with one decimal when it reads as a number above 0 and at most 10 (decimal comma
// or point), else "".
std::string nota_txt(std::string_view r);

// One record drawn uniformly among those rated at least 6.5 and below 9.95, else among all;
// nullptr for an empty list. `azar(n)` returns an index below n; by default a random engine.
const ItemCatalogo* sorpresa(const std::vector<const ItemCatalogo*>& items,
                             const std::function<std::size_t(std::size_t)>& azar = {});

// Stable sort by `modo`: "nota" (rating, then time added, both descending; 9.95 and more
// count as no rating), "az" (clean title case-folded), anything else by time added, newest
// first.
std::vector<const ItemCatalogo*> ordenar(const std::vector<const ItemCatalogo*>& items, std::string_view modo);

using Lector = std::function<std::string(std::string_view)>;
using Prueba = std::function<bool(std::string_view)>;

// The channel key of a name: `corto` of it, stripped, without a final quality tag, folded.
std::string clave_canal(std::string_view nombre, const Lector& corto);

// One row of a grouped live list: the entry that stands for the channel and every variant of
// the group, best quality first (the preferred one first when named), itself included. The
// variants list is one shared object per group.
struct Grupo {
  const ItemCatalogo* item = nullptr;
  std::shared_ptr<const std::vector<const ItemCatalogo*>> vars;
};

// Groups the quality variants of each channel (same channel key); event channels stay alone.
// Groups keep the order of their first member. `preferidas` maps a channel key to the id of
// the variant to put first. The records themselves are not changed. A large list is keyed on
// several threads: `corto`, `calidad` and `es_evento` may be called from them at once.
std::vector<Grupo> agrupar_canales(const std::vector<const ItemCatalogo*>& items, const Lector& corto,
                                   const Lector& calidad, const Prueba& es_evento,
                                   const std::map<std::string, std::string>& preferidas = {});

}  // namespace catalogo
