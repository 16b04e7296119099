/*
 * Builds the sports guide page and answers its mouse, wheel and keyboard. Listings are fetched in
 * the background, joined per day with ESPN's entries and, for today, with events found in the
 * account's live list, and kept in a memo. Control runs from showing the page to drawing its
 * frame, filling the list, building a row per event and building a row's channel panel when it is
 * first opened. The keyboard ring is remembered by a text key and not by widget, so it can be put
 * back after a rebuild. Picking a channel plays it and leaves the event's other channels as a
 * queue from which the player's fallback is chosen.
 */
#include "deportes/ventana/pagina_guia.h"

#include "app/carpetas.h"
#include "app/constantes.h"
#include "app/errores.h"
#include "app/ventana/app.h"
#include "app/ventana/dibujo.h"
#include "app/ventana/escala.h"
#include "app/ventana/imagenes.h"
#include "catalogo/secciones.h"
#include "catalogo/ventana/navegacion.h"
#include "catalogo/ventana/sesion.h"
#include "deportes/cartelera_pagina.h"
#include "deportes/escudos.h"
#include "deportes/espn.h"
#include "deportes/hora_chile.h"
#include "deportes/relevancia.h"
#include "deportes/ventana/pagina_estadisticas.h"
#include "imagen/foto.h"
#include "perfiles/recordatorios.h"
#include "perfiles/ventana/recordatorios.h"
#include "imagen/imagen.h"
#include "plataforma/reloj.h"
#include "reproduccion/ventana/controles.h"
#include "reproduccion/ventana/reproductor.h"
#include "servicio/servicio.h"
#include "tk/tk.h"
#include "ui/barra_scroll.h"
#include "ui/btn.h"
#include "ui/escenas.h"
#include "ui/esqueleto.h"
#include "ui/estilo.h"
#include "ui/rueda.h"
#include "ui/tip.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

using app::C;
using app::dp;
using app::F;
using tk::Obj;

namespace {

// Tk reports direct children and not deeper ones, so a caller that wants a whole row or card asks
// again for each inner frame.
std::vector<std::string> hijos(const std::string& w) {
  std::vector<std::string> r;
  for (const auto& h : tk::llamar({"winfo", "children", Obj(w)}).elementos()) r.push_back(h.str());
  return r;
}

// A variable that is set but empty counts as unset, so the default holds in both cases.
std::string env_o(const char* nombre, std::string defecto) {
  if (const char* e = std::getenv(nombre); e && *e) return e;
  return defecto;
}

// The numbers are not padded: 5 March 2024 gives "2024-3-5". The text serves as an identity for a
// day button's stop, so it has to come out the same on every redraw.
std::string clave_dia(guia::Fecha f) {
  return std::to_string(int(f.year())) + "-" + std::to_string(unsigned(f.month())) + "-" + std::to_string(unsigned(f.day()));
}

// The ring's stop while the content took the keyboard and no key moved it since: the first
// event row, whichever it is as answers fill the list (the first stop till there is one).
constexpr std::string_view PRIMERA_FILA = "primera fila";

// Reduces the stops to the plain positions that guia::tecla works on. Order and length are kept,
// so an index it answers with is also an index into the list of stops passed here.
std::vector<guia::Puesto> puestos(const auto& ps) {
  std::vector<guia::Puesto> r;
  for (const auto& p : ps) r.push_back(p.p);
  return r;
}

}  // namespace

// The handlers registered here capture this as a plain pointer, so the page has to outlive any
// event that can still reach them.
PaginaGuia::PaginaGuia(App& app)
    : app_(app),
      guia_job_(std::make_unique<tk::Temporizador>()),
      d_pagina_(std::make_unique<tk::Dueno>()),
      d_lista_(std::make_unique<tk::Dueno>()),
      d_largo_(std::make_unique<tk::Dueno>()),
      guia_sy_job_(std::make_unique<tk::Temporizador>()) {
  escudos::Escudos::Config c;
  c.ruta = app::recurso("assets/escudos.json");
  c.extra = app::DATOS_DIR / "escudos_extra.json";
  c.en_linea = true;
  // The search base already in the configuration is passed as the default, so the variable
  // replaces it only when it holds text.
  c.base_busqueda = env_o("KUVO_DEPORTES", c.base_busqueda);
  c.base_backend = app::BACKEND;
  escudos_ = std::make_unique<escudos::Escudos>(std::move(c));
  // The bells follow the profile in use; a sign-out forgets the signal queue.
  app.eventos().perfil_cambiado.escuchar([this](const CambioPerfil&) { cambio_de_perfil(); });
  app.eventos().sesion_cerrada.escuchar([this] { olvidar_cola(); });
  app.eventos().primera_imagen.escuchar([this](bool) { olvidar_probados(); });
  // Any change of section takes the keyboard out of the rows; its own page is drawn when shown.
  app.eventos().seccion_dejada.escuchar([this](Seccion) {
    if (con_teclado()) guia_quitar_foco();
  });
  app.eventos().seccion_mostrada.escuchar([this](Seccion s) {
    if (s == Seccion::guia) mostrar_guia();
  });
}

PaginaGuia::~PaginaGuia() = default;

std::string PaginaGuia::buscar_escudo(std::string_view nombre, std::string_view rival) {
  return escudos_->buscar(nombre, rival);
}

// ---------------------------------------------------------------------------------------------
// Fallback queue

void PaginaGuia::olvidar_cola() {
  // The memo and the generation go together: the memo drops the days already answered, and the new
  // generation makes a request still on its way discard its answer. The live list and the two
  // indexes built from it are dropped together too, so the next _indice_guia builds them again.
  cola_guia_.clear();
  guia_probados_.clear();
  memo_.olvidar();
  ++gen_espn_;
  guia_idx_de_ = nullptr;
  guia_idx_.clear();
  guia_idx_ev_.clear();
}

// A new queue starts with nothing tried and with no event attached, so neither carries over from
// the match watched before.
void PaginaGuia::poner_cola(std::vector<std::string> ids) {
  cola_guia_ = std::move(ids);
  guia_probados_.clear();
  ev_actual_.reset();
}

// Keeps the queue while playback stays inside it. With a queue of a, b and c, starting b leaves it
// alone, while starting x empties it, so a later failure of x is not answered with a channel of
// the old match.
void PaginaGuia::seguir_cola_si_contiene(const std::string& id) {
  if (std::find(cola_guia_.begin(), cola_guia_.end(), id) == cola_guia_.end()) cola_guia_.clear();
}

// A channel absent from the player's record of failures is passed on as no time at all. Callers
// that choose or order channels ask only whether there is a value; the panel also hands the value
// to guia::texto_estado.
std::optional<int> PaginaGuia::_caido_hace(const std::string& id) const {
  const auto& c = app_.reproductor()->caidos();
  const auto it = c.find(id);
  return guia::caido_hace(it == c.end() ? std::nullopt : std::optional<double>(it->second), plataforma::segundos_epoca());
}

PaginaGuia::ItemPtr PaginaGuia::alternativa_guia() {
  const auto& r = *app_.reproductor();
  std::vector<std::string> ids;
  // A null entry of the player's queue becomes an empty id and is not skipped. This keeps ids in
  // step with the queue, so the index that guia::alternativa returns can be used on r.cola()
  // directly.
  for (const auto& x : r.cola()) ids.push_back(x ? std::string(x->id()) : std::string());
  const std::string actual = r.actual() ? std::string(r.actual()->id()) : std::string();
  const auto i = guia::alternativa(r.actual() ? &actual : nullptr, ids, cola_guia_, guia_probados_,
                                   [this](const std::string& id) { return _caido_hace(id).has_value(); });
  return i ? r.cola()[*i] : nullptr;
}

void PaginaGuia::_ver_desde_guia(ItemPtr it, const ColaItems& canales, std::optional<deportes::EntradaGuia> em,
                                 bool por_teclado) {
  // Without a channel nothing changes: the queue, the tried ids and the current event stay as they
  // were. With one, all three are replaced before the player starts, so a fallback asked for from
  // then on already sees this event's channels.
  if (!it) return;
  ev_actual_ = std::move(em);
  cola_guia_.clear();
  for (const auto& c : canales) cola_guia_.push_back(std::string(c->id()));
  guia_probados_.clear();
  app_.navegacion()->ir(Seccion::vivo);
  // The player gets a pointer to this local copy, so the pointer is good for the length of the
  // call and no longer.
  const ColaItems cola = canales;
  app_.reproductor()->reproducir(std::move(it), &cola);
  if (por_teclado) app_.controles()->teclado_en_lo_que_suena();
}

// ---------------------------------------------------------------------------------------------
// Data

std::shared_ptr<deportes::ApiEspn> PaginaGuia::_api_espn() const { return deportes::api_del_programa(); }

// Either draws what is held or asks for new listings. A forced call first drops ESPN's answers and
// bumps the generation, so that answers asked for earlier are ignored on arrival, and then skips
// the freshness test.
void PaginaGuia::mostrar_guia(bool forzar) {
  if (forzar) {
    memo_.olvidar_espn();
    ++gen_espn_;
  }
  const bool hay = guia_datos_ && !guia_datos_->empty();
  if (!forzar && guia::cartelera_fresca(hay, guia_ts_, plataforma::segundos_epoca())) {
    _dibujar_guia();
    return;
  }
  // The state changes the drawing only when there are no listings. During a refresh the old ones
  // stay on screen until the answer comes.
  _dibujar_guia("cargando");
  pedir_guia();
}

