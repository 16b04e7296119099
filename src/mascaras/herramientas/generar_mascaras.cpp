// Draws the mask masters: "<id>.webp", "<id>_hueco.png" and "<id>.json" at scale 1.25 for
// every theme with a design, and "insignia" for the generic club design, on all cores.
//
//   generar_mascaras <masters folder> <program folder> [--semilla N] [id...]
//
// The program folder is where skins/originales holds the crests. One seed (1 unless given)
// makes the same bytes on every run.
#include "mascaras/disenos.h"
#include "mascaras/mascara.h"
#include "mascaras/mascaras_skins.h"

#include <sched.h>
#include <vips/vips8>

#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;

int main(int argc, char** argv) {
  if (argc < 3) {
    std::fprintf(stderr, "uso: %s <carpeta de maestras> <carpeta del programa> [--semilla N] [id...]\n", argv[0]);
    return 2;
  }
  if (VIPS_INIT(argv[0])) return 1;
  vips_cache_set_max(0);
  // Each design gets a core of its own; libvips' own workers would only compete with them.
  vips_concurrency_set(1);
  const fs::path carpeta = argv[1];
  mascaras_skins::poner_base(argv[2]);
  std::uint64_t semilla = 1;
  std::vector<std::string> ids;
  for (int i = 3; i < argc; ++i) {
    const std::string a = argv[i];
    if (a == "--semilla" && i + 1 < argc) semilla = std::strtoull(argv[++i], nullptr, 10);
    else ids.push_back(a);
  }
  if (ids.empty()) {
    for (const auto& d : mascaras_skins::DISENOS) ids.emplace_back(d.id);
    ids.emplace_back("udechile");
    ids.emplace_back("insignia");
  }
  std::atomic<std::size_t> siguiente{0};
  std::atomic<bool> fallo{false};
  std::mutex salida;
  auto trabajar = [&] {
    for (std::size_t i; !fallo && (i = siguiente++) < ids.size();) {
      const std::string& id = ids[i];
      const auto t0 = std::chrono::steady_clock::now();
      try {
        std::pair<int, int> tam;
        if (id == "insignia") {
          const auto az = mascara::generar_insignia("#4C5260", "#78AAFF", {}, mascara::ESCALA_MAESTRA, {}, true);
          tam = mascara::guardar_maestra(az, id, carpeta);
        } else {
          tam = mascara::pregenerar(id, carpeta, semilla);
        }
        const auto ms = std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - t0).count();
        std::lock_guard l(salida);
        std::printf("%s %dx%d %.0f ms\n", id.c_str(), tam.first, tam.second, ms);
      } catch (const std::exception& e) {
        fallo = true;
        std::lock_guard l(salida);
        std::fprintf(stderr, "generar_mascaras: %s: %s\n", id.c_str(), e.what());
      }
    }
  };
  // As many drawing threads as cores this process may run on.
  cpu_set_t cpus;
  unsigned nucleos = std::thread::hardware_concurrency();
  if (sched_getaffinity(0, sizeof cpus, &cpus) == 0) nucleos = static_cast<unsigned>(CPU_COUNT(&cpus));
  const unsigned n = std::max(1u, std::min<unsigned>(nucleos, ids.size()));
  std::vector<std::thread> hilos;
  for (unsigned i = 0; i < n; ++i) hilos.emplace_back(trabajar);
  for (auto& h : hilos) h.join();
  return fallo ? 1 : 0;
}
