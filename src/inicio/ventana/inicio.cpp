// The home object, its canvas primitives, the hero and row frames, the layout and the clocks.
#include "inicio/ventana/inicio.h"

#include "app/constantes.h"
#include "app/ventana/app.h"
#include "app/ventana/dibujo.h"
#include "app/ventana/escala.h"
#include "catalogo/ventana/memoria.h"
#include "catalogo/ventana/navegacion.h"
#include "catalogo/ventana/sesion.h"
#include "plataforma/reloj.h"
#include "reproduccion/ventana/controles.h"
#include "ui/barra_scroll.h"
#include "ui/estilo.h"
#include "ui/mezcla.h"

#include <algorithm>
#include <chrono>
#include <cmath>

using app::C;
using app::dp;
using app::F;
using tk::Obj;

namespace {

// Wraps each string as its own Tcl object, so that `Obj::lista` can join them into one list
// argument such as the value of `-tags`.
std::vector<Obj> etiquetas(const std::vector<std::string>& t) {
  std::vector<Obj> r;
  for (const auto& x : t) r.emplace_back(x);
  return r;
}

}  // namespace

// Linear search of the row table; a row that is not in it gives an empty view, which draws as an
// empty title.
std::string_view Inicio::TITULO(inicio::Fila fila) {
  for (const auto& f : FILAS)
    if (f.fila == fila) return f.titulo;
  return {};
}

std::string_view Inicio::VACIO_DE(inicio::Fila fila) {
  for (const auto& [k, t] : VACIO)
    if (k == fila) return t;
  return {};
}

// Looks in `tam_`, whose sizes the constructor has already scaled, so callers must not pass the
// result through `dp` again. An unknown card type gives 0 by 0.
Inicio::Tam Inicio::tam_de(inicio::TipoTarjeta tipo) const {
  for (const auto& [k, t] : tam_)
    if (k == tipo) return t;
  return {0, 0};
}

// Puts the canvas path in front of the arguments, so callers write only the subcommand and its
// options. The vector is taken by value because it is changed here.
Obj Inicio::_lienzo(std::vector<Obj> a) const {
  a.insert(a.begin(), Obj(lienzo_));
  return tk::llamar(a);
}

// Moves an existing rounded shape by giving it twelve new points: each corner and the two points
// `r` away from it. With a box of 0,0 to 100,40 and r = 8, the top edge runs from x = 8 to 92,
// then comes the corner 100,0, then the right edge from y = 8 to 32. The item keeps its id, so its
// colours, tags and bindings survive.
void Inicio::_forma(int id, double x1, double y1, double x2, double y2, double r) const {
  _lienzo({"coords", id, x1 + r, y1, x2 - r, y1, x2, y1, x2, y1 + r, x2, y2 - r, x2, y2, x2 - r, y2, x1 + r, y2, x1, y2,
     x1, y2 - r, x1, y1 + r, x1, y1});
}

// `tag` may be one item id or a tag shared by many items. A hidden item is neither drawn nor able
// to receive the mouse, so this also switches its clicks off.
void Inicio::_estado_items(const Obj& tag, bool normal) const {
  _lienzo({"itemconfigure", tag, "-state", normal ? "normal" : "hidden"});
}

Inicio::Inicio(App& app_, std::string padre)
    : margen_(dp(MARGEN)),
      hero_h_(dp(HERO_H)),
      gap_(dp(GAP)),
      hero_base_(hero_h_),
      tam_(TAM),
      app_(app_),
      dueno_(std::make_unique<tk::Dueno>()),
      relojes_(std::make_unique<tk::Dueno>()) {
  // `tam_` starts as a copy of the unscaled table and is scaled in place, once. `hero_base_`
  // likewise keeps the scaled design height, while `hero_h_` follows the window.
  for (auto& [k, t] : tam_) t = {dp(t.ancho), dp(t.alto)};
  lienzo_ = padre + ".cv";
  tk::llamar({"canvas", Obj(lienzo_), "-background", C["bg"], "-highlightthickness", 0, "-borderwidth", 0});
  tk::llamar({"pack", Obj(lienzo_), "-fill", "both", "-expand", 1});
  barra_ = ui::BarraScroll::crear(padre, ui::BarraScroll::yview_de(lienzo_), C["bg"]);
  tk::llamar({Obj(lienzo_), "configure", "-yscrollcommand", barra_->script_set()});
  barra_->vincular(lienzo_);
  // One fully transparent pixel, so that image items have a valid picture to name until a real one
  // arrives. It must exist before `_crear_hero` and `_ovalo_escudo` use its name.
  const std::uint8_t nada[4] = {0, 0, 0, 0};
  vacio_ = tk::Foto::desde_rgba(1, 1, nada);
  // The row records have to be in the map before `_crear_meta_fila` runs, because that method
  // reaches them with `at`, which throws on a missing key.
  for (const auto& f : FILAS) {
    FilaInicio r;
    r.fila = f.fila;
    r.tag = "fila_" + std::string(inicio::etiqueta(f.fila));
    r.tipo = f.tipo;
    filas_.emplace(f.fila, std::move(r));
  }
  _crear_hero();
  for (const auto& f : FILAS) _crear_meta_fila(f.fila);
  // The focus ring has no fill, so what it surrounds stays visible, and it starts hidden with a
  // dummy box.
  aro_ = app::rrect(lienzo_, 0, 0, 10, 10, 14, {"-fill", "", "-outline", Obj(C["rojo"]), "-width", 3, "-tags", "foco",
                                           "-state", "hidden"});
  // The callback holds the application and not this object, and asks for the home page when it
  // runs; if there is none by then, it does nothing.
  if (app_.memoria()) app_.memoria()->conectar_inicio([&a = app_] {
    if (a.inicio()) a.inicio()->refrescar_vod();
  });
  dueno_->enlazar(lienzo_, "<Configure>", [this](const tk::Evento& e) { _configure(e); }, false);
  // Resets the hand cursor when the pointer leaves the canvas altogether.
  dueno_->enlazar(lienzo_, "<Leave>", [this](const tk::Evento&) { _lienzo({"configure", "-cursor", ""}); });
  _enlazar_navegacion();
}

