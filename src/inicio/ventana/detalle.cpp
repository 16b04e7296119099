/*
 * Shows the card of a film or series in the browse page. Opening goes through `_abrir_ficha`,
 * which draws a cached answer at once, or a loading card that is drawn again when the account
 * answers; `_construir_detalle` then makes a `Tarjeta` with its widgets and drawing callbacks.
 * Suggestions and spare covers are fetched in the background and cause redraws. Late results check
 * `detalle_it_`, a weak `Tarjeta` or `vida_` before they touch the screen. The keyboard walks a
 * list of stops that `_paradas` rebuilds on demand.
 */
#include "inicio/ventana/detalle.h"

#include "app/carpetas.h"
#include "app/config.h"
#include "app/constantes.h"
#include "app/trabajos.h"
#include "app/ventana/app.h"
#include "app/ventana/dibujo.h"
#include "app/ventana/escala.h"
#include "app/ventana/imagenes.h"
#include "catalogo/catalogo.h"
#include "catalogo/claves.h"
#include "catalogo/respuestas_xtream.h"
#include "catalogo/ventana/memoria.h"
#include "catalogo/ventana/navegacion.h"
#include "catalogo/ventana/sesion.h"
#include "inicio/detalle_reglas.h"
#include "inicio/ficha_extra.h"
#include "perfiles/ventana/perfiles.h"
#include "plataforma/proceso.h"
#include "red/http.h"
#include "reproduccion/fin_titulo.h"
#include "reproduccion/retomar_logica.h"
#include "reproduccion/ventana/controles.h"
#include "reproduccion/ventana/reproductor.h"
#include "servicio/ventana/trailer.h"
#include "texto/unicode.h"
#include "tk/tk.h"
#include "ui/btn.h"
#include "ui/emergentes.h"
#include "ui/esqueleto.h"
#include "ui/estilo.h"
#include "ui/lista.h"
#include "ui/mezcla.h"
#include "ui/pagina_browse.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <array>

using app::C;
using app::dp;
using app::F;
using tk::Obj;
namespace dr = detalle_reglas;

namespace {

// A film watched past this many ms offers to go on.
constexpr std::int64_t CONTINUAR_MS = 15000;
// Put in the place of the plot when the request fails, so the card stays open with its title and
// buttons.
constexpr const char* ERROR_CARGA = "No se pudieron cargar los detalles. Revisa tu conexión e inténtalo de nuevo.";

// Adds two fields to what `item_de_json` reads. A "sub" that is not text or a "dur_s" that is not
// an integer is ignored instead of throwing.
ItemCatalogo item_de(const app::Json& j) {
  ItemCatalogo it = catalogo::item_de_json(nlohmann::json(j));
  if (auto s = j.find("sub"); s != j.end() && s->is_string()) it.poner_linea(s->get<std::string>());
  if (auto d = j.find("dur_s"); d != j.end() && d->is_number_integer()) it.poner_duracion_s(d->get<std::int64_t>());
  return it;
}

// The card frame is on screen from the moment it is packed: Tk maps it only at idle time, and
// a quick answer can come before that.
bool a_la_vista(const std::string& w) {
  return tk::existe(w) && tk::llamar({"winfo", "manager", Obj(w)}).str() == "pack";
}

// A missing key and a null both give an empty text, so callers test one case only.
std::string texto_json(const app::Json& o, const char* k) {
  auto f = o.find(k);
  return f == o.end() || f->is_null() ? std::string() : app::json_texto(*f);
}

// The canvas tag of the keyboard's ring around a tile of "Más como esto".
constexpr const char* ANILLO = "kb_anillo";
// The card's own widgets on its canvas, which a redraw moves rather than takes away.
constexpr const char* VENTANAS = "ventanas";

// The lower edge of a canvas item, from which `_dib` places the next line of the header. `bbox`
// answers with an empty list when there is nothing to measure, and that gives 0.
int abajo(const std::string& cv, const Obj& id) {
  const auto b = tk::llamar({Obj(cv), "bbox", id}).elementos();
  return b.size() == 4 ? b[3].entero() : 0;
}

}  // namespace

namespace {

using VistaSerie = Detalle::VistaSerie;
// Each tab, in the order they show: its view, the widget name of its tab and its text.
struct PestanaSerie {
  VistaSerie vista;
  std::string_view nombre, texto;
};
// `_serie` creates the tab buttons in this order and `_paradas` pairs them with these entries by
// position, so a change of order here moves both.
constexpr std::array<PestanaSerie, 2> PESTANAS_SERIE = {{
    {VistaSerie::episodios, "eps", "Episodios"},
    {VistaSerie::mas_como_esto, "mas", "Más como esto"},
}};

}  // namespace

// State of one built card. `tarjeta_` holds it, while bindings, idle calls and most button
// commands keep a weak pointer, so that once a newer card replaces it they find nothing and do
// nothing.
struct Detalle::Tarjeta {
  // Its address also identifies the opening: `_abrir_ficha` allocates a new record on each call,
  // so the same title opened twice has two different pointers.
  std::shared_ptr<const app::Json> it_json;
  ItemCatalogo it;
  app::Json info;
  app::Json eps;  // series: season key -> episodes
  bool cargando = false, es_serie = false;
  // Kept to notice, on a rebuild, that the film has crossed the limit in either direction and
  // needs other buttons.
  bool con_progreso = false;  // a film's buttons go on from where it was left
  dr::Valores v;
  std::string cv, act_f;
  std::shared_ptr<ui::Btn> cerrar, b_fav;
  std::vector<std::shared_ptr<ui::Btn>> botones;
  std::string vid;
  // Series.
  std::string bot, nav, cuerpo, f_eps, f_mas, cv_mas, tabs, eps_list_f;
  // Each tab's frame, label and underline, by the view it shows.
  std::map<VistaSerie, std::array<std::string, 3>> pest;
  std::vector<std::shared_ptr<ui::Btn>> pest_btns;
  VistaSerie vista = VistaSerie::episodios;
  dr::Temporadas temporadas;
  std::string temporada;  // the season shown
  std::vector<std::pair<std::shared_ptr<ui::Btn>, std::string>> temp_btns;
  tk::Temporizador redibujo;  // one redraw for the pictures that arrived meanwhile
  tk::Dueno d;
};

// `indices_` is a shared pointer because pool jobs copy it and may still be building an index when
// this object is gone.
Detalle::Detalle(App& app) : app_(app), indices_(std::make_shared<post_play::Indices>()) {
  app.eventos().entrando.escuchar([this] { ocultar_detalle(); });
  app.eventos().tema_saliendo.escuchar([this] { olvidar_item(); });
}
// `vida_` is released before the pool, so a result that a running job still queues finds its
// `Vigia` dead and leaves this object alone.
Detalle::~Detalle() {
  // Running requests end within the client's deadline; the queued ones are dropped.
  vida_.reset();
  pool_fondo_.reset();
}

std::filesystem::path Detalle::carpeta_ficha() { return app::DATOS_DIR / "ficha"; }

// ---------------------------------------------------------------------------------------------
// Card cache and lifecycle

Detalle::ClaveFicha Detalle::clave_ficha(TipoItem t, std::string_view id) const {
  // Account and kind are part of the key, so equal ids of a film and a series, or of two accounts,
  // do not share an answer.
  return {catalogo::clave_cuenta(app_.sesion()->base(), app_.cuenta().user(), ""), t, std::string(id)};
}

// The pointer leads into the cache and does not survive `ficha_guardar` emptying it.
const app::Json* Detalle::ficha_de(TipoItem t, std::string_view id) const {
  auto f = fichas_.find(clave_ficha(t, id));
  return f == fichas_.end() ? nullptr : &f->second;
}

void Detalle::ficha_guardar(const ClaveFicha& clave, const app::Json& data) {
  // A plain limit: once more than 300 answers are held, all are dropped before the new one goes
  // in.
  if (fichas_.size() > 300) fichas_.clear();
  // An answer that is not an object is not stored, so the next opening asks again.
  if (data.is_object()) fichas_[clave] = data;
}

Detalle::ClaveFicha Detalle::_clave_extra(const ItemCatalogo& it) const { return {app_.memoria()->clave_cuenta(), it.tipo(), std::string(it.id())}; }

const Detalle::EntradaExtra* Detalle::_extra_de(const ItemCatalogo& it) const {
  auto f = ficha_extra_.find(_clave_extra(it));
  return f == ficha_extra_.end() ? nullptr : &f->second;
}

void Detalle::abrir_detalle_vod(const app::Json& it) { _abrir_ficha(it, false); }
void Detalle::abrir_detalle_serie(const app::Json& it) { _abrir_ficha(it, true); }

