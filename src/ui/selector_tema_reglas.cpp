/*
 * Turns the grouping table and a work area's size into plain layout data, with no window involved.
 * agrupar picks the groups to show, rejilla takes them over and computes sizes and then cell
 * positions, and nombre_corto shortens a label independently of both. Nothing is kept between
 * calls.
 */
#include "ui/selector_tema_reglas.h"

#include <algorithm>
#include <set>

namespace selector_tema {

namespace {

// Rounds toward minus infinity, also for a negative numerator (a very low work area).
int div_abajo(int a, int b) {
  const int q = a / b;
  return (a % b != 0 && ((a < 0) != (b < 0))) ? q - 1 : q;
}

std::string mayusculas(std::string_view s) {
  // Group names are our own ASCII words; other bytes pass unchanged.
  std::string r(s);
  for (char& c : r) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return r;
}

}  // namespace

std::vector<Grupo> agrupar(const TablaGrupos& grupos, const std::vector<std::string_view>& tabla) {
  const std::set<std::string_view> hay(tabla.begin(), tabla.end());
  std::vector<Grupo> r;
  std::set<std::string_view> puestos;
  for (const auto& [nombre, ids] : grupos) {
    Grupo g{std::string(nombre), {}};
    for (std::string_view id : ids) {
      if (!hay.contains(id)) continue;
      g.ids.emplace_back(id);
      // Marked only once placed; an id listed under two groups shows in both and stays out of
      // "Otros".
      puestos.insert(id);
    }
    r.push_back(std::move(g));
  }
  Grupo resto{"Otros", {}};
  for (std::string_view id : tabla) {
    if (!puestos.contains(id)) resto.ids.emplace_back(id);
  }
  r.push_back(std::move(resto));
  std::erase_if(r, [](const Grupo& g) { return g.ids.empty(); });
  return r;
}

Rejilla rejilla(std::vector<Grupo> grupos, int area_w, int area_h, const std::function<int(double)>& dp) {
  Rejilla r;
  r.grupos = std::move(grupos);
  // With dp leaving numbers unchanged and an area 1000 wide, 960 are usable: four columns need
  // 1012, three need 768, so three remain.
  r.cols = 4;
  r.cw = dp(232);
  while (r.cols > 2 && r.cols * (r.cw + dp(12)) + dp(36) > area_w - 40) --r.cols;
  const int n_grupos = static_cast<int>(r.grupos.size());
  for (const Grupo& g : r.grupos) r.filas += (static_cast<int>(g.ids.size()) + r.cols - 1) / r.cols;
  const int libre = area_h - 24 - n_grupos * dp(30) - dp(130);
  // 800 high, 3 groups, 9 rows, dp neutral: 556 free, 61 a row, less the margin of 10 gives 51.
  r.ch = std::max(dp(46), std::min(dp(64), div_abajo(libre, std::max(1, r.filas)) - dp(10)));
  r.ancho = r.cols * (r.cw + dp(12)) + dp(36);
  r.alto = r.filas * (r.ch + dp(10)) + n_grupos * dp(30) + dp(130);
  int fila = 0;
  for (const Grupo& g : r.grupos) {
    r.encabezados.push_back({mayusculas(g.nombre), fila});
    ++fila;
    const int n = static_cast<int>(g.ids.size());
    // Five themes in four columns under heading row 0: the fifth lands at row 2, column 0, and the
    // next heading takes row 3.
    for (int k = 0; k < n; ++k) r.celdas.push_back({g.ids[static_cast<std::size_t>(k)], fila + k / r.cols, k % r.cols});
    fila += (n + r.cols - 1) / r.cols;
  }
  return r;
}

std::string nombre_corto(std::string_view nombre) {
  constexpr std::string_view LARGO = "Universidad";
  std::string r;
  for (std::size_t i = 0; i < nombre.size();) {
    if (nombre.substr(i, LARGO.size()) == LARGO) {
      r += "U.";
      i += LARGO.size();
    } else {
      r += nombre[i++];
    }
  }
  return r;
}

}  // namespace selector_tema
