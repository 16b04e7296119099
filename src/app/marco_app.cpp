#include "app/marco_app.h"

#include "app/constantes.h"

namespace app {

std::string MarcoApp::URL_SYNC() { return BACKEND + "/functions/v1/sincronizar"; }

std::string MarcoApp::URL_TRAILER() { return BACKEND + "/functions/v1/trailer"; }

const EsquinaPip& MarcoApp::esquina_pip(std::string_view pip_pos) {
  for (const auto& e : PIP_ESQ) {
    if (e.esquina == pip_pos) return e;
  }
  return PIP_ESQ[0];
}

std::string_view MarcoApp::mime_de(std::string_view ext) {
  for (const auto& [e, tipo] : MIME) {
    if (e == ext) return tipo;
  }
  return "video/mp4";
}

}  // namespace app
