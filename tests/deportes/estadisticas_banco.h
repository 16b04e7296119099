// The statistics reader on the loopback sports API, with the test's own clocks and log.
#pragma once

#include <atomic>
#include <chrono>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "ayudas.h"
#include "deportes/estadisticas.h"
#include "fakes/api_deportes_falsa.h"

namespace prueba {

// The name is relative to the estadisticas/ fixtures folder, and a fixture that is not valid JSON
// throws here.
inline nlohmann::json estadistica(const std::string& nombre) {
  return nlohmann::json::parse(fixture("estadisticas/" + nombre));
}

struct BancoEstadisticas {
  fakes::ApiDeportesFalsa api;
  std::atomic<double> pc{1'000'000};
  std::chrono::year_month_day hoy{std::chrono::year{2026} / 5 / 10};  // set before any call
  mutable std::mutex m;
  std::vector<std::string> avisos;  // guarded by m
  // Must stay the last member: its initializer runs config(), which reads api.url() and captures
  // this, and the callbacks use pc, hoy, m and avisos. Members are built in declaration order and
  // destroyed in reverse, so est is gone before what its callbacks touch.
  estadisticas::Estadisticas est{config()};

  estadisticas::Estadisticas::Config config() {
    estadisticas::Estadisticas::Config c;
    c.base = api.url();
    c.busqueda = api.url();
    c.reloj = [this] { return pc.load(); };
    c.hoy = [this] { return hoy; };
    c.registrar = [this](const std::string& s) {
      std::lock_guard l(m);
      avisos.push_back(s);
    };
    return c;
  }
  std::size_t n_avisos() const {
    std::lock_guard l(m);
    return avisos.size();
  }
  void servir(const std::string& ruta, const std::string& fixture_) {
    api.fijar(ruta, fakes::json(fixture("estadisticas/" + fixture_)));
  }
};

// An unknown id throws with the id as its message, so a misspelled league stops the test instead
// of dereferencing null.
inline const estadisticas::LigaEstadisticas& L(std::string_view id) {
  const auto* l = estadisticas::liga(id);
  if (!l) throw std::out_of_range(std::string(id));
  return *l;
}

}  // namespace prueba
