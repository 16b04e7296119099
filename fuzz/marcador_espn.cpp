// A sports API scoreboard answer, as the day listings and the score records read it.
#include <cstddef>
#include <cstdint>
#include <string>

#include "deportes/espn.h"

// Serves the input as the body of a 200 reply to each request, so nothing goes out to the network.
// Fixed clocks make an input replay alike, and the listing calls run before the stored copy is
// looked up.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t n) {
  const std::string cuerpo(reinterpret_cast<const char*>(datos), n);
  deportes::ApiEspn::Config c;
  c.pedir = [&](const red::Peticion& p) { return red::Respuesta{200, {}, cuerpo, p.url}; };
  c.aprender = [](const red::Respuesta&, double, double) {};
  c.reloj = [] { return 1'800'000'000.0; };
  // As Unix seconds this is 23:00 UTC on 28 October 2026, the day hoy and dia hold.
  c.ahora = [] { return 1'793'228'400.0; };
  c.hoy = [] { return deportes::Fecha{std::chrono::year{2026} / 10 / 28}; };
  deportes::ApiEspn espn(c);
  const deportes::Fecha dia{std::chrono::year{2026} / 10 / 28};
  (void)espn.espn_liga("tennis/atp", dia, dia);
  (void)espn.marcadores_liga("tennis/atp", dia, dia);
  (void)espn.marcadores_liga("soccer/chi.1", dia, dia);
  // May be empty, hence the test before j.get().
  if (const auto j = espn.guardada("tennis/atp", dia)) {
    try {
      (void)deportes::esta_caliente(j.get(), 1'793'228'400.0);
    } catch (const std::exception&) {
    }
  }
  return 0;
}
