// A list cache file as found on disk (damaged, cut short, edited): the reader must refuse it
// or give records, within memory bounded by the file's size, and never throw. What it gives
// is written again and reads back the same, the keys made from a name among them.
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
      const auto v = it.vista_clave();
      if (v.bajar && (v.texto != it.nombre() || it.clave() == it.nombre() || it.clave().size() != it.nombre().size()))
        __builtin_trap();
    }
    if (!copia->items.empty()) {
      cache::guardar(carpeta(), "http://otra", "u", "vod", "[]", copia->items, 1.7e9);
      const auto otra = cache::leer(carpeta(), "http://otra", "u", "vod", 1.7e9);
      if (!otra || otra->items != copia->items) __builtin_trap();
    }
    if (!copia->cats.is_array()) __builtin_trap();
    if (!copia->huella.empty() && copia->huella.size() != 64) __builtin_trap();
  }
  return 0;
}
