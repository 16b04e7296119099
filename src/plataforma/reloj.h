// The wall clock as the program stores and compares it: seconds since the epoch, with their
// fraction. Any thread.
#pragma once

#include <chrono>

namespace plataforma {

inline double segundos_epoca() {
  return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

}  // namespace plataforma
