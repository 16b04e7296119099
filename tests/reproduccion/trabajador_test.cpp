// The media-library worker: order, failures, the pending count, and abandonment with late
// results. The UI queue is a plain queue drained by the test.
#include "reproduccion/trabajador.h"
#include "soporte/esperar.h"
#include "soporte/procesos.h"

#include <gtest/gtest.h>

#include <chrono>
#include <condition_variable>
#include <deque>
#include <functional>
#include <mutex>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

using namespace std::chrono_literals;
using trabajador::Resultado;
using trabajador::Trabajador;

struct ColaPrueba {
  std::mutex m;
  std::deque<std::function<void()>> tareas;
  bool poner(std::function<void()> f) {
    std::lock_guard l(m);
    tareas.push_back(std::move(f));
    return true;
  }
  // Runs what has arrived; true when `cond` holds within the limit.
  testing::AssertionResult drenar_hasta(const std::function<bool()>& cond,
                                        std::chrono::milliseconds limite = soporte::PLAZO,
                                        std::source_location donde = std::source_location::current()) {
    return soporte::esperar(cond, limite, {}, [this] {
      std::deque<std::function<void()>> t;
      {
        std::lock_guard l(m);
        t.swap(tareas);
      }
      for (auto& f : t) f();
    }, donde);
  }
  size_t tamano() {
    std::lock_guard l(m);
    return tareas.size();
  }
};

// A gate a call waits on until the test opens it.
struct Puerta {
  std::mutex m;
  std::condition_variable cv;
  bool abierta = false, dentro = false;
  void esperar() {
    std::unique_lock l(m);
    dentro = true;
    cv.notify_all();
    cv.wait(l, [&] { return abierta; });
  }
  void esperar_dentro() {
    std::unique_lock l(m);
    cv.wait(l, [&] { return dentro; });
  }
  void abrir() {
    std::lock_guard l(m);
    abierta = true;
    cv.notify_all();
  }
};

class Worker : public ::testing::Test {
 protected:
  ColaPrueba q;
  int registrados = 0;
  Trabajador t{[this](std::function<void()> f) { return q.poner(std::move(f)); }, [this] { ++registrados; }};
};

TEST_F(Worker, OrdenFallosYCuenta) {
  std::vector<int> corrio, listos;
  std::mutex m;
  Puerta p;
  t.enviar([&]() -> Resultado {
    p.esperar();
    std::lock_guard l(m);
    corrio.push_back(1);
    return 1;
  }, [&](Resultado r) { listos.push_back(*r); });
  t.enviar([&]() -> Resultado {
    std::lock_guard l(m);
    corrio.push_back(2);
    throw std::runtime_error("falla");
  }, [&](Resultado r) { listos.push_back(*r); });
  t.enviar([&]() -> Resultado { return std::nullopt; });  // no listo: posts nothing
  EXPECT_TRUE(t.ocupado()) << "busy from the moment of submission";
  p.esperar_dentro();
  {
    std::lock_guard l(m);
    EXPECT_TRUE(corrio.empty()) << "the second waits for the first";
  }
  p.abrir();
  ASSERT_TRUE(q.drenar_hasta([&] { return !t.ocupado() && listos.size() == 2; }));
  EXPECT_EQ(corrio, (std::vector<int>{1, 2}));
  EXPECT_EQ(listos, (std::vector<int>{1, trabajador::FALLO}));
  EXPECT_EQ(registrados, 1);
  EXPECT_EQ(q.tamano(), 0u);
}

