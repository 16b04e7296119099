// The home's cards: a row's keep-or-rebuild, card construction and the fill that writes only
// what changed, the see-all card, hover, the reminder bell and the click; the hero's buttons
// and its reminder.
//
// Every card tag is bound once to one dispatcher command with the tag as its argument; the
// dispatcher finds the card in `por_tag_`. A rebuilt row binds the same tags again to the same
// script, so rebuilds make no Tcl command and no binding line.
#include "inicio/ventana/inicio.h"

#include "app/constantes.h"
#include "app/ventana/app.h"
#include "perfiles/ventana/recordatorios.h"
#include "app/ventana/dibujo.h"
#include "app/ventana/escala.h"
#include "app/ventana/imagenes.h"
#include "catalogo/claves.h"
#include "deportes/ventana/pagina_guia.h"
#include "deportes/hora_chile.h"
#include "inicio/ventana/detalle.h"
#include "reproduccion/ventana/supervision.h"
#include "ui/estilo.h"
#include "ui/mezcla.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <cstddef>
#include <string_view>

using app::C;
using app::dp;
using app::F;
using tk::Obj;

// ---------------------------------------------------------------------------------------------
// Match values

// Sides without a scoreboard crest take the one the sports guide's crest directory knows.
inicio::Vista Inicio::_vista(const inicio::EntradaPartido& t) const {
  return inicio::vista(t, [this](std::string_view nombre, std::string_view rival) {
    // The guide may not exist; the lookup then answers with an empty string.
    return app_.guia() ? app_.guia()->buscar_escudo(nombre, rival) : std::string();
  });
}

// ---------------------------------------------------------------------------------------------
// The dispatcher

namespace {

// The X event each card event comes from; the menu also passes where the pointer is.
struct EnlaceTarjeta {
  Inicio::EventoTarjeta ev;
  std::string_view secuencia;
  // When set, the script ends in %X %Y, which Tk replaces with the pointer's screen position as
  // the event fires.
  bool xy = false;
};
constexpr std::array<EnlaceTarjeta, 8> ENLACES_TARJETA = {{
    {Inicio::EventoTarjeta::entra, "<Enter>"},
    {Inicio::EventoTarjeta::sale, "<Leave>"},
    {Inicio::EventoTarjeta::clic, "<Button-1>"},
    {Inicio::EventoTarjeta::todos, "<Button-1>"},
    {Inicio::EventoTarjeta::campana, "<Button-1>"},
    {Inicio::EventoTarjeta::campana_entra, "<Enter>"},
    {Inicio::EventoTarjeta::campana_sale, "<Leave>"},
    {Inicio::EventoTarjeta::menu, "<Button-3>", true},
}};
// Runs at compile time. Swapping the first two rows, for instance, would put number 1 at position
// 0 and stop the build, instead of binding leave where enter was asked for.
constexpr bool enlaces_en_orden() {
  for (std::size_t i = 0; i < ENLACES_TARJETA.size(); ++i)
    if (static_cast<std::size_t>(ENLACES_TARJETA[i].ev) != i) return false;
  return true;
}
static_assert(enlaces_en_orden(), "a card event's row stands at its number");

}  // namespace

// Makes the shared Tcl command at the first binding and reuses its words afterwards. The script is
// those words, then the event number, then the tag; for the menu, number 7, the two pointer
// coordinates follow.
void Inicio::_enlazar_tarjeta(const std::string& tag, EventoTarjeta ev) {
  if (despacho_.empty())
    despacho_ = dueno_->script_args([this](const std::vector<Obj>& a) {
                         _tarjeta_evento(a);
                         return Obj();
                       }).elementos();
  const auto& enlace = ENLACES_TARJETA.at(static_cast<std::size_t>(ev));
  // The script carries the event as its number, which the dispatcher turns back into the type.
  std::vector<Obj> palabras = despacho_;
  palabras.emplace_back(static_cast<int>(ev));
  palabras.emplace_back(tag);
  // Building the script as a Tcl list quotes the words, so a tag with a space would still arrive
  // as one argument.
  std::string script = Obj::lista(palabras).str();
  if (enlace.xy) script += " %X %Y";
  // Without "+": binding the tag again replaces its script, which is the same text.
  _lienzo({"bind", Obj(tag), Obj(enlace.secuencia), Obj(script)});
}