void PaginaGuia::pedir_guia() {
  // One request at a time: a second call while one is running returns at once and is served by the
  // first one's answer. Both outcomes clear the flag; if one did not, the guide could never ask
  // again.
  if (guia_pidiendo_) return;
  guia_pidiendo_ = true;
  cartelera::OrigenCartelera origen;
  origen.url = env_o("KUVO_CARTELERA", std::string(cartelera::URL));
  app_.ejecutar(
      [origen] {
        // The rules are applied to the three modules before the listings are fetched, and in the
        // same background task, so the fetch already runs under them.
        const auto reglas = servicio::reglas();
        cartelera::aplicar_reglas(reglas);
        relevancia::aplicar_reglas(reglas);
        hora_chile::aplicar_reglas(reglas);
        try {
          return std::make_shared<const std::vector<cartelera::DiaCartelera>>(cartelera::obtener(origen));
        } catch (const cartelera::ErrorCartelera& e) {
          throw app::ApiError(e.what());  // the page's own fault, said as it is
        }
      },
      [this](std::shared_ptr<const std::vector<cartelera::DiaCartelera>> d) {
        guia_pidiendo_ = false;
        guia_datos_ = std::move(d);
        guia_motivo_.clear();
        // The version is part of the key under which joined days are kept. Without the bump,
        // entradas_guia could hand back days joined from the previous listings.
        ++guia_datos_v_;
        guia_ts_ = plataforma::segundos_epoca();
        // The user may have left the guide while the answer was on its way. The page is then not
        // drawn, and the rest of the program is told that listings have arrived.
        const Seccion s = app_.navegacion()->seccion();
        if (s == Seccion::guia) _dibujar_guia();
        else app_.eventos().guia_llegada.avisar();
      },
      [this](const std::string& mensaje) {
        guia_pidiendo_ = false;
        // Only the two faults of the listings page itself are shown in their own words. Any other
        // message leaves the reason empty, and the page shows its general text about the
        // connection. guia_datos_ is not touched, so listings from an earlier success are still
        // drawn.
        const bool de_pagina = mensaje == cartelera::ERROR_PAGINA || mensaje == cartelera::ERROR_FORMATO;
        guia_motivo_ = de_pagina ? mensaje : std::string();
        if (app_.navegacion()->seccion() == Seccion::guia) _dibujar_guia("error");
      },
      true, app::Vigia(vida_));
}

bool PaginaGuia::listados_viejos() const { return plataforma::segundos_epoca() - guia_ts_ > guia::VIDA; }

void PaginaGuia::_indice_guia() {
  const auto& datos = app_.navegacion()->datos();
  const auto it = datos.find(Seccion::vivo);
  const std::shared_ptr<const secciones::Contenido> vivo =
      it == datos.end() ? nullptr : std::shared_ptr<const secciones::Contenido>(it->second.lista);
  // The indexes are rebuilt when the list is another object, which a pointer comparison is enough
  // to tell: guia_idx_de_ owns the old list, so its address cannot be reused meanwhile. Without a
  // live list the test never passes, and both indexes are rebuilt from an empty one.
  if (vivo == guia_idx_de_ && vivo) return;
  guia_idx_de_ = vivo;
  static const cartelera::Canales nada;
  const cartelera::Canales& items = vivo ? vivo->items : nada;
  std::map<std::string, std::string, std::less<>> nombres;
  if (vivo)
    for (const auto& c : vivo->cats) nombres.emplace(c.id, c.n);
  guia_idx_ = cartelera::indexar(items);
  guia_idx_ev_ = cartelera::indexar_eventos(items, [&nombres](std::string_view cid) {
    const auto n = nombres.find(cid);
    return n == nombres.end() ? std::string() : n->second;
  });
}

// Returns at once with what is known for the day and does not wait for ESPN. When the memo says
// the day is due, a request starts, and its answer causes a new fill, which calls this method
// again and finds the entry in the memo.
guia::EntradasPtr PaginaGuia::entradas_guia(guia::Fecha f) {
  const guia::Fecha hoy = hora_chile::hoy();
  if (memo_.pedir(f, plataforma::segundos_epoca())) {
    ++espn_pidiendo_;
    app_.ejecutar([api = _api_espn(), f] { return std::make_shared<guia::Entradas>(api->espn_dia(f)); },
                  [this, f, gen = gen_espn_](std::shared_ptr<guia::Entradas> l) {
                    // The count goes down before the generation is checked, and on failure too, so
                    // that dropped and failed answers do not leave it raised.
                    --espn_pidiendo_;
                    if (gen != gen_espn_) return;  // asked before a refresh or a sign-out
                    memo_.llego(f, std::move(*l), plataforma::segundos_epoca());
                    // The list is filled again only if the guide still shows the day that was
                    // asked for. Otherwise an answer for today is announced to the rest of the
                    // program, and one for another day just stays in the memo.
                    const Seccion s = app_.navegacion()->seccion();
                    if (s == Seccion::guia && guia_dia_ == f) _llenar_guia();
                    else if (f == hora_chile::hoy()) app_.eventos().guia_llegada.avisar();
                  },
                  [this](const std::string&) { --espn_pidiendo_; }, true, app::Vigia(vida_));
  }
  _indice_guia();
  const auto& datos = app_.navegacion()->datos();
  const auto it = datos.find(Seccion::vivo);
  const std::shared_ptr<const secciones::Contenido> vivo =
      it == datos.end() ? nullptr : std::shared_ptr<const secciones::Contenido>(it->second.lista);
  // The key joins the versions of the three sources, with 0 for one that is absent. A change in
  // any of them gives another key, so a day joined from older data does not match it.
  guia::MemoGuia::Clave k{guia_datos_ ? guia_datos_v_ : 0, memo_.sello(f).value_or(0), vivo ? vivo->version : 0};
  return memo_.unidas(f, k, [&] {
    guia::Entradas cuenta;
    // Events read from the account's channels count for today alone; for any other day, cuenta
    // stays empty and the join uses the listings and ESPN.
    if (f == hoy && vivo) {
      std::map<std::string, std::string, std::less<>> nombres;
      for (const auto& c : vivo->cats) nombres.emplace(c.id, c.n);
      cuenta = deportes::eventos_cuenta(vivo->items, [&nombres](std::string_view cid) {
        const auto n = nombres.find(cid);
        return n == nombres.end() ? std::string() : n->second;
      });
    }
    return guia::unir_dia(guia_datos_.get(), f, *memo_.espn(f), cuenta);
  });
}

PaginaGuia::ItemPtr PaginaGuia::_item(const ItemCatalogo* c) const {
  // The pointer must belong to the list held in guia_idx_de_, because the result shares ownership
  // of that whole list and not of the single item. With no list held, the answer is null and the
  // caller skips the channel.
  if (!c || !guia_idx_de_) return nullptr;
  return ItemPtr(guia_idx_de_, c);  // the live list stays alive with the item
}

// ---------------------------------------------------------------------------------------------
// Page

