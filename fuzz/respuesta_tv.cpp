// The body of a TV's HTTP answer, and the playback state the follower reads out of it.
#include "tv/control_tv.h"
#include "tv/enviar_tv.h"

#include <cstddef>
#include <cstdint>
#include <stdexcept>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t n) {
  const std::string_view d(reinterpret_cast<const char*>(datos), n);
  const auto r = enviar_tv::leer_respuesta_http(200, d);
  enviar_tv::marcar(r);
  if (r.is_object() && r.contains("repro")) {
    try {
      const auto f = control_tv::foto_de(r["repro"]);
      control_tv::clave_foto(f);
      control_tv::posicion(f.pos, f.dur, f.vel, f.jugando, f.cargando, f.tipo == TipoItem::vivo, 1234.5);
      control_tv::etiqueta_vel(f.vel);
      control_tv::reloj(double(f.dur));
    } catch (const std::invalid_argument&) {
    }
  }
  return 0;
}
