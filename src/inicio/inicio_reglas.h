// The home screen's rules, without a window: the hero's height and compact modes, what each
// home mode shows, the film the film home features, the subtitle of recent cards, the match
// worker (guide entries joined with scoreboards, the account's channels and the relevance
// rules) with the state of its runs, and the score fitting.
//
// The match worker, in plain words: every guide entry of today gets its scoreboard (same teams,
// closest start within 15 minutes) and the account's channels that carry it (cached across
// runs under the live list's version, its length, the event and its hour; the cache is emptied
// when a run leaves it above 3,000 entries). Entries of one sport and hour whose event texts
// agree before their first "|" fold into the first of them: its channels gain the others' (no
// id twice, at most 9), and it takes a scoreboard from a duplicate when it had none. The
// records are ranked by the relevance rules and up to five are featured.
//
// `calcular` runs on a worker and reads only its Instantanea, a snapshot taken on the UI thread
// (the live list as one published version, today's sports-API entries, the context); nothing
// in it points at state the UI thread changes. Everything else here is pure.
#pragma once

#include "catalogo/item.h"
#include "catalogo/secciones.h"
#include "deportes/cartelera_canales.h"
#include "deportes/deportes.h"
#include "deportes/relevancia.h"

#include <compare>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace inicio {

// ---- Hero geometry

// The hero height for a canvas `alto_cv` pixels high: the design height at a scale of 1.01 or
// less or on a canvas under 150 pixels; else 55 % of the canvas, between `minimo` (dp(215))
// and the design height, truncated.
int hero_alto(double escala, int alto_cv, int hero_base, int minimo);

enum class ModoHero { normal, compacto, compacto_corto };
// Compact below the design height by more than 2 pixels; short as well below `corto` (dp(250)).
ModoHero modo_hero(int hero_h, int hero_base, int corto);
// Design pixels: title, subtitle, channel line and crest centre down from the hero's top;
// button top and bottom up from its bottom.
struct Desplazamientos {
  int o_ti, o_su, o_ca, o_cy, o_b0, o_b1;
  bool operator==(const Desplazamientos&) const = default;
};
Desplazamientos desplazamientos(ModoHero m);

// ---- Home modes

struct LimitesModo {
  std::size_t vivo;    // the live row's cut
  bool luego;          // the later-today row shows
  bool visible_vacio;  // empty match rows stay with their empty text
  bool peliculas;      // the hero features a film, never a match
  bool operator==(const LimitesModo&) const = default;
};
// "Deportes", "Equilibrado", "Peliculas"; any other value as "Deportes" with empty rows hidden.
LimitesModo limites_modo(std::string_view modo);

// ---- Local rows and the film hero

// The newest of the eight newest films with a cover (ties in list order) whose cover has not
// failed; none when there is none.
const ItemCatalogo* peli_hero(const std::vector<const ItemCatalogo*>& pelis,
                              const std::function<bool(const std::string& icon)>& fallida);

// "Canal en vivo", "Serie", "Película" or "Episodio", with " · reanudar en " and the time that
// `fmt` writes when `progreso` and the position is past 15,000 ms.
std::string sub_reciente(TipoItem t, double pos_ms, bool progreso,
                         const std::function<std::string(double)>& fmt);

// ---- The match worker

inline constexpr std::size_t MAX_CANALES = 9;
inline constexpr std::size_t MAX_CACHE_CANALES = 3000;
inline constexpr int MAX_DESTACADOS = 5;

// The channel indexes of one published live list.
struct IndicesGuia {
  secciones::Publicado vivo;  // the list they point into
  cartelera::IndicePlataforma plataforma;
  cartelera::IndiceEventos eventos;
};
// Built on a worker; the category names come from the list itself.
std::shared_ptr<const IndicesGuia> indexar(const secciones::Publicado& vivo);

// The account's channels that can carry the entry, most direct first, no id twice: its own
// links, the platform's channels and their Max repeats, the event channels naming both
// teams, then the related ones.
cartelera::Canales canales_evento(const deportes::EntradaGuia& em, bool es_hoy, const IndicesGuia& idx);

