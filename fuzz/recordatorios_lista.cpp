// A profile's reminder list as the settings file holds it, read by the 30 s tick and by the
// close-time planner: any value gives a list and a plan within their bounds, never a failure.
#include "perfiles/recordatorios.h"
#include "sistema/tareas.h"
#include "texto/json.h"

#include <nlohmann/json.hpp>

#include <chrono>
#include <cstdint>
#include <string_view>

using namespace std::chrono;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t largo) {
  const std::string_view texto(reinterpret_cast<const char*>(datos), largo);
  const auto lista = texto::leer_json_o_nada(texto);
  if (lista.is_discarded()) return 0;
  const auto a_ts = [](local_seconds t) { return static_cast<double>((t.time_since_epoch() + 3h).count()); };
  const year_month_day hoy = year{2026} / 11 / 26;
  const double ahora = a_ts(local_days{hoy} + 20h);
  const auto r = recordatorios::tic(lista, ahora, a_ts);
  if (lista.is_array() && r.lista.size() > lista.size()) __builtin_trap();
  for (const auto& a : r.avisos)
    if (a.faltan < 0 || a.faltan > 10) __builtin_trap();
  const auto plan = tareas::planificar({lista, r.lista}, hoy, a_ts, ahora);
  if (plan.size() > tareas::MAX_TAREAS) __builtin_trap();
  for (const auto& e : plan)
    if (e.en_seg < tareas::HOLGURA_S || !recordatorios::partir(e.k)) __builtin_trap();
  return 0;
}
