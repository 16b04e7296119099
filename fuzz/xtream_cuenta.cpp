// The account answer of an Xtream panel, the back end's server lookup and the stored crash
// report: read as the sign-in reads them, then every value of the home account box and the
// account popup.
#include "app/errores.h"
#include "catalogo/sesion_reglas.h"
#include "catalogo/xtream.h"
#include "deportes/hora_chile.h"

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t largo) {
  const std::string_view texto(reinterpret_cast<const char*>(datos), largo);
  sesion::servidor_de_respuesta(texto);
  sesion::reporte_a_enviar(texto, "2.25.2", "Linux");
  app::Json respuesta;
  try {
    respuesta = xtream::leer(texto);
  } catch (const app::ApiError&) {
    return 0;
  }
  try {
    const app::Json ui = sesion::verificar_cuenta(respuesta);
    sesion::formatos(ui);
    const sesion::DeTs de_ts = [](double ts) { return hora_chile::de_ts(ts); };
    for (const double ahora : {1.7e9, 0.0}) {
      const auto e = sesion::estado_cuenta(ui, ahora, de_ts, "#f00");
      sesion::dias_cuenta(ui, ahora, de_ts);
      if (e.vence.size() > 40) __builtin_trap();
    }
    sesion::conexiones(ui);
    // The account popup never shows the password, whatever the server put in its fields.
    if (sesion::mensaje_cuenta(ui, "kuvo", "clave-secreta", de_ts).find("clave-secreta") != std::string::npos)
      __builtin_trap();
  } catch (const app::ApiError&) {
  }
  return 0;
}
