// The UI queue: callables put from any thread, run on the UI thread in arrival order. The
// UI thread sleeps until a put rings it (al_poner); nothing polls.
#pragma once

#include <deque>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

namespace app {

namespace detalle {

struct EstadoCola {
  using Tarea = std::function<void()>;

  void poner(Tarea t) {
    {
      std::lock_guard lock(mtx);
      tareas.push_back(std::move(t));
    }
    if (timbre) timbre();
  }
  std::optional<Tarea> tomar() {
    std::lock_guard lock(mtx);
    if (tareas.empty()) return std::nullopt;
    Tarea t = std::move(tareas.front());
    tareas.pop_front();
    return t;
  }

  std::mutex mtx;
  std::deque<Tarea> tareas;  // guarded by mtx
  // Rung after each put; set once, before any other thread holds the queue, then read only.
  std::function<void()> timbre;
};

}  // namespace detalle

class ColaUI {
 public:
  using Tarea = std::function<void()>;

  // A handle that a thread may keep longer than the queue lives: once the queue has gone,
  // what it puts is dropped.
  class Debil {
   public:
    bool poner(Tarea t) const {
      auto e = estado_.lock();
      if (!e) return false;
      e->poner(std::move(t));
      return true;
    }

   private:
    friend class ColaUI;
    explicit Debil(std::weak_ptr<detalle::EstadoCola> e) : estado_(std::move(e)) {}
    std::weak_ptr<detalle::EstadoCola> estado_;
  };

  ColaUI() : estado_(std::make_shared<detalle::EstadoCola>()) {}
  ColaUI(const ColaUI&) = delete;
  ColaUI& operator=(const ColaUI&) = delete;

  // Never refuses.
  void poner(Tarea t) { estado_->poner(std::move(t)); }
  // The oldest item, taken out; nothing when the queue is empty. No lock is held while the
  // caller runs it, so it may put more items or open a nested event loop.
  std::optional<Tarea> tomar() { return estado_->tomar(); }
  Debil debil() const { return Debil(estado_); }
  // What wakes the taker when an item arrives (any thread may ring it). Set once on the
  // taker's thread before the queue is handed to any other thread.
  void al_poner(std::function<void()> timbre) { estado_->timbre = std::move(timbre); }

 private:
  std::shared_ptr<detalle::EstadoCola> estado_;
};

}  // namespace app
