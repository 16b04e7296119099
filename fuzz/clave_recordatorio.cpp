// Reminder keys as stored in the settings and passed to the notice process: a key that splits
// must write back to the same text, and its command-line form must read back to the key.
#include "deportes/guia.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <tuple>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t largo) {
  const std::string_view texto(reinterpret_cast<const char*>(datos), largo);
  if (const auto p = guia::partir_clave(texto)) {
    const auto& [dia, hora, evento] = *p;
    if (guia::clave_recordatorio(dia, hora, evento) != texto) __builtin_trap();
  }
  if (guia::clave_de_orden(guia::clave_para_orden(texto)) != std::string(texto)) __builtin_trap();
  (void)guia::clave_de_orden(texto);
  return 0;
}
