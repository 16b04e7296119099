// The program-wide search: which records a text finds and in what order.
//
// The text and every record's search text are normalised with cartelera::norm and split into
// words. Each word of the text must match a word of the record: equal (6 points), a prefix of
// it (4), or inside it when the word has two or more characters (2). A word of the text also
// matches neighbouring words of the record read as one, which is how titles split by a hyphen
// or a blank are typed ("spiderman" finds "Spider-Man", "colocolo" finds "Colo Colo"): equal
// to two or more of them joined (6), or to some of them joined followed by the start of the
// next (4); approximate and inside matches do not cross words. When fewer than 5 records
// match, every record is scored again also admitting approximate words (1 point): a word of 4
// to 7 characters one edit away from a record word or from its start, 8 or more characters two
// edits away. Records rank by their points, then by how the whole text sits in the search text
// (all of it, its start, the start of a later word), then shorter search texts first, then
// list order.
//
// With a year function, a text ending in a saga number N (1-99) that no match carries puts
// the N-th title by year of the saga (the records whose search text starts with the rest of
// the text) first.
#pragma once

#include <bit>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <type_traits>
#include <utility>
#include <vector>

#include "catalogo/item.h"

namespace busqueda {

// A channel's name unchanged; a film's or series' clean title, then its year when it has one.
// A record without type counts as a channel.
std::string clave_item(const ItemCatalogo& it);
// The year (1900-2099) ending the search text, or 0.
int anio_item(const ItemCatalogo& it);

// True when the two texts are at most `maximo` edits apart (insertion, deletion, substitution,
// swap of two neighbouring characters; optimal string alignment), comparing code points.
bool cerca_en_letras(std::string_view a, std::string_view b, int maximo);

// True when the normalised text holds at least 4 letters a-z and 0, 1 or 2 titles were found.
bool pide_alias(std::string_view texto, std::size_t n_titulos);

// `locales`, then each list of `extras` in turn, each record (by identity) once.
std::vector<const ItemCatalogo*> unir_alias(const std::vector<const ItemCatalogo*>& locales,
                                            const std::vector<std::vector<const ItemCatalogo*>>& extras);

namespace detalle {
using ClavePos = std::function<std::string(std::size_t)>;
using AnioPos = std::function<int(std::size_t)>;
// Positions (0..n-1) of the records `filtrar` returns, in result order.
std::vector<std::size_t> filtrar_posiciones(std::size_t n, const ClavePos& clave, std::string_view texto,
                                            std::optional<std::size_t> limite, bool ordenar, const AnioPos& anio);

template <class T>
const auto& registro(const T& x) {
  if constexpr (std::is_pointer_v<T>) {
    return *x;
  } else {
    return x;
  }
}
}  // namespace detalle

// The records of `items` that `texto` finds, best first (list order with `ordenar` false), cut
// to `limite`. A text with nothing to search for returns every record in list order, uncut.
// `clave` gives a record's search text and `anio` its year (nullptr: no saga rule); both
// receive the record itself, also when `items` holds pointers to records.
template <class T, class Clave, class Anio = std::nullptr_t>
std::vector<T> filtrar(const std::vector<T>& items, std::string_view texto, Clave&& clave,
                       std::optional<std::size_t> limite = std::nullopt, bool ordenar = true, Anio&& anio = nullptr) {
  detalle::AnioPos anio_pos;
  if constexpr (!std::is_null_pointer_v<std::remove_cvref_t<Anio>>) {
    anio_pos = [&](std::size_t i) { return static_cast<int>(anio(detalle::registro(items[i]))); };
  }
  const auto pos = detalle::filtrar_posiciones(
      items.size(), [&](std::size_t i) { return std::string(clave(detalle::registro(items[i]))); }, texto, limite,
      ordenar, anio_pos);
  std::vector<T> out;
  out.reserve(pos.size());
  for (std::size_t i : pos) out.push_back(items[i]);
  return out;
}

using ClaveItem = std::function<std::string(const ItemCatalogo&)>;
struct Primeros;
using AnioItem = std::function<int(const ItemCatalogo&)>;

// The search index of a list of records: their normalised search texts in one buffer, split
// into words over a shared vocabulary kept in byte order, with the records holding each word.
// Building it costs about as much as normalising every search text, spread over a few
// threads that end with the build (`clave` is called from several threads at once). A search
// runs on its caller's thread alone and starts none: it scores each distinct word once (the
// words starting with a query word are one run of the sorted vocabulary, those holding it
// further in come from one scan of the vocabulary's text), then looks only at the records
// holding the rarest word of the text, or at the records a recent text found when the new
// text only lengthens its words, as typing does. Immutable once built, but for small memos of
// recent words and hits; any number of threads may search it at once.
class Indice {
 public:
  // The caller keeps the records alive as long as the index. Without `primeras_teclas` the
  // tables of the one-character texts are left for preparar_primeras_teclas.
  Indice(std::vector<const ItemCatalogo*> items, const ClaveItem& clave, bool primeras_teclas = true);
  // The lists joined in order; the index keeps them alive.
  Indice(std::vector<ListaItems> listas, const ClaveItem& clave, bool primeras_teclas = true);
  ~Indice();
  Indice(Indice&&) noexcept;
  Indice& operator=(Indice&&) noexcept;

