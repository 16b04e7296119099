#include "plataforma/hilo_suelto.h"

#include <condition_variable>
#include <mutex>
#include <thread>

namespace plataforma {

struct HiloSuelto::Estado {
  std::mutex mtx;
  std::condition_variable cv;
  bool fin = false;  // guarded by mtx
};

HiloSuelto HiloSuelto::lanzar(std::function<void()> f) {
  HiloSuelto h;
  h.e_ = std::make_shared<Estado>();
  std::thread([e = h.e_, f = std::move(f)] {
    try {
      f();
    } catch (...) {
      // A loose thread's job: nobody is left to tell, and whoever waits sees it end.
    }
    std::lock_guard lock(e->mtx);
    e->fin = true;
    e->cv.notify_all();
  }).detach();
  return h;
}

bool HiloSuelto::esperar(std::chrono::milliseconds limite) const {
  if (!e_) return true;
  std::unique_lock lock(e_->mtx);
  return e_->cv.wait_for(lock, limite, [&] { return e_->fin; });
}

}  // namespace plataforma
