// How relevant a sports event is for a Chilean audience: the relevance lists (adjustable by
// the vendor's remote rules), the level of an event by sport and competition, and the
// notices about the user's own team. Pure functions; the caller passes the time.
#pragma once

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
  std::string estado;  // "pre", "in", "post" or empty
  std::string detalle;
  bool con_canal = false;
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
std::string ronda(std::string_view txt);  // "final", "semi", "cuartos", "octavos" or ""
std::optional<int> minutos(std::string_view h);
std::string texto(const EventoDeportivo& e);

struct Nivel {
  int nivel;
  std::string motivo;
  bool operator==(const Nivel&) const = default;
};
Nivel nivel_deporte(const Tablas& t, const EventoDeportivo& e, std::string_view texto,
                    std::string_view ctx_ronda);
// With the stage and text computed as the evaluation does.
Nivel nivel_deporte(const Tablas& t, const EventoDeportivo& e);

// Own team and notices.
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
  std::string estado;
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
