// The program's clock moved to Chile noon of the day the test starts: the home and the guide
// take only today's matches, and a test's matches and reminders lie hours on either side of now.
#pragma once

#include "deportes/hora_chile.h"

#include <chrono>

namespace mediodia {

// How far the program's clock is ahead of the real one, in seconds.
inline double& desplazamiento() {
  static double d = 0;
  return d;
}
inline double reloj() {
  return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count() + desplazamiento();
}
// The program's clocks at noon; `soltar` gives them back.
inline void fijar() {
  desplazamiento() = (12 * 60 - hora_chile::minutos()) * 60.0;
  hora_chile::fijar_relojes(&reloj, nullptr);
}
inline void soltar() { hora_chile::fijar_relojes(nullptr, nullptr); }

}  // namespace mediodia
