// The three columns of the statistics page, each rebuilt whole from the page state.
#include "deportes/ventana/pagina_estadisticas.h"

#include "app/config.h"
#include "app/constantes.h"
#include "app/json_valor.h"
#include "app/ventana/app.h"
#include "app/ventana/dibujo.h"
#include "app/ventana/escala.h"
#include "deportes/estadisticas_pagina.h"
#include "reproduccion/ventana/controles.h"
#include "tk/tk.h"
#include "ui/btn.h"
#include "ui/estilo.h"
#include "ui/rueda.h"
#include "ui/tip.h"

#include <algorithm>
#include <functional>

#include <nlohmann/json.hpp>

using app::C;
using app::dp;
using app::dpp;
using app::F;
using tk::Obj;
namespace est = estadisticas;
namespace pag = estadisticas::pagina;

namespace {

using Json = nlohmann::ordered_json;

// Tk answers with the width in pixels. The drawing code lays things out from left to right with
// it: the tabs, the live badges and the legend each start where the measured text before them
// ends.
int medir(const std::string& fuente, std::string_view t) {
  return tk::llamar({"font", "measure", Obj(fuente), Obj(t)}).entero();
}

// Works on UTF-8 bytes. The accented small letters are pairs led by 0xC3, and their capitals have
// a second byte 0x20 lower: "é" is C3 A9, and A9 - 20 = 89 gives "É". B7 is the division sign,
// which has no capital, and so stays. A pair takes two bytes, hence the extra step of i; a lone
// 0xC3 at the end is copied as it is.
std::string mayusculas(const std::string& s) {
  // Region names are Spanish: past ASCII only the accented small letters have capitals here.
  std::string r;
  for (std::size_t i = 0; i < s.size(); ++i) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c == 0xC3 && i + 1 < s.size()) {
      const auto d = static_cast<unsigned char>(s[i + 1]);
      r += static_cast<char>(c);
      r += static_cast<char>(d >= 0xA0 && d <= 0xBE && d != 0xB7 ? d - 0x20 : d);
      ++i;
    } else {
      r += static_cast<char>(c >= 'a' && c <= 'z' ? c - 32 : c);
    }
  }
  return r;
}

// Runs the canvas's create command and returns the item's id. Callers keep that id when the item
// has to change later, as with a crest filled in on arrival or a row's rectangle that takes the
// keyboard's ring.
int crear(const std::string& cv, std::vector<Obj> args) {
  std::vector<Obj> v{Obj(cv), "create"};
  for (auto& a : args) v.push_back(std::move(a));
  return tk::llamar(v).entero();
}

}  // namespace

// A picture at hand is shown at once and its pointer kept for as long as the drawing stands.
// Otherwise the target is written down in the waiting list of its column, where _llego_escudo
// finds it. The redraw of a column empties both of its lists, so an entry refers only to the
// current drawing.
void PaginaEstadisticas::_escudo_en(const std::string& w, int item, const std::string& url, int lado, bool de_panel) {
  auto& fotos = de_panel ? fotos_panel_ : fotos_tabla_;
  // Only the fetch's first asker is called back: it serves every drawing waiting then.
  auto f = app_.foto_escudo(url, lado, [this, vida = std::weak_ptr<int>(vida_), url, lado] {
    // The fetch can outlive the page. The lambda holds a weak pointer to vida_, which expires with
    // the page, and has to look at it before it uses this.
    if (!vida.expired()) _llego_escudo(url, lado);
  });
  if (f) {
    fotos.push_back(f);
    if (item >= 0) tk::llamar({Obj(w), "itemconfigure", item, "-image", Obj(f->nombre())});
    else tk::llamar({Obj(w), "configure", "-image", Obj(f->nombre())});
    return;
  }
  // Only an address that starts with http is worth waiting for. A team without one keeps an empty
  // image item and adds no entry that nothing would ever clear.
  if (url.starts_with("http")) (de_panel ? esperas_panel_ : esperas_tabla_).push_back({w, item, url, lado});
}

// Asks for the picture again, now without a callback, and hands it to each drawing waiting for
// this address and size in both columns. If it still can't be had, the entries stay in their
// lists.
void PaginaEstadisticas::_llego_escudo(const std::string& url, int lado) {
  auto f = app_.foto_escudo(url, lado);
  if (!f) return;
  for (auto* esperas : {&esperas_tabla_, &esperas_panel_}) {
    auto& fotos = esperas == &esperas_panel_ ? fotos_panel_ : fotos_tabla_;
    // The predicate does the work as well as the choosing. It returns false only for an entry that
    // waits for another picture; one that was served, or whose widget is gone, is taken off the
    // list.
    std::erase_if(*esperas, [&](const Espera& e) {
      // The size is part of the match: the same crest is asked for at dp(26) by a table row and at
      // 72 or 96 by the panel, and the arrival of one size must leave the other still waiting.
      if (e.url != url || e.lado != lado) return false;
      if (!tk::existe(e.w)) return true;
      try {
        if (e.item >= 0) tk::llamar({Obj(e.w), "itemconfigure", e.item, "-image", Obj(f->nombre())});
        else tk::llamar({Obj(e.w), "configure", "-image", Obj(f->nombre())});
        fotos.push_back(f);
      } catch (const tk::Error&) {
        // The widget went before its picture arrived.
      }
      return true;
    });
  }
}

// ---------------------------------------------------------------------------------------------
// Left column

