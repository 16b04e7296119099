// A modal borderless box over the main window: on top, centred on it, holding the focus and
// the input grab, with the keyboard contract. UI thread.
#pragma once

#include <concepts>
#include <functional>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

class App;

namespace app {

// What one key does in a box or a window: an action, or `ninguna()` for a key left alone on
// purpose. There is no empty one, so that a window cannot leave a key out by forgetting it: an
// action that holds nothing (an empty function, a null pointer) is refused here.
class TeclaCaja {
 public:
  template <std::invocable F>
  TeclaCaja(F f) : accion_(std::move(f)) {
    if (!accion_) throw std::logic_error("una tecla con una acción vacía: dale una acción o TeclaCaja::ninguna()");
  }
  static TeclaCaja ninguna() { return TeclaCaja(); }
  const std::function<void()>& accion() const { return accion_; }

 private:
  TeclaCaja() = default;
  std::function<void()> accion_;
};

// The keys of a box, all three given: what Return does, what Escape does, and the widget that
// has the keyboard first, with its ring (the box itself for a box whose only button must not
// take a Return meant for the one before).
struct TeclasCaja {
  TeclasCaja(TeclaCaja a, TeclaCaja c, std::string p) : aceptar(std::move(a)), cancelar(std::move(c)), primero(std::move(p)) {}
  TeclaCaja aceptar, cancelar;
  std::string primero;
};

// Makes the box (a new toplevel named `prefijo` and a number) of `ancho` x `alto` unscaled
// pixels, lets `llenar` fill it and name its keys, gives it the keyboard contract with them and
// returns its path; the caller destroys it.
std::string caja_modal(App& app, std::string_view prefijo, int ancho, int alto,
                       const std::function<TeclasCaja(const std::string& caja)>& llenar);

}  // namespace app