Inicio::~Inicio() = default;

// An empty font or colour selects the default one. The extra options go last, and since Tk applies
// options in order, they win over the same option given earlier.
int Inicio::_txt(double x, double y, const std::string& texto, const std::string& fuente, const std::string& fill,
                 const std::string& anchor, const std::vector<std::string>& tags, const std::vector<Obj>& mas) {
  std::vector<Obj> a = {"create", "text", x, y, "-text", Obj(texto), "-font", Obj(fuente.empty() ? F["ui"] : fuente),
                        "-fill", Obj(fill.empty() ? C["blanco"] : fill), "-anchor", Obj(anchor),
                        "-tags", Obj::lista(etiquetas(tags))};
  a.insert(a.end(), mas.begin(), mas.end());
  return _lienzo(std::move(a)).entero();
}

// Stacking follows creation order: circle, initials, then picture, so a loaded crest covers the
// initials. The result is ordered differently, as circle, picture, initials, and `_layout` relies
// on that: index 0 takes a box, while 1 and 2 take a single point.
std::array<int, 3> Inicio::_ovalo_escudo(double cx, double cy, double d, const std::vector<std::string>& tags) {
  const Obj t = Obj::lista(etiquetas(tags));
  const int circ = _lienzo({"create", "oval", cx - d / 2, cy - d / 2, cx + d / 2, cy + d / 2, "-fill", Obj(C["bg3"]),
                      "-outline", Obj(C["line"]), "-width", 1, "-tags", t})
                       .entero();
  const int ini = _txt(cx, cy, "", F["bold"], C["t2"], "center", tags);
  const int img = _lienzo({"create", "image", cx, cy, "-anchor", "center", "-image", Obj(vacio_->nombre()), "-tags", t}).entero();
  return {circ, img, ini};
}

