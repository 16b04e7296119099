#include "app/trabajos.h"

#include <condition_variable>
#include <deque>
#include <mutex>

namespace app {

struct Pool::Estado {
  std::mutex mtx;
  std::condition_variable cv;
  std::deque<Tarea> cola;  // guarded by mtx
  bool apagado = false;    // guarded by mtx
  std::size_t libres = 0;  // guarded by mtx: workers waiting for a task
};

void Pool::_trabajar(const std::shared_ptr<Estado>& e) {
  while (true) {
    Tarea t;
    {
      std::unique_lock lock(e->mtx);
      ++e->libres;
      e->cv.wait(lock, [&] { return e->apagado || !e->cola.empty(); });
      --e->libres;
      if (e->apagado) return;
      t = std::move(e->cola.front());
      e->cola.pop_front();
    }
    try {
      t();
    } catch (...) {
      // A job's failure ends that job only; the job reports its own errors, and the worker goes on.
    }
  }
}

Pool::Pool(int hilos) : num_hilos_(hilos < 1 ? 1 : hilos), estado_(std::make_shared<Estado>()) {}

Pool::~Pool() {
  for (auto& h : _cerrar()) {
    if (h.joinable()) h.join();
  }
}

std::vector<std::thread> Pool::_cerrar() {
  std::vector<std::thread> hilos;
  {
    std::lock_guard lock(estado_->mtx);
    estado_->apagado = true;
    estado_->cola.clear();
    hilos.swap(hilos_);
  }
  estado_->cv.notify_all();
  return hilos;
}

bool Pool::enviar(Tarea tarea) {
  {
    std::lock_guard lock(estado_->mtx);
    if (estado_->apagado) return false;
    estado_->cola.push_back(std::move(tarea));
    // A new worker only when no idle one is left for the queue: the pool grows with its work.
    if (estado_->libres < estado_->cola.size() && hilos_.size() < static_cast<std::size_t>(num_hilos_))
      hilos_.emplace_back([e = estado_] { _trabajar(e); });
  }
  estado_->cv.notify_one();
  return true;
}

void Pool::apagar() {
  std::lock_guard lock(estado_->mtx);
  estado_->apagado = true;
  estado_->cola.clear();
  estado_->cv.notify_all();
}

void Pool::abandonar() {
  for (auto& h : _cerrar()) h.detach();
}

std::size_t Pool::en_cola() const {
  std::lock_guard lock(estado_->mtx);
  return estado_->cola.size();
}

}  // namespace app
