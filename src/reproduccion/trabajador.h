// The media-library worker: one thread that runs the calls that may block, one at a time in
// the order they were handed in, and hands each result to the UI thread.
//
// A call that keeps the worker busy too long is abandoned with its worker: a new worker takes
// the next calls, the calls queued behind the stuck one never run, and whatever the stuck one
// still delivers (its result, its bookkeeping) is dropped by the generation number. Nothing
// ever waits for an abandoned thread. The shared counters live as long as the last task that
// can touch them.
//
// Threads stay bounded however often libVLC hangs: while `max_colgadas` abandoned calls are
// still stuck, the next abandonment makes no new worker, and later calls wait in the queue
// until a stuck one returns (then a worker is made again). Objects whose release may block
// (an abandoned player) go to `soltar`: one thread of the Trabajador's own releases them in
// turn, and one that hangs holds that thread alone. When the Trabajador goes, that thread
// finishes what it was given and ends by itself; nobody waits for it.
//
// enviar, ocupado, abandonar and apagar belong to the UI thread; the results reach it through
// `poner` (the UI queue) in the order the calls finished.
#pragma once

#include "app/trabajos.h"

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>
#include <vector>

namespace trabajador {

// A call's value; none when the call found itself superseded; FALLO when it threw.
using Resultado = std::optional<int>;
inline constexpr int FALLO = -1;

class Trabajador {
 public:
  using Poner = std::function<bool(std::function<void()>)>;
  // Called inside the catch block of a failed call, on the worker.
  using Registrar = std::function<void()>;

  Trabajador(Poner poner, Registrar registrar, int max_colgadas = 2);
  // Lets the current worker go without waiting for it.
  ~Trabajador();
  Trabajador(const Trabajador&) = delete;
  Trabajador& operator=(const Trabajador&) = delete;

  // Queues `fn`; `listo` later gets its value on the UI thread, unless the worker was
  // abandoned or shut down in between. Never fails towards the caller.
  void enviar(std::function<Resultado()> fn, std::function<void(Resultado)> listo = {});
  // A call of the current generation is queued or running.
  bool ocupado() const { return compartido_->pend.load() > 0; }
  int generacion() const { return compartido_->gen.load(); }
  // A new worker in place of the current one; the running call keeps its thread. With
  // max_colgadas calls already stuck, the new worker waits until one of them returns.
  void abandonar();
  // Abandoned calls still running.
  int colgadas() const { return compartido_->colgadas.load(); }
  // Lets go of `o` on the releasing thread, never on the caller's.
  void soltar(std::shared_ptr<void> o);
  // Refuses every later call and drops the queued ones (at close).
  void apagar();
  // Runs `fn` after every queued call and waits at most `limite` for it to end (any thread
  // but the worker's). False when it did not end in time or was refused.
  bool ultimo(std::function<void()> fn, std::chrono::milliseconds limite);

 private:
  struct Compartido {
    std::mutex lock;
    std::atomic<int> pend{0};  // changed under lock
    std::atomic<int> gen{0};   // changed under lock
    std::atomic<int> colgadas{0};  // changed under lock
    int en_llamada = -1;  // under lock: the generation whose call is running, -1 when none
    Trabajador* dueno = nullptr;  // UI thread: the live Trabajador, for the calls that wait
  };
  // The worker; made again once fewer than max_colgadas calls are stuck. None meanwhile.
  app::Pool* _pool();
  // Hands the calls that waited for a worker to one, when there is one again. UI thread.
  void _reanudar();
  std::shared_ptr<Compartido> compartido_;
  std::unique_ptr<app::Pool> pool_;  // UI thread replaces it; none while too many are stuck
  struct Soltador;
  std::shared_ptr<Soltador> soltador_;  // one thread, started by the first soltar
  int max_colgadas_;
  bool apagado_ = false;
  std::vector<std::function<void()>> esperando_;  // UI thread: calls waiting for a worker
  Poner poner_;
  Registrar registrar_;
};

}  // namespace trabajador
