// Signal variants of a live channel: the same channel offered in several qualities, grouped by
// the live list into one row whose variants are one shared list.
//
// - Preferences: the setting `senal_pref` maps "<profile id>|<channel key>" to the id of the
//   variant the user chose; each profile sees only the entries under its own prefix (the main
//   profile's id is empty, so its keys begin with "|"). Keys without "|" are skipped.
// - Fallback rounds: when a variant does not open, the next one to try is the first of the
//   list, in list order, that was not tried in this round and did not fail less than 900 s
//   ago. A round belongs to one list object (its identity, not its content): a regrouped list
//   starts a new round, and so does the end of a round (a stream found playing).
// - The quality menu's rows: "<tag> · opción <n>", the preferred one starred, the playing one
//   checked, and "Volver a la mejor calidad" after a separator while a preference is stored.
// - The store of the groups (`Almacen`): which variants each queued or played item has, the
//   one table that the quality menu, the fallback rounds and the reconnection ladder read.
// Pure functions and a plain class; any one thread.
#pragma once

#include <nlohmann/json.hpp>

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

class ItemCatalogo;

namespace variantes {

inline constexpr double CAIDO_SEG = 900;

// The entries of `senal_pref` (any JSON; not an object counts as empty) for `perfil`:
// channel key -> preferred variant id.
std::map<std::string, std::string> preferencias(const nlohmann::ordered_json& senal_pref, std::string_view perfil);
std::string clave_pref(std::string_view perfil, std::string_view clave_canal);

struct Ronda {
  const void* lista = nullptr;  // identity of the variants list
  std::set<std::string> probados;
};

// The index in `ids` of the next variant to open, or none. `ronda` is the current round
// (none before the first), started afresh for another list; `actual` joins its tried ids.
// `caidos`: id -> epoch seconds of its last failure; `ahora` in epoch seconds.
std::optional<std::size_t> alternativa(std::optional<Ronda>& ronda, const void* lista, const std::vector<std::string>& ids,
                                       const std::string& actual, const std::map<std::string, double>& caidos,
                                       double ahora);

struct Fila {
  std::string texto;
  bool marca = false;       // the variant playing
  bool separador = false;
  bool mejor = false;       // "Volver a la mejor calidad"
  std::size_t indice = 0;   // the variant of a variant row
};

// The rows of the quality menu. `tags`: the quality tag of each variant's name, empty when it
// has none; `ids`: their ids; `actual`: the playing id; `pref`: the stored preference or empty.
std::vector<Fila> filas_calidad(const std::vector<std::string>& ids, const std::vector<std::string>& tags,
                                std::string_view actual, std::string_view pref);

// A channel's variants as the live list groups them, the row's own record first. The list
// object is shared by every variant of the group: its identity tells one grouping from another.
using Lista = std::shared_ptr<const std::vector<const ItemCatalogo*>>;
using Item = std::shared_ptr<const ItemCatalogo>;

// One group as the store hands it out: the list and what keeps its records alive.
struct Grupo {
  Lista lista;
  std::shared_ptr<const void> dueno;
  explicit operator bool() const { return lista != nullptr; }
  std::size_t size() const { return lista ? lista->size() : 0; }
  // The i-th variant as an item of its own, kept alive with the group's records.
  Item item(std::size_t i) const { return Item(dueno, (*lista)[i]); }
  std::vector<Item> items() const;
};

// The variants of the items queued or played in this run. An item is known by its record
// (the controls' view: the quality menu and the fallback rounds, which must not take another
// record's group for this one's) and, for the reconnection ladder, also by its id: a channel
// reached again through another record of the same id keeps the signals seen before. Every
// entry keeps its records alive. Bounded: past LIMITE entries the oldest state is dropped
// before more is stored.
class Almacen {
 public:
  static constexpr std::size_t LIMITE = 2000;

  // The rows of a new queue with their groups (a row without a group is left out). Each row's
  // own item keeps its group's records alive (they come from the same list).
  void poner_cola(const std::vector<std::pair<Item, Lista>>& filas);
  // `it` belongs to `g` from now on (a switch to another variant of the same group).
  void poner(const Item& it, const Grupo& g);
  // A group made of items held apart: the store keeps them.
  void poner_senales(const Item& it, const std::vector<Item>& senales);
  // `v` joins the group `de` belongs to (through `de`'s record, else its id); false, and
  // nothing stored, when `de` has none.
  bool unir(const Item& v, const ItemCatalogo& de);

  // The group stored with this very record, or none.
  Grupo de_registro(const ItemCatalogo* it) const;
  // The group of `it`'s record, else the last group stored under its id, or none.
  Grupo de_canal(const ItemCatalogo& it) const;
  std::size_t size() const { return por_registro_.size(); }

 private:
  struct Entrada {
    Item item;  // keeps the record (and so the key) alive
    Grupo grupo;
  };
  void _guardar(const Item& it, const Grupo& g);
  void _recortar(std::size_t llegan);
  std::map<const ItemCatalogo*, Entrada> por_registro_;
  std::map<std::string, const ItemCatalogo*> por_id_;  // id -> the record stored last with it
};

}  // namespace variantes