void Detalle::_abrir_ficha(const app::Json& it, bool serie) {
  // No stop is ringed yet, and `abriendo_` tells `_construir_detalle` that this is a fresh
  // opening, not the redraw for an answer, so it hands the keyboard to the card exactly once.
  kb_i_ = -1;
  abriendo_ = true;
  auto& nav = *app_.navegacion();
  // The settings window stays on top: a card opened behind it would be hidden under it.
  app_.emergentes()->cerrar_emergente("ajustes");
  // The card is drawn inside the browse page, so one opened from the home, the guide or the
  // connection page first moves to the section of its kind.
  if (nav.seccion() == Seccion::inicio || nav.seccion() == Seccion::guia || nav.seccion() == Seccion::conexion)
    nav.ir(catalogo::tipo_de(it) == TipoItem::serie ? Seccion::series : Seccion::peliculas);
  auto reg = std::make_shared<const app::Json>(it);
  const std::string id = texto_json(it, "id");
  // Worked out now and carried along with the request, so the answer is filed under the account
  // that asked for it.
  const ClaveFicha clave = clave_ficha(catalogo::tipo_de(it), id);
  if (auto f = fichas_.find(clave); f != fichas_.end()) {
    // A copy, so the build does not depend on the cache entry staying in place.
    const app::Json data = f->second;
    _detalle_seguro(reg, data, serie ? dr::eps_de(data) : app::Json(), false);
    return;
  }
  // The loading card: it shows at once what the list already knows about the title, and it leaves
  // `fichas_` untouched.
  _detalle_seguro(reg, app::Json{{"info", app::Json::object()}}, app::Json::object(), true);
  const int sid = app_.sesion()->id_sesion();
  // An answer may be drawn only if the session is the same, this very opening is still the current
  // one and its frame has not been taken off the screen.
  auto sigue = [this, reg, sid] {
    return app_.sesion()->id_sesion() == sid && detalle_it_.get() == reg.get() &&
           a_la_vista(app_.esqueleto()->browse().f_detalle());
  };
  Sesion* s = app_.sesion();
  red::Parametros extra{{"action", serie ? "get_series_info" : "get_vod_info"}, {serie ? "series_id" : "vod_id", id}};
  app_.ejecutar([s, extra] { return s->api(extra); },
                [this, reg, clave, sid, serie, sigue](app::Json data) {
                  // An answer from an earlier session is dropped before it can reach the cache.
                  if (app_.sesion()->id_sesion() != sid) return;
                  // Stored even if the card was closed meanwhile, so opening the title again needs
                  // no request.
                  ficha_guardar(clave, data);
                  if (sigue()) _detalle_seguro(reg, data, serie ? dr::eps_de(data) : app::Json(), false);
                },
                [this, reg, sigue](const std::string&) {
                  if (sigue())
                    _detalle_seguro(reg, app::Json{{"info", {{"plot", ERROR_CARGA}}}}, app::Json::object(), false);
                },
                true, app::Vigia(vida_));
}

void Detalle::_detalle_seguro(const std::shared_ptr<const app::Json>& it, const app::Json& data, const app::Json& eps,
                              bool cargando) {
  // A failure halfway through the build would leave a broken card on screen; instead it is logged,
  // the card is closed and a message is shown.
  try {
    const bool serie = catalogo::tipo_de(*it) == TipoItem::serie;
    // A series always gets an object for its episodes, an empty one if the answer had none; a film
    // gets a null value.
    _construir_detalle(it, dr::info_normalizada(data),
                       serie ? (eps.is_object() ? eps : app::Json::object()) : app::Json(), cargando);
  } catch (...) {
    app_.log_exc();
    ocultar_detalle();
    app_.mostrar_error("No se pudo mostrar la ficha de este contenido.");
  }
}

void Detalle::_mostrar_detalle() {
  const PaginaBrowse& b = app_.esqueleto()->browse();
  // The video and the card take the same place in the page, so the video is unpacked before the
  // card fills it.
  tk::llamar({"pack", "forget", Obj(b.video())});
  tk::llamar({"place", "forget", Obj(b.lbl_vid())});
  tk::llamar({"pack", Obj(b.f_detalle()), "-fill", "both", "-expand", 1});
  app_.navegacion()->mostrar_ficha();
}

void Detalle::ocultar_detalle() {
  // Cleared first: this is what tells late answers and redraws that the card is closed.
  detalle_it_ = nullptr;
  kb_i_ = -1;
  // This may be called before the page exists, in which case there is nothing to unpack.
  if (app_.esqueleto() && app_.esqueleto()->construido()) {
    const PaginaBrowse& b = app_.esqueleto()->browse();
    // The video is packed back only if the card had taken its place; otherwise the layout is left
    // as it is.
    if (a_la_vista(b.f_detalle())) {
      tk::llamar({"pack", "forget", Obj(b.f_detalle())});
      tk::llamar({"pack", Obj(b.video()), "-fill", "both", "-expand", 1});
    }
  }
  app_.navegacion()->dejar_ficha();
}

// Takes a title out of "Continuar viendo": progress to zero, stored length and recent entry
// removed, and a note left for the sync when that is on. With `ficha` the open card is built
// again, so that its buttons follow.
void Detalle::quitar_seguir(const ItemCatalogo& it, bool ficha) {
  auto& m = *app_.memoria();
  const std::string k = m.kp(it), clave = m.clave_item(it), acc = m.clave_cuenta();
  auto& cfg = *app_.cfg();
  cfg.setdefault("progreso", app::Json::object())[k] = 0;
  if (auto& l = cfg.setdefault("progreso_len", app::Json::object()); l.is_object()) l.erase(k);
  app::Json rec = cfg.get("recientes", app::Json::array());
  if (rec.is_array()) {
    app::Json quedan = app::Json::array();
    // Both account and key must match, so the same title in another account's list stays.
    for (const auto& r : rec)
      if (!(r.is_object() && texto_json(r, "acc") == acc && catalogo::clave(r) == clave)) quedan.push_back(r);
    cfg.set("recientes", std::move(quedan));
  }
  if (app::json_verdadero(cfg.get("sync_on", false))) {
    // Records when the item was taken out, by account and then by kind and id: film 123 is stored
    // under "m123", anything else under "e" and its id. A value of the wrong type is first
    // replaced by an empty object.
    auto& fuera = cfg.setdefault("sync_fuera", app::Json::object());
    if (!fuera.is_object()) fuera = app::Json::object();
    if (!fuera[acc].is_object()) fuera[acc] = app::Json::object();
    fuera[acc][(it.tipo() == TipoItem::pelicula ? "m" : "e") + std::string(it.id())] = m.ahora_sync_ms();
    m.sincronizar_pronto(1000);
  }
  app_.guardar_config();
  app_.estado("Quitado de Continuar viendo.");
  m.refrescar_inicio();
  // The configuration and the home are already up to date here; what follows concerns the open
  // card alone.
  if (!ficha || !detalle_it_) return;
  const auto reg = detalle_it_;
  const app::Json* data = ficha_de(it.tipo(), it.id());
  // The same opening, but now without progress, so `_construir_detalle` finds `con_progreso`
  // changed and builds new buttons instead of only redrawing.
  _detalle_seguro(reg, data ? *data : app::Json{{"info", app::Json::object()}}, app::Json(), false);
}

// ---------------------------------------------------------------------------------------------
// Construction

void Detalle::_construir_detalle(const std::shared_ptr<const app::Json>& reg, const app::Json& info,
                                 const app::Json& eps, bool cargando) {
  // A film's card on screen built again for the same opening with the same buttons (its
  // answer came): drawn anew around the buttons it has, so that a press on one of them when
  // the answer comes still acts on its release.
  if (const auto t = tarjeta_; t && t->it_json == reg && !t->es_serie && t->con_progreso == (_visto(t->it) > CONTINUAR_MS) &&
                               tk::existe(t->cv)) {
    // Only films take this short way. A series has tabs, seasons and a list to fill from the
    // answer and goes through the full build below.
    t->info = info;
    t->cargando = cargando;
    t->v = dr::valores(t->it, info, cargando);
    // The trailer button reads `vid` when it is pressed, so setting it here is enough for the
    // button that already exists.
    t->vid = dr::id_trailer(texto_json(info, "youtube_trailer"));
    const EntradaExtra* extra = _extra_de(t->it);
    if ((!extra || extra->parcial) && !cargando) _pedir_ficha_extra(t->it, false);
    _dib(*t);
    // The redraw deleted the ring around a tile along with the drawing, so it is painted again.
    if (kb_i_ >= 0) _pintar_teclado();
    return;
  }
  _mostrar_detalle();
  const PaginaBrowse& b = app_.esqueleto()->browse();
  // Built again for the same opening (its answer came): the keyboard stays where it was, on
  // the buttons or in the episodes.
  const bool en_eps = !abriendo_ && tarjeta_ && tarjeta_->it_json == reg &&
                      app_.controles()->zona_lista() == teclado::ZonaLista::eps && eps.is_object() && !eps.empty();
  detalle_it_ = reg;
  if (!en_eps) app_.controles()->poner_zona_lista(teclado::ZonaLista::detalle);
  // The card takes the keyboard's place, so neither the category list nor the title list may go on
  // showing its mark.
  for (const auto& l : {b.lista_cat(), b.lista_items()})
    if (l) l->marcar_teclado(false);
  // From here the old card is gone. The strip records must go with it: the new canvas gets the
  // same path, and old entries in `atadas` would make `atar` skip the bindings that it needs.
  tk::destruir_hijos(b.f_detalle());
  tarjeta_.reset();
  tiras_.clear();
  tira_cmd_.clear();
  detalle_dib_ = nullptr;
  serie_nav_ = nullptr;

  auto t = std::make_shared<Tarjeta>();
  // Published before any widget is made, because `_dib` compares against `tarjeta_` to get the
  // weak pointer for its picture callbacks.
  tarjeta_ = t;
  t->it_json = reg;
  t->it = item_de(*reg);
  t->info = info;
  t->eps = eps;
  t->cargando = cargando;
  t->es_serie = t->it.tipo() == TipoItem::serie;
  t->cv = b.f_detalle() + ".cv";
  // For a series the canvas is a header of fixed height with tabs and episodes under it; for a
  // film it fills the page and also carries the suggestions.
  tk::llamar({"canvas", Obj(t->cv), "-background", Obj(C["bg"]), "-highlightthickness", 0, "-borderwidth", 0,
              "-height", t->es_serie ? dp(390) : dp(200)});
  if (t->es_serie) tk::llamar({"pack", Obj(t->cv), "-fill", "x"});
  else tk::llamar({"pack", Obj(t->cv), "-fill", "both", "-expand", 1});
  ui::Btn::Opciones oc;
  oc.font = F["icon"];
  oc.bg = C["bg"];
  oc.hover = C["rojo_h"];
  oc.fg = C["t2"];
  oc.padx = 8;
  oc.pady = 4;
  oc.tip = "Volver";
  oc.command = [this] { ocultar_detalle(); };
  oc.mas = {"-highlightthickness", 2, "-highlightbackground", Obj(C["bg"]), "-highlightcolor", Obj(C["bg"])};
  t->cerrar = ui::Btn::crear(t->cv, app::ic("close"), oc);
  t->act_f = t->cv + ".act";
  tk::llamar({"frame", Obj(t->act_f), "-background", Obj(C["bg"])});

  t->v = dr::valores(t->it, info, cargando);

  const Seccion sec = t->es_serie ? Seccion::series : Seccion::peliculas;
  const ClaveFicha kx = _clave_extra(t->it);
  // First suggestions from this catalogue alone, and only if its index is already built, so that
  // opening a card never waits for one. They are marked partial, which lets the full request below
  // go ahead.
  if (!ficha_extra_.count(kx)) {
    try {
      if (auto ix = _indice_sug(sec, false)) {
        std::map<std::string, std::string> cats;
        for (const auto& [k, n] : app_.navegacion()->nombres_cat())
          if (k.first == sec) cats[k.second] = n;
        auto loc = post_play::sugerir(t->it, ix->items(), cats, {}, app_.perfiles()->adultos_ocultos(), 8, ix.get());
        if (!loc.empty()) ficha_extra_[kx] = EntradaExtra{"", std::move(loc), true};
      }
    } catch (...) {
      // The card can do without suggestions, so a failure here is only logged.
      app_.log_exc();
    }
  }
  const EntradaExtra* extra = _extra_de(t->it);
  // Nothing is asked for while the card is loading; the rebuild for the answer comes through here
  // again.
  if ((!extra || extra->parcial) && !cargando) _pedir_ficha_extra(t->it, t->es_serie);

  std::weak_ptr<Tarjeta> w = t;
  // This also brings the first drawing: until the canvas has been laid out its width is 1 and
  // `_dib` returns without doing anything.
  t->d.enlazar(t->cv, "<Configure>", [this, w](const tk::Evento&) {
    if (auto x = w.lock()) _dib(*x);
  });
  // The way in for background results, which hold no `Tarjeta` of their own.
  detalle_dib_ = [this, w] {
    if (auto x = w.lock()) _dib(*x);
  };
  _acciones(t);
  if (t->es_serie) _serie(t);
  if (abriendo_) {
    // However it was opened, by a key or a click, the card takes the keyboard: its first
    // button is ringed at once.
    abriendo_ = false;
    app_.controles()->zona_ir(teclado::Zona::contenido);
  } else if (en_eps && lista_eps_ && app_.controles()->zona() == teclado::Zona::contenido) {
    app_.controles()->set_zona_lista(teclado::ZonaLista::eps);
    // The rebuilt list is a new widget without the old selection, so the keyboard starts at its
    // first episode.
    lista_eps_->sel_a(0);
  }
}

