// The category answer of an Xtream section, as the section reads it: Latin-1 bytes and raw
// control characters in names are repaired, and the text kept for the copy on disk reads back
// as the same categories, with nothing left to repair.
#include "catalogo/secciones.h"
#include "texto/unicode.h"

#include <cstdint>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t largo) {
  std::string texto(reinterpret_cast<const char*>(datos), largo);
  const secciones::Json cats = secciones::leer_categorias(texto);
  if (cats.is_discarded()) return 0;
  if (!texto::utf8_valido(texto)) __builtin_trap();
  std::string otra = texto;
  if (secciones::leer_categorias(otra) != cats || otra != texto) __builtin_trap();
  return 0;
}
