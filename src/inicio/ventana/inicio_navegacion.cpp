// Moving over the home: the keyboard focus and its ring, the navigation keys, the wheel and the
// eased page scroll, and the sideways slide of a row. The arithmetic lives in
// inicio/desplazamiento.h; this file reads the canvas and carries the answers out.
#include "inicio/ventana/inicio.h"

#include "app/constantes.h"
#include "app/ventana/escala.h"
#include "inicio/desplazamiento.h"
#include "ui/rueda.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

using app::C;
using app::dp;
using tk::Obj;

namespace dz = desplazamiento;

void Inicio::_enlazar_navegacion() {
  dueno_->enlazar(lienzo_, "<Motion>", [this](const tk::Evento& e) { _mouse_mov(e); });
  // The rotation asks where the pointer is from these, with no trip to the display.
  dueno_->enlazar(lienzo_, "<Enter>", [this](const tk::Evento& e) { puntero_ = {e.x, e.y}; });
  dueno_->enlazar(lienzo_, "<Leave>", [this](const tk::Evento&) { puntero_.reset(); });
  // The ring follows the keyboard out of the main window (a dialog over it) and back; the idle
  // paint reads where the keyboard went.
  const std::string top = tk::llamar({"winfo", "toplevel", Obj(lienzo_)}).str();
  for (const char* ev : {"<FocusIn>", "<FocusOut>"})
    dueno_->enlazar(top, ev, [this](const tk::Evento&) {
      // The flag is tested again inside the idle callback because a pointer movement may end
      // keyboard mode between the focus event and the idle paint.
      if (con_teclado_) dueno_->en_reposo([this] {
          if (con_teclado_) _foco_pintar();
        });
    });
}

// ---------------------------------------------------------------------------------------------
// Card and hero details the focus relies on

int Inicio::fondo_de(const TarjetaInicio& t) { return t.ids.at(RolTarjeta::fondo); }

// ---------------------------------------------------------------------------------------------
// Focus

std::vector<inicio::Fila> Inicio::_filas_foco() const {
  // Rows come out in the order of FILAS, and a row gets in only when it is visible and has at
  // least one card. Callers rely on that when they take cards.size() - 1 as a valid last index.
  std::vector<inicio::Fila> r;
  for (const auto& fd : FILAS) {
    const FilaInicio& f = filas_.at(fd.fila);
    if (f.visible && !f.cards.empty()) r.push_back(f.fila);
  }
  return r;
}

// Turns a stored focus into what stands there now, since rows and hero buttons can change under
// it. A hero result has a null card and a filled button, and a row result the reverse, which is
// how callers tell them apart. The card pointer is borrowed from the row, so it must not be kept
// across a rebuild.
std::optional<Inicio::ElemFoco> Inicio::_elem(const std::optional<ValorFoco>& f) {
  if (!f) return std::nullopt;
  if (f->en_hero()) {
    const auto b = _hero_btns();
    if (b.empty()) return std::nullopt;
    return ElemFoco{b[static_cast<std::size_t>(std::clamp(f->i, 0, static_cast<int>(b.size()) - 1))], {}, nullptr, 0};
  }
  auto it = filas_.find(*f->fila);
  if (it == filas_.end() || it->second.cards.empty()) return std::nullopt;
  auto& cards = it->second.cards;
  // An index past the end falls on the last card: 5 in a row of three gives 2.
  const auto i = static_cast<std::size_t>(std::clamp(f->i, 0, static_cast<int>(cards.size()) - 1));
  return ElemFoco{std::nullopt, it->first, cards[i].get(), i};
}

// Compares addresses, so a rebuilt card with the same key is a different card. It does not look at
// con_teclado_; callers test that themselves.
bool Inicio::_es_foco(const TarjetaInicio& t) {
  const auto e = _elem(foco_);
  return e && e->card == &t;
}

// Measures the body's own points, the smallest and largest x and y among them, in canvas
// coordinates. The outline's width is therefore left out.
std::optional<std::array<double, 4>> Inicio::_bbox_foco(const std::optional<ValorFoco>& f) {
  const auto e = _elem(f);
  if (!e) return std::nullopt;
  const int id = e->card ? fondo_de(*e->card) : items_hero_.boton(*e->boton).cuerpo;
  const auto xy = _lienzo({"coords", id}).elementos();
  // Tk answers with an empty list when the item no longer exists, and the focus then has no box.
  if (xy.size() < 2) return std::nullopt;
  std::array<double, 4> b = {xy[0].real(), xy[1].real(), xy[0].real(), xy[1].real()};
  for (std::size_t i = 0; i + 1 < xy.size(); i += 2) {
    const double x = xy[i].real(), y = xy[i + 1].real();
    b = {std::min(b[0], x), std::min(b[1], y), std::max(b[2], x), std::max(b[3], y)};
  }
  return b;
}

