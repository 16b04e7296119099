// The Tk event pump of the window benchmarks.
#pragma once

#include "tk/tk.h"

#include <chrono>
#include <functional>
#include <thread>

namespace bombeo {

// Pumps events until cond holds or `limite` passes; whether it held.
inline bool hasta(const std::function<bool()>& cond, std::chrono::milliseconds limite) {
  const auto fin = std::chrono::steady_clock::now() + limite;
  while (!cond()) {
    if (std::chrono::steady_clock::now() > fin) return false;
    tk::actualizar();
    std::this_thread::sleep_for(std::chrono::microseconds(500));
  }
  return true;
}

}  // namespace bombeo