  const std::vector<const ItemCatalogo*>& items() const { return items_; }

  // Works out, once, the best hits of each one-character text over the whole index, which a
  // search with a limit then reads instead of scoring every record (a pass over them per
  // character, on a few helpers). Any thread, while others search: until they are whole,
  // such a search scores in full, with the same result.
  void preparar_primeras_teclas() const;

  // Some of the records, as a list view shows them: their places in the index, ascending, and
  // a bit per record. Searching a part finds what searching those records alone finds.
  struct Parte {
    std::vector<std::uint32_t> pos;
    std::vector<std::uint64_t> marcas;
    std::vector<std::uint32_t> antes;  // per block of 64 records, how many earlier ones are in
    bool tiene(std::uint32_t i) const { return (marcas[i / 64] >> (i % 64)) & 1; }
    // The place within the part of the index's record i, which is in it.
    std::uint32_t lugar(std::uint32_t i) const {
      return antes[i / 64] + static_cast<std::uint32_t>(std::popcount(marcas[i / 64] & ((1ull << (i % 64)) - 1)));
    }
  };
  // The part holding exactly `items`, records of the index in its order; null when one is not
  // among the index's records or they come in another order.
  std::shared_ptr<const Parte> parte(const std::vector<const ItemCatalogo*>& items) const;

  struct Tabla;

 private:
  friend std::vector<const ItemCatalogo*> filtrar_indice(const Indice&, std::string_view, std::optional<std::size_t>,
                                                         bool, const AnioItem&);
  friend std::vector<const ItemCatalogo*> filtrar_indice(const Indice&, const std::shared_ptr<const Parte>&,
                                                         std::string_view, std::optional<std::size_t>, bool,
                                                         const AnioItem&);
  friend Primeros primeros_indice(const Indice&, const std::shared_ptr<const Parte>&, std::string_view, std::size_t,
                                  const AnioItem&);
  void _marcar_tramos();
  std::vector<ListaItems> listas_;
  std::vector<const ItemCatalogo*> items_;
  // Runs of items_ in ascending address order, where a record's place is found by halving.
  std::vector<std::pair<std::uint32_t, std::uint32_t>> tramos_;
  // The places of the records of no kind, ascending (most lists have none): a count of a long
  // list's titles then reads no record.
  std::vector<std::uint32_t> sin_tipo_;
  std::unique_ptr<const Tabla> tabla_;
};

// The same list as filtrar over the index's records and search texts.
std::vector<const ItemCatalogo*> filtrar_indice(const Indice& ix, std::string_view texto,
                                                std::optional<std::size_t> limite = std::nullopt, bool ordenar = true,
                                                const AnioItem& anio = {});
// The same list as filtrar over the part's records alone, in the part's order.
std::vector<const ItemCatalogo*> filtrar_indice(const Indice& ix, const std::shared_ptr<const Indice::Parte>& parte,
                                                std::string_view texto,
                                                std::optional<std::size_t> limite = std::nullopt, bool ordenar = true,
                                                const AnioItem& anio = {});

// The first `cuantos` records of filtrar_indice over the part (no limit, ranked), and how many
// that whole list holds and how many of them have a type: what a long list shows first, for
// the cost of scoring its records without ranking them all.
struct Primeros {
  std::vector<const ItemCatalogo*> items;
  std::size_t total = 0, con_tipo = 0;
};
Primeros primeros_indice(const Indice& ix, const std::shared_ptr<const Indice::Parte>& parte, std::string_view texto,
                         std::size_t cuantos, const AnioItem& anio = {});

}  // namespace busqueda