// The stored position in milliseconds. A missing entry, one that is not a number, or a progress
// table that is not an object counts as not watched.
std::int64_t Detalle::_visto(const ItemCatalogo& it) const {
  const app::Json prog = app_.cfg()->get("progreso", app::Json::object());
  if (auto f = prog.is_object() ? prog.find(app_.memoria()->kp(it)) : prog.end(); prog.is_object() && f != prog.end() &&
                                                                                f->is_number())
    return f->get<std::int64_t>();
  return 0;
}

// Fills the row of buttons. What comes first depends on progress: go on, restart and remove for a
// film under way, go on and restart for a series, or a single play button. My list, the TV button
// (series only) and the trailer follow.
void Detalle::_acciones(const std::shared_ptr<Tarjeta>& t) {
  std::weak_ptr<Tarjeta> w = t;
  auto boton = [&](const std::string& texto, bool prim, std::function<void()> cmd, std::vector<tk::Obj> pad) {
    ui::Btn::Opciones o;
    o.font = F["bold"];
    o.bg = C[prim ? "rojo" : "bg2"];
    o.hover = C[prim ? "rojo_h" : "bg3"];
    o.fg = C[prim ? "sobre" : "blanco"];
    o.padx = prim ? 20 : 18;
    o.pady = 10;
    o.command = std::move(cmd);
    // Room for the keyboard's ring, in the card's colour while the ring is elsewhere.
    o.mas = {"-highlightthickness", 2, "-highlightbackground", Obj(C["bg"]), "-highlightcolor", Obj(C["bg"])};
    auto b = ui::Btn::crear(t->act_f, texto, o);
    std::vector<tk::Obj> args{"pack", Obj(b->ruta()), "-side", "left"};
    args.insert(args.end(), pad.begin(), pad.end());
    tk::llamar(args);
    // The order of creation is the order from left to right on screen, and `_paradas` uses it for
    // the arrow keys.
    t->botones.push_back(b);
    return b;
  };
  const std::vector<tk::Obj> despues{"-padx", Obj::lista({0, 10})};
  // A film plays from a queue that holds just itself.
  auto jugar = [this](const ItemCatalogo& it, bool desde_cero) {
    auto p = std::make_shared<const ItemCatalogo>(it);
    const ColaItems cola{p};
    app_.reproductor()->reproducir(p, &cola, desde_cero);
  };
  const ItemCatalogo& it = t->it;
  if (!t->es_serie) {
    const std::int64_t visto = _visto(it);
    // The limit itself does not count: 15000 ms still shows the plain play button, 15001 offers to
    // continue.
    t->con_progreso = visto > CONTINUAR_MS;
    if (t->con_progreso) {
      boton("▶  CONTINUAR · " + app::fmt_t(static_cast<double>(visto)), true, [jugar, it] { jugar(it, false); },
            despues);
      boton("Desde el inicio", false, [jugar, it] { jugar(it, true); }, despues);
      boton("Quitar de seguir viendo", false, [this, it] { quitar_seguir(it); }, despues);
    } else {
      boton("▶  REPRODUCIR", true, [jugar, it] { jugar(it, false); }, despues);
    }
  } else {
    const app::Json& eps_data = t->eps;
    std::optional<catalogo::Continuar> cont;
    // Not asked while the episodes are unknown, so a loading card of a series shows neither
    // continue nor play.
    if (eps_data.is_object() && !eps_data.empty()) cont = app_.memoria()->serie_continuar(it, eps_data);
    if (cont) {
      std::string n_ep = texto_json(cont->fila, "badge");
      // Drops the badge's first character: "E5" gives "5". An empty badge, or one of a single
      // character, ends up as "?".
      n_ep = n_ep.empty() ? std::string() : n_ep.substr(1);
      if (n_ep.empty()) n_ep = "?";
      // Rows are copied into the command, since `cont` ends with this function. The chosen item is
      // the queue's own object when a row equals `fila`.
      auto reproducir_ep = [this, fila = cont->fila, filas = cont->filas](bool desde_cero) {
        ColaItems cola;
        ItemPtr elegido;
        for (const auto& f : filas) {
          cola.push_back(std::make_shared<const ItemCatalogo>(item_de(f)));
          if (f == fila) elegido = cola.back();
        }
        // If no row equals the one to resume, that episode still plays, though it is not part of
        // the queue.
        if (!elegido) elegido = std::make_shared<const ItemCatalogo>(item_de(fila));
        app_.reproductor()->reproducir(elegido, &cola, desde_cero);
      };
      boton("▶  " + texto::mayusculas(retomar_logica::texto_continuar(cont->temporada, n_ep, cont->pos_ms)), true,
            [reproducir_ep] { reproducir_ep(false); }, despues);
      boton(std::string(retomar_logica::TXT_BOTON), false, [reproducir_ep] { reproducir_ep(true); }, despues);
    } else if (eps_data.is_object() && !eps_data.empty()) {
      boton("▶  VER EPISODIO", true, [this] {
        // The queue is read on the press, not now: `_serie` fills it after these buttons are made,
        // and it follows the season shown.
        if (serie_eps_cola_.is_array() && !serie_eps_cola_.empty()) _click_ep(0);
      }, despues);
    }
  }
  const bool fav = app_.memoria()->es_fav(it);
  t->b_fav = boton(fav ? "✓ EN MI LISTA" : "+ MI LISTA", false, {}, {});
  t->b_fav->set_colores({}, C[fav ? "rojo_h" : "blanco"]);
  // Set after the button exists because the command changes the button itself. It holds the card
  // weakly; a strong pointer would be a cycle of card, button and command that is never freed.
  t->b_fav->command = [this, w] {
    auto x = w.lock();
    if (!x) return;
    app_.memoria()->toggle_fav(x->it);
    // Read back after the change, so the text shows what was really stored.
    const bool si = app_.memoria()->es_fav(x->it);
    x->b_fav->set_texto(si ? "✓ EN MI LISTA" : "+ MI LISTA");
    x->b_fav->set_colores({}, C[si ? "rojo_h" : "blanco"]);
  };
  if (t->es_serie)
    boton("📺  Al TV", false, [this, it] {
      // The send function is optional; without one the button does nothing.
      if (enviar_serie_al_tv_) enviar_serie_al_tv_(it);
    }, {"-padx", Obj::lista({10, 0})});
  t->vid = dr::id_trailer(texto_json(t->info, "youtube_trailer"));
  // A card built again for the same title keeps the keyboard's place.
  t->d.en_reposo([this, w] {
    if (w.lock() == tarjeta_) _pintar_teclado();
  });
  boton("🎬  Tráiler", false, [this, w] {
    auto x = w.lock();
    if (!x) return;
    // Trailer id and year come from the card at the time of the press, so data that arrived after
    // the button was made is used.
    app_.trailer()->trailer_ver(x->vid, catalogo::titulo_limpio(x->it.nombre()).first, dr::anio_trailer(x->info),
                               x->es_serie ? "tv" : "movie");
  }, {"-padx", Obj::lista({10, 0})});
}

