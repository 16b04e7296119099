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
// Pure functions; any thread.
#pragma once

#include <nlohmann/json.hpp>

#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <vector>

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

}  // namespace variantes
