// The vendor back end's `ficha` function: what the IPTV provider does not send about a film
// or series (poster, IMDb code, cast, director, saga), a person's works, and other names of a
// title for the catalogue search. Only the clean title, year and type (or a person's name and
// role, or a search text) travel: no account data, no key.
//
// Caches: every accepted answer (status 200, a JSON object whose `ok` is not false) is held in
// memory for the run and on disk in `carpeta`, one file per request named by the MD5 hex of
// its key, written whole through a temporary file. A file is trusted 30 days, 1 day for an
// answer without data (no `fuente`, no `titulos`); the folder keeps at most MAX_ARCHIVOS files
// and none past 30 days (pruned as answers are written).
//
// Lanes: at most two card requests (`prioridad`, and `alias`) and two background requests
// talk to the back end at a time. An answer with `ok` false shuts the background lane for 60
// seconds. Every request has a 5 s connect, 8 s read and 15 s total deadline, so a trickling
// back end cannot hold a lane.
//
// The "Más como esto" rows (`mas_como_esto`) match the back end's works to the account's own
// titles (`calzan`: the same title or original title, year within one when both have one,
// one item per title and year) and add them to the local rows of post_play.
//
// Everything that may send blocks: background threads only. `clave_de_ficha`, `imdb_de`, `partes` and
// `caratula_en_cache` never use the network (the last reads at most one small file).
#pragma once

#include "app/json_valor.h"
#include "catalogo/item.h"
#include "inicio/post_play.h"

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace red {
class Cliente;
}

namespace ficha_extra {

using Json = app::Json;

// The function under the back end's address (the setting app::BACKEND).
std::string URL_FICHA();

struct Tiempos {
  std::chrono::milliseconds conexion{5'000};
  std::chrono::milliseconds lectura{8'000};
  std::chrono::milliseconds plazo{15'000};
};

inline constexpr double VIDA_S = 2'592'000;
inline constexpr double VIDA_VACIO_S = 86'400;
inline constexpr double PAUSA_FONDO_S = 60;
inline constexpr std::size_t MAX_ARCHIVOS = 4000;
inline constexpr std::size_t MAX_NOMBRES = 10;

// One work of an answer (`titulos`, or `saga`.`partes`): title, original title, year.
struct ObraFicha {
  std::string t, o, a;
  bool operator==(const ObraFicha&) const = default;
};

// cartelera::norm of the clean title of a catalogue name.
std::string clave_de_ficha(std::string_view nombre);
// The request key of a card: "f|movie|<title key>|<year>" or "f|tv|...".
std::string clave_ficha(std::string_view nombre, bool serie);
// The cache file of a request key.
std::filesystem::path archivo_de(const std::filesystem::path& carpeta, std::string_view clave);
// The IMDb code of an answer ("tt" and 5 to 10 digits), or "".
std::string imdb_de(const Json* j);
// The works of a list: objects with a non-empty `t`, members as texts.
std::vector<ObraFicha> partes(const Json* lista);
// An answer without data, whose file lives one day.
bool vacio(const Json& j);
// Removes the folder's files `vida` seconds old or older, then the oldest cache files beyond
// `maximo`. Failures are passed over.
void podar(const std::filesystem::path& carpeta, std::size_t maximo = MAX_ARCHIVOS, double vida = VIDA_S);
// A cache file's text read back: the answer, or none for anything but a JSON object.
std::optional<Json> leer_cache(std::string_view texto);

// The answer for the key `k` from memory, a fresh file, or one GET of `url`; none when there
// is none (failure, paused background lane, no back end). Throws for a folder that cannot be
// made and for an answer that is JSON but not an object.
std::optional<Json> pedir_ficha(const std::filesystem::path& carpeta, const std::string& k, const std::string& url,
                           red::Cliente& sesion, bool prioridad = true, bool exige_imdb = false,
                           const Tiempos& tiempos = {});
// The card of a title; an empty object when there is none.
Json datos(const std::filesystem::path& carpeta, red::Cliente& sesion, std::string_view nombre, bool serie = false,
           bool prioridad = true);
std::string imdb(const std::filesystem::path& carpeta, red::Cliente& sesion, std::string_view nombre);
std::vector<ObraFicha> persona(const std::filesystem::path& carpeta, red::Cliente& sesion, std::string_view nombre,
                               bool director = false, bool serie = false);
// The poster of a card already in memory or on disk (any age); "". Never sends.
std::string caratula_en_cache(const std::filesystem::path& carpeta, std::string_view nombre, bool serie = false);

// The names an answer gives for a query (already normalised): the texts of `nombres`, trimmed,
// without non-texts, empty ones, repeats and those equal to the query once normalised, at most
// MAX_NOMBRES; and whether to remember them (not when `ok` is false). Nothing for an answer
// that is not a JSON object with a list `nombres`.
std::optional<std::pair<std::vector<std::string>, bool>> nombres_de_respuesta(std::string_view cuerpo,
                                                                               std::string_view consulta_norm);
// Other names of `consulta` (none under 3 characters once normalised), remembered for the
// run. Any failure gives no names. Never throws.
std::vector<std::string> alias(std::string_view consulta, const std::string& url = URL_FICHA(),
                               const Tiempos& tiempos = {});

// Forgets every memory of the run and opens the background lane (tests).
void olvidar();

// --- "Más como esto"

using ListaPtr = std::vector<const ItemCatalogo*>;
// Title key to the account's items with that key, in catalogue order; null when none.
using MapaTitulos = std::function<const ListaPtr*(const std::string&)>;

// The account's items that are the works `ps`, in the order of `ps`. Without `por` a map is
// built from `items`.
std::vector<const ItemCatalogo*> calzan(const std::vector<ObraFicha>& ps, const ListaPtr& items,
                                        const std::set<std::string>& excluir = {}, MapaTitulos por = {},
                                        std::function<bool(const ItemCatalogo&)> vale = {});

// The back-end calls of mas_como_esto, replaceable in tests.
struct Fuentes {
  std::function<Json(std::string_view nombre, bool serie)> datos;
  std::function<std::vector<ObraFicha>(std::string_view nombre, bool director, bool serie)> persona;
};
Fuentes fuentes(const std::filesystem::path& carpeta, red::Cliente& sesion);

using AlAvanzar = std::function<void(const std::vector<post_play::FilaSugerencia>&)>;
inline constexpr std::size_t MAX_FILA = 12;

// The rows for a card or the end of a film: the local rows first through `al_avanzar` (when
// there are any), then the final rows through it and as the result: "Más de la saga", "Con
// <actor>", "Dirigida por <director>" (films), then the local rows left with 2 items or more;
// the local rows alone when none of these could be made.
std::vector<post_play::FilaSugerencia> mas_como_esto(const Fuentes& f, const ItemCatalogo& it, const ListaPtr& items,
                                                     const std::map<std::string, std::string>& cat_nombre,
                                                     bool parental = false, const std::set<std::string>& vistos = {},
                                                     const AlAvanzar& al_avanzar = {},
                                                     const post_play::Indice* indice = nullptr);

}  // namespace ficha_extra
