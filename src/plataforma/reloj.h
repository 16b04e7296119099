// The wall clock as the program stores and compares it: seconds since the epoch, with their
// fraction. Any thread.
#pragma once

#include <chrono>
#include <cstdint>

namespace plataforma {

inline double segundos_epoca() {
  return std::chrono::duration<double>(std::chrono::system_clock::now().time_since_epoch()).count();
}

// The same clock in whole milliseconds, as messages to other devices carry it.
inline std::int64_t ms_epoca() {
  using namespace std::chrono;
  return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

// A clock that never jumps, for intervals within one run: seconds from an arbitrary start.
inline double segundos_monotonos() {
  return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
}

}  // namespace plataforma