// Creates the items once, at dummy coordinates; `_layout` gives them their places. Shared tags
// (`hero_partido`, `hero_esqueleto`, `hero_sin_partido`) let a whole group be addressed in one
// call. The order of creation matters, since Tk puts each new item above the earlier ones.
void Inicio::_crear_hero() {
  items_hero_ = {};
  ItemsHero& h = items_hero_;
  const std::vector<std::string> partido = {"hero", "hero_partido"};
  const Obj tags_partido = Obj::lista({"hero", "hero_partido"});
  const auto r = [&](const std::vector<Obj>& op) { return app::rrect(lienzo_, 0, 0, 10, 10, 8, op); };
  const auto imagen = [&](const char* anchor, const Obj& tags) {
    return _lienzo({"create", "image", 0, 0, "-anchor", anchor, "-image", Obj(vacio_->nombre()), "-tags", tags}).entero();
  };
  // The background comes first so that everything else in the hero lies above it.
  h.fondo = imagen("nw", "hero");
  for (int& esquina : h.esquinas) esquina = imagen("nw", "hero");
  h.marco = r({"-fill", "", "-outline", Obj(C["line"]), "-width", 1, "-tags", "hero"});
  h.insignia = r({"-fill", Obj(C["rojo"]), "-outline", "", "-tags", tags_partido});
  h.insignia_texto = _txt(0, 0, "", F["small_b"], C["sobre"], "center", partido);
  h.tu_equipo = r({"-fill", "", "-outline", Obj(C["rojo_h"]), "-width", 1, "-tags", tags_partido});
  h.tu_equipo_texto = _txt(0, 0, "★ TU EQUIPO JUEGA", F["small_b"], C["rojo_h"], "center", partido);
  h.logo_liga = imagen("w", tags_partido);
  h.competicion = _txt(0, 0, "", F["bold"], C["t2"], "w", partido);
  h.titulo = _txt(0, 0, "", F["hero"], C["blanco"], "w", partido);
  h.subtitulo = _txt(0, 0, "", F["medio"], C["rojo_h"], "w", partido);
  h.canales = _txt(0, 0, "", F["small"], C["t2"], "w", partido);
  escudo_local_ = _ovalo_escudo(0, 0, 10, partido);
  escudo_visita_ = _ovalo_escudo(0, 0, 10, partido);
  h.nombre_local = _txt(0, 0, "", F["small"], C["t2"], "n", partido);
  h.nombre_visita = _txt(0, 0, "", F["small"], C["t2"], "n", partido);
  h.centro = _txt(0, 0, "VS", F["score"], C["t3"], "center", partido);
  h.emoji = _txt(0, 0, "", F["emoji"], C["blanco"], "center", partido);
  // The placeholder's shapes carry the pulse's tag.
  const Obj tags_esqueleto = Obj::lista({"hero", "esqueleto", "hero_esqueleto"});
  // `_layout` addresses these by position: 0 to 2 are the rounded bars for text and button, 3 and
  // 4 the circles in place of the crests.
  esqueleto_hero_.clear();
  for (int i = 0; i < 3; ++i) esqueleto_hero_.push_back(r({"-fill", Obj(C["bg3"]), "-outline", "", "-tags", tags_esqueleto}));
  for (int i = 0; i < 2; ++i)
    esqueleto_hero_.push_back(
        _lienzo({"create", "oval", 0, 0, 1, 1, "-fill", Obj(C["bg3"]), "-outline", "", "-tags", tags_esqueleto}).entero());
  h.vacio_titulo = _txt(0, 0, "", F["titulo"], C["blanco"], "w", {"hero", "hero_sin_partido"});
  h.vacio_texto = _txt(0, 0, "", F["small"], C["t2"], "w", {"hero", "hero_sin_partido"});
  h.poster = imagen("ne", Obj::lista({"hero", "hero_sin_partido", "hero_poster"}));
  dueno_->enlazar_lienzo(lienzo_, "hero_poster", "<Button-1>", [this](const tk::Evento&) { _mas_partidos(); });
  // Body and label of a button share its own tag, so the bindings below react the same wherever in
  // the button the pointer is.
  for (const inicio::BotonHero b : inicio::BOTONES_HERO) {
    const bool principal = b == inicio::BotonHero::ver;
    const std::string propia = _etiqueta_boton(b);
    const char* texto = b == inicio::BotonHero::ver ? "▶  Ver ahora" : b == inicio::BotonHero::mas ? "Más partidos" : "🔔  Recordarme";
    const Obj tags = Obj::lista({"hero", Obj(propia), "hero_botones"});
    h.boton(b).cuerpo = principal ? r({"-fill", Obj(C["rojo"]), "-outline", "", "-width", 1, "-tags", tags})
                                  : r({"-fill", Obj(C["bg3"]), "-outline", Obj(C["line"]), "-width", 1, "-tags", tags});
    h.boton(b).texto = _txt(0, 0, texto, F["bold"], principal ? C["sobre"] : C["blanco"], "center", {"hero", propia, "hero_botones"});
  }
  // Five dots are made in advance; the dot at position i asks for the match at index i.
  puntos_hero_.clear();
  for (int i = 0; i < 5; ++i)
    puntos_hero_.push_back(_lienzo({"create", "oval", 0, 0, 1, 1, "-fill", Obj(C["t3"]), "-outline", "", "-tags",
                                    Obj::lista({"hero", "hero_puntos", "hero_punto" + std::to_string(i)})})
                               .entero());
  for (const inicio::BotonHero b : inicio::BOTONES_HERO) {
    const Obj propia(_etiqueta_boton(b));
    dueno_->enlazar_lienzo(lienzo_, propia, "<Button-1>", [this, b](const tk::Evento&) {
      switch (b) {
        case inicio::BotonHero::ver: return _ver_hero();
        case inicio::BotonHero::mas: return _mas_partidos();
        case inicio::BotonHero::recordar: return _hero_rec();
      }
    });
    dueno_->enlazar_lienzo(lienzo_, propia, "<Enter>", [this, b](const tk::Evento&) { _btn_hover(b, true); });
    dueno_->enlazar_lienzo(lienzo_, propia, "<Leave>", [this, b](const tk::Evento&) { _btn_hover(b, false); });
  }
  for (std::size_t i = 0; i < puntos_hero_.size(); ++i) {
    const Obj t("hero_punto" + std::to_string(i));
    dueno_->enlazar_lienzo(lienzo_, t, "<Button-1>", [this, i](const tk::Evento&) { _hero_ir(i); });
    dueno_->enlazar_lienzo(lienzo_, t, "<Enter>", [this](const tk::Evento&) { _lienzo({"configure", "-cursor", "hand2"}); });
    dueno_->enlazar_lienzo(lienzo_, t, "<Leave>", [this](const tk::Evento&) { _lienzo({"configure", "-cursor", ""}); });
  }
  // A click on the match's own items opens it too. The buttons and dots do not carry
  // `hero_partido`, so pressing "Más partidos" or a dot does not also run this handler.
  dueno_->enlazar_lienzo(lienzo_, "hero_partido", "<Button-1>", [this](const tk::Evento&) {
    if (estado_hero_ == inicio::EstadoHero::partido) _ver_hero();
  });
}

