#include "reproduccion/trabajador.h"

#include <condition_variable>
#include <deque>
#include <thread>

namespace trabajador {

struct Trabajador::Soltador {
  std::mutex m;
  std::condition_variable cv;
  std::deque<std::shared_ptr<void>> cola;  // guarded by m
  bool hilo = false;                       // guarded by m: the thread was started
  bool fin = false;                        // guarded by m: the owner has gone

  // The thread: releases in arrival order; ends once the owner has gone and nothing is left.
  static void bucle(const std::shared_ptr<Soltador>& s) {
    std::unique_lock l(s->m);
    while (true) {
      s->cv.wait(l, [&] { return s->fin || !s->cola.empty(); });
      if (s->cola.empty()) return;
      auto o = std::move(s->cola.front());
      s->cola.pop_front();
      l.unlock();
      o.reset();
      l.lock();
    }
  }
};

Trabajador::Trabajador(Poner poner, Registrar registrar, int max_colgadas)
    : compartido_(std::make_shared<Compartido>()),
      pool_(std::make_unique<app::Pool>(1)),
      soltador_(std::make_shared<Soltador>()),
      max_colgadas_(max_colgadas),
      poner_(std::move(poner)),
      registrar_(std::move(registrar)) {
  compartido_->dueno = this;
}

Trabajador::~Trabajador() {
  compartido_->dueno = nullptr;
  if (pool_) pool_->abandonar();
  {
    std::lock_guard l(soltador_->m);
    soltador_->fin = true;
  }
  soltador_->cv.notify_all();
}

app::Pool* Trabajador::_pool() {
  if (!pool_ && !apagado_ && compartido_->colgadas.load() < max_colgadas_) pool_ = std::make_unique<app::Pool>(1);
  return pool_.get();
}

void Trabajador::_reanudar() {
  if (esperando_.empty() || !_pool()) return;
  auto tareas = std::move(esperando_);
  esperando_.clear();
  for (auto& t : tareas) pool_->enviar(std::move(t));
}

void Trabajador::soltar(std::shared_ptr<void> o) {
  if (!o) return;
  {
    std::lock_guard l(soltador_->m);
    soltador_->cola.push_back(std::move(o));
    if (!soltador_->hilo) {
      soltador_->hilo = true;
      // Its own: it holds the shared state, so it may outlive this Trabajador.
      std::thread([s = soltador_] { Soltador::bucle(s); }).detach();
    }
  }
  soltador_->cv.notify_one();
}

void Trabajador::enviar(std::function<Resultado()> fn, std::function<void(Resultado)> listo) {
  const int g = compartido_->gen.load();
  {
    std::lock_guard l(compartido_->lock);
    ++compartido_->pend;
  }
  auto tarea = [c = compartido_, g, fn = std::move(fn), listo = std::move(listo), poner = poner_, registrar = registrar_] {
    {
      // A call that starts after its worker was abandoned is stuck from the start.
      std::lock_guard l(c->lock);
      if (g == c->gen.load())
        c->en_llamada = g;
      else
        ++c->colgadas;
    }
    Resultado r;
    try {
      r = fn();
    } catch (...) {
      try {
        if (registrar) registrar();
      } catch (...) {
        // The failure's own report failed: the result below still says it failed.
      }
      r = FALLO;
    }
    bool era_colgada = false;
    {
      std::lock_guard l(c->lock);
      if (g == c->gen.load()) {
        --c->pend;
        c->en_llamada = -1;
      } else {
        --c->colgadas;
        era_colgada = true;
      }
    }
    if (listo && g == c->gen.load()) poner([listo, r] { listo(r); });
    // A stuck call came back: calls that waited for a worker may have one now.
    if (era_colgada && poner) poner([c] {
        if (c->dueno) c->dueno->_reanudar();
      });
  };
  _reanudar();
  if (!_pool()) {
    if (!apagado_) {
      esperando_.push_back(std::move(tarea));
      return;
    }
  } else if (pool_->enviar(std::move(tarea))) {
    return;
  }
  std::lock_guard l(compartido_->lock);
  if (g == compartido_->gen.load()) --compartido_->pend;
}

void Trabajador::abandonar() {
  try {
    if (pool_) pool_->abandonar();
  } catch (...) {
    // Closing: a pool that does not let go goes with the process.
  }
  {
    std::lock_guard l(compartido_->lock);
    if (compartido_->en_llamada == compartido_->gen.load()) ++compartido_->colgadas;
    compartido_->en_llamada = -1;
    ++compartido_->gen;
    compartido_->pend = 0;
  }
  esperando_.clear();
  pool_.reset();
  _pool();
}

void Trabajador::apagar() {
  apagado_ = true;
  esperando_.clear();
  if (pool_) pool_->apagar();
}

bool Trabajador::ultimo(std::function<void()> fn, std::chrono::milliseconds limite) {
  struct Fin {
    std::mutex m;
    std::condition_variable cv;
    bool hecho = false;
  };
  auto fin = std::make_shared<Fin>();
  _reanudar();
  if (!_pool() || !pool_->enviar([fin, fn = std::move(fn)] {
        try {
          fn();
        } catch (...) {
          // A media job's failure ends that job only; the worker goes on.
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
