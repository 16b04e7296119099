// What the player decides when an item is opened, watched and left, without a window or a
// media library: the stream address, the containers to try and in which order, where a film
// resumes and what is saved when it is left, the fallback chain after the last container, the
// first-picture watchdog's pass, queue steps, durations, the programme on air, the sleep
// timer's rows and the episode numbers read from an episode's sub line. Plain functions of
// their arguments; any thread.
#pragma once

#include "app/tipo_item.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace apertura {

using Json = nlohmann::ordered_json;

// ---- addresses and containers

// The address path segment of an item kind: "live" for a channel, "movie" for a film, "series"
// for an episode; none for any other kind (series rows and the empty kind are never played).
std::optional<std::string_view> segmento(TipoItem tipo);
bool reproducible(TipoItem tipo);

// base "/" segment "/" user "/" password "/" id "." ext. User and password are
// percent-encoded from UTF-8 (all but ASCII letters, digits and "-._~", so "/" is %2F and a
// blank %20); base, id and ext go as they are. Throws std::invalid_argument for a kind
// without a segment. The result carries the account's secrets: never log it.
std::string url(std::string_view base, TipoItem tipo, std::string_view user, std::string_view pwd,
                std::string_view id, std::string_view ext);

// Containers to try, the first first: a live channel gets a copy of the account's `formatos`;
// a film or episode its own extension in lower case ("mp4" when empty), then "mp4" and "mkv"
// without repeating it.
std::vector<std::string> intentos(TipoItem tipo, std::string_view ext, const std::vector<std::string>& formatos);

// ---- resume points

inline constexpr int64_t UMBRAL_RETOMAR_MS = 15000;  // positions up to this are neither resumed nor saved
inline constexpr int64_t MARGEN_FIN_MS = 30000;      // closer than this to the end counts as finished

struct Retomar {
  int64_t desde_ms = 0;  // where playback resumes at the first picture; 0: from the beginning
  bool retomado = false;  // the "from the start" pill may be offered
  bool borrar = false;    // the saved entry goes to 0
  bool operator==(const Retomar&) const = default;
};
// A film or episode with saved position `prog` (0 when none).
Retomar retomar(int64_t prog, bool desde_cero, bool salto_auto, bool sin_pildora);

// What leaving a film or episode writes: none (nothing), 0 (finished) or the position.
std::optional<int64_t> progreso_a_guardar(bool pelicula_o_episodio, int64_t last_time, int64_t last_length);

// ---- the fallback chain, once no container of the current item is left

enum class PasoCadena { escalera, variante, guia, reconectar, fallo };
// Step 1: the reconnection ladder takes the failure when it is recovering a live channel.
bool a_la_escalera(bool maq_recuperando, bool vivo);
// After the channel is marked down (live only): a guide alternative first, then another
// signal of the same channel, then the live reconnection, and the final failure.
PasoCadena paso_cadena(bool vivo, bool hay_guia, bool hay_variante, bool recuperando);

std::string texto_variante(std::string_view calidad);
// (signal, of) of the current item and of the alternative when both are in a guide match.
std::string texto_guia(std::optional<std::pair<int, int>> s, std::optional<std::pair<int, int>> s2,
                       std::string_view nombre_corto_alternativa);
// Status line and band sub line of an attempt.
std::string texto_abriendo(std::string_view rec, std::optional<std::pair<int, int>> sn, std::string_view nombre,
                           std::string_view ext);
std::string sub_conectando(std::string_view rec, std::optional<std::pair<int, int>> sn);
inline constexpr std::string_view TXT_FALLO_ESTADO = "No se pudo conectar al contenido.";
inline constexpr std::string_view TXT_FALLO_VIDEO =
    "No se pudo reproducir este contenido.\nEs posible que el enlace esté caído en el servidor.";

// The signal number of an item with `id` within the guide match it was started from: the ids
// of the queue that are in the match, and the item's place among them.
std::optional<std::pair<int, int>> senal(std::string_view id, const std::vector<std::string>& ids_cola,
                                         const std::vector<std::string>& cola_guia);

