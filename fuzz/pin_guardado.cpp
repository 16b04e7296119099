// The stored parental PIN (settings and the sync document's family block) and the stored
// count of wrong PINs, as read back from the settings file.
#include "perfiles/pin.h"
#include "texto/json.h"

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t n) {
  const std::string_view texto(reinterpret_cast<const char*>(datos), n);
  const pin::Guardado g = pin::leer(texto);
  if (g.forma == pin::Forma::nueva && (g.hash.size() != 32 || g.iteraciones < 1000)) std::abort();
  // The slow check only where it stays quick.
  if (g.forma == pin::Forma::antigua || (g.forma == pin::Forma::nueva && g.iteraciones <= 5000)) {
    (void)pin::coincide("1234", texto);
  }
  const auto j = texto::leer_json_o_nada(texto);
  if (!j.is_discarded()) {
    pin::Intentos in = pin::Intentos::de_json(j);
    if (in.fallos < 0 || !std::isfinite(in.hasta)) std::abort();
    in.fallo(1e9);
    if (!std::isfinite(in.espera(1e9))) std::abort();
  }
  return 0;
}