void PaginaEstadisticas::_stats_izq() {
  if (!tk::existe(st_izq_)) return;
  // The bindings made below belong to this new owner, so they last as long as this rebuild of the
  // column and are replaced together with its widgets.
  d_izq_ = std::make_unique<tk::Dueno>();
  tk::destruir_hijos(st_izq_);
  std::string q = tk::llamar({"set", Obj(st_q_)}).str();
  // Trims the text: for "  boca " the first letter is at 2 and the last at 5, so 5 - 2 + 1 = 4
  // characters are kept. Text of blanks alone becomes empty and shows the competitions.
  // _buscar_remota trims in the same way before it compares, and the two must stay equal or its
  // answers would not be drawn.
  const auto ini = q.find_first_not_of(" \t\r\n\f\v");
  q = ini == std::string::npos ? std::string() : q.substr(ini, q.find_last_not_of(" \t\r\n\f\v") - ini + 1);
  // The widest text a button of the column may have; longer names are cut to it. Where dpp(300) is
  // 300 this leaves 232 pixels.
  const int A = dpp(300) - 40 - 24 - 4;
  const Json f = _fav();
  std::size_t n = 0;
  puestos_.clear();
  // The search entry has to be the first place: _cursor_a and _pintar_cursor take index 0 to be
  // the entry, which holds the real keyboard focus and gets no ring from here.
  puestos_.push_back({st_entrada_, "buscar", [this] {
    if (tk::existe(st_entrada_)) tk::llamar({"focus", Obj(st_entrada_)});
  }, false, "buscar"});
  // Search results have no scrolled list. The path stays empty for them and is set again only when
  // the competitions are drawn, which is how _pintar_cursor knows whether there is anything to
  // scroll.
  st_ligas_cv_.clear();
  // Makes one full-width button and its keyboard place, for the search results and for the starred
  // team's shortcut. The command goes to both, so a click and the Return key do the same.
  const auto resultado = [&](const std::string& texto, std::function<void()> cmd, bool sel, const std::string& parada) {
    const std::string fuente = sel ? F["bold"] : F["ui"];
    const std::string corto = app::recortar(texto, fuente, A);
    auto b = ui::Btn::crear(st_izq_, corto,
                            {.command = cmd, .font = fuente, .fg = sel ? C["blanco"] : C["t2"],
                             .bg = sel ? C["azul_sel"] : C["bg2"], .hover = C["bg3"], .padx = 12, .pady = 7,
                             .mas = {"-anchor", "w"}});
    tk::llamar({"pack", Obj(b->ruta()), "-fill", "x", "-pady", 2});
    if (corto != texto) ui::Tip::crear(b->ruta(), texto);
    // The key is built from the whole text, not the shortened one, so that a rebuild with the same
    // results finds the cursor's place again and two long names cut alike are still told apart.
    // The true marks a place that hands the keyboard to the table once it has been used.
    puestos_.push_back({b->ruta(), parada == "fav" ? parada : "r:" + texto, std::move(cmd), true, parada});
  };
  const auto etiqueta = [&](const std::string& texto, const std::string& fuente, const std::string& color,
                            std::optional<std::pair<int, int>> pady, const std::string& padre) {
    // One counter serves the whole rebuild, so no two labels under the same parent get the same
    // path, which Tk would refuse.
    const std::string w = padre + ".l" + std::to_string(n++);
    tk::llamar({"label", Obj(w), "-text", Obj(texto), "-font", Obj(fuente), "-foreground", Obj(color), "-background",
                C["rail"]});
    if (pady) tk::llamar({"pack", Obj(w), "-anchor", "w", "-pady", Obj::lista({pady->first, pady->second})});
    else tk::llamar({"pack", Obj(w), "-anchor", "w"});
    return w;
  };

  // With text in the entry the results take the place of the chips and the competitions: leagues
  // first, then teams of the table on screen, then teams found in other leagues. Each result
  // empties the entry before it acts, so that the next rebuild shows the competitions again.
  if (!q.empty()) {
    const pag::Busqueda b = pag::buscar_izq(q, st_.tabla.get(), st_global_q_, st_global_);
    const std::string var = st_q_;
    for (const est::LigaEstadisticas* l : b.ligas)
      resultado(l->nombre, [this, var, l] {
        tk::llamar({"set", Obj(var), ""});
        stats_liga(*l);
      }, false, "resultados");
    // The row is copied into the command, because the table it came from may be replaced by a live
    // refresh while the result is still on show.
    for (const est::FilaPosiciones* r : b.equipos)
      resultado(r->pos + "º  " + r->nombre, [this, var, fila = *r] {
        tk::llamar({"set", Obj(var), ""});
        _stats_equipo(fila);
      }, false, "resultados");
    for (const est::EquipoEncontrado& g : b.globales)
      resultado(g.nombre + "  ·  " + g.liga->nombre, [this, var, g] {
        tk::llamar({"set", Obj(var), ""});
        _stats_ir_equipo(g);
      }, false, "resultados");
    if (!b.guia.empty()) etiqueta(b.guia, F["ui"], C["t3"], std::nullopt, st_izq_);
    if (b.remota) {
      // Each rebuild that wants the remote search restarts the wait: four of them 100 ms apart
      // send one request, 450 ms after the last. The timer hangs from d_largo_ and not from the
      // column's owner, which is replaced on each rebuild. st_busca_job_ must already hold a timer
      // object here.
      st_busca_job_->cancelar();
      // Not the keyboard: the other leagues are searched once the typing rests.
      *st_busca_job_ = d_largo_->despues(450, [this, q] { _buscar_remota(q); });
    }
    _pintar_cursor();
    return;
  }

  // Sport chips, two a row when they fit.
  const std::string chips = st_izq_ + ".chips";
  tk::llamar({"frame", Obj(chips), "-background", C["rail"]});
  tk::llamar({"pack", Obj(chips), "-fill", "x", "-pady", Obj::lista({0, 8})});
  const auto& deps = est::DEPORTES();
  std::vector<std::string> chip_w;
  // Positions in DEPORTES in the order the chips are shown, filled row by row: with two columns,
  // sport 3 sits to the right of sport 0 and sport 1 under it. A position past the end of the list
  // is skipped, and a sport added to DEPORTES gets a chip only when its position is added here and
  // the loop's bound is raised.
  const std::size_t orden[] = {0, 3, 1, 4, 2};
  for (std::size_t i = 0; i < 5; ++i) {
    if (orden[i] >= deps.size()) continue;
    const std::string d = deps[orden[i]];
    const bool sel = d == st_.deporte;
    auto b = ui::Btn::crear(chips, d,
                            {.command = [this, d] { _elegir_deporte(d); },
                             .font = F["small_b"], .fg = sel ? C["sobre"] : C["blanco"], .bg = sel ? C["rojo"] : C["bg2"],
                             .hover = sel ? C["rojo_h"] : C["bg3"], .padx = 10, .pady = 5});
    chip_w.push_back(b->ruta());
    puestos_.push_back({b->ruta(), "chip:" + d, [this, d] { _elegir_deporte(d); }, false, "chip:" + d});
    tk::llamar({"grid", Obj(b->ruta()), "-row", static_cast<int>(i / 2), "-column", static_cast<int>(i % 2), "-padx",
                Obj::lista({0, 6}), "-pady", 3, "-sticky", "w"});
  }
  // The column count now in use, shared with the handler so that it lasts from one resize to the
  // next. It starts at 2 because the loop above has just laid out two columns.
  auto cols_ = std::make_shared<int>(2);
  d_izq_->enlazar(chips, "<Configure>", [chips, chip_w, cols_](const tk::Evento&) {
    try {
      int paso = 0;
      // The widest chip plus its gap of 6 decides how many fit. With a widest chip of 120 the step
      // is 126: a frame 240 wide gives one column and one 252 wide gives two, which is the most
      // allowed.
      for (const auto& c : chip_w) paso = std::max(paso, tk::llamar({"winfo", "reqwidth", Obj(c)}).entero());
      paso += 6;
      const int ancho = tk::llamar({"winfo", "width", Obj(chips)}).entero();
      const int cols = std::clamp(ancho / std::max(1, paso), 1, 2);
      // Laying the chips out again can change the frame's height and so bring another Configure
      // event. Stopping here while the count is the same keeps the handler from repeating its own
      // work.
      if (cols == *cols_) return;
      *cols_ = cols;
      for (std::size_t i = 0; i < chip_w.size(); ++i)
        tk::llamar({"grid", Obj(chip_w[i]), "-row", static_cast<int>(i) / cols, "-column", static_cast<int>(i) % cols,
                    "-padx", Obj::lista({0, 6}), "-pady", 3, "-sticky", "w"});
    } catch (const tk::Error&) {
      // The chips went with the page: nothing to lay out.
    }
  }, false);

  // The starred team's shortcut.
  if (!app::texto_miembro(f, "id").empty()) {
    etiqueta("TU EQUIPO", F["small_b"], C["rojo_h"], std::pair{6, 2}, st_izq_);
    // The league is looked up by the stored id and may not be found. The shortcut is then still
    // drawn, but it is not marked as open and pressing it loads nothing.
    const est::LigaEstadisticas* l = est::liga(app::texto_miembro(f, "liga"));
    resultado("★  " + app::texto_miembro(f, "nombre"), [this, l] {
      if (l) stats_liga(*l);
    }, l && l->id == st_.liga.id, "fav");
  }
  etiqueta("COMPETICIONES", F["small_b"], C["rojo_h"], std::pair{10, 2}, st_izq_);

  // The competitions of the chosen sport, under their regions, in a list that scrolls.
  const std::string marco = st_izq_ + ".ligas";
  tk::llamar({"frame", Obj(marco), "-background", C["rail"]});
  tk::llamar({"pack", Obj(marco), "-fill", "both", "-expand", 1});
  const std::string cv = marco + ".cv";
  st_ligas_cv_ = cv;
  tk::llamar({"canvas", Obj(cv), "-background", C["rail"], "-highlightthickness", 0, "-borderwidth", 0,
              "-yscrollincrement", 20});
  tk::llamar({"pack", Obj(cv), "-fill", "both", "-expand", 1});
  // The competitions' buttons live in this inner frame. _pintar_cursor recognises them by this
  // very path, the canvas plus ".in", so both places must change together.
  const std::string dentro = cv + ".in";
  tk::llamar({"frame", Obj(dentro), "-background", C["rail"]});
  // A Tk frame can't scroll, so it is placed in the canvas as a window item. The two bindings
  // below keep them in step: the frame's size sets the area to scroll, and the canvas's width is
  // passed on to the frame so that the buttons fill it.
  const int win = crear(cv, {"window", 0, 0, "-window", Obj(dentro), "-anchor", "nw"});
  d_izq_->enlazar(dentro, "<Configure>", [cv](const tk::Evento&) {
    tk::llamar({Obj(cv), "configure", "-scrollregion", tk::llamar({Obj(cv), "bbox", "all"})});
  }, false);
  d_izq_->enlazar(cv, "<Configure>", [cv, win](const tk::Evento& e) {
    tk::llamar({Obj(cv), "itemconfigure", win, "-width", e.w});
  }, false);
  const std::string fav_liga = app::texto_miembro(f, "liga");
  std::optional<std::string> grupo;
  // Tk delivers the wheel to the widget under the pointer, not to the canvas behind it. The
  // headings and buttons are therefore gathered here too and all get the same handler.
  std::vector<std::string> rueda{cv, dentro};
  for (const est::LigaEstadisticas& l : est::LIGAS()) {
    if (l.deporte != st_.deporte) continue;
    // A heading is drawn when the region differs from the last one drawn, so the leagues of a
    // region need to be neighbours in LIGAS or its heading comes twice. Regions A, A, none, B give
    // headings before the first and the fourth; the league without a region stays under A.
    if (!l.grupo.empty() && (!grupo || *grupo != l.grupo)) {
      grupo = l.grupo;
      rueda.push_back(etiqueta(mayusculas(l.grupo), F["small_b"], C["t3"], std::pair{8, 1}, dentro));
    }
    const bool sel = l.id == st_.liga.id;
    const std::string fuente = sel ? F["bold"] : F["ui"];
    const std::string t = app::recortar((l.id == fav_liga ? "★ " : "") + l.nombre, fuente, A);
    auto b = ui::Btn::crear(dentro, t,
                            {.command = [this, l] { stats_liga(l); }, .font = fuente,
                             .fg = sel ? C["blanco"] : C["t2"], .bg = sel ? C["azul_sel"] : C["bg2"],
                             .hover = C["bg3"], .padx = 12, .pady = 6, .mas = {"-anchor", "w"}});
    tk::llamar({"pack", Obj(b->ruta()), "-fill", "x", "-pady", 2});
    rueda.push_back(b->ruta());
    puestos_.push_back({b->ruta(), "liga:" + l.id, [this, l] { stats_liga(l); }, true, "ligas"});
  }
  for (const auto& w : rueda)
    d_izq_->enlazar_rueda(w, [cv](const tk::Evento& e) {
      const long pasos = ui::pasos_de(e, "st_ligas");
      // Positive steps move towards the top, while Tk counts units downwards, hence the minus. Two
      // steps move the view by 40 pixels, as a unit is the 20 set in yscrollincrement.
      if (pasos != 0 && tk::existe(cv)) tk::llamar({Obj(cv), "yview", "scroll", Obj(-pasos), "units"});
    });
  _pintar_cursor();
}

