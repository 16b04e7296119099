// The crest directory, namesakes and found-online files, and the name rules over their keys.
#include <cstddef>
#include <cstdint>
#include <string>

#include "deportes/escudos.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t n) {
  const std::string texto(reinterpret_cast<const char*>(datos), n);
  const auto d = escudos::leer_directorio(texto, "/carpeta/assets");
  const auto a = escudos::leer_ambiguedad(texto, "/carpeta/assets");
  (void)escudos::leer_extra(texto);
  for (const auto& [k, v] : d) {
    (void)escudos::id_logo(v);
    (void)escudos::aceptable(escudos::limpio(k), v);
  }
  for (const auto& [k, por] : a.amb) (void)escudos::limpio(k);
  (void)escudos::limpio(texto);
  return 0;
}
