// The statistics reader with every request answered 200 with the fuzzer's bytes.
#pragma once

#include <chrono>
#include <string>

#include "deportes/estadisticas.h"

namespace fuzz {

inline estadisticas::Estadisticas::Config sirviendo(const std::string& cuerpo) {
  estadisticas::Estadisticas::Config c;
  c.pedir = [&cuerpo](const red::Peticion& p) { return red::Respuesta{200, {}, cuerpo, p.url}; };
  c.reloj = [] { return 1'800'000'000.0; };
  c.hoy = [] { return std::chrono::year_month_day{std::chrono::year{2026} / 5 / 10}; };
  return c;
}

}  // namespace fuzz
