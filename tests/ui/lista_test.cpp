/*
 * Drives the virtual list inside a real Tk toplevel of 500 by 300 and checks what it paints,
 * selects and reports. The fixture hands the list callbacks that write down the rows, cells and
 * clicks they receive, and the tests compare those records with the canvas and the list's own
 * state. Orders such as a scroll or a new item count take effect on screen when events are pumped,
 * so a test gives its orders first, then pumps, then reads the records. Selection and offset can
 * often be read at once, without a paint between.
 */
#include "ui/lista.h"

#include "app/constantes.h"
#include "ui/barra_scroll.h"
#include "ui/rueda.h"

#include "entorno_tk.h"

#include <string>
#include <utility>
#include <vector>

// The pointer put over a row without a motion event, to show that the next motion ends the
// keyboard's ring even when it stays on that row.
namespace ui {
// Reaches private members of the list. It has to stay in namespace ui: the same name inside the
// anonymous namespace below would be another type, without that access.
struct ListaPorDentro {
  static void poner_bajo_puntero(Lista& l, long i) { l.hover_ = i; }
  // Its own steps, forwarded to the private step of the same name with the leading underscore.
  static void sb_cmd(Lista& x, const std::vector<tk::Obj>& palabras) { x._sb_cmd(palabras); }
  template <class... A>
  static decltype(auto) filas(Lista& x, A&&... a) { return x._filas(std::forward<A>(a)...); }
  template <class... A>
  static decltype(auto) idx(Lista& x, A&&... a) { return x._idx(std::forward<A>(a)...); }
};
}  // namespace ui

namespace {

using prueba::bombear;
using prueba::entero;
using prueba::generar;

// What the row callback received. The y is relative to the canvas, so a row half hidden at the top
// has a negative one.
struct Fila {
  long i;
  double y;
  int ancho;
  bool resaltado;
};
// What the wall callback received; slot is the column's width in whole pixels, which can exceed
// the cell width asked for.
struct CeldaPintada {
  long i;
  int x, y, slot;
  bool resaltado;
};
// What the click callback received, from the mouse or from activar.
struct Clic {
  long i;
  int x, ancho;
};

// The callbacks capture the fixture, so the lists created here must not call back once it is gone;
// they are children of the toplevel, which TearDown destroys.
class ListaTest : public prueba::VentanaTk {
 protected:
  // Fills the toplevel with the list, so rows of 30 give ten to a page. The pump at the end lets
  // Tk settle the geometry before a test measures. With colocar false the widget is never placed
  // and its canvas gets no usable size.
  std::shared_ptr<ui::Lista> lista(int row_h = 30, bool colocar = true) {
    auto l = ui::Lista::crear(
        top, row_h,
        [this](const std::string& cv, long i, double y, int ancho, bool r) {
          filas.push_back({i, y, ancho, r});
          // One rectangle per row, so that counting canvas items counts the painted rows.
          tk::llamar({tk::Obj(cv), "create", "rectangle", 0, y, ancho, y + 10});
        },
        [this](long i, int x, int ancho) { clics.push_back({i, x, ancho}); }, "#101010");
    // Runs on a click whether or not it hits an item, which makes zonas grow where clics does not.
    l->al_tocar([this] { ++zonas; });
    if (colocar) tk::llamar({"place", tk::Obj(l->ruta()), "-x", 0, "-y", 0, "-width", 500, "-height", 300});
    bombear();
    return l;
  }
  // Records without drawing, so wall cells leave no items of their own on the canvas.
  ui::Lista::DibujarCelda celdas_cb() {
    return [this](const std::string&, long i, int x, int y, int slot, bool r) { celdas.push_back({i, x, y, slot, r}); };
  }
  int items_lienzo(const std::shared_ptr<ui::Lista>& l) {
    return static_cast<int>(tk::llamar({tk::Obj(l->cv()), "find", "all"}).elementos().size());
  }
  // The keyboard's focus rings on the canvas.
  int anillos_de(const std::shared_ptr<ui::Lista>& l) {
    int n = 0;
    // The type is tested first because text and image items have no outline option, and asking
    // them for it would be a Tcl error.
    for (const auto& id : tk::llamar({tk::Obj(l->cv()), "find", "all"}).elementos())
      n += tk::llamar({tk::Obj(l->cv()), "type", id}).str() == "polygon" &&
           tk::llamar({tk::Obj(l->cv()), "itemcget", id, "-outline"}).str() == app::C.at("rojo");
    return n;
  }
  // Empties the records before pumping, so they hold just what the pending paint drew, and stay
  // empty if none was pending.
  void pintar() {
    filas.clear();
    celdas.clear();
    bombear();
  }

