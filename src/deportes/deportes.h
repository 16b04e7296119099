// The data side of the multi-sport guide: sport keys and classification, guide entries and
// scoreboard records, the Spanish status texts, and the rules that join the three sources of
// the guide (the listings page, the sports API, the account's event channels).
//
// Classification: a competition text is tried against eight keyword rows in order (basketball,
// tennis, baseball, American football, hockey, motor, combat, others); a keyword counts only
// as a whole word (a-z, 0-9 and á é í ó ú ñ glue, anything else separates). No row: football.
//
// Matching: an event «A vs. B» has key words per side (words of three or more characters,
// generic team words dropped unless nothing else is left). Two events name the same teams when
// one side's key words are found among the other event's words (Spanish place names also by
// their English form when merging sources); tennis compares each side's last key word only.
//
// Every function here is pure except the two memos of claves_evento and palabras_eq, which are
// safe from any thread. The scoreboard fetches live in espn.h, the crests in escudos.h.
#pragma once

#include <array>
#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "catalogo/item.h"
#include "deportes/cartelera.h"
#include "deportes/cartelera_canales.h"
#include "deportes/estado_partido.h"
#include "deportes/hora_chile.h"

namespace deportes {

using Json = nlohmann::json;
using Fecha = std::chrono::year_month_day;

// ---- Sport keys and classification ----

struct Deporte {
  std::string_view clave;
  std::string_view nombre;
  std::string_view emoji;  // one code point
};
// The nine sport keys, in the order the guide's chips list them.
const std::vector<Deporte>& DEPORTES();
const Deporte* deporte(std::string_view clave);  // nullptr for any other text

struct FilaClaves {
  std::vector<std::string> claves;
  std::string deporte;
};
const std::vector<FilaClaves>& filas_claves();
const std::vector<std::string>& claves_futbol();

// Whether `texto`, lower-cased, holds one of `claves` (each trimmed) as a whole word.
bool calza(std::string_view texto, const std::vector<std::string>& claves);
// The sport of the first keyword row with a hit, else `defecto` (none when given none).
std::optional<std::string> clasificar(std::string_view competencia,
                                      std::optional<std::string> defecto = std::string("futbol"));

// The sport of a team from its known crest: a sport key, "seleccion" for a national side, or
// none. escudos::Escudos::deporte_de is the program's one; without one no team is known.
using DeporteDe = std::function<std::optional<std::string>(std::string_view nombre)>;
// The sport both sides of «A vs. B» (also « v », « x », « - ») agree on; one known side is enough.
std::optional<std::string> deporte_por_equipos(std::string_view titulo, const DeporteDe& deporte_de);
// The sport of an account event channel; always one of the nine keys.
std::string deporte_evento(std::string_view liga, std::string_view cat, std::string_view titulo,
                           const DeporteDe& deporte_de);

// ---- Guide entries and scoreboard records ----

// One event of the sports guide. The links point into the account's published live list,
// which the holder of the entry keeps alive.
struct EntradaGuia {
  std::string hora;  // "HH:MM" Chile time, or empty
  std::string evento;
  std::string competencia;
  std::string plataforma;
  std::string deporte;  // a sport key; may be empty for a row that has none
  cartelera::Canales enlaces;
  std::optional<std::string> torneo;  // tennis entries of the sports API only
  std::optional<std::string> cancha;
  bool operator==(const EntradaGuia&) const = default;
};

struct Extra {
  std::optional<std::string> torneo;
  std::optional<std::string> cancha;
};
EntradaGuia entrada_guia(std::string hora, std::string evento, std::string competencia, std::string deporte,
                     std::string plataforma = {}, const cartelera::Canales& enlaces = {}, Extra extra = {});

// One match of a day's scoreboards.
struct RegistroMarcador {
  std::string evento;
  std::string hora;
  std::string competencia;
  std::string deporte;
  std::string slug;  // "chi.1" of "soccer/chi.1"
  bool cara_a_cara = false;
  std::string logo_local, logo_visita;
  std::string nombre_local, nombre_visita;
  std::string sigla_local, sigla_visita;
  std::string marcador;
  EstadoPartido estado = EstadoPartido::ninguno;  // pre, in or post once read
  std::string detalle;
  Json periodo;  // as the answer gave it; null when absent
  std::string reloj;
  std::string liga_logo;
  std::string ronda;
  std::vector<std::string> paises;
  std::string texto;
  bool operator==(const RegistroMarcador&) const = default;
};

// One competition of a scoreboard answer that starts on the asked Chile day.
struct Competicion {
  const Json* e;  // into the answer, which the caller keeps
  const Json* c;
  hora_chile::FechaHora ini;  // Chile wall time
  std::vector<const Json*> lados;
  std::vector<std::string> nombres;
  std::string evento;
};
// Throws for an answer of the wrong shape (see espn.h); an absent answer gives nothing.
std::vector<Competicion> eventos_espn(const Json* j, Fecha dia);
// "2026-10-28T23:00Z" and other ISO 8601 date-times with an offset, as epoch seconds.
std::optional<double> instante_iso(std::string_view t);

// ---- Status and score texts ----

std::string estado_es(EstadoPartido estado, const Json& periodo = nullptr, const Json& reloj = "",
                      const Json& detalle = "", std::string_view deporte = "futbol", std::string_view hora = "",
                      bool hoy = true);
std::string linea_marcador(const Json& local, const Json& visita);
std::string sets_partido(const std::vector<const Json*>& lados);
std::string logo_equipo(const Json& x);
std::string nombre_equipo(const Json& x);
std::string sigla(std::string_view nombre, std::string_view oficial = "");
std::string sigla_equipo(const Json& x);

// ---- Time rules of the guide ----

// A Chile wall time as "HH:MM".
std::string texto_hhmm(hora_chile::FechaHora t);
// Minutes of "HH:MM": hours from the first two characters, minutes from the fourth and fifth
// (blanks around each and a sign allowed); none when unreadable.
std::optional<int> min_hora(std::string_view h);

// The fields the time rules read of a guide event.
struct Horario {
  EstadoPartido estado;
  std::string_view hora;
  std::string_view deporte;
  std::string_view competencia;
};
bool es_vigente(const Horario& e, bool es_hoy, int ahora_min);
bool en_juego(const Horario& e, bool es_hoy, int ahora_min);

// The sports day: the date of `t` minus six hours.
Fecha jornada(hora_chile::FechaHora t);
// The Chile time at which a listing's "HH:MM" falls on the current sports day. Throws
// std::invalid_argument for any other form.
hora_chile::FechaHora instante_hora(std::string_view hora, hora_chile::FechaHora ahora);

// ---- Matching ----

using Claves = std::array<std::vector<std::string>, 2>;
// The side key words of «A vs. B», or none. Shared, read-only results from a memo.
std::shared_ptr<const Claves> claves_evento(std::string_view evento);

// What the matching reads of an event: a guide entry or a record.
struct Lado {
  std::string_view hora;
  std::string_view evento;
  std::string_view deporte;
};
inline Lado lado(const EntradaGuia& e) { return {e.hora, e.evento, e.deporte}; }
inline Lado lado(const RegistroMarcador& r) { return {r.hora, r.evento, r.deporte}; }

bool equipos_iguales(const Lado& a, const Lado& b);
// The record of the same teams that starts closest to the entry, within `tolerancia` minutes
// (the first in list order on a tie), or nullptr.
const RegistroMarcador* marcador_de(const EntradaGuia& entrada, const std::vector<RegistroMarcador>& marcadores,
                                    int tolerancia = 15);

// The word signature of an event under one version of the alias tables: its words and their
// English equivalents. Shared, read-only results from a memo.
using Firma = std::vector<std::string>;  // sorted, unique
std::shared_ptr<const Firma> palabras_eq(std::string_view evento,
                                          const std::shared_ptr<const cartelera::TablasAlias>& tablas);
bool mismo_evento(const EntradaGuia& a, const EntradaGuia& b, const std::shared_ptr<const cartelera::TablasAlias>& tablas);
// The sources of one day merged into one entry per event, sorted by hour (empty last); the
// list at position `seguro` decides the sport.
std::vector<EntradaGuia> unir(const std::vector<std::vector<EntradaGuia>>& listas, std::size_t seguro = 1);

// ---- The account's event channels ----

// «21:00 ◘ A vs. B ◘ Liga ◘» channels of categories named "…EVENTO…" as today's entries in
// Chile time. `ahora` none: the Chile clock. The links point into `items`.
std::vector<EntradaGuia> eventos_cuenta(const cartelera::Canales& items, const cartelera::NombreCategoria& nombre_categoria,
                                        std::optional<hora_chile::FechaHora> ahora = std::nullopt,
                                        bool de_jornada = false, const DeporteDe& deporte_de = {});
std::vector<EntradaGuia> eventos_cuenta(const std::vector<ItemCatalogo>& items,
                                        const cartelera::NombreCategoria& nombre_categoria,
                                        std::optional<hora_chile::FechaHora> ahora = std::nullopt,
                                        bool de_jornada = false, const DeporteDe& deporte_de = {});

// ---- Channels related to an event ----

inline constexpr std::string_view CANCHA = "CANCHA";
inline constexpr std::string_view TORNEO = "TORNEO";
inline constexpr std::string_view EQUIPO = "EQUIPO";
inline constexpr std::string_view POSIBLE = "POSIBLE";

using Palabras = std::unordered_set<std::string>;
Palabras distintivas(std::string_view t, const std::vector<const Palabras*>& fuera);
cartelera::Canales por_equipo(std::string_view evento, const std::vector<const cartelera::CanalEvento*>& fijos,
                               std::string_view liga);
// Channels likely to carry the event though the account does not name it, with their tag,
// "CANCHA" and "TORNEO" (today only), then "EQUIPO", then "POSIBLE" when nothing else is known.
std::vector<std::pair<const ItemCatalogo*, std::string_view>> relacionados(const EntradaGuia& em,
                                                                           const cartelera::IndiceEventos& idx_ev,
                                                                           bool es_hoy, bool hay_exactos = false);

// ---- Plain search ----

// Entries whose event, competition and sport name hold the normalised text; `deporte` filters
// by sport when not empty.
std::vector<const EntradaGuia*> buscar(const std::vector<EntradaGuia>& entradas, std::string_view texto,
                                       std::string_view deporte = {});

}  // namespace deportes
