// How the catalogue spreads one large piece of work (a list's records) over the cores: a few
// helper threads kept for the whole process, shared by every caller. A caller never waits for
// a helper that has not started on its work yet: it does that share itself. Any thread.
#pragma once

#include <algorithm>
#include <atomic>
#include <cstddef>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>

namespace catalogo {

// Threads a list is read, written, fingerprinted or processed with: the cores, at most 8.
inline std::size_t hilos_lista() { return std::clamp<std::size_t>(std::thread::hardware_concurrency(), 1, 8); }

// Runs trabajo() on up to `ayudantes` helper threads at once and propio() (trabajo() when
// empty) on this one, and returns once every run that began has returned. A helper that comes
// to it after this thread's own run has returned leaves it untouched, so the work must be
// shared out by the runs themselves and be all done when this thread's run returns. Nothing
// they raise may escape.
void en_paralelo(std::size_t ayudantes, const std::function<void()>& trabajo, const std::function<void()>& propio = {});

// Calls hacer(i) once for every i below n, on up to hilos_lista() threads, this one among them.
// The first exception raised is raised again here once every thread has stopped; no new i is
// taken after it.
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
  if (n > 1) {
    en_paralelo(std::min(hilos_lista(), n) - 1, trabajar);
  } else {
    trabajar();
  }
  if (error) std::rethrow_exception(error);
}

// Where piece i of `piezas` near-equal pieces of n things begins (piece i ends where i + 1 begins).
inline std::size_t pieza_desde(std::size_t n, std::size_t piezas, std::size_t i) { return n * i / piezas; }

// Pieces to cut n things into so that each holds about `minimo` or more, at most 4 per thread
// (a slow thread then holds up little).
inline std::size_t piezas_para(std::size_t n, std::size_t minimo) {
  return std::clamp<std::size_t>(n / std::max<std::size_t>(minimo, 1), 1, 4 * hilos_lista());
}

}  // namespace catalogo
