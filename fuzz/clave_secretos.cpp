// The key file of stored secrets as found on disk: any length, any bytes, readable by others
// or not (the first byte). It is used, repaired or replaced, never left unfit: afterwards it is
// a private file of the key's length, and a secret protected with it opens again.
#include "plataforma/secretos.h"

#include "soporte/carpeta_temporal.h"

#include <sys/stat.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t largo) {
  static const CarpetaTemporal carpeta;
  const std::filesystem::path archivo = carpeta.ruta() / plataforma::ARCHIVO_CLAVE;
  std::filesystem::remove(archivo);
  std::filesystem::remove(archivo.string() + ".danado");
  if (largo > 0) {
    {
      std::ofstream f(archivo, std::ios::binary | std::ios::trunc);
      f.write(reinterpret_cast<const char*>(datos) + 1, static_cast<std::streamsize>(largo - 1));
    }
    ::chmod(archivo.c_str(), (datos[0] & 1) ? 0644 : 0600);
  }
  // Forgets the key held in memory, so that the file is read again.
  plataforma::usar_archivo_clave(carpeta.ruta());
  const auto blob = plataforma::proteger_texto("secreto");
  plataforma::usar_archivo_clave(carpeta.ruta());
  if (plataforma::desproteger_texto(blob) != "secreto") __builtin_trap();
  struct stat st {};
  if (::lstat(archivo.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || (st.st_mode & 077) != 0 || st.st_size != 32)
    __builtin_trap();
  plataforma::tomar_reparacion_clave();
  return 0;
}