// ---------------------------------------------------------------------------------------------
// The left column by keyboard

void PaginaEstadisticas::columna_foco(bool si) {
  // Nothing to do when the column is already as asked. A column that is meant to show its cursor
  // but has no place yet, with index -1, still goes through.
  if (si == columna_kb_ && (!si || cursor_i_ >= 0)) return;
  columna_kb_ = si;
  if (si) {
    // On the open competition, as the categories' cursor lands on the one shown.
    cursor_clave_.clear();
    // The open competition is tried first and the chosen sport's chip second. While search results
    // are listed neither exists, and the cursor goes to place 1, the first one below the entry.
    for (const char* c : {"liga:", "chip:"}) {
      const std::string k = c + (c[0] == 'l' ? st_.liga.id : st_.deporte);
      for (const Puesto& p : puestos_)
        if (p.clave == k && cursor_clave_.empty()) cursor_clave_ = k;
    }
    if (cursor_clave_.empty() && puestos_.size() > 1) cursor_clave_ = puestos_[1].clave;
    // Forgets the old index, so that _pintar_cursor finds the place from the key alone.
    cursor_i_ = -1;
  }
  _pintar_cursor();
}

std::string PaginaEstadisticas::columna_cursor() const {
  if (!columna_kb_ || cursor_i_ < 0 || cursor_i_ >= static_cast<int>(puestos_.size())) return {};
  return puestos_[static_cast<std::size_t>(cursor_i_)].w;
}