// ---------------------------------------------------------------------------------------------
// Header drawing

void Detalle::_dib(Tarjeta& t) {
  // Draws the header from the top down. `y` carries the lower edge of what has been drawn,
  // measured after each text because wrapping decides its height.
  const std::string& cv = t.cv;
  if (!tk::existe(cv)) return;
  // The buttons and the cross stay on screen through a redraw: only the drawing goes.
  tk::llamar({Obj(cv), "delete", Obj(std::string("!") + VENTANAS)});
  const int w = tk::llamar({"winfo", "width", Obj(cv)}).entero();
  if (w <= 1) return;
  // The callbacks hold the card weakly; for a card that is not the current one the pointer is
  // empty and the redraw does nothing.
  std::weak_ptr<Tarjeta> wk = tarjeta_.get() == &t ? tarjeta_ : nullptr;
  // Pictures arrive in bursts, each asking for a redraw (and asking again for the ones still
  // on their way): one redraw once idle serves them all.
  auto redib = [this, wk] {
    auto x = wk.lock();
    // A redraw already waiting will pick up this picture too.
    if (!x || x->redibujo.pendiente()) return;
    x->redibujo = x->d.en_reposo([this, wk] {
      if (auto y = wk.lock()) _dib(*y);
    });
  };
  const dr::Valores& v = t.v;
  // Created first so that the poster and the texts, made later, lie above it on the canvas.
  if (!v.fondo.empty())
    if (auto f = app_.imagen(v.fondo, app::TamImagen::caja(1280, 720, C["bg"]), redib))
      tk::llamar({Obj(cv), "create", "image", w, 0, "-anchor", "ne", "-image", f->nombre()});
  const int pw = 200, ph = 300;
  app::rrect(cv, 40, 36, 40 + pw, 36 + ph, 8, {"-fill", C["bg3"], "-outline", ""});
  // The poster: the account's cover once loaded, else the back end's, else the cover unless it failed.
  const app::TamImagen tam = app::TamImagen::caja(pw, ph);
  std::string url;
  const EntradaExtra* ex = _extra_de(t.it);
  const auto estado = v.cover.empty() ? app::CacheImagenes::Estado::ausente : app_.imagenes()->estado(v.cover, tam);
  if (!v.cover.empty() && estado == app::CacheImagenes::Estado::lista) url = v.cover;
  else if (ex && !ex->poster.empty()) url = ex->poster;
  else if (estado != app::CacheImagenes::Estado::fallida) url = v.cover;
  std::shared_ptr<tk::Foto> poster;
  // Until the picture can be had, the title's initials fill its place, and `redib` brings the next
  // attempt.
  if (!url.empty()) poster = app_.imagen(url, tam, redib);
  if (poster) tk::llamar({Obj(cv), "create", "image", 40 + pw / 2, 36 + ph / 2, "-image", poster->nombre()});
  else
    tk::llamar({Obj(cv), "create", "text", 40 + pw / 2, 36 + ph / 2, "-text", Obj(ui::siglas_de(v.titulo)), "-fill",
                C["t3"], "-font", F["grande"]});
  // The text column starts at 40 + 200 + 32 = 272.
  const int x = 40 + pw + 32;
  int y = 36;
  Obj id = tk::llamar({Obj(cv), "create", "text", x, y, "-anchor", "nw", "-text", Obj(v.titulo), "-fill", C["blanco"],
                       "-font", F["grande"], "-width", std::max(240, w - x - 70)});
  y = abajo(cv, id) + 10;
  // Text width between 240 and 760: a canvas 1000 wide gives 1000 - 272 - 60 = 668, one 1400 wide
  // stops at 760.
  const int ancho = std::max(240, std::min(w - x - 60, 760));
  int xc = x;
  struct Insignia {
    std::string texto, color, relleno;
  };
  for (const auto& b : {Insignia{v.nota.empty() ? "" : "★ " + v.nota, "#EAB308", C["bg3"]},
                        Insignia{v.anio, C["t2"], C["bg2"]}, Insignia{v.dur, C["t2"], C["bg2"]},
                        Insignia{v.genero, C["blanco"], C["azul_sel"]}}) {
    // Values the answer did not bring leave no gap, since `xc` moves only after a drawn badge.
    if (b.texto.empty()) continue;
    // Each badge is cut to the room left in the column, but never asked to fit in less than 60, so
    // a long genre cannot push far past the edge.
    const std::string txt = app::recortar(b.texto, F["small_b"], std::max(60, x + ancho - xc - 14));
    const int tw = tk::medir(Obj(F["small_b"]), txt) + 16;
    app::rrect(cv, xc, y, xc + tw, y + 24, 6, {"-fill", b.relleno, "-outline", ""});
    tk::llamar({Obj(cv), "create", "text", xc + tw / 2, y + 12, "-text", Obj(txt), "-fill", Obj(b.color), "-font",
                F["small_b"]});
    xc += tw + 8;
  }
  // The badges' height of 24 plus 12 of space; added even when no badge was drawn.
  y += 36;
  id = tk::llamar({Obj(cv), "create", "text", x, y, "-anchor", "nw", "-text", Obj(v.plot), "-fill",
                   C[t.cargando ? "t3" : "t2"], "-font", F["ui"], "-width", ancho});
  y = abajo(cv, id) + 12;
  if (!v.director.empty()) {
    id = tk::llamar({Obj(cv), "create", "text", x, y, "-anchor", "nw", "-text", Obj("Dirección: " + v.director),
                     "-fill", C["t3"], "-font", F["small"], "-width", ancho});
    y = abajo(cv, id) + 3;
  }
  if (!v.elenco.empty()) {
    // Allowing 1.8 times the column width lets the cast wrap to about two lines before it is cut.
    id = tk::llamar({Obj(cv), "create", "text", x, y, "-anchor", "nw", "-text",
                     Obj("Elenco: " + app::recortar(v.elenco, F["small"], ancho * 1.8)), "-fill", C["t3"], "-font",
                     F["small"], "-width", ancho});
    y = abajo(cv, id) + 3;
  }
  // The buttons and the cross are created on the first drawing and only moved later, since the
  // delete at the start spares whatever carries the `VENTANAS` tag.
  const auto ventana = [&cv](const char* tag, const std::string& win, int px, int py, const char* ancla) {
    if (tk::llamar({Obj(cv), "find", "withtag", tag}).elementos().empty())
      tk::llamar({Obj(cv), "create", "window", px, py, "-anchor", ancla, "-window", Obj(win), "-tags",
                  Obj::lista({tag, VENTANAS})});
    else
      tk::llamar({Obj(cv), "coords", tag, px, py});
  };
  // For a film the buttons never rise above 36 + 300 - 46 = 290, near the foot of the poster,
  // however short the text is; for a series they follow the text directly.
  ventana("botones", t.act_f, x, t.es_serie ? y + 14 : std::max(y + 14, 36 + ph - 46), "nw");
  ventana("cerrar", t.cerrar->ruta(), w - 14, 12, "ne");
  // The strip needs at least three titles and starts under both the buttons and the poster, at 36
  // + 300 + 34 = 370 or lower.
  if (!t.es_serie && ex && dr::conteo(ex->mas) >= 3)
    _dib_mas_como_esto(cv, ex->mas, std::max(y + 70, 36 + ph + 34), w, redib);
  // New suggestions reach a series through this same redraw, which then shows or hides their tab.
  if (t.es_serie && serie_nav_) serie_nav_();
}

// ---------------------------------------------------------------------------------------------
// Series: tabs, seasons and episodes

