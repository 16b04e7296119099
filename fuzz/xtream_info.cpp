// The info answers of an Xtream panel: a series' seasons and episodes (get_series_info) as
// the episode rows (their ids normalised), and guide titles of get_short_epg, which may come in Base64.
#include "app/json_valor.h"
#include "catalogo/respuestas_xtream.h"
#include "texto/json.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t largo) {
  const std::string_view texto(reinterpret_cast<const char*>(datos), largo);
  xtream::decodificar_epg(texto);
  app::Json d;
  try {
    d = texto::leer_json(texto);
  } catch (const nlohmann::json::exception&) {
    return 0;
  }
  const auto limpio = [](std::string_view t, const app::Json&) { return std::string(t); };
  for (const auto& [num, lista] : xtream::temporadas_de(d)) {
    const app::Json filas = xtream::ep_filas(limpio, app::Json(num), lista, "7", "http://i", "9", "Serie");
    // Episode ids come out in one form: decimal digits.
    for (const app::Json& f : filas) {
      const std::string& id = f.at("id").get_ref<const std::string&>();
      if (id.empty() || id.find_first_not_of("0123456789") != std::string::npos) __builtin_trap();
    }
    // Rows are written into settings and lists later: they must have a JSON form.
    texto::escribir_json(filas);
  }
  if (d.is_object()) {
    for (const char* clave : {"epg_listings", "info"}) {
      const auto it = d.find(clave);
      if (it == d.end() || !it->is_array()) continue;
      for (const app::Json& p : *it) {
        const auto t = p.is_object() ? p.find("title") : p.end();
        if (t != p.end() && t->is_string()) xtream::decodificar_epg(t->get<std::string>());
      }
    }
  }
  return 0;
}