// Brings the focus back in range after the content changed: index 4 in a row now holding three
// cards becomes 2. When nothing is left to focus, keyboard mode ends. It changes state and draws
// nothing, so the ring moves at the next _foco_pintar.
void Inicio::_foco_validar() {
  if (!con_teclado_ || !foco_) return;
  const auto e = _elem(foco_);
  if (!e) {
    con_teclado_ = false;
    foco_.reset();
    return;
  }
  const int n = foco_->en_hero() ? static_cast<int>(_hero_btns().size())
                                 : static_cast<int>(filas_.at(*foco_->fila).cards.size());
  foco_->i = std::min(foco_->i, n - 1);
}

// Gives an element its focused or resting fill. The button colours are the same pairs _btn_hover
// uses, so the two must be changed together or a button would change shade between pointer and
// keyboard.
void Inicio::_resaltar(const ValorFoco& f, bool on) {
  const auto e = _elem(f);
  if (!e) return;
  if (e->card) {
    _lienzo({"itemconfigure", fondo_de(*e->card), "-fill", Obj(C[on ? "bg3" : "bg2"])});
    return;
  }
  const bool pri = e->boton == inicio::BotonHero::ver;
  _lienzo({"itemconfigure", items_hero_.boton(*e->boton).cuerpo, "-fill",
           Obj(C[on ? (pri ? "rojo_h" : "azul_sel") : (pri ? "rojo" : "bg3")])});
}

// Leaves foco_ as it is, but drops a pending request to light the focus later as well as the ring
// itself.
void Inicio::sin_teclado() {
  con_teclado_ = false;
  encender_luego_ = false;
  _foco_quitar();
}

// Undoes the element painted last, kept in foco_prev_, and not foco_, which may already name
// another one.
void Inicio::_foco_quitar() {
  if (foco_prev_) {
    try {
      _resaltar(*foco_prev_, false);
    } catch (const tk::Error&) {
      // The ringed card went with a repaint.
    }
    foco_prev_.reset();
  }
  try {
    _lienzo({"itemconfigure", aro_, "-state", "hidden"});
  } catch (const tk::Error&) {
    // The ring went with the canvas.
  }
}

void Inicio::_foco_pintar() {
  const auto b = con_teclado_ && foco_ && !tk::teclado_en_otra(lienzo_) ? _bbox_foco(foco_) : std::nullopt;
  // Without a box the ring goes, but foco_ and con_teclado_ stay, so a later paint can bring it
  // back on the same element.
  if (!b) return _foco_quitar();
  // The old element loses its fill before the new one gets it, and foco_prev_ then records what
  // has to be undone next time.
  if (foco_prev_ && *foco_prev_ != *foco_) _resaltar(*foco_prev_, false);
  foco_prev_ = foco_;
  _resaltar(*foco_, true);
  // Canvas pixels: the ring stands 3 pixels outside the element whatever the scale.
  _forma(aro_, (*b)[0] - 3, (*b)[1] - 3, (*b)[2] + 3, (*b)[3] + 3, 14);
  _lienzo({"itemconfigure", aro_, "-state", "normal"});
  _lienzo({"raise", aro_});
  // Raising the ring put it above the masks too, so they have to be raised again after it.
  _lienzo({"raise", "mascaras"});
}

void Inicio::_mouse_mov(const tk::Evento& e) {
  puntero_ = {e.x, e.y};
  const std::pair<int, int> p = {e.X, e.Y};
  // A motion event at the same screen position is not a real movement, so it does not end keyboard
  // mode. The canvas position in puntero_ has been refreshed by then.
  if (ultimo_puntero_pantalla_ == p) return;
  ultimo_puntero_pantalla_ = p;
  encender_luego_ = false;
  if (!con_teclado_) return;
  // This has to come before the _card_hover call below, which ignores a pointer entering a card
  // while keyboard mode is on.
  con_teclado_ = false;
  _foco_quitar();
  // Tk keeps the tag "current" on the item under the pointer. That item may be a text or a picture
  // over the card, so the card is looked up through the item's tags.
  const auto actual = _lienzo({"find", "withtag", "current"}).elementos();
  if (actual.empty()) return;
  const auto tags = _lienzo({"gettags", actual.front()}).elementos();
  for (const auto& o : tags) {
    // The card under the pointer takes the look the pointer gives cards.
    if (auto t = por_tag_.find(o.str()); t != por_tag_.end()) return _card_hover(t->second, true);
  }
}

