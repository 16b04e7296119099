// What follows the end of a film or episode, decided from what the playback tick has read: a
// cut connection to reopen, the next queue entry, the next season, the what-to-watch-next card,
// a stop, or nothing; and whether the saved position is wiped. Pure; UI thread in practice.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "catalogo/item.h"

namespace fin_titulo {

using Json = nlohmann::ordered_json;

// Below this position an early end is not taken for a cut.
inline constexpr double CORTE_MIN_MS = 15000;
// Left of the length below which a short play still counts as watched to its end.
inline constexpr double CASI_FIN_MS = 30000;
// A title that has played this far past the point where it was cut is playing again: its next
// cut is retried automatically again.
inline constexpr std::int64_t JUEGA_OTRA_VEZ_MS = 30000;

// Whether an end reported for a film or episode is its real end: under 30 s left, or the
// position past 0.97. An absent value that must be compared gives false.
bool vod_fin_real(std::optional<double> longitud, std::optional<double> tiempo,
                  std::optional<double> posicion = std::nullopt);

enum class Fin { ninguno, corte, siguiente, temporada, tarjeta, detener };
const char* nombre(Fin f);

struct Entrada {
  bool terminado = false;  // the player reports "Ended"
  int token_play = 0;
  int fin_token = -1;  // the token whose end was handled already
  double last_length = 0;
  double last_time = 0;
  std::optional<double> posicion;  // 0..1; none when unreadable
  bool error = false;              // a playback error is flagged
  bool tick_bueno = false;         // this playback had a tick with a valid length and time
  TipoItem tipo = TipoItem::ninguno;  // a film or an episode
  bool hay_siguiente = false;      // the queue has an entry after the current one
  bool hay_temporada = false;      // a next season with episodes exists
  bool listas = false;             // suggestions are ready and not dismissed
  int cortes = 0;                  // automatic retries already made for this title
};

struct Decision {
  bool marcar = false;  // the end of this token counts as handled
  Fin fin = Fin::ninguno;
  bool aviso = false;  // a cut shown as a notice with a manual retry instead of retried alone
  bool borrar_progreso = false;
  bool operator==(const Decision&) const = default;
};

Decision decidir(const Entrada& e);

// Whether a title cut at `corte_ms` and now at `tm_ms` plays again.
inline bool juega_otra_vez(std::int64_t corte_ms, std::int64_t tm_ms) { return tm_ms >= corte_ms + JUEGA_OTRA_VEZ_MS; }

// --- next season of a series

// The seasons of a series as (season key, server's episode list), in season order.
using Temporadas = std::vector<std::pair<std::string, Json>>;
// One season's episode rows (a JSON list) from its key and episode list.
using HacerFilas = std::function<Json(const std::string& clave, const Json& episodios)>;
// A series as the end of its episodes needs it: its seasons and how to make their rows.
struct Serie {
  Temporadas temporadas;
  HacerFilas filas;
};

// The season after the one holding episode `id` (compared as text, so 123 and "123" match)
// that has rows: its rows and its first row. None when no season holds the episode or no
// later season has rows.
std::optional<std::pair<Json, Json>> siguiente_temporada(const Temporadas& temporadas, const HacerFilas& filas,
                                                         const std::string& id);

}  // namespace fin_titulo