// Receives the event number, the tag and, for the menu, x and y. Bad numbers are dropped, and so
// are tags without a card, as can happen when an event arrives after its row was rebuilt.
void Inicio::_tarjeta_evento(const std::vector<Obj>& a) {
  if (a.size() < 2) return;
  const int n = a[0].entero();
  if (n < 0 || static_cast<std::size_t>(n) >= ENLACES_TARJETA.size()) return;
  auto it = por_tag_.find(a[1].str());
  if (it == por_tag_.end()) return;
  const Tarjeta t = it->second;  // the action may rebuild the row
  switch (static_cast<EventoTarjeta>(n)) {
    case EventoTarjeta::entra: _card_hover(t, true); break;
    case EventoTarjeta::sale: _card_hover(t, false); break;
    case EventoTarjeta::clic: _card_click(t); break;
    case EventoTarjeta::todos: _mas_partidos(); break;
    case EventoTarjeta::campana: _card_rec(t); break;
    case EventoTarjeta::campana_entra: _lienzo({"configure", "-cursor", "hand2"}); break;
    case EventoTarjeta::campana_sale:
      // The bell lies over its card without the card tag: leaving it may leave the card too,
      // and no leave of the card would follow.
      if (tarjeta_bajo_puntero_ == t) _card_hover(t, false);
      // If the card still counts as under the pointer, the hand cursor stays, because the card
      // itself can be clicked. Otherwise the bell's own hand has to be cleared here.
      if (tarjeta_bajo_puntero_ != t) _lienzo({"configure", "-cursor", ""});
      break;
    case EventoTarjeta::menu:
      // The menu gets its own copy of the catalogue item, so it does not depend on the card
      // surviving a rebuild while it is open.
      if (a.size() < 4) break;
      app_.supervision()->menu_seguir(std::make_shared<const ItemCatalogo>(t->item.registro),
                                      {a[2].entero(), a[3].entero()});
      break;
  }
}

// ---------------------------------------------------------------------------------------------
// Construction

