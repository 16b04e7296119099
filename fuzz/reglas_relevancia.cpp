// The vendor's remote relevance rules, as the guide fetch hands them to the relevance tables.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include <nlohmann/json.hpp>

#include "deportes/relevancia.h"
#include "texto/json.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t n) {
  const std::string_view cuerpo(reinterpret_cast<const char*>(datos), n);
  const auto reglas = texto::leer_json_o_nada(cuerpo);
  const relevancia::Tablas t = relevancia::combinar(reglas);
  relevancia::EventoDeportivo e;
  e.evento = "Chile vs. Argentina";
  e.competencia = "Copa Libertadores";
  (void)relevancia::nivel_deporte(t, e);
  return 0;
}
