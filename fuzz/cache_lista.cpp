// A list cache file as found on disk (damaged, cut short, edited): the reader must refuse it
// or give records, within memory bounded by the file's size, and never throw.
#include "catalogo/cache.h"

#include "soporte/carpeta_temporal.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

namespace {

const std::filesystem::path& carpeta() {
  static const CarpetaTemporal c;
  return c.ruta();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t largo) {
  const auto ruta = cache::archivo(carpeta(), "http://fuzz", "u", "vod");
  {
    std::ofstream f(ruta, std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(datos), static_cast<std::streamsize>(largo));
  }
  const auto copia = cache::leer(carpeta(), "http://fuzz", "u", "vod", 1.7e9);
  if (copia) {
    for (const ItemCatalogo& it : copia->items) {
      if (it.tipo() != TipoItem::pelicula) __builtin_trap();
    }
    if (!copia->cats.is_array()) __builtin_trap();
    if (!copia->huella.empty() && copia->huella.size() != 64) __builtin_trap();
  }
  return 0;
}