Inicio::Tarjeta Inicio::_card_crear(inicio::Fila k, inicio::TipoTarjeta tipo, int x, int y, int i, ItemFila it) {
  // Creates the canvas items with empty texts and placeholder pictures, records their ids by role
  // and leaves the content to _card_set at the end. Later items lie over earlier ones, so the
  // background comes first. The x received already includes the row's slide.
  FilaInicio& f = filas_.at(k);
  const Tam s = tam_de(tipo);
  // Checked before anything is drawn, so a kind without a size leaves no stray items on the
  // canvas.
  if (s.ancho <= 0) throw std::out_of_range("tarjeta sin tamaño: " + std::to_string(static_cast<int>(tipo)));
  auto t = std::make_shared<TarjetaInicio>();
  // The key has to be read before the item is moved into the card below.
  t->key = it.key;
  // The tag comes from the position and not from the key, so a rebuilt row uses the same tags
  // again.
  t->tag = f.tag + "_" + std::to_string(i);
  t->fila = k;
  t->tipo = tipo;
  t->w = s.ancho;
  // The place without the slide: with a margin of 40, cards of 200 and a gap of 10, card 2 stands
  // at 460. Readers add the row's slide themselves.
  t->x = margen_ + i * (tam_de(f.tipo).ancho + gap_);
  t->item = std::move(it);
  const std::vector<std::string> tags = {f.tag, t->tag};
  const Obj lt = Obj::lista({Obj(f.tag), Obj(t->tag)});
  auto& ids = t->ids;
  const int w = s.ancho, h = s.alto, mitad = w / 2;
  ids[RolTarjeta::fondo] = app::rrect(lienzo_, x, y, x + w, y + h, dp(12),
                         {"-fill", Obj(C["bg2"]), "-outline", Obj(C["line"]), "-width", 1, "-tags", lt});
  if (tipo == inicio::TipoTarjeta::partido) {
    ids[RolTarjeta::insignia] = app::rrect(lienzo_, x + dp(14), y + dp(14), x + dp(80), y + dp(33), dp(5),
                              {"-fill", Obj(C["bg3"]), "-outline", "", "-tags", lt});
    ids[RolTarjeta::insignia_texto] = _txt(x + dp(47), y + dp(24), "", F["small_b"], C["blanco"], "center", tags);
    ids[RolTarjeta::competicion] = _txt(x + dp(90), y + dp(24), "", F["small"], C["t3"], "w", tags);
    // The two crests mirror each other around the card's middle. Both sides run through the same
    // code, with the roles to fill taken from LADOS.
    for (const auto& [lado, dx] : {std::pair{LADOS[0], -dp(66)}, std::pair{LADOS[1], dp(66)}}) {
      const auto [o, img, ini] = _ovalo_escudo(x + mitad + dx, y + dp(80), dp(58), tags);
      ids[lado.ovalo] = o;
      ids[lado.escudo] = img;
      ids[lado.siglas] = ini;
    }
    // This text and the emoji below share one spot; _card_set shows one and hides the other.
    ids[RolTarjeta::centro] = _txt(x + mitad, y + dp(80), "VS", F["medio"], C["t3"], "center", tags);
    ids[RolTarjeta::emoji] = _txt(x + mitad, y + dp(80), "", F["emoji_s"], C["blanco"], "center", tags);
    ids[RolTarjeta::nombre] = _txt(x + dp(14), y + dp(130), "", F["bold"], C["blanco"], "w", tags);
    ids[RolTarjeta::estado] = _txt(x + dp(14), y + dp(152), "", F["small"], C["t3"], "w", tags);
    // The bell lacks the card tag: pressing it never reaches the card.
    const std::string campana = t->tag + "_rec";
    // The bell still carries the row tag, so it slides with the row and is deleted with it.
    ids[RolTarjeta::campana] = _txt(x + w - dp(20), y + dp(24), "", F["bold"], C["t3"], "center", {f.tag, campana});
    _enlazar_tarjeta(campana, EventoTarjeta::campana);
    _enlazar_tarjeta(campana, EventoTarjeta::campana_entra);
    _enlazar_tarjeta(campana, EventoTarjeta::campana_sale);
    // The bell's tag leads to the same card, which is how the dispatcher finds the match from a
    // press on the bell.
    por_tag_[campana] = t;
  } else if (tipo == inicio::TipoTarjeta::canal) {
    ids[RolTarjeta::caja] = app::rrect(lienzo_, x + dp(14), y + dp(14), x + dp(78), y + dp(78), dp(10),
                             {"-fill", Obj(C["bg3"]), "-outline", "", "-tags", lt});
    ids[RolTarjeta::iniciales] = _txt(x + dp(46), y + dp(46), "", F["medio"], C["t2"], "center", tags);
    // The picture item exists from the start with an empty image, over the initials. A picture
    // that arrives later just changes its image option.
    ids[RolTarjeta::imagen] = _lienzo({"create", "image", x + dp(46), y + dp(46), "-anchor", "center", "-image", Obj(vacio_->nombre()),
                    "-tags", lt})
                     .entero();
    ids[RolTarjeta::nombre] = _txt(x + dp(90), y + dp(28), "", F["bold"], C["blanco"], "w", tags);
    ids[RolTarjeta::linea] = _txt(x + dp(90), y + dp(50), "", F["small"], C["t3"], "w", tags);
    ids[RolTarjeta::jugar] = _txt(x + w - dp(16), y + h - dp(20), app::ic("play"), F["icon"], C["rojo"], "e", tags);
    ids[RolTarjeta::nombre_bajo] = _txt(x + dp(14), y + dp(92), "", F["small"], C["t2"], "w", tags);
  } else {
    ids[RolTarjeta::caja] = app::rrect(lienzo_, x + dp(4), y + dp(4), x + w - dp(4), y + dp(190), dp(8),
                             {"-fill", Obj(C["bg3"]), "-outline", "", "-tags", lt});
    ids[RolTarjeta::iniciales] = _txt(x + mitad, y + dp(97), "", F["grande"], C["t3"], "center", tags);
    ids[RolTarjeta::imagen] = _lienzo({"create", "image", x + mitad, y + dp(97), "-anchor", "center", "-image", Obj(vacio_->nombre()),
                    "-tags", lt})
                     .entero();
    ids[RolTarjeta::nombre] = _txt(x + dp(6), y + dp(204), "", F["bold"], C["blanco"], "w", tags);
    ids[RolTarjeta::linea] = _txt(x + dp(6), y + dp(224), "", F["small"], C["t3"], "w", tags);
  }
  _enlazar_tarjeta(t->tag, EventoTarjeta::entra);
  _enlazar_tarjeta(t->tag, EventoTarjeta::sale);
  _enlazar_tarjeta(t->tag, EventoTarjeta::clic);
  // The context menu belongs to the continuar row alone; on other rows a right click on a card has
  // no binding.
  if (k == inicio::Fila::continuar) _enlazar_tarjeta(t->tag, EventoTarjeta::menu);
  por_tag_[t->tag] = t;
  // Must come after the ids are recorded, since the fill looks roles up with at(), which throws
  // for a missing one.
  _card_set(t);
  return t;
}