void PaginaGuia::_dibujar_guia(const std::string& estado) {
  // Builds the page from nothing each time, and does nothing before the window's skeleton or the
  // page's frame exists. The day, search text, sport and limits are members, so they survive the
  // rebuild, while every widget path is new or made again.
  if (!app_.esqueleto() || !app_.esqueleto()->construido()) return;
  const std::string pg = app_.esqueleto()->arbol().pg_guia();
  if (!tk::existe(pg)) return;
  // Bindings and idle calls of the page and of the list go to these two owners, which are renewed
  // with the widgets they serve. d_largo_ is left alone: it carries the timers and the delayed
  // start of playback, which must not depend on one build of the page.
  d_pagina_ = std::make_unique<tk::Dueno>();
  d_lista_ = std::make_unique<tk::Dueno>();
  tk::destruir_hijos(pg);
  // The registry named widgets of the old build: it goes with them; the ring comes back once
  // the page stands again.
  guia_reg_.clear();
  // The wish to restore is added to and not overwritten: a second redraw may come before the first
  // has put the ring back, and by then guia_kb_ is already false.
  restaurar_ = restaurar_ || guia_kb_;
  guia_kb_ = false;
  guia_f_.reset();
  guia_c_.reset();
  cabecera_.clear();
  chips_.clear();
  // A scroll in progress was heading for a position in the old list. The two names are emptied as
  // well, so that while the page has no list, a late fill or key finds no widget and stops.
  guia_sy_job_->cancelar();
  guia_lista_.clear();
  guia_buscar_.clear();

  const std::string cont = pg + ".c";
  tk::llamar({"frame", Obj(cont), "-bg", C["bg"]});
  tk::llamar({"pack", Obj(cont), "-fill", "both", "-expand", 1, "-padx", 44, "-pady", 16});
  const std::string cab = cont + ".cab";
  tk::llamar({"frame", Obj(cab), "-bg", C["bg"]});
  tk::llamar({"pack", Obj(cab), "-fill", "x", "-pady", Obj::lista({0, 12})});
  static constexpr std::string_view TITULO = "Guía Deportiva";
  static constexpr std::string_view SUB = "Fútbol, básquetbol, tenis y más · dónde verlos en tu cuenta";
  if (ui::escena(app_.tema())) {
    const std::string ban = cab + ".ban";
    tk::llamar({"canvas", Obj(ban), "-height", dp(86), "-bg", C["bg"], "-highlightthickness", 0, "-bd", 0});
    tk::llamar({"pack", Obj(ban), "-side", "left", "-fill", "x", "-expand", 1});
    // The canvas item knows the picture by name alone. The handler owns this slot, so the handle
    // lives on between one <Configure> and the next and is replaced when the banner is drawn at
    // another width.
    auto foto = std::make_shared<std::shared_ptr<tk::Foto>>();
    d_pagina_->enlazar(ban, "<Configure>", [this, ban, foto](const tk::Evento&) {
      tk::llamar({Obj(ban), "delete", "all"});
      const int w = tk::llamar({"winfo", "width", Obj(ban)}).entero();
      *foto = ui::imagen_escena(app_.tema(), std::max(w, 50), 86, "hero", 12);
      if (*foto) tk::llamar({Obj(ban), "create", "image", 0, 0, "-image", Obj((*foto)->nombre()), "-anchor", "nw"});
      tk::llamar({Obj(ban), "create", "rectangle", 0, 18, 4, 68, "-fill", C["rojo"], "-outline", ""});
      tk::llamar({Obj(ban), "create", "text", 18, 38, "-text", Obj(TITULO), "-font", F["grande"], "-fill",
                  C["blanco"], "-anchor", "w"});
      tk::llamar({Obj(ban), "create", "text", 19, 66, "-text", Obj(SUB), "-font", F["small"], "-fill", C["t2"],
                  "-anchor", "w"});
    });
  } else {
    tk::llamar({"frame", Obj(cab + ".bar"), "-bg", C["rojo"], "-width", dp(4), "-height", dp(36)});
    tk::llamar({"pack", Obj(cab + ".bar"), "-side", "left", "-fill", "y", "-padx", Obj::lista({0, 14})});
    tk::llamar({"frame", Obj(cab + ".tit"), "-bg", C["bg"]});
    tk::llamar({"pack", Obj(cab + ".tit"), "-side", "left"});
    tk::llamar({"label", Obj(cab + ".tit.t"), "-text", Obj(TITULO), "-font", F["grande"], "-fg", C["blanco"], "-bg",
                C["bg"]});
    tk::llamar({"pack", Obj(cab + ".tit.t"), "-anchor", "w"});
    tk::llamar({"label", Obj(cab + ".tit.s"), "-text", Obj(SUB), "-font", F["small"], "-fg", C["t2"], "-bg", C["bg"]});
    tk::llamar({"pack", Obj(cab + ".tit.s"), "-anchor", "w", "-pady", Obj::lista({2, 0})});
  }
  const auto actualizar = [this] { mostrar_guia(true); };
  auto act = ui::Btn::crear(cab, "⟳  Actualizar",
                            {.command = actualizar, .font = F["small_b"], .fg = C["blanco"], .bg = C["bg2"],
                             .hover = C["bg3"], .padx = 14, .pady = 6, .mas = ui::sitio_anillo(C["bg"])});
  // Tk's packer shares out space in packing order, and the banner expands. Placing the button
  // before the first packed widget lets it take its width on the right first. The call to front()
  // relies on the heading being packed already, which both branches above have done.
  const auto primero = tk::llamar({"pack", "slaves", Obj(cab)}).elementos();
  tk::llamar({"pack", Obj(act->ruta()), "-side", "right", "-before", primero.front()});
  // The ring runs the same function as a click. The key is a fixed word, so the ring finds this
  // button again in the next build; 0 is its line on the page.
  cabecera_.push_back({guia::Parada::boton, act->ruta(), "actualizar", 0, false, actualizar});

  // Without listings the page ends here, with a message and no list. The ring can still return,
  // since the update button is already among the stops.
  if (!guia_datos_ || guia_datos_->empty()) {
    const bool cargando = estado == "cargando";
    tk::llamar({"label", Obj(cont + ".msg"), "-text",
                Obj(cargando                ? std::string("Cargando la cartelera…")
                    : !guia_motivo_.empty() ? "No se pudo cargar la cartelera.\n" + guia_motivo_
                                            : std::string("No se pudo cargar la cartelera.\nRevisa tu conexión e intenta con «Actualizar».")),
                "-justify", "center", "-font", F["ui"], "-fg", cargando ? C["t2"] : C["error"], "-bg", C["bg"]});
    tk::llamar({"pack", Obj(cont + ".msg"), "-pady", 60});
    if (restaurar_) _restaurar_anillo();
    return;
  }

  const guia::Fecha hoy = hora_chile::hoy();
  std::vector<guia::Fecha> fechas;
  // Only neighbouring repeats are folded: days d1, d1, d2 give d1, d2. One button per date
  // therefore depends on the listings keeping equal dates together.
  for (const auto& d : *guia_datos_)
    if (fechas.empty() || fechas.back() != d.fecha) fechas.push_back(d.fecha);
  guia_dia_ = guia::elegir_dia(fechas, guia_dia_, hoy);

  const std::string barra = cont + ".dias";
  tk::llamar({"frame", Obj(barra), "-bg", C["bg"]});
  tk::llamar({"pack", Obj(barra), "-fill", "x", "-pady", Obj::lista({0, 8})});
  for (const guia::Fecha f : fechas) {
    const bool sel = f == *guia_dia_;
    // Another day starts again with the first batch of events and the earlier ones folded, while
    // the search text and the sport stay. The whole page is drawn because a button's colours are
    // set when it is created.
    const auto elegir = [this, f] {
      guia_dia_ = f;
      guia_limite_ = guia::LIMITE;
      guia_ver_ant_ = false;
      _dibujar_guia();
    };
    auto b = ui::Btn::crear(barra, guia::etiqueta_dia(f, hoy),
                            {.command = elegir,
                             .font = F["small_b"],
                             .fg = sel ? C["sobre"] : C["t2"],
                             .bg = sel ? C["rojo"] : C["bg2"],
                             .hover = sel ? C["rojo_h"] : C["bg3"],
                             .padx = 16,
                             .pady = 7,
                             .mas = ui::sitio_anillo(C["bg"])});
    tk::llamar({"pack", Obj(b->ruta()), "-side", "left", "-padx", Obj::lista({0, 6})});
    cabecera_.push_back({guia::Parada::boton, b->ruta(), "dia:" + clave_dia(f), 1, sel, elegir});
  }
  const std::string caja = barra + ".buscar";
  tk::llamar({"frame", Obj(caja), "-bg", C["bg2"], "-highlightthickness", 1, "-highlightbackground", C["line"],
              "-highlightcolor", C["line"]});
  tk::llamar({"pack", Obj(caja), "-side", "right"});
  tk::llamar({"label", Obj(caja + ".ic"), "-text", Obj(app::ic("search")), "-font", F["icon"], "-fg", C["t3"], "-bg",
              C["bg2"]});
  tk::llamar({"pack", Obj(caja + ".ic"), "-side", "left", "-padx", Obj::lista({10, 4})});
  guia_buscar_ = caja + ".e";
  // Its ring is Tk's own, drawn while the keyboard is in it.
  tk::llamar({"entry", Obj(guia_buscar_), "-bg", C["bg2"], "-fg", C["blanco"], "-insertbackground", C["blanco"],
              "-relief", "flat", "-font", F["ui"], "-width", 28, "-highlightthickness", 2, "-highlightbackground",
              C["bg2"]});
  ui::poner_anillo(guia_buscar_);
  tk::llamar({"pack", Obj(guia_buscar_), "-side", "left", "-ipady", 6, "-padx", Obj::lista({0, 10})});
  // The entry is new after each redraw, so the text in force is written back. Otherwise the box
  // would look empty while the list was still filtered by guia_q_.
  tk::llamar({Obj(guia_buscar_), "insert", 0, Obj(guia_q_)});
  cabecera_.push_back({guia::Parada::caja, guia_buscar_, "buscar", 1, false, nullptr});
  const auto al_escribir = [this] {
    if (!tk::existe(guia_buscar_)) return;
    // A key that typed nothing (an arrow, the release of the Tab that came in) changes no list.
    std::string q = tk::llamar({Obj(guia_buscar_), "get"}).str();
    if (q == guia_q_) return;
    guia_q_ = std::move(q);
    guia_limite_ = guia::LIMITE;
    // Every change restarts the wait: keys at 0, 100 and 200 ms give one fill at about 450 ms. The
    // fill itself checks that the list still exists, so a timer that outlives the page does no
    // harm.
    guia_job_->cancelar();
    // Not the keyboard: the list is filled again once the typing pauses.
    *guia_job_ = d_largo_->despues(250, [this] { _llenar_guia(); });
  };
  // The release is used because the entry has taken in the character by then; on the press, a
  // binding on the widget would still read the old text.
  d_pagina_->enlazar(guia_buscar_, "<KeyRelease>", [al_escribir](const tk::Evento&) { al_escribir(); });
  // The box's own keys, from the key table: Tab and Up move the ring on through the page, Down
  // and Return go to the list, Escape empties the box and goes there too.
  using Q = teclas::Que;
  using D = teclas::Donde;
  const auto mover = [this](Q q) { return [this, q] { _desde_caja(q); }; };
  app_.controles()->teclas_caja(guia_buscar_, *d_pagina_,
                                {{D::zonas, Q::zona_siguiente, mover(Q::zona_siguiente)},
                                 {D::zonas, Q::zona_anterior, mover(Q::zona_anterior)},
                                 {D::zonas, Q::arriba, mover(Q::arriba)},
                                 {D::zonas, Q::abajo, mover(Q::abajo)},
                                 {D::zonas, Q::aceptar, mover(Q::abajo)},
                                 {D::ventana, Q::escape, [this, al_escribir] {
                                    // Emptying the box from code sends no key event, so
                                    // al_escribir is called by hand. The refill comes 250 ms later
                                    // while the ring moves at once; it is held as "first row", so
                                    // it lands on the first row of the unfiltered list as well.
                                    tk::llamar({Obj(guia_buscar_), "delete", 0, "end"});
                                    al_escribir();
                                    _desde_caja(Q::abajo);
                                  }}});
  tk::llamar({"label", Obj(cont + ".pista"), "-text", "Buscar: equipo, liga o deporte", "-font", F["small"], "-fg",
              C["t3"], "-bg", C["bg"]});
  tk::llamar({"pack", Obj(cont + ".pista"), "-anchor", "e"});
  guia_chips_ = cont + ".chips";
  tk::llamar({"frame", Obj(guia_chips_), "-bg", C["bg"], "-height", 1});
  tk::llamar({"pack", Obj(guia_chips_), "-fill", "x", "-pady", Obj::lista({4, 6})});
  guia_info_ = cont + ".info";
  tk::llamar({"label", Obj(guia_info_), "-text", "", "-font", F["small_b"], "-fg", C["t3"], "-bg", C["bg"]});
  tk::llamar({"pack", Obj(guia_info_), "-anchor", "w", "-pady", Obj::lista({4, 8})});
  // The footer is packed before the list so that the list takes what is left.
  tk::llamar({"label", Obj(cont + ".pie"), "-text",
              Obj("Fuentes: " + std::string(cartelera::FUENTE) + " · ESPN · canales de tu cuenta"), "-font",
              F["small"], "-fg", C["t3"], "-bg", C["bg"]});
  tk::llamar({"pack", Obj(cont + ".pie"), "-side", "bottom", "-anchor", "e", "-pady", Obj::lista({6, 0})});
  const std::string area = cont + ".area";
  tk::llamar({"frame", Obj(area), "-bg", C["bg"]});
  tk::llamar({"pack", Obj(area), "-fill", "both", "-expand", 1});
  guia_cv_ = area + ".cv";
  tk::llamar({"canvas", Obj(guia_cv_), "-bg", C["bg"], "-highlightthickness", 0, "-bd", 0});
  tk::llamar({"pack", Obj(guia_cv_), "-fill", "both", "-expand", 1});
  auto sb = ui::BarraScroll::crear(area, ui::BarraScroll::yview_de(guia_cv_), C["bg"]);
  tk::llamar({Obj(guia_cv_), "configure", "-yscrollcommand", sb->script_set()});
  sb->vincular(guia_cv_);
  guia_lista_ = guia_cv_ + ".l";
  tk::llamar({"frame", Obj(guia_lista_), "-bg", C["bg"]});
  tk::llamar({Obj(guia_cv_), "create", "window", 0, 0, "-window", Obj(guia_lista_), "-anchor", "nw", "-tags", "lista"});
  // Two sizes are tied together here. The scroll region follows the list as rows and panels change
  // its height, and the list's width follows the canvas less 16: a canvas of 900 gives a list of
  // 884.
  d_pagina_->enlazar(guia_lista_, "<Configure>", [cv = guia_cv_](const tk::Evento&) {
    tk::llamar({Obj(cv), "configure", "-scrollregion", tk::llamar({Obj(cv), "bbox", "all"})});
  });
  d_pagina_->enlazar(guia_cv_, "<Configure>", [cv = guia_cv_](const tk::Evento& e) {
    tk::llamar({Obj(cv), "itemconfigure", "lista", "-width", std::max(1, e.w - 16)});
  });
  _llenar_guia();
}

