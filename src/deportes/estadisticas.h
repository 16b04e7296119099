// League statistics read from the sports API: league tables and tennis rankings, a team's
// calendar, the phases of a cup, the games in play with the provisional table they make, and
// the local and online searches.
//
// Fetching: every request goes through Estadisticas::consultar, which keeps the decoded answer of
// an address in memory for the caller's life (600 s for tables, calendars and cups, 25 s for
// games in play, an hour for searches). Only a 200 answer whose body is JSON counts: anything
// else returns none and leaves the stored answer untouched, and an expired answer is never
// served. The cache drops answers older than an hour once it holds 256 addresses, then the
// oldest ones.
//
// Reading: a missing, null or empty member takes its default and records without what they
// need are skipped. A member of another type than expected (an entry that is not an object, a
// list that is a number) makes the parser throw suelto::FormaInvalida; the fetching members
// catch it, log one line and return their empty result (none for tables and cups, an empty
// list for the rest), so the page shows nothing instead of a wrong table.
//
// Threads: the fetching members block and may run on several worker threads at once; the
// cache lock is held for one lookup or one store, never across a request. Answers are shared,
// immutable snapshots. The pure functions (parsers, en_vivo, buscar, norm...) touch only
// their arguments and the fixed catalogue.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "deportes/estado_partido.h"
#include "deportes/hora_chile.h"
#include "red/http.h"

namespace estadisticas {

using Json = nlohmann::json;
using Entero = std::int64_t;

// ---- Catalogue ----

struct LigaEstadisticas {
  std::string id;       // the API's league slug, unique in LIGAS
  std::string nombre;   // shown
  std::string deporte;  // one of DEPORTES
  std::string ruta;     // API sport "/" slug; the sport picks the columns
  bool ranking = false; // a tennis tour ranking instead of standings
  bool copa = false;    // a knock-out cup, shown by phases, no live table
  std::string grupo;    // regional heading of the league list, or empty

  bool operator==(const LigaEstadisticas&) const = default;
};

// The 53 leagues, in display order.
const std::vector<LigaEstadisticas>& LIGAS();
// The five sports, in the order the page offers them.
const std::vector<std::string>& DEPORTES();
// The row whose id is exactly `id`, or nullptr.
const LigaEstadisticas* liga(std::string_view id);

// (label shown, statistic name) pairs, by the API sport of the league's route.
using Columna = std::pair<std::string, std::string>;
std::vector<Columna> columnas(const LigaEstadisticas& l);

// Lower case, accents dropped, anything but a-z, 0-9 and the blank becomes a blank, blanks
// collapsed and trimmed. Letters without a decomposition ("ø", "ß") become blanks.
std::string norm(std::string_view s);
// The first "YYYY" or "YYYY-YY(YY)" of a season or league name, or "".
std::string temporada(std::string_view s);
// The picture of a team, athlete or country object: logos[0].href, a "http" logo text, the
// flag's href, a "http" flag text; else "". Anything that is not an object gives "".
std::string logo_de(const Json* o);

// ---- Tables and rankings ----

struct FilaPosiciones {
  std::string pos;                   // as shown
  std::string id;                    // team or athlete id; the key of its calendar
  std::string nombre;
  std::string logo;
  std::vector<std::string> valores;  // one per column of the table
  std::string zona;                  // Spanish zone of the row's note, or ""
  std::string color;                 // "#RRGGBB" of the zone, or ""
  Entero gf = 0;                     // points or goals for; breaks live ties
  std::string vivo;                  // live score of a team in play (provisional tables only)
  Entero sube = 0;                   // places gained in the provisional table

  bool operator==(const FilaPosiciones&) const = default;
};

FilaPosiciones nueva_fila(std::string pos, std::string id, std::string nombre, std::string logo,
                     std::vector<std::string> valores, std::string zona = {}, std::string color = {}, Entero gf = 0);

struct GrupoPosiciones {
  std::string nombre;  // empty when the answer has a single group
  std::vector<FilaPosiciones> filas;