void Detalle::_serie(const std::shared_ptr<Tarjeta>& t) {
  // Builds the part under a series' header: a bar of tabs and a body with two frames, of which
  // `_mostrar` packs one at a time.
  std::weak_ptr<Tarjeta> w = t;
  const PaginaBrowse& b = app_.esqueleto()->browse();
  auto marco = [](const std::string& r) { tk::llamar({"frame", Obj(r), "-background", Obj(C["bg"])}); };
  t->bot = b.f_detalle() + ".bot";
  marco(t->bot);
  tk::llamar({"pack", Obj(t->bot), "-fill", "both", "-expand", 1, "-padx", 40, "-pady", Obj::lista({0, 14})});
  t->nav = t->bot + ".nav";
  marco(t->nav);
  tk::llamar({"pack", Obj(t->nav), "-fill", "x", "-pady", Obj::lista({0, 12})});
  t->cuerpo = t->bot + ".cuerpo";
  marco(t->cuerpo);
  tk::llamar({"pack", Obj(t->cuerpo), "-fill", "both", "-expand", 1});
  t->f_eps = t->cuerpo + ".eps";
  t->f_mas = t->cuerpo + ".mas";
  marco(t->f_eps);
  marco(t->f_mas);
  t->cv_mas = t->f_mas + ".cv";
  tk::llamar({"canvas", Obj(t->cv_mas), "-background", Obj(C["bg"]), "-highlightthickness", 0, "-borderwidth", 0});
  tk::llamar({"pack", Obj(t->cv_mas), "-fill", "both", "-expand", 1});
  // The strip depends on the canvas width, which is known only once its tab has been laid out.
  t->d.enlazar(t->cv_mas, "<Configure>", [this, w](const tk::Evento&) {
    if (auto x = w.lock()) _dib_mas(*x);
  });
  for (const auto& [vista, nombre, texto] : PESTANAS_SERIE) {
    const std::string f = t->nav + "." + std::string(nombre), r = f + ".r";
    tk::llamar({"frame", Obj(f), "-background", Obj(C["bg"]), "-cursor", "hand2"});
    // The tab's name is a button of the kit, flat on the card; its underline says which shows.
    ui::Btn::Opciones o;
    o.font = F["bold"];
    o.bg = C["bg"];
    o.hover = C["bg"];
    o.fg = C["t3"];
    o.padx = 2;
    o.pady = 2;
    o.mas = {"-highlightthickness", 2, "-highlightbackground", Obj(C["bg"]), "-highlightcolor", Obj(C["bg"])};
    o.command = [this, w, v = vista] {
      if (auto x = w.lock()) _mostrar(*x, v);
    };
    auto l = ui::Btn::crear(f, texto, o);
    tk::llamar({"pack", Obj(l->ruta()), "-anchor", "w"});
    tk::llamar({"frame", Obj(r), "-height", 3, "-background", Obj(C["bg"])});
    tk::llamar({"pack", Obj(r), "-fill", "x", "-pady", Obj::lista({5, 0})});
    // The frame around the label is wider and taller than the label, so it answers to a click in
    // the same way.
    t->d.enlazar(f, "<Button-1>", [this, w, v = vista](const tk::Evento&) {
      if (auto x = w.lock()) _mostrar(*x, v);
    });
    t->pest[vista] = {f, l->ruta(), r};
    t->pest_btns.push_back(std::move(l));
  }
  // Only the episodes tab is packed here; `_nav_refrescar` adds the other one when there are
  // suggestions enough.
  tk::llamar({"pack", Obj(t->pest[VistaSerie::episodios][0]), "-side", "left"});
  _mostrar(*t, VistaSerie::episodios);
  serie_nav_ = [this, w] {
    if (auto x = w.lock()) _nav_refrescar(*x);
  };
  // The tab bar is checked once more when idle, for suggestions that were already stored when the
  // card was built.
  t->d.en_reposo([this, w] {
    if (auto x = w.lock()) _nav_refrescar(*x);
  });

  t->tabs = t->f_eps + ".tabs";
  marco(t->tabs);
  tk::llamar({"pack", Obj(t->tabs), "-fill", "x"});
  t->eps_list_f = t->f_eps + ".lista";
  marco(t->eps_list_f);
  tk::llamar({"pack", Obj(t->eps_list_f), "-fill", "both", "-expand", 1, "-pady", Obj::lista({10, 0})});
  // The list keeps no data: it asks `_dib_ep` to paint row `i` from `serie_eps_cola_`, so the two
  // must always agree in length.
  lista_eps_ = ui::Lista::crear(
      t->eps_list_f, dp(56),
      [this, w](const std::string& cv, long i, double y, int ancho, bool hov) {
        if (auto x = w.lock()) _dib_ep(*x, cv, i, y, ancho, hov);
      },
      [this](long i, int, int) { _click_ep(i); }, C["bg"]);
  lista_eps_->set_ambiente(false);
  tk::llamar({"pack", Obj(lista_eps_->ruta()), "-fill", "both", "-expand", 1});
  lista_eps_->al_tocar([this] { app_.controles()->set_zona_lista(teclado::ZonaLista::eps, false); });

  t->temporadas = dr::temporadas(t->eps);
  // The old series' rows are dropped and the list set to 0 before a season is chosen, so nothing
  // of the earlier card can be painted or clicked.
  serie_eps_cola_ = app::Json::array();
  lista_eps_->set_vacio(t->cargando ? "Cargando episodios…" : "No hay episodios disponibles.");
  lista_eps_->set_items(0);
  t->temp_btns.clear();
  // Copied because the row maker below is handed to listeners and may be called after this card is
  // gone.
  const ItemCatalogo it = t->it;
  // Makes the rows of any season the same way `_sel_temp` does for the one on screen, so episodes
  // look alike wherever they are listed.
  fin_titulo::HacerFilas filas = [it](const std::string& num, const app::Json& lista) {
    return xtream::ep_filas(
        [](std::string_view titulo, const app::Json& numero) {
          return catalogo::episodio_limpio(titulo, app::json_texto(numero));
        },
        app::Json(num), lista, it.categoria(), it.icono(), it.id(), it.nombre());
  };
  app_.eventos().serie_mostrada.avisar(fin_titulo::Serie{t->temporadas, filas});
  for (std::size_t i = 0; i < t->temporadas.size(); ++i) {
    ui::Btn::Opciones o;
    o.font = F["small_b"];
    o.bg = C["bg2"];
    o.fg = C["t2"];
    o.padx = 16;
    o.mas = {"-highlightthickness", 2, "-highlightbackground", Obj(C["bg"]), "-highlightcolor", Obj(C["bg"])};
    o.command = [this, w, i] {
      if (auto x = w.lock()) _sel_temp(*x, i);
    };
    auto btn = ui::Btn::crear(t->tabs, "Temporada " + t->temporadas[i].first, o);
    tk::llamar({"pack", Obj(btn->ruta()), "-side", "left", "-padx", Obj::lista({0, 6})});
    // The season key stays beside its button; colours and keyboard stops compare it with
    // `temporada`.
    t->temp_btns.emplace_back(btn, t->temporadas[i].first);
  }
  // Starts on a season picked from the last episode watched. Without seasons the message set above
  // remains.
  if (!t->temporadas.empty())
    _sel_temp(*t, dr::temporada_inicial(t->temporadas, app_.memoria()->ultimo_ep_de_serie(it.id())));
}

void Detalle::_sel_temp(Tarjeta& t, std::size_t i) {
  // Ignores a season that does not exist, and a call that comes before there is a list.
  if (i >= t.temporadas.size() || !lista_eps_) return;
  const std::string& num = t.temporadas[i].first;
  t.temporada = num;
  for (const auto& [btn, clave] : t.temp_btns)
    btn->set_colores(C[clave == num ? "azul_sel" : "bg2"], C[clave == num ? "blanco" : "t2"]);
  const ItemCatalogo& it = t.it;
  // Replaced before `set_items` below, because painting the rows reads this array by index.
  serie_eps_cola_ = xtream::ep_filas(
      [](std::string_view titulo, const app::Json& numero) {
        return catalogo::episodio_limpio(titulo, app::json_texto(numero));
      },
      app::Json(num), t.temporadas[i].second, it.categoria(), it.icono(), it.id(), it.nombre());
  lista_eps_->set_vacio("No hay episodios disponibles en esta temporada.");
  lista_eps_->set_items(static_cast<long>(serie_eps_cola_.size()));
}

void Detalle::_dib_ep(Tarjeta&, const std::string& cv, long i, double y, int w, bool hov) {
  // A row may be asked for that the current season does not have; it is left blank.
  if (i < 0 || static_cast<std::size_t>(i) >= serie_eps_cola_.size()) return;
  const app::Json& ep = serie_eps_cola_[static_cast<std::size_t>(i)];
  const int h = dp(56);
  const ItemPtr& actual = app_.reproductor()->actual();
  // The kind is compared along with the id, since a film or channel playing now could carry the
  // same number.
  const bool act = actual && actual->id() == texto_json(ep, "id") && actual->tipo() == catalogo::tipo_de(ep);
  app::rrect(cv, dp(8), y + dp(3), w - dp(8), y + h - dp(3), dp(10), {"-fill", C[hov ? "bg3" : "bg2"], "-outline", ""});
  if (act)
    tk::llamar({Obj(cv), "create", "rectangle", dp(8), y + dp(15), dp(11), y + h - dp(15), "-fill", C["rojo"],
                "-outline", ""});
  // The number is the row's badge, or its position counted from 1; the row under the pointer and
  // the one playing show "▶" instead.
  std::string num = ep.contains("badge") ? texto_json(ep, "badge") : std::to_string(i + 1);
  if (hov || act) num = "▶";
  tk::llamar({Obj(cv), "create", "text", dp(30), y + h / 2, "-text", Obj(num), "-fill", C[act ? "rojo_h" : "blanco"],
              "-font", F["small_b"]});
  const std::string plot = dr::plot_ep(texto_json(ep, "plot"));
  // The columns depend on the row's width: title and subtitle are cut at `xmax_title`, and the
  // plot is drawn only if `x_plot` is above 0.
  const dr::Columnas c = dr::columnas_ep(w, !plot.empty());
  const std::string fuente = act ? F["bold"] : F["ui"];
  tk::llamar({Obj(cv), "create", "text", dp(60), y + dp(21), "-anchor", "w", "-text",
              Obj(app::recortar(texto_json(ep, "n"), fuente, c.xmax_title - dp(60))), "-fill", C["blanco"], "-font",
              Obj(fuente)});
  if (const std::string sub = texto_json(ep, "sub"); !sub.empty())
    tk::llamar({Obj(cv), "create", "text", dp(60), y + dp(38), "-anchor", "w", "-text",
                Obj(app::recortar(sub, F["small"], c.xmax_title - dp(60))), "-fill", C["t3"], "-font", F["small"]});
  if (c.x_plot > 0 && !plot.empty())
    tk::llamar({Obj(cv), "create", "text", c.x_plot, y + dp(28), "-anchor", "w", "-text",
                Obj(app::recortar(plot, F["small"], c.cw_plot)), "-fill", C["t2"], "-font", F["small"]});
}