bool PaginaGuia::rueda(const tk::Evento& e) {
  if (!tk::existe(guia_cv_)) return false;
  // Tk path names nest, so a widget inside the list has the canvas path as its prefix and the test
  // covers rows and cards too. The wheel counts as handled even when the movement adds up to no
  // whole step yet, so nothing else acts on it.
  const auto debajo = tk::llamar_si_vive({"winfo", "containing", e.X, e.Y});
  if (!debajo || debajo->str().rfind(guia_cv_, 0) != 0) return false;
  const long n = ui::pasos_de(e, "guia");
  if (n != 0) tk::llamar({Obj(guia_cv_), "yview", "scroll", static_cast<int>(-n), "units"});
  return true;
}

void PaginaGuia::_llenar_guia() {
  // Rebuilds the sport chips and the rows from the chosen day, search text, sport and limits. The
  // heading, the day buttons and the search box are left standing, which is why typing can refill
  // the list without losing the cursor.
  if (!tk::existe(guia_lista_) || !guia_dia_) return;
  // The ring comes back on what it was on, once the list stands again.
  const bool kb_antes = guia_kb_ || restaurar_;
  guia_reg_.clear();
  guia_f_.reset();
  guia_c_.reset();
  guia_kb_ = false;
  guia_foco_ent_.reset();
  guia_foco_alt_ = nullptr;
  d_lista_ = std::make_unique<tk::Dueno>();
  // Dropping these functions lets go of the crest painters: a picture that arrives late holds a
  // weak reference to its painter and finds nothing to run.
  rellenos_.clear();
  campanas_.clear();
  tk::destruir_hijos(guia_lista_);
  tk::destruir_hijos(guia_chips_);
  chips_.clear();

  const guia::Fecha f = *guia_dia_;
  const bool es_hoy = f == hora_chile::hoy();
  const guia::EntradasPtr todas = entradas_guia(f);
  // The search answers with indexes into todas. Sports are counted after the search but before the
  // sport filter, so each chip shows how many events choosing it would give.
  const auto pos = guia::buscar(*todas, guia_q_);
  std::map<std::string, std::size_t> cuenta;
  for (std::size_t i : pos) ++cuenta[(*todas)[i].deporte];
  // A new search or day may leave the chosen sport without events, and so without a chip. The
  // choice then falls back to all sports, since otherwise the list would be empty with no chip
  // marked.
  if (guia_dep_ && !cuenta.contains(*guia_dep_)) guia_dep_.reset();

  // Chips.
  std::vector<std::string> chips;
  // A sport of nullopt stands for all of them and gets the key "chip:*", the one _restaurar_anillo
  // falls back on when a sport's chip has gone.
  const auto chip = [&](const std::string& texto, std::optional<std::string> dep) {
    const bool sel = dep == guia_dep_;
    const auto elegir = [this, dep] {
      guia_dep_ = dep;
      guia_limite_ = guia::LIMITE;
      _llenar_guia();
    };
    auto b = ui::Btn::crear(guia_chips_, texto,
                            {.command = elegir,
                             .font = F["small_b"],
                             .fg = sel ? "#FFFFFF" : C["t2"],
                             .bg = sel ? C["azul"] : C["bg2"],
                             .hover = sel ? C["azul_sel"] : C["bg3"],
                             .padx = 12,
                             .pady = 5,
                             .mas = ui::sitio_anillo(C["bg"])});
    chips.push_back(b->ruta());
    chips_.push_back({guia::Parada::boton, b->ruta(), "chip:" + dep.value_or("*"), 2, sel, elegir});
  };
  chip("Todos  " + std::to_string(pos.size()), std::nullopt);
  for (const auto& d : deportes::DEPORTES())
    if (const auto it = cuenta.find(std::string(d.clave)); it != cuenta.end())
      chip(std::string(d.emoji) + " " + std::string(d.nombre) + "  " + std::to_string(it->second), std::string(d.clave));
  for (const auto& c : chips) tk::llamar({"pack", Obj(c), "-side", "left", "-padx", Obj::lista({0, 6})});
  // An impossible width makes the first layout of the new chips run even if the width and the
  // number of chips match the last fill.
  fluido_ = {-1, 0};
  const auto fluir = [this, chips] {
    try {
      if (chips.empty() || !tk::existe(guia_chips_)) return;
      const int ancho = tk::llamar({"winfo", "width", Obj(guia_chips_)}).entero();
      // A width under 50 means the frame has not been laid out yet. The second test stops a loop:
      // setting the height below raises another <Configure>, which then finds the same width and
      // count and returns.
      if (ancho < 50 || fluido_ == std::pair<int, std::size_t>{ancho, chips.size()}) return;
      fluido_ = {ancho, chips.size()};
      int hh = 0;
      for (const auto& c : chips) hh = std::max(hh, tk::llamar({"winfo", "reqheight", Obj(c)}).entero());
      hh += 4;
      int x = 0, linea = 0;
      for (const auto& c : chips) {
        // Each width includes the gap. In a frame of 300, chips of 120, 110 and 100 go to x 0 and
        // 120, and the third would end at 330, so it starts the next line at 0. With x at 0 a chip
        // stays where it is, so one wider than the frame adds no empty line.
        const int w = tk::llamar({"winfo", "reqwidth", Obj(c)}).entero() + dp(6);
        if (x > 0 && x + w > ancho) {
          ++linea;
          x = 0;
        }
        tk::llamar({"place", Obj(c), "-in", Obj(guia_chips_), "-x", x, "-y", linea * hh});
        x += w;
      }
      tk::llamar({Obj(guia_chips_), "configure", "-height", (linea + 1) * hh});
    } catch (const tk::Error&) {
      // The chips went with the page: nothing to lay out.
    }
  };
  d_lista_->enlazar(guia_chips_, "<Configure>", [fluir](const tk::Evento&) { fluir(); }, false);
  d_lista_->en_reposo(fluir);

  // These are plain pointers into todas, which is held until the end of the fill. A row that needs
  // the entry later keeps its own copy.
  std::vector<const deportes::EntradaGuia*> entradas;
  for (std::size_t i : pos)
    if (!guia_dep_ || (*todas)[i].deporte == *guia_dep_) entradas.push_back(&(*todas)[i]);
  tk::llamar({Obj(guia_info_), "configure", "-text",
              Obj(guia::titulo_dia(f) + "  ·  " + std::to_string(entradas.size()) + " eventos")});
  if (entradas.empty()) {
    const bool filtro = !guia_q_.empty() || guia_dep_;
    tk::llamar({"label", Obj(guia_lista_ + ".vacio"), "-text",
                filtro ? "No hay eventos para este filtro." : "No hay eventos informados para este día.", "-font",
                F["ui"], "-fg", C["t2"], "-bg", C["bg"]});
    tk::llamar({"pack", Obj(guia_lista_ + ".vacio"), "-pady", 40});
    if (kb_antes) _restaurar_anillo();
    return;
  }
  _indice_guia();
  // Read once, so that all rows of a fill are sorted and marked against the same minute, even if
  // the minute changes halfway.
  const int ahora_min = hora_chile::minutos();
  const auto horario = [](const deportes::EntradaGuia& e) {
    return deportes::Horario{deportes::EstadoPartido::ninguno, e.hora, e.deporte, e.competencia};
  };
  std::vector<const deportes::EntradaGuia*> anteriores, vigentes;
  // Splitting this way keeps the incoming order inside each group.
  for (const auto* e : entradas) (deportes::es_vigente(horario(*e), es_hoy, ahora_min) ? vigentes : anteriores).push_back(e);
  const bool ver_ant = guia_ver_ant_;
  const std::size_t limite = guia_limite_;
  // A button joins guia_reg_ as it is made, and the ring walks that list in order. These calls
  // must therefore follow the order on screen: earlier matches first, then the rows, then the
  // button for more.
  const auto boton = [&](const std::string& clave, const std::string& texto, std::function<void()> cmd,
                         const std::string& fg, int padx, int pady) {
    auto b = ui::Btn::crear(guia_lista_, texto,
                            {.command = std::move(cmd), .font = F["small_b"], .fg = fg, .bg = C["bg2"],
                             .hover = C["bg3"], .padx = padx, .pady = pady, .mas = ui::sitio_anillo(C["bg"])});
    auto r = std::make_shared<Registro>();
    r->es_ev = false;
    r->w = b;
    r->clave = clave;
    guia_reg_.push_back(r);
    return b;
  };
  if (!anteriores.empty()) {
    auto b = boton("anteriores", guia::texto_anteriores(anteriores.size(), ver_ant),
                   [this, ver_ant] {
                     guia_ver_ant_ = !ver_ant;
                     _llenar_guia();
                   },
                   C["t2"], 12, 6);
    tk::llamar({"pack", Obj(b->ruta()), "-anchor", "w", "-pady", Obj::lista({0, 8})});
  }
  std::vector<const deportes::EntradaGuia*> mostrar = ver_ant ? anteriores : std::vector<const deportes::EntradaGuia*>{};
  mostrar.insert(mostrar.end(), vigentes.begin(), vigentes.end());
  // The heading before the first current match; past the end when there is none.
  const std::size_t corte =
      ver_ant && !anteriores.empty() && !vigentes.empty() ? anteriores.size() : mostrar.size();
  // The limit counts earlier matches too. With 5 earlier and 3 current ones on show, corte is 5: a
  // limit of 4 ends before the heading, and a limit of 6 shows the heading and one current match.
  for (std::size_t n = 0; n < mostrar.size() && n < limite; ++n) {
    const auto& e = *mostrar[n];
    if (n == corte) {
      const std::string h = guia_lista_ + ".encurso";
      tk::llamar({"label", Obj(h), "-text", "EN CURSO Y PRÓXIMOS", "-font", F["small_b"], "-fg", C["rojo"], "-bg",
                  C["bg"], "-anchor", "w"});
      tk::llamar({"pack", Obj(h), "-fill", "x", "-pady", Obj::lista({10, 6})});
    }
    const bool vig = deportes::es_vigente(horario(e), es_hoy, ahora_min);
    const bool juego = deportes::en_juego(horario(e), es_hoy, ahora_min);
    // The number keeps rising from fill to fill, so a path is not used twice. A late callback that
    // tests whether its old widget exists cannot then mistake a new row for it.
    const std::string bloque = guia_lista_ + ".b" + std::to_string(++n_widget_);
    tk::llamar({"frame", Obj(bloque), "-bg", C["bg"]});
    tk::llamar({"pack", Obj(bloque), "-fill", "x", "-pady", Obj::lista({0, 6})});
    const auto ce = guia::canales_evento(e, es_hoy, guia_idx_, guia_idx_ev_);
    ColaItems canales;
    // The cap counts the channels really added, so one that _item turns down takes no place.
    for (const auto* c : ce.canales) {
      if (canales.size() == guia::MAX_TARJETAS) break;
      if (auto p = _item(c)) canales.push_back(std::move(p));
    }
    _fila_guia(bloque, e, canales, ce.etq, vig, juego);
  }
  if (mostrar.size() > limite) {
    auto b = boton("mas", guia::texto_mas(mostrar.size() - limite),
                   [this, limite] {
                     guia_limite_ = limite + guia::LIMITE;
                     _llenar_guia();
                   },
                   C["blanco"], 14, 7);
    tk::llamar({"pack", Obj(b->ruta()), "-pady", Obj::lista({4, 10})});
  }
  // Each fill starts at the top. Opening a reminder's row or restoring the ring comes after this
  // and scrolls to its own place; in the other order, that scroll would be undone.
  tk::llamar({Obj(guia_cv_), "yview", "moveto", 0});
  // A reminder's row opens and comes into view once the list is laid out, when its place is known.
  if (guia_foco_ent_) d_lista_->en_reposo([this] { _guia_abrir_foco(); });
  if (kb_antes) _restaurar_anillo();
}

