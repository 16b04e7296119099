// The Xtream info answers of one film or series (get_vod_info, get_series_info) as the detail
// card reads them: its texts, seasons, the season shown first and the trailer id.
#include "inicio/detalle_reglas.h"
#include "texto/json.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <string_view>

namespace {

std::size_t letras(std::string_view s) {
  std::size_t n = 0;
  for (unsigned char c : s) n += (c & 0xC0) != 0x80;
  return n;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t largo) {
  const std::string_view texto(reinterpret_cast<const char*>(datos), largo);
  app::Json d;
  try {
    d = texto::leer_json(texto);
  } catch (const nlohmann::json::exception&) {
    return 0;
  }
  namespace dr = detalle_reglas;
  const app::Json info = dr::info_normalizada(d);
  for (const auto& [t, tope] : {std::pair{"vod", dr::TOPE_PELICULA}, std::pair{"series", dr::TOPE_SERIE}}) {
    ItemCatalogo it;
    it.poner_tipo(tipo_de_texto(t));
    it.poner_id("1");
    it.poner_nombre("Título (2001)");
    for (bool cargando : {false, true}) {
      const dr::Valores v = dr::valores(it, info, cargando);
      // The synopsis never runs past its limit and its "…".
      if (letras(v.plot) > tope + 1 || v.plot.empty()) __builtin_trap();
      if (!v.fondo.empty() && v.fondo.rfind("http", 0) != 0) __builtin_trap();
    }
  }
  const auto vid = dr::id_trailer(info.is_object() && info.contains("youtube_trailer") && info["youtube_trailer"].is_string()
                                      ? info["youtube_trailer"].get<std::string>()
                                      : std::string());
  if (letras(vid) > 20 || (!vid.empty() && letras(vid) < 6)) __builtin_trap();
  dr::anio_trailer(info);
  const auto temporadas = dr::temporadas(dr::eps_de(d));
  if (dr::temporada_inicial(temporadas, std::string("5")) > temporadas.size()) __builtin_trap();
  texto::escribir_json(info);
  return 0;
}