void Detalle::_click_ep(long i) {
  // The index comes from the list or from the play button, and the queue may be empty or hold a
  // shorter season by then.
  if (!serie_eps_cola_.is_array() || i < 0 || static_cast<std::size_t>(i) >= serie_eps_cola_.size()) return;
  ColaItems cola;
  for (const auto& f : serie_eps_cola_) cola.push_back(std::make_shared<const ItemCatalogo>(item_de(f)));
  // The chosen item is the same object that sits in the queue, not a second copy.
  const ItemPtr elegido = cola[static_cast<std::size_t>(i)];
  app_.reproductor()->reproducir(elegido, &cola);
}

// ---------------------------------------------------------------------------------------------
// The keyboard over the card's buttons

std::vector<Detalle::Parada> Detalle::_paradas() {
  // Lists all the places the keyboard can stop at, in the order Left and Right follow: buttons,
  // cross, tabs, seasons, strip. It is made anew for each use because widgets come and go, so an
  // index into one list means nothing in the next until `_seguir_cursor` has matched it.
  std::vector<Parada> r;
  auto t = tarjeta_;
  if (!t) return r;
  // The action shares ownership of the button, so the button outlives its own press even if that
  // press replaces the card.
  const auto boton = [&r](const std::shared_ptr<ui::Btn>& b, Grupo g, bool elegida = false) {
    if (b && tk::existe(b->ruta()))
      r.push_back({b->ruta(), {}, [b] {
        if (b->command) b->command();
      }, g, elegida});
  };
  for (const auto& b : t->botones) boton(b, Grupo::botones);
  // The ✕ at the header's right end, after its buttons.
  boton(t->cerrar, Grupo::cerrar);
  for (std::size_t i = 0; i < PESTANAS_SERIE.size() && i < t->pest_btns.size(); ++i) {
    // A tab shows while it is packed ("Más como esto" only with enough titles to show).
    const auto p = t->pest.find(PESTANAS_SERIE[i].vista);
    if (p != t->pest.end() && !tk::llamar({"winfo", "manager", Obj(p->second[0])}).str().empty())
      boton(t->pest_btns[i], Grupo::pestanas, PESTANAS_SERIE[i].vista == t->vista);
  }
  // The seasons show with the episodes.
  if (t->vista == VistaSerie::episodios)
    for (const auto& [b, clave] : t->temp_btns) boton(b, Grupo::temporadas, clave == t->temporada);
  // "Más como esto" on the strip drawn now: its row tabs, then its tiles.
  for (const std::string& cv : {t->cv, t->cv_mas}) {
    auto f = tiras_.find(cv);
    // A film draws its strip on the header canvas and a series on its own, which is skipped while
    // its tab is hidden.
    if (cv.empty() || f == tiras_.end() || !tk::mapeado(cv)) continue;
    auto hay = [&cv](const std::string& tag) { return !tk::llamar({Obj(cv), "find", "withtag", Obj(tag)}).elementos().empty(); };
    // The first tile is marked as the chosen stop of the strip, so Down lands on a title and not
    // on the row tabs that precede it.
    auto poner = [&](const std::string& tag, bool tesela) {
      if (!hay(tag)) return;
      r.push_back({cv, tag, [this, k = cv + "|" + tag] {
        auto c = tira_cmd_.find(k);
        if (c != tira_cmd_.end() && c->second) {
          // Run from a copy: opening another title clears `tira_cmd_`, which would destroy the
          // function while it is running.
          auto copia = c->second;
          copia();
        }
      }, Grupo::tira, tesela && !std::any_of(r.begin(), r.end(), [](const Parada& p) { return p.elegida && p.grupo == Grupo::tira; })});
    };
    for (std::size_t i = 0; i < f->second.motivos.size(); ++i) poner("mas_tab_" + std::to_string(i), false);
    for (std::size_t j = 0; j < f->second.items.size(); ++j) poner("mas_it_" + std::to_string(j), true);
  }
  return r;
}

// Finds the ringed stop again by widget and canvas tag, since its position shifts when other stops
// appear or vanish.
void Detalle::_seguir_cursor(const std::vector<Parada>& ps) {
  if (kb_i_ < 0) return;
  for (std::size_t i = 0; i < ps.size(); ++i)
    if (!kb_w_.empty() && ps[i].w == kb_w_ && ps[i].etiqueta == kb_e_) {
      kb_i_ = static_cast<int>(i);
      return;
    }
  // Its stop went with a rebuild: the same place.
  if (kb_i_ >= static_cast<int>(ps.size())) kb_i_ = static_cast<int>(ps.size()) - 1;
}

// Stores widget and tag of the current stop for the next `_seguir_cursor`. To be called after any
// change of `kb_i_`, or the ring would jump back to the stop remembered before.
void Detalle::_recordar_cursor(const std::vector<Parada>& ps) {
  const bool hay = kb_i_ >= 0 && kb_i_ < static_cast<int>(ps.size());
  kb_w_ = hay ? ps[static_cast<std::size_t>(kb_i_)].w : std::string();
  kb_e_ = hay ? ps[static_cast<std::size_t>(kb_i_)].etiqueta : std::string();
}

// The cursor is first matched to the present stops and then remembered; only after that are the
// rings drawn.
void Detalle::_pintar_teclado() {
  const auto ps = _paradas();
  _seguir_cursor(ps);
  _recordar_cursor(ps);
  auto t = tarjeta_;
  if (t)
    for (const std::string& cv : {t->cv, t->cv_mas})
      if (!cv.empty() && tk::existe(cv)) tk::llamar({Obj(cv), "delete", ANILLO});
  for (std::size_t i = 0; i < ps.size(); ++i) {
    const bool en = static_cast<int>(i) == kb_i_;
    if (ps[i].etiqueta.empty()) {
      // A button's ring is its highlight border, always there and two pixels wide, so only its
      // colour changes and the layout does not move.
      const char* color = en ? "blanco" : "bg";
      tk::llamar_si_vive({Obj(ps[i].w), "configure", "-highlightbackground", Obj(C[color]), "-highlightcolor",
                          Obj(C[color])});
      continue;
    }
    if (!en) continue;
    // A tile's ring: a frame drawn around its items on the canvas.
    const auto b = tk::llamar({Obj(ps[i].w), "bbox", Obj(ps[i].etiqueta)}).elementos();
    // A tag with nothing drawn under it has no box and gets no ring.
    if (b.size() != 4) continue;
    const int m = 3;
    tk::llamar({Obj(ps[i].w), "create", "rectangle", b[0].entero() - m, b[1].entero() - m, b[2].entero() + m,
                b[3].entero() + m, "-outline", Obj(C["blanco"]), "-width", 2, "-tags", ANILLO});
  }
}

namespace {

// The card's stops from the top down: the ✕ above the buttons, the view tabs, the seasons and
// "Más como esto" under them.
constexpr std::array<Detalle::Grupo, 5> DE_ARRIBA_ABAJO = {Detalle::Grupo::cerrar, Detalle::Grupo::botones,
                                                           Detalle::Grupo::pestanas, Detalle::Grupo::temporadas,
                                                           Detalle::Grupo::tira};

// The row number used for Up and Down: cross 0, buttons 1, tabs 2, seasons 3, strip 4.
int altura(Detalle::Grupo g) {
  for (std::size_t i = 0; i < DE_ARRIBA_ABAJO.size(); ++i)
    if (DE_ARRIBA_ABAJO[i] == g) return static_cast<int>(i);
  return 0;
}

}  // namespace

// Where the keyboard enters a row: its chosen stop if it has one, else the first, or -1 if the row
// has no stops on screen.
int Detalle::_entrada(const std::vector<Parada>& ps, Grupo g) {
  int primera = -1;
  for (int i = 0; i < static_cast<int>(ps.size()); ++i) {
    if (ps[static_cast<std::size_t>(i)].grupo != g) continue;
    if (ps[static_cast<std::size_t>(i)].elegida) return i;
    if (primera < 0) primera = i;
  }
  return primera;
}

// Whether Down may leave the card for the episode list: it has to be the view shown, hold rows and
// be on screen.
bool Detalle::_episodios_debajo() const {
  auto t = tarjeta_;
  return t && t->es_serie && t->vista == VistaSerie::episodios && lista_eps_ && lista_eps_->cuantos() > 0 &&
         tk::mapeado(lista_eps_->ruta());
}