void PaginaEstadisticas::_cursor_a(int i) {
  if (puestos_.empty()) return;
  // The index is held within the list, so the arrows stop at both ends and don't wrap round.
  cursor_i_ = std::clamp(i, 0, static_cast<int>(puestos_.size()) - 1);
  cursor_clave_ = puestos_[static_cast<std::size_t>(cursor_i_)].clave;
  // Typing goes into the entry while the ring is on it, and nowhere else.
  if (cursor_i_ != 0 && tk::existe(st_entrada_) && tk::llamar({"focus"}).str() == st_entrada_) tk::llamar({"focus", "."});
  _pintar_cursor();
}

// The open competition wins wherever it stands in the list; for the other stops it is the first
// place of the stop. Returns -1 when no place belongs to it.
int PaginaEstadisticas::_llegada(const std::string& parada) const {
  int primero = -1;
  for (std::size_t n = 0; n < puestos_.size(); ++n) {
    if (puestos_[n].parada != parada) continue;
    if (parada == "ligas" && puestos_[n].clave == "liga:" + st_.liga.id) return static_cast<int>(n);
    if (primero < 0) primero = static_cast<int>(n);
  }
  return primero;
}

// Walks from the cursor in steps of d, which is 1 or -1, until the stop's name changes, and then
// lets _llegada choose the place. With the entry at 0, chips at 1 and 2 and competitions from 3 to
// 12, Tab at 2 reaches 3 and lands on the open one, say 7; Shift+Tab at 7 walks back to 2. Running
// off either end returns false. The places of one stop must be neighbours in puestos_.
bool PaginaEstadisticas::columna_ciclo(int d) {
  if (!construida() || !columna_kb_ || puestos_.empty()) return false;
  const int n = static_cast<int>(puestos_.size());
  const int i = std::clamp(cursor_i_, 0, n - 1);
  const std::string& aqui = puestos_[static_cast<std::size_t>(i)].parada;
  int j = i;
  while (j >= 0 && j < n && puestos_[static_cast<std::size_t>(j)].parada == aqui) j += d;
  if (j < 0 || j >= n) return false;
  _cursor_a(_llegada(puestos_[static_cast<std::size_t>(j)].parada));
  return true;
}

void PaginaEstadisticas::columna_entrar(int d) {
  if (!construida() || puestos_.empty()) return;
  columna_kb_ = true;
  // Coming in backwards goes to the last stop, not the last place: with the competitions listed,
  // that is the open one.
  _cursor_a(d > 0 ? 0 : _llegada(puestos_.back().parada));
}

void PaginaEstadisticas::_pintar_cursor() {
  // The place is found again by what it is; one gone from the rebuilt column leaves the cursor
  // at the same height.
  if (columna_kb_ && !puestos_.empty()) {
    int i = -1;
    for (std::size_t n = 0; n < puestos_.size(); ++n)
      if (puestos_[n].clave == cursor_clave_) i = static_cast<int>(n);
    // The lower limit is 1 and not 0, because landing on the entry would take the keyboard focus
    // for typing. With the cursor at 9 and four places left it goes to 3; with no index yet (-1)
    // it goes to 1. The inner min covers a column that has only the entry.
    if (i < 0) i = std::clamp(cursor_i_, std::min(1, static_cast<int>(puestos_.size()) - 1),
                              static_cast<int>(puestos_.size()) - 1);
    cursor_i_ = i;
    cursor_clave_ = puestos_[static_cast<std::size_t>(i)].clave;
  } else if (!columna_kb_) {
    // With -1 no place matches in the loop below, so each ring is taken off.
    cursor_i_ = -1;
  }
  for (std::size_t n = 0; n < puestos_.size(); ++n) {
    const Puesto& p = puestos_[n];
    if (n == 0 || !tk::existe(p.w)) continue;  // the entry draws its own ring while it has the keyboard
    try {
      ui::anillo_control(p.w, static_cast<int>(n) == cursor_i_, 0);
    } catch (const tk::Error&) {  // a place that went with a rebuild of the column
    }
  }
  if (cursor_i_ < 0) return;
  const Puesto& p = puestos_[static_cast<std::size_t>(cursor_i_)];
  try {
    if (cursor_i_ == 0) {
      // The search entry holds the keyboard itself, so that typing goes in.
      if (tk::existe(p.w) && tk::llamar({"focus"}).str() != p.w) tk::llamar({"focus", Obj(p.w)});
      return;
    }
    // A competition below or above the list's view scrolls into it.
    const std::string& cv = st_ligas_cv_;
    // Only the competitions are children of the scrolled frame. Chips, the shortcut and search
    // results always stand outside it and need no scrolling.
    if (cv.empty() || !tk::existe(cv) || tk::llamar({"winfo", "parent", Obj(p.w)}).str() != cv + ".in") return;
    // Widgets packed by a rebuild a moment ago have no real position or size until Tk has done its
    // pending layout, and the measures below would be wrong without this.
    tk::llamar({"update", "idletasks"});
    const double total = tk::llamar({"winfo", "height", Obj(cv + ".in")}).entero();
    const double alto = tk::llamar({"winfo", "height", Obj(cv)}).entero();
    if (total <= alto || total <= 0) return;
    const double y = tk::llamar({"winfo", "y", Obj(p.w)}).entero();
    const double h = tk::llamar({"winfo", "height", Obj(p.w)}).entero();
    // The frame sits at 0,0 of the canvas, so a button's y can be compared with the top of the
    // view. With a list of 800, a view of 300 and its top at 100, a button at 500 that is 30 high
    // ends at 530, past 400: the view moves to (530 - 300) / 800 = 0.2875, that is 230, and the
    // button touches its lower edge.
    const double arriba = tk::llamar({Obj(cv), "canvasy", 0}).real();
    if (y < arriba) tk::llamar({Obj(cv), "yview", "moveto", y / total});
    else if (y + h > arriba + alto) tk::llamar({Obj(cv), "yview", "moveto", (y + h - alto) / total});
  } catch (const tk::Error&) {  // a place that went with a rebuild of the column
  }
}

void PaginaEstadisticas::_entrada_a_columna() {
  if (!construida() || puestos_.size() < 2 || !app_.controles()) return;
  // The cursor is set before the zone changes: a columna_foco(true) made during that change finds
  // it already shown and returns, where otherwise it would move it to the open competition.
  columna_kb_ = true;
  cursor_i_ = 1;
  cursor_clave_ = puestos_[1].clave;
  app_.controles()->zona_ir(teclado::Zona::columna);
  _pintar_cursor();
}

