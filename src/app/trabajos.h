// Background work: fixed pools of worker threads and the jobs whose result comes back to
// the UI thread. No job ever gets a thread of its own, so a burst of requests only lengthens
// a queue.
#pragma once

#include <cstddef>
#include <functional>
#include <memory>
#include <string>
#include <thread>
#include <type_traits>
#include <utility>
#include <vector>

namespace app {

// Up to a fixed number of worker threads taking tasks first in, first out from an unbounded
// queue. A thread starts when a task finds no idle one, so the pool holds as many threads as
// its busiest moment needed. Any thread may submit.
class Pool {
 public:
  using Tarea = std::function<void()>;

  explicit Pool(int hilos);
  // Drops the queued tasks and waits for the running ones (an abandoned pool waits for none).
  ~Pool();
  Pool(const Pool&) = delete;
  Pool& operator=(const Pool&) = delete;

  // False, and the task is dropped, once the pool has been shut down. What a task throws is
  // swallowed: each task handles its own failures.
  bool enviar(Tarea tarea);
  // Refuses new tasks and drops the queued ones without waiting for the running ones.
  void apagar();
  // apagar, and the threads are left to finish their current task on their own: nothing
  // will ever wait for them.
  void abandonar();

  int hilos() const { return num_hilos_; }
  std::size_t en_cola() const;

 private:
  struct Estado;
  static void _trabajar(const std::shared_ptr<Estado>& e);
  // Shut down; the threads are handed over to be joined or left.
  std::vector<std::thread> _cerrar();

  int num_hilos_;
  std::shared_ptr<Estado> estado_;  // shared with the threads, which may outlive an abandoned pool
  std::vector<std::thread> hilos_;  // guarded by estado_->mtx
};

// Who a callback belongs to: when it has gone by the time the callback would run, the
// callback is dropped. Made from any shared_ptr the owner keeps for its life; an empty one
// belongs to nobody in particular and always runs.
class Vigia {
 public:
  Vigia() = default;
  template <class T>
  Vigia(const std::shared_ptr<T>& dueno) : vigilado_(std::static_pointer_cast<const void>(dueno)), dado_(true) {}
  bool vivo() const { return !dado_ || !vigilado_.expired(); }

 private:
  std::weak_ptr<const void> vigilado_;
  bool dado_ = false;
};

// The failure side of a job: the user's sentence for the error.
using FalloTrabajo = std::function<void(const std::string& mensaje)>;

namespace detalle {

// Runs `trabajo` and hands back the UI-thread call that delivers its result to `ok`.
template <class F, class Ok>
std::function<std::function<void()>()> envolver(F trabajo, Ok ok) {
  using R = std::invoke_result_t<F&>;
  return [t = std::move(trabajo), ok = std::move(ok)]() mutable -> std::function<void()> {
    if constexpr (std::is_void_v<R>) {
      t();
      return [ok]() mutable { ok(); };
    } else {
      // Held by a shared pointer so that move-only results fit a std::function.
      auto r = std::make_shared<std::decay_t<R>>(t());
      return [ok, r]() mutable { ok(std::move(*r)); };
    }
  };
}

}  // namespace detalle

}  // namespace app
