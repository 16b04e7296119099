// The scoreboard cache and the crest searches under many threads. Meant for the
// ThreadSanitizer build as much as for the ordinary one.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "deportes/escudos.h"
#include "deportes/espn.h"
#include "fakes/api_deportes_falsa.h"
#include "imagen/imagen.h"
#include "soporte/esperar.h"

namespace {

using namespace std::chrono;
using deportes::ApiEspn;
using deportes::Fecha;

constexpr Fecha HOY{year{2026} / 10 / 28};

using soporte::esperar;

ApiEspn::Config config_fake(const fakes::ApiDeportesFalsa& api) {
  ApiEspn::Config c;
  c.base = api.url();
  c.aprender = [](const red::Respuesta&, double, double) {};
  c.hoy = [] { return HOY; };
  return c;
}

TEST(ConcurrenciaEspn, UnaPeticionPorClaveYClavesEnParalelo) {
  fakes::ApiDeportesFalsa api;
  api.demorar(milliseconds(150));
  api.juntar(2);
  api.fijar(fakes::ruta_marcador("soccer/chi.1"), fakes::json(R"({"events": []})"));
  api.fijar(fakes::ruta_marcador("soccer/arg.1"), fakes::json(R"({"events": []})"));
  ApiEspn espn(config_fake(api));

  std::vector<std::thread> hilos;
  std::atomic<int> nulas{0};
  for (int i = 0; i < 8; ++i)
    hilos.emplace_back([&, i] {
      if (!espn.espn_json(i % 2 ? "soccer/chi.1" : "soccer/arg.1", HOY)) ++nulas;
    });
  for (auto& h : hilos) h.join();
  EXPECT_EQ(nulas.load(), 0);
  EXPECT_EQ(api.pedidos(fakes::ruta_marcador("soccer/chi.1")), 1);
  EXPECT_EQ(api.pedidos(fakes::ruta_marcador("soccer/arg.1")), 1);
  EXPECT_EQ(api.en_vuelo_max(), 2);
}

TEST(ConcurrenciaEspn, OchoLigasALaVezEnUnDia) {
  fakes::ApiDeportesFalsa api;
  api.demorar(milliseconds(30));
  ApiEspn espn(config_fake(api));
  std::thread a([&] { (void)espn.espn_dia(HOY); });
  std::thread b([&] { (void)espn.espn_marcadores(HOY); });
  a.join();
  b.join();
  EXPECT_EQ(api.pedidos(), 48);  // the second caller waited on each key, then found its failure pause
  EXPECT_LE(api.en_vuelo_max(), deportes::HILOS_ESPN);
}

// The trim runs while other threads hold and wait on key locks: no lock is freed under them,
// and a key never has two requests in flight.
TEST(ConcurrenciaEspn, RecorteConCerrojosTomados) {
  std::mutex m;
  std::map<std::string, int> en_vuelo;
  std::atomic<int> dobles{0};
  std::atomic<int> pedidos{0};
  ApiEspn::Config c;
  c.aprender = [](const red::Respuesta&, double, double) {};
  c.pedir = [&](const red::Peticion& p) {
    const std::string k = p.url + p.parametros.at(0).second;
    {
      std::lock_guard<std::mutex> l(m);
      if (++en_vuelo[k] > 1) ++dobles;
    }
    ++pedidos;
    std::this_thread::yield();
    {
      std::lock_guard<std::mutex> l(m);
      --en_vuelo[k];
    }
    return red::Respuesta{200, {}, "{}", p.url};
  };
  ApiEspn espn(c);
  const sys_days d0{HOY};
  std::vector<std::thread> hilos;
  for (int t = 0; t < 6; ++t)
    hilos.emplace_back([&, t] {
      for (int i = 0; i < 300; ++i) {
        // Half the threads sweep new days (forcing trims), half keep asking three days whose
        // answers soon are the oldest and are trimmed while their locks are held or waited on.
        const int dia = t % 2 ? (t * 1000 + i) : (i % 3);
        (void)espn.espn_json("soccer/chi.1", Fecha{d0 + days{dia}});
      }
    });
  for (auto& h : hilos) h.join();
  EXPECT_EQ(dobles.load(), 0);
  EXPECT_LE(espn.claves(), deportes::MAX_CLAVES);
  EXPECT_GT(pedidos.load(), 900);
}

TEST(ConcurrenciaEscudos, TresBusquedasALaVezYLecturasDuranteElGuardado) {
  fakes::ApiDeportesFalsa api;
  api.demorar(milliseconds(60));
  std::vector<std::string> nombres;
  for (int i = 0; i < 20; ++i) {
    const std::string n = "Equipo Numero" + std::string(1, static_cast<char>('a' + i));
    nombres.push_back(n);
    api.equipos(n, R"({"results": [{"contents": [{"displayName": ")" + n +
                       R"(", "image": {"default": "https://a.invalid/i/teamlogos/soccer/500/)" + std::to_string(i) +
                       R"(.png"}}]}]})");
  }
  escudos::Escudos e({.en_linea = true, .base_busqueda = api.url(), .base_backend = api.url()});

  std::atomic<bool> fin{false};
  std::vector<std::thread> lectores;
  for (int t = 0; t < 3; ++t)
    lectores.emplace_back([&] {
      while (!fin) {
        for (const auto& n : nombres) {
          (void)e.buscar(n, "Otro Equipo");
          (void)e.paises(n);
          (void)e.deporte_de(n);
        }
      }
    });
  const bool todos = esperar([&] {
    for (const auto& n : nombres)
      if (e.buscar(n).empty()) return false;
    return true;
  });
  fin = true;
  for (auto& h : lectores) h.join();
  EXPECT_TRUE(todos);
  EXPECT_EQ(api.pedidos(std::string(fakes::RUTA_BUSQUEDA)), 20);  // one search per name
  EXPECT_EQ(api.en_vuelo_max(), escudos::CUPO);
  EXPECT_EQ(e.deporte_de(nombres[7]), "futbol");
}

TEST(ConcurrenciaEscudos, ColaAcotadaYCierreConBusquedasEnCurso) {
  fakes::ApiDeportesFalsa api;
  // Long enough that no search ends while the hundred names are asked for, however loaded the
  // machine; closing waits for the running ones only.
  api.demorar(milliseconds(3000));
  api.fijar(std::string(fakes::RUTA_BUSQUEDA), fakes::json(R"({"results": []})"));
  {
    escudos::Escudos e({.en_linea = true, .base_busqueda = api.url()});
    int aceptados = 0;
    std::string rechazado;
    for (int i = 0; i < 100; ++i) {
      const std::string n = "Equipo Cola " + std::to_string(i);
      (void)e.buscar(n);
      if (e.buscando(escudos::limpio(n))) ++aceptados;
      else if (rechazado.empty()) rechazado = escudos::limpio(n);
    }
    EXPECT_LE(aceptados, escudos::CUPO + static_cast<int>(escudos::EN_ESPERA) + 3);
    EXPECT_GE(aceptados, static_cast<int>(escudos::EN_ESPERA));
    // A refused name is neither searching nor failed: the next repaint asks again. (Which
    // names are refused depends on how soon the searches leave the queue.)
    ASSERT_FALSE(rechazado.empty());
    EXPECT_FALSE(e.buscando(rechazado));
    EXPECT_FALSE(e.fallido(rechazado));
    ASSERT_TRUE(esperar([&] { return api.pedidos() >= 1; }));
  }  // closing drops the queue and waits only for the running searches
  EXPECT_LE(api.pedidos(), escudos::CUPO * 2);
}

}  // namespace
