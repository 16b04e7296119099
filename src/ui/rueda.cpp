#include "ui/rueda.h"

namespace ui {

std::map<std::string, rueda::EstadoRueda, std::less<>>& RUEDA_EST() {
  static std::map<std::string, rueda::EstadoRueda, std::less<>> m;
  return m;
}

long pasos_de(long delta, std::string_view clave) {
  auto& m = RUEDA_EST();
  auto it = m.find(clave);
  if (it == m.end()) it = m.emplace(std::string(clave), rueda::EstadoRueda{}).first;
  return rueda::pasos_rueda(it->second, delta);
}

long pasos_de(const tk::Evento& e, std::string_view clave) { return pasos_de(e.delta, clave); }

}  // namespace ui
