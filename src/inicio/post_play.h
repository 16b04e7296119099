// What to watch after a film, and the account's own "Más como esto" rows.
//
// Credits: a film of at least 40 minutes gets a credits window of 4 % of its length, clamped
// to 90 s .. 5 min, that runs to 5 s past the end.
//
// Suggestions for a title come in at most two rows:
//  - "Más de la saga": the other titles whose saga key (the clean title before ":" or " - ",
//    normalised, without trailing sequel marks such as "2", "iii", "parte 1", and without a
//    leading article) is the same, a longer one that starts with it ("ciudad perdida norte"),
//    or, for a base of 5 characters or more, a shorter one that it starts with. A title with
//    the very same key is no saga item unless one of the two shows a sequel mark or subtitle
//    (a remake is not a sequel). Ordered by year (titles without one last), then clean title.
//  - "Más de <category>" (or "Te puede gustar" when the category has no name, or an adult
//    one): the title's provider category, best rated and newest first, without the saga's
//    items and without `vistos`.
// Neither row holds the title itself nor another copy of it (same normalised clean title and
// year), nor, under parental control, adult titles. The saga row shows each clean title once
// (the earliest) and never the title's own, whatever the years: its tiles show the title alone.
//
// The text work per title is done once per catalogue in an `Indice`, so one suggestion costs
// map look-ups. Everything here is pure; an Indice never changes once built and may be read by
// any number of threads.
#pragma once

#include "catalogo/item.h"
#include "catalogo/secciones.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace post_play {

inline constexpr std::int64_t MIN_DUR_MS = 2400000;

// The credits window of a film `dur` ms long, none below MIN_DUR_MS.
std::optional<std::int64_t> umbral_ms(std::int64_t dur);
bool en_creditos(std::int64_t pos, std::int64_t dur);

std::string saga(std::string_view nombre);
bool misma_saga(std::string_view base, std::string_view b);
bool es_continuacion(std::string_view nombre);
// The rating as a number: 0 when missing, zero or unreadable.
double nota_item(const ItemCatalogo& it);
// Normalised clean title, "|", year: two items with the same key are copies of one work.
std::string clave_dup(const ItemCatalogo& it);
// Normalised clean title alone: two items with the same key read alike on a tile.
std::string clave_titulo(const ItemCatalogo& it);

// A row of suggestions: the reason shown as its tab, and the titles (copies of the
// catalogue's records) in display order.
struct FilaSugerencia {
  std::string motivo;
  std::vector<ItemCatalogo> items;
  bool operator==(const FilaSugerencia&) const = default;
};
using Fila = FilaSugerencia;

inline constexpr std::string_view MOTIVO_SAGA = "Más de la saga";

class Indice {
 public:
  // `items` point into a published list; `dueno`, when given, keeps that list alive as long
  // as the index.
  Indice(std::vector<const ItemCatalogo*> items, std::map<std::string, std::string> cat_nombre,
         std::shared_ptr<const void> dueno = nullptr);

  struct PorId {
    std::string clave;  // duplicate key
    std::string clave_titulo;
    std::string saga;
    bool cont = false;
    bool adulto = false;
    std::string titulo, anio;  // clean title and year
  };
  using Lista = std::vector<const ItemCatalogo*>;

  const std::vector<const ItemCatalogo*>& items() const { return items_; }
  const std::map<std::string, std::string>& cat_nombre() const { return cat_nombre_; }
  // Per id; null for an id the index does not hold.
  const PorId* de(const std::string& id) const;
  const Lista* por_titulo(const std::string& clave_titulo) const;
  const Lista* por_cat(const std::string& cid) const;
  // The items of every indexed saga key that misma_saga(base, key) accepts.
  Lista de_saga(const std::string& base) const;
  // Indexed saga keys, ascending (tests).
  std::vector<std::string> sagas() const;

 private:
  std::shared_ptr<const void> dueno_;
  std::vector<const ItemCatalogo*> items_;
  std::map<std::string, std::string> cat_nombre_;
  std::unordered_map<std::string, PorId> por_id_;
  std::map<std::string, Lista> por_saga_;  // keys of 3 characters or more, ordered
  std::unordered_map<std::string, Lista> por_cat_;
  std::unordered_map<std::string, Lista> por_titulo_;
};

// One index per section, for the section's current list: built at most once per published
// list and handed out to any thread.
class Indices {
 public:
  // The index of `lista`; nullptr when it is not built yet and `construir` is false, or the
  // list is missing or empty.
  std::shared_ptr<const Indice> de(Seccion sec, const secciones::Publicado& lista,
                                   const std::map<std::string, std::string>& cats, bool construir = true);

 private:
  std::mutex cerrojo_;
  std::map<Seccion, std::pair<const void*, std::shared_ptr<const Indice>>> por_sec_;  // guarded by cerrojo_
};

// The rows for `actual`. Without `indice` one is built from `items` and `cat_nombre`.
std::vector<FilaSugerencia> sugerir(const ItemCatalogo& actual, const std::vector<const ItemCatalogo*>& items,
                                    const std::map<std::string, std::string>& cat_nombre,
                                    const std::set<std::string>& vistos = {}, bool parental = false,
                                    std::size_t maximo = 8, const Indice* indice = nullptr);

}  // namespace post_play