// Top left corner of the card as it is drawn now, slide included. It takes the minimum over the
// points, so their order does not matter, and gives 0, 0 when the item has gone.
std::pair<double, double> Inicio::_xy(const TarjetaInicio& t) const {
  const auto xy = _lienzo({"coords", t.ids.at(RolTarjeta::fondo)}).elementos();
  if (xy.size() < 2) return {0, 0};
  double x = xy[0].real(), y = xy[1].real();
  for (std::size_t i = 0; i + 1 < xy.size(); i += 2) {
    x = std::min(x, xy[i].real());
    y = std::min(y, xy[i + 1].real());
  }
  return {x, y};
}

// ---------------------------------------------------------------------------------------------
// The fill

void Inicio::_card_set(const Tarjeta& t) {
  using Opciones = std::vector<std::pair<std::string, std::string>>;
  // Writes a role's options only when they differ from the last write.
  const auto poner = [&](RolTarjeta rol, Opciones op) {
    auto it = t->escrito.find(rol);
    // Compares the whole list, names, values and order, so a role should be written with its
    // options in a fixed order. An option left out of a call keeps its last value in Tk.
    if (it != t->escrito.end() && it->second == op) return;
    std::vector<Obj> a = {Obj(lienzo_), "itemconfigure", t->ids.at(rol)};
    for (const auto& [k, v] : op) {
      a.emplace_back(k);
      a.emplace_back(v);
    }
    // The options are moved out only after the command has been built from them.
    t->escrito[rol] = std::move(op);
    tk::llamar(a);
  };
  // Called by the picture services when what this run asked for is ready or failed.
  const std::function<void()> llego = [this, vida = app::Vigia(vida_), wt = std::weak_ptr<TarjetaInicio>(t)] {
    // The home itself is checked first, because the rest uses this. The card is held weakly, so a
    // waiting picture does not keep it alive, and vivo tells a card still in its row from one that
    // was replaced but is still referenced somewhere.
    if (!vida.vivo()) return;
    const Tarjeta t = wt.lock();
    if (t && t->vivo) _card_set(t);
  };
  const std::string vacio = vacio_->nombre();

  if (t->tipo == inicio::TipoTarjeta::partido) {
    if (!t->item.partido) return;
    const inicio::EntradaPartido& p = *t->item.partido;
    const inicio::Vista v = _vista(p);
    const bool sin_senal = p.canales.empty();
    // Read from the canvas and not from t->x, because the badge is redrawn where the row has slid
    // to.
    const auto [x0, y0] = _xy(*t);
    // The badge text is dimmed when the match has no channels, unless its state is in.
    poner(RolTarjeta::insignia_texto, {{"-text", v.badge}, {"-fill", C[!sin_senal || v.estado == relevancia::Estado::in ? v.badge_fg : "t2"]}});
    // Worked out again at each fill, since it depends on today's date and the time. An empty value
    // hides the bell's text and makes _card_rec do nothing.
    t->recordatorio = inicio::clave_recordatorio(v.estado, p.e.hora, p.e.evento, hora_chile::hoy(), hora_chile::minutos());
    const bool activo_rec = t->recordatorio && app_.recordatorios()->rec_activo(*t->recordatorio);
    // A one-colour bell: the colour emoji would draw the same whatever its fill, which is what
    // tells a marked reminder from an unmarked one.
    poner(RolTarjeta::campana, {{"-text", t->recordatorio ? "\U0001F56D" : ""}, {"-fill", C[activo_rec ? "rojo_h" : "t3"]}});
    // The badge follows its text, with 9 units of air on both sides. At scale 1 a text of 40 gives
    // 58: its centre falls at 14 + 29 = 43 and the competition starts at 14 + 58 + 8 = 80.
    const int bw = tk::medir(Obj(F["small_b"]), v.badge) + dp(18);
    const std::string color = C[v.badge_bg];
    // The rounded shape is drawn for one width, so a change of width or colour means a new item.
    // The usual refill changes neither and skips this.
    if (bw != t->ancho_insignia || color != t->color_insignia) {
      t->ancho_insignia = bw;
      t->color_insignia = color;
      _lienzo({"delete", t->ids.at(RolTarjeta::insignia)});
      // The new item needs both tags again: the row's to slide and be deleted with it, the card's
      // to react to the pointer.
      t->ids[RolTarjeta::insignia] = app::rrect(lienzo_, x0 + dp(14), y0 + dp(14), x0 + dp(14) + bw, y0 + dp(33), dp(5),
                                   {"-fill", Obj(color), "-outline", "", "-tags", Obj::lista({Obj(filas_.at(t->fila).tag), Obj(t->tag)})});
      // A new item starts on top of the stack and would cover its own text.
      _lienzo({"lower", t->ids[RolTarjeta::insignia], t->ids.at(RolTarjeta::insignia_texto)});
      _lienzo({"coords", t->ids.at(RolTarjeta::insignia_texto), x0 + dp(14) + bw / 2.0, y0 + dp(24)});
      _lienzo({"coords", t->ids.at(RolTarjeta::competicion), x0 + dp(14) + bw + dp(8), y0 + dp(24)});
    }
    const std::string comp = v.tu ? "★ " + v.comp : v.comp;
    // What is left for the name after the badge: with a card of 300 and a badge of 58, 300 - 14 -
    // 58 - 8 - 12 = 208.
    poner(RolTarjeta::competicion, {{"-text", app::recortar(comp, F["small"], t->w - dp(14) - bw - dp(8) - dp(12))},
                   {"-fill", C[v.tu ? "rojo_h" : "t3"]}});
    poner(RolTarjeta::nombre, {{"-text", app::recortar(v.titulo, F["bold"], t->w - dp(28))}, {"-fill", C[sin_senal ? "t2" : "blanco"]}});
    poner(RolTarjeta::estado, {{"-text", app::recortar(inicio::linea_estado(v.sub, v.can, sin_senal), F["small"], t->w - dp(28))}});
    const std::string st = v.cara ? "normal" : "hidden";
    for (const auto& [lado, url] : {std::pair{LADOS[0], v.logo1}, std::pair{LADOS[1], v.logo2}}) {
      std::shared_ptr<tk::Foto> esc;
      if (!url.empty() && v.cara) esc = app_.foto_escudo(url, dp(44), llego);
      poner(lado.ovalo, {{"-state", st}});
      // The card shares ownership of the picture, because the canvas item refers to it just by
      // name.
      t->fotos[lado.escudo] = esc;
      poner(lado.escudo, {{"-image", esc ? esc->nombre() : vacio}, {"-state", st}});
      poner(lado.siglas, {{"-text", v.cara ? std::string(app::SIN_ESCUDO) : ""}, {"-state", esc || !v.cara ? "hidden" : "normal"}});
    }
    std::string mid = "VS", fuente = F["medio"];
    if (v.mid != "VS") {
      const std::vector<std::string> fs = {F["score_s"], F["medio"], F["bold"], F["small_b"]};
      // Finds a font from the list, and possibly a rearranged text, for a score within 66 by 62
      // units. The index it returns refers to fs, so the list handed to the measuring functions
      // and the one read below must be the same.
      const auto [txt, i] = inicio::marcador_cabe(
          v.mid, fs.size(), [&](std::size_t f, std::string_view s) { return tk::medir(Obj(fs[f]), s); },
          [&](std::size_t f) { return tk::alto_linea(Obj(fs[f])); }, dp(74) - dp(8), dp(62));
      mid = txt;
      fuente = fs[i];
    }
    poner(RolTarjeta::centro, {{"-text", mid},
                  {"-state", st},
                  {"-font", fuente},
                  {"-justify", "center"},
                  {"-fill", C[v.mid == "VS" ? "t3" : "blanco"]}});
    poner(RolTarjeta::emoji, {{"-text", v.emoji}, {"-state", v.cara ? "hidden" : "normal"}});
    return;
  }

  const bool poster = t->tipo == inicio::TipoTarjeta::poster;
  const app::TamImagen tam = app::TamImagen::lado(poster ? dp(190) : dp(60));
  const ItemCatalogo& r = t->item.registro;
  const TipoItem tt = r.tipo();
  const std::string nombre = inicio::nombre_tarjeta(tt, r.nombre());
  std::string url(r.icono());
  // Films and series on posters can fall back on another picture when theirs is missing, marked as
  // broken or failed at this size. The fallback may come back empty now and arrive later through
  // llego.
  if (poster && (tt == TipoItem::pelicula || tt == TipoItem::serie)) {
    const bool rota = app_.es_rota(url);
    if (url.empty() || rota || app_.imagenes()->estado(url, tam) == app::CacheImagenes::Estado::fallida) {
      const std::string respaldo = app_.detalle()->respaldo_celda(r, llego);
      if (!respaldo.empty()) {
        url = respaldo;
      } else if (rota) {
        // An address known to be broken is not requested again; with no address the card shows its
        // initials. One that merely failed is kept.
        url.clear();
      }
    }
  }
  std::shared_ptr<tk::Foto> foto;
  if (!url.empty()) foto = app_.imagen(url, tam, llego);
  t->fotos[RolTarjeta::imagen] = foto;
  poner(RolTarjeta::imagen, {{"-image", foto ? foto->nombre() : vacio}});
  // A loaded picture clears the initials, which would otherwise show through its transparent
  // parts.
  poner(RolTarjeta::iniciales, {{"-text", foto ? "" : poster ? ui::siglas_de(nombre) : inicio::inicial_canal(nombre)}});
  if (poster) {
    poner(RolTarjeta::nombre, {{"-text", app::recortar(nombre, F["bold"], t->w - dp(10))}});
    poner(RolTarjeta::linea, {{"-text", inicio::texto_rating(r.nota()).value_or("")}});
  } else {
    // The text starts 90 units in, so taking off 112 leaves 22 free at the right edge.
    poner(RolTarjeta::nombre, {{"-text", app::recortar(nombre, F["bold"], t->w - dp(112))}});
    poner(RolTarjeta::linea, {{"-text", app::recortar(t->item.sub, F["small"], t->w - dp(112))}});
    poner(RolTarjeta::nombre_bajo, {{"-text", ""}});
  }
}

