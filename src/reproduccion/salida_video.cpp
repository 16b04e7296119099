/*
 * Recognises software renderers by name, derives libVLC's options from that, and reads an option
 * list back to tell whether output goes through X11.
 */
#include "reproduccion/salida_video.h"

#include "texto/unicode.h"

namespace salida_video {

bool es_software(std::string_view renderizador) {
  // The names below are lower case, so the input must be too.
  const std::string r = texto::minusculas(renderizador);
  for (const std::string_view s : {"llvmpipe", "softpipe", "swrast", "software rasterizer"})
    if (r.find(s) != std::string::npos) return true;
  return false;
}

std::vector<std::string> opciones(const std::optional<std::string>& renderizador) {
  if (renderizador && es_software(*renderizador)) return {"--gl=none", "--gles2=none"};
  return {};
}

bool por_x11(const std::vector<std::string>& o) {
  // The last of each option counts, as libVLC reads them.
  std::optional<std::string> vout, gl, gles;
  for (const std::string& e : o) {
    if (e.starts_with("--vout=")) vout = e.substr(7);
    if (e.starts_with("--gl=")) gl = e.substr(5);
    if (e.starts_with("--gles2=")) gles = e.substr(8);
  }
  // A named output decides alone; empty or "any" leaves it to the providers, and both must be
  // "none", as an unset one compares unequal.
  if (vout && !vout->empty() && *vout != "any") return *vout == "xcb_x11" || *vout == "x11";
  return gl == "none" && gles == "none";
}

}  // namespace salida_video
