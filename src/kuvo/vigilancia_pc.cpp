/*
 * Turns one reading of the player into the actions its caller should take, and steps the open
 * question until it is answered, runs out or no longer applies. The long-pause, lock and idle
 * rules each keep their own state between calls, and both entry points feed the same idle rule, so
 * an answer given in the box also restarts the wait for later passes.
 */
#include "kuvo/vigilancia_pc.h"

#include <algorithm>

namespace vigilancia_pc {

Acciones Vigilancia::pasada(const Pasada& p) {
  Acciones a;
  const std::int64_t ahora = fuentes_.ahora_ms();
  const bool jugando = p.jugador == Jugador::reproduciendo;
  a.soltar_pausa = pausa_.ver(p.jugador == Jugador::pausado && p.pelicula, ahora);
  // The lock is only asked while something plays.
  const bool bloqueada = jugando && fuentes_.bloqueada && fuentes_.bloqueada();
  // The lock rule outranks the question: once it fires, the idle rule is not consulted in this
  // pass.
  if (bloqueo_.ver(bloqueada, jugando, ahora)) {
    a.detener_bloqueo = true;
    return a;
  }
  // While the box is open, paso_caja alone advances the idle rule.
  if (p.caja_abierta) return a;
  sig_.horas = p.horas;
  if (fuentes_.inactividad) {
    // Idle time becomes the moment of the input: 200 ms at 10000 gives 9800, and 5200 ms at 15000
    // gives 9800 again, so the same input is not reported twice.
    if (auto idle = fuentes_.inactividad(); idle && ahora - *idle > ult_) {
      ult_ = ahora - *idle;
      sig_.actividad(ult_);
    }
  }
  a.preguntar = sig_.ver(ahora, jugando && !p.temporizador).preguntando;
  return a;
}

ResultadoCaja Vigilancia::paso_caja(bool reproduciendo, bool temporizador) {
  if (fuentes_.inactividad) {
    if (auto idle = fuentes_.inactividad(); idle && *idle < RESPUESTA_MS) {
      sigo();
      return {PasoCaja::responder, 0};
    }
  }
  const auto r = sig_.ver(fuentes_.ahora_ms(), reproduciendo && !temporizador);
  if (r.cerrar) return {PasoCaja::detener, 0};
  if (!r.preguntando) return {PasoCaja::cerrar, 0};
  return {PasoCaja::contar, r.restante_s};
}

void Vigilancia::sigo() { sig_.actividad(fuentes_.ahora_ms()); }

int Vigilancia::siguientes_horas(int h) {
  const auto& hs = pantalla_viva::HORAS_SIGUES;
  auto it = std::find(hs.begin(), hs.end(), h);
  if (it == hs.end()) return 3;
  ++it;
  return it == hs.end() ? hs.front() : *it;
}

}  // namespace vigilancia_pc
