/*
 * Forwards address and content-type lookups to the modules that own them, and finds a corner's row
 * by linear search, falling back to the first row.
 */
#include "app/ventana/marco_app.h"

#include "servicio/sincronizar.h"
#include "servicio/trailer.h"
#include "tv/envio.h"

namespace app {

std::string MarcoApp::URL_SYNC() { return servicio::URL_SYNC(); }

std::string MarcoApp::URL_TRAILER() { return trailer::URL_TRAILER(); }

const EsquinaPip& MarcoApp::esquina_pip(std::string_view pip_pos) {
  for (const auto& e : PIP_ESQ) {
    if (e.esquina == pip_pos) return e;
  }
  return PIP_ESQ[0];
}

std::string MarcoApp::mime_de(std::string_view ext) { return envio::mime(ext); }

}  // namespace app
