// Helpers for tests of code that runs work on threads handed to it: a runner whose threads
// are all joined at the end.
#pragma once

#include "soporte/esperar.h"

#include <atomic>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace fakes {

// Runs each task on a thread of its own; `unir` joins them all, also those started meanwhile.
class HilosPrueba {
 public:
  ~HilosPrueba() { unir(); }

  std::function<void(std::function<void()>)> lanzar() {
    return [this](std::function<void()> f) {
      std::lock_guard l(m_);
      hilos_.emplace_back([this, f = std::move(f)] {
        f();
        ++terminados_;
      });
      ++lanzados_;
    };
  }

  int lanzados() const {
    std::lock_guard l(m_);
    return lanzados_;
  }

  // Tasks that have returned: once a loop's task has, nothing more can come from it.
  int terminados() const { return terminados_.load(); }

  void unir() {
    for (;;) {
      std::vector<std::thread> h;
      {
        std::lock_guard l(m_);
        h.swap(hilos_);
      }
      if (h.empty()) return;
      for (auto& t : h) t.join();
    }
  }

 private:
  mutable std::mutex m_;
  std::vector<std::thread> hilos_;
  int lanzados_ = 0;
  std::atomic<int> terminados_{0};
};

}  // namespace fakes
