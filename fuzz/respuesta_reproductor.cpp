// What the player reads from the Xtream panel: the short guide of a channel (the programme on
// air) and a film's card (its duration), as the player's rules take them.
#include "reproduccion/apertura.h"
#include "texto/json.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t largo) {
  const std::string_view texto(reinterpret_cast<const char*>(datos), largo);
  apertura::Json d;
  try {
    d = texto::leer_json(texto);
  } catch (const nlohmann::json::exception&) {
    return 0;
  }
  apertura::epg_de_respuesta(d);
  apertura::duracion_de_ficha(d);
  apertura::entero_de(d);
  if (d.is_object())
    for (const auto& [k, v] : d.items()) apertura::entero_de(v);
  return 0;
}
