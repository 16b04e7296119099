/*
 * Builds a canvas list that keeps an item count and a pixel offset, top_, and turns both into
 * visible rows or wall cells. Mode changes, scrolling, keyboard moves and pointer motion alter the
 * shared state and then call pedir, which queues _dib for idle time. _dib redraws the canvas from
 * that state and finally tells the scrollbar what fraction is visible. The presence of celda_
 * selects wall mode, and cols, _filas and _idx derive their geometry from it, so painting and hit
 * testing must keep using the same formulas.
 */
#include "ui/lista.h"

#include "app/ventana/dibujo.h"
#include "tk/tk.h"
#include "ui/barra_scroll.h"
#include "ui/escenas.h"
#include "ui/estilo.h"

#include <algorithm>
#include <cmath>

namespace ui {

namespace {

// Pixels left free at each side of the wall; painting, _idx and x_de_col must all subtract the
// same margin or clicks would land on the wrong cell.
constexpr int MARGEN_MURO = 6;
// Pixels the wall scrolls for a wheel delta of 120, whatever the cell height.
constexpr double PASO_MURO = 130;

}  // namespace

std::shared_ptr<Lista> Lista::crear(std::string_view parent, int row_h, Dibujar dibujar,
                                    AlClick al_click, std::string_view bg) {
  // The constructor is private, so make_shared could not reach it.
  std::shared_ptr<Lista> l(new Lista());
  l->ruta_ = nuevo_hijo(parent, "lista");
  l->row_h_ = row_h;
  l->dibujar_ = std::move(dibujar);
  l->al_click_ = std::move(al_click);
  l->row_h_lista_ = row_h;
  tk::llamar({"frame", tk::Obj(l->ruta_), "-bg", tk::Obj(bg)});
  l->lienzo_ = l->ruta_ + ".cv";
  tk::llamar({"canvas", tk::Obj(l->lienzo_), "-bg", tk::Obj(bg), "-highlightthickness", 0, "-bd", 0});
  tk::llamar({"pack", tk::Obj(l->lienzo_), "-fill", "both", "-expand", 1});
  atar(l->ruta_, l);
  atar(l->lienzo_, l);
  // The list owns the scrollbar, so its callback takes a weak pointer: a shared one would form a
  // cycle that keeps both alive.
  std::weak_ptr<Lista> w = l;
  l->barra_ = BarraScroll::crear(l->ruta_, [w](const std::vector<tk::Obj>& p) {
    if (auto s = w.lock(); s && s->vivo()) s->_sb_cmd(p);
  }, bg);
  l->barra_->vincular(l->lienzo_);
  Lista* p = l.get();
  auto& d = l->dueno_;
  d.enlazar(l->lienzo_, "<Configure>", manejador(p, [](Lista& s, const tk::Evento&) { s.pedir(); }));
  d.enlazar(l->lienzo_, "<Motion>", manejador(p, [](Lista& s, const tk::Evento& e) { s._mov(e.x, e.y); }));
  d.enlazar(l->lienzo_, "<Leave>", manejador(p, [](Lista& s, const tk::Evento&) { s._salir(); }));
  d.enlazar(l->lienzo_, "<Button-1>", manejador(p, [](Lista& s, const tk::Evento& e) { s._click(e.x, e.y); }));
  // The ring follows the keyboard out of this window (a dialog it opened) and back: the idle
  // paint reads where the keyboard went.
  const std::string top = tk::llamar({"winfo", "toplevel", tk::Obj(l->lienzo_)}).str();
  for (const char* ev : {"<FocusIn>", "<FocusOut>"})
    d.enlazar(top, ev, manejador(p, [](Lista& s, const tk::Evento&) {
      if (s.con_teclado_) s.pedir();
    }));
  return l;
}

// The list is registered under its frame path as well as its canvas path, so the comparison
// rejects a lookup made with the frame.
std::shared_ptr<Lista> Lista::de_lienzo(std::string_view cv) {
  auto l = buscar<Lista>(cv);
  return l && l->lienzo_ == cv ? l : nullptr;
}

int Lista::_ancho() const { return tk::llamar({"winfo", "width", tk::Obj(lienzo_)}).entero(); }
int Lista::_alto() const { return tk::llamar({"winfo", "height", tk::Obj(lienzo_)}).entero(); }

void Lista::modo_muro(int ancho_celda, int alto_celda, DibujarCelda d) {
  if (celda_ && celda_->ancho == ancho_celda) return;
  celda_ = Celda{ancho_celda, std::move(d)};
  row_h_ = alto_celda;
  top_ = 0;
  pedir();
}

void Lista::modo_lista() {
  if (!celda_) return;
  celda_.reset();
  row_h_ = row_h_lista_;
  top_ = 0;
  pedir();
}

bool Lista::_teclado_en_otra() const { return tk::teclado_en_otra(lienzo_); }

void Lista::marcar_teclado(bool si) {
  if (con_teclado_ == si) return;
  con_teclado_ = si;
  pedir();
}

void Lista::set_vacio(std::string texto) {
  if (texto == vacio_) return;
  vacio_ = std::move(texto);
  if (cuantos_ == 0) pedir();
}

void Lista::set_ambiente(bool si) {
  if (ambiente_ == si) return;
  ambiente_ = si;
  pedir();
}

void Lista::set_items(long cuantos, bool conservar) {
  cuantos_ = std::max(0L, cuantos);
  if (conservar) {
    // With no items left this gives -1, which is also the value for no selection.
    sel_ = std::min(sel_, cuantos_ - 1);
  } else {
    top_ = 0;
    sel_ = -1;
  }
  // The old hover index referred to the previous sequence; the next pointer motion finds the new
  // one.
  hover_ = -1;
  pedir();
}

void Lista::sel_a(long i) {
  if (cuantos_ == 0) return;
  sel_ = std::clamp(i, 0L, cuantos_ - 1);
  con_teclado_ = true;
  // Scrolls just far enough to show the whole row. With rows of 40, a height of 600 and top_ at 0,
  // item 20 starts at 800 and ends at 840, so top_ becomes 240.
  double y0 = static_cast<double>(sel_ / cols()) * row_h_;
  int h = _alto();
  if (y0 < top_)
    top_ = y0;
  else if (y0 + row_h_ > top_ + h)
    top_ = y0 + row_h_ - h;
  top_ = std::min(std::max(0.0, top_), max_top());
  pedir();
}

// Moves by whole rows, and sel_a clamps the result: with 10 items in 4 columns, going down from
// item 7 asks for 11 and lands on 9. Without a selection, the first move in either direction picks
// item 0.
void Lista::mover(long d) {
  if (sel_ < 0)
    sel_a(0);
  else
    sel_a(sel_ + d * cols());
}

void Lista::lado(long d) {
  if (sel_ < 0)
    sel_a(0);
  else
    sel_a(sel_ + d);
}

void Lista::pagina(long d) {
  // List mode keeps one row of the previous page in view: a height of 600 with rows of 40 fits 15
  // and moves 14. The wall moves by all the rows that fit, and at least one row is moved in both
  // modes.
  long k = celda_ ? 0 : 1;
  long filas = static_cast<long>(std::floor(static_cast<double>(_alto()) / row_h_));
  mover(d * std::max(1L, filas - k));
}

void Lista::activar() {
  if (sel_ >= 0 && sel_ < cuantos_ && al_click_) al_click_(sel_, 0, _ancho());
}

void Lista::scroll_a(double y) {
  top_ = std::min(std::max(0.0, y), max_top());
  pedir();
}

// Follows Tk's scrollbar protocol: "moveto fraction" or "scroll count units|pages". With 4000
// pixels of content, "moveto 0.25" sets top_ to 1000; a unit is one row and a page is the canvas
// height.
void Lista::_sb_cmd(const std::vector<tk::Obj>& p) {
  if (p.empty()) return;
  double tot = static_cast<double>(_filas()) * row_h_;
  std::string orden = p[0].str();
  if (orden == "moveto" && p.size() >= 2) {
    scroll_a(std::trunc(p[1].real() * tot));
  } else if (orden == "scroll" && p.size() >= 2) {
    long n = p[1].entero();
    bool unidades = p.size() >= 3 && p[2].str() == "units";
    scroll_a(top_ + static_cast<double>(n) * (unidades ? row_h_ : _alto()));
  }
}

void Lista::rueda(long delta) {
  double paso = celda_ ? PASO_MURO : 2.0 * row_h_;
  // A positive delta scrolls up. In list mode with rows of 40, a delta of -120 adds 80 pixels.
  scroll_a(top_ - static_cast<double>(delta) / 120.0 * paso);
}

void Lista::rueda(const tk::Evento& e) { rueda(static_cast<long>(e.delta)); }

double Lista::max_top() const { return std::max(0.0, static_cast<double>(_filas()) * row_h_ - _alto()); }

long Lista::cols() const {
  if (!celda_) return 1;
  // A width of 812 leaves 800 usable pixels; cells of 190 then give 4 columns, and the leftover
  // widens each slot to 200. A canvas too narrow for one cell still counts one column, so the
  // divisions by cols stay valid.
  return std::max(1L, static_cast<long>(std::floor((_ancho() - 2.0 * MARGEN_MURO) / celda_->ancho)));
}

int Lista::x_de_col(long c) const {
  const double slot = (_ancho() - 2.0 * MARGEN_MURO) / static_cast<double>(cols());
  const int x0 = tk::llamar({"winfo", "rootx", tk::Obj(lienzo_)}).entero();
  return x0 + static_cast<int>(MARGEN_MURO + (static_cast<double>(c) + 0.5) * slot);
}

long Lista::_filas() const {
  long c = cols();
  // Rounds up so that a partly filled last row counts: 10 items in 4 columns make 3 rows.
  return (cuantos_ + c - 1) / c;
}

long Lista::_idx(double y, double x) const {
  long i = static_cast<long>(std::floor((y + top_) / row_h_));
  if (celda_) {
    long c = cols();
    double slot = (_ancho() - 2.0 * MARGEN_MURO) / static_cast<double>(c);
    // Floor keeps the left margin out: x = 3 gives column -1, where plain truncation would give 0.
    // With slots of 200, x = 450 is column 2, which on row 1 of 4 columns is item 6.
    long col = static_cast<long>(std::floor((x - MARGEN_MURO) / slot));
    if (col < 0 || col >= c) return -1;
    i = i * c + col;
  }
  return i >= 0 && i < cuantos_ ? i : -1;
}

void Lista::_mov(int x, int y) {
  // Moving the pointer takes the focus ring away, but sel_ stays, so the keyboard resumes from the
  // same item.
  if (con_teclado_) {
    con_teclado_ = false;
    pedir();
  }
  long i = _idx(y, x);
  if (i != hover_) {
    hover_ = i;
    tk::llamar({tk::Obj(lienzo_), "configure", "-cursor", i >= 0 ? "hand2" : ""});
    pedir();
  }
}

void Lista::_salir() {
  if (hover_ != -1) {
    hover_ = -1;
    pedir();
  }
}

void Lista::_click(int x, int y) {
  // The item is resolved before zona_cb_ runs, so whatever that callback changes does not alter
  // which index was hit.
  long i = _idx(y, x);
  if (zona_cb_) zona_cb_();
  if (i >= 0) {
    sel_ = i;
    if (al_click_) al_click_(i, celda_ ? 0 : x, _ancho());
  }
}

void Lista::pedir() {
  if (pend_) return;
  pend_ = true;
  dueno_.en_reposo(llamada(this, [](Lista& s) { s._dib(); }));
}

void Lista::_dib() {
  // Cleared before painting so that a request made by a callback during the paint queues another
  // one, and so that an error cannot leave pedir blocked.
  pend_ = false;
  ++pintadas_;
  try {
    tk::Obj cv(lienzo_);
    tk::llamar({cv, "delete", "all"});
    fondo_.reset();
    int W = _ancho(), H = _alto();
    // Tk reports a width of 1 until the window has been laid out; the <Configure> that follows
    // requests the paint again.
    if (W <= 1) return;
    // Created first so that it lies beneath the rows, since later canvas items stack above earlier
    // ones. fondo_ holds the image while the canvas item refers to it by name.
    if (ambiente_) {
      fondo_ = ambiente_en(lienzo_);
      if (fondo_) tk::llamar({cv, "create", "image", 0, 0, "-image", tk::Obj(fondo_->nombre()), "-anchor", "nw"});
    }
    // The content may have shrunk or the canvas grown since top_ was set, so it is limited again
    // here.
    top_ = std::min(top_, max_top());
    if (cuantos_ == 0) {
      if (!vacio_.empty())
        tk::llamar({cv, "create", "text", W / 2, 70, "-text", tk::Obj(vacio_), "-fill", tk::Obj(color("t3")),
                    "-font", tk::Obj(fuente("ui")), "-width", std::max(50, W - 40), "-justify", "center"});
    } else if (celda_) {
      if (antes_muro_) antes_muro_();
      const bool anillo = con_teclado_ && !_teclado_en_otra();
      long c = cols();
      double slot = (W - 2.0 * MARGEN_MURO) / static_cast<double>(c);
      long r = static_cast<long>(std::floor(top_ / row_h_));
      double y = static_cast<double>(r) * row_h_ - top_;
      auto pintar = celda_->dibujar;  // a callback may switch modes meanwhile
      while (r * c < cuantos_ && y < H) {
        for (long col = 0; col < c; ++col) {
          long i = r * c + col;
          if (i >= cuantos_) break;
          bool resaltado = i == hover_ || (anillo && i == sel_);
          pintar(lienzo_, i, static_cast<int>(MARGEN_MURO + col * slot), static_cast<int>(y),
                 static_cast<int>(slot), resaltado);
        }
        ++r;
        y += row_h_;
      }
    } else {
      // Starts at the row that crosses the top edge: with top_ at 1010 and rows of 40, that is row
      // 25, painted at y = -10.
      long i = static_cast<long>(std::floor(top_ / row_h_));
      double y = static_cast<double>(i) * row_h_ - top_;
      const bool anillo = con_teclado_ && !_teclado_en_otra();
      while (i < cuantos_ && y < H) {
        bool foco = anillo && i == sel_;
        if (dibujar_) dibujar_(lienzo_, i, y, W, i == hover_ || foco);
        if (foco)
          app::rrect(lienzo_, 6, y + 2, W - 6, y + row_h_ - 2, 10,
                     {"-fill", "", "-outline", tk::Obj(color("rojo")), "-width", 2});
        ++i;
        y += row_h_;
      }
    }
    // The scrollbar takes the visible range as fractions: 4000 pixels of content, a height of 600
    // and top_ at 1000 give 0.25 and 0.40. Content that fits is reported as the full range, which
    // also avoids dividing by zero for an empty list.
    double tot = static_cast<double>(_filas()) * row_h_;
    if (tot <= H)
      barra_->set(0.0, 1.0);
    else
      barra_->set(top_ / tot, (top_ + H) / tot);
  } catch (const tk::Error&) {
    // The list went during the repaint.
  }
}

}  // namespace ui