// ---- the first-picture watchdog

// libVLC 3's player states, in its own numbering.
enum class Estado { nada = 0, abriendo, cargando, reproduciendo, pausado, detenido, terminado, error };
std::optional<Estado> estado_de(int libvlc_estado);
// Playing, or on its way to it.
inline bool jugando(std::optional<Estado> e) {
  return e == Estado::reproduciendo || e == Estado::cargando || e == Estado::abriendo;
}

inline constexpr int PLAZO_PELICULA = 30;  // passes
inline constexpr int PASADA_MS = 1000;
inline constexpr int PASADA_OCUPADO_MS = 500;

struct Pasada {
  bool ocupado = false;                 // the media-library worker has calls pending
  double ahora_s = 0;                   // now, seconds
  std::optional<double> espera_desde;   // start of the busy stretch
  double espera_max_s = 15;
  std::optional<Estado> estado;         // none: unreadable
  bool vivo = false;
  int n = 0;
  int plazo_vivo = 7;
  // Live evidence that the picture moves: play time above 0 or a picture width; none when
  // reading them failed (the state then counts).
  std::optional<bool> progreso;
};
enum class Decision { otra_vez_ocupado, abandonar, primer_cuadro, fallar, esperar };
struct Resultado {
  Decision d = Decision::esperar;
  std::optional<double> espera_desde;  // the new value of the busy stamp
  bool vaciar_intentos = false;        // fallar: go straight to the fallback chain
  int restantes = 0;                   // esperar: seconds shown in the live countdown
  bool operator==(const Resultado&) const = default;
};
Resultado pasada(const Pasada& p);

// "FHD 1920×1080" and the like; none for a size with a 0 side.
std::optional<std::string> resolucion(int ancho, int alto);

// ---- queue, durations

// The index `d` steps from `idx` in a queue of `n`, wrapping around; 0 when idx < 0; -1 for
// an empty queue.
int paso_cola(int idx, int d, int n);

// A JSON value read as a whole number: integers as they are, reals cut toward zero, texts of
// decimal digits (blanks around and a sign allowed); anything else 0.
int64_t entero_de(const Json& v);
// A film card's duration in ms from its `info.duration_secs`; 0 when none.
int64_t duracion_de_ficha(const Json& ficha);
// The estimate from the player's position fraction and time when no duration is known.
double dur_aprox(int64_t dur_ext, double posicion, int64_t tiempo_ms);

// How a resume jump goes on: set the time (the player knows the length), try again in
// 500 ms, set a fraction of the known duration, or give up.
enum class Salto { tiempo, reintentar, fraccion, nada };
inline constexpr int REINTENTOS_SALTO = 6;
Salto como_saltar(int64_t longitud, int n, int64_t dur_ext);

// ---- programme on air

struct Programa {
  std::string titulo;
  int64_t inicio = 0, fin = 0;  // epoch seconds
};
// The programme on at `ahora` (start <= ahora < end), else the first; none for an empty list.
std::optional<std::string> programa_web(const std::vector<Programa>& lista, int64_t ahora);
// What an answer of the lookup sets the programme to: the public guide's title as it is, or
// the server's first listing decoded; none leaves it unchanged.
std::optional<std::string> epg_de_respuesta(const Json& r);

// ---- sleep timer

struct FilaApagar {
  std::string t;
  bool on = false;
  int minutos = 0;
  bool operator==(const FilaApagar&) const = default;
};
// The rows of "Apagar en…" with the stop due at `apagar_t` (0: none) and now `ahora` (s).
std::vector<FilaApagar> filas_apagar(double apagar_t, double ahora);

// ---- episodes

// Season after a leading "T" of an episode's sub line; 0 when there is none.
int64_t temporada(std::string_view sub);
// Season and episode of "T2 · E7 …"; none when the sub line does not start so.
std::optional<std::pair<int64_t, int64_t>> temporada_episodio(std::string_view sub);
// The next episode's card line: its season-and-episode part and its name, joined by " · ".
std::string etiqueta_siguiente(std::string_view sub, std::string_view nombre);

}  // namespace apertura
