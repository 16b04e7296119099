// The list of timers left at the last close ("tareas.json"): whatever it holds, only names of
// the program's own form come out, and they are what reaches systemctl.
#include "sistema/tareas.h"

#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t largo) {
  const std::string_view texto(reinterpret_cast<const char*>(datos), largo);
  for (const auto& n : tareas::leer_lista(texto)) {
    if (!tareas::es_tarea_propia(n) || n.empty() || n[0] == '-') __builtin_trap();
    const auto orden = tareas::comando_borrar(n);
    for (char c : orden.back())
      if (c == ' ' || c == '"' || c == '\n') __builtin_trap();
  }
  return 0;
}
