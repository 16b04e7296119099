// Whether the home screen's particles may move. Pure.
#pragma once

namespace reposo {

// Seconds without user activity after which the particles stop.
inline constexpr double REPOSO_S = 20;
// Seconds after a key during which they stay still.
inline constexpr double TRAS_TECLA_S = 0.7;

// Home in view, window not minimised, no video playing, the program focused, no key for
// the last 0.7 s and some activity within REPOSO_S.
constexpr bool particulas_mueven(bool inicio_activo, bool minimizada, bool video_reproduciendo, bool app_activa,
                                 double desde_tecla_s, double desde_actividad_s) {
  return inicio_activo && !minimizada && !video_reproduciendo && app_activa && desde_tecla_s > TRAS_TECLA_S &&
         desde_actividad_s < REPOSO_S;
}

}  // namespace reposo
