// Stall watchdog of a film or episode: reopen at the stalled point, then 10 s earlier, then
// give up. Fed on every playback tick with the caller's monotonic clock in ms.
#pragma once

#include <cstdint>
#include <iosfwd>
#include <string_view>
#include <variant>

namespace vigilante_vod {

inline constexpr int64_t PLAZO_MS = 12000;
inline constexpr int64_t PLAZO_APERTURA_MS = 20000;
inline constexpr int64_t REPONE_MS = 30000;
inline constexpr int64_t RETROCESO_MS = 10000;
inline constexpr int64_t ESPERA_ERROR_MS = 1500;
// Rising bytes while loading keep a frozen position alive for this long at most: a source that
// sends data the player never turns into pictures must still be reopened.
inline constexpr int64_t PLAZO_BYTES_MS = 60000;

struct Marcador {
  std::string_view texto;
  bool operator==(const Marcador&) const = default;
};
struct Reintentar {
  int64_t desde_ms;
  bool operator==(const Reintentar&) const = default;
};
struct Retroceder {
  int64_t desde_ms;
  bool operator==(const Retroceder&) const = default;
};
inline constexpr Marcador NADA{"nada"};
inline constexpr Marcador RENDIRSE{"rendirse"};

using Accion = std::variant<Marcador, Reintentar, Retroceder>;
std::ostream& operator<<(std::ostream& os, const Accion& a);

class VigilanteVod {
 public:
  VigilanteVod() { reiniciar(); }
  void reiniciar();
  Accion ver(int64_t pos_ms, int64_t bytes_, bool quiere_play, bool cargando, bool listo, bool terminado,
             int64_t ahora_ms);
  // A network error of the player counts as one step at once; carry it out ESPERA_ERROR_MS later.
  Accion error(int64_t pos_ms, int64_t ahora_ms);

 private:
  void _reloj(int64_t ahora_ms);
  Accion _paso(int64_t pos_ms, int64_t ahora_ms);

  int64_t pos_ult_ = -1;
  int64_t bytes_ult_ = -1;
  int64_t tick_ult_ = 0;
  int64_t desde_ = 0;
  int64_t avance_desde_ = -1;
  int pasos_ = 0;
  bool mostro_ = false;
  bool rendido_ = false;
  // Start of the current stretch without any movement of the position.
  int64_t quieto_desde_ = 0;
};

}  // namespace vigilante_vod