// ---------------------------------------------------------------------------------------------
// See-all card, hover, bell, click

Inicio::Tarjeta Inicio::_card_todos(inicio::Fila k, int x, int y, std::size_t) {
  // Built like the other cards but with fixed content: only the background gets a role, and
  // _card_set is not run on it. The tag ends in a word where other cards have a number, so the two
  // cannot clash.
  const FilaInicio& f = filas_.at(k);
  const Tam s = tam_de(inicio::TipoTarjeta::todos);
  auto t = std::make_shared<TarjetaInicio>();
  t->key = std::string(inicio::CLAVE_TODOS);
  t->tag = f.tag + "_todos";
  t->fila = k;
  t->tipo = inicio::TipoTarjeta::todos;
  t->w = s.ancho;
  // The x received includes the slide; taking it off keeps t->x in the same terms as in
  // _card_crear.
  t->x = x - f.desliz;
  t->item.key = t->key;
  // _activar reads this mark to open the match list instead of treating the card as a catalogue
  // item.
  t->item.todos = true;
  const std::vector<std::string> tags = {f.tag, t->tag};
  t->ids[RolTarjeta::fondo] = app::rrect(lienzo_, x, y, x + s.ancho, y + s.alto, dp(12),
                            {"-fill", Obj(C["bg2"]), "-outline", Obj(C["line"]), "-width", 1, "-tags",
                             Obj::lista({Obj(f.tag), Obj(t->tag)})});
  _txt(x + s.ancho / 2.0, y + s.alto / 2.0 - dp(12), "›", F["grande"], C["rojo"], "center", tags);
  _txt(x + s.ancho / 2.0, y + s.alto / 2.0 + dp(22), "Ver todos los\npartidos", F["bold"], C["blanco"], "center", tags,
       {"-justify", "center"});
  _enlazar_tarjeta(t->tag, EventoTarjeta::entra);
  _enlazar_tarjeta(t->tag, EventoTarjeta::sale);
  _enlazar_tarjeta(t->tag, EventoTarjeta::todos);
  por_tag_[t->tag] = t;
  return t;
}

