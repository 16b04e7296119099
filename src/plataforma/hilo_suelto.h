// Threads nothing joins, whose end can be waited for a bounded time: a call that may hang (a
// desktop service, the media library at close) runs on one, and whoever started it stops
// waiting when its time is up. Any thread.
#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace plataforma {

// A detached thread. The process may end while it runs; only its end can be waited for. What
// the job writes before it ends can be read once esperar() has returned true.
class HiloSuelto {
 public:
  // What `f` throws ends the job only.
  static HiloSuelto lanzar(std::function<void()> f);
  // True when the thread has ended within `limite`.
  bool esperar(std::chrono::milliseconds limite) const;

 private:
  struct Estado;
  std::shared_ptr<Estado> estado_;
};

}  // namespace plataforma