// Builds one row and enters it in guia_reg_. The packing order is the layout: the hour on the
// left, the platform, bell and channel count on the right, and the middle part last so that it
// takes the space left. A row without channels ends early, with no panel and no click.
void PaginaGuia::_fila_guia(const std::string& bloque, const deportes::EntradaGuia& em, const ColaItems& canales,
                            const std::map<std::string, std::string, std::less<>>& etq, bool vigente, bool en_juego) {
  const std::string fila = bloque + ".f";
  tk::llamar({"frame", Obj(fila), "-bg", C["bg2"], "-highlightthickness", 1, "-highlightbackground", C["line"],
              "-highlightcolor", C["line"], "-padx", 16, "-pady", 10});
  tk::llamar({"pack", Obj(fila), "-fill", "x"});
  auto reg = std::make_shared<Registro>();
  reg->fila = fila;
  reg->evento = em.evento;
  // The key is the hour and the event, such as "21:00|A vs B". It does not depend on the row's
  // position, so the ring finds the same match when later answers add rows above it.
  reg->clave = em.hora + "|" + em.evento;
  guia_reg_.push_back(reg);
  // A request from abrir_evento_guia matches on day, hour and event and holds for 120 seconds. It
  // stays pending through fills that lack the event, so a row that comes in with a later answer
  // can still be opened.
  if (guia_foco_ && guia_dia_ && std::get<0>(*guia_foco_) == *guia_dia_ && std::get<1>(*guia_foco_) == em.hora &&
      std::get<2>(*guia_foco_) == em.evento && plataforma::segundos_epoca() - std::get<3>(*guia_foco_) < 120) {
    guia_foco_ent_ = reg;
    guia_foco_alt_ = nullptr;
    guia_foco_bloque_ = bloque;
  }
  tk::llamar({"label", Obj(fila + ".hora"), "-text", Obj(em.hora.empty() ? "--:--" : em.hora), "-font", F["titulo"],
              "-fg", vigente ? C["rojo"] : C["t3"], "-bg", C["bg2"], "-width", 6, "-anchor", "w"});
  tk::llamar({"pack", Obj(fila + ".hora"), "-side", "left"});
  if (!em.plataforma.empty()) {
    tk::llamar({"label", Obj(fila + ".plat"), "-text", Obj(em.plataforma), "-font", F["small_b"], "-fg", C["t2"],
                "-bg", C["bg3"], "-padx", 10, "-pady", 4});
    tk::llamar({"pack", Obj(fila + ".plat"), "-side", "right", "-padx", Obj::lista({12, 0})});
  }
  const guia::Fecha hoy = hora_chile::hoy();
  const guia::Fecha dia = guia_dia_.value_or(hoy);
  std::string rec;
  if (guia::hay_campana(en_juego, em.hora, dia, hoy, vigente, hora_chile::minutos())) {
    rec = fila + ".rec";
    const std::string clave = recordatorios::rec_clave(dia, em.hora, em.evento);
    // The state is read from the reminders on each call and never kept here, so the same function
    // serves a click, a key and a change of profile. Because a profile change may run it after the
    // row has gone, it tests the widget first.
    const auto pintar = [this, rec, clave] {
      if (!tk::existe(rec)) return;
      const bool si = app_.recordatorios()->rec_activo(clave);
      tk::llamar({Obj(rec), "configure", "-text", si ? "🔔 Te aviso" : "🔔 Recordarme", "-fg",
                  si ? C["rojo_h"] : C["t2"]});
    };
    std::vector<Obj> etiqueta{"label", Obj(rec), "-font", F["small_b"], "-bg", C["bg2"], "-padx", 8, "-cursor", "hand2"};
    for (auto& o : ui::sitio_anillo(C["bg2"])) etiqueta.push_back(std::move(o));
    tk::llamar(etiqueta);
    pintar();
    campanas_.push_back(pintar);
    const auto marcar = [this, clave, ev = em.evento, pintar] {
      app_.recordatorios()->rec_alternar(clave, ev);
      pintar();
    };
    reg->campana = rec;
    reg->marcar = marcar;
    d_lista_->enlazar(rec, "<Button-1>", [marcar](const tk::Evento& e) {
      marcar();
      e.cortar = true;
    }, false);
    tk::llamar({"pack", Obj(rec), "-side", "right", "-padx", Obj::lista({12, 0})});
  }
  std::string flecha;
  // True only when there are channels and every one of them has a label in etq; a single channel
  // without a label changes the wording of the count.
  bool posibles = !canales.empty();
  for (const auto& c : canales) posibles = posibles && etq.contains(c->id());
  if (!canales.empty()) {
    flecha = fila + ".can";
    std::vector<Obj> etiqueta{"label", Obj(flecha), "-text", Obj(guia::texto_canales(canales.size(), posibles, false)),
                              "-font", F["small_b"], "-fg", C["rojo"], "-bg", C["bg2"]};
    for (auto& o : ui::sitio_anillo(C["bg2"])) etiqueta.push_back(std::move(o));
    tk::llamar(etiqueta);
    reg->canales = flecha;
    tk::llamar({"pack", Obj(flecha), "-side", "right", "-padx", Obj::lista({12, 0})});
  }
  const std::string mid = fila + ".mid";
  tk::llamar({"frame", Obj(mid), "-bg", C["bg2"]});
  const auto lados = guia::lados(em.evento);
  for (std::size_t i = 0; i < lados.size(); ++i) {
    const std::string esc = fila + ".esc" + std::to_string(i);
    tk::llamar({"label", Obj(esc), "-text", "🛡", "-font", F["medio"], "-fg", C["t3"], "-bg", C["bg2"], "-width", 3});
    tk::llamar({"pack", Obj(esc), "-side", "left"});
    // The other side is found as 1 - i, so the loop relies on there being two sides or none. The
    // rival goes along to the crest search.
    const std::string url = escudos_ ? escudos_->buscar(lados[i], lados[1 - i]) : std::string();
    // The painter has to name itself, to run again when the picture arrives. It does so through a
    // weak reference: a strong one would make it own itself and never be freed. Until a picture is
    // there, or when there is no address for one, the shield sign stays.
    auto poner = std::make_shared<std::function<void()>>();
    *poner = [this, esc, url, w = std::weak_ptr<std::function<void()>>(poner)] {
      if (!tk::existe(esc) || url.empty()) return;
      auto img = _escudo(url, dp(34), [w] {
        if (auto p = w.lock()) (*p)();
      });
      if (img) tk::llamar({Obj(esc), "configure", "-image", Obj(img->nombre()), "-text", "", "-width", dp(38)});
    };
    rellenos_.push_back(poner);  // lives until the next fill; a late picture then finds nothing
    (*poner)();
  }
  tk::llamar({"pack", Obj(mid), "-side", "left", "-fill", "x", "-expand", 1, "-padx", Obj::lista({8, 0})});
  const std::string top = mid + ".top";
  tk::llamar({"frame", Obj(top), "-bg", C["bg2"]});
  tk::llamar({"pack", Obj(top), "-anchor", "w"});
  tk::llamar({"label", Obj(top + ".t"), "-text", Obj(em.evento), "-font", F["bold"], "-fg",
              vigente ? C["blanco"] : C["t2"], "-bg", C["bg2"]});
  tk::llamar({"pack", Obj(top + ".t"), "-side", "left"});
  if (en_juego) {
    tk::llamar({"label", Obj(top + ".vivo"), "-text", "● EN JUEGO", "-font", F["small_b"], "-fg", C["sobre"], "-bg",
                C["rojo"], "-padx", 6});
    tk::llamar({"pack", Obj(top + ".vivo"), "-side", "left", "-padx", Obj::lista({10, 0})});
  }
  const auto* dep = deportes::deporte(em.deporte);
  const std::string comp = dep ? std::string(dep->emoji) + "  " + em.competencia : em.competencia;
  tk::llamar({"label", Obj(mid + ".comp"), "-text", Obj(comp), "-font", F["small"], "-fg", C["t3"], "-bg", C["bg2"],
              "-anchor", "w"});
  tk::llamar({"pack", Obj(mid + ".comp"), "-anchor", "w"});
  if (canales.empty()) return;

  // The panel is built on the first opening and afterwards only hidden and shown, so rows nobody
  // opens cost no cards. The slot is shared by the toggle and the registry entry, which lets the
  // keyboard code see the same panel.
  auto pn = std::make_shared<std::optional<Panel>>();
  // The entry will own the toggle through alt, so the toggle may hold no more than a weak
  // reference back; otherwise the two would keep each other alive after the list is cleared.
  std::weak_ptr<Registro> wreg = reg;
  auto alternar = [this, bloque, em, canales, etq, flecha, pn, wreg] {
    auto r = wreg.lock();
    if (!r || !tk::existe(bloque)) return;
    if (*pn && tk::mapeado((*pn)->w)) {
      tk::llamar({"pack", "forget", Obj((*pn)->w)});
      if (tk::existe(flecha))
        tk::llamar({Obj(flecha), "configure", "-text", Obj(guia::texto_canales(canales.size(),
                                                                                std::all_of(canales.begin(), canales.end(), [&](const ItemPtr& c) { return etq.contains(c->id()); }),
                                                                                false))});
      // The frame's colour also tells whether the panel is open, so the row is painted again after
      // both opening and closing.
      _guia_pintar(*r);
      return;
    }
    if (!*pn) {
      pn->emplace();
      _panel_canales(bloque, em, canales, etq, **pn);
    }
    tk::llamar({"pack", Obj((*pn)->w), "-fill", "x"});
    if (tk::existe(flecha))
      tk::llamar({Obj(flecha), "configure", "-text", Obj(guia::texto_canales(canales.size(),
                                                                              std::all_of(canales.begin(), canales.end(), [&](const ItemPtr& c) { return etq.contains(c->id()); }),
                                                                              true))});
    _guia_pintar(*r);
  };
  reg->alt = alternar;
  reg->pn = pn;
  // The focus request was noted at the top, before the toggle existed. A row without channels
  // never gets this far, so it is scrolled to but not opened.
  if (guia_foco_ent_ == reg) guia_foco_alt_ = alternar;
  std::vector<std::string> ws{fila, mid, top};
  for (const auto& p : {fila, mid, top})
    for (const auto& h : hijos(p)) ws.push_back(h);
  for (const auto& w : ws) {
    // The bell is among the row's children but has a click of its own; binding it here too would
    // open the panel whenever a reminder was marked.
    if (w == rec) continue;
    tk::llamar({Obj(w), "configure", "-cursor", "hand2"});
    d_lista_->enlazar(w, "<Button-1>", [alternar](const tk::Evento&) { alternar(); }, false);
  }
}

