#include "reproduccion/trabajador.h"

#include <condition_variable>

namespace trabajador {

Trabajador::Trabajador(Poner poner, Registrar registrar)
    : c_(std::make_shared<Compartido>()),
      pool_(std::make_unique<app::Pool>(1)),
      poner_(std::move(poner)),
      registrar_(std::move(registrar)) {}

Trabajador::~Trabajador() {
  if (pool_) pool_->abandonar();
}

void Trabajador::enviar(std::function<Resultado()> fn, std::function<void(Resultado)> listo) {
  const int g = c_->gen.load();
  {
    std::lock_guard l(c_->lock);
    ++c_->pend;
  }
  auto tarea = [c = c_, g, fn = std::move(fn), listo = std::move(listo), poner = poner_, registrar = registrar_] {
    Resultado r;
    try {
      r = fn();
    } catch (...) {
      try {
        if (registrar) registrar();
      } catch (...) {
      }
      r = FALLO;
    }
    {
      std::lock_guard l(c->lock);
      if (g == c->gen.load()) --c->pend;
    }
    if (listo && g == c->gen.load()) poner([listo, r] { listo(r); });
  };
  if (!pool_ || !pool_->enviar(std::move(tarea))) {
    std::lock_guard l(c_->lock);
    if (g == c_->gen.load()) --c_->pend;
  }
}

void Trabajador::abandonar() {
  try {
    if (pool_) pool_->abandonar();
  } catch (...) {
  }
  {
    std::lock_guard l(c_->lock);
    ++c_->gen;
    c_->pend = 0;
  }
  pool_ = std::make_unique<app::Pool>(1);
}

void Trabajador::apagar() {
  if (pool_) pool_->apagar();
}

bool Trabajador::ultimo(std::function<void()> fn, std::chrono::milliseconds limite) {
  struct Fin {
    std::mutex m;
    std::condition_variable cv;
    bool hecho = false;
  };
  auto fin = std::make_shared<Fin>();
  if (!pool_ || !pool_->enviar([fin, fn = std::move(fn)] {
        try {
          fn();
        } catch (...) {
        }
        std::lock_guard l(fin->m);
        fin->hecho = true;
        fin->cv.notify_all();
      }))
    return false;
  std::unique_lock l(fin->m);
  return fin->cv.wait_for(l, limite, [&] { return fin->hecho; });
}

}  // namespace trabajador
