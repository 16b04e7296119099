// Timing helpers shared by the bench programs.
#pragma once

#include <algorithm>
#include <chrono>
#include <vector>

namespace cifras {

inline double ms_desde(std::chrono::steady_clock::time_point t0) {
  return std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
}

// -1 for no figures.
inline double mediana(std::vector<double> v) {
  if (v.empty()) return -1;
  std::sort(v.begin(), v.end());
  const std::size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

}  // namespace cifras
