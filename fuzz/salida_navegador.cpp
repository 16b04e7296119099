// A browser's standard error, read in pieces as it arrives (the first byte sets the piece size),
// then the log line made of its last lines: few short lines kept, and no address left in it.
#include "plataforma/procesos.h"
#include "servicio/trailer.h"

#include <cctype>
#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t largo) {
  if (largo == 0) return 0;
  const std::size_t trozo = 1 + datos[0] % 64;
  const std::string_view texto(reinterpret_cast<const char*>(datos) + 1, largo - 1);
  plataforma::SalidaDeError salida;
  for (std::size_t i = 0; i < texto.size(); i += trozo) salida.tomar(texto.substr(i, trozo));
  const auto lineas = salida.ultimas();
  if (lineas.size() > plataforma::SalidaDeError::LINEAS) __builtin_trap();
  for (const auto& l : lineas)
    if (l.empty() || l.size() > plataforma::SalidaDeError::ANCHO || l.find_first_of("\r\n") != std::string::npos)
      __builtin_trap();
  // A bare scheme may stay; what follows one may not.
  const std::string linea = trailer::fin_sin_ventana("chromium", lineas);
  for (std::string_view esquema : {"http://", "https://"})
    for (auto i = linea.find(esquema); i != std::string::npos; i = linea.find(esquema, i + 1)) {
      const auto tras = i + esquema.size();
      if (tras < linea.size() && !std::isspace(static_cast<unsigned char>(linea[tras]))) __builtin_trap();
    }
  return 0;
}
