// How relevant a sports event is for a Chilean audience: the relevance lists (adjustable by
// the vendor's remote rules), the level of an event by sport and competition, and the
// notices about the user's own team. Pure functions; the caller passes the time (`evaluar`
// reads the Chile clock only when its context has none).
#pragma once

#include <compare>
#include <cstddef>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "deportes/estado_partido.h"

namespace relevancia {

// One event: a guide entry plus what the matched scoreboard event adds.
struct EventoDeportivo {
  std::string evento;
  std::string competencia;
  std::string deporte;  // empty counts as "futbol" where the level is decided
  std::string hora;     // "HH:MM" or empty
  std::string torneo;
  std::string ronda;
  std::string liga;
  std::vector<std::string> paises;
  deportes::EstadoPartido estado = deportes::EstadoPartido::ninguno;  // the scoreboard's
  std::string detalle;
  bool con_canal = false;
  bool operator==(const EventoDeportivo&) const = default;
};

// The remotely adjustable tables, all in normalised form. Shared as immutable snapshots.
struct Tablas {
  std::map<std::string, std::map<int, std::vector<std::string>>> ligas;
  std::vector<std::string> grand_slam, masters_1000, majors_golf, nba_populares, clubes_grandes,
      chilenos;
  std::vector<std::pair<std::string, std::string>> clasicos;
};

// The built-in tables (normalised once).
const Tablas& base();
// The tables in force now; readers keep the snapshot they took for the whole evaluation.
std::shared_ptr<const Tablas> tablas();
// The built-in tables plus the `relevancia` entry of the remote rules map; anything malformed
// is skipped. Replaces the tables whole, so an empty map restores the built-in ones.
Tablas combinar(const nlohmann::ordered_json& reglas);
void aplicar_reglas(const nlohmann::ordered_json& reglas);

// The remote rules come from the vendor back end before every guide fetch.
using BuscadorReglas = std::function<std::optional<nlohmann::ordered_json>()>;
// Asks `buscar` for the rules map and applies it; a failed call counts as an empty map.
void actualizar(const BuscadorReglas& buscar);

extern const std::vector<std::string> SELECCION_CHILE;

std::string norm(std::string_view t);
bool pal(std::string_view texto, std::string_view frase);
std::optional<std::string> alguna(std::string_view texto, const std::vector<std::string>& frases);

std::vector<std::string> lados(std::string_view evento);
bool es_chile(std::string_view lado);
bool deportista_chileno(const Tablas& t, std::string_view texto, const std::vector<std::string>& paises = {});
// The stage of a cup that an event's texts name; ninguna when they name none.
enum class Ronda { ninguna, octavos, cuartos, semi, final };
Ronda ronda(std::string_view txt);
// The stage as a ranking's reasons name it: "final", "semi", "cuartos", "octavos"; "" for none.
std::string_view motivo_de(Ronda r);
std::optional<int> minutos(std::string_view h);
std::string texto(const EventoDeportivo& e);

struct Nivel {
  int nivel;
  std::string motivo;
  bool operator==(const Nivel&) const = default;
};
Nivel nivel_deporte(const Tablas& t, const EventoDeportivo& e, std::string_view texto, Ronda ctx_ronda);
// With the stage and text computed as the evaluation does.
Nivel nivel_deporte(const Tablas& t, const EventoDeportivo& e);

// ---- Bonuses, evaluation and the home lists ----
//
// Within one level, bonus points rank events: in play 30 or starting within the hour 15, a
// classic pairing 12, big clubs 8 (12 when both sides are one), final 10, semi-final 7,
// quarter-final 4, a favourite sport 6. The sort key orders by group (has a channel, has
// none, finished), level, more points, nearer start (before or after), normalised title.
//
// `evaluar` takes one snapshot of the tables for the whole evaluation, so it may run on any
// thread while `aplicar_reglas` replaces them; `ordenar` takes one for the whole list.

// The effective state of an event: a scoreboard state, or one the clock gives.
using Estado = deportes::EstadoPartido;
using deportes::estado_de;
using deportes::nombre;

// An event the scoreboard still shows as not started although its hour has come.
enum class Fase { ninguna, por_comenzar, demorado };
std::string_view nombre(Fase f);  // "porComenzar", "demorado" or ""

inline constexpr int MIN_POR_COMENZAR = 30;
// Scoreboard details (the whole text, trimmed and lower-cased) under which a late event gets
// no phase.
inline constexpr std::string_view PRE_ANULADOS[] = {"postponed", "canceled",  "cancelled", "suspended",
                                                    "delayed",   "rain delay", "abandoned"};
inline constexpr int MIN_VER_AHORA = 30;
inline constexpr std::size_t MAX_MAS_TARDE = 16;

struct Bonos {
  int puntos = 0;
  std::vector<std::string> motivos;  // in the order earned
};
// `ls` the sides of a head-to-head (or empty), `ctx_ronda` the stage, `falta` minutes to the
// start (negative once it has passed; none without a start time).
Bonos bonos(const Tablas& t, const std::vector<std::string>& ls, Ronda ctx_ronda, Estado estado,
            std::optional<int> falta);

struct ContextoRelevancia {
  std::optional<int> ahora;                // minutes since Chile midnight; none: the Chile clock
  std::vector<std::string> tu_equipo;      // names of the user's team; empty: none
  std::set<std::string> deportes_pref;     // sport keys that earn the favourite bonus
};

struct Clave {
  int grupo = 1;  // 0 with a channel, 1 without, 2 finished
  int nivel = 4;
  int menos_puntos = 0;
  int cercania = 9999;  // |minutes to the start|, 9999 without a start time
  std::string titulo;   // normalised event title
  auto operator<=>(const Clave&) const = default;
};

struct ResultadoRelevancia {
  int nivel = 4;  // 0 the user's team, 1 most relevant to 4
  Clave clave;
  Estado estado = Estado::ninguno;
  bool tu_equipo = false;
  std::vector<std::string> bonos;
  std::string motivo;
  Fase fase = Fase::ninguna;
  bool operator==(const ResultadoRelevancia&) const = default;
};

ResultadoRelevancia evaluar(const Tablas& t, const EventoDeportivo& e, const ContextoRelevancia& ctx = {});
// With the tables in force now.
ResultadoRelevancia evaluar(const EventoDeportivo& e, const ContextoRelevancia& ctx = {});

// `estado_espn` the scoreboard's own state as the event carries it.
Fase fase_sin_arrancar(Estado estado_espn, std::string_view detalle, std::optional<int> ini, int ahora);
// Whether watching now is the useful action (else a reminder). No `estado` means the event's
// own.
bool puede_ver_ahora(const EventoDeportivo& e, int ahora_min, Estado estado = Estado::ninguno);
// Whether the reminder bell applies: not started (pre or no state) and starting later.
bool recordable(Estado estado, std::optional<int> hora_min, std::optional<int> ahora_min);

// One event with its evaluation. The event is the caller's and must outlive the pair.
struct Par {
  const EventoDeportivo* e;
  ResultadoRelevancia r;
};
// Every event evaluated, most relevant first; equal keys keep their input order.
std::vector<Par> ordenar(const std::vector<EventoDeportivo>& eventos, const ContextoRelevancia& ctx = {});
// The carousel, at most `n` pairs of `ordenados` (which must stay alive): unfinished events
// (all of them when every one has finished), only those with a channel when there are any,
// no level 4 while a level 2 or better remains, and at most `max_mismo` of one sport while an
// event of another sport with level 2 or better is still waiting further down.
std::vector<const Par*> destacados(const std::vector<Par>& ordenados, int n = 5, int max_mismo = 3);
// "En vivo ahora": in play, then about to start; input order within each.
std::vector<const Par*> en_vivo_rel(const std::vector<Par>& pares);
// "Más tarde hoy": the `maximo` most relevant events still to come (late ones included), then
// shown late ones first, each group by start time, ties in relevance order.
std::vector<const Par*> mas_tarde_rel(const std::vector<Par>& pares, std::size_t maximo = MAX_MAS_TARDE);

// ---- Own team and notices ----
inline constexpr int AVISO_ANTES_MIN = 10;
inline constexpr int AVISO_DIARIO_DESDE = 8;
inline constexpr int AVISO_DIARIO_HASTA = 21;

struct MiEquipo {
  std::vector<std::string> nombres;
  std::optional<std::string> club;
};
MiEquipo mi_equipo(std::string_view tema, std::string_view fav_nombre = {});
bool es_tu_equipo(std::string_view evento, const std::vector<std::string>& nombres);

// What the notices read of a guide entry.
struct EntradaAviso {
  std::string evento;
  std::string hora;
  Estado estado = Estado::ninguno;
  std::string deporte;
  std::string competencia;
};
std::string clave_aviso(const EntradaAviso& e);
const EntradaAviso* aviso_equipo(const std::vector<EntradaAviso>& entradas,
                                 const std::vector<std::string>& nombres, int ahora_min,
                                 const std::set<std::string>& avisados);
std::string titulo_aviso(std::string_view club, int falta);
const EntradaAviso* aviso_diario_elegir(const std::vector<EntradaAviso>& entradas,
                                        const std::vector<std::string>& nombres, int ahora_min);
bool debe_avisar_diario(std::string_view hoy_iso, std::string_view ultimo_iso, bool activado,
                        bool hay_club, int hora);
std::string texto_aviso_diario(std::string_view club, std::string_view hora);

}  // namespace relevancia
