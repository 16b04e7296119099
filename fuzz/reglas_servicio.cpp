// The back end's answer to the rules request, as each guide load takes it: the record read
// from the body, then handed to the listing's aliases, the relevance rules and the Chile clock.
#include "deportes/cartelera_canales.h"
#include "deportes/hora_chile.h"
#include "deportes/relevancia.h"
#include "servicio/servicio.h"

#include <nlohmann/json.hpp>

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t n) {
  const std::string_view cuerpo(reinterpret_cast<const char*>(datos), n);
  const auto reglas = servicio::reglas_de_respuesta(cuerpo);
  if (!reglas.is_object()) __builtin_trap();
  cartelera::aplicar_reglas(reglas);
  relevancia::aplicar_reglas(reglas);
  hora_chile::aplicar_reglas(reglas);
  // Whatever was installed keeps the clock's offset in its range.
  for (const double ts : {1.0e9, 2.0e9, 4.1e9}) {
    const int m = hora_chile::offset_min(ts);
    if (m < -300 || m > -120) __builtin_trap();
  }
  return 0;
}
