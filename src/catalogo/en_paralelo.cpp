/*
 * Spreads one piece of work over the calling thread and a pool of helpers fed from one queue.
 * en_paralelo queues the same Tarea once per wanted helper, does its own run, then closes the
 * Tarea and waits for the helpers already inside. A queued copy reached after that finds it closed
 * and returns without running.
 */
#include "catalogo/en_paralelo.h"

#include <condition_variable>
#include <deque>
#include <memory>
#include <vector>

namespace catalogo {

namespace {

// One call of en_paralelo, as the helpers see it.
struct Tarea {
  std::mutex cerrojo;
  std::condition_variable salida;
  // Points at the caller's function, which may be gone once en_paralelo returns, so correr reads
  // it only after counting itself in dentro.
  const std::function<void()>* trabajo = nullptr;
  bool cerrada = false;  // the caller's own run returned: no helper starts any more
  int dentro = 0;        // helpers running it

  void correr() {
    {
      const std::lock_guard bloqueo(cerrojo);
      if (cerrada) return;
      ++dentro;
    }
    try {
      (*trabajo)();
    } catch (...) {
      // en_paralelo's callers keep their errors themselves.
    }
    const std::lock_guard bloqueo(cerrojo);
    if (--dentro == 0) salida.notify_all();
  }
};

class Ayudantes {
 public:
  explicit Ayudantes(std::size_t n) {
    for (std::size_t i = 0; i < n; ++i) hilos_.emplace_back([this] { _servir(); });
  }
  ~Ayudantes() {
    {
      const std::lock_guard bloqueo(cerrojo_);
      fin_ = true;
    }
    hay_.notify_all();
    for (std::thread& h : hilos_) h.join();
  }

  std::size_t cuantos() const { return hilos_.size(); }

  void pedir(const std::shared_ptr<Tarea>& t, std::size_t veces) {
    {
      const std::lock_guard bloqueo(cerrojo_);
      for (std::size_t i = 0; i < veces; ++i) cola_.push_back(t);
    }
    if (veces == 1) hay_.notify_one();
    else hay_.notify_all();
  }

 private:
  void _servir() {
    for (;;) {
      std::shared_ptr<Tarea> t;
      {
        std::unique_lock bloqueo(cerrojo_);
        hay_.wait(bloqueo, [&] { return fin_ || !cola_.empty(); });
        // Tasks still queued at shutdown are dropped, not run.
        if (fin_) return;
        t = std::move(cola_.front());
        cola_.pop_front();
      }
      t->correr();
    }
  }

  std::mutex cerrojo_;
  std::condition_variable hay_;
  std::deque<std::shared_ptr<Tarea>> cola_;
  bool fin_ = false;
  std::vector<std::thread> hilos_;
};

Ayudantes& ayudantes() {
  // With hilos_lista() at 1 this makes no helpers, and en_paralelo then does only the caller's own
  // run.
  static Ayudantes a(hilos_lista() - 1);
  return a;
}

}  // namespace

void en_paralelo(std::size_t cuantos, const std::function<void()>& trabajo, const std::function<void()>& propio) {
  const std::function<void()>& mio = propio ? propio : trabajo;
  // Small lists never start the helpers.
  if (cuantos > 0) cuantos = std::min(cuantos, ayudantes().cuantos());
  if (cuantos == 0) {
    mio();
    return;
  }
  Ayudantes& a = ayudantes();
  auto t = std::make_shared<Tarea>();
  t->trabajo = &trabajo;
  a.pedir(t, cuantos);
  mio();
  std::unique_lock bloqueo(t->cerrojo);
  // Closing and entering take the same lock, so a helper is either counted in dentro before this
  // or finds cerrada set; dentro cannot rise during the wait.
  t->cerrada = true;
  t->salida.wait(bloqueo, [&] { return t->dentro == 0; });
}

}  // namespace catalogo