bool PaginaEstadisticas::columna_tecla(teclas::Que k) {
  using Q = teclas::Que;
  if (!construida() || puestos_.empty()) return false;
  // The first key shows the cursor and then acts from there, so Down with the cursor hidden goes
  // to the place after the open competition.
  if (!columna_kb_) columna_foco(true);
  const int n = static_cast<int>(puestos_.size());
  const int i = std::max(0, cursor_i_);
  if (k == Q::arriba || k == Q::abajo || k == Q::primero || k == Q::ultimo) {
    _cursor_a(k == Q::arriba ? i - 1 : k == Q::abajo ? i + 1 : k == Q::primero ? 0 : n - 1);
    return true;
  }
  if (k != Q::aceptar && k != Q::pulsar) return false;
  // The place's command may rebuild the column: it runs from a copy. A button's press is its
  // click, whatever it does now.
  const Puesto p = puestos_[static_cast<std::size_t>(i)];
  // The stored command is the fallback for when pulsar reports that it pressed nothing.
  if (!ui::Btn::pulsar(p.w) && p.cmd) p.cmd();
  // Comes after the command, so that the league or team has been asked for before the keyboard
  // moves. It reads the copy, as the command may have remade puestos_.
  if (p.a_tabla && app_.controles()) app_.controles()->zona_ir(teclado::Zona::contenido);
  return true;
}

// The job works on its own shared reader and a copy of the text and doesn't touch the page; the
// page changes only in the answer, which is tied to vida_. A failed search is dropped without a
// message and leaves the column as it was.
void PaginaEstadisticas::_buscar_remota(const std::string& q) {
  ++cuentas_.busquedas;
  app_.ejecutar([d = _datos(), q] { return d->buscar_equipos(q); },
                [this, q](std::vector<est::EquipoEncontrado> r) {
                  // The results are kept together with the text they answer, since buscar_izq is
                  // given both. They are stored even if the entry has changed by now.
                  st_global_ = std::move(r);
                  st_global_q_ = q;
                  if (!tk::existe(st_izq_)) return;
                  std::string ahora = tk::llamar({"set", Obj(st_q_)}).str();
                  const auto ini = ahora.find_first_not_of(" \t\r\n\f\v");
                  ahora = ini == std::string::npos
                              ? std::string()
                              : ahora.substr(ini, ahora.find_last_not_of(" \t\r\n\f\v") - ini + 1);
                  // Redraws only if the entry still holds what was asked. An answer to "boc" that
                  // comes when it reads "boca" is kept but changes nothing on screen.
                  if (ahora == q) _stats_izq();
                },
                [](const std::string&) {}, true, app::Vigia(vida_));
}

// ---------------------------------------------------------------------------------------------
// Standings

