#include "ui/rejilla.h"

#include "tk/tk.h"

#include <cstdlib>
#include <memory>
#include <utility>

namespace ui {

std::size_t vecina(const std::vector<Casilla>& celdas, std::size_t i, const std::string& tecla) {
  if (i >= celdas.size()) return i;
  if (tecla == "Right") return i + 1 < celdas.size() ? i + 1 : i;
  if (tecla == "Left") return i > 0 ? i - 1 : i;
  const bool abajo = tecla == "Down";
  if (!abajo && tecla != "Up") return i;
  const Casilla& c = celdas[i];
  // The nearest row past this one, then the cell of that row nearest in column.
  std::size_t mejor = i;
  for (std::size_t k = 0; k < celdas.size(); ++k) {
    const Casilla& o = celdas[k];
    if (abajo ? o.fila <= c.fila : o.fila >= c.fila) continue;
    if (mejor == i) {
      mejor = k;
      continue;
    }
    const Casilla& m = celdas[mejor];
    const bool mas_cerca = abajo ? o.fila < m.fila : o.fila > m.fila;
    if (mas_cerca || (o.fila == m.fila && std::abs(o.col - c.col) < std::abs(m.col - c.col))) mejor = k;
  }
  return mejor;
}

void flechas_de_rejilla(tk::Dueno& d, std::vector<Casilla> celdas, std::size_t actual) {
  if (celdas.empty()) return;
  if (actual >= celdas.size()) actual = 0;
  auto cs = std::make_shared<const std::vector<Casilla>>(std::move(celdas));
  const auto entrada = [cs](std::size_t n) {
    for (std::size_t k = 0; k < cs->size(); ++k)
      tk::llamar_si_vive({tk::Obj((*cs)[k].w), "configure", "-takefocus", k == n ? 1 : 0});
  };
  entrada(actual);
  for (std::size_t i = 0; i < cs->size(); ++i) {
    // The cell the keyboard reached, by arrow, Tab or click, is the one Tab comes back to.
    d.enlazar((*cs)[i].w, "<FocusIn>", [entrada, i](const tk::Evento&) { entrada(i); });
    for (const char* tecla : {"Left", "Right", "Up", "Down"}) {
      d.enlazar((*cs)[i].w, std::string("<") + tecla + ">", [cs, i, tecla](const tk::Evento& e) {
        e.cortar = true;
        const std::size_t n = vecina(*cs, i, tecla);
        if (n != i) tk::llamar_si_vive({"focus", tk::Obj((*cs)[n].w)});
      });
    }
  }
}

}  // namespace ui