  bool operator==(const GrupoPosiciones&) const = default;
};

struct TablaPosiciones {
  LigaEstadisticas liga;
  std::string temporada;                                 // "" for rankings
  std::vector<std::string> columnas;                     // labels
  std::vector<GrupoPosiciones> grupos;
  std::vector<std::pair<std::string, std::string>> leyenda;  // (colour, zone) in first-seen order

  bool operator==(const TablaPosiciones&) const = default;
};
using Tabla = std::shared_ptr<const TablaPosiciones>;

// Standings: one group per node (the answer's children, else the answer itself) that has
// entries; rows sorted by their numeric position, others last. Throws suelto::FormaInvalida.
TablaPosiciones parsear_tabla(const LigaEstadisticas& l, const Json& j);
// Rankings: the first 100 ranks of the first ranking, in the answer's order.
TablaPosiciones parsear_ranking(const LigaEstadisticas& l, const Json& j);
// Every row, group after group; none gives none.
std::vector<FilaPosiciones> filas(const TablaPosiciones* t);
std::string traducir_nota(std::string_view d);
std::string traducir_grupo(std::string_view n);
// The first row whose blank-free normalised name equals, holds or is held by the theme's;
// none for themes shorter than four characters so normalised.
const FilaPosiciones* equipo_del_tema(std::string_view nombre_tema, const TablaPosiciones* tabla);

// ---- Team calendars ----

struct PartidoEquipo {
  std::string fecha;  // ISO 8601 UTC as sent, or ""
  std::string rival;
  std::string rival_logo;
  bool local = false;
  std::optional<Entero> gf;  // finished matches only
  std::optional<Entero> gc;
  bool terminado = false;

  bool operator==(const PartidoEquipo&) const = default;
};

// Sorted by `fecha` (stable; empty dates first). Throws suelto::FormaInvalida.
std::vector<PartidoEquipo> parsear_calendario(const Json& j, std::string_view equipo_id);
std::optional<Entero> goles_lado(const Json* lado);
// "G", "E", "P", or "" when unfinished or a score is missing.
std::string resultado(const PartidoEquipo& p);
// The last `n` finished matches, newest first, and the first unfinished one.
std::pair<std::vector<PartidoEquipo>, std::optional<PartidoEquipo>> resumen(const std::vector<PartidoEquipo>& ps,
                                                                             std::size_t n = 5);
// An ISO 8601 UTC date of the API ("2026-03-08T23:00Z") as Chile civil time, or none.
std::optional<hora_chile::FechaHora> fecha_chile(std::string_view iso);

// ---- Cups ----

struct PartidoCopa {
  std::string fecha;  // ISO 8601 UTC as sent
  std::string local, logo_local, visita, logo_visita;
  std::string gl, gv;  // "" before the start
  deportes::EstadoPartido estado = deportes::EstadoPartido::ninguno;
  std::string detalle;
  std::string nota;    // in Spanish

  bool operator==(const PartidoCopa&) const = default;
};

struct FaseCopa {
  std::string nombre;
  std::vector<PartidoCopa> partidos;

  bool operator==(const FaseCopa&) const = default;
};

// The events (in gathering order) grouped by phase, latest phase first; events of another
// season than `temporada` (when given), repeated ids and those without two sides are skipped.
// Throws suelto::FormaInvalida.
std::vector<FaseCopa> parsear_copa(const std::vector<const Json*>& eventos,
                                   std::optional<Entero> temporada = std::nullopt);
// In play, then finished newest first, then the rest soonest first.
std::vector<PartidoCopa> ordenar_fase(const std::vector<PartidoCopa>& partidos);
std::string nombre_ronda(std::string_view slug);
std::string traducir_nota_partido(std::string_view n);
std::string gol_txt(const Json* x);

// ---- Live provisional table ----

struct PartidoEnJuego {
  std::string local;   // team ids
  std::string visita;
  Entero gl = 0;
  Entero gv = 0;
  std::string reloj;

