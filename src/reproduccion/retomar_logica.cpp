/*
 * Decides from positions in milliseconds when to offer a restart, and builds the resume texts,
 * which share hora for their times.
 */
#include "reproduccion/retomar_logica.h"

#include <algorithm>
#include <cstdio>

namespace retomar_logica {

bool mostrar_desde_inicio(int64_t pos_inicial_ms, bool retomado, int64_t t_ms) {
  // The offer needs a resume beyond one minute (exactly 60000 is not enough) and lasts for the
  // first 10 s of t_ms.
  return retomado && pos_inicial_ms > UMBRAL_MS && t_ms >= 0 && t_ms < PILDORA_MS;
}

bool boton_en_controles(int64_t pos_ms) { return pos_ms > UMBRAL_MS; }

// Drops fractions of a second and treats negatives as zero: 59999 gives "0:59", 3661000 gives
// "1:01:01".
std::string hora(int64_t ms) {
  const long long s = std::max<int64_t>(0, ms) / 1000;
  char buf[48];
  if (s >= 3600) {
    std::snprintf(buf, sizeof buf, "%lld:%02lld:%02lld", s / 3600, s % 3600 / 60, s % 60);
  } else {
    std::snprintf(buf, sizeof buf, "%lld:%02lld", s / 60, s % 60);
  }
  return buf;
}

std::string texto_seguir(int64_t pos_ms) { return "Seguir viendo (" + hora(pos_ms) + ")"; }

std::string texto_continuar(std::string_view temporada, std::string_view num, int64_t pos_ms) {
  return "Continuar T" + std::string(temporada) + " E" + std::string(num) + " · " + hora(pos_ms);
}

// For example, 2, 5 and 754000 give "Continuar T2 E5 · 12:34".
std::string texto_continuar(int64_t temporada, int64_t num, int64_t pos_ms) {
  return texto_continuar(std::to_string(temporada), std::to_string(num), pos_ms);
}

std::string texto_ep_desde_inicio(std::string_view temporada, std::string_view num) {
  return "T" + std::string(temporada) + " E" + std::string(num) + " desde el inicio";
}

std::string texto_ep_desde_inicio(int64_t temporada, int64_t num) {
  return texto_ep_desde_inicio(std::to_string(temporada), std::to_string(num));
}

}  // namespace retomar_logica