void Inicio::_card_hover(const Tarjeta& t, bool dentro) {
  // In keyboard mode the pointer lights nothing, and the focused card keeps its look when the
  // pointer leaves it. Another card that was lit before can still be cleared.
  if (con_teclado_ && (dentro || _es_foco(*t))) return;
  if (!dentro) {
    // Moving onto an item over the card (a crest, a text, the bell) is no real leave.
    try {
      const auto p = tk::llamar({"winfo", "pointerxy", Obj(lienzo_)}).elementos();
      const int rx = tk::llamar({"winfo", "rootx", Obj(lienzo_)}).entero();
      const int ry = tk::llamar({"winfo", "rooty", Obj(lienzo_)}).entero();
      // Screen position to window position to canvas position. Vertically, a pointer at 500 over a
      // canvas starting at 100 and scrolled by 300 gives 700, which can be compared with the
      // card's box.
      const double mx = _lienzo({"canvasx", p.at(0).entero() - rx}).real();
      const double my = _lienzo({"canvasy", p.at(1).entero() - ry}).real();
      const auto b = _lienzo({"bbox", t->ids.at(RolTarjeta::fondo)}).elementos();
      if (b.size() == 4 && inicio::dentro_caja(mx, my, b[0].real(), b[1].real(), b[2].real(), b[3].real())) return;
    } catch (const tk::Error&) {
      // The card or canvas has gone: the pointer counts as outside.
    }
  } else if (tarjeta_bajo_puntero_ == t) {
    // Items of one card can report entering again and again; the first time has done the work.
    return;
  }
  tarjeta_bajo_puntero_ = dentro ? t : nullptr;
  // A match without channels gets a grey outline instead of the red one.
  const bool sin_senal = t->tipo == inicio::TipoTarjeta::partido && t->item.partido && t->item.partido->canales.empty();
  _lienzo({"itemconfigure", t->ids.at(RolTarjeta::fondo), "-outline", Obj(C[dentro ? (sin_senal ? "t3" : "rojo") : "line"])});
  const std::string cursor = dentro ? "hand2" : "";
  if (_lienzo({"cget", "-cursor"}).str() != cursor) _lienzo({"configure", "-cursor", Obj(cursor)});
  _adorno(t->ids.at(RolTarjeta::fondo), dentro);
}

