// The state of the catalogue sections (live channels, films, series) and the rules that turn
// the server's two answers of a section into it: the parental filter, the category rows, the
// groups by category, when a section loads, and what a quiet refresh does with its answers.
//
// A section's lists are published as one immutable snapshot (Contenido) and replaced whole;
// the search index, the picture workers and the suggestion index read them from other
// threads. Each publication takes a new number from one catalogue-wide counter, which is how
// an index knows the lists it was built from. Pure but for that counter; any thread.
#pragma once

#include "catalogo/item.h"
#include "catalogo/seccion.h"
#include "catalogo/xtream.h"

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace secciones {

using Json = nlohmann::json;

// One row of a category column, in the server's order.
struct FilaCategoria {
  std::string id;
  std::string n;
  std::size_t count = 0;  // records of the section in that category, at least 1
  bool operator==(const FilaCategoria&) const = default;
};

// One published version of a section's lists.
struct Contenido {
  ListaItems base;                          // every record as the server (or the cache) gave it
  std::vector<const ItemCatalogo*> items;   // those shown, in server order, into *base
  std::vector<FilaCategoria> cats;
  std::unordered_map<std::string, std::vector<const ItemCatalogo*>> por_cat;
  std::uint64_t version = 0;  // 0 only for the empty lists of a fresh state
};
using Publicado = std::shared_ptr<const Contenido>;

// The empty lists of a fresh section, shared.
const Publicado& vacio();
// A number no earlier publication of this process had.
std::uint64_t nueva_version();

// A section in the window: its lists and the two flags of its loading.
struct EstadoSeccion {
  Publicado lista = vacio();
  bool cargado = false;   // processed at least once since the state was made
  bool cargando = false;  // a download without a cached copy is running

  const std::vector<const ItemCatalogo*>& items() const { return lista->items; }
  const std::vector<FilaCategoria>& cats() const { return lista->cats; }
};
// Each media section's state, by its section.
using PorSeccion = std::map<Seccion, EstadoSeccion>;

// What processing gives: the new lists, the category names to record under (section, id),
// and whether the parental filter could not know the adult categories.
struct Procesado {
  Publicado contenido;
  std::vector<std::pair<std::string, std::string>> nombres;  // (category id, name)
  bool filtro_ciego = false;
};

// The section's category answer (any JSON value) and its records. With `parental` on, records
// of categories whose name is adult, and records whose own name is adult, are left out, and
// so are those categories. When `parental` is on and the category answer is not a list, the
// adult categories cannot be known: every record is left out (filtro_ciego).
Procesado procesar(const Json& cats, ListaItems items, bool parental);

// The status line of a section hidden by the parental filter.
inline constexpr std::string_view FILTRO_CIEGO =
    "Control parental: no se pudieron leer las categorías, así que esta sección queda oculta.";

// ---- loading (the window's cargar_seccion and actualizar_desde_red)

enum class Carga {
  nada,         // loaded or loading already
  desde_cache,  // show the copy now, then refresh quietly
  descargar,    // download behind the loading overlay
};
Carga decidir_carga(const EstadoSeccion& e, bool hay_copia);

// A section's two answers as they came: the category answer read as JSON (discarded when it
// was not JSON), its text as it goes to the cache, and the records of the entry answer
// (nothing when it was not a list of entries, for instance an error object).
struct Respuestas {
  Json cats = Json(Json::value_t::discarded);
  std::string cats_txt;
  std::optional<std::vector<ItemCatalogo>> items;
  std::string huella;        // cache::huella_lista of the entry answer
  bool como_previo = false;  // that answer is the one the shown copy was read from: not read again
};
// The category answer read: Latin-1 bytes read as such, and a bad escape or a raw control
// character in a name mended as texto::leer_json mends it, the text rewritten likewise so
// that the copy on disk holds what was read. Discarded when the answer is no JSON.
Json leer_categorias(std::string& cats_txt);
// Asks the server for the section's category action, then its entry action. Raises what the
// client raises. Never on the UI thread. When the entry answer's fingerprint is
// `huella_previa` (not empty), its records are not made again (`como_previo`). With a folder
// `aparte` as well, the entry answer goes into an unnamed file there as it arrives, so that
// an answer like the one before is never held in memory; another is read back from it, and
// one that could not be set aside whole has no records. Without a file there, as without.
Respuestas bajar(const xtream::Cliente& cli, const xtream::Cuenta& cuenta, std::string_view seccion,
                 std::string_view huella_previa = {}, const std::filesystem::path& aparte = {});

// A download without a cached copy: answers that are not lists of entries (or a category
// answer that is not JSON) are a failure, never a loaded empty section, and never cached.
// Throws app::ApiError(xtream::SIN_DATOS) for them; otherwise the lists to process.
struct Listas {
  Json cats;
  ListaItems items;
};
Listas validar_descarga(Respuestas r);

// The cached copy just shown, against which a quiet refresh compares.
struct Previo {
  Json cats;
  ListaItems items;
  std::string huella;  // of the entry answer its records were read from, when known
};

// What a quiet refresh does with its answers.
struct Refresco {
  bool guardar = false;   // write the answers to the cache
  bool procesar = false;  // process and redraw them: they differ from the copy
  bool operator==(const Refresco&) const = default;
};
// Nothing when the entry answer is not a non-empty list or the user name changed (`mismo_usuario`
// false); otherwise the cache is written, and the lists are processed only when they differ
// from `previo` (JSON equality of the category answers, equal records in the same order). An
// answer `como_previo` has the previous records; only its category answer may differ.
Refresco decidir_refresco(const Respuestas& r, bool mismo_usuario, const Previo& previo);

// ---- trending suggestions

// The first `por_categoria` records of every category of `secciones` (in that order) whose
// name in capitals contains `palabra`; a record in two such categories comes twice.
std::vector<const ItemCatalogo*> sugerencias(const PorSeccion& datos, std::string_view palabra = "TENDENCIA",
                                             const std::vector<Seccion>& secciones = {Seccion::peliculas,
                                                                                      Seccion::series},
                                             std::size_t por_categoria = 24);

}  // namespace secciones
