// The UI queue: callables put from any thread, run on the UI thread in arrival order.
#pragma once

#include <deque>
#include <functional>
#include <mutex>

namespace app {

class ColaUI {
 public:
  using Tarea = std::function<void()>;

  void poner(Tarea t) {
    std::lock_guard lock(mtx_);
    tareas_.push_back(std::move(t));
  }
  // Everything queued so far, oldest first; the queue is left empty.
  std::deque<Tarea> tomar_todo() {
    std::lock_guard lock(mtx_);
    std::deque<Tarea> r;
    r.swap(tareas_);
    return r;
  }

 private:
  std::mutex mtx_;
  std::deque<Tarea> tareas_;  // guarded by mtx_
};

}  // namespace app
