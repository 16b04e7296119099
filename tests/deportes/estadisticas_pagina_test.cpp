// The statistics page's rules without a window: the row opened with a table, the live timer,
// the column pitch, the left column's search lists, the arrow keys, the team panel's figures
// and the Chile time of a match.
#include "deportes/estadisticas_pagina.h"

#include "estadisticas_banco.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <ctime>

namespace {

namespace est = estadisticas;
namespace pag = estadisticas::pagina;
using est::FilaPosiciones;
using est::TablaPosiciones;
using Q = teclas::Que;
using prueba::L;

// The id is passed twice, as the place and as the id, so a row built here has pos equal to id
// until a test overwrites it.
FilaPosiciones fila(std::string id, std::string nombre, std::vector<std::string> valores = {}) {
  return est::nueva_fila(id, id, std::move(nombre), "", std::move(valores));
}

// One unnamed group whose rows have no values: the tests that use it look at ids, names and the
// league, not at figures.
TablaPosiciones tabla_chi() {
  TablaPosiciones t;
  t.liga = L("chi.1");
  t.columnas = {"PJ", "G", "E", "P", "DG", "Pts"};
  t.grupos = {{"", {fila("1", "Colo-Colo"), fila("2", "Universidad de Chile"), fila("3", "Everton")}}};
  return t;
}

// The cases fix an order of precedence: the searched id, then the starred id if its league is the
// one shown, then the theme's team by name, then nothing. A step that finds no row hands over to
// the next one.
TEST(PaginaEstadisticas, FilaQueSeAbreConLaTabla) {
  const TablaPosiciones t = tabla_chi();
  struct Caso {
    const char* que;
    const char* liga;
    std::optional<std::string> pedido;
    const char* fav_liga;
    const char* fav_id;
    // The theme says "Colo Colo" while the row says "Colo-Colo", so the match by name cannot be an
    // exact text comparison.
    const char* tema;
    std::optional<std::string> abre;
  };
  const Caso casos[] = {
      {"the searched team beats the starred one and the theme", "chi.1", "2", "chi.1", "3", "Colo Colo", "2"},
      {"the starred team of this league", "chi.1", std::nullopt, "chi.1", "3", "Colo Colo", "3"},
      {"a starred team of another league gives way to the theme", "chi.1", std::nullopt, "arg.1", "3", "Colo Colo", "1"},
      {"a searched team missing from the table falls to the star", "chi.1", "99", "chi.1", "3", "", "3"},
      {"nothing asked, starred or themed", "chi.1", std::nullopt, "", "", "", std::nullopt},
      {"a ranking opens nothing, even when searched", "atp", "2", "atp", "3", "Colo Colo", std::nullopt},
  };
  for (const Caso& c : casos) {
    const FilaPosiciones* r = pag::fila_a_abrir(&t, L(c.liga), c.pedido, c.fav_liga, c.fav_id, c.tema);
    if (!c.abre) {
      EXPECT_EQ(r, nullptr) << c.que;
      continue;
    }
    // Stops the test before r is dereferenced on the next line.
    ASSERT_NE(r, nullptr) << c.que;
    EXPECT_EQ(r->id, *c.abre) << c.que;
    // A row of the table itself: the page keeps it while the table lives.
    EXPECT_GE(r, &t.grupos[0].filas.front()) << c.que;
    // The two bounds work because the rows lie contiguously in the single group's vector. A
    // pointer to a copied row would fall outside them.
    EXPECT_LE(r, &t.grupos[0].filas.back()) << c.que;
  }
  // With no table the result is null, even though the searched id and the star would both name a
  // row.
  EXPECT_EQ(pag::fila_a_abrir(nullptr, L("chi.1"), "1", "chi.1", "1", ""), nullptr);
}

TEST(PaginaEstadisticas, TablaEnVivoSoloEnFutbolYSuEspera) {
  for (const auto& [id, vivo] : {std::pair{"chi.1", true}, std::pair{"eng.1", true}, std::pair{"chi.copa_chi", false},
                                 std::pair{"nba", false}, std::pair{"nfl", false}, std::pair{"atp", false},
                                 std::pair{"f1", false}})
    EXPECT_EQ(pag::con_vivo(L(id)), vivo) << id;
  // The waits are in milliseconds: half a minute while a live table is applied, two minutes when
  // no game is on or the request failed, one minute while hidden.
  EXPECT_EQ(pag::espera_vivo_ms(pag::Vivo::aplicado), 30000);
  EXPECT_EQ(pag::espera_vivo_ms(pag::Vivo::sin_juegos), 120000);
  EXPECT_EQ(pag::espera_vivo_ms(pag::Vivo::fallo), 120000);
  EXPECT_EQ(pag::espera_vivo_ms(pag::Vivo::oculto), 60000);
  // One game takes the singular "partido"; three take the plural.
  EXPECT_EQ(pag::texto_vivo(1), "●  EN VIVO · tabla provisional (1 partido en juego)");
  EXPECT_EQ(pag::texto_vivo(3), "●  EN VIVO · tabla provisional (3 partidos en juego)");
}

// The expected widths fit (width - 282) / columns, held between 34 and a cap of 54 for six columns
// or 72 for four or one. For 522 and six columns, 240 / 6 = 40; for 332 and one column, 50, still
// under 72.
TEST(PaginaEstadisticas, PasoDeColumnas) {
  const auto uno = [](double v) { return static_cast<int>(v); };
  // Doubles each measure, as on a screen at twice the scale: the cap of 54 becomes 108 and the
  // floor of 34 becomes 68.
  const auto doble = [](double v) { return static_cast<int>(2 * v); };
  struct Caso {
    int ancho;
    std::size_t n;
    bool escala_doble;
    int paso;
  };
  const Caso casos[] = {
      {1200, 6, false, 54}, {1200, 4, false, 72}, {1200, 1, false, 72},
      {282 + 6 * 40, 6, false, 40},  // narrowed to keep 170 free for the names
      {300, 6, false, 34},           // never below 34
      {1, 6, false, 34},             // a canvas not laid out yet
      {282 + 50, 1, false, 50},      {2400, 6, true, 108}, {600, 6, true, 68},
  };
  for (const Caso& c : casos)
    EXPECT_EQ(pag::paso_columnas(c.ancho, c.n, c.escala_doble ? std::function<int(double)>(doble) : uno), c.paso)
        << c.ancho << " " << c.n;
}

TEST(PaginaEstadisticas, BusquedaDeLaColumnaIzquierdaConTopes) {
  TablaPosiciones t = tabla_chi();
  // The three stock rows give way to ten that match "club", more than the six the column shows.
  t.grupos[0].filas.clear();
  for (int i = 1; i <= 10; ++i) t.grupos[0].filas.push_back(fila("e" + std::to_string(i), "Club " + std::to_string(i)));
  std::vector<est::EquipoEncontrado> global;
  for (int i = 1; i <= 12; ++i) global.push_back({"g" + std::to_string(i), "Club remoto", &L("arg.1")});
  // A remote hit that is a row of the table, beyond the six rows shown, is left out.
  global.insert(global.begin(), {"e9", "Club 9", &L("chi.1")});

  // The kept answer is for the same text, "club", so no new request is due. Of ten local rows six
  // are kept; of thirteen remote hits e9 is dropped as a duplicate and the remaining twelve are
  // cut to eight.
  const auto b = pag::buscar_izq("club", &t, std::string("club"), global);
  EXPECT_EQ(b.equipos.size(), 6u);
  ASSERT_EQ(b.globales.size(), 8u);
  // e9 was placed first in the remote list, so g1 at the front proves it was removed rather than
  // merely pushed back.
  EXPECT_EQ(b.globales.front().id, "g1");
  EXPECT_TRUE(b.guia.empty());
  EXPECT_FALSE(b.remota);

  // Leagues are searched even before a table has loaded. With no kept answer, a remote search is
  // still wanted.
  const auto ligas = pag::buscar_izq("futbol", nullptr, std::nullopt, {});
  EXPECT_EQ(ligas.ligas.size(), 6u);
  EXPECT_EQ(ligas.ligas.front()->id, "chi.1");
  EXPECT_TRUE(ligas.remota);

  struct Caso {
    const char* q;
    // The text that the kept remote answer belongs to, or nullopt when there is none.
    std::optional<std::string> global_q;
    const char* guia;
    bool remota;
  };
  // Texts too short to search, or without letters, ask for more typing and send nothing. The guide
  // echoes the query as typed, double space included.
  const Caso casos[] = {
      {"!!", std::nullopt, "Escribe un poco más…", false},
      {"zq", std::nullopt, "Escribe un poco más…", false},
      {"Zqxw  kk", std::nullopt, "Buscando «Zqxw  kk»…", true},
      // The kept answer is of this very text (and found nothing): not asked again.
      {"Zqxw  kk", std::string("Zqxw  kk"), "Buscando «Zqxw  kk»…", false},
      // Case makes another query: the kept answer does not count for it.
      {"zqxw  kk", std::string("Zqxw  kk"), "Buscando «zqxw  kk»…", true},
  };
  for (const Caso& c : casos) {
    const auto r = pag::buscar_izq(c.q, &t, c.global_q, {});
    EXPECT_EQ(r.guia, c.guia) << c.q;
    EXPECT_EQ(r.remota, c.remota) << c.q;
  }
}

// In a league the arrows move the chosen row and Enter opens the panel of the chosen team, or
// picks the first row if none is chosen. In a cup the arrows and page keys scroll instead, but
// Enter still picks a row.
TEST(PaginaEstadisticas, FlechasYEnterSobreLasFilas) {
  std::vector<FilaPosiciones> fs;
  for (int i = 0; i < 20; ++i) fs.push_back(fila("r" + std::to_string(i), "Equipo"));
  using A = pag::Tecla::Accion;
  struct Caso {
    Q k;
    bool copa;
    std::optional<std::string> equipo;
    // Passes an empty list in place of the twenty rows.
    bool vacia;
    A accion;
    std::size_t pos;
    // Where to scroll so the chosen row is seen with some rows above it. The expected values fit
    // (pos - 3) / 20, not below 0: row 10 gives 0.35, row 19 gives 0.8 and row 2 gives 0.
    double fraccion;
    // Signed scroll steps: negative is up, 1 for an arrow and 8 for a page.
    int unidades;
  };
  const Caso casos[] = {
      {Q::abajo, false, std::nullopt, false, A::elegir, 0, 0, 0},
      {Q::arriba, false, std::nullopt, false, A::elegir, 0, 0, 0},
      {Q::arriba, false, "r0", false, A::elegir, 0, 0, 0},          // the first row stays
      {Q::abajo, false, "r19", false, A::elegir, 19, 0.8, 0},    // the last row stays
      {Q::abajo, false, "r9", false, A::elegir, 10, 0.35, 0},
      {Q::arriba, false, "r3", false, A::elegir, 2, 0, 0},
      {Q::abajo, false, "otro", false, A::elegir, 0, 0, 0},      // a team not in the table
      {Q::pagina_arriba, false, "r3", false, A::ninguna, 0, 0, 0},
      {Q::pagina_abajo, false, std::nullopt, false, A::ninguna, 0, 0, 0},
      {Q::izquierda, false, "r3", false, A::ninguna, 0, 0, 0},
      {Q::aceptar, false, std::nullopt, false, A::elegir, 0, 0, 0},
      {Q::aceptar, false, "r5", false, A::panel, 0, 0, 0},
      {Q::aceptar, false, std::nullopt, true, A::ninguna, 0, 0, 0},
      {Q::abajo, false, std::nullopt, true, A::ninguna, 0, 0, 0},
      // A cup's match list scrolls, with or without rows.
      {Q::pagina_abajo, true, std::nullopt, true, A::desplazar, 0, 0, 8},
      {Q::pagina_arriba, true, "r2", false, A::desplazar, 0, 0, -8},
      {Q::arriba, true, std::nullopt, false, A::desplazar, 0, 0, -1},
      {Q::abajo, true, std::nullopt, false, A::desplazar, 0, 0, 1},
      {Q::aceptar, true, std::nullopt, false, A::elegir, 0, 0, 0},
      {Q::aceptar, true, std::nullopt, true, A::ninguna, 0, 0, 0},
  };
  for (const Caso& c : casos) {
    const auto t = pag::tecla(c.k, c.copa, c.vacia ? std::vector<FilaPosiciones>{} : fs, c.equipo);
    const std::string que = std::to_string(static_cast<int>(c.k)) + " " + c.equipo.value_or("-") + (c.copa ? " copa" : "");
    EXPECT_EQ(t.accion, c.accion) << que;
    // The place and fraction are compared just for a choice; in the other cases their zeros are
    // fillers.
    if (c.accion == A::elegir) {
      EXPECT_EQ(t.pos, c.pos) << que;
      EXPECT_DOUBLE_EQ(t.fraccion, c.fraccion) << que;
    }
    if (c.accion == A::desplazar) {
      EXPECT_EQ(t.unidades, c.unidades) << que;
    }
  }
}

TEST(PaginaEstadisticas, FichasDelPanelConCeros) {
  using V = std::vector<std::pair<std::string, std::string>>;
  FilaPosiciones f = fila("7", "Everton", {"10", "6", "2", "2", "0", "20"});
  // fila() made the place "7", the same as the id; a different place shows that the chip reads
  // pos.
  f.pos = "3";
  // Columns and values are paired by index after the place. With PJ present, G, E and P get no
  // chip here, and a difference of "0" is still shown.
  EXPECT_EQ(pag::fichas(f, {"PJ", "G", "E", "P", "DG", "Pts"}),
            (V{{"Posición", "3º"}, {"Jugados", "10"}, {"Dif. de gol", "0"}, {"Puntos", "20"}}));
  // Without PJ the wins and losses do get chips, and "Dif" reads as a distance, unlike "DG", which
  // is the goal difference.
  f.valores = {"50", "20", ".714", "0"};
  EXPECT_EQ(pag::fichas(f, {"G", "P", "%", "Dif"}),
            (V{{"Posición", "3º"}, {"Ganados", "50"}, {"Perdidos", "20"}, {"Efectividad", ".714"}, {"Distancia", "0"}}));
  f.valores = {"0"};
  EXPECT_EQ(pag::fichas(f, {"Pts"}), (V{{"Posición", "3º"}, {"Puntos", "0"}}));
  // An empty value drops its chip, whereas the "0" just above keeps one.
  f.valores = {""};
  EXPECT_EQ(pag::fichas(f, {"Pts"}), (V{{"Posición", "3º"}}));
  // Fewer values than columns: the pairs stop with the values.
  f.valores = {"12", "7"};
  EXPECT_EQ(pag::fichas(f, {"G", "P", "E", "%"}), (V{{"Posición", "3º"}, {"Ganados", "12"}, {"Perdidos", "7"}}));
  // A column without a known label shows its own name.
  EXPECT_EQ(pag::etiqueta_ficha("XYZ"), "XYZ");
}

// The cut to ten counts characters, not bytes: "mañana por" is ten characters but eleven bytes in
// UTF-8, so a cut by bytes would lose the final r.
TEST(PaginaEstadisticas, HoraDeChileAmbosLadosDelCambio) {
  const std::pair<const char*, const char*> casos[] = {
      {"2025-03-07T19:45Z", "07/03 · 16:45"},  // summer: three hours behind
      {"2025-06-10T00:30Z", "09/06 · 20:30"},  // winter: four hours behind, the day changes
      {"2026-03-08T00:30Z", "07/03 · 21:30"},
      // April: the clock goes back at 03:00 UTC, so both instants read the same wall time.
      {"2026-04-05T02:30Z", "04/04 · 23:30"},
      {"2026-04-05T03:30Z", "04/04 · 23:30"},
      // September: forward at 04:00 UTC.
      {"2026-09-06T03:30Z", "05/09 · 23:30"},
      {"2026-09-06T04:30Z", "06/09 · 01:30"},
      {"2026-09-06T01:30:00+00:00", "05/09 · 21:30"},
      // Unreadable texts show their first ten characters.
      {"", ""},
      {"mañana por la tarde", "mañana por"},
      {"2025-13-01T00:00Z", "2025-13-01"},
      {"TBD", "TBD"},
  };
  for (const auto& [iso, esperado] : casos) EXPECT_EQ(pag::cuando(iso), esperado) << iso;

  // A text without a zone is the computer's own time.
  const char* antes = std::getenv("TZ");
  // Copied before the first setenv, which may invalidate the pointer from getenv. After that,
  // antes serves just to tell whether the variable existed.
  const std::string guardado = antes ? antes : "";
  ::setenv("TZ", "UTC", 1);
  ::tzset();
  EXPECT_EQ(pag::cuando("2025-03-07T19:45"), "07/03 · 16:45");
  ::setenv("TZ", "EST5", 1);
  ::tzset();
  // EST5 is five hours behind UTC, so 14:45 there is 19:45 UTC, the same instant as the case
  // above, and 16:45 in Chile.
  EXPECT_EQ(pag::cuando("2025-03-07T14:45"), "07/03 · 16:45");
  // Puts the process's zone back for the tests that run later; a variable that was unset is
  // removed, not left empty. The checks above are EXPECT, so a failure does not skip this.
  if (antes) ::setenv("TZ", guardado.c_str(), 1);
  else ::unsetenv("TZ");
  ::tzset();
}

// An empty or unknown league in the profile falls back to chi.1.
TEST(PaginaEstadisticas, LigaInicialDelPerfil) {
  EXPECT_EQ(pag::liga_inicial("").id, "chi.1");
  EXPECT_EQ(pag::liga_inicial("nba").id, "nba");
  EXPECT_EQ(pag::liga_inicial("no.existe").id, "chi.1");
}

}  // namespace