// The hero's first button wins. Without hero buttons it is the first focusable row at its
// remembered card, cut to the row's present size: a remembered 7 in a row of five gives 4.
std::optional<Inicio::ValorFoco> Inicio::_foco_default() {
  if (!_hero_btns().empty()) return ValorFoco::hero(0);
  const auto fs = _filas_foco();
  if (fs.empty()) return std::nullopt;
  const FilaInicio& f = filas_.at(fs.front());
  return ValorFoco{fs.front(), std::min(f.foco_i.value_or(0), static_cast<int>(f.cards.size()) - 1)};
}

void Inicio::foco_encender() {
  aro_sin_tecla_ = false;
  foco_ = _foco_default();
  con_teclado_ = foco_.has_value();
  // With nothing to focus yet the request stays noted here, until a pointer movement or
  // sin_teclado withdraws it.
  encender_luego_ = !con_teclado_;
  if (con_teclado_) _foco_set(*foco_);
}

void Inicio::_foco_set(const ValorFoco& f, bool scroll) {
  foco_ = f;
  con_teclado_ = true;
  // The row remembers its card, so that paging, jumping to an end or the default focus can return
  // to it.
  if (f.fila) filas_.at(*f.fila).foco_i = f.i;
  // _pagina and _extremo pass false because they have already chosen where the page goes; a second
  // scroll from here would replace their target.
  if (scroll) {
    if (f.en_hero()) {
      _ver_y(std::nullopt);
    } else {
      const FilaInicio& r = filas_.at(*f.fila);
      // Canvas pixels: the row's title above the cards and a little air below them.
      _ver_y(std::pair<double, double>{r.y - 46, r.y + r.h + 18});
      _fila_ver(*f.fila, f.i);
    }
  }
  _foco_pintar();
}

// ---------------------------------------------------------------------------------------------
// Keys

bool Inicio::tecla(teclas::Que k, const tk::Evento&) {
  using Q = teclas::Que;
  if (!_visible()) return false;
  aro_sin_tecla_ = false;
  const bool activar = k == Q::aceptar;
  if (activar || dz::dir_de(k)) {
    // The first key after the pointer was in use just lights the focus. It neither activates nor
    // moves, so nothing happens on an element the user could not see marked.
    if (!con_teclado_ || !foco_) {
      foco_encender();
    } else if (activar) {
      _activar();
    } else {
      _mover(k);
    }
    return true;
  }
  // Paging and the end keys scroll in pointer mode too, without turning the keyboard focus on.
  if (k == Q::pagina_arriba || k == Q::pagina_abajo) {
    _pagina(k == Q::pagina_arriba ? -1 : 1);
    return true;
  }
  if (k == Q::primero || k == Q::ultimo) {
    _extremo(k == Q::primero);
    return true;
  }
  return false;
}

void Inicio::_activar() {
  const auto e = _elem(foco_);
  if (!e) return;
  if (!e->card) {
    switch (*e->boton) {
      case inicio::BotonHero::ver: return _ver_hero();
      case inicio::BotonHero::mas: return _mas_partidos();
      case inicio::BotonHero::recordar: return _hero_rec();
    }
    return;
  }
  if (e->card->item.todos) return _mas_partidos();
  // A copy: the action may rebuild the row.
  const Tarjeta t = filas_.at(e->fila).cards[e->i];
  _card_click(t);
}

int Inicio::_cercana(inicio::Fila k, double cx) {
  const FilaInicio& f = filas_.at(k);
  std::vector<std::pair<double, int>> cartas;
  for (const auto& card : f.cards) {
    const TarjetaInicio& t = *card;
    // Starting value for a card whose item gives no coordinates; otherwise the leftmost drawn
    // point replaces it, slide included.
    double x = t.x + f.desliz;
    const auto xy = _lienzo({"coords", fondo_de(t)}).elementos();
    for (std::size_t i = 0; i < xy.size(); i += 2) x = i == 0 ? xy[i].real() : std::min(x, xy[i].real());
    cartas.emplace_back(x, t.w);
  }
  return dz::cercana(cartas, cx);
}

