// A gate that tasks wait at until the test opens it.
#pragma once

#include <condition_variable>
#include <mutex>

namespace soporte {

// Opens when abrir() is called; tasks wait on it.
class Pestillo {
 public:
  void abrir() {
    std::lock_guard l(m_);
    abierto_ = true;
    cv_.notify_all();
  }
  void esperar() {
    std::unique_lock l(m_);
    cv_.wait(l, [&] { return abierto_; });
  }

 private:
  std::mutex m_;
  std::condition_variable cv_;
  bool abierto_ = false;
};

}  // namespace soporte