void Inicio::_card_rec(const Tarjeta& t) {
  if (!t->recordatorio || t->recordatorio->empty() || !t->item.partido) return;
  app_.recordatorios()->rec_alternar(*t->recordatorio, t->item.partido->e.evento);
  // Redraws the bell in its new state. The hero may be showing the same match, so its reminder
  // button is repainted as well.
  _card_set(t);
  if (!hero_.empty() && estado_hero_ == inicio::EstadoHero::partido) _hero_rec_pintar();
}

void Inicio::_card_click(const Tarjeta& t) {
  const TipoItem tt = t->item.registro.tipo();
  // Cards that are not matches pass this neutral state and an empty event, and their kind decides
  // the action.
  relevancia::Estado estado = relevancia::Estado::ninguno;
  relevancia::EventoDeportivo ev;
  if (t->tipo == inicio::TipoTarjeta::partido) {
    if (!t->item.partido) return;
    // The state is worked out at the moment of the click, as a match may have started since the
    // card was filled.
    estado = _vista(*t->item.partido).estado;
    ev = t->item.partido->ev;
  }
  switch (inicio::accion_click(t->tipo, tt, estado, ev, hora_chile::minutos())) {
    case inicio::AccionTarjeta::guia:
      return _mas_partidos();
    case inicio::AccionTarjeta::ver_partido:
      return ver_partido(t->item.partido);
    case inicio::AccionTarjeta::serie:
      return app_.detalle()->abrir_detalle_serie(catalogo::a_json(t->item.registro));
    case inicio::AccionTarjeta::pelicula:
      return app_.detalle()->abrir_detalle_vod(catalogo::a_json(t->item.registro));
    case inicio::AccionTarjeta::reciente:
      return app_.supervision()->abrir_reciente(std::make_shared<const ItemCatalogo>(t->item.registro));
  }
}

// ---------------------------------------------------------------------------------------------
// Rows

void Inicio::_poner_fila(inicio::Fila k, std::vector<ItemFila> items, bool visible_vacio) {
  FilaInicio& f = filas_.at(k);
  std::vector<std::string> claves, actuales;
  for (const auto& it : items) claves.push_back(it.key);
  for (const auto& t : f.cards) actuales.push_back(t->key);
  const auto quiere = inicio::fila_deseada(f.tipo, items.size(), visible_vacio, !VACIO_DE(k).empty());
  // With the same keys and visibility the cards stay, along with their canvas items and slide, and
  // just get fresh content. The see-all card lies past the items, so this loop does not reach it.
  if (inicio::mantener_fila(f.visible, quiere.visible, actuales, claves, quiere.extra)) {
    for (std::size_t i = 0; i < items.size() && i < f.cards.size(); ++i) {
      const Tarjeta t = f.cards[i];
      t->item = std::move(items[i]);
      _card_set(t);
    }
    return;
  }

  for (const auto& t : f.cards) {
    // Stops picture callbacks still on their way from writing to items that are about to be
    // deleted.
    t->vivo = false;
    for (const std::string& tag : {t->tag, t->tag + "_rec"}) {
      auto it = por_tag_.find(tag);
      // The entry is removed only if it still leads to this card, as tags are reused by position.
      if (it != por_tag_.end() && it->second == t) por_tag_.erase(it);
    }
  }
  _lienzo({"delete", Obj(f.tag)});
  f.cards.clear();
  f.esqueleto = false;  // the row's skeleton carried the row tag too
  const Tam s = tam_de(f.tipo);
  const int n = static_cast<int>(items.size());
  // The row keeps its slide, within the new row's range.
  int contenido = n > 0 ? n * s.ancho + (n - 1) * gap_ : 0;
  if (quiere.extra) contenido += gap_ + tam_de(inicio::TipoTarjeta::todos).ancho;
  f.desliz_tope = inicio::meta_fila(std::max(ancho_lienzo_, 640), margen_, contenido);
  // The exact and the rounded slide go through the same limit, so a shorter row cannot leave one
  // of them out of range.
  f.desliz_exacto = inicio::desliz_tras_reconstruir(f.desliz_exacto, f.desliz_tope);
  f.desliz = static_cast<int>(inicio::desliz_tras_reconstruir(f.desliz, f.desliz_tope));
  for (int i = 0; i < n; ++i) {
    const int x = margen_ + f.desliz + i * (s.ancho + gap_);
    f.cards.push_back(_card_crear(k, f.tipo, x, f.y, i, std::move(items[static_cast<std::size_t>(i)])));
  }
  // The items have been moved from by now, but the vector keeps its size, so size() and the
  // empty() test below still hold.
  if (quiere.extra) f.cards.push_back(_card_todos(k, margen_ + f.desliz + n * (s.ancho + gap_), f.y, items.size()));
  f.h = s.alto;
  f.visible = quiere.visible;
  // An empty row that stays visible shows its notice and takes a small height in place of a
  // card's.
  const bool aviso = items.empty() && f.visible;
  if (aviso) f.h = 28;  // canvas pixels, not scaled
  _lienzo({"itemconfigure", f.item_vacio, "-state", aviso ? "normal" : "hidden"});
  // The new cards were created on top of the stack, so the masks go back above them.
  _lienzo({"raise", "mascaras"});
}

