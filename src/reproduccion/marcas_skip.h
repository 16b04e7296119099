// Intro, recap and credits of an episode from the open skip-marks service, and the rules
// that turn them (or a learned intro mark) into skip offers and the next-episode card.
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

#include "reproduccion/intro.h"

namespace red {
class Cliente;
}

namespace marcas_skip {

// Public origin of the service; KUVO_SKIPDB_BASE replaces it.
inline constexpr std::string_view BASE = "https://api.skipdb.tv";
inline constexpr size_t TOPE_CACHE = 50;

inline constexpr std::string_view EXACT = "exact";
inline constexpr std::string_view SHIFTED = "shifted";
inline constexpr std::string_view AGNOSTIC = "agnostic";
inline constexpr std::string_view OUT_OF_RANGE = "out-of-range";
inline constexpr std::string_view OTRO = "otro";

// Time-outs of the one query; the whole query never takes longer than PLAZO_TOTAL_MS.
inline constexpr long CONEXION_MS = 4000;
inline constexpr long LECTURA_MS = 6000;
inline constexpr long PLAZO_TOTAL_MS = 15000;

struct Tiempos {
  std::chrono::milliseconds conexion{CONEXION_MS};
  std::chrono::milliseconds lectura{LECTURA_MS};  // silence allowed while reading
  std::chrono::milliseconds plazo{PLAZO_TOTAL_MS};
};

struct Seg {
  int64_t inicio = 0;
  std::optional<int64_t> fin;  // none: open end
  std::string match;
  double confianza = 0.0;
  bool operator==(const Seg&) const = default;
};

struct Marcas {
  std::optional<Seg> intro;
  std::optional<Seg> resumen;
  std::optional<Seg> creditos;
  bool operator==(const Marcas&) const = default;
};

// Asked, and the service has nothing for the episode.
inline const Marcas SIN_DATOS{};

std::string url_base();
std::string url(std::string_view imdb, int64_t temporada, int64_t episodio, int64_t duracion_seg,
                std::string_view base = BASE);
// Reply body as text; none when it cannot be read at all.
std::optional<Marcas> parsear(std::string_view texto);
// The same from an already decoded JSON value.
std::optional<Marcas> parsear_valor(const nlohmann::json& valor);
std::string clave(std::string_view imdb, int64_t temporada, int64_t episodio);

// Answers kept for the run, least recently used first. Safe across threads.
class Cache {
 public:
  explicit Cache(size_t tope = TOPE_CACHE) : tope_(tope) {}
  std::optional<Marcas> get(const std::string& k);
  void put(const std::string& k, const Marcas& v);
  size_t size() const { return cuantas_; }

 private:
  size_t tope_;
  std::mutex cerrojo_;
  std::vector<std::pair<std::string, Marcas>> marcas_;  // guarded by _l
  std::atomic<size_t> cuantas_{0};  // entries, read without the lock
};

// The module-wide cache that `consultar` uses by default.
Cache& cache_global();

// One blocking GET per episode not yet answered in this run; worker threads only.
// SIN_DATOS on 404 (kept); none on any other failure (nothing kept).
std::optional<Marcas> consultar(red::Cliente& sesion, std::string_view imdb, int64_t temporada,
                                int64_t episodio, int64_t duracion_ms, Cache& cache = cache_global(),
                                const Tiempos& tiempos = {});

// The IMDb id forced by KUVO_SKIPDB_IMDB, empty when unset.
std::string imdb_forzado();

// Skip offers.
inline constexpr std::string_view INTRO = "intro";
inline constexpr std::string_view RESUMEN = "resumen";
inline constexpr std::string_view CREDITOS = "creditos";

inline constexpr double CONF_MIN = 0.6;
inline constexpr int64_t MIN_SEG_MS = 5000;
inline constexpr int64_t MAX_SEG_MS = 300000;
inline constexpr int64_t TERMINA_ANTES_MS = 1200000;
inline constexpr int64_t ANTES_MS = 2000;
inline constexpr int64_t DESPUES_MS = 3000;
inline constexpr int64_t MARGEN_DESTINO_MS = 1000;
inline constexpr int64_t ULTIMOS_MS = 30000;
inline constexpr int64_t DUR_MIN_ULTIMOS_MS = 480000;

struct Salto {
  std::string_view tipo;
  int64_t desde = 0;  // visible from here on
  int64_t hasta = 0;  // visible while below this
  int64_t destino = 0;
  bool aprendido = false;
  bool operator==(const Salto&) const = default;
};

// A length of 0 or less means the length is not known.
bool usable(const std::optional<Seg>& seg, std::string_view tipo, int64_t duracion_ms);
Salto desde_skip(std::string_view tipo, const Seg& seg, int64_t duracion_ms);
Salto desde_aprendida(const intro::Marca& m);
bool visible(int64_t pos, const std::optional<Salto>& s);
std::optional<Salto> intro_del_capitulo(const std::optional<Marcas>& skip, int64_t duracion_ms,
                                        const intro::Marca* aprendida);
std::optional<Salto> boton_activo(int64_t pos, int64_t duracion_ms, const std::optional<Marcas>& skip,
                                  const intro::Marca* aprendida);
bool usa_aprendida(const std::optional<Marcas>& skip, int64_t duracion_ms, const intro::Marca* aprendida);
std::optional<int64_t> inicio_creditos(const std::optional<Marcas>& skip, int64_t duracion_ms);
// (visible, progress 0.0 to 1.0) of the next-episode card.
std::pair<bool, double> momento_siguiente(int64_t pos, int64_t duracion_ms, std::optional<int64_t> outro_inicio,
                                          bool hay_siguiente, bool descartada);
bool directo_al_terminar(bool tarjeta_vista, bool descartada);

}  // namespace marcas_skip
