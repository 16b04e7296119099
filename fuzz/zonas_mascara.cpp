// The zones file of a mask master as found on disk (edited, cut short, damaged): read back at
// a few scales it gives zones or throws a standard exception, nothing else.
#include "mascaras/mascara.h"

#include <cstdint>
#include <exception>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t largo) {
  const std::string_view texto(reinterpret_cast<const char*>(datos), largo);
  for (const double k : {1.0, 0.55, 1e-6, 3.0}) {
    try {
      const mascara::Zonas z = mascara::zonas_de_json(texto, k);
      for (const auto& b : z.botones)
        if (b.r < 8) __builtin_trap();
    } catch (const std::exception&) {
    }
  }
  return 0;
}