struct EntradaPartido {
  std::pair<std::string, std::string> key;  // normalised event, hour
  deportes::EntradaGuia e;
  std::optional<deportes::RegistroMarcador> m;
  cartelera::Canales canales;  // into the run's live list, at most 9
  relevancia::EventoDeportivo ev;
  relevancia::ResultadoRelevancia info;
  bool operator==(const EntradaPartido&) const = default;
};
using Partido = std::shared_ptr<const EntradaPartido>;
// Whether two runs' lists hold the same matches, by value, in the same order; how near each
// is to its start, which only orders them, is not compared.
bool mismos_partidos(const std::vector<Partido>& a, const std::vector<Partido>& b);

struct ClaveCanales {
  std::uint64_t version;  // the live list's publication
  std::size_t largo;
  std::string evento;  // normalised
  std::string hora;
  auto operator<=>(const ClaveCanales&) const = default;
};
using CacheCanales = std::map<ClaveCanales, cartelera::Canales>;

// What a run reads: taken whole on the UI thread, immutable afterwards.
struct Instantanea {
  int sesion = 0;
  deportes::Fecha dia{};
  std::shared_ptr<const std::vector<deportes::EntradaGuia>> espn;  // today's sports-API entries
  secciones::Publicado vivo = secciones::vacio();
  std::shared_ptr<const IndicesGuia> idx;  // of `vivo`, or null: built by the run
  relevancia::ContextoRelevancia ctx;
};

struct Fuentes {
  std::function<std::vector<deportes::RegistroMarcador>(deportes::Fecha)> marcadores;  // may throw
  std::function<int()> ahora;  // Chile minutes of the day
  // The account's event channels as guide entries; empty: none.
  std::function<std::vector<deportes::EntradaGuia>(const secciones::Publicado&)> eventos_cuenta;
};

struct Resultado {
  std::vector<Partido> tarjetas;  // ranked
  std::vector<Partido> hero;      // the same objects
  std::shared_ptr<const IndicesGuia> idx;  // keeps the live list of the channels alive
};

// Records before ranking, in guide order, folded as described above.
std::vector<EntradaPartido> armar(const std::vector<deportes::EntradaGuia>& entradas,
                                  const std::vector<deportes::RegistroMarcador>& marcadores,
                                  const IndicesGuia& idx, CacheCanales& cache);
std::vector<EntradaPartido> plegar(std::vector<EntradaPartido> registros);
void acotar(CacheCanales& cache);
// The whole run. `cache` belongs to the one run in flight.
Resultado calcular(const Instantanea& in, CacheCanales& cache, const Fuentes& f);

// The runs of the worker: one at a time; calls during a run collapse into one more.
class Corridas {
 public:
  // Whether to start a run now.
  bool pedir(bool conectado);
  // A run ended well; `vigente`: its session and home are still current. Whether to keep its
  // result, and whether to start the collapsed extra run (only while `activo`).
  struct Fin {
    bool guardar;
    bool otra;
  };
  Fin ok(bool vigente, bool activo);
  // A run failed; true when the home had no data yet and now shows its failure.
  bool err();

  bool trabajando = false;
  bool pendiente = false;
  bool fallo = false;      // the last run that decided it failed before any data existed
  bool hay_datos = false;  // a result was ever kept
  int terminadas = 0;      // runs ended, well or not
};

// ---- Displays

// Fits a score into `ancho` × `alto`: whole in the first font that fits, or split into sets
// (dashes joined, blanks split) stacked in the first font where they fit; else the last font.
// `medir(i, texto)` and `linea(i)` measure in font i; returns the text and the font index.
std::pair<std::string, std::size_t> marcador_cabe(std::string_view texto, std::size_t n_fuentes,
                                                  const std::function<int(std::size_t, std::string_view)>& medir,
                                                  const std::function<int(std::size_t)>& linea, int ancho, int alto);

// The reminder key of a match: the date as YYYY-MM-DD, "|", the hour, "|", the event.
std::string rec_clave(deportes::Fecha dia, std::string_view hora, std::string_view evento);

// What a match shows on its card and in the hero: inicio/tarjetas_reglas.h.

}  // namespace inicio