std::shared_ptr<tk::Foto> PaginaGuia::_escudo(const std::string& url, int lado, std::function<void()> cb) {
  return app_.foto_escudo(url, lado, std::move(cb));
}

std::string PaginaGuia::_panel_canales(const std::string& padre, const deportes::EntradaGuia& em,
                                       const ColaItems& canales,
                                       const std::map<std::string, std::string, std::less<>>& etq, Panel& p) {
  // Builds the panel but does not pack it, which is left to the toggle. p.orden, p.cards and
  // p.foco share one index, so the keyboard can go from card n to channel n. The order is fixed
  // now: a channel that fails later keeps its place until the list is filled again.
  std::vector<bool> caido;
  for (const auto& c : canales) caido.push_back(_caido_hace(std::string(c->id())).has_value());
  for (std::size_t i : guia::orden_tarjetas(caido)) p.orden.push_back(canales[i]);
  p.em = em;
  p.w = padre + ".pn";
  tk::llamar({"frame", Obj(p.w), "-bg", C["bg3"], "-padx", 12, "-pady", 12});
  tk::llamar({"label", Obj(p.w + ".tit"), "-text", Obj("Elige dónde ver " + em.evento), "-font", F["small_b"], "-fg",
              C["t2"], "-bg", C["bg3"]});
  tk::llamar({"grid", Obj(p.w + ".tit"), "-row", 0, "-column", 0, "-columnspan", 3, "-sticky", "w", "-pady",
              Obj::lista({0, 8})});
  for (int col = 0; col < 3; ++col)
    tk::llamar({"grid", "columnconfigure", Obj(p.w), col, "-weight", 1, "-uniform", "cg"});
  // The click handlers take copies of the order and the event, because the panel they came from
  // may be gone when playback starts.
  const ColaItems orden = p.orden;
  const std::optional<deportes::EntradaGuia> em_copia = em;
  for (std::size_t n = 0; n < p.orden.size(); ++n) {
    const ItemPtr& it = p.orden[n];
    const auto caido_min = _caido_hace(std::string(it->id()));
    const std::string card = p.w + ".c" + std::to_string(n);
    tk::llamar({"frame", Obj(card), "-bg", C["bg2"], "-padx", 10, "-pady", 8, "-highlightthickness", 1,
                "-highlightbackground", C["line"], "-highlightcolor", C["line"], "-cursor", "hand2"});
    // Row 0 holds the title and three cards go on each row below: card 4 lands in row 1 + 4 / 3 =
    // 2, column 1. The same three is used in _paradas to number the lines, and the two must agree.
    tk::llamar({"grid", Obj(card), "-row", static_cast<int>(1 + n / 3), "-column", static_cast<int>(n % 3), "-sticky",
                "nsew", "-padx", 4, "-pady", 4});
    p.cards.push_back(card);
    p.foco.push_back(false);
    const std::string logo = card + ".logo";
    // The callback runs once the logo has arrived, asks for the picture again and puts it on the
    // label, provided the card still stands. Until then the label shows the television sign.
    auto img = it->icono().empty() ? nullptr : app_.imagen(std::string(it->icono()), app::TamImagen::lado(44), [this, logo, url = std::string(it->icono())] {
      if (!tk::existe(logo)) return;
      if (auto f = app_.imagen(url, app::TamImagen::lado(44)))
        tk::llamar({Obj(logo), "configure", "-image", Obj(f->nombre()), "-text", "", "-width", 44, "-height", 44});
    });
    if (img)
      tk::llamar({"label", Obj(logo), "-image", Obj(img->nombre()), "-bg", C["bg2"], "-width", 44, "-height", 44,
                  "-cursor", "hand2"});
    else
      tk::llamar({"label", Obj(logo), "-text", "📺", "-font", F["icon_l"], "-fg", C["t3"], "-bg", C["bg2"], "-width", 3,
                  "-height", 1, "-cursor", "hand2"});
    tk::llamar({"pack", Obj(logo), "-side", "left", "-padx", Obj::lista({0, 10})});
    const std::string col = card + ".col";
    tk::llamar({"frame", Obj(col), "-bg", C["bg2"], "-cursor", "hand2"});
    tk::llamar({"pack", Obj(col), "-side", "left", "-fill", "x", "-expand", 1});
    const auto rel = etq.find(it->id());
    const bool con_rel = rel != etq.end();
    // A channel whose name is itself an event counts as the match only if it has no label; when
    // etq has one for it, the label's own badge is shown instead.
    const bool directo = cartelera::es_evento(it->nombre()) && !con_rel;
    const std::string nombre = guia::nombre_tarjeta(it->nombre(), con_rel);
    tk::llamar({"label", Obj(col + ".n"), "-text", Obj(app::recortar(nombre, F["bold"], 190)), "-font", F["bold"],
                "-fg", caido_min ? C["t3"] : C["blanco"], "-bg", C["bg2"], "-anchor", "w", "-cursor", "hand2"});
    tk::llamar({"pack", Obj(col + ".n"), "-anchor", "w"});
    const std::string info = col + ".i";
    tk::llamar({"frame", Obj(info), "-bg", C["bg2"]});
    tk::llamar({"pack", Obj(info), "-anchor", "w", "-pady", Obj::lista({3, 0})});
    const auto badge = [&](const std::string& nom, const std::string& t, const std::string& fg, const std::string& bg) {
      tk::llamar({"label", Obj(info + "." + nom), "-text", Obj(t), "-font", F["small_b"], "-fg", fg, "-bg", bg, "-padx", 5});
      tk::llamar({"pack", Obj(info + "." + nom), "-side", "left", "-padx", Obj::lista({0, 6})});
    };
    if (directo) badge("rel", "PARTIDO", C["sobre"], C["rojo"]);
    else if (con_rel) badge("rel", guia::insignia(rel->second), C["bg"], C["t2"]);
    if (const auto q = cartelera::calidad(it->nombre()); !q.empty()) badge("q", q, C["sobre"], C["azul"]);
    tk::llamar({"label", Obj(info + ".e"), "-text", Obj(guia::texto_estado(caido_min)), "-font", F["small"], "-fg",
                caido_min ? C["error"] : C["rojo"], "-bg", C["bg2"]});
    tk::llamar({"pack", Obj(info + ".e"), "-side", "left"});
    std::vector<std::string> ws{card, logo, col};
    for (const auto& h : hijos(col)) ws.push_back(h);
    for (const auto& h : hijos(info)) ws.push_back(h);
    for (const auto& w : ws) {
      d_lista_->enlazar(w, "<Button-1>", [this, it, orden, em_copia](const tk::Evento&) {
        // Playing leaves the guide, so it waits until the click has been dealt with. The idle call
        // belongs to d_largo_, which a refill in between does not replace.
        d_largo_->en_reposo([this, it, orden, em_copia] { _ver_desde_guia(it, orden, em_copia); });
      }, false);
      d_lista_->enlazar(w, "<Enter>", [card](const tk::Evento&) {
        if (tk::existe(card)) tk::llamar({Obj(card), "configure", "-highlightbackground", C["rojo"], "-highlightcolor", C["rojo"]});
      }, false);
      d_lista_->enlazar(w, "<Leave>", [card](const tk::Evento&) {
        if (!tk::existe(card)) return;
        // The border's thickness tells the two reds apart: 2 is the keyboard ring, which must stay
        // when the pointer leaves, and 1 is only the hover, which goes back to the line colour.
        bool foco = false;
        // The card has gone: it counts as without the focus.
        if (auto r = tk::llamar_si_vive({Obj(card), "cget", "-highlightthickness"})) foco = r->entero() == 2;
        const std::string c = foco ? C["rojo"] : C["line"];
        tk::llamar({Obj(card), "configure", "-highlightbackground", Obj(c), "-highlightcolor", Obj(c)});
      }, false);
    }
  }
  return p.w;
}

