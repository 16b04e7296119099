// The paired TVs as the settings file stores them, read back and saved again.
#include "texto/json.h"
#include "tv/envio.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t largo) {
  const envio::Registro j = texto::leer_json_o_nada(std::string_view(reinterpret_cast<const char*>(datos), largo));
  if (j.is_discarded()) return 0;
  // A reversible stand-in for the per-user protection.
  const auto abrir = [](std::string_view s) { return s.substr(0, 2) == "P:" ? std::string(s.substr(2)) : std::string(); };
  const auto cerrar = [](std::string_view s) { return "P:" + std::string(s); };
  const auto tvs = envio::leer_tvs(j, abrir);
  const auto guardado = envio::guardar_tvs(tvs, cerrar);
  if (envio::leer_tvs(guardado, abrir).size() != tvs.size()) __builtin_trap();
  for (const auto& t : tvs) envio::tv_de(t);
  return 0;
}