// The tag is used both when the button's items are created and when they are bound, so both must
// get it from here.
std::string Inicio::_etiqueta_boton(inicio::BotonHero b) {
  switch (b) {
    case inicio::BotonHero::ver: return "hero_ver";
    case inicio::BotonHero::mas: return "hero_mas";
    case inicio::BotonHero::recordar: return "hero_recordar";
  }
  return {};
}

// Creates the fixed parts of one row: title, empty text, side masks and arrows. They share the tag
// `rotulos_<row>`, by which `_layout` shows or hides them together; the cards themselves carry the
// row's other tag, `f.tag`.
void Inicio::_crear_meta_fila(inicio::Fila k) {
  FilaInicio& f = filas_.at(k);
  const std::string palabra(inicio::etiqueta(k));
  const std::string mt = "rotulos_" + palabra;
  f.item_titulo = _txt(margen_, 0, std::string(TITULO(k)), F["titulo"], C["blanco"], "w", {mt});
  f.item_vacio = _txt(margen_, 0, std::string(VACIO_DE(k)), F["ui"], C["t3"], "w", {mt});
  // The masks are strips in the page's background colour over the left and right margins, so cards
  // that slide past the edge disappear beneath them. `_layout` gives them their real size.
  f.mascara_izq = _lienzo({"create", "rectangle", 0, 0, 1, 1, "-fill", Obj(C["bg"]), "-outline", "", "-tags", Obj::lista({mt, "mascaras"})})
                .entero();
  f.mascara_der = _lienzo({"create", "rectangle", 0, 0, 1, 1, "-fill", Obj(C["bg"]), "-outline", "", "-tags", Obj::lista({mt, "mascaras"})})
                .entero();
  for (const bool izq : {true, false}) {
    const char* glifo = izq ? "‹" : "›";
    const int paso = izq ? -1 : 1;
    const std::string propia = (izq ? "flecha_izq_" : "flecha_der_") + palabra;
    // Three tags with three uses: the first hides the arrow with its row, the second hides both
    // arrows when the cards fit, and the third binds this arrow alone.
    const std::vector<std::string> tags = {mt, "flechas_" + palabra, propia};
    const int cuerpo = app::rrect(lienzo_, 0, 0, 10, 10, 8, {"-fill", Obj(C["bg2"]), "-outline", Obj(C["line"]), "-tags",
                                                        Obj::lista(etiquetas(tags))});
    const int t = _txt(0, 0, glifo, F["medio"], C["blanco"], "center", tags);
    (izq ? f.flecha_izq : f.flecha_der) = cuerpo;
    (izq ? f.flecha_izq_texto : f.flecha_der_texto) = t;
    dueno_->enlazar_lienzo(lienzo_, Obj(propia), "<Button-1>", [this, k, p = paso](const tk::Evento&) { _fila_mover(k, p); });
    for (const bool dentro : {true, false}) {
      // The row is looked up when the event arrives, so the handler uses the item ids stored at
      // that time.
      dueno_->enlazar_lienzo(lienzo_, Obj(propia), dentro ? "<Enter>" : "<Leave>", [this, k, izq, dentro](const tk::Evento&) {
        const FilaInicio& r = filas_.at(k);
        _lienzo({"itemconfigure", izq ? r.flecha_izq : r.flecha_der, "-fill", Obj(C[dentro ? "bg3" : "bg2"])});
        _lienzo({"configure", "-cursor", dentro ? "hand2" : ""});
      });
    }
  }
  // Rows start hidden; `_layout` reveals those marked visible.
  _estado_items(Obj(mt), false);
}

// Starts from `hero_base_` and not from the current height, so repeated resizing does not build
// upon an already reduced value.
int Inicio::_hero_alto(int alto_cv) const { return inicio::hero_alto(app::ESC, alto_cv, hero_base_, dp(215)); }

