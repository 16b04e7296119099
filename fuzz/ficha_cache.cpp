// A file of the info-card disk cache, as a later run finds it: read back by the card request
// (fresh, so it is used) and by the fallback covers.
#include "inicio/ficha_extra.h"

#include "red/http.h"

#include "soporte/carpeta_temporal.h"

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t largo) {
  namespace fs = std::filesystem;
  static const CarpetaTemporal temporal;
  const fs::path& carpeta = temporal.ruta();
  static red::Cliente sesion;
  const std::string k = ficha_extra::clave_ficha("Los feos (2024)", false);
  {
    std::ofstream f(ficha_extra::archivo_de(carpeta, k), std::ios::binary | std::ios::trunc);
    f.write(reinterpret_cast<const char*>(datos), static_cast<std::streamsize>(largo));
  }
  ficha_extra::olvidar();
  const std::string poster = ficha_extra::caratula_en_cache(carpeta, "Los feos (2024)");
  ficha_extra::olvidar();
  // No back end: only the file can answer.
  const auto r = ficha_extra::pedir_ficha(carpeta, k, "https://backend.kuvotv.invalid/functions/v1/ficha", sesion);
  if (r && !r->is_object()) __builtin_trap();
  if (!poster.empty() && !ficha_extra::leer_cache(std::string_view(reinterpret_cast<const char*>(datos), largo)))
    __builtin_trap();
  return 0;
}
