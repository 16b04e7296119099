// Lifetimes of the widget kit: a kit object lives as long as its Tk widget. Whoever builds a
// widget may keep the shared pointer, but need not; when the widget is destroyed the kit drops
// its hold, and the object's bindings, timers and idle paints go with it.
#pragma once

#include "tk/tk.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace ui {

// Base of everything tied to a widget. Its callbacks belong to dueno_; when the widget is
// destroyed they are all dropped at once, even while someone still holds the object.
class Atado : public std::enable_shared_from_this<Atado> {
 public:
  virtual ~Atado() = default;
  // False once the widget is gone.
  bool vivo() const { return vivo_; }

 protected:
  tk::Dueno dueno_;

 private:
  friend void irse(Atado& a);
  bool vivo_ = true;
};

// Marks a as gone and drops its callbacks; done when its widget is destroyed.
void irse(Atado& a);

// Keeps obj alive while the Tk widget `ruta` exists and drops it when the widget is destroyed.
// Nothing is kept when the widget does not exist.
void atar(const std::string& ruta, std::shared_ptr<Atado> obj);

// What is tied to `ruta` now.
const std::vector<std::shared_ptr<Atado>>& atados(std::string_view ruta);

// The first object of type T tied to `ruta`, or null.
template <class T>
std::shared_ptr<T> buscar(std::string_view ruta) {
  for (const auto& a : atados(ruta))
    if (auto t = std::dynamic_pointer_cast<T>(a)) return t;
  return nullptr;
}

// A fresh child path of `padre`: ".f.btn3", or ".btn3" under the root.
std::string nuevo_hijo(std::string_view padre, std::string_view base);

// An event handler that runs f on the object while it lives; the object is held for the
// length of the call, so a handler that destroys the widget finishes safely.
template <class T, class F>
std::function<void(const tk::Evento&)> manejador(T* self, F f) {
  std::weak_ptr<T> w = std::static_pointer_cast<T>(self->shared_from_this());
  return [w, f](const tk::Evento& e) {
    if (auto s = w.lock(); s && s->vivo()) f(*s, e);
  };
}

// The same for callbacks without an event (timers, idle calls, scripts).
template <class T, class F>
std::function<void()> llamada(T* self, F f) {
  std::weak_ptr<T> w = std::static_pointer_cast<T>(self->shared_from_this());
  return [w, f]() {
    if (auto s = w.lock(); s && s->vivo()) f(*s);
  };
}

}  // namespace ui