// ---------------------------------------------------------------------------------------------
// Layout

void Inicio::_configure(const tk::Evento& e) {
  // A canvas this narrow has no usable layout; returning here keeps the last good width.
  if (e.w < 50) return;
  const int nuevo = _hero_alto(e.h);
  // Differences of up to 2 pixels are ignored: with a hero of 400, a new height of 402 changes
  // nothing and 403 is taken over.
  const bool cambio_alto = std::abs(nuevo - hero_h_) > 2;
  if (cambio_alto) hero_h_ = nuevo;
  // Same width, same hero height and a background already made: only the scroll region can differ,
  // so the costly layout is skipped. Its bottom is at least the window's height.
  if (std::abs(e.w - ancho_lienzo_) < 2 && foto_fondo_hero_ && !cambio_alto) {
    _lienzo({"configure", "-scrollregion", Obj::lista({0, 0, ancho_lienzo_, std::max(total_, e.h)})});
    return;
  }
  ancho_lienzo_ = e.w;
  _layout();
  // Dragging a window edge sends many events. Each one cancels the previous timer, so the
  // background is redone once, 120 ms after the last.
  job_ancho_.cancelar();
  job_ancho_ = dueno_->despues(120, [this] { _fondo_hero(); });
}

// Sum of the card widths plus the gaps between them. Five cards of 200 with a gap of 16 give 1000
// + 64 = 1064. The early return for an empty row also keeps `size() - 1` from wrapping around.
int Inicio::_ancho_fila(inicio::Fila k) const {
  const FilaInicio& f = filas_.at(k);
  if (f.cards.empty()) return 0;
  int w = 0;
  for (const auto& t : f.cards) w += t->w;
  return w + gap_ * static_cast<int>(f.cards.size() - 1);
}

