// The UI queue and the worker pools under many threads: nothing lost, repeated or run twice,
// never more threads than fixed. Rule-level code only, so the thread sanitizer build runs it.
#include "app/cola.h"
#include "app/trabajos.h"

#include "soporte/esperar.h"
#include "soporte/pestillo.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <filesystem>
#include <iterator>
#include <memory>
#include <mutex>
#include <set>
#include <thread>
#include <vector>

namespace {

using soporte::Pestillo;

TEST(ColaUI, MuchosProductoresNadaSePierdeNiSeRepite) {
  constexpr int HILOS = 8, CADA = 4000;
  app::ColaUI q;
  std::vector<std::vector<int>> vistos(HILOS);
  std::vector<std::thread> hilos;
  for (int h = 0; h < HILOS; ++h)
    hilos.emplace_back([&, h] {
      for (int i = 0; i < CADA; ++i) q.poner([&vistos, h, i] { vistos[static_cast<std::size_t>(h)].push_back(i); });
    });
  // The consumer takes while the producers still put.
  int corridos = 0;
  ASSERT_TRUE(soporte::esperar([&] { return corridos == HILOS * CADA; }, soporte::PLAZO, "todas las tareas corridas", [&] {
    while (auto t = q.tomar()) {
      (*t)();
      ++corridos;
    }
  }));
  for (auto& h : hilos) h.join();
  EXPECT_FALSE(q.tomar());
  for (int h = 0; h < HILOS; ++h) {
    const auto& v = vistos[static_cast<std::size_t>(h)];
    ASSERT_EQ(v.size(), static_cast<std::size_t>(CADA)) << "hilo " << h;
    for (int i = 0; i < CADA; ++i) ASSERT_EQ(v[static_cast<std::size_t>(i)], i) << "hilo " << h << ": orden";
  }
}

TEST(ColaUI, UnaCopiaDebilNoPoneEnUnaColaQueYaNoExiste) {
  auto q = std::make_unique<app::ColaUI>();
  auto d = q->debil();
  EXPECT_TRUE(d.poner([] {}));
  q.reset();
  EXPECT_FALSE(d.poner([] {}));
}

TEST(Pool, NuncaMasHilosQueLosFijados) {
  app::Pool p(3);
  std::mutex m;
  std::set<std::thread::id> ids;
  std::atomic<int> activos{0}, maximo{0}, hechos{0};
  for (int i = 0; i < 60; ++i)
    ASSERT_TRUE(p.enviar([&] {
      int a = ++activos;
      int prev = maximo.load();
      while (a > prev && !maximo.compare_exchange_weak(prev, a)) {
      }
      {
        std::lock_guard l(m);
        ids.insert(std::this_thread::get_id());
      }
      // Holds the thread a moment, so that the tasks overlap if the pool lets them.
      std::this_thread::sleep_for(std::chrono::milliseconds(1));
      --activos;
      ++hechos;
    }));
  ASSERT_TRUE(soporte::esperar([&] { return hechos == 60; }, soporte::PLAZO, "las 60 tareas hechas"));
  EXPECT_LE(ids.size(), 3u);
  EXPECT_LE(maximo.load(), 3);
}

// A pool starts a thread only for a task that finds none idle: two tasks held at once bring
// two threads of the four allowed, and a third one a third.
TEST(Pool, SusHilosSonLosQueSuTrabajoPide) {
  const auto hilos = [] {
    return std::distance(std::filesystem::directory_iterator("/proc/self/task"), std::filesystem::directory_iterator());
  };
  const auto antes = hilos();
  // Outlives the pool's threads, and is opened however the case ends, before the pool waits
  // for its tasks.
  Pestillo pestillo;
  std::atomic<int> empezadas{0};
  app::Pool p(4);
  struct Abrir {
    Pestillo& p;
    ~Abrir() { p.abrir(); }
  } abrir{pestillo};
  EXPECT_EQ(hilos(), antes) << "no thread before the first task";
  const auto retenida = [&] {
    ++empezadas;
    pestillo.esperar();
  };
  for (int i = 0; i < 2; ++i) ASSERT_TRUE(p.enviar(retenida));
  ASSERT_TRUE(soporte::esperar([&] { return empezadas == 2; }, soporte::PLAZO, "las dos tareas empezadas"));
  EXPECT_EQ(hilos(), antes + 2);
  ASSERT_TRUE(p.enviar(retenida));
  ASSERT_TRUE(soporte::esperar([&] { return empezadas == 3; }, soporte::PLAZO, "la tercera tarea empezada"));
  EXPECT_EQ(hilos(), antes + 3);
}

TEST(Pool, ApagadoRechazaYDescartaLoQueEspera) {
  Pestillo pestillo;
  std::atomic<int> corridas{0};
  {
    app::Pool p(1);
    std::atomic<bool> empezo{false};
    ASSERT_TRUE(p.enviar([&] {
      empezo = true;
      pestillo.esperar();
      ++corridas;
    }));
    ASSERT_TRUE(soporte::esperar([&] { return empezo.load(); }, soporte::PLAZO, "la primera tarea empezada"));
    for (int i = 0; i < 5; ++i) p.enviar([&] { ++corridas; });
    p.apagar();
    EXPECT_EQ(p.en_cola(), 0u);
    EXPECT_FALSE(p.enviar([&] { ++corridas; }));
    pestillo.abrir();
  }
  EXPECT_EQ(corridas.load(), 1) << "solo la tarea que ya corría";
}

TEST(Pool, AbandonadoNadieLoEspera) {
  auto pestillo = std::make_shared<Pestillo>();
  auto terminada = std::make_shared<std::atomic<bool>>(false);
  {
    app::Pool p(1);
    p.enviar([pestillo, terminada] {
      pestillo->esperar();
      *terminada = true;
    });
    ASSERT_TRUE(soporte::esperar([&] { return p.en_cola() == 0; }, soporte::PLAZO, "la tarea tomada por el hilo"));
    p.abandonar();
  }  // would block here if the pool waited for its stuck task
  EXPECT_FALSE(*terminada);
  pestillo->abrir();
  EXPECT_TRUE(soporte::esperar([&] { return terminada->load(); }, soporte::PLAZO, "la tarea abandonada terminada"));
}

}  // namespace
