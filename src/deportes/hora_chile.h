// The program's one clock: Chile civil time from the PC clock, a server offset and a zone
// rule of our own. The machine's time zone setting and zone database are never read, so
// every machine shows the same times. Every function may be called from any thread.
#pragma once

#include <chrono>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>

#include <nlohmann/json_fwd.hpp>

namespace red {
struct Respuesta;
}

namespace hora_chile {

using Microsegundos = std::chrono::microseconds;
// A calendar date and time of day read as Chile civil time, without zone.
using FechaHora = std::chrono::local_time<Microsegundos>;
using Hora = std::chrono::hh_mm_ss<Microsegundos>;

// Offsets in minutes relative to UTC.
inline constexpr int BASE = -240;    // winter
inline constexpr int VERANO = -180;  // summer
// Largest stored server offset trusted while the PC clock reads a plausible time (36 h).
inline constexpr double TOPE_GUARDADO = 129600;
// 2026-01-01 00:00:00 UTC: a PC clock that reads earlier than this is plainly wrong.
inline constexpr double HORA_IMPOSIBLE = 1767225600;

// Instants at which a UTC year returns to winter time (April) and moves to summer time
// (September), in epoch seconds.
struct Cortes {
  double baja;
  double sube;
};
Cortes cambios_de_hora(int anio);

// Offset in force at an instant (epoch seconds, fractions allowed): the remote list when one
// is installed and the instant is at or after its first entry, else the built-in rule.
int offset_min(double ts);
FechaHora de_ts(double ts);
// The instant of a Chile wall time. A repeated wall time gives its first (summer) reading;
// one that does not exist is read at the winter offset, which places it after the change.
double a_ts(FechaHora dt);

// The Chile zone. A wall time labelled with it converts to an instant through utcoffset.
class Chile {
 public:
  std::optional<std::chrono::minutes> utcoffset(std::optional<FechaHora> dt) const;
  std::optional<std::chrono::minutes> dst(std::optional<FechaHora> dt) const;
  std::optional<std::string> tzname(std::optional<FechaHora> dt) const;  // "-04", "-03"
  // `utc` holds UTC wall fields; the result holds the Chile wall fields of that instant.
  FechaHora fromutc(FechaHora utc) const;
};
inline constexpr Chile TZ{};

// Server offset in force, seconds (server clock minus PC clock); 0.0 when 60 s or less.
double desfase();
double ahora_ts();
FechaHora ahora();
std::chrono::year_month_day hoy();
Hora hora();
int minutos();  // 0 to 1439
std::string hhmm(double ts);
// A PC clock reading (a file time, say) turned into server-corrected time; values that are
// not greater than 0 come back unchanged.
double corregir(double ts_equipo);
std::optional<double> corregir(std::optional<double> ts_equipo);
int duracion_min(std::string_view deporte, std::string_view competencia = {});

// ---- Server offsets and remote rules ----

// Anchors the clock to a server time just received (epoch seconds), carried forward on the
// monotonic clock. Absent, zero, negative and non-finite values are ignored.
void anclar(std::optional<double> seg_servidor);
void soltar_ancla();
// Offset from profile sync, milliseconds: a number (truncated), a text holding a whole
// number, or null. Anything else counts as 0. Never throws.
void fijar_desfase_sync(const nlohmann::ordered_json& ms);
// Offset learnt from Date headers, seconds. Calls the persist callback when the value moved
// by more than 5 s. Throws std::invalid_argument for a value that is not a finite number or
// a text holding one; nothing changes then.
void fijar_desfase_date(double seg);
void fijar_desfase_date(const nlohmann::ordered_json& seg);
// The callback that stores a newly learnt Date offset (settings key "hora_desfase_date").
// It is called on the thread that learnt the offset; its exceptions are swallowed. An empty
// function removes it.
void instalar_persistir(std::function<void(double)> persistir);

// Offset from one exchange, or none when the inputs are implausible.
std::optional<double> desfase_de_date(std::optional<double> date_seg, std::int64_t edad, double t0, double t1);

// The hosts whose Date headers are trusted: the sports API's host (exact match) and the
// domain suffix shared by the back end's function hosts (must begin with a dot; empty: none).
void fijar_hosts_confiables(std::string host_api, std::string sufijo_backend);
bool host_ok(std::string_view h);

void aprender(const red::Respuesta& r, double t0, double t1);

// Installs the "hora_chile" offsets of the back end's rules record. True when a new remote
// list was installed; for a record without "hora_chile" (or null), whether one was in force
// (it is dropped). Any invalid record gives false and leaves the list in force.
bool aplicar_reglas(const nlohmann::ordered_json& reglas);

// Replaces the wall clock and the monotonic clock (seconds); nullptr restores the system's.
// For tests.
void fijar_relojes(double (*reloj)(), double (*reloj_fijo)());

}  // namespace hora_chile
