// A series answer as the server sends it: its seasons in order, and for every episode id it
// lists, the next season found from it must come after the episode's own and hold rows.
#include "app/json_valor.h"
#include "catalogo/catalogo.h"
#include "catalogo/respuestas_xtream.h"
#include "reproduccion/fin_titulo.h"
#include "texto/json.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t largo) {
  const std::string_view texto(reinterpret_cast<const char*>(datos), largo);
  const app::Json data = ::texto::leer_json_o_nada(texto);
  if (data.is_discarded()) return 0;
  const auto temporadas = xtream::temporadas_de(data);
  const fin_titulo::HacerFilas filas = [](const std::string& clave, const app::Json& eps) {
    return xtream::ep_filas([](std::string_view t, const app::Json& n) { return catalogo::episodio_limpio(t, app::json_texto(n)); },
                         app::Json(clave), eps, "", "", "1", "Serie");
  };
  for (const auto& [clave, eps] : temporadas) {
    const app::Json f = filas(clave, eps);
    for (const auto& fila : f) {
      const auto r = fin_titulo::siguiente_temporada(temporadas, filas, app::json_texto(fila.value("id", app::Json())));
      if (r && (!r->first.is_array() || r->first.empty() || r->first[0] != r->second)) __builtin_trap();
    }
  }
  return 0;
}
