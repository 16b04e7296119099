#include "deportes/cuadrilla.h"

#include <pthread.h>

#include <utility>

namespace deportes {

Cuadrilla::Cuadrilla(int hilos, std::size_t tope) : num_hilos_(hilos < 1 ? 1 : hilos), tope_(tope) {}

Cuadrilla::~Cuadrilla() {
  std::vector<std::thread> hilos;
  {
    std::lock_guard<std::mutex> l(cerrojo_);
    fin_ = true;
    cola_.clear();
    hilos.swap(hilos_);
  }
  aviso_.notify_all();
  for (auto& h : hilos) h.join();
}

bool Cuadrilla::enviar(Tarea tarea) {
  {
    std::lock_guard<std::mutex> l(cerrojo_);
    if (fin_ || (tope_ > 0 && cola_.size() >= tope_)) return false;
    cola_.push_back(std::move(tarea));
    if (hilos_.size() < static_cast<std::size_t>(num_hilos_)) hilos_.emplace_back([this] { _trabajar(); });
  }
  aviso_.notify_one();
  return true;
}

std::size_t Cuadrilla::en_cola() const {
  std::lock_guard<std::mutex> l(cerrojo_);
  return cola_.size();
}

void Cuadrilla::_trabajar() {
  // Named, so that a thread listing (top -H, a debugger) tells the crew from the rest.
  pthread_setname_np(pthread_self(), "cuadrilla");
  while (true) {
    Tarea t;
    {
      std::unique_lock<std::mutex> l(cerrojo_);
      aviso_.wait(l, [this] { return fin_ || !cola_.empty(); });
      if (fin_) return;
      t = std::move(cola_.front());
      cola_.pop_front();
    }
    try {
      t();
    } catch (...) {
      // A task's failure ends that task only; the crew goes on.
    }
  }
}

void Cuadrilla::todas(const std::vector<Tarea>& tareas) {
  std::mutex m;
  std::condition_variable cv;
  std::size_t faltan = tareas.size();
  const auto una_menos = [&] {
    std::lock_guard<std::mutex> l(m);
    if (--faltan == 0) cv.notify_all();
  };
  for (const auto& t : tareas) {
    auto envuelta = [&t, &una_menos] {
      try {
        t();
      } catch (...) {
        // A task's failure ends that task only; the others still run.
      }
      una_menos();
    };
    if (!enviar(envuelta)) envuelta();
  }
  std::unique_lock<std::mutex> l(m);
  cv.wait(l, [&] { return faltan == 0; });
}

}  // namespace deportes