// Handles one key over the card. True means the key was used here; false leaves it to the caller,
// which is how the keyboard passes on to the lists.
bool Detalle::tecla(teclas::Que k) {
  using Q = teclas::Que;
  if (!tarjeta_) return false;
  const auto ps = _paradas();
  const int n = static_cast<int>(ps.size());
  if (n == 0) return false;
  _seguir_cursor(ps);
  // The row the ring is on; with none, the buttons.
  const int aqui = kb_i_ >= 0 && kb_i_ < n ? altura(ps[static_cast<std::size_t>(kb_i_)].grupo) : altura(Grupo::botones);
  if (k == Q::derecha) {
    // From no ring (-1) this goes to the first stop; at the last one it stays.
    kb_i_ = std::min(n - 1, kb_i_ + 1);
  } else if (k == Q::izquierda) {
    // From the first button Left leaves the card, as before the buttons took the keyboard.
    if (kb_i_ <= 0) {
      sin_teclado();
      return false;
    }
    --kb_i_;
  } else if (k == Q::abajo || k == Q::arriba) {
    // To the row below or above, on its chosen stop (the tab shown, the season shown) or its
    // first; "Más como esto" starts at its first tile. Under the last row lie the episodes.
    const int paso = k == Q::abajo ? 1 : -1;
    int destino = -1;
    // Rows without stops are passed over: on a film, Down from the buttons skips tabs and seasons
    // and reaches the strip.
    for (int h = aqui + paso; destino < 0 && h >= 0 && h < static_cast<int>(DE_ARRIBA_ABAJO.size()); h += paso)
      destino = _entrada(ps, DE_ARRIBA_ABAJO[static_cast<std::size_t>(h)]);
    if (destino < 0) {
      if (k == Q::abajo && _episodios_debajo()) {
        sin_teclado();
        return false;
      }
      // Nowhere to go. The key is still used up while a stop is ringed, and Down is used up even
      // without one.
      return kb_i_ >= 0 || k == Q::abajo;
    }
    kb_i_ = destino;
  } else if (k == Q::aceptar || k == Q::pulsar) {
    if (kb_i_ < 0) return false;
    // Kept to tell afterwards whether the action replaced the card. `ps` is a local list, so `p`
    // stays valid even if it did.
    const auto t = tarjeta_;
    const Parada& p = ps.at(static_cast<std::size_t>(std::min(kb_i_, n - 1)));
    p.accion();
    // The action ran `ocultar_detalle`, which leaves `detalle_it_` null.
    if (p.grupo == Grupo::cerrar && !detalle_it_) {
      // Closed by its ✕: the keyboard goes back to the titles, on the one it was opened from,
      // as Left from the first button takes it.
      app_.controles()->set_zona_lista(teclado::ZonaLista::items);
      // A list without a selection reports a negative index, which becomes the first row.
      if (const auto& l = app_.esqueleto()->browse().lista_items()) l->sel_a(std::max(0L, l->seleccion()));
      return true;
    }
    // The same card still open: the ring stays on what was pressed (a tab shown changes the
    // stops around it).
    if (tarjeta_ == t && kb_i_ >= 0) _pintar_teclado();
    return true;
  } else {
    return false;
  }
  // Remembered before painting, because `_pintar_teclado` follows the remembered stop and would
  // otherwise undo the move.
  _recordar_cursor(ps);
  _pintar_teclado();
  return true;
}

// Coming up from the episode list: tries the seasons first, then tabs, buttons and cross, and
// takes the nearest row that has a stop.
void Detalle::teclado_desde_episodios() {
  const auto ps = _paradas();
  int destino = -1;
  for (int h = altura(Grupo::temporadas); destino < 0 && h >= 0; --h)
    destino = _entrada(ps, DE_ARRIBA_ABAJO[static_cast<std::size_t>(h)]);
  if (destino < 0) return;
  kb_i_ = destino;
  _recordar_cursor(ps);
  _pintar_teclado();
}

void Detalle::sin_teclado() {
  if (kb_i_ < 0) return;
  // Painting with -1 is what clears the rings: no stop matches, so the buttons go back to the
  // background colour.
  kb_i_ = -1;
  _pintar_teclado();
}

void Detalle::tomar_teclado() {
  if (!tarjeta_ || kb_i_ >= 0 || _paradas().empty()) return;
  kb_i_ = 0;
  // Without this, `_seguir_cursor` would find the stop remembered earlier and move the ring there
  // instead of to the first one.
  kb_w_.clear();
  _pintar_teclado();
}

// Shows one of the two views of a series. `vista` is set first because the tab colours and the
// keyboard stops are read from it.
void Detalle::_mostrar(Tarjeta& t, VistaSerie v) {
  t.vista = v;
  // Both frames are unpacked, whichever was showing, so the call also works for the first view.
  tk::llamar({"pack", "forget", Obj(t.f_eps), Obj(t.f_mas)});
  tk::llamar({"pack", Obj(v == VistaSerie::mas_como_esto ? t.f_mas : t.f_eps), "-fill", "both", "-expand", 1});
  for (const auto& [vista, p] : t.pest) {
    const bool sel = vista == t.vista;
    tk::llamar({Obj(p[1]), "configure", "-foreground", Obj(C[sel ? "blanco" : "t3"])});
    tk::llamar({Obj(p[2]), "configure", "-background", Obj(C[sel ? "rojo" : "bg"])});
  }
  if (v == VistaSerie::mas_como_esto) _dib_mas(t);
}

// Makes the tab bar agree with the suggestions known now. It is cheap to repeat: the tab is packed
// or removed only when its state has to change.
void Detalle::_nav_refrescar(Tarjeta& t) {
  if (!tk::existe(t.nav)) return;
  const EntradaExtra* ex = _extra_de(t.it);
  const bool hay = ex && dr::conteo(ex->mas) >= 3;
  const std::string& f = t.pest[VistaSerie::mas_como_esto][0];
  const bool visto = !tk::llamar({"winfo", "manager", Obj(f)}).str().empty();
  if (hay && !visto) {
    tk::llamar({"pack", Obj(f), "-side", "left", "-padx", Obj::lista({28, 0})});
  } else if (!hay && visto) {
    tk::llamar({"pack", "forget", Obj(f)});
    // A tab that disappears while it is open would leave its view without a way out, so the
    // episodes come back.
    if (t.vista == VistaSerie::mas_como_esto) _mostrar(t, VistaSerie::episodios);
  }
  if (t.vista == VistaSerie::mas_como_esto) _dib_mas(t);
}

void Detalle::_dib_mas(Tarjeta& t) {
  if (!tk::existe(t.cv_mas)) return;
  // This canvas holds no widgets, so everything can go, unlike the header canvas.
  tk::llamar({Obj(t.cv_mas), "delete", "all"});
  const EntradaExtra* ex = _extra_de(t.it);
  const int w = tk::llamar({"winfo", "width", Obj(t.cv_mas)}).entero();
  if (!ex || ex->mas.empty() || w <= 1) return;
  std::weak_ptr<Tarjeta> wk = tarjeta_.get() == &t ? tarjeta_ : nullptr;
  _dib_mas_como_esto(t.cv_mas, ex->mas, 4, w, [this, wk] {
    if (auto x = wk.lock()) _dib_mas(*x);
  }, 0, true, true);
}

// ---------------------------------------------------------------------------------------------
// "Más como esto"

void Detalle::_dib_mas_como_esto(const std::string& cv, const std::vector<post_play::FilaSugerencia>& filas, int y,
                                 int w, std::function<void()> redibujar, int x, bool grande, bool solo_tabs) {
  if (filas.empty() || !tarjeta_) return;
  // The chosen row is remembered by its reason and not by its number, so it carries over to other
  // cards; where no row has that reason the first one shows.
  std::size_t sel = 0;
  if (mas_motivo_)
    for (std::size_t i = 0; i < filas.size(); ++i)
      if (filas[i].motivo == *mas_motivo_) {
        sel = i;
        break;
      }
  Tira& tira = tiras_[cv];
  // Only the contents are reset. `atadas` stays, because bindings on canvas tags outlive the items
  // that are deleted and drawn again.
  tira.motivos.clear();
  tira.items.clear();
  // Binds a tag once and afterwards only swaps its command. Binding on each redraw would pile up
  // handlers for the same tag, while the handler made here looks its command up when clicked.
  auto atar = [&](const std::string& tag, std::function<void()> clic) {
    if (!tira.atadas.insert(tag).second) {
      tira_cmd_[cv + "|" + tag] = std::move(clic);
      return;
    }
    tira_cmd_[cv + "|" + tag] = std::move(clic);
    tarjeta_->d.enlazar_lienzo(cv, Obj(tag), "<Button-1>", [this, k = cv + "|" + tag](const tk::Evento&) {
      auto f = tira_cmd_.find(k);
      if (f != tira_cmd_.end() && f->second) {
        // Copied before the call, since the command may open another card and clear the map that
        // holds it.
        auto c = f->second;
        c();
      }
    });
    tarjeta_->d.enlazar_lienzo(cv, Obj(tag), "<Enter>", [cv](const tk::Evento&) {
      if (tk::existe(cv)) tk::llamar({Obj(cv), "configure", "-cursor", "hand2"});
    });
    tarjeta_->d.enlazar_lienzo(cv, Obj(tag), "<Leave>", [cv](const tk::Evento&) {
      if (tk::existe(cv)) tk::llamar({Obj(cv), "configure", "-cursor", ""});
    });
  };
  int xt = x;
  if (!solo_tabs) {
    tk::llamar({Obj(cv), "create", "text", x, y, "-anchor", "nw", "-text", "MÁS COMO ESTO", "-fill", C["rojo"], "-font",
                F["bold"]});
    xt = x + tk::medir(Obj(F["bold"]), "MÁS COMO ESTO") + 24;
  }
  for (std::size_t i = 0; i < filas.size(); ++i) {
    const std::string& m = filas[i].motivo;
    const std::string tag = "mas_tab_" + std::to_string(i);
    const int tw = tk::medir(Obj(F["small_b"]), m) + 22;
    app::rrect(cv, xt, y - 4, xt + tw, y + 22, 11, {"-fill", C[i == sel ? "bg3" : "bg2"], "-outline", "", "-tags", tag});
    tk::llamar({Obj(cv), "create", "text", xt + tw / 2, y + 9, "-text", Obj(m), "-fill", C[i == sel ? "rojo" : "t2"],
                "-font", F["small_b"], "-tags", Obj(tag)});
    tira.motivos.push_back(m);
    atar(tag, [this, m, redibujar] {
      // The choice must be stored before the redraw, which reads it to pick the row.
      mas_motivo_ = m;
      if (redibujar) redibujar();
    });
    xt += tw + 8;
  }
  const int pw = grande ? 140 : 110, ph = grande ? 210 : 165, gap = grande ? 18 : 14;
  const int top = y + (grande ? 40 : 34);
  // Whole tiles per line. With `x` at 40 and a width of 1000, small tiles give 920 / 124 = 7;
  // large ones with `x` at 0 give 960 / 158 = 6, and so 12 in two lines.
  const int n = std::max(1, (w - x - 40) / (pw + gap));
  const std::size_t cuantos = grande ? 2 * static_cast<std::size_t>(n) : static_cast<std::size_t>(n);
  const auto& items = filas[sel].items;
  const app::TamImagen tam = app::TamImagen::caja(pw, ph);
  for (std::size_t j = 0; j < items.size() && j < cuantos; ++j) {
    const ItemCatalogo& it = items[j];
    const int px = x + static_cast<int>(j % n) * (pw + gap);
    // A line is the cover's height plus 44, which holds the caption and the space below it.
    const int yy = top + static_cast<int>(j / n) * (ph + 44);
    const std::string tag = "mas_it_" + std::to_string(j);
    app::rrect(cv, px, yy, px + pw, yy + ph, 8, {"-fill", C["bg3"], "-outline", "", "-tags", tag});
    std::string url = std::string(it.icono());
    // While the title's own cover is not loaded, a stored spare one is used if there is any;
    // otherwise the own address is kept and tried.
    if (url.empty() || app_.imagenes()->estado(url, tam) != app::CacheImagenes::Estado::lista)
      if (std::string r = respaldo_celda(it, redibujar); !r.empty()) url = r;
    std::shared_ptr<tk::Foto> foto;
    if (!url.empty()) foto = app_.imagen(url, tam, redibujar);
    const std::string titulo = catalogo::titulo_limpio(it.nombre()).first;
    if (foto)
      tk::llamar({Obj(cv), "create", "image", px + pw / 2, yy + ph / 2, "-image", foto->nombre(), "-tags", Obj(tag)});
    else
      tk::llamar({Obj(cv), "create", "text", px + pw / 2, yy + ph / 2, "-text", Obj(ui::siglas_de(titulo)), "-fill",
                  C["t3"], "-font", F["titulo"], "-tags", Obj(tag)});
    tk::llamar({Obj(cv), "create", "text", px, yy + ph + 6, "-anchor", "nw", "-text",
                Obj(app::recortar(titulo, F["small"], pw)), "-fill", C["t2"], "-font", F["small"], "-tags", Obj(tag)});
    // Only tiles actually drawn are recorded, so the keyboard gets no stops for titles that did
    // not fit.
    tira.items.push_back(it);
    // The item is copied into the command, as the row it comes from can be replaced by later
    // suggestions.
    atar(tag, [this, it] {
      const app::Json j(catalogo::a_json(it));
      if (it.tipo() == TipoItem::serie) abrir_detalle_serie(j);
      else abrir_detalle_vod(j);
    });
  }
  // Drawn again (a picture arrived): the keyboard's ring goes back around its tile.
  if (kb_i_ >= 0) _pintar_teclado();
}