// Expects a focus and a direction key, both of which tecla has checked. The centre of the focused
// element goes along as cx, so that a change of row can land on the card nearest to it; without a
// box the left margin serves.
void Inicio::_mover(teclas::Que d) {
  const auto b = _bbox_foco(foco_);
  const double cx = b ? ((*b)[0] + (*b)[2]) / 2 : margen_;
  std::vector<dz::FilaFoco> fs;
  for (const auto& k : _filas_foco()) fs.push_back({k, static_cast<int>(filas_.at(k).cards.size())});
  const auto r = dz::mover(*foco_, *dz::dir_de(d), static_cast<int>(_hero_btns().size()), fs,
                           [&](inicio::Fila k) { return _cercana(k, cx); });
  if (r.que == dz::Movida::poner) _foco_set(r.foco);
  else if (r.que == dz::Movida::reiniciar) foco_encender();
}

void Inicio::_pagina(int d) {
  const double base = _base_scroll();
  // A page is 85 percent of the view: 510 pixels in a view of 600, which leaves 90 of the old
  // content in sight.
  _scroll_a(base + d * _alto_cv() * 0.85);
  if (!con_teclado_) return;
  // The clamped target is read while a scroll is under way, since the view itself has barely moved
  // yet.
  const double dest = job_scroll_.pendiente() ? meta_scroll_ : base;
  if (dest <= 0 && !_hero_btns().empty()) return _foco_set(ValorFoco::hero(0), false);
  const auto fs = _filas_foco();
  std::vector<int> ys;
  for (const auto& k : fs) ys.push_back(filas_.at(k).y);
  // The answer is an index into ys, which was filled in the order of fs, so it picks the row there
  // too.
  const auto j = dz::fila_pagina(ys, dest);
  if (!j) return;
  const FilaInicio& f = filas_.at(fs[*j]);
  _foco_set({f.fila, std::min(f.foco_i.value_or(0), static_cast<int>(f.cards.size()) - 1)}, false);
}

void Inicio::_extremo(bool inicio) {
  // The page height lies beyond the last reachable position; _scroll_a cuts it back.
  _scroll_a(inicio ? 0.0 : static_cast<double>(total_));
  if (!con_teclado_) return;
  if (inicio) {
    if (const auto d = _foco_default()) _foco_set(*d, false);
    return;
  }
  const auto fs = _filas_foco();
  if (fs.empty()) return;
  const FilaInicio& f = filas_.at(fs.back());
  _foco_set({f.fila, std::min(f.foco_i.value_or(0), static_cast<int>(f.cards.size()) - 1)}, false);
}

// ---------------------------------------------------------------------------------------------
// Wheel and page scroll

double Inicio::_vista_y() const { return _lienzo({"canvasy", 0}).real(); }

int Inicio::_alto_cv() const { return tk::llamar({"winfo", "height", Obj(lienzo_)}).entero(); }

// Where the page will be once it settles. With the view at 100 on its way to 400, the next wheel
// turn counts from 400, so quick turns add up.
double Inicio::_base_scroll() const { return job_scroll_.pendiente() ? meta_scroll_ : _vista_y(); }

bool Inicio::rueda(const tk::Evento& e) {
  const int x = e.X - tk::llamar({"winfo", "rootx", Obj(lienzo_)}).entero();
  const int y = e.Y - tk::llamar({"winfo", "rooty", Obj(lienzo_)}).entero();
  const int H = _alto_cv();
  if (x < 0 || x >= tk::llamar({"winfo", "width", Obj(lienzo_)}).entero() || y < 0 || y >= H) return false;
  if (e.estado & 0x1) {
    // Counted first, so that small touchpad turns add up even between rows.
    const long n = ui::pasos_de(e, "inicio_h");
    const auto k = _fila_en(_lienzo({"canvasy", y}).real());
    if (!k) return true;
    for (long i = 0; i < std::labs(n); ++i) _fila_mover(*k, n > 0 ? -1 : 1);
    return true;
  }
  // A page that fits has nowhere to scroll, yet the event counts as handled.
  if (total_ <= H) return true;
  meta_scroll_ = dz::meta_rueda(_base_scroll(), e.delta, dp(96), total_, H);
  // A running chain reads meta_scroll_ afresh at each step and takes up the new target. Starting
  // another would double the speed.
  if (!job_scroll_.pendiente()) _paso_scroll();
  return true;
}

