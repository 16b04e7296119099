/*
 * Three rule objects decide when watching is interrupted: each ver notes when its condition began,
 * with -1 for a clock not running, and compares that moment with the time passed in.
 */
#include "kuvo/pantalla_viva.h"

namespace pantalla_viva {

std::int64_t LogicaSigues::_umbral() const {
  return fijo_ > 0 ? fijo_ : static_cast<std::int64_t>(horas * 3600000);
}

EstadoSigues LogicaSigues::ver(std::int64_t ahora_ms, bool activo) {
  if (horas <= 0 || !activo) {
    reiniciar(ahora_ms);
    return SIN_PREGUNTA;
  }
  if (ref_ < 0) ref_ = ahora_ms;
  if (pregunta_ < 0) {
    if (ahora_ms - ref_ < _umbral()) return SIN_PREGUNTA;
    pregunta_ = ahora_ms;
  }
  const std::int64_t t = ahora_ms - pregunta_;
  if (t >= cuenta_) {
    // Restarting first makes the closing signal come once; the idle time then counts from zero.
    reiniciar(ahora_ms);
    return {false, 0, true};
  }
  // Adding 999 rounds up: 59001 ms left show as 60, and the last millisecond still shows 1.
  return {true, static_cast<int>((cuenta_ - t + 999) / 1000), false};
}

bool PausaLarga::ver(bool pausado, std::int64_t ahora_ms) {
  if (!pausado) {
    reiniciar();
    return false;
  }
  if (desde_ < 0) desde_ = ahora_ms;
  // soltada_ keeps later calls of the same pause from reporting again.
  if (!soltada_ && ahora_ms - desde_ >= plazo_) {
    soltada_ = true;
    return true;
  }
  return false;
}

bool LogicaBloqueo::ver(bool bloqueada, bool reproduciendo, std::int64_t ahora_ms) {
  if (!(bloqueada && reproduciendo)) {
    desde_ = -1;
    return false;
  }
  if (desde_ < 0) desde_ = ahora_ms;
  if (ahora_ms - desde_ >= espera_) {
    desde_ = -1;
    return true;
  }
  return false;
}

}  // namespace pantalla_viva
