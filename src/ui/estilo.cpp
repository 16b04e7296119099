/*
 * Looks up colours and fonts by key with find, so a missing key gets a fallback and adds no entry.
 */
#include "ui/estilo.h"

#include "app/constantes.h"

namespace app {

Tabla F;

}  // namespace app

namespace ui {

std::string color(std::string_view clave) {
  auto it = app::C.find(clave);
  return it == app::C.end() ? std::string() : it->second;
}

std::string fuente(std::string_view clave) {
  auto it = app::F.find(clave);
  return it == app::F.end() || it->second.empty() ? std::string("TkDefaultFont") : it->second;
}

}  // namespace ui
