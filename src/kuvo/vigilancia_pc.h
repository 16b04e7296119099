// The idle and locked-session watch of playback: one pass every 5 s decides whether a long pause
// is released, whether a session left locked stops playback and whether "¿Sigues ahí?" is
// asked; while the question is open, a step a second counts it down. The clock, the idle time
// and the lock state are sources given by the caller, so tests drive them.
#pragma once

#include "kuvo/pantalla_viva.h"

#include <cstdint>
#include <functional>
#include <optional>

namespace vigilancia_pc {

struct Fuentes {
  std::function<std::int64_t()> ahora_ms;                     // monotonic, whole ms
  std::function<std::optional<std::int64_t>()> inactividad;  // ms since the last input; none: unknown
  std::function<bool()> bloqueada;                            // the session's lock screen is up
};

enum class Jugador { nada, reproduciendo, pausado };

struct Pasada {
  Jugador jugador = Jugador::nada;
  bool pelicula = false;     // the current item is a film or an episode
  bool temporizador = false;  // a sleep timer is armed
  int horas = 3;             // the setting "sigues_horas"
  bool caja_abierta = false;
};

struct Acciones {
  bool soltar_pausa = false;  // save the position and stop the player
  bool detener_bloqueo = false;
  bool preguntar = false;  // open the box
  bool operator==(const Acciones&) const = default;
};

enum class PasoCaja { contar, responder, detener, cerrar };
struct ResultadoCaja {
  PasoCaja paso = PasoCaja::contar;
  int restante_s = 0;
  bool operator==(const ResultadoCaja&) const = default;
};

// Input this recent during the countdown answers the box.
inline constexpr std::int64_t RESPUESTA_MS = 1500;

class Vigilancia {
 public:
  explicit Vigilancia(Fuentes f, int horas = 3) : fuentes_(std::move(f)), sig_(horas) {}

  Acciones pasada(const Pasada& p);
  // One countdown step of the open box: `reproduciendo` as the player is now.
  ResultadoCaja paso_caja(bool reproduciendo, bool temporizador);
  // The user answered the box.
  void sigo();

  // The choice after `h` in the order the setting cycles; 3 for a value outside it.
  static int siguientes_horas(int h);

 private:
  Fuentes fuentes_;
  pantalla_viva::PausaLarga pausa_;
  pantalla_viva::LogicaBloqueo bloqueo_;
  pantalla_viva::LogicaSigues sig_;
  std::int64_t ult_ = 0;  // latest input seen, on the monotonic scale
};

}  // namespace vigilancia_pc
