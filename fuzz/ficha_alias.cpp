// The vendor back end's answer of other names for a search text.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "inicio/ficha_extra.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t n) {
  const std::string_view cuerpo(reinterpret_cast<const char*>(datos), n);
  if (auto r = ficha_extra::nombres_de_respuesta(cuerpo, "casa de papel")) {
    if (r->first.size() > ficha_extra::MAX_NOMBRES) __builtin_trap();
    for (const auto& t : r->first)
      if (t.empty()) __builtin_trap();
  }
  return 0;
}