void Inicio::_paso_scroll() {
  // A relayout may have shortened the page under a running chain; a target the view cannot
  // reach would keep it running.
  meta_scroll_ = dz::acotar_pagina(meta_scroll_, total_, _alto_cv());
  const auto p = dz::paso_pagina(_vista_y(), meta_scroll_);
  if (p.fin) job_scroll_ = {};
  // Tk wants a fraction of the page: 300 of 1200 is 0.25. The floor of 1 avoids dividing by zero
  // on an empty page.
  _lienzo({"yview", "moveto", p.y / std::max(1, total_)});
  if (!p.fin) job_scroll_ = dueno_->despues(dz::PASO_MS, [this] { _paso_scroll(); });
}

void Inicio::_scroll_a(double y) {
  const double base = _base_scroll();
  const double nuevo = dz::acotar_pagina(y, total_, _alto_cv());
  // Measured against the target of a running scroll, so asking again for the same place changes
  // nothing.
  if (std::abs(nuevo - base) < 1) return;
  meta_scroll_ = nuevo;
  if (!job_scroll_.pendiente()) _paso_scroll();
}

void Inicio::_ver_y(std::optional<std::pair<double, double>> rango) {
  _scroll_a(dz::meta_rango(_base_scroll(), _alto_cv(), rango));
}

// ---------------------------------------------------------------------------------------------
// Row sliding

std::optional<inicio::Fila> Inicio::_fila_en(double y) const {
  std::vector<dz::BandaFila> b;
  for (const auto& fd : FILAS) {
    const FilaInicio& f = filas_.at(fd.fila);
    b.push_back({f.fila, f.visible, f.y, f.h});
  }
  return dz::fila_en(b, y);
}

void Inicio::_fila_mover(inicio::Fila k, int paso) {
  FilaInicio& f = filas_.at(k);
  // Slides run from 0 down to a negative limit, so a limit of -1 or above means the cards
  // practically fit.
  if (f.desliz_tope >= -1) return;
  // The nominal pitch of the row's kind; a see-all card of another width does not change it.
  const int paso_carta = tam_de(f.tipo).ancho + gap_;
  // As with the page, steps during a slide count from its target and not from the halfway
  // position.
  const double base = f.job.pendiente() ? f.desliz_destino.value_or(f.desliz_exacto) : f.desliz_exacto;
  f.desliz_destino = dz::meta_mover(base, paso, paso_carta, f.desliz_tope);
  if (!f.job.pendiente()) _fila_paso(k);
}

void Inicio::_fila_ver(inicio::Fila k, int i) {
  FilaInicio& f = filas_.at(k);
  if (f.cards.empty()) return;
  i = std::clamp(i, 0, static_cast<int>(f.cards.size()) - 1);
  // Adds up the real widths, as the see-all card may differ. With a gap of 10 and cards of 200,
  // card 3 starts at 30 + 600 = 630.
  int pos = gap_ * i;
  for (int j = 0; j < i; ++j) pos += f.cards[static_cast<std::size_t>(j)]->w;
  const double act = f.job.pendiente() ? f.desliz_destino.value_or(f.desliz_exacto) : f.desliz_exacto;
  const auto nuevo = dz::meta_ver(act, pos, f.cards[static_cast<std::size_t>(i)]->w, ancho_lienzo_, margen_, f.desliz_tope);
  if (!nuevo) return;
  f.desliz_destino = *nuevo;
  if (!f.job.pendiente()) _fila_paso(k);
}

void Inicio::_fila_paso(inicio::Fila k) {
  FilaInicio& f = filas_.at(k);
  const auto p = dz::paso_fila(f.desliz_exacto, f.desliz_destino.value_or(f.desliz_exacto));
  if (p.dx != 0) _lienzo({"move", Obj(f.tag), p.dx, 0});
  // The exact slide keeps the fraction between steps, while the rounded one serves to place cards.
  // Rounding the exact one would let small steps get lost or pile up.
  f.desliz_exacto = p.desliz_exacto;
  f.desliz = static_cast<int>(dz::redondear(p.desliz_exacto));
  // Not the keyboard: the row slides one more step, and the cursor's ring is drawn where it slid.
  f.job = p.fin ? tk::Temporizador{} : dueno_->despues(dz::PASO_MS, [this, k] { _fila_paso(k); });
  if (con_teclado_ && foco_ && foco_->fila == k) _foco_pintar();
}
