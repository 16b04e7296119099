// Helpers for tests of code that runs work on threads handed to it: a runner whose threads
// are all joined at the end, and a wait for a condition with a deadline.
#pragma once

#include <chrono>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace fakes {

// True once `cond` holds; false when `plazo` passes first.
inline bool esperar_hasta(const std::function<bool()>& cond,
                          std::chrono::milliseconds plazo = std::chrono::seconds(10)) {
  const auto fin = std::chrono::steady_clock::now() + plazo;
  while (!cond()) {
    if (std::chrono::steady_clock::now() > fin) return false;
    std::this_thread::sleep_for(std::chrono::milliseconds(2));
  }
  return true;
}

// Runs each task on a thread of its own; `unir` joins them all, also those started meanwhile.
class HilosPrueba {
 public:
  ~HilosPrueba() { unir(); }

  std::function<void(std::function<void()>)> lanzar() {
    return [this](std::function<void()> f) {
      std::lock_guard l(m_);
      hilos_.emplace_back(std::move(f));
      ++lanzados_;
    };
  }

  int lanzados() const {
    std::lock_guard l(m_);
    return lanzados_;
  }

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
};

}  // namespace fakes