void PaginaEstadisticas::_stats_tabla() {
  if (!tk::existe(st_cv_)) return;
  const std::string cv = st_cv_;
  d_tabla_ = std::make_unique<tk::Dueno>();
  // The waiting crests are forgotten together with the items they were for, so that a late picture
  // isn't sent to an item of the deleted drawing.
  esperas_tabla_.clear();
  fotos_tabla_.clear();
  pestanas_.clear();
  reintentar_.reset();
  filas_dibujadas_.clear();
  // Deleting the items does not destroy buttons shown through window items, as those are widgets
  // of their own. They are destroyed as children on the next line.
  tk::llamar({Obj(cv), "delete", "all"});
  tk::destruir_hijos(cv);
  const est::LigaEstadisticas& liga = st_.liga;
  const est::TablaPosiciones* t = st_.tabla.get();
  std::string titulo = liga.nombre;
  if (t && !t->temporada.empty()) titulo += " " + t->temporada;
  tk::llamar({Obj(st_tit_), "configure", "-text", Obj(titulo)});
  // A canvas that hasn't been laid out yet reports a width of 1; the minimum keeps the columns
  // from being computed from it.
  const int W = std::max(dp(300), tk::llamar({"winfo", "width", Obj(cv)}).entero());

  if (st_.cargando) {
    crear(cv, {"text", dp(10), dp(20), "-text", "Cargando la tabla…", "-anchor", "w", "-fill", C["t2"], "-font",
               F["medio"]});
    _pintar_lugares();
    return;
  }
  // A cup shows its matches unless the groups tab is chosen and there is a table for it. If the
  // tab is chosen but no table exists it falls back to the matches, while a failed load goes on to
  // the retry button below.
  if (liga.copa && !st_.error && !(st_.grupos && t)) {
    _stats_copa(W);
    _pintar_lugares();
    return;
  }
  if (st_.error || !t) {
    crear(cv, {"text", dp(10), dp(20), "-text", "No pudimos traer esta tabla ahora.", "-anchor", "w", "-fill", C["t2"],
               "-font", F["medio"]});
    // The league is copied because liga refers to st_.liga, which changes when another league is
    // loaded.
    reintentar_ = ui::Btn::crear(cv, "Reintentar", {.command = [this, l = liga] { stats_liga(l); }, .font = F["bold"],
                                                    .padx = 16, .mas = ui::sitio_anillo(C["bg"])});
    crear(cv, {"window", 10, 60, "-window", Obj(reintentar_->ruta()), "-anchor", "w"});
    _pintar_lugares();
    return;
  }

  const std::size_t n = t->columnas.size();
  const int cw = pag::paso_columnas(W, n, [](double v) { return dp(v); });
  const auto x_col = [&](std::size_t i) {
    // The centre of column i, counted from the right edge. With dp at 1:1, W 800, eight columns
    // and cw 50, the first is at 800 - 14 - 400 + 25 = 411 and the last at 761.
    return W - dp(14) - static_cast<int>(n - i) * cw + cw / 2;
  };
  // Where the columns begin, 386 in the same example. Team names are cut before it: they start at
  // 98 and get 386 - 98 - 10 = 278 pixels, and never less than 60.
  const int borde_cols = W - dp(14) - static_cast<int>(n) * cw;
  crear(cv, {"text", dp(16), dp(12), "-text", "#", "-anchor", "w", "-fill", C["t3"], "-font", F["small_b"]});
  const bool nombre = liga.ranking || liga.ruta.starts_with("racing");
  crear(cv, {"text", dp(98), dp(12), "-text", nombre ? "Nombre" : "Equipo", "-anchor", "w", "-fill", C["t3"], "-font",
             F["small_b"]});
  for (std::size_t i = 0; i < n; ++i)
    crear(cv, {"text", x_col(i), dp(12), "-text", Obj(t->columnas[i]), "-fill", C["t3"], "-font", F["small_b"]});
  const Json f = _fav();
  const std::string fav_liga = app::texto_miembro(f, "liga"), fav_id = app::texto_miembro(f, "id");
  int y = dp(30);
  if (st_.vivos) {
    const std::string b = pag::texto_vivo(st_.vivos);
    app::rrect(cv, dp(6), y, dp(14) + medir(F["small_b"], b) + dp(16), y + dp(26), dp(13),
               {"-fill", C["envivo"], "-outline", ""});
    crear(cv, {"text", dp(20), y + dp(13), "-text", Obj(b), "-anchor", "w", "-fill", C["envivo_t"], "-font", F["small_b"]});
    y += dp(36);
  }
  for (const est::GrupoPosiciones& g : t->grupos) {
    if (!g.nombre.empty()) {
      crear(cv, {"text", dp(6), y + dp(14), "-text", Obj(g.nombre), "-anchor", "w", "-fill", C["rojo_h"], "-font",
                 F["bold"]});
      y += dp(32);
    }
    for (const est::FilaPosiciones& r : g.filas) {
      // Each item of the row carries this tag, so a click on any part of it counts. The height y
      // makes it unique even when a team stands in more than one group.
      const std::string tag = "fila_" + r.id + "_" + std::to_string(y);
      // The league is compared as well as the team, so an equal id in another league's table is
      // not shown as the starred team.
      const bool tuyo = fav_liga == liga.id && !fav_id.empty() && fav_id == r.id;
      const bool sel = st_.equipo && st_.equipo->id == r.id;
      // The keyboard's ring is this rectangle's outline (_pintar_lugares).
      const int caja = app::rrect(cv, dp(4), y, W - dp(6), y + dp(40), dp(9),
                                  {"-fill", sel ? C["azul_sel"] : tuyo ? C["bg3"] : C["bg2"], "-outline", "",
                                   "-width", 2, "-tags", Obj(tag)});
      filas_dibujadas_.emplace_back(r.id, caja);
      if (!r.color.empty())
        crear(cv, {"rectangle", dp(4), y + dp(4), dp(9), y + dp(36), "-fill", Obj(r.color), "-outline", "", "-tags",
                   Obj(tag)});
      crear(cv, {"text", dp(18), y + dp(20), "-text", Obj(r.pos), "-anchor", "w", "-fill", C["blanco"], "-font",
                 F["bold"], "-tags", Obj(tag)});
      if (r.sube != 0)
        crear(cv, {"text", dp(38), y + dp(20), "-text",
                   Obj((r.sube > 0 ? "▲" : "▼") + std::to_string(r.sube > 0 ? r.sube : -r.sube)), "-anchor", "w",
                   "-fill", r.sube > 0 ? C["verde"] : C["baja"], "-font", F["small_b"], "-tags", Obj(tag)});
      // Created without a picture, so that the item has an id for _escudo_en to fill now or later.
      // It carries the row's tag and is clickable in the meantime.
      const int img = crear(cv, {"image", dp(76), y + dp(20), "-tags", Obj(tag)});
      _escudo_en(cv, img, r.logo, dp(26), false);
      const std::string fuente = tuyo || sel ? F["bold"] : F["ui"];
      const std::string nom = app::recortar(r.nombre + (tuyo ? "  ★" : ""), fuente, std::max(dp(60), borde_cols - dp(98) - dp(10)));
      crear(cv, {"text", dp(98), y + dp(20), "-text", Obj(nom), "-anchor", "w", "-fill", C["blanco"], "-font",
                 Obj(fuente), "-tags", Obj(tag)});
      if (!r.vivo.empty()) {
        // The badge follows the name as it was drawn, after cutting and in its own font: a name
        // 120 wide puts it at 98 + 120 + 10 = 228 with dp at 1:1.
        const int xv = dp(98) + medir(fuente, nom) + dp(10);
        const int wv = medir(F["small_b"], r.vivo) + dp(14);
        app::rrect(cv, xv, y + dp(10), xv + wv, y + dp(30), dp(10), {"-fill", C["envivo"], "-outline", "", "-tags", Obj(tag)});
        crear(cv, {"text", xv + wv / 2, y + dp(20), "-text", Obj(r.vivo), "-fill", C["envivo_t"], "-font", F["small_b"],
                   "-tags", Obj(tag)});
      }
      const std::size_t m = std::min(n, r.valores.size());
      for (std::size_t i = 0; i < m; ++i) {
        // The row's own last value is the bold one, not the table's last column: with eight
        // columns and seven values it is the seventh. Values beyond the columns are not drawn.
        const bool ult = i + 1 == r.valores.size();
        crear(cv, {"text", x_col(i), y + dp(20), "-text", Obj(r.valores[i]), "-fill", ult ? C["blanco"] : C["t2"],
                   "-font", ult ? F["bold"] : F["ui"], "-tags", Obj(tag)});
      }
      // Each handler keeps its own copy of the row, since a live refresh can replace the table
      // while this drawing is still on screen.
      d_tabla_->enlazar_lienzo(cv, Obj(tag), "<Button-1>", [this, r](const tk::Evento&) { _stats_equipo(r); });
      d_tabla_->enlazar_lienzo(cv, Obj(tag), "<Button-3>", [this, r](const tk::Evento&) { _stats_fav(r); });
      y += dp(46);
    }
  }
  if (!t->leyenda.empty()) {
    int x = dp(8);
    for (std::size_t i = 0; i < t->leyenda.size() && i < 5; ++i) {
      const auto& [color, zona] = t->leyenda[i];
      crear(cv, {"rectangle", x, y + dp(10), x + dp(12), y + dp(22), "-fill", Obj(color), "-outline", ""});
      crear(cv, {"text", x + dp(18), y + dp(16), "-text", Obj(zona), "-anchor", "w", "-fill", C["t3"], "-font", F["small"]});
      x += dp(30) + medir(F["small"], zona);
    }
    y += dp(34);
  }
  tk::llamar({Obj(cv), "configure", "-scrollregion", Obj::lista({0, 0, W, y + 20}), "-cursor", "hand2"});
  if (liga.copa) {
    // The table was drawn from the top, so it is moved down as a whole to make room for the tabs.
    // The tabs come after the move or they would be shifted too, and the scroll area is then set
    // again to include the added height.
    tk::llamar({Obj(cv), "move", "all", 0, dp(44)});
    _stats_tabs(4);
    tk::llamar({Obj(cv), "configure", "-scrollregion", Obj::lista({0, 0, W, y + 64})});
  }
  _pintar_lugares();
}

void PaginaEstadisticas::_pintar_lugares() {
  if (!tk::existe(st_cv_)) return;
  const auto ls = _lugares();
  const int i = _lugar_actual(ls);
  // Stays empty when no place has the ring. The loop below then matches nothing and takes the ring
  // off each place.
  const std::string en = i >= 0 ? ls[static_cast<std::size_t>(i)].clave : std::string();
  try {
    bool en_lienzo = false;
    for (const Lugar& l : ls) {
      // The canvas wears the ring for a middle without rows to ring (a cup's matches, a line).
      const bool si = l.clave == en && (l.w != st_cv_ || filas_dibujadas_.empty());
      en_lienzo = en_lienzo || l.w == st_cv_;
      ui::anillo_control(l.w, si);
    }
    // A middle that became a button (the retry of a table that failed): the canvas gives back
    // the ring it wore while the table loaded.
    if (!en_lienzo) ui::anillo_control(st_cv_, false);
    // On the middle of a table the ring goes round one row instead of the canvas. The loop below
    // sets or clears the outline of each row, so moving the ring needs no redraw.
    const std::optional<std::string> fila = en == "centro" ? _fila_anillo() : std::nullopt;
    for (const auto& [id, caja] : filas_dibujadas_)
      tk::llamar({Obj(st_cv_), "itemconfigure", caja, "-outline", fila && *fila == id ? C["rojo"] : ""});
  } catch (const tk::Error&) {  // a place that went with a redraw: the next draw paints the rest
  }
}