void PaginaGuia::abrir_evento_guia(const std::string& clave) {
  // A key that cannot be taken apart is ignored. The request and the day are set before the change
  // of section, because the guide is drawn when the section is shown and looks for the row then.
  const auto c = recordatorios::partir(clave);
  if (!c) return;
  guia_foco_ = std::tuple{c->dia, c->hora, c->ev, plataforma::segundos_epoca()};
  guia_dia_ = c->dia;
  app_.navegacion()->ir(Seccion::guia);
}

void PaginaGuia::abrir_dia(guia::Fecha dia) {
  // Drops any reminder still pending, so that asking for a day does not also open a row.
  guia_foco_.reset();
  guia_dia_ = dia;
  app_.navegacion()->ir(Seccion::guia);
}

void PaginaGuia::_guia_abrir_foco() {
  // The entry and the request are taken out first, so one request opens one row: the toggle called
  // again would close the panel.
  auto ent = std::exchange(guia_foco_ent_, nullptr);
  guia_foco_.reset();
  if (!ent) return;
  try {
    if (guia_foco_alt_) std::exchange(guia_foco_alt_, nullptr)();
    // Opening the panel changes heights, so Tk has to lay out before positions are read. This may
    // also run other pending work, hence the test that the block and the list still exist.
    tk::actualizar(true);
    if (!tk::existe(guia_foco_bloque_) || !tk::existe(guia_lista_)) return;
    // The position is a fraction of the list's height with a margin of 12 above the row: a block
    // at 612 in a list of 2400 gives 600 / 2400 = 0.25. The clamp covers the first row, where the
    // margin would make it negative.
    const double y = tk::llamar({"winfo", "y", Obj(guia_foco_bloque_)}).entero();
    const double h = std::max(1, tk::llamar({"winfo", "height", Obj(guia_lista_)}).entero());
    tk::llamar({Obj(guia_cv_), "yview", "moveto", std::clamp((y - 12) / h, 0.0, 1.0)});
  } catch (const tk::Error&) {
    // The block went with a repaint: nothing to scroll to.
  }
}

void PaginaGuia::cambio_de_perfil() {
  // Reminders belong to the profile, so each bell on screen reads its state again; the rows and
  // the ring are not rebuilt.
  for (const auto& pintar : campanas_) pintar();
}

// ---------------------------------------------------------------------------------------------
// Keyboard

bool PaginaGuia::_panel_abierto(const Registro& r) const { return r.pn && *r.pn && tk::mapeado((*r.pn)->w); }

void PaginaGuia::_guia_pintar(Registro& r, std::optional<bool> foco) {
  if (!r.es_ev || !tk::existe(r.fila)) return;
  // Without an explicit answer, the row works out from the remembered key whether it wears the
  // ring. While the key is "first row" it compares itself with the entry at guia_f_, since that
  // key names no match.
  if (!foco)
    foco = guia_kb_ && (anillo_clave_ == "fila:" + r.clave ||
                        (anillo_clave_ == PRIMERA_FILA && !guia_c_ && guia_f_ &&
                         static_cast<std::size_t>(*guia_f_) < guia_reg_.size() && guia_reg_[static_cast<std::size_t>(*guia_f_)].get() == &r));
  const bool abierto = _panel_abierto(r);
  // Colour and thickness say different things: red for the ring or an open panel, and 2 for the
  // ring alone. An open row without the ring is therefore red and thin.
  const std::string c = *foco || abierto ? C["rojo"] : C["line"];
  tk::llamar({Obj(r.fila), "configure", "-highlightthickness", *foco ? 2 : 1, "-highlightbackground", Obj(c),
              "-highlightcolor", Obj(c)});
}

// Lists every place the ring can stand on, in the order it is walked: heading, chips, then the
// list from top to bottom. It is built anew on each use, so it always matches the widgets. Its
// entries point into guia_reg_ and must not be kept past a refill.
std::vector<PaginaGuia::Parada> PaginaGuia::_paradas() const {
  std::vector<Parada> r;
  for (const auto* grupo : {&cabecera_, &chips_})
    for (const Control& c : *grupo) {
      if (!tk::existe(c.w)) continue;
      Parada p;
      p.p.que = c.que;
      p.p.linea = c.linea;
      p.p.elegido = c.elegido;
      p.w = c.w;
      p.clave = c.clave;
      p.pulsar = c.pulsar;
      r.push_back(std::move(p));
    }
  std::size_t linea = 3;
  for (std::size_t e = 0; e < guia_reg_.size(); ++e) {
    Registro& g = *guia_reg_[e];
    const auto poner = [&](guia::Parada que, const std::string& w, const std::string& clave, std::function<void()> f) {
      Parada p;
      p.p.que = que;
      p.p.linea = linea;
      p.p.lista = true;
      p.p.entrada = e;
      p.w = w;
      p.clave = clave;
      p.pulsar = std::move(f);
      p.reg = &g;
      r.push_back(std::move(p));
    };
    if (!g.es_ev) {
      if (g.w) poner(guia::Parada::boton, g.w->ruta(), g.clave, g.w->command);
      ++linea;
      continue;
    }
    const bool abierto = _panel_abierto(g);
    // The row comes before its channel count and bell, all on one line. _guia_enfocar depends on
    // this order when it is asked for a row and takes the first stop that is not a card.
    poner(guia::Parada::fila, g.fila, "fila:" + g.clave, nullptr);
    r.back().p.con_panel = static_cast<bool>(g.alt);
    r.back().p.abierto = abierto;
    if (!g.canales.empty()) poner(guia::Parada::canales, g.canales, "canales:" + g.clave, g.alt);
    if (!g.campana.empty()) poner(guia::Parada::campana, g.campana, "campana:" + g.clave, g.marcar);
    ++linea;
    if (!abierto) continue;
    const Panel& pn = **g.pn;
    for (std::size_t c = 0; c < pn.cards.size(); ++c) {
      poner(guia::Parada::tarjeta, pn.cards[c], "tarjeta:" + g.clave + ":" + std::to_string(c), nullptr);
      // Cards take lines by threes. Seven cards use offsets 0, 0, 0, 1, 1, 1 and 2, and the line
      // then moves on by (7 + 2) / 3 = 3, so the next row starts right below the last card.
      r.back().p.linea = linea + c / 3;
      r.back().p.tarjeta = c;
    }
    linea += (pn.cards.size() + 2) / 3;
  }
  return r;
}

std::optional<std::size_t> PaginaGuia::_con_anillo(const std::vector<Parada>& ps) const {
  if (!guia_kb_ || ps.empty()) return std::nullopt;
  // "First row" is worked out afresh each time, as whatever the Down key would reach from outside
  // the page. Any other key is looked up by its text, and if it has gone, the last index is used,
  // cut to the end of the list.
  if (anillo_clave_ == PRIMERA_FILA) return guia::tecla(teclas::Que::abajo, puestos(ps), std::nullopt).i;
  for (std::size_t i = 0; i < ps.size(); ++i)
    if (ps[i].clave == anillo_clave_) return i;
  return std::min(anillo_i_, ps.size() - 1);
}

void PaginaGuia::_pintar_parada(const Parada& s, bool si) {
  try {
    switch (s.p.que) {
      case guia::Parada::fila:
        if (s.reg) _guia_pintar(*s.reg, si);
        break;
      case guia::Parada::tarjeta:
        if (!tk::existe(s.w)) break;
        tk::llamar({Obj(s.w), "configure", "-highlightthickness", si ? 2 : 1, "-highlightbackground",
                    si ? C["rojo"] : C["line"], "-highlightcolor", si ? C["rojo"] : C["line"]});
        // The mark is kept in step with the border, and the size test covers a stop that outlasted
        // its panel's cards.
        if (s.reg && s.reg->pn && *s.reg->pn && s.p.tarjeta < (*s.reg->pn)->foco.size())
          (*s.reg->pn)->foco[s.p.tarjeta] = si;
        break;
      case guia::Parada::caja:
        break;  // Tk draws its ring while the keyboard is in it
      case guia::Parada::boton:
      case guia::Parada::canales:
      case guia::Parada::campana:
        ui::anillo_control(s.w, si);
        break;
    }
  } catch (const tk::Error&) {
    // The widget went with a repaint: the next paint marks the rest.
  }
}

void PaginaGuia::_anillo_en(const std::vector<Parada>& ps, std::size_t i) {
  if (i >= ps.size()) return;
  // The old stop is found from the key and index still in force, so this has to come before they
  // are overwritten. Skipping it when both are the same avoids painting the ring off and on again.
  if (const auto antes = _con_anillo(ps); antes && *antes != i) _pintar_parada(ps[*antes], false);
  const Parada& p = ps[i];
  guia_kb_ = true;
  anillo_clave_ = p.clave;
  anillo_i_ = i;
  guia_f_ = p.p.lista ? std::optional<int>(static_cast<int>(p.p.entrada)) : std::nullopt;
  guia_c_ = p.p.que == guia::Parada::tarjeta ? std::optional<int>(static_cast<int>(p.p.tarjeta)) : std::nullopt;
  _pintar_parada(p, true);
  try {
    // Typing goes into the search box while the ring is on it, and nowhere else.
    const std::string foco = tk::llamar({"focus"}).str();
    if (p.p.que == guia::Parada::caja) {
      if (foco != p.w && tk::existe(p.w)) tk::llamar({"focus", Obj(p.w)});
    } else if (!guia_buscar_.empty() && foco == guia_buscar_) {
      // Giving the focus to the main window takes the cursor out of the search box, so further
      // keys act on the ring and no longer type. If another widget has the focus, it is left
      // there.
      tk::llamar({"focus", "."});
    }
    if (p.p.lista) _guia_ver(p.w);
  } catch (const tk::Error&) {
    // The guide went with a repaint: the next key finds the new one.
  }
}

