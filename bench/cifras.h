// Timing helpers shared by the bench programs.
#pragma once

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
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

// The command line of most benches: "--help" prints `ayuda` and answers false (the program
// then ends); "--veces N" sets `veces`, at least 1.
inline bool leer_veces(int argc, char** argv, int& veces, const char* ayuda) {
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--help")) {
      std::fputs(ayuda, stdout);
      return false;
    }
    if (!std::strcmp(argv[i], "--veces") && i + 1 < argc) veces = std::max(1, std::atoi(argv[++i]));
  }
  return true;
}

// A line "Campo:   N kB" of /proc/self/status, in kB; -1 when it is not there.
inline long estado_kb(const char* campo) {
  std::ifstream f("/proc/self/status");
  std::string l;
  while (std::getline(f, l))
    if (l.starts_with(campo)) return std::atol(l.c_str() + std::strlen(campo));
  return -1;
}

inline double estado_mb(const char* campo) { return static_cast<double>(estado_kb(campo)) / 1024.0; }

// The machine's load average over the last minute, as a line of its own: the figures beside
// it were taken under that load.
inline void imprimir_carga() {
  double uno = -1;
  if (std::FILE* f = std::fopen("/proc/loadavg", "r")) {
    if (std::fscanf(f, "%lf", &uno) != 1) uno = -1;
    std::fclose(f);
  }
  std::printf("carga_media_1min %.2f\n", uno);
}

// The kernel forgets the peak so far: VmHWM starts again from what is held now.
inline void olvidar_pico() { std::ofstream("/proc/self/clear_refs") << "5"; }

}  // namespace cifras