// ---------------------------------------------------------------------------------------------
// Cups

void PaginaEstadisticas::_stats_tabs(int y) {
  const std::string cv = st_cv_;
  int x = dp(6);
  for (const auto& [etq, valor] : {std::pair{"Partidos", false}, std::pair{"Grupos", true}}) {
    const bool sel = st_.grupos == valor;
    auto b = ui::Btn::crear(cv, etq,
                            {.command =
                                 [this, v = valor] {
                                   // The choice is stored first because _stats_tabla reads it to
                                   // decide what to draw. That redraw also destroys the tab being
                                   // pressed and makes both anew.
                                   st_.grupos = v;
                                   _stats_tabla();
                                 },
                             .font = F["bold"], .fg = sel ? C["sobre"] : C["blanco"], .bg = sel ? C["rojo"] : C["bg2"],
                             .hover = sel ? C["rojo_h"] : C["bg3"], .padx = 14, .pady = 4, .mas = ui::sitio_anillo(C["bg"])});
    pestanas_.push_back(b);
    crear(cv, {"window", x, y + 16, "-window", Obj(b->ruta()), "-anchor", "w"});
    x += medir(F["bold"], etq) + dp(44);
  }
}

void PaginaEstadisticas::_stats_copa(int W) {
  const std::string cv = st_cv_;
  int y = dp(4);
  // Tabs appear only when the cup also has a table to switch to. The matches then start dp(44)
  // lower.
  if (st_.tabla) {
    _stats_tabs(y);
    y += dp(44);
  }
  if (!st_.copa || st_.copa->empty()) {
    crear(cv, {"text", dp(10), y + dp(16), "-text", "Esta copa todavía no tiene partidos de esta temporada.", "-anchor", "w",
               "-fill", C["t2"], "-font", F["medio"]});
    return;
  }
  // A sample date gives one width for the whole list, so that the names line up from row to row
  // whatever each date measures.
  const int ancho_fecha = medir(F["small"], "00/00 · 00:00");
  for (const est::FaseCopa& fase : *st_.copa) {
    crear(cv, {"text", dp(6), y + dp(16), "-text", Obj(fase.nombre), "-anchor", "w", "-fill", C["rojo_h"], "-font",
               F["bold"]});
    y += dp(34);
    for (const est::PartidoCopa& p : fase.partidos) {
      const int h = dp(p.nota.empty() ? 38 : 50);
      app::rrect(cv, dp(4), y, W - dp(6), y + h, dp(9), {"-fill", C["bg2"], "-outline", ""});
      const bool vivo = p.estado == deportes::EstadoPartido::in;
      const std::string izq = vivo ? p.detalle : pag::cuando(p.fecha);
      crear(cv, {"text", dp(16), y + dp(19), "-text", Obj(izq), "-anchor", "w", "-fill", vivo ? "#ff6b6b" : C["t3"],
                 "-font", vivo ? F["small_b"] : F["small"]});
      // The right end of the date, or of a live match's text when that is wider. With a date 80
      // wide it is 16 + 80 + 12 = 108, and the home team's name is kept to the right of it.
      const int fin = dp(16) + std::max(ancho_fecha, vivo ? medir(F["small_b"], p.detalle) : 0) + dp(12);
      // The centre of the score. From 720 on it is fixed, 440 for a width of 800. Below that it is
      // halfway between the date and the right margin: for 500, (108 + 500 - 14) / 2 = 297, which
      // leaves both names the same 119 pixels.
      const int cx = W >= dp(720) ? W / 2 + dp(40) : (fin + W - dp(14)) / 2;
      crear(cv, {"text", cx - dp(70), y + dp(19), "-text",
                 Obj(app::recortar(p.local, F["bold"], std::max(dp(40), cx - dp(70) - fin))), "-anchor", "e", "-fill",
                 C["blanco"], "-font", F["bold"]});
      const std::string marcador = p.estado == deportes::EstadoPartido::pre ? std::string("vs") : p.gl + " – " + p.gv;
      crear(cv, {"text", cx, y + dp(19), "-text", Obj(marcador), "-fill", C["blanco"], "-font", F["medio"]});
      crear(cv, {"text", cx + dp(70), y + dp(19), "-text",
                 Obj(app::recortar(p.visita, F["bold"], std::max(dp(40), W - dp(14) - (cx + dp(70))))), "-anchor", "w",
                 "-fill", C["blanco"], "-font", F["bold"]});
      const int il = crear(cv, {"image", cx - 50, y + dp(19)});
      _escudo_en(cv, il, p.logo_local, dp(22), false);
      const int iv = crear(cv, {"image", cx + 50, y + dp(19)});
      _escudo_en(cv, iv, p.logo_visita, dp(22), false);
      if (!p.nota.empty())
        crear(cv, {"text", dp(16), y + dp(40), "-text", Obj(p.nota), "-anchor", "w", "-fill", C["t3"], "-font", F["small"]});
      y += h + dp(6);
    }
  }
  // The ordinary pointer returns here, because matches have no click; the table sets the hand for
  // its rows.
  tk::llamar({Obj(cv), "configure", "-scrollregion", Obj::lista({0, 0, W, y + 20}), "-cursor", ""});
}

// ---------------------------------------------------------------------------------------------
// Team panel

