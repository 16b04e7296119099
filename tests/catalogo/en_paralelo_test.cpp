// The catalogue's way of spreading a list's work over the cores, with helpers shared by every
// caller of the process.
#include "catalogo/en_paralelo.h"

#include "soporte/esperar.h"

#include <gtest/gtest.h>

#include <atomic>
#include <stdexcept>
#include <thread>
#include <vector>

namespace {

// Every index once, for empty, tiny and long runs, and from several callers at once.
TEST(EnParalelo, CadaIndiceUnaVezTambienConVariosLlamadores) {
  for (const std::size_t n : {std::size_t{0}, std::size_t{1}, std::size_t{2}, std::size_t{7}, std::size_t{5000}}) {
    std::vector<std::atomic<int>> vistos(n);
    catalogo::repartir(n, [&](std::size_t i) { ++vistos[i]; });
    for (std::size_t i = 0; i < n; ++i) ASSERT_EQ(vistos[i].load(), 1) << "n " << n << " i " << i;
  }
  std::vector<std::vector<std::atomic<int>>> por_llamador(4);
  for (auto& v : por_llamador) v = std::vector<std::atomic<int>>(20000);
  {
    std::vector<std::jthread> llamadores;
    for (auto& v : por_llamador) llamadores.emplace_back([&v] { catalogo::repartir(v.size(), [&](std::size_t i) { ++v[i]; }); });
  }
  for (const auto& v : por_llamador)
    for (const auto& x : v) ASSERT_EQ(x.load(), 1);
}

// The first error comes back to the caller once the others have stopped, and the helpers
// serve the next caller as before.
TEST(EnParalelo, ElPrimerErrorVuelveAlLlamador) {
  std::atomic<std::size_t> hechos{0};
  EXPECT_THROW(catalogo::repartir(10000,
                                  [&](std::size_t i) {
                                    if (i == 3) throw std::runtime_error("malo");
                                    ++hechos;
                                  }),
               std::runtime_error);
  EXPECT_LT(hechos.load(), 10000u);
  std::atomic<std::size_t> despues{0};
  catalogo::repartir(1000, [&](std::size_t) { ++despues; });
  EXPECT_EQ(despues.load(), 1000u);
}

// A caller whose helpers are all held by another caller's long work does its share itself
// and returns, instead of waiting for them.
TEST(EnParalelo, NoEsperaAAyudantesOcupados) {
  if (catalogo::hilos_lista() < 2) GTEST_SKIP() << "sin ayudantes en una máquina de un núcleo";
  std::atomic<bool> soltar{false};
  std::atomic<std::size_t> retenidos{0};
  std::jthread largo([&] {
    // One index per thread: each run holds its thread until released.
    catalogo::repartir(catalogo::hilos_lista(), [&](std::size_t) {
      ++retenidos;
      while (!soltar.load()) std::this_thread::yield();
    });
  });
  ASSERT_TRUE(soporte::esperar([&] { return retenidos.load() == catalogo::hilos_lista(); }, soporte::PLAZO,
                               "todos los ayudantes ocupados"));
  std::atomic<bool> hecho{false};
  std::atomic<std::size_t> suma{0};
  std::jthread corto([&] {
    catalogo::repartir(100, [&](std::size_t i) { suma += i; });
    hecho = true;
  });
  EXPECT_TRUE(soporte::esperar([&] { return hecho.load(); }, soporte::PLAZO, "el segundo llamador, sin ayudantes"));
  soltar = true;
  corto.join();
  EXPECT_EQ(suma.load(), 4950u);
}

}  // namespace
