// When watching should be interrupted: "¿Sigues ahí?" after hours without input, the release
// of a long pause, and a session left locked while playing. The rule objects take the time
// of one monotonic clock in whole milliseconds and keep only timestamps from those calls.
#pragma once

#include <array>
#include <cstdint>

namespace pantalla_viva {

inline constexpr std::array<int, 4> HORAS_SIGUES = {2, 3, 4, 0};  // the order the setting cycles; 0 = never
inline constexpr std::int64_t CUENTA_MS = 60000;
inline constexpr std::int64_t PAUSA_LARGA_MS = 300000;
inline constexpr std::int64_t BLOQUEO_MS = 90000;

struct EstadoSigues {
  bool preguntando = false;
  int restante_s = 0;  // whole seconds left, rounded up; 0 when not asking
  bool cerrar = false;
  bool operator==(const EstadoSigues&) const = default;
};
inline constexpr EstadoSigues SIN_PREGUNTA{};

class LogicaSigues {
 public:
  explicit LogicaSigues(double horas = 3, std::int64_t cuenta_ms = CUENTA_MS, std::int64_t umbral_fijo_ms = 0)
      : horas(horas), cuenta_(cuenta_ms), fijo_(umbral_fijo_ms) {}

  double horas;  // rewritten by the caller before every evaluation; <= 0 disables

  void reiniciar(std::int64_t ahora_ms) {
    ref_ = ahora_ms;
    pregunta_ = -1;
  }
  // The user did something at ahora_ms (which may lie before the next ver).
  void actividad(std::int64_t ahora_ms) { reiniciar(ahora_ms); }
  // activo: something plays and is not paused; otherwise the idle clock restarts.
  EstadoSigues ver(std::int64_t ahora_ms, bool activo);

 private:
  std::int64_t _umbral() const;
  std::int64_t cuenta_;
  std::int64_t fijo_;
  std::int64_t ref_ = -1;
  std::int64_t pregunta_ = -1;
};

// Reports once when a pause reaches its length; a resume starts over.
class PausaLarga {
 public:
  explicit PausaLarga(std::int64_t plazo_ms = PAUSA_LARGA_MS) : plazo_(plazo_ms) {}
  void reiniciar() {
    desde_ = -1;
    soltada_ = false;
  }
  bool fue_soltada() const { return soltada_; }
  bool ver(bool pausado, std::int64_t ahora_ms);

 private:
  std::int64_t plazo_;
  std::int64_t desde_ = -1;
  bool soltada_ = false;
};

// Reports when the session has stayed locked for espera_ms while playing; then waits afresh.
class LogicaBloqueo {
 public:
  explicit LogicaBloqueo(std::int64_t espera_ms = BLOQUEO_MS) : espera_(espera_ms) {}
  bool ver(bool bloqueada, bool reproduciendo, std::int64_t ahora_ms);

 private:
  std::int64_t espera_;
  std::int64_t desde_ = -1;
};

// Milliseconds between a 32-bit tick count of the last input and the current one; right
// across the wrap of the counter.
constexpr std::uint32_t ms_entre_ticks(std::uint32_t ultima, std::uint32_t ahora) { return ahora - ultima; }

}  // namespace pantalla_viva
