#include "reproduccion/salida_video.h"

#include "texto/unicode.h"

namespace salida_video {

bool es_software(std::string_view renderizador) {
  const std::string r = texto::minusculas(renderizador);
  for (const std::string_view s : {"llvmpipe", "softpipe", "swrast", "software rasterizer"})
    if (r.find(s) != std::string::npos) return true;
  return false;
}

std::vector<std::string> opciones(const std::optional<std::string>& renderizador) {
  if (renderizador && es_software(*renderizador)) return {"--gl=none", "--gles2=none"};
  return {};
}

}  // namespace salida_video