TEST_F(Worker, AbandonarDejaAtrasLaLlamadaTrabada) {
  auto p = std::make_shared<Puerta>();
  std::atomic<bool> tardia_corrio{false}, detras_corrio{false}, nueva_corrio{false};
  bool listo_tardio = false;
  t.enviar([p, &tardia_corrio]() -> Resultado {
    p->esperar();
    tardia_corrio = true;
    return 5;
  }, [&](Resultado) { listo_tardio = true; });
  t.enviar([&]() -> Resultado {
    detras_corrio = true;
    return 0;
  }, [&](Resultado) { detras_corrio = true; });
  p->esperar_dentro();
  const int g = t.generacion();
  t.abandonar();
  EXPECT_EQ(t.generacion(), g + 1);
  EXPECT_FALSE(t.ocupado()) << "right after abandonment";
  // The new worker runs at once, while the old call is still stuck.
  std::optional<int> nuevo;
  t.enviar([&]() -> Resultado {
    nueva_corrio = true;
    return 7;
  }, [&](Resultado r) { nuevo = r; });
  ASSERT_TRUE(q.drenar_hasta([&] { return nuevo.has_value(); }));
  EXPECT_EQ(*nuevo, 7);
  // A call of the new generation stays pending while the stuck one ends.
  Puerta p2;
  t.enviar([&]() -> Resultado {
    p2.esperar();
    return 0;
  });
  p2.esperar_dentro();
  p->abrir();
  ASSERT_TRUE(q.drenar_hasta([&] { return tardia_corrio.load(); }));
  q.drenar_hasta([] { return false; }, 50ms);
  EXPECT_FALSE(listo_tardio) << "a late result of an abandoned worker is dropped";
  EXPECT_TRUE(t.ocupado()) << "the late call did not touch the new generation's count";
  p2.abrir();
  ASSERT_TRUE(q.drenar_hasta([&] { return !t.ocupado(); }));
  EXPECT_FALSE(detras_corrio.load()) << "a call queued behind the stuck one never runs";
}

TEST_F(Worker, DespuesDeApagarNadaCorreNiSeEntrega) {
  t.apagar();
  bool corrio = false, listo = false;
  t.enviar([&]() -> Resultado {
    corrio = true;
    return 0;
  }, [&](Resultado) { listo = true; });
  EXPECT_FALSE(t.ocupado());
  q.drenar_hasta([] { return false; }, 50ms);
  EXPECT_FALSE(corrio);
  EXPECT_FALSE(listo);
  EXPECT_FALSE(t.ultimo([] {}, 10ms));
}

TEST_F(Worker, UltimoEsperaLoEncoladoConLimite) {
  Puerta p;
  t.enviar([&]() -> Resultado {
    p.esperar();
    return 0;
  });
  p.esperar_dentro();
  bool hecho = false;
  EXPECT_FALSE(t.ultimo([&] { hecho = true; }, 50ms)) << "bounded while a call is stuck";
  p.abrir();
  EXPECT_TRUE(t.ultimo([] {}, 5s));
  EXPECT_TRUE(hecho);
}

// Fifty media calls that hang, each abandoned with its player, whose release hangs as well:
// the process keeps a bounded number of threads. The calls beyond the limit wait for a
// worker, and get one as soon as a stuck call returns.
TEST_F(Worker, CincuentaLlamadasColgadasNoMultiplicanLosHilos) {
  auto p = std::make_shared<Puerta>();
  const int antes = procesos::hilos();
  struct Jugador {
    std::shared_ptr<Puerta> p;
    ~Jugador() { p->esperar(); }  // a release that hangs until the gate opens
  };
  std::atomic<int> entradas{0};
  for (int i = 0; i < 50; ++i) {
    std::shared_ptr<Jugador> j(new Jugador{p});
    t.enviar([p, &entradas]() -> Resultado {
      ++entradas;
      p->esperar();
      return 0;
    });
    if (i < 2) {
      ASSERT_TRUE(q.drenar_hasta([&] { return entradas.load() == i + 1; })) << i;
    }
    t.abandonar();
    t.soltar(std::move(j));
  }
  EXPECT_EQ(t.colgadas(), 2);
  // Two stuck calls, one release that hangs, one idle worker at most.
  EXPECT_LE(procesos::hilos() - antes, 4);
  std::optional<int> despues;
  t.enviar([]() -> Resultado { return 9; }, [&](Resultado r) { despues = r; });
  EXPECT_TRUE(t.ocupado()) << "waiting for a worker counts as busy";
  q.drenar_hasta([&] { return despues.has_value(); }, 50ms);
  EXPECT_FALSE(despues.has_value()) << "no worker while the limit is reached";
  p->abrir();
  ASSERT_TRUE(q.drenar_hasta([&] { return despues.has_value(); })) << "a stuck call returned: the waiting call runs";
  EXPECT_EQ(*despues, 9);
  ASSERT_TRUE(q.drenar_hasta([&] { return t.colgadas() == 0 && !t.ocupado(); }));
}

}  // namespace