  std::vector<Fila> filas;
  std::vector<CeldaPintada> celdas;
  std::vector<Clic> clics;
  int zonas = 0;
};

TEST_F(ListaTest, DoscientasMilFilasPintanSoloLoVisible) {
  auto l = lista(30);
  l->set_items(200000);
  pintar();
  ASSERT_EQ(filas.size(), 10u);  // 300 high, rows of 30
  EXPECT_EQ(filas.front().i, 0);
  EXPECT_EQ(filas.back().i, 9);
  EXPECT_EQ(items_lienzo(l), 10);
  // 3000015 is 100000 rows of 30 plus 15 px: row 100000 starts at -15 and row 100010 at 285,
  // eleven rows in view.
  l->scroll_a(3000015);
  pintar();
  ASSERT_EQ(filas.size(), 11u);  // a half-hidden row at each end
  EXPECT_EQ(filas.front().i, 100000);
  EXPECT_DOUBLE_EQ(filas.front().y, -15);
  EXPECT_EQ(filas.back().i, 100010);
  EXPECT_EQ(filas.front().ancho, 500);
  EXPECT_EQ(items_lienzo(l), 11);
  auto [lo, hi] = l->sb()->get();
  EXPECT_DOUBLE_EQ(lo, 3000015.0 / 6000000.0);
  EXPECT_DOUBLE_EQ(hi, 3000315.0 / 6000000.0);
  // Scrolling past the end stops at the last full page.
  l->scroll_a(1e12);
  pintar();
  EXPECT_DOUBLE_EQ(l->desplazamiento(), 200000.0 * 30 - 300);
  EXPECT_EQ(filas.back().i, 199999);
}

TEST_F(ListaTest, PedidosSeJuntanEnUnaPintura) {
  auto l = lista();
  l->set_items(50);
  pintar();
  long antes = l->pintadas();
  for (int i = 0; i < 100; ++i) l->pedir();
  l->scroll_a(40);
  l->sel_a(3);
  bombear();
  // The hundred requests, the scroll and the selection share one paint.
  EXPECT_EQ(l->pintadas(), antes + 1);
  // A repaint asked for from a row callback is one more paint, after this one.
  bool una_vez = true;
  // The flag stops the callback from asking again during the paint it caused, which would keep the
  // list repainting.
  l->set_dibujar([&](const std::string&, long, double, int, bool) {
    if (una_vez) {
      una_vez = false;
      l->pedir();
    }
  });
  l->pedir();
  bombear();
  // One paint from before, one for this request and one asked for in the middle of it.
  EXPECT_EQ(l->pintadas(), antes + 3);
  EXPECT_FALSE(l->pendiente());
}

TEST_F(ListaTest, DestruidaConPinturaPendienteNoPinta) {
  auto l = lista();
  l->set_items(10);
  pintar();
  filas.clear();
  long antes = l->pintadas();
  l->pedir();
  // Without a paint waiting here, the checks after the destroy would prove nothing.
  ASSERT_TRUE(l->pendiente());
  tk::llamar({"destroy", tk::Obj(l->ruta())});
  bombear();
  // The shared pointer outlives the widget, so the object can still be questioned.
  EXPECT_FALSE(l->vivo());
  EXPECT_EQ(l->pintadas(), antes);
  EXPECT_TRUE(filas.empty());
  // Orders given to a dead list do nothing either.
  l->set_items(5);
  bombear();
  EXPECT_EQ(l->pintadas(), antes);
  EXPECT_EQ(ui::Lista::de_lienzo(l->cv()), nullptr);
}

TEST_F(ListaTest, ColumnasYRanurasDelMuro) {
  struct Caso {
    int celda;
    long cols;
    std::vector<int> xs;
    int slot;
  };
  // The 6 px margins leave 488 of the 500. For 150, 488 / 150 gives 3 columns of 162.67: they
  // start at 6, 168.67 and 331.33, cut to whole pixels. For 600 the division gives 0, and one
  // column is used.
  const std::vector<Caso> casos = {
      {176, 2, {6, 250}, 244},
      {150, 3, {6, 168, 331}, 162},
      {600, 1, {6}, 488},
  };
  for (const auto& c : casos) {
    auto l = lista();
    l->set_items(10);
    l->modo_muro(c.celda, 100, celdas_cb());
    pintar();
    EXPECT_EQ(l->cols(), c.cols) << c.celda;
    // Guards the indexing in the loop below.
    ASSERT_GE(celdas.size(), c.xs.size()) << c.celda;
    for (std::size_t k = 0; k < c.xs.size(); ++k) {
      EXPECT_EQ(celdas[k].i, static_cast<long>(k));
      EXPECT_EQ(celdas[k].x, c.xs[k]) << c.celda << " #" << k;
      EXPECT_EQ(celdas[k].y, 0);
      EXPECT_EQ(celdas[k].slot, c.slot) << c.celda;
    }
    EXPECT_TRUE(filas.empty());
    tk::llamar({"destroy", tk::Obj(l->ruta())});
  }
}

TEST_F(ListaTest, ClicEnMargenOHuecoDaMenosUno) {
  auto l = lista();
  l->set_items(10);
  l->modo_muro(150, 70, celdas_cb());  // 3 columns of 162.67, 4 rows
  pintar();
  EXPECT_EQ(ui::ListaPorDentro::filas(*l), 4);
  struct Caso {
    int x, y;
    long idx;
  };
  // Ten items in 3 columns make 4 rows, 280 px high. At (340, 80) the row is 80 / 70 = 1 and the
  // column (340 - 6) / 162.67 = 2, so item 1 × 3 + 2 = 5. At (200, 220) the sum gives 10, one past
  // the last item.
  const std::vector<Caso> casos = {
      {3, 10, -1},    // left margin
      {497, 10, -1},  // right margin
      {6, 10, 0},     {170, 10, 1}, {340, 80, 5},
      {10, 220, 9},   // the last row's one cell
      {200, 220, -1}, {400, 220, -1},  // its empty slots
      {10, 290, -1},  // below the last row
  };
  // The step takes y before x, the reverse of the table.
  for (const auto& c : casos) EXPECT_EQ(ui::ListaPorDentro::idx(*l, c.y, c.x), c.idx) << c.x << "," << c.y;
  generar(l->cv(), "<Button-1>", 3, 10);
  generar(l->cv(), "<Button-1>", 200, 220);
  EXPECT_EQ(zonas, 2);
  EXPECT_TRUE(clics.empty());
  EXPECT_EQ(l->seleccion(), -1);
  generar(l->cv(), "<Button-1>", 340, 80);
  ASSERT_EQ(clics.size(), 1u);
  EXPECT_EQ(clics[0].i, 5);
  EXPECT_EQ(clics[0].x, 0);  // wall clicks carry x 0
  EXPECT_EQ(clics[0].ancho, 500);
  EXPECT_EQ(l->seleccion(), 5);
}

TEST_F(ListaTest, ClicEnModoListaLlevaLaX) {
  auto l = lista(30);
  l->set_items(3);
  pintar();
  generar(l->cv(), "<Button-1>", 123, 45);
  ASSERT_EQ(clics.size(), 1u);
  EXPECT_EQ(clics[0].i, 1);
  EXPECT_EQ(clics[0].x, 123);
  generar(l->cv(), "<Button-1>", 123, 95);  // below the last row
  EXPECT_EQ(clics.size(), 1u);
  EXPECT_EQ(zonas, 2);
}

TEST_F(ListaTest, TamanoDePagina) {
  struct Caso {
    bool muro;
    int alto_fila;
    long desde, espera;
  };
  // A list page keeps one row in common with the previous one; a wall page moves by whole rows, at
  // least one even when a row of 309 is taller than the canvas.
  const std::vector<Caso> casos = {
      {false, 56, -1, 0},  // no selection: item 0
      {false, 56, 0, 4},   // 300 div 56 - 1
      {false, 56, 10, 14},
      {true, 309, 0, 3},   // one row of 3 columns
      {true, 100, 0, 9},   // 3 rows of 3 columns
  };
  for (const auto& c : casos) {
    auto l = lista(c.alto_fila);
    l->set_items(100);
    if (c.muro) l->modo_muro(150, c.alto_fila, celdas_cb());
    // A negative start means no selection, so sel_a is skipped: it would clamp the number to item
    // 0.
    if (c.desde >= 0) l->sel_a(c.desde);
    l->pagina(1);
    EXPECT_EQ(l->seleccion(), c.espera) << c.muro << " " << c.alto_fila << " " << c.desde;
    EXPECT_TRUE(l->teclado());
    tk::llamar({"destroy", tk::Obj(l->ruta())});
  }
}

TEST_F(ListaTest, MoverLadoYDesplazarALaVista) {
  auto l = lista(30);
  l->set_items(100);
  l->lado(-1);
  EXPECT_EQ(l->seleccion(), 0);
  l->mover(25);
  EXPECT_EQ(l->seleccion(), 25);
  // Row 25 ends at 780, and 780 - 300 = 480 is the least scroll that shows it whole.
  EXPECT_DOUBLE_EQ(l->desplazamiento(), 26 * 30 - 300);  // the row's bottom at the canvas's bottom
  l->mover(-20);
  EXPECT_EQ(l->seleccion(), 5);
  // Row 5 lies above the view, so its top goes to the canvas's top: 5 × 30.
  EXPECT_DOUBLE_EQ(l->desplazamiento(), 150);
  l->sel_a(1000);
  EXPECT_EQ(l->seleccion(), 99);
  l->sel_a(-4);
  EXPECT_EQ(l->seleccion(), 0);
  auto vacia = lista(30);
  vacia->sel_a(3);
  // With no items there is nothing to clamp to, and the keyboard mark stays off too.
  EXPECT_EQ(vacia->seleccion(), -1);
  EXPECT_FALSE(vacia->teclado());
}

TEST_F(ListaTest, AnilloDeFocoHastaQueSeMueveElPuntero) {
  auto l = lista(30);
  l->set_items(20);
  l->sel_a(2);
  pintar();
  auto anillos = [&] { return anillos_de(l); };
  EXPECT_EQ(anillos(), 1);
  ASSERT_GE(filas.size(), 3u);
  EXPECT_TRUE(filas[2].resaltado);
  // The pointer over the same row still ends the keyboard display.
  ui::ListaPorDentro::poner_bajo_puntero(*l, 2);
  generar(l->cv(), "<Motion>", 50, 75);
  pintar();
  EXPECT_FALSE(l->teclado());
  EXPECT_EQ(anillos(), 0);
  EXPECT_TRUE(filas[2].resaltado);  // under the pointer
  // The pointer was already counted on row 2, so this motion changes no row and leaves the cursor
  // alone; moving to row 3 sets the hand.
  EXPECT_EQ(tk::llamar({tk::Obj(l->cv()), "cget", "-cursor"}).str(), "");
  generar(l->cv(), "<Motion>", 50, 100);
  EXPECT_EQ(l->bajo_puntero(), 3);
  EXPECT_EQ(tk::llamar({tk::Obj(l->cv()), "cget", "-cursor"}).str(), "hand2");
  generar(l->cv(), "<Leave>", 0, 0);
  EXPECT_EQ(l->bajo_puntero(), -1);
}

TEST_F(ListaTest, MarcaDeTecladoYTextoVacioRepintanSoloAlCambiar) {
  auto l = lista(30);
  l->set_items(20);
  l->sel_a(2);
  pintar();
  ASSERT_EQ(anillos_de(l), 1);
  l->marcar_teclado(true);  // already shown
  EXPECT_FALSE(l->pendiente());
  l->marcar_teclado(false);
  EXPECT_TRUE(l->pendiente());
  pintar();
  EXPECT_EQ(anillos_de(l), 0);
  EXPECT_EQ(l->seleccion(), 2) << "the selection stays";
  l->marcar_teclado(true);
  pintar();
  EXPECT_EQ(anillos_de(l), 1);

  // The empty text: a list with items keeps its rows; an empty one shows the new text.
  l->set_vacio("Cargando…");
  EXPECT_FALSE(l->pendiente());
  l->set_items(0);
  pintar();
  // Gives "?" unless the canvas holds exactly one item, so leftover rows or a second text fail the
  // comparison.
  auto texto = [&] {
    auto ids = tk::llamar({tk::Obj(l->cv()), "find", "all"}).elementos();
    return ids.size() == 1 ? tk::llamar({tk::Obj(l->cv()), "itemcget", ids[0], "-text"}).str() : std::string("?");
  };
  EXPECT_EQ(texto(), "Cargando…");
  l->set_vacio("Cargando…");
  EXPECT_FALSE(l->pendiente());
  l->set_vacio("Sin resultados");
  EXPECT_TRUE(l->pendiente());
  pintar();
  EXPECT_EQ(texto(), "Sin resultados");
}

TEST_F(ListaTest, ActivarPasaXCeroYElAncho) {
  auto l = lista();
  l->set_items(5);
  // Nothing is selected yet, so no click is reported.
  l->activar();
  EXPECT_TRUE(clics.empty());
  l->sel_a(4);
  l->activar();
  ASSERT_EQ(clics.size(), 1u);
  EXPECT_EQ(clics[0].i, 4);
  EXPECT_EQ(clics[0].x, 0);
  EXPECT_EQ(clics[0].ancho, 500);
}

TEST_F(ListaTest, Rueda) {
  struct Caso {
    bool muro;
    double desde;
    long delta;
    double espera;
  };
  // A delta of 120 moves 60 px in list mode and 130 px on this wall, whose rows are 100 high.
  // Positive deltas go towards the start.
  const std::vector<Caso> casos = {
      {false, 600, 120, 540},   // two rows of 30
      {false, 600, -120, 660},
      {false, 600, 40, 580},    // a third as far
      {false, 20, 120, 0},      // never above the start
      {false, 2690, -240, 2700},  // nor past the end: 100 × 30 − 300
      {true, 600, 120, 470},
  };
  for (const auto& c : casos) {
    auto l = lista(30);
    l->set_items(100);
    if (c.muro) l->modo_muro(150, 100, celdas_cb());
    l->scroll_a(c.desde);
    l->rueda(c.delta);
    EXPECT_DOUBLE_EQ(l->desplazamiento(), c.espera) << c.muro << " " << c.desde << " " << c.delta;
    tk::llamar({"destroy", tk::Obj(l->ruta())});
  }
}

TEST_F(ListaTest, OrdenesDeLaBarra) {
  auto l = lista(30);
  l->set_items(100);  // 3000 high
  bombear();
  ui::ListaPorDentro::sb_cmd(*l, {"moveto", "0.5"});
  EXPECT_DOUBLE_EQ(l->desplazamiento(), 1500);
  // A page is the canvas height, 300; a unit is one row of 30, so -2 units take 60 off. An unknown
  // order leaves the offset as it was.
  ui::ListaPorDentro::sb_cmd(*l, {"scroll", 1, "pages"});
  EXPECT_DOUBLE_EQ(l->desplazamiento(), 1800);
  ui::ListaPorDentro::sb_cmd(*l, {"scroll", -2, "units"});
  EXPECT_DOUBLE_EQ(l->desplazamiento(), 1740);
  ui::ListaPorDentro::sb_cmd(*l, {"otra", 1});
  EXPECT_DOUBLE_EQ(l->desplazamiento(), 1740);
  // The bar's own wheel reaches the list through the same command.
  tk::Evento e;
  e.delta = -120;
  // Drops what earlier wheel events may have left under this key, so the step measured here does
  // not depend on them.
  ui::RUEDA_EST().erase("scrollbar");
  l->sb()->rueda(e);
  // The bar's notch is worth three units, 90 px, against the 60 of the list's own wheel.
  EXPECT_DOUBLE_EQ(l->desplazamiento(), 1830);
}

TEST_F(ListaTest, ConservarYModos) {
  auto l = lista(30);
  l->set_items(50);
  l->sel_a(40);
  l->scroll_a(600);
  l->set_items(10, true);
  // Keeping the state clamps selection 40 to the last of ten items at once, while the offset waits
  // for the paint: ten rows are exactly 300 high, which leaves nothing to scroll.
  EXPECT_EQ(l->seleccion(), 9);
  EXPECT_DOUBLE_EQ(l->desplazamiento(), 600);
  pintar();
  EXPECT_DOUBLE_EQ(l->desplazamiento(), 0);  // clamped at the paint
  l->set_items(0, true);
  EXPECT_EQ(l->seleccion(), -1);
  l->set_items(30);
  l->modo_muro(150, 100, celdas_cb());
  l->scroll_a(120);
  pintar();
  long pinturas = l->pintadas();
  // The cell width decides whether the mode changes, so the new row height of 200 is ignored along
  // with the rest.
  l->modo_muro(150, 200, celdas_cb());  // same width: nothing happens
  EXPECT_EQ(l->alto_fila(), 100);
  EXPECT_DOUBLE_EQ(l->desplazamiento(), 120);
  EXPECT_FALSE(l->pendiente());
  bombear();
  EXPECT_EQ(l->pintadas(), pinturas);
  l->modo_muro(176, 200, celdas_cb());
  // A different cell width is a new layout: the offset returns to 0 and the new row height is
  // taken.
  EXPECT_DOUBLE_EQ(l->desplazamiento(), 0);
  EXPECT_EQ(l->alto_fila(), 200);
  l->modo_lista();
  // Back to the row height given when the list was created.
  EXPECT_EQ(l->alto_fila(), 30);
  EXPECT_FALSE(l->en_muro());
}

TEST_F(ListaTest, VaciaMuestraSuTexto) {
  auto l = lista();
  l->set_vacio("No hay canales");
  l->set_items(0);
  pintar();
  auto ids = tk::llamar({tk::Obj(l->cv()), "find", "all"}).elementos();
  ASSERT_EQ(ids.size(), 1u);
  auto c = tk::llamar({tk::Obj(l->cv()), "coords", ids[0]}).elementos();
  // Centred in the 500 px width; the text wraps at 460, 20 px short of either side.
  EXPECT_DOUBLE_EQ(c[0].real(), 250);
  EXPECT_DOUBLE_EQ(c[1].real(), 70);
  EXPECT_EQ(tk::llamar({tk::Obj(l->cv()), "itemcget", ids[0], "-text"}).str(), "No hay canales");
  EXPECT_EQ(entero({tk::Obj(l->cv()), "itemcget", ids[0], "-width"}), 460);
  EXPECT_EQ(tk::llamar({tk::Obj(l->cv()), "itemcget", ids[0], "-fill"}).str(), app::C.at("t3"));
  auto [lo, hi] = l->sb()->get();
  // The bar spans its whole track when there is nothing to scroll.
  EXPECT_EQ(lo, 0.0);
  EXPECT_EQ(hi, 1.0);
}

TEST_F(ListaTest, LienzoSinTamanoNoPinta) {
  // Never placed, so the paint has items but no area to draw them in.
  auto l = lista(30, false);
  l->set_items(10);
  pintar();
  EXPECT_TRUE(filas.empty());
  EXPECT_EQ(items_lienzo(l), 0);
}

TEST_F(ListaTest, MarcaDelLienzo) {
  auto l = lista();
  EXPECT_EQ(ui::Lista::de_lienzo(l->cv()), l);
  // The list is found by its canvas path alone, not by that of its outer widget or of the
  // toplevel.
  EXPECT_EQ(ui::Lista::de_lienzo(l->ruta()), nullptr);
  EXPECT_EQ(ui::Lista::de_lienzo(top), nullptr);
}

}  // namespace
