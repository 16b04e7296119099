// The mascot's card rules: when a pass is due and with what, the texts of its card and the
// timing of one pass across the video. Pure functions; the caller passes the time.
#pragma once

#include <functional>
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
