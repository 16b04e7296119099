// The account's user_info as the corner box and the multiview count free connections from it,
// and the stored corner and size of the box: whatever the server or the settings file holds,
// the counts, the texts and the placement stay defined.
#include <cstddef>
#include <cstdint>
#include <string>

#include <nlohmann/json.hpp>

#include "reproduccion/pip_reglas.h"
#include "texto/json.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t n) {
  const std::string texto(reinterpret_cast<const char*>(datos), n);
  const auto ui = texto::leer_json_o_nada(texto);
  for (int propias = 0; propias <= 3; ++propias) {
    (void)pip_reglas::conexiones_libres(ui, propias);
    const auto maximo = pip_reglas::maximo_multivista(ui);
    (void)pip_reglas::celdas(maximo);
    (void)pip_reglas::texto_pocas_libres(pip_reglas::libres_multivista(ui, maximo, propias));
  }
  (void)pip_reglas::texto_sin_conexion(ui);
  (void)pip_reglas::cuenta_llena(ui);
  if (ui.is_object())
    for (const auto& [k, v] : ui.items()) {
      (void)pip_reglas::esquina_guardada(v);
      (void)pip_reglas::tam_mostrado(v);
      (void)pip_reglas::tam_rueda(v, static_cast<long>(k.size()) - 3);
      (void)pip_reglas::tam_tecla(v, k.size() % 2 ? 1 : -1);
    }
  return 0;
}