void PaginaEstadisticas::_stats_panel() {
  if (!tk::existe(st_panel_)) return;
  d_panel_ = std::make_unique<tk::Dueno>();
  esperas_panel_.clear();
  fotos_panel_.clear();
  estrella_.reset();
  a_guia_.reset();
  tk::destruir_hijos(st_panel_);
  // The figures need the table as well as the team, because their labels come from its columns.
  // Without either the panel is left empty, and the ring is painted again because the panel's
  // buttons are gone.
  if (!st_.equipo || !st_.tabla) {
    _pintar_lugares();
    return;
  }
  const est::FilaPosiciones& e = *st_.equipo;
  // Above a scale of 1.01 the panel uses smaller paddings and a crest of 72 instead of 96.
  const bool comp = app::ESC > 1.01;
  const std::string caja = st_panel_ + ".caja";
  tk::llamar({"frame", Obj(caja), "-background", C["bg2"], "-highlightthickness", 1, "-highlightbackground", C["line"],
              "-highlightcolor", C["line"], "-padx", comp ? 14 : 18, "-pady", comp ? 8 : 16});
  tk::llamar({"pack", Obj(caja), "-fill", "both", "-expand", 1});
  const int lado = comp ? 72 : 96;
  const std::string esc = caja + ".esc";
  tk::llamar({"label", Obj(esc), "-background", C["bg2"]});
  tk::llamar({"pack", Obj(esc), "-pady", comp ? Obj::lista({2, 3}) : Obj::lista({4, 6})});
  _escudo_en(esc, -1, e.logo, lado, true);
  const std::string nom = caja + ".nombre";
  tk::llamar({"label", Obj(nom), "-text", Obj(e.nombre), "-font", F["titulo"], "-foreground", C["blanco"], "-background",
              C["bg2"], "-wraplength", dpp(280), "-justify", "center"});
  tk::llamar({"pack", Obj(nom), "-pady", Obj::lista({0, comp ? 4 : 10})});
  int n = 0;
  for (const auto& [etq, valor] : pag::fichas(e, st_.tabla->columnas)) {
    const std::string tile = caja + ".f" + std::to_string(n++);
    tk::llamar({"frame", Obj(tile), "-background", C["bg3"], "-padx", 12, "-pady", comp ? 3 : 7});
    tk::llamar({"pack", Obj(tile), "-fill", "x", "-pady", comp ? 2 : 3});
    tk::llamar({"label", Obj(tile + ".k"), "-text", Obj(etq), "-font", F["ui"], "-foreground", C["t2"], "-background",
                C["bg3"]});
    tk::llamar({"pack", Obj(tile + ".k"), "-side", "left"});
    tk::llamar({"label", Obj(tile + ".v"), "-text", Obj(valor), "-font", F["medio"], "-foreground", C["blanco"],
                "-background", C["bg3"]});
    tk::llamar({"pack", Obj(tile + ".v"), "-side", "right"});
  }
  const auto lado_txt = [](const est::PartidoEquipo& p) { return std::string(p.local ? "vs " : "en ") + p.rival; };
  if (st_.partidos && !st_.partidos->first.empty()) {
    tk::llamar({"label", Obj(caja + ".ult"), "-text", "ÚLTIMOS PARTIDOS", "-font", F["small_b"], "-foreground",
                C["rojo_h"], "-background", C["bg2"]});
    tk::llamar({"pack", Obj(caja + ".ult"), "-anchor", "w", "-pady", Obj::lista({12, 4})});
    int i = 0;
    for (const est::PartidoEquipo& p : st_.partidos->first) {
      const std::string fila = caja + ".p" + std::to_string(i++);
      tk::llamar({"frame", Obj(fila), "-background", C["bg2"]});
      tk::llamar({"pack", Obj(fila), "-fill", "x", "-pady", 2});
      const std::string r = est::resultado(p);
      // "G" is green, "E" is amber and anything else takes the third colour.
      tk::llamar({"label", Obj(fila + ".r"), "-text", Obj(r), "-width", 2, "-font", F["bold"], "-foreground", C["tinta"],
                  "-background", r == "G" ? C["verde"] : r == "E" ? C["ambar"] : C["baja"]});
      tk::llamar({"pack", Obj(fila + ".r"), "-side", "left"});
      // The score needs both figures. Without them the label is drawn empty, and its fixed width
      // of 6 keeps the opponents' names aligned.
      const std::string marcador = p.gf && p.gc ? std::to_string(*p.gf) + " – " + std::to_string(*p.gc) : std::string();
      tk::llamar({"label", Obj(fila + ".m"), "-text", Obj(marcador), "-width", 6, "-font", F["bold"], "-foreground",
                  C["blanco"], "-background", C["bg2"]});
      tk::llamar({"pack", Obj(fila + ".m"), "-side", "left", "-padx", Obj::lista({8, 0})});
      tk::llamar({"label", Obj(fila + ".o"), "-text", Obj(lado_txt(p)), "-font", F["ui"], "-foreground", C["t2"],
                  "-background", C["bg2"]});
      tk::llamar({"pack", Obj(fila + ".o"), "-side", "left"});
    }
  }
  // Drawn independently of the results above: a team with no recent matches can still show its
  // next one.
  if (st_.partidos && st_.partidos->second) {
    const est::PartidoEquipo& p = *st_.partidos->second;
    tk::llamar({"label", Obj(caja + ".prox"), "-text", "PRÓXIMO", "-font", F["small_b"], "-foreground", C["rojo_h"],
                "-background", C["bg2"]});
    tk::llamar({"pack", Obj(caja + ".prox"), "-anchor", "w", "-pady", Obj::lista({12, 2})});
    tk::llamar({"label", Obj(caja + ".proxl"), "-text", Obj(lado_txt(p) + "  ·  " + pag::cuando(p.fecha)), "-font",
                F["ui"], "-foreground", C["blanco"], "-background", C["bg2"]});
    tk::llamar({"pack", Obj(caja + ".proxl"), "-anchor", "w"});
  }
  const std::string abajo = caja + ".abajo";
  tk::llamar({"frame", Obj(abajo), "-background", C["bg2"]});
  tk::llamar({"pack", Obj(abajo), "-side", "bottom", "-fill", "x"});
  const bool tuyo = !app::texto_miembro(_fav(), "id").empty() && app::texto_miembro(_fav(), "id") == e.id;
  // The command takes a copy of the row, because e refers to st_.equipo, which changes when
  // another team is chosen.
  estrella_ = ui::Btn::crear(abajo, tuyo ? "★  Es tu equipo" : "☆  Marcar como tu equipo",
                             {.command = [this, e] { _stats_fav(e); }, .font = F["bold"], .pady = 8,
                              .mas = ui::sitio_anillo(C["bg2"])});
  tk::llamar({"pack", Obj(estrella_->ruta()), "-fill", "x", "-pady", Obj::lista({6, 0})});
  // Rankings and racing leagues don't get this button, and a_guia_ then stays null from the reset
  // at the top.
  if (!st_.liga.ranking && !st_.liga.ruta.starts_with("racing")) {
    a_guia_ = ui::Btn::crear(abajo, "Ver sus partidos en la Guía",
                             {.command = [this, nombre = e.nombre] { _stats_buscar(nombre); }, .font = F["bold"],
                              .fg = C["sobre"], .bg = C["rojo"], .hover = C["rojo_h"], .pady = 8,
                              .mas = ui::sitio_anillo(C["bg2"])});
    tk::llamar({"pack", Obj(a_guia_->ruta()), "-fill", "x", "-pady", Obj::lista({6, 0})});
  }
  // The buttons have just been made anew, so a ring that was on one of them has to be painted
  // again.
  _pintar_lugares();
}