void Inicio::_layout() {
  // Below 640 pixels the page is still laid out as 640 wide.
  const int Wl = std::max(ancho_lienzo_, 640);
  const int hx0 = margen_, hy0 = dp(6), hx1 = Wl - margen_, hy1 = dp(6) + hero_h_;
  caja_hero_ = {hx0, hy0, hx1, hy1};
  _lienzo({"coords", items_hero_.fondo, hx0, hy0});
  _esquinas_colocar();
  _forma(items_hero_.marco, hx0, hy0, hx1, hy1, dp(14));
  const int tx = hx0 + dp(40);
  const int D = dp(124);
  // `rc` is the midpoint between the crests, chosen so that the right one ends 60 units before the
  // hero's edge. At scale 1, rc = hx1 - 250; the right crest's centre is rc + 128 and its radius
  // 62, so it ends at rc + 190 = hx1 - 60.
  const double rc = hx1 - dp(60) - D - dp(66);
  centro_escudos_x_ = rc;
  diametro_escudo_ = D;
  // The text may run up to 24 units before the left crest. At scale 1 with rc = 900 and tx = 80
  // that is 900 - 124 - 66 - 24 - 80 = 606; the floor of 120 keeps the width positive in a narrow
  // window.
  ancho_texto_hero_ = std::max(120, static_cast<int>(rc - D - dp(66) - dp(24) - tx));
  const auto modo = inicio::modo_hero(hero_h_, hero_base_, dp(250));
  hero_compacto_ = modo != inicio::ModoHero::normal;
  // The mode's offsets are unscaled, so each one passes through `dp` where it is used.
  const auto o = inicio::desplazamientos(modo);
  ancho_texto_sin_escudos_ = std::max(120, static_cast<int>(rc - dp(76) - dp(24) - tx));
  const double cy = hy0 + dp(o.o_cy);
  _lienzo({"coords", items_hero_.logo_liga, tx, hy0 + dp(42)});
  _lienzo({"coords", items_hero_.titulo, tx, hy0 + dp(o.o_ti)});
  _lienzo({"coords", items_hero_.subtitulo, tx, hy0 + dp(o.o_su)});
  _lienzo({"coords", items_hero_.canales, tx, hy0 + dp(o.o_ca)});
  const double cx1 = rc - D / 2.0 - dp(66), cx2 = rc + D / 2.0 + dp(66);
  for (const auto& [tri, cx] : {std::pair{escudo_local_, cx1}, std::pair{escudo_visita_, cx2}}) {
    _lienzo({"coords", tri[0], cx - D / 2.0, cy - D / 2.0, cx + D / 2.0, cy + D / 2.0});
    _lienzo({"coords", tri[1], cx, cy});
    _lienzo({"coords", tri[2], cx, cy});
  }
  _lienzo({"coords", items_hero_.nombre_local, cx1, cy + D / 2.0 + dp(10)});
  _lienzo({"coords", items_hero_.nombre_visita, cx2, cy + D / 2.0 + dp(10)});
  _lienzo({"coords", items_hero_.centro, rc, cy});
  _lienzo({"coords", items_hero_.emoji, rc, cy});
  // Buttons are measured from the hero's bottom edge, while the texts are measured from its top,
  // so a change of height alters the space between them.
  const int by0 = hy1 - dp(o.o_b0), by1 = hy1 - dp(o.o_b1);
  x_texto_hero_ = tx;
  // Each start is the previous start plus its width and a gap of 14: 160 + 14 = 174, then 174 +
  // 150 + 14 = 338. Changing a width means changing the starts after it.
  for (const auto& [b, x0, w] : {std::tuple{inicio::BotonHero::ver, tx, dp(160)}, std::tuple{inicio::BotonHero::mas, tx + dp(174), dp(150)},
                                 std::tuple{inicio::BotonHero::recordar, tx + dp(338), dp(170)}}) {
    const ItemsBoton& boton = items_hero_.boton(b);
    _forma(boton.cuerpo, x0, by0, x0 + w, by1, dp(11));
    // Keeps the label above its button's body.
    _lienzo({"lower", boton.cuerpo, boton.texto});
    _lienzo({"coords", boton.texto, x0 + w / 2.0, (by0 + by1) / 2.0});
  }
  x_botones_hero_ = tx;
  // Dots 8 wide at a pitch of 14 leave 6 between them; at scale 1 the five reach from rc - 28 to
  // rc + 36.
  for (std::size_t n = 0; n < puntos_hero_.size(); ++n) {
    const double x = rc - dp(28) + static_cast<double>(n) * dp(14);
    _lienzo({"coords", puntos_hero_[n], x, hy1 - dp(30), x + dp(8), hy1 - dp(22)});
  }
  _forma(esqueleto_hero_[0], tx, hy0 + dp(36), tx + dp(110), hy0 + dp(56), dp(8));
  _forma(esqueleto_hero_[1], tx, hy0 + dp(84), tx + dp(330), hy0 + dp(116), dp(8));
  // The same box as the "Ver ahora" button, so the placeholder sits exactly where the button will
  // appear.
  _forma(esqueleto_hero_[2], tx, by0, tx + dp(160), by1, dp(8));
  _lienzo({"coords", esqueleto_hero_[3], cx1 - D / 2.0, cy - D / 2.0, cx1 + D / 2.0, cy + D / 2.0});
  _lienzo({"coords", esqueleto_hero_[4], cx2 - D / 2.0, cy - D / 2.0, cx2 + D / 2.0, cy + D / 2.0});
  _lienzo({"coords", items_hero_.vacio_titulo, tx, hy0 + dp(110)});
  _lienzo({"coords", items_hero_.vacio_texto, tx, hy0 + dp(146)});
  // Centres a poster 230 high, but never closer than 14 to the top: a hero of 400 gives 85, while
  // one of 250 would give 10 and gets 14.
  _lienzo({"coords", items_hero_.poster, hx1 - dp(60), hy0 + std::max(dp(14), (hy1 - hy0 - dp(230)) / 2)});
  _hero_estado(estado_hero_, true);
  // The match is set again because the text widths computed above may have changed. The index is
  // clamped in case the list is now shorter, and the check for an empty list protects `size() -
  // 1`.
  if (estado_hero_ == inicio::EstadoHero::partido && !hero_.empty()) _hero_poner(hero_[std::min(indice_hero_, hero_.size() - 1)]);

  // `y` is the running top of the next row. A hidden row leaves it untouched and so takes up no
  // space.
  int y = hy1 + dp(34);
  for (const auto& fd : FILAS) {
    const inicio::Fila k = fd.fila;
    const std::string palabra(inicio::etiqueta(k));
    FilaInicio& f = filas_.at(k);
    const Obj mt("rotulos_" + palabra);
    if (!f.visible) {
      _estado_items(mt, false);
      continue;
    }
    _estado_items(mt, true);
    // The empty text needs both no cards and no placeholder; while a row is loading, the
    // placeholder stands there instead.
    _lienzo({"itemconfigure", f.item_vacio, "-state", f.cards.empty() && !f.esqueleto ? "normal" : "hidden"});
    _lienzo({"coords", f.item_titulo, margen_, y + dp(12)});
    _lienzo({"coords", f.item_vacio, margen_, y + dp(56)});
    const int y0 = y + dp(40);
    // Cards are shifted by the difference, which keeps their horizontal slide and their places
    // relative to each other. With f.y = 500 and y0 = 460 they move by -40. `f.y` must be updated
    // with every move, or the next layout would shift them wrongly.
    if (y0 != f.y) {
      _lienzo({"move", Obj(f.tag), 0, y0 - f.y});
      f.y = y0;
    }
    _lienzo({"coords", f.mascara_izq, 0, y0 - dp(6), margen_, y0 + f.h + dp(6)});
    _lienzo({"coords", f.mascara_der, Wl - margen_, y0 - dp(6), Wl, y0 + f.h + dp(6)});
    _mascaras_escena(f, y0 - dp(6), y0 + f.h + dp(6), Wl, margen_);
    // The furthest the row may slide, zero or negative. With a width of 1280, margins of 40 and
    // 1500 of cards it is 1280 - 80 - 1500 = -300; a row that fits gives 0.
    f.desliz_tope = std::min(0.0, static_cast<double>(Wl - 2 * margen_ - _ancho_fila(k)));
    for (const auto& [cuerpo, glifo, x] :
         {std::tuple{f.flecha_izq, f.flecha_izq_texto, Wl - margen_ - dp(66)}, std::tuple{f.flecha_der, f.flecha_der_texto, Wl - margen_ - dp(30)}}) {
      _forma(cuerpo, x, y + 1, x + dp(30), y + dp(25), dp(8));
      _lienzo({"lower", cuerpo, glifo});
      _lienzo({"coords", glifo, x + dp(15), y + dp(12)});
    }
    // Arrows appear only when the cards overflow by more than one pixel.
    _estado_items(Obj("flechas_" + palabra), f.desliz_tope < -1);
    if (!f.cards.empty() || f.esqueleto) {
      _lienzo({"raise", f.mascara_izq, Obj(f.tag)});
      _lienzo({"raise", f.mascara_der, Obj(f.tag)});
    }
    y = y0 + f.h + dp(34);
  }
  _lienzo({"raise", "mascaras"});
  total_ = y + dp(10);
  // The height is read from Tk because a layout can also start without a resize event. The region
  // is never shorter than the window.
  const int alto = tk::llamar({"winfo", "height", Obj(lienzo_)}).entero();
  _lienzo({"configure", "-scrollregion", Obj::lista({0, 0, Wl, std::max(total_, alto)})});
  // The ring asked for by `mostrar` can only be lit now that the rows have their places.
  // `aro_sin_tecla_` records that no key lit it, which lets `_tic_hero` keep rotating the matches.
  if (encender_luego_ && !con_teclado_) {
    foco_encender();
    aro_sin_tecla_ = con_teclado_;
  }
  // These come last because the place under the ring may have moved or gone in this layout.
  _foco_validar();
  _foco_pintar();
}

