// A fixed crew of worker threads owned by a long-lived object, with an optional bound on the
// waiting queue. Tasks run first in, first out; what a task throws is swallowed. Any thread
// may submit. The threads start with the first task.
#pragma once

#include <condition_variable>
#include <cstddef>
#include <deque>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace deportes {

class Cuadrilla {
 public:
  using Tarea = std::function<void()>;

  // `tope`: tasks that may wait besides the running ones; 0: no bound.
  explicit Cuadrilla(int hilos, std::size_t tope = 0);
  // Drops the waiting tasks and waits for the running ones.
  ~Cuadrilla();
  Cuadrilla(const Cuadrilla&) = delete;
  Cuadrilla& operator=(const Cuadrilla&) = delete;

  // False (the task is dropped) when the queue is full or the crew is stopping.
  bool enviar(Tarea tarea);
  std::size_t en_cola() const;

  // Runs every task on the crew and returns when all have finished; the caller's results are
  // whatever the tasks wrote into their own slots. A task the crew cannot take runs here.
  void todas(const std::vector<Tarea>& tareas);

 private:
  void _trabajar();

  const int num_hilos_;
  const std::size_t tope_;
  mutable std::mutex cerrojo_;
  std::condition_variable aviso_;
  std::deque<Tarea> cola_;          // guarded by cerrojo_
  std::vector<std::thread> hilos_;  // guarded by cerrojo_
  bool fin_ = false;                // guarded by cerrojo_
};

}  // namespace deportes