namespace {

// Picks one section's category names and drops the section from the key, the form that `sugerir`
// and `Indice` take.
std::map<std::string, std::string> nombres_de(const Navegacion& nav, Seccion sec) {
  std::map<std::string, std::string> cats;
  for (const auto& [k, n] : nav.nombres_cat())
    if (k.first == sec) cats[k.second] = n;
  return cats;
}

}  // namespace

// With `construir` false this is a mere look-up and gives null if the index is not there yet; a
// section without a loaded list gives null too.
std::shared_ptr<const post_play::Indice> Detalle::_indice_sug(Seccion sec, bool construir) {
  const auto& datos = app_.navegacion()->datos();
  const auto f = datos.find(sec);
  if (f == datos.end()) return nullptr;
  return indices_->de(sec, f->second.lista, nombres_de(*app_.navegacion(), sec), construir);
}

void Detalle::preparar_indice(Seccion sec) {
  const auto f = app_.navegacion()->datos().find(sec);
  if (f == app_.navegacion()->datos().end() || !app_.pool()) return;
  // The job gets its own copies and no pointer to this object, so it can finish whatever happens
  // to the window meanwhile.
  app_.pool()->enviar([ix = indices_, sec, lista = f->second.lista, cats = nombres_de(*app_.navegacion(), sec)] {
    // The index is the largest thing made after a sign-in's lists: what their loading let go
    // goes back to the system first, rather than staying resident beside it.
    plataforma::devolver_memoria();
    ix->de(sec, lista, cats);
  });
}

// Collects the full suggestions and a spare poster in the background. Catalogue, names and
// settings are read here, before the job starts, and passed to it by value.
void Detalle::_pedir_ficha_extra(const ItemCatalogo& it, bool es_serie) {
  const ClaveFicha k = _clave_extra(it);
  // One request per title at a time. The mark is taken off on success and on failure alike, so a
  // failed one can be asked for again.
  if (ficha_pend_.count(k)) return;
  ficha_pend_.insert(k);
  const Seccion sec = es_serie ? Seccion::series : Seccion::peliculas;
  // An empty list rather than a null one, since the job reads `lista->items` without testing.
  secciones::Publicado lista = secciones::vacio();
  if (auto f = app_.navegacion()->datos().find(sec); f != app_.navegacion()->datos().end()) lista = f->second.lista;
  std::map<std::string, std::string> cats;
  for (const auto& [c, n] : app_.navegacion()->nombres_cat())
    if (c.first == sec) cats[c.second] = n;
  const bool parental = app_.perfiles()->adultos_ocultos();
  const auto carpeta = carpeta_ficha();
  red::Cliente* cli = app_.cliente_http();
  const auto reg = detalle_it_;
  auto indices = indices_;
  auto cola = app_.q().debil();
  auto vida = app::Vigia(vida_);
  // Redraws only if the card that asked is still the one open; the results are stored in any case.
  auto repintar = [this, reg] {
    if (reg && detalle_it_.get() == reg.get() && detalle_dib_) detalle_dib_();
  };
  // Takes an intermediate stage. It is marked partial, so that it does not count as the final
  // answer if the request fails later.
  auto poner = [this, k, vida, repintar](std::vector<post_play::FilaSugerencia> filas) {
    if (!vida.vivo()) return;
    EntradaExtra& e = ficha_extra_[k];
    e.mas = std::move(filas);
    e.parcial = true;
    repintar();
  };
  app_.ejecutar(
      [=] {
        const ficha_extra::Fuentes f = ficha_extra::fuentes(carpeta, *cli);
        const auto ix = indices->de(sec, lista, cats);
        auto filas = ficha_extra::mas_como_esto(
            f, it, lista->items, cats, parental, {},
            [&](const std::vector<post_play::FilaSugerencia>& etapa) {
              // The stage is handed over through the queue because this runs inside the job, which
              // must not touch the cache or the screen itself.
              if (!etapa.empty()) cola.poner([poner, etapa] { poner(etapa); });
            },
            ix.get());
        const app::Json d = ficha_extra::datos(carpeta, *cli, it.nombre(), es_serie);
        EntradaExtra e;
        if (auto p = d.find("poster"); p != d.end() && app::json_verdadero(*p)) e.poster = app::json_texto(*p);
        e.mas = std::move(filas);
        return e;
      },
      [this, k, repintar](EntradaExtra e) {
        ficha_pend_.erase(k);
        // The finished entry replaces any partial one, poster included.
        ficha_extra_[k] = std::move(e);
        repintar();
      },
      [this, k](const std::string&) { ficha_pend_.erase(k); }, true, app::Vigia(vida_));
}

// ---------------------------------------------------------------------------------------------
// Fallback covers

std::string Detalle::respaldo_celda(const ItemCatalogo& it, std::function<void()> al_listo) {
  // Answers at once with a stored cover or with nothing. In the second case it may start a fetch
  // whose `al_listo` redraws, and the call made by that redraw then finds the cover stored.
  const bool serie = it.tipo() == TipoItem::serie;
  const auto carpeta = carpeta_ficha();
  if (std::string p = ficha_extra::caratula_en_cache(carpeta, it.nombre(), serie); !p.empty()) return p;
  const ClaveFicha k = clave_ficha(it.tipo(), it.id());
  // Each title is tried once while its key stays in the set, whether or not a poster was found,
  // and the set's size limits the total number of fetches.
  if (respaldo_pedidos_.count(k) || respaldo_pedidos_.size() >= dr::MAX_RESPALDOS) return {};
  respaldo_pedidos_.insert(k);
  red::Cliente* cli = app_.cliente_http();
  // Its own two threads, one per permit of the background lane: requests waiting for a permit
  // never hold the job pool that the open card's requests use.
  if (!pool_fondo_) pool_fondo_ = std::make_unique<app::Pool>(2);
  pool_fondo_->enviar([this, carpeta, cli, n = std::string(it.nombre()), serie, al_listo, cola = app_.q().debil(),
                       vida = app::Vigia(vida_)] {
    bool hay = false;
    try {
      const app::Json d = ficha_extra::datos(carpeta, *cli, n, serie, false);
      auto p = d.find("poster");
      hay = p != d.end() && app::json_verdadero(*p);
    } catch (const std::exception&) {
      // No stored record: there is no poster to offer.
    }
    // Without a poster a redraw would change nothing.
    if (!hay) return;
    cola.poner([this, al_listo, vida] {
      // The object may have gone while the job ran; nothing of it may be used before this test.
      if (!vida.vivo()) return;
      // Without a callback of its own the request came for the title list, which is asked to
      // repaint.
      if (al_listo) al_listo();
      else if (app_.esqueleto() && app_.esqueleto()->construido()) app_.esqueleto()->browse().lista_items()->pedir();
    });
  });
  return {};
}
