/*
 * Watches a playback position that should be moving and answers a stall in growing steps: retry in
 * place, jump back, give up. ver() takes one reading per tick, while error() goes to the next step
 * without waiting. Both climb the same count in _paso(), and after giving up only reiniciar()
 * makes it act again.
 */
#include "reproduccion/vigilante_vod.h"

#include <algorithm>
#include <ostream>

namespace vigilante_vod {

std::ostream& operator<<(std::ostream& os, const Accion& a) {
  if (const auto* m = std::get_if<Marcador>(&a)) return os << m->texto;
  if (const auto* r = std::get_if<Reintentar>(&a)) return os << "Reintentar(" << r->desde_ms << ")";
  return os << "Retroceder(" << std::get<Retroceder>(a).desde_ms << ")";
}

void VigilanteVod::reiniciar() {
  pos_ult_ = -1;
  bytes_ult_ = -1;
  tick_ult_ = 0;
  desde_ = 0;
  avance_desde_ = -1;
  pasos_ = 0;
  mostro_ = false;
  rendido_ = false;
  quieto_desde_ = 0;
}

void VigilanteVod::_reloj(int64_t ahora_ms) {
  desde_ = ahora_ms;
  avance_desde_ = -1;
  quieto_desde_ = ahora_ms;
}

Accion VigilanteVod::_paso(int64_t pos_ms, int64_t ahora_ms) {
  _reloj(ahora_ms);
  ++pasos_;
  if (pasos_ == 1) return Reintentar{std::max<int64_t>(pos_ms, 0)};
  if (pasos_ == 2) {
    const int64_t n = std::max<int64_t>(pos_ms - RETROCESO_MS, 0);
    // The next ver() measures from the target, so the jump back is not taken for a seek.
    pos_ult_ = n;
    return Retroceder{n};
  }
  rendido_ = true;
  return RENDIRSE;
}

Accion VigilanteVod::ver(int64_t pos_ms, int64_t bytes_, bool quiere_play, bool cargando, bool listo,
                         bool terminado, int64_t ahora_ms) {
  // Saved before being overwritten, so passes that return early still leave a fresh base for the
  // next one.
  const int64_t pos_prev = pos_ult_;
  const int64_t bytes_prev = bytes_ult_;
  const int64_t tick_prev = tick_ult_;
  pos_ult_ = pos_ms;
  bytes_ult_ = bytes_;
  tick_ult_ = ahora_ms;

  if (rendido_ || terminado || !quiere_play) {
    _reloj(ahora_ms);
    return NADA;
  }
  if (pos_prev < 0) {
    _reloj(ahora_ms);
    if (listo) mostro_ = true;
    return NADA;
  }
  const int64_t mov = pos_ms - pos_prev;
  // A seek, not progress: with 500 ms between ticks, a move of up to 3000 ms passes as playback.
  if (mov < 0 || mov > 2 * (ahora_ms - tick_prev) + 2000) {
    _reloj(ahora_ms);
    return NADA;
  }
  if (mov > 0) {
    mostro_ = true;
    desde_ = ahora_ms;
    quieto_desde_ = ahora_ms;
    if (avance_desde_ < 0) avance_desde_ = ahora_ms;
    // The steps are forgiven only after REPONE_MS of movement with no still tick between.
    if (ahora_ms - avance_desde_ >= REPONE_MS) pasos_ = 0;
    return NADA;
  }
  avance_desde_ = -1;
  if (listo) mostro_ = true;
  // Arriving bytes push back desde_ but not quieto_desde_, so loading that never moves is still
  // caught in the end.
  if (cargando && !listo && bytes_ > bytes_prev && ahora_ms - quieto_desde_ < PLAZO_BYTES_MS) {
    desde_ = ahora_ms;
    return NADA;
  }
  const int64_t permitido = (!mostro_ && pasos_ == 0) ? PLAZO_APERTURA_MS : PLAZO_MS;
  if (ahora_ms - desde_ < permitido) return NADA;
  return _paso(pos_ms, ahora_ms);
}

Accion VigilanteVod::error(int64_t pos_ms, int64_t ahora_ms) {
  if (rendido_) return NADA;
  return _paso(pos_ms, ahora_ms);
}

}  // namespace vigilante_vod
