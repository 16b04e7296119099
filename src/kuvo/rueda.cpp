#include "ui/rueda.h"

namespace ui {

long pasos_rueda(EstadoRueda& estado, long delta, long paso) {
  if (delta == 0) return 0;
  long acum = estado.acum;
  if (acum != 0 && (acum < 0) != (delta < 0)) acum = 0;
  acum += delta;
  long pasos = acum / paso;  // truncates toward zero
  estado.acum = acum - pasos * paso;
  return pasos;
}

bool punto_dentro(int x, int y, int ancho, int alto) {
  return x >= 0 && x < ancho && y >= 0 && y < alto;
}

std::map<std::string, EstadoRueda, std::less<>>& RUEDA_EST() {
  static std::map<std::string, EstadoRueda, std::less<>> m;
  return m;
}

long pasos_de(long delta, std::string_view clave) {
  auto& m = RUEDA_EST();
  auto it = m.find(clave);
  if (it == m.end()) it = m.emplace(std::string(clave), EstadoRueda{}).first;
  return pasos_rueda(it->second, delta);
}

long pasos_de(const tk::Evento& e, std::string_view clave) { return pasos_de(e.delta, clave); }

}  // namespace ui
