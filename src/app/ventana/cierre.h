// Helpers of the close: threads nothing joins, whose end can be waited for a bounded time.
#pragma once

#include <chrono>
#include <functional>
#include <memory>

namespace app {

// A detached thread. The process may end while it runs; only its end can be waited for.
class HiloSuelto {
 public:
  static HiloSuelto lanzar(std::function<void()> f);
  // True when the thread has ended within `limite`.
  bool esperar(std::chrono::milliseconds limite) const;

 private:
  struct Estado;
  std::shared_ptr<Estado> e_;
};

}  // namespace app
