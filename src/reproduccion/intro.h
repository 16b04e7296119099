// Intro marks learned from the user's own forward seeks, per series and season; their
// settings text and the grouping of a burst of seeks into one jump. Maps are values: every
// operation that changes the marks returns a new map.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json_fwd.hpp>

namespace intro {

inline constexpr int64_t DESDE_MAX_MS = 360000;
inline constexpr int64_t SALTO_MIN_MS = 40000;
inline constexpr int64_t SALTO_MAX_MS = 150000;
inline constexpr int64_t COINCIDE_MS = 5000;
inline constexpr size_t ULTIMAS = 3;
inline constexpr int64_t SIN_USAR_MAX = 3;
inline constexpr size_t TOPE = 200;
inline constexpr int64_t ANTES_MS = 3000;
inline constexpr int64_t DESPUES_MS = 2000;
inline constexpr int64_t JUNTAR_MS = 4000;
inline constexpr std::string_view USUARIO = "usuario";
inline constexpr std::string_view REMOTO = "remoto";

// (start, end) of one user jump, media ms.
using Obs = std::pair<int64_t, int64_t>;

struct Marca {
  int64_t inicio = 0;
  int64_t fin = 0;
  int64_t n = 0;
  std::vector<Obs> obs;  // oldest first
  int64_t sin_usar = 0;
  int64_t t = 0;  // wall clock, ms since the epoch
  bool activa = true;
  bool operator==(const Marca&) const = default;
};

// Insertion-ordered: the order breaks ties when trimming and orders the settings text.
using Mapa = std::vector<std::pair<std::string, Marca>>;

const Marca* buscar(const Mapa& marcas, std::string_view k);

// "1234:2" for series 1234, season 2; the series id alone without a season. Characters that
// would break the settings text ("|", line breaks) are percent-escaped, "%" too.
std::string clave(std::string_view serie_id, int64_t temporada);
std::string clave(int64_t serie_id, int64_t temporada);

std::optional<Obs> registrar_salto(int64_t desde, int64_t hasta, int64_t pos_inicio_capitulo = 0);
bool coinciden(const Obs& a, const Obs& b);
Mapa aprender(const Mapa& marcas, std::string_view k, const Obs& obs, int64_t ahora);
Mapa recortar(const Mapa& marcas);
Mapa sin_usar(const Mapa& marcas, std::string_view k, int64_t ahora);
Mapa usada(const Mapa& marcas, std::string_view k, int64_t ahora);
inline int64_t destino(const Marca& marca) { return marca.fin; }
bool mostrar_boton(int64_t pos, const Marca* marca);
int64_t mediana(std::vector<int64_t> lista);

// Settings text of `intro_marcas`: one line per mark, "|"-separated fields.
std::string escribir(const Mapa& marcas);
Mapa leer(std::string_view s);
// The same through the settings object, key "intro_marcas".
Mapa leer_cfg(const nlohmann::ordered_json& cfg);
void guardar_cfg(nlohmann::ordered_json& cfg, const Mapa& marcas);

// Joins the user's forward seeks that come less than JUNTAR_MS apart into one jump.
// Monotonic clock in ms.
class AgrupaSaltos {
 public:
  std::optional<Obs> salto(int64_t desde, int64_t hasta, int64_t ahora_ms, std::string_view origen = USUARIO);
  std::optional<Obs> vencido(int64_t ahora_ms);
  std::optional<Obs> cerrar();

 private:
  int64_t desde_ = -1;
  int64_t hasta_ = 0;
  int64_t ult_ = 0;
};

}  // namespace intro
