// Stand-in for the UI thread's one-shot timers: what is armed waits until the test fires it,
// so batching and coalescing are checked without waiting for a clock.
#pragma once

#include <functional>
#include <memory>
#include <vector>

namespace fakes {

class TemporizadoresFalsos {
 public:
  struct Temporizador {
    int ms = 0;
    std::function<void()> f;
    bool cancelado = false;
    bool disparado = false;
    bool vivo() const { return !cancelado && !disparado; }
  };

  // The arming function a scheduler takes: (ms, callback) -> cancel.
  std::function<std::function<void()>(int, std::function<void()>)> armar() {
    return [this](int ms, std::function<void()> f) {
      auto t = std::make_shared<Temporizador>();
      t->ms = ms;
      t->f = std::move(f);
      armados.push_back(t);
      return std::function<void()>([t] { t->cancelado = true; });
    };
  }

  // Fires the live timers armed so far, oldest first; returns how many fired.
  int disparar() {
    int n = 0;
    auto lista = armados;
    for (auto& t : lista) {
      if (!t->vivo()) continue;
      t->disparado = true;
      ++n;
      t->f();
    }
    return n;
  }

  std::vector<std::shared_ptr<Temporizador>> vivos() const {
    std::vector<std::shared_ptr<Temporizador>> r;
    for (const auto& t : armados) {
      if (t->vivo()) r.push_back(t);
    }
    return r;
  }

  std::vector<std::shared_ptr<Temporizador>> armados;
};

}  // namespace fakes