// ---------------------------------------------------------------------------------------------
// Hero buttons and the hero's reminder

std::vector<inicio::BotonHero> Inicio::_hero_btns() const {
  // Derived from the hero's state at each call and not stored, so the number of buttons can change
  // between calls. This is why the focus code clamps its index.
  return inicio::hero_btns(estado_hero_, recordatorio_hero_.has_value(), hero_lejos_);
}

void Inicio::_btn_hover(inicio::BotonHero b, bool dentro) {
  const bool pri = b == inicio::BotonHero::ver;
  const auto e = con_teclado_ ? _elem(foco_) : std::nullopt;
  // A button the keyboard is on stays lit when the pointer leaves it.
  const bool lit = dentro || (e && !e->card && e->boton == b);
  _lienzo({"itemconfigure", items_hero_.boton(b).cuerpo, "-fill", Obj(C[lit ? (pri ? "rojo_h" : "azul_sel") : (pri ? "rojo" : "bg3")])});
  _lienzo({"configure", "-cursor", dentro ? "hand2" : ""});
}

// Repaints the texts of the main and the reminder button together, since both depend on whether a
// reminder is possible and set. It then shows or hides the reminder button's items through their
// common tag.
void Inicio::_hero_rec_pintar() {
  const bool activo_rec = recordatorio_hero_ && app_.recordatorios()->rec_activo(*recordatorio_hero_);
  const auto l = inicio::look_hero(recordatorio_hero_.has_value(), activo_rec, hero_lejos_, texto_ver_, estado_hero_);
  _lienzo({"itemconfigure", items_hero_.boton(inicio::BotonHero::ver).texto, "-text", Obj(l.ver)});
  _lienzo({"itemconfigure", items_hero_.boton(inicio::BotonHero::recordar).texto, "-text", Obj(l.recordar), "-fill",
           Obj(C[l.recordar_color])});
  _estado_items(Obj(_etiqueta_boton(inicio::BotonHero::recordar)), l.recordar_visible);
}

void Inicio::_hero_rec() {
  // The check for an empty hero also protects the size() - 1 below, which is unsigned and would
  // wrap around at zero.
  if (!recordatorio_hero_ || hero_.empty()) return;
  // A copy of the key, so the comparison in the loop does not depend on recordatorio_hero_ staying
  // as it was.
  const std::string k = *recordatorio_hero_;
  app_.recordatorios()->rec_alternar(k, hero_[std::min(indice_hero_, hero_.size() - 1)]->e.evento);
  _hero_rec_pintar();
  // Every card of the same match shows the new state of its bell.
  for (const auto& fd : FILAS) {
    // Copies the list of shared pointers, so the loop holds its own cards while the fills run.
    const std::vector<Tarjeta> cards = filas_.at(fd.fila).cards;
    for (const auto& t : cards)
      if (t->recordatorio && *t->recordatorio == k) _card_set(t);
  }
}