  bool operator==(const PartidoEnJuego&) const = default;
};

// Games in state "in" with a home-marked side and another one. Throws suelto::FormaInvalida.
std::vector<PartidoEnJuego> parsear_en_juego(const Json& j);
// The official soccer table with the games in play counted as if they ended now, re-sorted by
// points, goal difference, goals for and official place; zones stay with the places. Returns
// `t` itself when nothing changes (no games, not a soccer table, no team of it playing).
Tabla en_vivo(const Tabla& t, const std::vector<PartidoEnJuego>& juegos);

// ---- Searches ----

struct EquipoEncontrado {
  std::string id;
  std::string nombre;
  const LigaEstadisticas* liga = nullptr;  // a row of LIGAS, never a cup

  bool operator==(const EquipoEncontrado&) const = default;
};

// Leagues whose name and sport hold the normalised query, in catalogue order, and rows of
// `tabla` whose name holds it, those that begin with it first. The rows point into `tabla`.
std::pair<std::vector<const LigaEstadisticas*>, std::vector<const FilaPosiciones*>> buscar(
    std::string_view q, const TablaPosiciones* tabla);
// Team hits of leagues of the catalogue (not cups), each league and team once. Throws
// suelto::FormaInvalida.
std::vector<EquipoEncontrado> parsear_busqueda(const Json* j);

// ---- Fetching ----

inline constexpr double TTL = 600;
inline constexpr double TTL_EN_JUEGO = 25;
inline constexpr double TTL_BUSQUEDA = 3600;
inline constexpr std::size_t MAX_DIRECCIONES = 256;
// Body bytes of one answer (a scoreboard, a table, a game): real ones are well under a
// megabyte, and a tree costs up to thirty times its text.
inline constexpr std::uint64_t TOPE_RESPUESTA = 4u << 20;

class Estadisticas {
 public:
  using Pedir = std::function<red::Respuesta(const red::Peticion&)>;
  using Respuesta = std::shared_ptr<const Json>;

  struct Config {
    std::string base = "https://site.api.espn.com";          // scheme and host of the API; a setting
    std::string busqueda = "https://site.web.api.espn.com";  // scheme and host of the team search
    std::string bundle;                                      // CA file; empty: the program's trust store
    Pedir pedir;                                             // empty: a plain client of its own
    std::function<double()> reloj;                           // PC clock, epoch seconds; empty: the system's
    std::function<std::chrono::year_month_day()> hoy;        // Chile date; empty: hora_chile::hoy
    std::function<void(const std::string&)> registrar;       // answers of the wrong shape; empty: nothing
  };

  Estadisticas();
  explicit Estadisticas(Config c);
  Estadisticas(const Estadisticas&) = delete;
  Estadisticas& operator=(const Estadisticas&) = delete;

  // base + "/apis/": every path but the search's hangs from it.
  std::string BASE() const;

  // The answer of `url` younger than `ttl`, else a fresh one; none on any failure.
  Respuesta consultar(const std::string& url, double ttl = TTL);
  std::size_t direcciones() const;

  Tabla tabla(const LigaEstadisticas& l);
  // Empty without a request for rankings, racing and an empty id.
  std::vector<PartidoEquipo> calendario(const LigaEstadisticas& l, std::string_view equipo_id);
  // The current scoreboard, then the season's years (at most the last two, never a year not
  // yet begun in Chile); none when the current scoreboard fails.
  std::optional<std::vector<FaseCopa>> copa(const LigaEstadisticas& l);
  // Empty without a request outside soccer and for cups.
  std::vector<PartidoEnJuego> en_juego(const LigaEstadisticas& l);
  // Empty without a request for queries of fewer than three normalised characters.
  std::vector<EquipoEncontrado> buscar_equipos(std::string_view q);

 private:
  double _reloj() const;
  void _registrar(const std::string& que) const;

  struct Guardada {
    double cuando;
    Respuesta j;
  };
  Config config_;
  mutable std::mutex cerrojo_;
  std::map<std::string, Guardada> cache_;  // guarded by cerrojo_; address -> last good answer
};

}  // namespace estadisticas