// ---------------------------------------------------------------------------------------------
// Visibility and clocks

void Inicio::mostrar() {
  activo_ = true;
  // A new generation: timer callbacks armed earlier carry the old number and return without
  // acting.
  ++gen_;
  con_teclado_ = false;
  // With the keyboard in the content, the page shows where it is from its first frame (the
  // first place drawn takes the ring), not from the first key.
  encender_luego_ = app_.controles() && app_.controles()->zona() == teclado::Zona::contenido &&
                    !app_.controles()->zona_player();
  foco_.reset();
  _reconstruir_locales();
  // The width is taken straight from Tk, since showing the page need not bring a resize event. It
  // must be set before the background and the layout, which use it.
  ancho_lienzo_ = std::max(tk::llamar({"winfo", "width", Obj(lienzo_)}).entero(), 700);
  _fondo_hero();
  if (!tarjetas_) {
    _pintar_esqueletos();
  } else {
    _pintar_datos();
  }
  _layout();
  _lienzo({"yview", "moveto", 0});
  meta_scroll_ = 0.0;
  // The guide is requested when there is none or it is over 1800 seconds old: one from 1700
  // seconds ago is kept, one from 1801 is asked for again.
  if (espn_.lista == nullptr || plataforma::segundos_epoca() - espn_.ts > 1800) entradas_guia(hora_chile::hoy());
  recalcular();
  _programar(false);
  despertar_escena();
  const int g = gen_;
  job_vod_.cancelar();
  // The film and series rows wait 900 ms, so the page can appear first. Leaving it before then
  // cancels the load, and the generation check backs that up.
  job_vod_ = relojes_->despues(900, [this, g] {
    if (g == gen_) _home_cargar_vod();
  });
}

// Cancels the four page timers and also raises the generation, so that a callback which still runs
// finds itself outdated.
void Inicio::ocultar() {
  activo_ = false;
  ++gen_;
  con_teclado_ = false;
  encender_luego_ = false;
  _foco_quitar();
  dibujado_.reset();
  for (tk::Temporizador* j : {&job_hero_, &job_marcadores_, &job_pulso_, &job_vod_}) j->cancelar();
}

