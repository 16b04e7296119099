// Waiting on a condition with a deadline, for the cast tests.
#pragma once

#include <chrono>
#include <thread>

namespace pruebas_tv {

template <class F>
bool hasta(F cond, std::chrono::milliseconds plazo) {
  const auto fin = std::chrono::steady_clock::now() + plazo;
  while (!cond()) {
    if (std::chrono::steady_clock::now() > fin) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return true;
}

}  // namespace pruebas_tv