void PaginaGuia::_restaurar_anillo() {
  // Both flags go down before anything is painted. With guia_kb_ still set, _anillo_en would look
  // for an old stop to clear, and with its key gone could pick an unrelated one by index.
  restaurar_ = false;
  guia_kb_ = false;
  const auto ps = _paradas();
  // What kept its widgets (the controls above the list) may still wear it.
  for (const Parada& p : ps)
    if (!p.p.lista) _pintar_parada(p, false);
  if (anillo_clave_ == PRIMERA_FILA) {
    contenido_foco();
    return;
  }
  // What it was on; else, for a part of a row or a card, its row, for a sport chip gone the
  // "Todos" chip; else the first event row. The ring never lands on the search box by itself,
  // so that no fill takes the keyboard into it.
  const auto otra = [&]() -> std::string {
    if (anillo_clave_.starts_with("chip:")) return "chip:*";
    for (const char* k : {"canales:", "campana:", "tarjeta:"})
      if (anillo_clave_.starts_with(k)) {
        // For "tarjeta:21:00|A vs B:4", removing the prefix leaves "21:00|A vs B:4". The cut is
        // made at the last colon, because the hour has one too, and gives the row's key
        // "fila:21:00|A vs B". The other two kinds carry no number and need no cut.
        std::string r = anillo_clave_.substr(std::string_view(k).size());
        if (*k == 't') r = r.substr(0, r.rfind(':'));
        return "fila:" + r;
      }
    return {};
  }();
  for (const std::string& k : {anillo_clave_, otra})
    for (std::size_t j = 0; j < ps.size(); ++j)
      if (!k.empty() && ps[j].clave == k) {
        _anillo_en(ps, j);
        return;
      }
  contenido_foco();
}

void PaginaGuia::guia_quitar_foco() {
  // The key and index are kept: only the mark and the flag go, so this alone does not forget where
  // the ring was.
  if (guia_kb_) {
    const auto ps = _paradas();
    if (const auto i = _con_anillo(ps)) _pintar_parada(ps[*i], false);
  }
  guia_kb_ = false;
}

void PaginaGuia::_guia_enfocar(std::size_t f, std::optional<std::size_t> c) {
  const auto ps = _paradas();
  for (std::size_t i = 0; i < ps.size(); ++i) {
    const guia::Puesto& p = ps[i].p;
    if (!p.lista || p.entrada != f) continue;
    // With a card number, looks for that card in entry f; without one, takes the first stop of the
    // entry that is not a card. If nothing fits, such as a card of a closed panel, the ring stays
    // where it was.
    if (c ? p.que == guia::Parada::tarjeta && p.tarjeta == *c : p.que != guia::Parada::tarjeta) {
      _anillo_en(ps, i);
      return;
    }
  }
}

void PaginaGuia::contenido_foco() {
  const auto ps = _paradas();
  // Asks the key table where Down leads from outside the page, so that "the first row" has a
  // single definition, shared with _con_anillo. If it leads nowhere, nothing changes.
  const auto m = guia::tecla(teclas::Que::abajo, puestos(ps), std::nullopt);
  if (m.a != guia::Accion::enfocar) return;
  _anillo_en(ps, m.i);
  // Till a key moves it, it stays on the first row as answers fill the list.
  anillo_clave_ = PRIMERA_FILA;
}

void PaginaGuia::entrar(int d) {
  const auto ps = _paradas();
  // Coming in forwards starts at the first stop, backwards at the last; with no stops the ring
  // stays out.
  if (!ps.empty()) _anillo_en(ps, d > 0 ? 0 : ps.size() - 1);
}

bool PaginaGuia::ciclo(int d) { return guia_tecla(d > 0 ? teclas::Que::zona_siguiente : teclas::Que::zona_anterior); }

void PaginaGuia::_desde_caja(teclas::Que k) {
  using Q = teclas::Que;
  // The keyboard leaves the window's search zone for the page's content.
  app_.eventos().busqueda_dejada.avisar();
  const auto ps = _paradas();
  std::optional<std::size_t> caja;
  for (std::size_t i = 0; i < ps.size() && !caja; ++i)
    if (ps[i].p.que == guia::Parada::caja) caja = i;
  if (!caja) return;
  // The box may have got the keyboard by a click, with the ring elsewhere or off. The ring is
  // declared to be on the box first, so that the move is counted from there and _anillo_en clears
  // the right stop.
  guia_kb_ = true;
  anillo_clave_ = ps[*caja].clave;
  anillo_i_ = *caja;
  if (k == Q::abajo) {
    contenido_foco();
    return;
  }
  const auto m = guia::tecla(k, puestos(ps), *caja);
  if (m.a == guia::Accion::enfocar) _anillo_en(ps, m.i);
}

// Turns a key into an action on the current stops. The answer is false only when the ring is to
// leave the page, which tells the caller to take the key on; a key with no effect still counts as
// handled.
bool PaginaGuia::guia_tecla(teclas::Que k) {
  // A registry whose widgets are gone (the page was drawn without a list since) is empty.
  if (!guia_reg_.empty() && !tk::existe(guia_lista_)) guia_reg_.clear();
  const auto ps = _paradas();
  const auto m = guia::tecla(k, puestos(ps), _con_anillo(ps));
  // Null for the heading and the chips, which have no registry entry, and for an index outside the
  // list; the cases below test it before use.
  Registro* r = m.i < ps.size() ? ps[m.i].reg : nullptr;
  switch (m.a) {
    case guia::Accion::nada: break;
    case guia::Accion::enfocar: _anillo_en(ps, m.i); break;
    case guia::Accion::pagina:
      if (tk::existe(guia_cv_)) tk::llamar({Obj(guia_cv_), "yview", "scroll", m.paso, "pages"});
      break;
    case guia::Accion::plegar:
      if (r && r->alt) r->alt();
      break;
    case guia::Accion::abrir:
      if (r && r->alt) {
        // An open panel is not toggled, since that would close it. The layout is brought up to
        // date before the first card is looked for, and _guia_enfocar lists the stops again
        // because ps was taken before the cards existed.
        if (!_panel_abierto(*r)) r->alt();
        tk::actualizar(true);
        _guia_enfocar(ps[m.i].p.entrada, 0);
      }
      break;
    case guia::Accion::pulsar:
      // What it runs may draw the page again: the ring then comes back on it.
      if (auto f = ps[m.i].pulsar) f();
      break;
    case guia::Accion::ver:
      if (r && r->pn && *r->pn && ps[m.i].p.tarjeta < (*r->pn)->orden.size()) {
        // The panel is copied because starting playback changes section and may redraw the guide,
        // which would free the panel while its channel list is still being read.
        const Panel p = **r->pn;
        _ver_desde_guia(p.orden[ps[m.i].p.tarjeta], p.orden, p.em, true);
      }
      break;
    case guia::Accion::salir: return false;
  }
  return true;
}

void PaginaGuia::guia_esc() {
  if (!tk::existe(guia_lista_)) return;
  const auto ps = _paradas();
  const auto i = _con_anillo(ps);
  if (!i) return;
  const Parada& p = ps[*i];
  // Steps back one level at a time: from a card to its row, then from an open row to a closed one.
  // Anywhere else the key does nothing here.
  if (p.p.que == guia::Parada::tarjeta) _guia_enfocar(p.p.entrada);
  else if (p.p.que == guia::Parada::fila && p.p.abierto && p.reg && p.reg->alt) p.reg->alt();
}

void PaginaGuia::_guia_ver(const std::string& w) {
  if (!tk::existe(w) || !tk::existe(guia_lista_) || !tk::existe(guia_cv_)) return;
  // Tk reports a height of 1 for a widget not laid out yet. Measuring then would give a wrong
  // target, so the layout is forced first.
  if (tk::llamar({"winfo", "height", Obj(w)}).entero() <= 1 ||
      tk::llamar({"winfo", "height", Obj(guia_lista_)}).entero() <= 1)
    tk::actualizar(true);
  const double y = tk::llamar({"winfo", "rooty", Obj(w)}).entero() - tk::llamar({"winfo", "rooty", Obj(guia_lista_)}).entero();
  const double h = tk::llamar({"winfo", "height", Obj(w)}).entero();
  const double total = std::max(1, tk::llamar({"winfo", "height", Obj(guia_lista_)}).entero());
  const double ch = tk::llamar({"winfo", "height", Obj(guia_cv_)}).entero();
  // While a scroll is running, the new target is worked out from where it will end and not from
  // where it is now. Fast repeated keys therefore add up and do not measure against a position
  // halfway.
  const double base = guia_sy_job_->pendiente() ? guia_sy_meta_ : tk::llamar({Obj(guia_cv_), "canvasy", 0}).real();
  const double nuevo = guia::objetivo_scroll(y, h, base, ch, total);
  if (std::abs(nuevo - base) < 1) return;
  guia_sy_meta_ = nuevo;
  // A running scroll is not started twice: it just gets a new target and a fresh count of steps.
  // Only when none is pending does the first step run here.
  pasos_ = 0;
  if (!guia_sy_job_->pendiente()) _guia_sy_paso();
}

void PaginaGuia::_guia_sy_paso() {
  try {
    // Throwing leads to the handler below, so a missing widget and a Tk failure end the scroll in
    // the same way, with the timer cancelled.
    if (!tk::existe(guia_cv_) || !tk::existe(guia_lista_)) throw tk::Error("gone");
    const double total = std::max(1, tk::llamar({"winfo", "height", Obj(guia_lista_)}).entero());
    const double cur = tk::llamar({Obj(guia_cv_), "canvasy", 0}).real();
    auto p = guia::paso_scroll(cur, guia_sy_meta_);
    // The count puts an end to a scroll that does not get close enough, for instance because the
    // canvas cannot go as far as the target: the last step jumps there and finishes.
    if (++pasos_ >= guia::PASOS_MAX) p = {guia_sy_meta_, true};
    // Tk wants a fraction of the whole: position 300 in a list of 1200 is 0.25. The height is read
    // again on every step, since a panel may open or close during the scroll.
    tk::llamar({Obj(guia_cv_), "yview", "moveto", p.pos / total});
    if (p.fin) {
      guia_sy_job_->cancelar();
      return;
    }
    // Not the keyboard: the next step of the list's scroll.
    *guia_sy_job_ = d_largo_->despues(14, [this] { _guia_sy_paso(); });
  } catch (const tk::Error&) {
    guia_sy_job_->cancelar();
  }
}
