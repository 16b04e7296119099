// The theme chooser's layout: groups, columns, tile height, window size and each tile's place.
#include "ui/selector_tema_reglas.h"

#include "mascaras/temas.h"
#include "ui/escenas.h"

#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

namespace {


// nearbyint sends halves to the even number in the default rounding mode, so 3 at scale 1.5 gives
// 4, not 5. The factor is captured by value because the function outlives this call.
std::function<int(double)> escala_de(double esc) {
  return [esc](double n) { return static_cast<int>(std::nearbyint(n * esc)); };
}

// The views point into the ids of temas::TEMAS and keep the table's order.
std::vector<std::string_view> tabla() {
  std::vector<std::string_view> r;
  for (const auto& t : temas::TEMAS) r.push_back(t.id);
  return r;
}

// Tiles per grid row, in order, headings left out.
std::vector<int> filas_de_tiles(const selector_tema::Rejilla& r) {
  std::vector<int> n;
  int ultima = -1;
  for (const auto& c : r.celdas) {
    // A new count starts when the row differs from the previous cell's, so the cells must come in
    // row order. The initial -1 matches no row, which makes the first cell open a count.
    if (c.fila != ultima) n.push_back(0);
    ultima = c.fila;
    ++n.back();
  }
  return n;
}

TEST(SelectorTema, RejillaSegunElAreaDeTrabajo) {
  struct Caso {
    const char* que;
    double esc;
    int w, h;
    int cols, filas, ch, ancho, alto;
    std::vector<int> por_fila;
  };
  // At scale 1 the expected width is 244 per column plus 36, and the height is filas × (ch + 10) +
  // 250: six rows of 64 give 694. Tiles shrink from 64 down to 46 to fit the height. Both minimums
  // win over the area, so 2 columns ask for 524 even when just 500 are there.
  const Caso casos[] = {
      {"sobra sitio", 1.0, 1052, 718, 4, 6, 64, 1012, 694, {1, 4, 3, 4, 4, 2}},
      {"1000 px de ancho: 4 columnas pedirían 1012", 1.0, 1000, 900, 3, 8, 64, 768, 842, {1, 3, 3, 1, 3, 1, 3, 3}},
      {"500 px: nunca menos de 2 columnas", 1.0, 500, 900, 2, 10, 52, 524, 870, {1, 2, 2, 2, 1, 2, 2, 2, 2, 2}},
      {"600 px de alto: el alto mínimo", 1.0, 1200, 600, 4, 6, 46, 1012, 586, {1, 4, 3, 4, 4, 2}},
      {"alto intermedio", 1.0, 1200, 650, 4, 6, 52, 1012, 622, {1, 4, 3, 4, 4, 2}},
      {"un área casi sin alto no da números negativos", 1.0, 1200, 100, 4, 6, 46, 1012, 586, {1, 4, 3, 4, 4, 2}},
      {"a escala 1,5", 1.5, 1600, 1200, 4, 6, 96, 1518, 1041, {1, 4, 3, 4, 4, 2}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.que);
    const selector_tema::Rejilla r = selector_tema::rejilla(selector_tema::agrupar(ui::GRUPOS_TEMA, tabla()), c.w, c.h, escala_de(c.esc));
    EXPECT_EQ(r.cols, c.cols);
    EXPECT_EQ(r.filas, c.filas);
    EXPECT_EQ(r.ch, c.ch);
    EXPECT_EQ(r.ancho, c.ancho);
    EXPECT_EQ(r.alto, c.alto);
    EXPECT_EQ(filas_de_tiles(r), c.por_fila);
    // Catches a theme that was lost or placed twice, which the row counts alone would show less
    // plainly.
    EXPECT_EQ(r.celdas.size(), temas::TEMAS.size());
  }
}

TEST(SelectorTema, CadaGrupoEmpiezaFilaBajoSuEncabezado) {
  // This area gives 3 columns. Cell rows include the heading rows, unlike r.filas: the Chilean
  // heading is row 2, its seven tiles fill rows 3 to 5, and the next heading takes row 6.
  const selector_tema::Rejilla r = selector_tema::rejilla(selector_tema::agrupar(ui::GRUPOS_TEMA, tabla()), 1000, 900, escala_de(1.0));
  const std::vector<selector_tema::Encabezado> esperados = {
      {"NEUTRO", 0}, {"CLUBES DE CHILE", 2}, {"CLUBES DEL MUNDO", 6}, {"SERIES", 9}};
  EXPECT_EQ(r.encabezados, esperados);
  // The fourth Chilean club opens the group's second row; the world clubs start on a new row.
  EXPECT_EQ(r.celdas[0], (selector_tema::Celda{"grafito", 1, 0}));
  EXPECT_EQ(r.celdas[4], (selector_tema::Celda{"cobreloa", 4, 0}));
  EXPECT_EQ(r.celdas[7], (selector_tema::Celda{"palestino", 5, 0}));
  EXPECT_EQ(r.celdas[8], (selector_tema::Celda{"realmadrid", 7, 0}));
  EXPECT_EQ(r.celdas[11], (selector_tema::Celda{"boca", 8, 0}));
  EXPECT_EQ(r.celdas.back(), (selector_tema::Celda{"galaxia", 11, 2}));
}

TEST(SelectorTema, GruposFiltradosYLosQueNadieAgrupa) {
  // Ids missing from the table are dropped, and a group left empty goes with them. Themes that no
  // group claims are gathered at the end under "Otros", in table order.
  const selector_tema::TablaGrupos grupos = {{"Neutro", {"grafito", "noexiste"}}, {"Vacío", {"tampoco"}}, {"Clubes", {"boca"}}};
  const std::vector<std::string_view> t = {"river", "grafito", "boca", "galaxia"};
  const std::vector<selector_tema::Grupo> esperados = {{"Neutro", {"grafito"}}, {"Clubes", {"boca"}}, {"Otros", {"river", "galaxia"}}};
  EXPECT_EQ(selector_tema::agrupar(grupos, t), esperados);
  // With the groups as shipped every theme has its group: no "Otros".
  for (const auto& g : selector_tema::agrupar(ui::GRUPOS_TEMA, tabla())) EXPECT_NE(g.nombre, "Otros");
  // Three groups of one row each put headings at rows 0, 2 and 4. The grid writes their names in
  // capitals.
  EXPECT_EQ(selector_tema::rejilla(selector_tema::agrupar(grupos, t), 1200, 900, escala_de(1.0)).encabezados.back(), (selector_tema::Encabezado{"OTROS", 4}));
}

TEST(SelectorTema, NombreCorto) {
  // Each "Universidad" is shortened, not just the first, and the rest of the name stays as it is.
  const std::pair<const char*, const char*> casos[] = {
      {"Universidad de Chile", "U. de Chile"},
      {"Universidad Católica", "U. Católica"},
      {"Club Universidad Universidad", "Club U. U."},
      {"Colo-Colo", "Colo-Colo"},
      {"", ""},
  };
  for (const auto& [de, a] : casos) EXPECT_EQ(selector_tema::nombre_corto(de), a) << de;
}

}  // namespace
