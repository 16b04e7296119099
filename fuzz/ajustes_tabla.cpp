// The settings table over a stored settings document of any shape (the file, or what profile
// sync brought from another device), and its search over any text: all 28 rows come out and
// nothing throws.
#include "app/config.h"
#include "texto/json.h"
#include "ui/ajustes_tabla.h"

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t n) {
  const std::string_view d(reinterpret_cast<const char*>(datos), n);
  // The first line is the search text, the rest the settings.
  const auto corte = d.find('\n');
  const std::string_view q = d.substr(0, corte);
  const auto j = texto::leer_json_o_nada(corte == std::string_view::npos ? std::string_view() : d.substr(corte + 1));
  if (j.is_discarded()) return 0;
  app::CfgPerfil cfg{app::CfgPerfil::Json(j)};
  ajustes::Estado e;
  e.cfg = &cfg;
  e.tema = std::string(q);
  e.perfil = std::string(q);
  const auto tabla = ajustes::filas(e, {});
  if (tabla.size() != ajustes::N_FILAS) std::abort();
  for (std::string_view c : ajustes::CATEGORIAS) {
    const auto v = ajustes::vista(tabla, c, q);
    for (std::size_t i : v.filas)
      if (i >= tabla.size()) std::abort();
  }
  return 0;
}