bool Inicio::relojes_armados() const {
  return job_hero_.pendiente() || job_marcadores_.pendiente() || job_pulso_.pendiente() || job_vod_.pendiente();
}

// The cheap flags are tested first, and the canvas's existence before `winfo ismapped`, which
// raises an error for a window that is gone.
bool Inicio::_visible() const {
  return activo_ && app_.navegacion()->seccion() == Seccion::inicio && tk::existe(lienzo_) &&
         tk::llamar({"winfo", "ismapped", Obj(lienzo_)}).booleano();
}

// Restarts the clocks with a full interval. With `solo_hero` only the rotation restarts, leaving
// the score and pulse clocks at their own pace. Cancelling first keeps a single chain per clock.
void Inicio::_programar(bool solo_hero) {
  const int g = gen_;
  job_hero_.cancelar();
  job_hero_ = relojes_->despues(ROTAR_MS, [this, g] { _tic_hero(g); });
  if (solo_hero) return;
  job_marcadores_.cancelar();
  job_pulso_.cancelar();
  job_marcadores_ = relojes_->despues(MARCADORES_MS, [this, g] { _tic_marcadores(g); });
  job_pulso_ = relojes_->despues(PULSO_MS, [this, g] { _tic_pulso(g); });
}

// Called when a placeholder may need the pulse. The test for a pending timer prevents a second
// chain, which would blink twice as fast.
void Inicio::_pulso_armar() {
  if (!activo_ || job_pulso_.pendiente()) return;
  const int g = gen_;
  job_pulso_ = relojes_->despues(PULSO_MS, [this, g] { _tic_pulso(g); });
}

void Inicio::_tic_hero(int g) {
  if (g != gen_) return;
  // Rearmed before the tests below, so a hidden page or a resting pointer only skips this turn and
  // does not end the rotation.
  job_hero_ = relojes_->despues(ROTAR_MS, [this, g] { _tic_hero(g); });
  if (!_visible()) return;
  if (hero_.size() < 2 || estado_hero_ != inicio::EstadoHero::partido || _mouse_en_hero()) return;
  // The rotation holds still while the user has the keyboard on the hero, so the match does not
  // change under the ring; a ring lit without a key does not count.
  if (con_teclado_ && foco_ && foco_->en_hero() && !aro_sin_tecla_) return;
  // The remainder wraps around: with five matches, index 4 is followed by 0.
  _hero_ir((indice_hero_ + 1) % hero_.size());
}

// `canvasy 0` gives the canvas coordinate at the window's top, which turns the pointer's height
// into page coordinates: scrolled by 300, a pointer at 100 is at 400. Without a known pointer or a
// living canvas the answer is no.
bool Inicio::_mouse_en_hero() const {
  if (!puntero_) return false;
  const auto arriba = tk::llamar_si_vive({Obj(lienzo_), "canvasy", 0});
  if (!arriba) return false;
  const int x = puntero_->first;
  const double y = puntero_->second + arriba->real();
  return x >= caja_hero_[0] && x <= caja_hero_[2] && y >= caja_hero_[1] && y <= caja_hero_[3];
}

void Inicio::_tic_marcadores(int g) {
  if (g != gen_) return;
  job_marcadores_ = relojes_->despues(MARCADORES_MS, [this, g] { _tic_marcadores(g); });
  if (_visible()) {
    recalcular();
  } else {
    // No work is done for a page that is not visible; the missed update is noted and
    // `al_restaurar` makes up for it.
    atrasado_ = true;
  }
}

// The debt is cleared only when the page is really visible; otherwise it stays for a later call.
// However many updates were missed, one recalculation settles them.
void Inicio::al_restaurar() {
  if (atrasado_ && _visible()) {
    atrasado_ = false;
    recalcular();
  }
}

void Inicio::_tic_pulso(int g) {
  if (g != gen_) return;
  bool alguna = estado_hero_ == inicio::EstadoHero::cargando;
  for (const auto& [k, f] : filas_) alguna = alguna || f.esqueleto;
  // With no placeholder left the pulse sleeps; the next placeholder wakes it.
  if (!alguna) return;
  job_pulso_ = relojes_->despues(PULSO_MS, [this, g] { _tic_pulso(g); });
  // The chain goes on while the page is out of sight, but the colour stays as it is.
  if (!_visible()) return;
  pulso_ = !pulso_;
  // One call on the shared tag recolours all placeholder shapes, hero and rows alike, so they
  // blink in step.
  _lienzo({"itemconfigure", "esqueleto", "-fill", pulso_ ? ui::mezcla_color(C["bg3"], C["bg2"], 0.55) : C["bg3"]});
}

// An inactive page ignores new data, because `mostrar` recalculates anyway.
void Inicio::datos_nuevos() {
  if (activo_) recalcular();
}
