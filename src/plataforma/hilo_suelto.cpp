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
  h.estado_ = std::make_shared<Estado>();
  std::thread([e = h.estado_, f = std::move(f)] {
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
  if (!estado_) return true;
  std::unique_lock lock(estado_->mtx);
  return estado_->cv.wait_for(lock, limite, [&] { return estado_->fin; });
}

}  // namespace plataforma
