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
  _pos_ult = -1;
  _bytes_ult = -1;
  _tick_ult = 0;
  _desde = 0;
  _avance_desde = -1;
  _pasos = 0;
  _mostro = false;
  _rendido = false;
  _quieto_desde = 0;
}

void VigilanteVod::_reloj(int64_t ahora_ms) {
  _desde = ahora_ms;
  _avance_desde = -1;
  _quieto_desde = ahora_ms;
}

Accion VigilanteVod::_paso(int64_t pos_ms, int64_t ahora_ms) {
  _reloj(ahora_ms);
  ++_pasos;
  if (_pasos == 1) return Reintentar{std::max<int64_t>(pos_ms, 0)};
  if (_pasos == 2) {
    const int64_t n = std::max<int64_t>(pos_ms - RETROCESO_MS, 0);
    _pos_ult = n;
    return Retroceder{n};
  }
  _rendido = true;
  return RENDIRSE;
}

Accion VigilanteVod::ver(int64_t pos_ms, int64_t bytes_, bool quiere_play, bool cargando, bool listo,
                         bool terminado, int64_t ahora_ms) {
  const int64_t pos_prev = _pos_ult;
  const int64_t bytes_prev = _bytes_ult;
  const int64_t tick_prev = _tick_ult;
  _pos_ult = pos_ms;
  _bytes_ult = bytes_;
  _tick_ult = ahora_ms;

  if (_rendido || terminado || !quiere_play) {
    _reloj(ahora_ms);
    return NADA;
  }
  if (pos_prev < 0) {
    _reloj(ahora_ms);
    if (listo) _mostro = true;
    return NADA;
  }
  const int64_t mov = pos_ms - pos_prev;
  if (mov < 0 || mov > 2 * (ahora_ms - tick_prev) + 2000) {
    _reloj(ahora_ms);
    return NADA;
  }
  if (mov > 0) {
    _mostro = true;
    _desde = ahora_ms;
    _quieto_desde = ahora_ms;
    if (_avance_desde < 0) _avance_desde = ahora_ms;
    if (ahora_ms - _avance_desde >= REPONE_MS) _pasos = 0;
    return NADA;
  }
  _avance_desde = -1;
  if (listo) _mostro = true;
  if (cargando && !listo && bytes_ > bytes_prev && ahora_ms - _quieto_desde < PLAZO_BYTES_MS) {
    _desde = ahora_ms;
    return NADA;
  }
  const int64_t permitido = (!_mostro && _pasos == 0) ? PLAZO_APERTURA_MS : PLAZO_MS;
  if (ahora_ms - _desde < permitido) return NADA;
  return _paso(pos_ms, ahora_ms);
}

Accion VigilanteVod::error(int64_t pos_ms, int64_t ahora_ms) {
  if (_rendido) return NADA;
  return _paso(pos_ms, ahora_ms);
}

}  // namespace vigilante_vod
