// The mascot's card rules: which other matches it may show, the important moments between two
// scoreboard reads, when a pass is due and with what, the texts of its card and the timing of
// one pass across the video. Pure functions; the caller passes the time. Any thread: the only
// shared state read is the relevance tables, taken as one snapshot per call of `candidatos`.
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "deportes/deportes.h"

namespace kuvo {

using Json = nlohmann::json;

inline constexpr std::string_view MODO_MOMENTOS = "momentos";
inline constexpr std::string_view MODO_RESUMEN = "resumen";
inline constexpr std::string_view MODO_EQUIPOS = "equipos";
inline constexpr int CADAS[] = {5, 8, 15, 30};
inline constexpr int CADA_DEFECTO = 8;
inline constexpr double TOPE_S = 180;
inline constexpr double VIEJO_S = 360;

inline constexpr double PRIMERA_S = 90;
inline constexpr double ENTRA_S = 1.3;
inline constexpr double QUIETO_S = 3.5;
inline constexpr double SALE_S = 1.3;
inline constexpr double VISIBLE_S = ENTRA_S + QUIETO_S + SALE_S;
inline constexpr int N_TROTE = 12;
inline constexpr int N_SIENTA = 8;
inline constexpr double ZANCADA_SPRITE = 96;
inline constexpr double SIENTA_CUADRO_S = 0.45;
inline constexpr std::size_t MAX_PARTIDOS = 2;
inline constexpr std::size_t LIGA_MAX = 14;

// One important moment of one match between two scoreboard reads. `m` points at the
// caller's record, which must outlive the moment.
struct RegistroMomento {
  std::string titulo;
  const deportes::RegistroMarcador* m = nullptr;
  bool dorado = false;
  double t = 0;  // wall-clock seconds of the read that found it
};

// Whether a record is a match of the user's team (the relevance rules decide).
using EsTuEquipo = std::function<bool(const deportes::RegistroMarcador&, const std::vector<std::string>&)>;

// ---- Match candidates and summary ----
//
// Which other matches of the day may appear on the card: the chosen sports (the watched
// match's sport when none are chosen), never anything that may be the watched match (one team
// in common is enough), no level-4 football of another competition. Order: the watched sport,
// then the watched competition, then the relevance key. The summary takes the first two in
// play and the three earliest that start within the next three hours.

// Minute of the day of "HH:MM" (characters 1-2 and 4-5, the third is not looked at); none
// when unreadable. No range check.
std::optional<int> minutos_del_dia(std::string_view h);
bool misma_comp(std::string_view competencia_a, std::string_view competencia_b);
// Team keys (normalised, at least two characters) of a record: its side names, then the two
// sides of its title after any "Liga:" prefix and without bracketed notes.
std::vector<std::string> equipos(const deportes::RegistroMarcador& e);
std::vector<std::string> equipos(const deportes::EntradaGuia& e);
bool calza_equipo(std::string_view x, std::string_view y);
bool mismo_partido(const deportes::RegistroMarcador& a, const deportes::EntradaGuia& b);
bool mismo_partido(const deportes::RegistroMarcador& a, const deportes::RegistroMarcador& b);

// Pointers into `marcadores`, best first. `deportes` empty: the watched sport only.
std::vector<const deportes::RegistroMarcador*> candidatos(const deportes::EntradaGuia& actual,
                                                          const std::vector<deportes::RegistroMarcador>& marcadores,
                                                          int ahora_min, const std::vector<std::string>& deportes = {},
                                                          const std::vector<std::string>& tu_equipo = {});
struct Resumen {
  std::vector<const deportes::RegistroMarcador*> vivos;  // in play, at most 2
  std::vector<const deportes::RegistroMarcador*> luego;  // starting within 180 min, at most 3
};
Resumen resumen_de(const std::vector<const deportes::RegistroMarcador*>& mismos, int ahora_min);
Resumen mientras_tanto(const deportes::EntradaGuia& actual, const std::vector<deportes::RegistroMarcador>& marcadores,
                       int ahora_min, const std::vector<std::string>& deportes = {},
                       const std::vector<std::string>& tu_equipo = {});

// ---- Important moments between two scoreboard reads ----
//
// One moment per match and read, the first of PRIORIDAD that applies: the final whistle of a
// followed match, in basketball a close finish (period 4 on, at most 2 minutes left, at most
// 3 points apart; once per match) or a change of leader (period 4 on) or an end of period, a
// goal, a touchdown, a set, a baseball run (once per inning). A match is followed from the
// first read that shows it in play; a first sight yields nothing.

inline constexpr std::string_view PRIORIDAD[] = {"Terminó", "Final apretado", "Cambio de líder", "¡Gol!",
                                                 "Anotación", "Set", "Fin del cuarto", "Carrera"};

struct FotoPartido {
  long long a = -1, b = -1;  // side scores (tennis: sets won); -1 when missing
  long long periodo = 0;
  deportes::EstadoPartido estado = deportes::EstadoPartido::ninguno;
  int lider = 0;  // +1 side A, -1 side B; a tie keeps the last leader
  bool fin = false;
  bool apretado = false;   // the close finish was announced
  long long entrada = -1;  // the period of the last announced run
  bool operator==(const FotoPartido&) const = default;
};
// Owned by the mascot tick between reads, keyed by the event text.
using Fotos = std::map<std::string, FotoPartido>;

struct Marcador {
  long long a, b;
  bool operator==(const Marcador&) const = default;
};
std::optional<Marcador> sets_ganados(std::string_view sets, bool terminado);
Marcador puntaje(const deportes::RegistroMarcador& m);  // {-1, -1} without a usable score
std::optional<long long> reloj_seg(std::string_view r);
bool fin_periodo(const deportes::RegistroMarcador& m);
FotoPartido foto(const deportes::RegistroMarcador& m, const FotoPartido* antes);

struct Momentos {
  std::vector<RegistroMomento> momentos;  // `m` points into the read; `t` left at 0
  Fotos fotos;                            // the matches in play at this read
};
Momentos momentos(const Fotos& antes, const std::vector<deportes::RegistroMarcador>& ahora);
std::vector<const deportes::RegistroMarcador*> cambios(const std::map<std::string, std::string>& antes,
                                                       const std::vector<deportes::RegistroMarcador>& vivos);

// ---- Pass decision and settings ----

// A stored `kuvo_modo`: "momentos" or "equipos" as they are, anything else "resumen".
std::string modo_valido(const Json& m);
// A stored `kuvo_cada` in minutes: one of CADAS (numerically, 15.0 counts), anything else 8.
int cada_valida(const Json& n);
std::string texto_cuando(const Json& modo, const Json& cada);

std::vector<RegistroMomento> de_mis_equipos(const std::vector<RegistroMomento>& ms,
                                            const std::vector<std::string>& nombres, const EsTuEquipo& es_tu_equipo);

struct Decision {
  std::vector<RegistroMomento> pendientes;  // still waiting, oldest first
  std::vector<RegistroMomento> mostrar;     // one pass now
  bool resumen = false;                     // only when mostrar is empty
};
Decision decidir(const std::vector<RegistroMomento>& pend, double ahora, double ultimo_pase, double ultimo_resumen,
                 const Json& modo, const Json& cada_min, bool hay_resumen);

struct Aviso {
  std::string titulo;
  std::vector<const deportes::RegistroMarcador*> partidos;
  bool dorado = false;
};
// One moment per match (its latest, in the place of that latest), the common title or
// "Momentos importantes", gold when a kept moment is.
Aviso aviso_de(const std::vector<RegistroMomento>& ms);

// ---- Sign lines ----

std::string liga_corta(std::string_view s);
// (subtitle, rows name their league). `deportes` is the user's chosen sports.
std::pair<std::string, bool> subtitulo(const deportes::EntradaGuia& actual,
                                       const std::vector<const deportes::RegistroMarcador*>& partidos,
                                       const std::vector<std::string>& deportes);
std::string linea(const deportes::RegistroMarcador& m);

// ---- Timing of one pass (t = seconds since it began) ----

double posicion(double t, double ancho, double largo);
struct Cuadro {
  bool sentado = false;
  int indice = 0;
  bool operator==(const Cuadro&) const = default;
};
Cuadro cuadro(double t, double recorrido, double zancada);
double opacidad(double t);

}  // namespace kuvo
