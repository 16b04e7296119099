// Match reminders: the key that names a marked match and what the 30 s tick decides.
//
// A key is "YYYY-MM-DD|HH:MM|event" in Chile civil time; readers split it at the first two
// "|" only, so the event text may hold more. The tick walks a profile's list of records
// ({"k", "ev", "avisado", "a10"}) against the clock it is given: a notice 10 minutes before
// the start (none when a minute or less is left), one at the start, and the record dropped
// 3 hours after the start or when its key does not read. The time left is an instant minus an
// instant (the caller's converter of Chile wall times), so a clock change between now and the
// match does not move the notice. Plain functions, any thread.
#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace recordatorios {

using Json = nlohmann::ordered_json;
// Chile wall time to epoch seconds.
using ATs = std::function<double(std::chrono::local_seconds)>;

inline constexpr double ANTES_S = 600;     // the early notice
inline constexpr double OLVIDO_S = 10800;  // a record is dropped this long after the start

std::string rec_clave(std::chrono::year_month_day dia, std::string_view hora, std::string_view ev);

// Minutes since midnight of characters 1-2 (hours) and 4-5 (minutes); -1 when either pair is
// not a number. The third character is not looked at and no range is checked.
int min_hora(std::string_view h);

struct Clave {
  std::chrono::year_month_day dia;
  std::string hora;  // the hour field's first five characters
  std::string ev;    // everything after the second "|"
};
// The three fields of a key; nullopt when there are fewer than three or the date is no date.
std::optional<Clave> partir(std::string_view k);

// The start of the match a key names, as a Chile wall time. The hour is one or two digits, a
// colon and two digits (23:59 at most); what follows them is ignored.
std::optional<std::chrono::local_seconds> inicio(std::string_view k);

// Whole minutes shown for `falta` seconds left: the nearest (a half to the even one), at least 1.
int minutos_faltan(double falta);

struct Aviso {
  std::string ev;
  std::string hora;  // the hour field's first five characters
  int faltan = 0;    // 0: the start notice
  std::string clave;  // the record's key: the match the notice opens in the guide
};

struct ResultadoTic {
  bool cambio = false;  // the list must be stored
  Json lista = Json::array();
  std::vector<Aviso> avisos;  // in list order
};

ResultadoTic tic(const Json& lista, double ahora_ts, const ATs& a_ts);

// The first instant (epoch seconds) at which `tic` would change the list or give a notice: a
// record's early notice, its start notice or its drop, whichever comes first; 0 when a key does
// not read (due at once); nullopt for a list with nothing left to do.
std::optional<double> proximo(const Json& lista, const ATs& a_ts);

}  // namespace recordatorios
