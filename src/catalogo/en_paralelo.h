// How the catalogue spreads one large piece of work (a list's records) over the cores: plain
// threads made for the call, so that no pool of the window's is held up behind it. Any thread.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <exception>
#include <mutex>
#include <thread>
#include <vector>

namespace catalogo {

// Threads a list is read, written, fingerprinted or processed with: the cores, at most 8.
inline std::size_t hilos_lista() { return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 8); }

// Calls hacer(i) once for every i below n, on up to hilos_lista() threads, this one among them.
// The first exception raised is raised again here once every thread has stopped; the threads
// take no new i after it.
template <class Hacer>
void repartir(std::size_t n, Hacer&& hacer) {
  std::atomic<std::size_t> siguiente{0};
  std::exception_ptr error;
  std::mutex cerrojo;
  auto trabajar = [&] {
    try {
      for (std::size_t i; (i = siguiente.fetch_add(1)) < n;) hacer(i);
    } catch (...) {
      siguiente.store(n);
      const std::lock_guard bloqueo(cerrojo);
      if (!error) error = std::current_exception();
    }
  };
  {
    std::vector<std::jthread> ayudantes;
    for (std::size_t h = 1; h < std::min(hilos_lista(), n); ++h) ayudantes.emplace_back(trabajar);
    trabajar();
  }
  if (error) std::rethrow_exception(error);
}

// [ini, fin) of piece i when n things are cut into `piezas` pieces of near-equal size.
inline std::size_t pieza_desde(std::size_t n, std::size_t piezas, std::size_t i) { return n * i / piezas; }

// Pieces to cut n things into so that each holds about `minimo` or more, at most 4 per thread
// (a slow thread then holds up little).
inline std::size_t piezas_para(std::size_t n, std::size_t minimo) {
  return std::clamp<std::size_t>(n / std::max<std::size_t>(minimo, 1), 1, 4 * hilos_lista());
}

}  // namespace catalogo
