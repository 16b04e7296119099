// Profile sync, the client's rules. Each device sends the back end a sync document of one
// Xtream account and applies the merged document it gets back; the client never merges two
// documents itself.
//
// The document ("perfiles" keyed by profile key, optional "familia"):
// - Profile key: "" for the main profile, else `norm` of the name, so profiles match across
//   devices by name, not by their local ids.
// - A live entry carries the profile's attributes, its change sets `fav` and `mi` (item id ->
//   [alta, baja], alive while alta > baja strictly), recent channels `rec`, positions `avance`,
//   removals `fuera`, history wipe `hist`, and the stamps `alta`, `attr_ts`, `uso_ts`.
// - A deletion mark carries `nombre` and `borrado`; it stays deleted while `alta` <= `borrado`.
//
// Outgoing: `locales` takes a snapshot of what every profile holds on this PC; `saliente`
// compares it with the shadow (the last merged document) to say what was added and removed
// here since then. Incoming: `aplicar` (profiles, favourites, recents, positions, removals,
// sports), `aplicar_familia` and `tema_activo`.
//
// Every time is epoch milliseconds passed in by the caller (0: none, or since always). The
// settings are the plain document of the settings object (top level, `por_perfil` boxes
// addressed directly). The outgoing functions change nothing they are given; the applying
// ones change `cfg` in place and never save, so a caller that wants all-or-nothing applies to
// a copy and swaps it in. A value of the wrong kind where a number is read throws
// std::invalid_argument. No state: any thread.
#pragma once

#include "app/tipo_item.h"
#include "perfiles/perfiles.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace sync_perfiles {

using Json = nlohmann::ordered_json;

inline constexpr std::int64_t USO_CADA_MS = 3'600'000;
inline constexpr std::size_t MAX_REC_LIVE = 20;
inline constexpr std::size_t MAX_AVANCE = 80;
inline constexpr std::size_t LARGO_CLAVE = 40;

// --- reading values as the document and the settings hold them
// A whole number: missing, null, false and empty values are 0, decimals are cut toward zero,
// texts must hold a whole number. Anything else throws std::invalid_argument.
std::int64_t entero(const Json& v);
std::int64_t entero(const Json& o, std::string_view k);
// Text: null "", texts as they are, numbers in their shortest decimal form, booleans "True"
// and "False" (the form the stored documents were written with).
std::string texto_de(const Json& v);

// --- keys, deletion marks, change sets
// Lower case (full mapping), trimmed, canonical decomposition without nonspacing marks, white
// space runs made one blank, at most LARGO_CLAVE code points.
std::string norm(const Json& s);
// "" for the main profile; a name that normalises to nothing keys by its lower-cased text
// behind "~", never as the main profile.
std::string clave(const perfiles::RegistroPerfil& p);
bool muerto(std::string_view k, const Json& o);
std::set<std::string> muertos(const Json& doc);
// The change set of the ids alive here against the shadow's: new ones stamped [ahora, baja],
// ones gone stamped [alta, ahora], the rest copied. Alive ids first, then the shadow's others.
Json conjunto(const std::vector<std::string>& local, const Json& sombra, std::int64_t ahora);
// `bu` (server base "|" user name) and the profile suffix.
std::string clave_de_cuenta(std::string_view bu, std::string_view pid);
// (kind, id) when the progress key is a film ("vod:") or episode ("ep:") position of `pid`.
std::optional<std::pair<TipoItem, std::string>> de_perfil(std::string_view clave_prog, std::string_view pid);
// A profile's mascot sports ("kuvo_deportes" of its box, else the household's), sorted, unique.
std::vector<std::string> dep_de(const Json& cfg, std::string_view pid);
void fijar_dep(Json& cfg, std::string_view pid, const std::vector<std::string>& v);

// --- the local snapshot
struct DatosPerfilLocal {
  perfiles::RegistroPerfil perfil;
  bool activo = false;
  std::string tema;
  std::vector<std::string> dep;
  Json fuera = Json::object();  // sync item id -> ms
  std::int64_t hist = 0;
  std::vector<std::string> fav;                           // channel ids
  std::vector<std::string> mi;                            // "m"/"s" + id
  std::vector<std::pair<std::string, std::int64_t>> rec;  // newest first
  Json avance = Json::object();                           // "m"/"e" + id -> EntradaAvance
};
// By value; objects compare whatever the order of their members.
bool operator==(const DatosPerfilLocal& a, const DatosPerfilLocal& b);

// One entry per profile of the list, in its order (main profile first).
using Locales = std::vector<DatosPerfilLocal>;
Locales locales(const Json& cfg, std::string_view bu, std::string_view activo);
const DatosPerfilLocal* buscar_local(const Locales& locs, std::string_view pid);

// --- the outgoing document
Json atributos_perfil(const perfiles::RegistroPerfil& p, std::string_view tema = "", std::vector<std::string> dep = {});
std::int64_t alta(std::string_view k, const Json* s, bool hay_sombra, std::int64_t creado, std::int64_t ahora);
// `sombra`: the last merged document, or none. `borrados`: key -> [name, ms] removed here;
// `creados`: key -> ms created here; `familia`: the family block, or none.
Json saliente(const Locales& locs, const Json* sombra, std::int64_t ahora, const Json& borrados = Json::object(),
              const Json* familia = nullptr, const Json& creados = Json::object());

// --- applying a merged document
// The loaded catalogue's item ("t", "id", "n", "icon", "ext", "cid") of that kind and id.
using BuscarItem = std::function<std::optional<Json>(TipoItem t, std::string_view id)>;

// The live keys of a change set, newest alta first; equal ones in local order, unknown after.
std::vector<std::string> vivos_en_orden(const Json& conj, const std::vector<std::string>& orden_local);
// A favourites/recents record of the item for account key `acc`; none for none.
std::optional<Json> elemento_de(const std::optional<Json>& it, std::string_view acc);
void aplicar_recientes(Json& cfg, std::string_view a, const Json& o, const BuscarItem& buscar_item);
void aplicar_avance(Json& cfg, std::string_view a, std::string_view pid, const Json& o);
void aplicar_borrados(Json& cfg, std::string_view a, std::string_view pid, const Json& o);

// The number of the document's live profiles that ended with a local profile. `locs`: the
// snapshot of the profiles that still exist; `quitados`: keys removed here, not brought back.
int aplicar(const Json& doc, Json& cfg, std::string_view bu, const BuscarItem& buscar_item, const Locales& locs,
            const std::set<std::string>& quitados = {});
// The club theme the document carries for profile `pid` of this PC ("" for none).
std::string tema_activo(const Json& doc, const Json& cfg, std::string_view pid);
// PIN and parental switch copied in; true when either changed. The stamp never moves back.
bool aplicar_familia(const Json& doc, Json& cfg);

}  // namespace sync_perfiles
