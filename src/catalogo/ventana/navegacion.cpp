/*
 * Decides which section and view the window shows, loads the channel, film and series lists, and
 * builds and paints the columns made from them. ir() changes the section and cargar_seccion() gets
 * its list on a worker; publicar() stores the result in datos_, and refrescar_lista() turns that
 * into shown_, the rows that painting, clicks and the surprise pick all index. Worker results come
 * back to callbacks that compare session ids, list versions or the search text before touching
 * state, because the user may have moved on. After a sign-in, slow jobs queue until the first view
 * is drawn. The search index belongs to one trio of list versions, so a replaced list calls for a
 * new one.
 */
#include "catalogo/ventana/navegacion.h"

#include "app/carpetas.h"
#include "app/config.h"
#include "app/constantes.h"
#include "app/registro.h"
#include "app/ventana/app.h"
#include "app/ventana/dibujo.h"
#include "app/ventana/escala.h"
#include "app/ventana/imagenes.h"
#include "perfiles/ventana/perfiles.h"
#include "tv/ventana/barra_tv.h"
#include "inicio/ventana/detalle.h"
#include "reproduccion/ventana/controles.h"
#include "reproduccion/ventana/supervision.h"
#include "reproduccion/ventana/superficie.h"
#include "catalogo/busquedas_recientes.h"
#include "catalogo/cache.h"
#include "catalogo/ventana/memoria.h"
#include "catalogo/ventana/sesion.h"
#include "deportes/cartelera.h"
#include "inicio/ficha_extra.h"
#include "plataforma/proceso.h"
#include "plataforma/reloj.h"
#include "reproduccion/ventana/reproductor.h"
#include "texto/unicode.h"
#include "ui/barra_superior.h"
#include "ui/btn.h"
#include "ui/esqueleto.h"
#include "ui/estilo.h"
#include "ui/lista.h"
#include "ui/mezcla.h"
#include "ui/pagina_browse.h"
#include "ui/pagina_conexion.h"
#include "ui/rail.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cmath>
#include <memory>
#include <mutex>
#include <optional>

using app::C;
using app::dp;
using app::F;
using tk::Obj;

namespace {

// Only these sections can be laid out as a poster wall; _es_muro() also asks for Vista::muro and
// no full screen. Live channels are left out, so they always get the list and video layout.
bool es_muro_sec(Seccion s) {
  return s == Seccion::peliculas || s == Seccion::series || s == Seccion::busqueda || s == Seccion::favoritos ||
         s == Seccion::recientes;
}

// Whatever is neither live nor films falls through to the series text, an empty optional included,
// so call it for media sections only.
std::string texto_carga(std::optional<Seccion> s) {
  if (s == Seccion::vivo) return "Descargando canales…";
  return s == Seccion::peliculas ? "Descargando películas…" : "Descargando series…";
}

// The player's item as the player and the stores take it, with a grouped channel's variants.
app::Json a_reproducir(const columna::Entrada& e) {
  // A saved record goes out exactly as it was stored, and returns before the variants are looked
  // at; only entries taken from the lists get "vars".
  if (e.guardado) return *e.guardado;
  app::Json j = app::Json(catalogo::a_json(*e.it));
  if (e.vars) {
    app::Json v = app::Json::array();
    for (const auto* x : *e.vars) v.push_back(app::Json(catalogo::a_json(*x)));
    j["vars"] = std::move(v);
  }
  return j;
}

// The column's records as the player's items: each keeps the column's lists alive.
std::shared_ptr<const void> duenos_de(const columna::Columna& c) {
  // One allocation that holds handles to all the lists a column draws from. Every queue item can
  // then share this single owner instead of copying records.
  struct Duenos {
    std::vector<secciones::Publicado> vivos;
    std::shared_ptr<const std::vector<ItemCatalogo>> propios;
    std::shared_ptr<const std::vector<catalogo::Json>> guardados;
  };
  return std::make_shared<const Duenos>(Duenos{c.vivos, c.propios, c.guardados});
}
// Makes the pointer the player keeps. A saved record is converted into a new object at each call,
// so two calls for the same entry give different pointers.
ItemPtr a_item(const columna::Entrada& e, const std::shared_ptr<const void>& duenos) {
  if (e.guardado) return std::make_shared<const ItemCatalogo>(catalogo::item_de_json(*e.guardado));
  // The aliasing constructor: the pointer leads to the record inside its list, but the count it
  // holds is that of `duenos`. The list therefore lives as long as any queue item does, even after
  // shown_ has been replaced.
  return ItemPtr(duenos, e.it);
}

// A setting read in place (painters run for every visible cell), or null.
const app::Json* ajuste(const app::CfgPerfil& cfg, std::string_view k) { return cfg.contains(k) ? &cfg.at(k) : nullptr; }

// Tk answers with an empty string for a widget that no geometry manager holds. The widget must
// exist, or the command is an error; olvidar() asks that first.
bool gestionado(const std::string& w) { return !tk::llamar({"winfo", "manager", Obj(w)}).str().empty(); }
void olvidar(const std::string& w) {
  if (tk::existe(w) && gestionado(w)) tk::llamar({"pack", "forget", Obj(w)});
}

// A widget path with its pack options, which are appended to the command as they stand: each
// option name must be followed by its value.
struct Colocado {
  std::string w;
  std::vector<Obj> opciones;
};

// Packs `quiero`, in its order, as the only ones of `todos` (which share one master) on screen.
// Taking a shown widget off and putting it back would clear it with all it holds (a card's
// buttons, a paused picture) until it is drawn again: one already in place stays there, and only
// its options change.
void colocar(const std::vector<std::string>& todos, const std::vector<Colocado>& quiero) {
  const auto pedido = [&](const std::string& w) {
    return std::any_of(quiero.begin(), quiero.end(), [&](const Colocado& q) { return q.w == w; });
  };
  for (const auto& w : todos)
    if (!pedido(w)) olvidar(w);
  if (quiero.empty()) return;
  std::vector<std::string> ahora, presentes;
  // `ahora` lists the wanted widgets in the order they are packed now, `presentes` the same ones
  // in the order wanted. With items and video on screen and categories, items, video wanted, both
  // read items, video, so nothing is taken off and only the categories are added.
  for (const auto& h : tk::llamar({"pack", "slaves", tk::llamar({"winfo", "parent", Obj(quiero.front().w)})}).elementos())
    if (pedido(h.str())) ahora.push_back(h.str());
  for (const auto& q : quiero)
    if (std::find(ahora.begin(), ahora.end(), q.w) != ahora.end()) presentes.push_back(q.w);
  // Shown widgets in the wrong order cannot be kept in place: all the wanted ones come off and are
  // packed again in sequence.
  if (ahora != presentes)
    for (const auto& q : quiero) olvidar(q.w);
  for (std::size_t i = 0; i < quiero.size(); ++i) {
    std::vector<Obj> args{"pack", Obj(quiero[i].w)};
    args.insert(args.end(), quiero[i].opciones.begin(), quiero[i].opciones.end());
    // A missing widget goes just before the next wanted one already on screen; without -before it
    // would land at the end, for example the categories to the right of the video. When none
    // follows, the end is the right place.
    if (!gestionado(quiero[i].w))
      for (std::size_t j = i + 1; j < quiero.size(); ++j)
        if (gestionado(quiero[j].w)) {
          args.insert(args.end(), {"-before", Obj(quiero[j].w)});
          break;
        }
    // For a widget already packed, pack without -before or -after keeps its position and only
    // applies the options given.
    tk::llamar(args);
  }
}

}  // namespace

// Every media section gets its entry in datos_ and cat_sel_ here, so the rest of the code finds an
// empty state rather than none.
Navegacion::Navegacion(App& app) : app_(app), dueno_(std::make_unique<tk::Dueno>()) {
  for (const Seccion m : SECCIONES_MEDIA) {
    datos_.emplace(m, _datos_vacios());
    cat_sel_.emplace(m, std::nullopt);
  }
  // Every list, not only favourites and recents: the hearts, progress bars and preferred
  // signals on view are the profile's. The home page answers for itself.
  app.eventos().perfil_cambiado.escuchar([this](const CambioPerfil& c) {
    // refrescar_lista() works on lists already filtered by secciones::procesar, so it cannot apply
    // a different parental filter; it is used only when the filter stays as it was.
    if (!c.parental_cambia && seccion_ != Seccion::inicio) cambio_de_perfil();
  });
  app.eventos().agrupacion_cambiada.escuchar([this] { reagrupar_senales(); });
}

Navegacion::~Navegacion() = default;

// Puts every section back to not loaded, with no category chosen. shown_ is not touched: its rows
// stay valid through the lists it keeps alive, until the next refrescar_lista().
void Navegacion::vaciar_datos() {
  for (const Seccion m : SECCIONES_MEDIA) {
    datos_[m] = _datos_vacios();
    cat_sel_[m] = std::nullopt;
  }
  cat_nombre_.clear();
}

// Memoria must exist by now. The first callback only repaints the rows and may be called before
// the skeleton is built, hence its test; the second rebuilds the column.
void Navegacion::enganchar() {
  app_.memoria()->conectar_lista(
      [this] {
        if (app_.esqueleto() && app_.esqueleto()->construido()) app_.esqueleto()->browse().lista_items()->pedir();
      },
      [this] { refrescar_lista(); });
}

// Can be asked for any section: one without an entry in datos_ gets a shared empty state. Being
// static, it outlives every caller's reference, and unlike operator[] the lookup adds nothing to
// the map.
const secciones::EstadoSeccion& Navegacion::estado(Seccion s) const {
  static const EstadoSeccion ninguno;
  auto it = datos_.find(s);
  return it == datos_.end() ? ninguno : it->second;
}

// ---------------------------------------------------------------------------------------------
// Sections

void Navegacion::procesar_datos(Seccion s, const nlohmann::json& cats, const std::vector<ItemCatalogo>& items) {
  // Copies the whole vector; callers that already hold a shared list should use the other
  // overload.
  procesar_datos(s, cats, std::make_shared<const std::vector<ItemCatalogo>>(items));
}

// Before the profiles window exists the answer is true, so adult content stays hidden until a
// profile says otherwise.
bool Navegacion::parental_activo() const { return app_.perfiles() ? app_.perfiles()->adultos_ocultos() : true; }

// Filters on the calling thread. For a large section that takes a good part of a second, so the
// loading paths use preparador() on a worker and come here only when the filter changed meanwhile.
void Navegacion::procesar_datos(Seccion s, const nlohmann::json& cats, ListaItems items) {
  auto r = secciones::procesar(cats, items, parental_activo());
  publicar(s, cats, std::move(items), std::move(r));
}

void Navegacion::publicar(Seccion s, const nlohmann::json& cats, ListaItems items, secciones::Procesado r) {
  // The list as received, before the parental filter; the filtered one goes into datos_ below.
  previos_[s] = {cats, std::move(items)};
  // The section is part of the key because two sections may use the same category id for different
  // names. Names are added or replaced here, and removed only by vaciar_datos().
  for (auto& [id, n] : r.nombres) cat_nombre_[{s, id}] = std::move(n);
  auto& d = datos_[s];
  d.lista = std::move(r.contenido);
  d.cargado = true;
  d.cargando = false;
  if (r.filtro_ciego) app_.estado(secciones::FILTRO_CIEGO);
  // The suggestion index of films and series is built a moment later, off the UI thread.
  if (s == Seccion::peliculas || s == Seccion::series)
    dueno_->despues(3000, [this, s] { app_.detalle()->preparar_indice(s); });
}

namespace {

// cartelera::nombre_corto, remembered in `m` for the rows drawn later; the grouping calls it
// from several threads at once.
catalogo::Lector cortos_recordados(std::unordered_map<std::string, std::string>& m) {
  // The function returned holds a bare pointer to `m`, so the map must outlive it. Its copies
  // share one mutex, but each call to cortos_recordados makes a new one: two functions made over
  // the same map do not exclude each other and must not run at the same time.
  return [m = &m, cerrojo = std::make_shared<std::mutex>()](std::string_view n) {
    // A name longer than any real channel's is shortened again each time: remembered, a list of
    // such names would be held twice more for the whole session.
    constexpr std::size_t MAX_RECORDADO = 512;
    if (n.size() > MAX_RECORDADO) return cartelera::nombre_corto(n);
    {
      const std::lock_guard bloqueo(*cerrojo);
      if (const auto it = m->find(std::string(n)); it != m->end()) return it->second;
    }
    // Shortened outside the lock, so that threads do not wait for each other's work. Two of them
    // may shorten the same name; emplace keeps the first result and both return that one.
    std::string c = cartelera::nombre_corto(n);
    const std::lock_guard bloqueo(*cerrojo);
    return m->emplace(std::string(n), std::move(c)).first->second;
  };
}

// Grouping 50,000 channels takes a good part of a second: on a worker, not at the first redraw.
void agrupar_vivo(SeccionPreparada& r, const secciones::Contenido& c, std::map<std::string, std::string> prefs) {
  // As a side effect the grouping fills r.cortos, which then travels with the groups so that
  // drawing the rows need not shorten the names again.
  r.grupos = catalogo::agrupar_canales(
      c.items, cortos_recordados(r.cortos), [](std::string_view n) { return cartelera::calidad(n); },
      [](std::string_view n) { return cartelera::es_evento(n); }, prefs);
  // The preferences used are kept with the groups: comparing them later is how refrescar_lista()
  // and cuenta_canales() notice that the grouping is out of date.
  r.preferidas = std::move(prefs);
  r.agrupada = true;
}

}  // namespace

// Only a stored boolean false turns grouping off. A missing setting or a value of another type,
// such as a string, counts as on.
bool Navegacion::agrupa_senales() const {
  const app::Json agrupar = app_.cfg()->get("agrupar_senales", true);
  return !agrupar.is_boolean() || agrupar.get<bool>();
}

// Returns the function that a worker runs on a list. Everything it needs from the settings is
// copied now, on the UI thread, so it never reads the App from the worker. With `agrupar` false a
// live list comes back ungrouped, and publicar_preparada() has it grouped later.
Navegacion::Preparador Navegacion::preparador(Seccion s, bool agrupar) const {
  const bool agrupa = agrupar && s == Seccion::vivo && agrupa_senales();
  return [parental = parental_activo(), agrupa, prefs = agrupa ? _senales_pref() : std::map<std::string, std::string>{}](
             const nlohmann::json& cats, const ListaItems& items) {
    SeccionPreparada r;
    r.p = secciones::procesar(cats, items, parental);
    r.parental = parental;
    if (agrupa) agrupar_vivo(r, *r.p.contenido, prefs);
    return r;
  };
}

void Navegacion::publicar_preparada(Seccion s, const nlohmann::json& cats, ListaItems items, SeccionPreparada r) {
  // The profile's filter changed while the worker ran, so what it prepared was filtered under the
  // old setting. It is thrown away and the list is processed again from the unfiltered items.
  if (r.parental != parental_activo()) {
    procesar_datos(s, cats, std::move(items));
    return;
  }
  publicar(s, cats, std::move(items), std::move(r.p));
  // Must follow publicar(): it looks at the loaded flags and lists that publicar() has just set.
  _anticipar_indice();
  if (s != Seccion::vivo) return;
  if (r.agrupada) {
    // The version ties the groups to the list just published. Readers compare it with the current
    // list before using them, because the groups point at channel records.
    grupos_vivo_ = {datos_[s].lista->version, std::move(r.preferidas), std::move(r.grupos), std::move(r.cortos)};
  } else if (agrupa_senales()) {
    // Not on the sign-in's way: grouped on a worker of its own once the first view is drawn.
    tras_primera_vista([this] { _agrupar_vivo_aparte(); });
  }
}

// A big list shown, or come while it is shown, with no other on its way: its search index is
// started at once, on a worker, beside the first drawing of its wall rather than after it, so
// that a key typed as soon as the wall appears, by keyboard too, finds the index (nearly) made.
// A list still on its way would make it again when it comes.
void Navegacion::_anticipar_indice() {
  if (!es_media(seccion_) || !estado(seccion_).cargado) return;
  for (const Seccion m : SECCIONES_MEDIA)
    if (estado(m).cargando) return;
  // Measured on the chosen category, not on the whole section. A smaller list gets no early index,
  // but buscar_cambio() still asks for one at the first key.
  if (columna::base_seccion(estado(seccion_), cat_sel_[seccion_]).size() > GRANDE_SIN_INDICE) anticipar_busqueda();
}

void Navegacion::_agrupar_vivo_aparte() {
  const auto& vivo = estado(Seccion::vivo);
  if (!vivo.cargado || !agrupa_senales()) return;
  // Already grouped, for instance by refrescar_lista() or cuenta_canales() while this task waited
  // in the queue.
  if (grupos_vivo_.version == vivo.lista->version && !grupos_vivo_.grupos.empty()) return;
  app_.ejecutar(
      [c = vivo.lista, prefs = _senales_pref()] {
        // Handed over through a shared pointer, so passing the result between threads copies a
        // pointer and not the groups.
        auto r = std::make_shared<SeccionPreparada>();
        agrupar_vivo(*r, *c, prefs);
        return std::make_pair(c->version, r);
      },
      [this](std::pair<std::uint64_t, std::shared_ptr<SeccionPreparada>> g) {
        // The live list was replaced during the work: these groups describe the earlier one.
        if (g.first != estado(Seccion::vivo).lista->version) return;
        // The window may have needed the groups sooner and made them itself; those are kept.
        if (grupos_vivo_.version == g.first && !grupos_vivo_.grupos.empty()) return;
        grupos_vivo_ = {g.first, std::move(g.second->preferidas), std::move(g.second->grupos),
                        std::move(g.second->cortos)};
      },
      [](const std::string&) {}, true, app::Vigia(vida_));
}

namespace {

// A section read and processed on a worker, ready to show.
struct SeccionLista {
  secciones::Listas l;
  SeccionPreparada p;
  bool de_cache = false;
  std::string huella;  // of the entry answer the records were read from
};

}  // namespace

// Shows a section's list from the disk copy when there is one, otherwise from a download. A copy
// is shown first and then refreshed quietly by actualizar_desde_red(). The result is drawn only if
// the section is still the current one.
void Navegacion::cargar_seccion(Seccion s) {
  const std::string user = app_.cuenta().user();
  const std::string base = app_.sesion()->base();
  // Whether a copy is there is a look at the folder; reading and processing it (a large
  // section takes a good part of a second) happen on a worker, behind the skeleton.
  const bool hay_copia = cache::guardado_en(app::CACHE_DIR, base, user, palabra(s)) > 0;
  const auto carga = secciones::decidir_carga(estado(s), hay_copia);
  if (carga == secciones::Carga::nada) return;
  // Marked before the work starts: empezar_carga() and _cargar_cacheadas() pass over a section so
  // marked, which avoids a second load of the same list.
  datos_[s].cargando = true;
  // Remembered so that both callbacks can drop an answer belonging to an earlier sign-in.
  const int sid = app_.sesion()->id_sesion();
  if (carga == secciones::Carga::descargar) {
    app_.esqueleto()->mostrar_cargando(texto_carga(s));
    app_.estado(texto_carga(s));
  } else {
    app_.esqueleto()->mostrar_cargando();
  }
  // At a sign-in the copy of a downloaded list is written once the first view is drawn.
  const bool copia_luego = vista_pendiente_;
  app_.ejecutar(
      [cli = app_.sesion()->cliente(), c = app_.sesion()->cuenta(), s, user, base, preparar = preparador(s),
       &cuenta = app_.cuenta(), copia_luego] {
        SeccionLista r;
        // The check above only looked at the folder. If the copy turns out not to be readable
        // here, the worker goes on to the download.
        if (auto copia = cache::leer(app::CACHE_DIR, base, user, palabra(s))) {
          r.l = {std::move(copia->cats), std::make_shared<const std::vector<ItemCatalogo>>(std::move(copia->items))};
          r.de_cache = true;
          r.huella = std::move(copia->huella);
        } else {
          auto bajado = secciones::bajar(*cli, c, palabra(s));
          r.huella = std::move(bajado.huella);
          r.l = secciones::validar_descarga(std::move(bajado));
          // The account is asked again after the download, which may have been long: if another
          // user has signed in, nothing is written.
          if (!copia_luego && cuenta.user() == user)
            cache::guardar(app::CACHE_DIR, c.base, user, palabra(s), r.l.cats.dump(), *r.l.items, r.huella);
        }
        r.p = preparar(r.l.cats, r.l.items);
        return r;
      },
      [this, s, sid, copia_luego, base = app_.sesion()->cuenta().base, user](SeccionLista r) {
        // Comes before the session test on purpose: the list was downloaded for this base and
        // user, and guardar_copia() makes its own check of the user before writing.
        if (copia_luego && !r.de_cache) guardar_copia(s, base, user, {r.l.cats, r.l.items, r.huella});
        if (sid != app_.sesion()->id_sesion()) return;
        app_.esqueleto()->ocultar_cargando();
        publicar_preparada(s, r.l.cats, r.l.items, std::move(r.p));
        // A copy may be old, so it is compared with the server's answer; its fingerprint goes
        // along so that an unchanged answer can be recognised. A fresh download needs no such
        // round.
        if (r.de_cache) {
          actualizar_desde_red(s, {r.l.cats, r.l.items, std::move(r.huella)});
        } else {
          app_.estado(std::to_string(estado(s).items().size()) + " elementos cargados.");
        }
        if (seccion_ == s) {
          refrescar_cats();
          refrescar_lista();
        }
      },
      [this, s, sid](const std::string& frase) {
        if (sid != app_.sesion()->id_sesion()) return;
        app_.esqueleto()->ocultar_cargando();
        // Neither loaded nor loading, so a later visit can try again.
        datos_[s].cargando = false;
        // _mirar_primera_vista() never opens the view for a section whose list is not loaded, so
        // after a failure the queued work would otherwise wait for the ten-second limit.
        if (seccion_ == s) _abrir_primera_vista();
        app_.estado(frase);
        app_.mostrar_error(frase);
        if (seccion_ == s) refrescar_lista();
      },
      false, app::Vigia(vida_));
}

// Downloads the section again behind the copy on screen and replaces it only if something changed.
// A failure is silent and leaves the copy shown.
void Navegacion::actualizar_desde_red(Seccion s, secciones::Previo previo) {
  const int sid = app_.sesion()->id_sesion();
  // While the first view is pending it queues itself. The session is compared when its turn comes,
  // because the queue outlives a new sign-in.
  if (vista_pendiente_) {
    tras_primera_vista([this, s, previo = std::move(previo), sid]() mutable {
      if (sid == app_.sesion()->id_sesion()) actualizar_desde_red(s, std::move(previo));
    });
    return;
  }
  const std::string user = app_.cuenta().user();
  app_.ejecutar(
      [cli = app_.sesion()->cliente(), c = app_.sesion()->cuenta(), s, user, previo = std::move(previo),
       preparar = preparador(s), &cuenta = app_.cuenta()]() mutable -> std::optional<SeccionLista> {
        // An answer with the shown copy's own text makes no second set of records, and is not
        // held while it arrives: the shown ones serve for the cache and, when only the
        // categories changed, the section.
        auto r = secciones::bajar(*cli, c, palabra(s), previo.huella, app::CACHE_DIR);
        const auto f = secciones::decidir_refresco(r, cuenta.user() == user, previo);
        // Taken before `previo` is released. When it is set, the answer had the same text as the
        // copy and the records in use are shared; r.items is read only in the other case.
        const ListaItems mismos = r.como_previo ? previo.items : nullptr;
        // The copy shown stays alive in the window; this one is let go before the cache is
        // written, so that no third set of records lives at once.
        previo = {};
        if (f.guardar) cache::guardar(app::CACHE_DIR, c.base, user, palabra(s), r.cats_txt, mismos ? *mismos : *r.items, r.huella);
        // Nothing new to show: the empty result makes the callback leave the section and the
        // status line alone.
        if (!f.procesar) {
          // What the lines written took goes back to the system, rather than staying with the
          // allocator under what the window makes next (the suggestion index).
          plataforma::devolver_memoria();
          return std::nullopt;
        }
        SeccionLista l;
        l.l = mismos ? secciones::Listas{std::move(r.cats), mismos} : secciones::validar_descarga(std::move(r));
        l.p = preparar(l.l.cats, l.l.items);
        return l;
      },
      [this, s, sid](std::optional<SeccionLista> l) {
        if (!l || sid != app_.sesion()->id_sesion()) return;
        publicar_preparada(s, l->l.cats, l->l.items, std::move(l->p));
        // Announced after publicar_preparada(), so listeners already find the new list in
        // estado().
        if (s == Seccion::vivo) app_.eventos().lista_vivo_nueva.avisar();
        if (s == seccion_) {
          refrescar_cats();
          refrescar_lista();
        } else if (seccion_ == Seccion::inicio && s != Seccion::vivo) {
          app_.memoria()->refrescar_inicio();
        }
        app_.estado("Lista actualizada: " + std::to_string(estado(s).items().size()) + " elementos.");
      },
      [](const std::string&) {}, true, app::Vigia(vida_));
}

// Writes a downloaded list to disk once the first view is out of the way. The write is not tied to
// vida_, since it uses nothing of this object.
void Navegacion::guardar_copia(Seccion s, const std::string& base, const std::string& user,
                               secciones::Previo l) {
  tras_primera_vista([this, s, base, user, l = std::move(l)] {
    app_.ejecutar(
        [s, base, user, l, &cuenta = app_.cuenta()] {
          // Checked when the write is about to happen, not when it was queued: the account may
          // have changed in between.
          if (cuenta.user() == user) cache::guardar(app::CACHE_DIR, base, user, palabra(s), l.cats.dump(), *l.items, l.huella);
          plataforma::devolver_memoria();
        },
        [] {}, [](const std::string&) {}, true);
  });
}

// ---------------------------------------------------------------------------------------------
// The first view of a sign-in

namespace {

// A page (the home) that stays this long is the first view; a section waits for its list.
constexpr int PAGINA_QUIETA_MS = 500;
// Whatever happens, what waits runs after this.
constexpr int VISTA_TOPE_MS = 10000;

}  // namespace

void Navegacion::esperar_primera_vista() {
  // What still waits from a sign-in before stays queued: each task checks its own session.
  vista_pendiente_ = true;
  // Timers of an earlier sign-in are dropped, or its ten-second limit could open the view too soon
  // for this one.
  vista_mirar_.cancelar();
  vista_tope_.cancelar();
  vista_tope_ = dueno_->despues(VISTA_TOPE_MS, [this] { _abrir_primera_vista(); });
  // Held back until _abrir_primera_vista() releases them; each retener(true) relies on that call,
  // which the limit above guarantees.
  app_.imagenes()->retener(true);
}

// Runs `f` at once, before returning, when no first view is pending; otherwise in the order of
// arrival. A task that belongs to a session must check it itself.
void Navegacion::tras_primera_vista(std::function<void()> f) {
  if (vista_pendiente_) {
    tras_vista_.push_back(std::move(f));
  } else {
    f();
  }
}

void Navegacion::_mirar_primera_vista() {
  if (!vista_pendiente_) return;
  vista_mirar_.cancelar();
  if (es_pagina(seccion_)) {
    vista_mirar_ = dueno_->despues(PAGINA_QUIETA_MS, [this] {
      // The user may have left the page within the half second; the section then shown makes its
      // own check from refrescar_lista().
      if (es_pagina(seccion_)) _abrir_primera_vista();
    });
    return;
  }
  // No timer is needed here: when the list arrives, refrescar_lista() calls this again.
  if (es_media(seccion_) && !estado(seccion_).cargado) return;
  // The list draws when Tk is idle: looked at after that.
  vista_mirar_ = dueno_->en_reposo([this] {
    const bool construido = app_.esqueleto() && app_.esqueleto()->construido();
    // The list still has a drawing to do, so it is looked at again in 20 ms, until it has finished
    // or the limit ends the wait.
    if (construido && app_.esqueleto()->browse().lista_items()->pendiente()) {
      vista_mirar_ = dueno_->despues(20, [this] { _mirar_primera_vista(); });
    } else {
      _abrir_primera_vista();
    }
  });
}

void Navegacion::_abrir_primera_vista() {
  if (!vista_pendiente_) return;
  // Cleared before the tasks run: one that calls tras_primera_vista() again, as
  // actualizar_desde_red() does, must run now and not go back to the queue.
  vista_pendiente_ = false;
  vista_mirar_.cancelar();
  vista_tope_.cancelar();
  app_.imagenes()->retener(false);
  // The search index being made for the wall just shown goes first: the quiet work (the lists'
  // refresh, the copies) would take the cores it is made on while the first key may wait.
  if (ix_armando_) {
    tras_indice_ = std::exchange(tras_vista_, {});
    return;
  }
  // The queue is emptied first and the tasks run from the old contents, so a task that queues
  // another does not change the vector being walked.
  for (auto& f : std::exchange(tras_vista_, {})) f();
}

// Called when an index job ends, whether or not it made an index, so the work held back for it is
// not lost when it fails.
void Navegacion::_tras_indice() {
  for (auto& f : std::exchange(tras_indice_, {})) f();
}

// ---------------------------------------------------------------------------------------------
// Views and layout

void Navegacion::ir(Seccion destino, bool limpiar_busqueda) {
  Seccion s = destino;
  // Without a session every destination becomes the sign-in page, with the reason in the status
  // line.
  if (s != Seccion::conexion && !app_.sesion()->conectado()) {
    s = Seccion::conexion;
    app_.estado_de(palabra(Seccion::conexion), "Conéctate para continuar.");
  }
  const ItemPtr& actual = app_.reproductor()->actual();
  const TipoItem t_actual = actual ? actual->tipo() : TipoItem::ninguno;
  const bool ocupado = app_.reproductor()->reproduciendo();
  // A film in the video view stops when the user navigates; a live channel goes on playing.
  if (vista_ == Vista::video && actual && es_pelicula(*actual) && ocupado) app_.reproductor()->detener();
  const bool vivo = t_actual == TipoItem::vivo && ocupado;
  // Live always has the video beside its list. With a channel playing, favourites, recents and
  // search keep the video too; films and series go to the wall. So channel playing plus favourites
  // gives video, and channel playing plus films gives the wall.
  _poner_vista(s == Seccion::vivo ||
                       (vivo && (s == Seccion::favoritos || s == Seccion::recientes || s == Seccion::busqueda))
                   ? Vista::video
                   : Vista::muro);
  if (s == Seccion::conexion && seccion_ != Seccion::conexion) {
    app_.eventos().pagina_ingreso.avisar(true);
  } else if (s != Seccion::conexion && seccion_ == Seccion::conexion && app_.sesion()->conectado()) {
    app_.eventos().pagina_ingreso.avisar(false);
  }
  if (s != seccion_) app_.lugar_dejado(palabra(seccion_));
  // Cleared without a refresh, because the new section's list is built further down.
  if (limpiar_busqueda && s != seccion_) limpiar_buscar(false);
  app_.detalle()->ocultar_detalle();
  const bool construido = app_.esqueleto() && app_.esqueleto()->construido();
  if (s != seccion_) {
    // Media sections start with the keyboard on the categories; the others have no such column and
    // start on the items.
    app_.controles()->poner_zona_lista(es_media(s) ? teclado::ZonaLista::cat : teclado::ZonaLista::items);
    if (construido) {
      app_.esqueleto()->browse().lista_cat()->marcar_teclado(false);
      app_.esqueleto()->browse().lista_items()->marcar_teclado(false);
    }
    // Sent before seccion_ changes, so listeners still find the section being left as the current
    // one.
    app_.eventos().seccion_dejada.avisar(seccion_);
  }
  seccion_ = s;
  if (es_media(s)) cargar_seccion(s);
  // Only sections with a list are remembered. mostrar_vista() falls back to this one when full
  // screen starts from a page.
  if (!es_pagina(s)) ultima_browse_ = s;
  // Before the skeleton exists only the state is set; there are no widgets to arrange.
  if (!construido) return;
  app_.esqueleto()->rail().marcar_rail(s);
  // The layout comes before the rows, because it is what switches the item list between wall cells
  // and list rows.
  mostrar_vista();
  if (s == Seccion::inicio) {
    app_.sesion()->actualizar_cuenta();
  } else if (s == Seccion::conexion) {
    app_.controles()->zona_pagina();
    app_.esqueleto()->conexion().foco_inicial();
  } else if (!es_pagina(s)) {
    refrescar_cats();
    refrescar_lista();
  }
  // The home, the guide and the statistics page are filled by their owners.
  app_.eventos().seccion_mostrada.avisar(s);
  // A page counts as the first view once drawn and left on screen a moment.
  if (es_pagina(s)) _mirar_primera_vista();
}

// This view leaves both side columns out: mostrar_vista() then packs the video column alone.
void Navegacion::mostrar_ficha() {
  _poner_vista(Vista::ficha);
  mostrar_vista();
}

// Does nothing in another view, so it can be called freely. In the live section Vista::muro still
// lays out the list beside the video.
void Navegacion::dejar_ficha() {
  if (vista_ != Vista::ficha) return;
  _poner_vista(Vista::muro);
  mostrar_vista();
}

// Only changes the state; the caller must call mostrar_vista() for it to be seen. On a page the
// view stays as it was.
void Navegacion::pasar_a_video() {
  if (es_muro_sec(seccion_) || es_media(seccion_)) _poner_vista(Vista::video);
}

// Every change of vista_ goes through here, so that leaving the title's card is always reported as
// a place left.
void Navegacion::_poner_vista(Vista v) {
  if (vista_ == Vista::ficha && v != Vista::ficha) app_.lugar_dejado(LUGAR_FICHA);
  vista_ = v;
}

bool Navegacion::_es_muro() const { return es_muro_sec(seccion_) && vista_ == Vista::muro && !app_.superficie()->fullscreen(); }

void Navegacion::mostrar_vista() {
  if (!app_.esqueleto() || !app_.esqueleto()->construido()) return;
  const Arbol& a = app_.esqueleto()->arbol();
  const PaginaBrowse& b = app_.esqueleto()->browse();
  const bool fs = app_.superficie()->fullscreen();
  // Full screen has no layout for a page, so the last section with a list takes over and the video
  // column can fill the window.
  if (fs && es_pagina(seccion_)) seccion_ = ultima_browse_;
  const std::string& rail = app_.esqueleto()->rail().marco();
  if (!fs && !tk::mapeado(rail)) {
    tk::llamar({"pack", Obj(rail), "-side", "left", "-fill", "y", "-before", Obj(a.contenido())});
  } else if (fs && gestionado(rail)) {
    tk::llamar({"pack", "forget", Obj(rail)});
  }
  app_.reproductor()->barra();
  const std::vector<std::string> paginas{b.pagina(), a.pg_home(), a.conexion().pg_conexion(), a.pg_guia(), a.pg_stats()};
  const std::vector<Obj> llenar{"-fill", "both", "-expand", 1};
  if (es_pagina(seccion_)) {
    const std::string p = seccion_ == Seccion::inicio     ? a.pg_home()
                          : seccion_ == Seccion::conexion ? a.conexion().pg_conexion()
                          : seccion_ == Seccion::guia     ? a.pg_guia()
                                                          : a.pg_stats();
    // A rail page is put up afresh, so that it comes on screen again: the sign-in page gives
    // the keyboard to its field when it does, and the window coming forward relies on that.
    for (const auto& w : paginas) olvidar(w);
    tk::llamar({"pack", Obj(p), "-fill", "both", "-expand", 1});
    return;
  }
  // Here the page is kept in place if it is already shown, unlike the pages above: packing it
  // again would clear the posters and the picture until redrawn.
  colocar(paginas, {{b.pagina(), llenar}});
  const std::vector<std::string> columnas{b.col_cat(), b.col_items(), b.col_video()};
  std::vector<Colocado> cols;
  if (_es_muro()) {
    // The extra size is for the margins and texts that _dib_celda() draws around the poster. At a
    // scale of 1 the second line starts at 12 + poster height + 50 and the cell is poster height +
    // 84 tall, which leaves 22 for that line. Change both together.
    b.lista_items()->modo_muro(ui::POSTER.first + 26, ui::POSTER.second + dp(84),
                             [this](const std::string& cv, long i, int x, int y, int cw, bool hov) {
                               _dib_celda(cv, i, x, y, cw, hov);
                             });
    // Favourites, recents and search have no categories, so their wall takes the whole width.
    if (es_media(seccion_)) cols.push_back({b.col_cat(), {"-side", "left", "-fill", "y"}});
    cols.push_back({b.col_items(), {"-side", "left", "-fill", "both", "-expand", 1}});
    colocar(columnas, cols);
    if (seccion_ == Seccion::peliculas || seccion_ == Seccion::series) {
      tk::llamar({"pack", Obj(b.f_orden()), "-side", "right", "-padx", Obj::lista({0, 10})});
      _pintar_orden();
    } else {
      olvidar(b.f_orden());
    }
    return;
  }
  b.lista_items()->modo_lista();
  olvidar(b.f_orden());
  const ItemPtr& act = app_.reproductor()->actual();
  // A title's card, or a film loaded in a wall section, gets the whole width whatever the panels
  // choice is.
  const bool solo_ver = vista_ == Vista::ficha || (act && es_pelicula(*act) && es_muro_sec(seccion_));
  // The columns hide beside a title only: with nothing loaded they are the way to choose one.
  if (!fs && (panels_ || !act) && !solo_ver) {
    if (es_media(seccion_)) cols.push_back({b.col_cat(), {"-side", "left", "-fill", "y"}});
    cols.push_back({b.col_items(), {"-side", "left", "-fill", "y"}});
  }
  cols.push_back({b.col_video(), {"-side", "left", "-fill", "both", "-expand", 1}});
  colocar(columnas, cols);
  app_.reproductor()->mostrar_vacio();
}

void Navegacion::toggle_paneles() {
  // The choice is always kept, but it may have no visible effect now. The item column is compared
  // before and after, and the message is given only when it did not move.
  panels_ = !panels_;
  const std::string items = app_.esqueleto() && app_.esqueleto()->construido() ? app_.esqueleto()->browse().col_items() : "";
  const bool antes = !items.empty() && gestionado(items);
  mostrar_vista();
  // A page, the wall or full screen shows no side columns: the choice waits for the video.
  if (!items.empty() && gestionado(items) == antes)
    app_.estado(panels_ ? "Los paneles se mostrarán junto al video." : "Los paneles se ocultarán junto al video.");
}

// The key is only stored here; refrescar_lista() passes it on as the order when it builds the
// column.
void Navegacion::set_orden(const std::string& k) {
  orden_vod_ = k;
  _pintar_orden();
  refrescar_lista();
}

void Navegacion::_pintar_orden() {
  if (!app_.esqueleto() || !app_.esqueleto()->construido()) return;
  for (const auto& [k, btn] : app_.esqueleto()->browse().botones_orden()) {
    if (k == orden_vod_) btn->set_colores(C["azul_sel"], C["blanco"]);
    else btn->set_colores(C["bg3"], C["t2"]);
  }
}

// Picks among the films and series on show, so the category and the search text count. With none
// there, or no pick, nothing happens.
void Navegacion::sorprender() {
  std::vector<const ItemCatalogo*> pool;
  std::vector<const columna::Entrada*> de;
  for (const auto& e : shown_.entradas) {
    if (e.it->tipo() == TipoItem::pelicula || e.it->tipo() == TipoItem::serie) {
      pool.push_back(e.it);
      de.push_back(&e);
    }
  }
  const ItemCatalogo* p = catalogo::sorpresa(pool);
  if (!p) return;
  // `de` runs parallel to `pool` and leads from the record back to its entry, which may hold the
  // saved JSON. With a channel, film A and series B on show, pool is A, B and de holds rows 1 and
  // 2; picking B gives position 1, hence row 2.
  const auto& e = *de[static_cast<std::size_t>(std::find(pool.begin(), pool.end(), p) - pool.begin())];
  if (p->tipo() == TipoItem::serie) app_.detalle()->abrir_detalle_serie(a_reproducir(e));
  else app_.detalle()->abrir_detalle_vod(a_reproducir(e));
}

// ---------------------------------------------------------------------------------------------
// The search box

std::string Navegacion::_e_buscar() const {
  // An empty path means the box does not exist yet, and the callers take it so.
  if (!app_.esqueleto() || !app_.esqueleto()->construido()) return {};
  return app_.esqueleto()->barra().e_buscar();
}

// The hint is real text inside the box. ph_on_ is the only thing that tells it from something
// typed, so it must be set and cleared together with the text.
void Navegacion::ph_poner() {
  const std::string e = _e_buscar();
  if (e.empty()) return;
  tk::llamar({Obj(e), "delete", 0, "end"});
  tk::llamar({Obj(e), "insert", 0, "Buscar en esta sección…"});
  tk::llamar({Obj(e), "configure", "-foreground", C["t3"]});
  ph_on_ = true;
}

// The index returned is not used: asking for it is what starts the worker.
void Navegacion::anticipar_busqueda() {
  if (app_.sesion()->conectado()) _indice_busqueda();
}

void Navegacion::ph_in() {
  const std::string e = _e_buscar();
  // The box is about to be typed in: the index of the lists is made meanwhile.
  if (!e.empty()) anticipar_busqueda();
  // With the hint already gone, the text in the box is the user's and must not be deleted.
  if (!ph_on_ || e.empty()) return;
  tk::llamar({Obj(e), "delete", 0, "end"});
  tk::llamar({Obj(e), "configure", "-foreground", C["blanco"]});
  ph_on_ = false;
}

void Navegacion::ph_out() {
  const std::string e = _e_buscar();
  if (!e.empty() && tk::llamar({Obj(e), "get"}).str().empty()) ph_poner();
}

// The text used for searching and for telling whether a search is on; empty means none, the hint
// included. It has been trimmed and folded, so click_item() reads the box itself when it needs the
// words as typed.
std::string Navegacion::txt_buscar() const {
  const std::string e = _e_buscar();
  if (ph_on_ || e.empty()) return {};
  return texto::plegar(texto::recortar(tk::llamar({Obj(e), "get"}).str()));
}

// Pass false when the caller rebuilds the list itself, as ir() and click_cat() do; otherwise it
// would be built twice.
void Navegacion::limpiar_buscar(bool refrescar) {
  const std::string e = _e_buscar();
  if (!e.empty()) tk::llamar({Obj(e), "delete", 0, "end"});
  ph_poner();
  if (!refrescar) return;
  tk::llamar_si_vive({"focus", "."});
  app_.eventos().busqueda_dejada.avisar();
  if (seccion_ != Seccion::inicio && seccion_ != Seccion::conexion) refrescar_lista();
}

// Each key restarts the 120 ms wait, so keys at 0, 80 and 160 ms give one search, at 280 ms. The
// index is asked for at once, to use that time.
void Navegacion::buscar_cambio(const tk::Evento&) {
  buscar_job_.cancelar();
  if (app_.sesion()->conectado() && !txt_buscar().empty()) _indice_busqueda();
  buscar_job_ = dueno_->despues(120, [this] { _buscar_aplicar(); });
}

void Navegacion::_buscar_aplicar() {
  buscar_job_ = {};
  if (!app_.sesion()->conectado()) return;
  const std::string txt = txt_buscar();
  if (seccion_ == Seccion::inicio || seccion_ == Seccion::conexion) {
    // Typing on the home or sign-in page moves to the search section. The false keeps the text in
    // the box, which ir() would otherwise clear on a change of section.
    if (!txt.empty()) ir(Seccion::busqueda, false);
    return;
  }
  refrescar_lista();
}

// The order live, films, series is shared with the `listas` array of the index and with the
// position looked up in refrescar_lista(); they must stay alike.
IndiceCatalogo::Clave Navegacion::clave_actual() const {
  return {estado(Seccion::vivo).lista->version, estado(Seccion::peliculas).lista->version,
          estado(Seccion::series).lista->version};
}

// Returns the index of the current lists, or null after starting one on a worker. Callers must
// manage without it; _indice_listo() refreshes the list when it arrives.
std::shared_ptr<const IndiceCatalogo> Navegacion::_indice_busqueda() {
  const IndiceCatalogo::Clave clave = clave_actual();
  if (ix_ && ix_->clave == clave) return ix_;
  // One job per set of lists: further keys typed while it runs do not start another. After a
  // failure the mark is reset, so a later call tries again.
  if (ix_armando_ != clave) {
    ix_armando_ = clave;
    // Copies of the handles, so the records stay alive for the worker and for the index even if
    // the window replaces its lists.
    std::array<secciones::Publicado, 3> listas = {estado(Seccion::vivo).lista,
                                                  estado(Seccion::peliculas).lista,
                                                  estado(Seccion::series).lista};
    app_.ejecutar(
        [listas, clave]() -> std::shared_ptr<const IndiceCatalogo> {
          // A failure becomes a null result rather than an error, so the callback below still runs
          // and lets the held-back tasks go.
          try {
            auto ix = std::make_shared<IndiceCatalogo>();
            ix->clave = clave;
            ix->listas = listas;
            std::vector<const ItemCatalogo*> todos;
            for (const auto& l : listas) todos.insert(todos.end(), l->items.begin(), l->items.end());
            // The one-character tables come after: a list's own box does not read them.
            ix->ix = std::make_unique<busqueda::Indice>(std::move(todos), busqueda::clave_item, false);
            return ix;
          } catch (...) {
            app::log_error("indice busqueda\n" + app::detalle_excepcion());
            return nullptr;
          }
        },
        [this, clave](std::shared_ptr<const IndiceCatalogo> ix) {
          // Before anything else and whatever the result, since the waiting tasks only needed the
          // cores to be free.
          _tras_indice();
          if (ix) {
            _indice_listo(clave, std::move(ix));
          } else if (ix_armando_ == clave) {
            // Without an index the lists are scanned as they stand.
            ix_armando_.reset();
            ix_fallido_ = clave;
            if (es_media(seccion_) && !txt_buscar().empty()) refrescar_lista();
          }
        },
        [](const std::string&) {}, true, app::Vigia(vida_));
  }
  return nullptr;
}

// Gives the index narrowed to one section and category, and keeps the last one made. Typing more
// letters in the same view reuses it; a change of index, section or category makes a new one.
std::shared_ptr<const busqueda::Indice::Parte> Navegacion::_parte_indice(const IndiceCatalogo& ix, Seccion s,
                                                                          const std::optional<std::string>& cat,
                                                                          const EstadoSeccion& d) {
  if (!parte_.parte || parte_.clave != ix.clave || parte_.seccion != s || parte_.cat != cat)
    parte_ = {ix.clave, s, cat, ix.ix->parte(columna::base_seccion(d, cat))};
  return parte_.parte;
}

void Navegacion::_indice_listo(const IndiceCatalogo::Clave&, std::shared_ptr<const IndiceCatalogo> ix) {
  // The index is put to use straight away while a worker adds the tables for one-character
  // searches; its own handle keeps the index alive meanwhile.
  app_.ejecutar([ix] { ix->ix->preparar_primeras_teclas(); }, [] {}, [](const std::string&) {}, true);
  ix_ = std::move(ix);
  ix_armando_.reset();
  // Favourites and recents are left out because refrescar_lista() does not use the index for them.
  if ((seccion_ == Seccion::busqueda || es_media(seccion_)) && !txt_buscar().empty()) refrescar_lista();
}

// Claims a section for a caller that loads it by its own means. After true, that caller must end
// in publicar() or the section stays marked as loading.
bool Navegacion::empezar_carga(Seccion s) {
  auto& d = datos_[s];
  if (d.cargado || d.cargando) return false;
  d.cargando = true;
  return true;
}

// Search covers several sections, so those with a copy on disk are loaded when a search begins. A
// section with no copy is left for the user's visit.
void Navegacion::_cargar_cacheadas() {
  for (const Seccion s : SECCIONES_MEDIA) {
    const auto& d = estado(s);
    if (d.cargado || d.cargando) continue;
    if (cache::guardado_en(app::CACHE_DIR, app_.sesion()->base(), app_.cuenta().user(), palabra(s)) > 0) cargar_seccion(s);
  }
}

// ---------------------------------------------------------------------------------------------
// Recent searches

std::vector<std::string> Navegacion::_busquedas() const {
  return busquedas::lista(app_.cfg()->get("busquedas"), app_.memoria()->clave_cuenta());
}

void Navegacion::_guardar_busqueda(std::string_view txt) {
  app::Json b = app_.cfg()->get("busquedas");
  // A false answer means nothing to store, and the settings file is not written.
  if (!busquedas::guardar(b, app_.memoria()->clave_cuenta(), txt)) return;
  app_.cfg()->set("busquedas", std::move(b));
  app_.guardar_config();
}

void Navegacion::_borrar_busquedas() {
  app::Json b = app_.cfg()->get("busquedas");
  if (!busquedas::borrar(b, app_.memoria()->clave_cuenta())) return;
  app_.cfg()->set("busquedas", std::move(b));
  app_.guardar_config();
}

void Navegacion::menu_busquedas() {
  if (!app_.esqueleto() || !app_.esqueleto()->construido()) return;
  const std::string m = ".busquedas_menu";
  if (tk::existe(m)) tk::llamar({"destroy", m});
  // The callbacks of the menu entries belong to this owner, so replacing it drops those of the
  // menu just destroyed.
  menu_ = std::make_unique<tk::Dueno>();
  tk::llamar({"menu", m, "-tearoff", 0, "-background", C["bg2"], "-foreground", C["blanco"], "-activebackground",
              C["bg3"], "-activeforeground", C["blanco"], "-font", F["ui"], "-borderwidth", 0});
  const auto lista = _busquedas();
  if (lista.empty()) tk::llamar({m, "add", "command", "-label", "Sin búsquedas recientes", "-state", "disabled"});
  for (const auto& t : lista)
    tk::llamar({m, "add", "command", "-label", Obj(t), "-command", menu_->script([this, t] { _poner_busqueda(t); })});
  if (!lista.empty()) {
    tk::llamar({m, "add", "separator"});
    tk::llamar({m, "add", "command", "-label", "Borrar búsquedas recientes", "-command",
                menu_->script([this] { _borrar_busquedas(); })});
  }
  const std::string btn = app_.esqueleto()->barra().btn_busq()->ruta();
  try {
    const int x = tk::llamar({"winfo", "rootx", btn}).entero();
    // The button's top plus its height: a button at 40 that is 32 tall opens the menu at 72, right
    // below it.
    const int y = tk::llamar({"winfo", "rooty", btn}).entero() + tk::llamar({"winfo", "height", btn}).entero();
    tk::llamar({"tk_popup", m, x, y});
  } catch (const tk::Error&) {
    // The button or its menu has gone: no menu to show.
  }
  tk::llamar_si_vive({"grab", "release", m});
}

void Navegacion::_poner_busqueda(const std::string& r) {
  const std::string e = _e_buscar();
  if (e.empty()) return;
  // Takes the hint away first. With ph_on_ still set, txt_buscar() would answer empty and the text
  // put in would not be searched.
  ph_in();
  tk::llamar({Obj(e), "delete", 0, "end"});
  tk::llamar({Obj(e), "insert", 0, Obj(r)});
  tk::llamar({"focus", Obj(e)});
  // Text inserted by the program comes with no key event, so the search is started by hand.
  buscar_cambio();
}

// ---------------------------------------------------------------------------------------------
// Other names and trending suggestions

void Navegacion::_alias_programar(Seccion s, const std::string& txt, const std::vector<const ItemCatalogo*>& items) {
  // A new build of the column cancels the lookup prepared for the one before, even when no new
  // lookup follows.
  alias_job_.cancelar();
  alias_job_ = {};
  if ((s != Seccion::peliculas && s != Seccion::series && s != Seccion::busqueda) || txt.empty()) return;
  if (!busqueda::pide_alias(txt, columna::titulos(items))) return;
  // This wait starts after the search's own 120 ms, so the lookup goes out some 700 ms after the
  // last key.
  alias_job_ = dueno_->despues(580, [this, s, txt] { _alias_lanzar(s, txt); });
}

void Navegacion::_alias_lanzar(Seccion s, const std::string& txt) {
  alias_job_ = {};
  if (txt_buscar() != txt || seccion_ != s || !app_.sesion()->conectado()) return;
  auto ix = ix_;
  // The names are looked up in the index, so without a current one the lookup is dropped and not
  // postponed.
  if (!ix || ix->clave != clave_actual()) return;
  using Extras = std::vector<std::vector<const ItemCatalogo*>>;
  app_.ejecutar(
      [ix, txt]() -> std::shared_ptr<const Extras> {
        const auto nombres = ficha_extra::alias(txt);
        if (nombres.empty()) return nullptr;
        auto r = std::make_shared<Extras>();
        for (const auto& n : nombres)
          r->push_back(busqueda::filtrar_indice(*ix->ix, n, columna::LIMITE_BUSQUEDA, true, busqueda::anio_item));
        return r;
      },
      // The index is held until the merge, so the records it found stay alive.
      [this, s, txt, ix](std::shared_ptr<const Extras> r) {
        if (r) _alias_listo(s, txt, *r);
      },
      [](const std::string&) {}, true, app::Vigia(vida_));
}

void Navegacion::_alias_listo(Seccion s, const std::string& txt,
                              const std::vector<std::vector<const ItemCatalogo*>>& extras) {
  // Checked again, since the text or the section may have changed while the worker was busy.
  if (txt_buscar() != txt || seccion_ != s) return;
  const std::vector<const ItemCatalogo*>* base = nullptr;
  // In a media section the chosen category's records go along to the merge; in the search section
  // `base` stays null.
  if (es_media(s)) base = &columna::base_seccion(estado(s), cat_sel_[s]);
  auto r = columna::fusionar_alias(s, shown_items(), extras, base);
  if (!r) return;
  // The matches belong to the lists the search index holds: keep them alive with the column.
  if (ix_)
    for (const auto& l : ix_->listas) shown_.vivos.push_back(l);
  std::vector<columna::Entrada> entradas = shown_.entradas;
  // The merged list starts with the rows already shown, so only its tail is new. With 12 shown and
  // 15 merged, rows 12 to 14 are added, and the first 12 keep their saved records and variants.
  for (std::size_t i = shown_.entradas.size(); i < r->size(); ++i) entradas.push_back({(*r)[i], nullptr, nullptr, {}, {}});
  shown_.entradas = std::move(entradas);
  // Records that are vacio() take a row but are not counted.
  shown_.cuenta = 0;
  for (const auto& e : shown_.entradas) shown_.cuenta += !e.it->vacio();
  if (!app_.esqueleto() || !app_.esqueleto()->construido()) return;
  const PaginaBrowse& b = app_.esqueleto()->browse();
  b.lista_items()->set_items(static_cast<long>(shown_.entradas.size()));
  tk::llamar({Obj(b.lbl_items_n()), "configure", "-text", std::to_string(shown_.cuenta)});
}

// Bare pointers, valid only while shown_ keeps its lists alive: use them at once and do not store
// them.
std::vector<const ItemCatalogo*> Navegacion::shown_items() const {
  std::vector<const ItemCatalogo*> r;
  r.reserve(shown_.entradas.size());
  for (const auto& e : shown_.entradas) r.push_back(e.it);
  return r;
}

long Navegacion::fila_sonando() const {
  const ItemPtr& act = app_.reproductor()->actual();
  if (!act) return -1;
  for (std::size_t i = 0; i < shown_.entradas.size(); ++i) {
    const ItemCatalogo& it = *shown_.entradas[i].it;
    // Both id and type must match, because ids of different types may coincide.
    if (it.id() == act->id() && it.tipo() == act->tipo()) return static_cast<long>(i);
  }
  return -1;
}

// ---------------------------------------------------------------------------------------------
// The category column

void Navegacion::refrescar_cats() {
  if (!es_media(seccion_) || !app_.esqueleto() || !app_.esqueleto()->construido()) return;
  const PaginaBrowse& b = app_.esqueleto()->browse();
  const Seccion k = seccion_;
  const std::string titulo = k == Seccion::vivo        ? "Categorías en vivo"
                             : k == Seccion::peliculas ? "Categorías de películas"
                                                       : "Categorías de series";
  tk::llamar({Obj(b.lbl_cat_t()), "configure", "-text", app::recortar(titulo, F["medio"], app::dpp(250) - 40)});
  const auto& d = estado(k);
  filas_cat_.clear();
  b.lista_cat()->set_vacio(d.cargado ? "" : "Cargando…");
  if (d.cargado) {
    const std::string todos = k == Seccion::vivo        ? "Todos los canales"
                              : k == Seccion::peliculas ? "Todas las películas"
                                                        : "Todas las series";
    // The row for everything is always first and has no id, which is also how "no category" is
    // kept in cat_sel_. Its live count is of grouped channels, to agree with the list it opens.
    filas_cat_.push_back({std::nullopt, todos, k == Seccion::vivo ? cuenta_canales() : d.items().size()});
    for (const auto& f : d.cats()) filas_cat_.push_back({f.id, f.n, f.count});
  }
  b.lista_cat()->set_items(static_cast<long>(filas_cat_.size()), true);
  // The column took the keyboard before its rows came: the ring goes on the chosen one.
  if (b.lista_cat()->teclado() && b.lista_cat()->seleccion() < 0) b.lista_cat()->sel_a(std::max(0L, fila_cat_elegida()));
}

// Counts the rows that the list of all channels will have. It is not const: it makes the grouping
// when needed and leaves it in grupos_vivo_ for refrescar_lista().
std::size_t Navegacion::cuenta_canales() {
  const auto& vivo = estado(Seccion::vivo);
  const app::Json agrupar = app_.cfg()->get("agrupar_senales", true);
  std::size_t n = 0;
  if (agrupar.is_boolean() && !agrupar.get<bool>()) {
    for (const auto* it : vivo.items()) n += !it->vacio();
    return n;
  }
  // The same grouping the list of all channels shows, kept for the next look.
  if (grupos_vivo_.version != vivo.lista->version) grupos_vivo_ = {vivo.lista->version, {}, {}, {}};
  const auto pref = _senales_pref();
  // Made again when there are no groups yet or the preferred signals have changed; otherwise the
  // stored ones serve.
  if (grupos_vivo_.grupos.empty() || grupos_vivo_.preferidas != pref) {
    grupos_vivo_.grupos = catalogo::agrupar_canales(
        vivo.items(), cortos_recordados(grupos_vivo_.cortos), [](std::string_view c) { return cartelera::calidad(c); },
        [](std::string_view c) { return cartelera::es_evento(c); }, pref);
    grupos_vivo_.preferidas = pref;
  }
  // Groups are counted and not records: three records gathered into one group add 1.
  for (const auto& g : grupos_vivo_.grupos) n += !g.item->vacio();
  return n;
}

// Gives -1 when the chosen category is not among the rows, for instance after a refresh removed it
// or before the rows are there.
long Navegacion::fila_cat_elegida() const {
  auto c = cat_sel_.find(seccion_);
  const std::optional<std::string> id = c == cat_sel_.end() ? std::nullopt : c->second;
  for (std::size_t i = 0; i < filas_cat_.size(); ++i)
    if (filas_cat_[i].id == id) return static_cast<long>(i);
  return -1;
}

void Navegacion::click_cat(long i, int, int) {
  if (!es_media(seccion_) || i < 0 || static_cast<std::size_t>(i) >= filas_cat_.size()) return;
  cat_sel_[seccion_] = filas_cat_[static_cast<std::size_t>(i)].id;
  // A search text belongs to the previous category, so it goes. It is cleared without a refresh
  // because the list is rebuilt once, below.
  limpiar_buscar(false);
  app_.esqueleto()->browse().lista_cat()->pedir();
  refrescar_lista();
}

void Navegacion::dib_cat(const std::string& cv, long i, double y, int w, bool hov) {
  if (i < 0 || static_cast<std::size_t>(i) >= filas_cat_.size()) return;
  const FilaCat& c = filas_cat_[static_cast<std::size_t>(i)];
  const int h = dp(38);
  const bool elegida = es_media(seccion_) && c.id == cat_sel_[seccion_];
  if (elegida) {
    app::rrect(cv, dp(8), y + dp(2), w - dp(8), y + h - dp(2), dp(8), {"-fill", C["azul_sel"], "-outline", ""});
    tk::llamar({Obj(cv), "create", "rectangle", dp(8), y + dp(9), dp(11), y + h - dp(9), "-fill", C["rojo"], "-outline", ""});
  } else if (hov) {
    app::rrect(cv, dp(8), y + dp(2), w - dp(8), y + h - dp(2), dp(8), {"-fill", C["bg3"], "-outline", ""});
  }
  const std::string cuenta = std::to_string(c.count);
  const int x2 = w - dp(16);
  // The count sits in a pill that ends dp(16) from the right edge, and the name gets what is left.
  // At a scale of 1, with a width of 250 and a count 30 wide, the pill runs from 190 to 234 and
  // the name from 22 to 178 at most.
  const int x1 = x2 - tk::medir(Obj(F["small_b"]), cuenta) - dp(14);
  app::rrect(cv, x1, y + dp(9), x2, y + h - dp(9), dp(9), {"-fill", elegida ? C["azul"] : C["bg3"], "-outline", ""});
  tk::llamar({Obj(cv), "create", "text", (x1 + x2) / 2, y + h / 2, "-text", cuenta, "-fill",
              elegida ? std::string("#FFFFFF") : C["t2"], "-font", F["small_b"]});
  const std::string nombre = c.id ? columna::nombre_mostrado(seccion_, c.n) : c.n;
  tk::llamar({Obj(cv), "create", "text", dp(22), y + h / 2, "-anchor", "w", "-text",
              Obj(app::recortar(nombre, F["ui"], x1 - dp(34))), "-fill", elegida || hov ? C["blanco"] : C["t2"],
              "-font", F["ui"]});
}

// ---------------------------------------------------------------------------------------------
// The item column

void Navegacion::cambio_de_perfil() {
  if (!es_pagina(seccion_)) refrescar_lista();
}

void Navegacion::reagrupar_senales() {
  // Other sections need nothing now: when live is next shown, the changed preferences make it
  // group again.
  if (seccion_ == Seccion::vivo) refrescar_lista();
}

namespace {

// A whole list's entries take milliseconds to free: let go of on a worker.
template <class T>
void soltar_aparte(App& a, T&& x) {
  // The value is moved into a shared pointer and released inside the worker's function, so its
  // destructor runs there and not on the UI thread.
  a.ejecutar([p = std::make_shared<std::decay_t<T>>(std::forward<T>(x))]() mutable { p.reset(); }, [] {},
             [](const std::string&) {}, true);
}

}  // namespace

// Rebuilds the item column from the current state: gathers section, text, category and settings in
// `e`, lets columna::contenido() choose the rows, and then swaps them into shown_. Everything that
// alters what the list should hold ends up here.
void Navegacion::refrescar_lista() {
  if (seccion_ == Seccion::inicio || seccion_ == Seccion::conexion) return;
  const std::string txt = txt_buscar();
  if (seccion_ == Seccion::busqueda && !txt.empty()) _cargar_cacheadas();
  columna::Estado e;
  e.seccion = seccion_;
  e.txt = txt;
  // `e` holds pointers to members and to settings, so it serves only for this call and must not be
  // kept.
  e.datos = &datos_;
  if (es_media(seccion_)) e.cat_sel = cat_sel_[seccion_];
  e.cat_nombre = &cat_nombre_;
  e.orden = orden_vod_;
  const app::Json agrupar = app_.cfg()->get("agrupar_senales", true);
  e.agrupar = !agrupar.is_boolean() || agrupar.get<bool>();
  e.favoritos = ajuste(*app_.cfg(), "favoritos");
  e.recientes = ajuste(*app_.cfg(), "recientes");
  e.acc = app_.memoria()->clave_cuenta();
  e.preferidas = _senales_pref();
  const auto& vivo = estado(Seccion::vivo);
  if (grupos_vivo_.version != vivo.lista->version) grupos_vivo_ = {vivo.lista->version, {}, {}, {}};
  e.corto = cortos_recordados(grupos_vivo_.cortos);
  e.calidad = [](std::string_view n) { return cartelera::calidad(n); };
  e.es_evento = [](std::string_view n) { return cartelera::es_evento(n); };
  // The stored groups cover the complete live list, so they are handed over only with no category
  // chosen and no text.
  if (seccion_ == Seccion::vivo && e.agrupar && !e.cat_sel && txt.empty()) {
    if (grupos_vivo_.grupos.empty() || grupos_vivo_.preferidas != e.preferidas) {
      grupos_vivo_.grupos = catalogo::agrupar_canales(vivo.items(), e.corto, e.calidad, e.es_evento, e.preferidas);
      grupos_vivo_.preferidas = e.preferidas;
    }
    e.grupos_vivo = &grupos_vivo_.grupos;
  }
  std::shared_ptr<const IndiceCatalogo> ix;
  // Declared out here because e.datos may point to it until the column has been built.
  secciones::PorSeccion previas;
  if ((seccion_ == Seccion::busqueda || es_media(seccion_)) && !txt.empty()) {
    ix = _indice_busqueda();
    if (!ix && ix_) {
      // The lists were replaced (a quiet refresh) and their index is being made: meanwhile
      // the text is looked for in the lists before them, which the last index holds.
      ix = ix_;
      if (es_media(seccion_)) {
        // A copy of the states in which this section's list is the one the older index was made
        // from. The narrowed index and the base list then speak of the same records.
        previas = datos_;
        const std::size_t k = seccion_ == Seccion::vivo ? 0 : seccion_ == Seccion::peliculas ? 1 : 2;
        previas[seccion_].lista = ix->listas[k];
        e.datos = &previas;
      }
    }
    if (ix) e.indice = ix->ix.get();
    if (ix && es_media(seccion_)) e.parte = _parte_indice(*ix, seccion_, e.cat_sel, e.datos->at(seccion_));
    // On a big list only the first rows are made now, so that the key gets its answer at once;
    // _completar_lista() makes the rest on a worker.
    if (e.parte && columna::base_seccion(e.datos->at(seccion_), e.cat_sel).size() > GRANDE_SIN_INDICE)
      e.primeros = PRIMEROS_A_LA_VISTA;
    // A big list searched without the index would hold the window for seconds: the list
    // shown stays until the index being made narrows it.
    const std::pair<Seccion, std::optional<std::string>> vista{seccion_, e.cat_sel};
    // Waiting is right only if this same section and category is already on view; after a change,
    // the rows of the former view would stay. An index that already failed for these lists is not
    // waited for either, and the scan goes ahead.
    if (!ix && es_media(seccion_) && mostrada_ == vista && ix_armando_ && ix_fallido_ != ix_armando_ &&
        columna::base_seccion(estado(seccion_), e.cat_sel).size() > GRANDE_SIN_INDICE)
      return;
  }
  auto c = columna::contenido(e);
  if (!c) return;
  const std::pair<Seccion, std::optional<std::string>> nueva{seccion_, es_media(seccion_) ? e.cat_sel : std::nullopt};
  // The same view made again (the search box taking the keyboard, a signal regrouped) keeps the
  // row the keyboard was on while its record stays on that row, and the scroll with it.
  bool conservar = false;
  if (mostrada_ == nueva && app_.esqueleto() && app_.esqueleto()->construido()) {
    const long sel = app_.esqueleto()->browse().lista_items()->seleccion();
    const auto en = [sel](const columna::Columna& col) -> const ItemCatalogo* {
      const auto i = static_cast<std::size_t>(sel);
      return sel >= 0 && i < col.entradas.size() ? col.entradas[i].it : nullptr;
    };
    const ItemCatalogo* antes = en(shown_);
    const ItemCatalogo* ahora = en(*c);
    // If row 7 had the keyboard and still holds the same id and type, the selection and scroll
    // stay; if another record is there now, they are not kept.
    conservar = antes && ahora && antes->id() == ahora->id() && antes->tipo() == ahora->tipo();
  }
  mostrada_ = nueva;
  // The rows found point into the index's lists, which may be older than those in datos_; the
  // column must hold them itself, as ix_ can be replaced.
  if (ix) c->vivos.insert(c->vivos.end(), ix->listas.begin(), ix->listas.end());
  // shown_ is replaced before the widget is told the new row count, so that painting never meets a
  // count that belongs to other rows.
  auto antes = std::exchange(shown_, std::move(*c));
  if (antes.entradas.size() > PRIMEROS_A_LA_VISTA) soltar_aparte(app_, std::move(antes));
  // Any completion still on its way belongs to an earlier column; the new number makes its
  // callback discard the result.
  ++completar_;
  if (shown_.parcial) _completar_lista(ix, e.parte, txt);
  if (app_.esqueleto() && app_.esqueleto()->construido()) {
    const PaginaBrowse& b = app_.esqueleto()->browse();
    b.lista_items()->set_vacio(shown_.vacio);
    b.lista_items()->set_items(static_cast<long>(shown_.entradas.size()), conservar);
    tk::llamar({Obj(b.lbl_items_t()), "configure", "-text", app::recortar(shown_.titulo, F["medio"], app::dpp(230))});
    tk::llamar({Obj(b.lbl_items_n()), "configure", "-text", std::to_string(shown_.cuenta)});
  }
  // Called with an empty text too, because that cancels a lookup still waiting.
  _alias_programar(e.seccion, txt, shown_items());
  _mirar_primera_vista();
  if (txt.empty()) _anticipar_indice();
}

// Runs the same search again without a limit and puts the full result in place of the first rows.
// The count on the label is not changed here, so it stays as columna::contenido() gave it.
void Navegacion::_completar_lista(std::shared_ptr<const IndiceCatalogo> ix,
                                  std::shared_ptr<const busqueda::Indice::Parte> parte, const std::string& txt) {
  app_.ejecutar(
      [ix, parte, txt] {
        const auto items = busqueda::filtrar_indice(*ix->ix, parte, txt, std::nullopt, true, busqueda::anio_item);
        std::vector<columna::Entrada> r;
        r.reserve(items.size());
        for (const auto* it : items) r.push_back({it, nullptr, nullptr, {}, {}});
        return r;
      },
      // The records belong to the lists the column keeps alive since its first entries.
      [this, vez = completar_](std::vector<columna::Entrada> r) {
        // The column was rebuilt in the meantime, or is already complete: the late rows are let go
        // of on a worker.
        if (vez != completar_ || !shown_.parcial) return soltar_aparte(app_, std::move(r));
        shown_.entradas = std::move(r);
        shown_.parcial = false;
        if (app_.esqueleto() && app_.esqueleto()->construido())
          app_.esqueleto()->browse().lista_items()->set_items(static_cast<long>(shown_.entradas.size()), true);
      },
      [](const std::string&) {}, true, app::Vigia(vida_));
}

std::map<std::string, std::string> Navegacion::_senales_pref() const {
  // `senal_pref` of the settings: "<profile id>|<channel key>" to the preferred variant's id.
  std::map<std::string, std::string> r;
  const app::Json* p = ajuste(*app_.cfg(), "senal_pref");
  if (!p || !p->is_object()) return r;
  // The bar is part of the prefix so that one id cannot match a longer one: "p1|" takes "p1|abc",
  // giving the key "abc", but not "p10|abc".
  const std::string prefijo = app_.perfiles()->perfil_id() + "|";
  for (auto it = p->begin(); it != p->end(); ++it)
    if (it.key().starts_with(prefijo)) r[it.key().substr(prefijo.size())] = catalogo::texto_de(*it);
  return r;
}

std::string Navegacion::sub(const columna::Entrada& e) const { return columna::sub_base(e, seccion_, cat_nombre_); }

void Navegacion::dib_item(const std::string& cv, long i, double y, int w, bool hov) {
  // A drawing may be asked for with a row number from before the list shrank, so it is checked
  // here as in the other painters.
  if (i < 0 || static_cast<std::size_t>(i) >= shown_.entradas.size()) return;
  const columna::Entrada& e = shown_.entradas[static_cast<std::size_t>(i)];
  const ItemCatalogo& it = *e.it;
  const int h = dp(56);
  const ItemPtr& act = app_.reproductor()->actual();
  const bool activo = act && act->id() == it.id() && act->tipo() == it.tipo();
  std::string fondo = activo ? C["azul_sel"] : hov ? C["bg3"] : std::string();
  if (!fondo.empty()) {
    app::rrect(cv, dp(8), y + dp(3), w - dp(8), y + h - dp(3), dp(10), {"-fill", fondo, "-outline", ""});
    if (activo)
      tk::llamar({Obj(cv), "create", "rectangle", dp(8), y + dp(15), dp(11), y + h - dp(15), "-fill", C["rojo"], "-outline", ""});
  }
  // On a hovered row the tile would have the row's own colour, so it takes the darker one and
  // stays visible.
  app::rrect(cv, dp(18), y + dp(8), dp(58), y + dp(48), dp(8), {"-fill", fondo == C["bg3"] ? C["bg2"] : C["bg3"], "-outline", ""});
  std::shared_ptr<tk::Foto> foto;
  if (!it.icono().empty()) {
    // No picture yet means the letters are drawn below; when it arrives, the callback asks for
    // another drawing of the list.
    foto = app_.imagen(std::string(it.icono()), app::TamImagen::lado(36), [this] {
      if (app_.esqueleto() && app_.esqueleto()->construido()) app_.esqueleto()->browse().lista_items()->pedir();
    });
  }
  if (foto) {
    tk::llamar({Obj(cv), "create", "image", dp(38), y + dp(28), "-image", foto->nombre()});
  } else {
    tk::llamar({Obj(cv), "create", "text", dp(38), y + dp(28), "-text", Obj(columna::texto_logo(e)), "-fill", C["t3"],
                "-font", F["bold"]});
  }
  // The text starts at dp(70) and stops dp(52) short of the right edge, which leaves room for the
  // heart. At a scale of 1 and a width of 400 that is 278, ending at 348, with the heart centred
  // on 374.
  const int ancho_txt = (w - dp(52)) - dp(70);
  const std::string fuente = activo ? F["bold"] : F["ui"];
  const std::string nombre = columna::nombre_fila(it, [](std::string_view n) { return cartelera::nombre_corto(n); },
                                                  [](std::string_view n) { return cartelera::es_evento(n); });
  tk::llamar({Obj(cv), "create", "text", dp(70), y + dp(21), "-anchor", "w", "-text",
              Obj(app::recortar(nombre, fuente, ancho_txt)), "-fill", C["blanco"], "-font", fuente});
  const std::string debajo = columna::subtitulo(e, sub(e), [](std::string_view n) { return cartelera::calidad(n); });
  if (!debajo.empty())
    tk::llamar({Obj(cv), "create", "text", dp(70), y + dp(38), "-anchor", "w", "-text",
                Obj(app::recortar(debajo, F["small"], ancho_txt)), "-fill", C["t3"], "-font", F["small"]});
  // A saved entry is tested by its stored record, the same one click_item() passes to
  // toggle_fav(), so that heart and click agree on the key.
  const bool fav = e.guardado ? app_.memoria()->es_fav(*e.guardado) : app_.memoria()->es_fav(it);
  if (fav || hov)
    tk::llamar({Obj(cv), "create", "text", w - dp(26), y + h / 2, "-text", fav ? "♥" : "♡", "-fill",
                fav ? C["rojo_h"] : C["t2"], "-font", F["medio"]});
}

void Navegacion::_dib_celda(const std::string& cv, long i, int x, int y, int cw, bool hov) {
  if (i < 0 || static_cast<std::size_t>(i) >= shown_.entradas.size()) return;
  const columna::Entrada& e = shown_.entradas[static_cast<std::size_t>(i)];
  const ItemCatalogo& it = *e.it;
  const auto [pw, ph] = ui::POSTER;
  const int px = x + (cw - pw) / 2, py = y + 12;
  const bool vivo = it.tipo() == TipoItem::vivo;
  auto [titulo, segunda] = columna::textos_celda(it, [](std::string_view n) { return cartelera::nombre_corto(n); });
  app::rrect(cv, px, py, px + pw, py + ph, 8, {"-fill", C["bg3"], "-outline", ""});
  auto pedir = [this] {
    if (app_.esqueleto() && app_.esqueleto()->construido()) app_.esqueleto()->browse().lista_items()->pedir();
  };
  std::shared_ptr<tk::Foto> foto;
  if (vivo) {
    if (!it.icono().empty()) foto = app_.imagen(std::string(it.icono()), app::TamImagen::lado(110), pedir);
  } else {
    const app::TamImagen tam = app::TamImagen::poster();
    std::string url = std::string(it.icono());
    // With no address, a failed download or one known to be broken, the fallback picture is used
    // straight away.
    if (url.empty() || app_.imagenes()->estado(url, tam) == app::CacheImagenes::Estado::fallida || app_.es_rota(url))
      url = app_.detalle()->respaldo_celda(it);
    if (!url.empty() && app_.imagenes()->estado(url, tam) == app::CacheImagenes::Estado::ausente) {
      if (img_t0_.size() > 5000) img_t0_.clear();
      const double ahora = plataforma::segundos_epoca();
      // emplace keeps the time already stored, so t0 is when this picture was first found absent,
      // not the time of this drawing.
      const double t0 = img_t0_.emplace(url, ahora).first->second;
      // Absent for more than two seconds: the fallback is drawn if there is one, otherwise the
      // first address is kept.
      if (ahora - t0 > 2) {
        std::string r = app_.detalle()->respaldo_celda(it);
        if (!r.empty()) url = std::move(r);
      } else if (!carrera_prog_) {
        // A single timer serves all the cells. Its redraw at 2.1 s comes just after the two-second
        // mark; cells that were seen later and still wait start another timer then.
        carrera_prog_ = true;
        dueno_->despues(2100, [this, pedir] {
          carrera_prog_ = false;
          pedir();
        });
      }
    }
    if (!url.empty()) {
      app_.imagenes()->visible(url);
      foto = app_.imagen(url, tam, pedir);
    }
  }
  if (foto) {
    tk::llamar({Obj(cv), "create", "image", px + pw / 2, py + ph / 2, "-image", foto->nombre()});
  } else {
    tk::llamar({Obj(cv), "create", "text", px + pw / 2, py + ph / 2, "-text", Obj(ui::siglas_de(titulo)), "-fill",
                C["t3"], "-font", F["titulo"]});
  }
  const std::string nota = vivo ? std::string() : catalogo::nota_txt(it.nota());
  if (!nota.empty()) {
    const std::string t = "★ " + nota;
    const int tw = tk::medir(Obj(F["small_b"]), t) + 12;
    app::rrect(cv, px + pw - tw - 5, py + 5, px + pw - 5, py + 25, 8, {"-fill", "#101018", "-outline", ""});
    tk::llamar({Obj(cv), "create", "text", px + pw - tw / 2 - 5, py + 15, "-text", t, "-fill", "#EAB308", "-font",
                F["small_b"]});
  }
  const std::string kp = app_.memoria()->kp(it);
  // Anything missing or of the wrong type reads as 0, so a damaged setting cannot stop the
  // painting.
  const auto num = [&kp](const app::Json* m) {
    if (!m || !m->is_object()) return 0.0;
    auto f = m->find(kp);
    return f != m->end() && f->is_number() ? f->get<double>() : 0.0;
  };
  const app::Json* prog = ajuste(*app_.cfg(), "progreso");
  const app::Json* largo = ajuste(*app_.cfg(), "progreso_len");
  if (auto frac = columna::progreso(num(prog), num(largo))) {
    tk::llamar({Obj(cv), "create", "rectangle", px, py + ph - 4, px + pw, py + ph, "-fill", C["line"], "-outline", ""});
    tk::llamar({Obj(cv), "create", "rectangle", px, py + ph - 4, px + pw * *frac, py + ph, "-fill", C["rojo"], "-outline", ""});
  }
  if (hov) app::rrect(cv, px - 2, py - 2, px + pw + 2, py + ph + 2, 9, {"-fill", "", "-outline", C["rojo"], "-width", 3});
  // The text is cut to 1.75 poster widths and wraps at one, so the title takes about two lines and
  // stays above the second text at dp(50).
  tk::llamar({Obj(cv), "create", "text", px, py + ph + dp(8), "-anchor", "nw", "-width", pw, "-text",
              Obj(app::recortar(titulo, F["ui"], 1.75 * pw)), "-fill", hov ? C["blanco"] : C["t2"], "-font", F["ui"]});
  if (!segunda.empty())
    tk::llamar({Obj(cv), "create", "text", px, py + ph + dp(50), "-anchor", "nw", "-text", Obj(segunda), "-fill", C["t3"],
                "-font", F["small"]});
}

void Navegacion::click_item(long i, int x, int w) {
  if (i < 0 || static_cast<std::size_t>(i) >= shown_.entradas.size()) return;
  // A copy, not a reference: the calls below can rebuild the column, for example when a heart is
  // taken off in favourites, and shown_.entradas would change under it.
  const columna::Entrada e = shown_.entradas[static_cast<std::size_t>(i)];
  const auto accion = columna::accion_click(e.it->tipo(), x, w, dp(46));
  if (accion == columna::Accion::favorito) {
    if (e.guardado) app_.memoria()->toggle_fav(*e.guardado);
    else app_.memoria()->toggle_fav(*e.it);
    return;
  }
  // Kept as typed, read from the box, since txt_buscar() gives the folded form.
  if (columna::recuerda_busqueda(accion, seccion_, txt_buscar()))
    _guardar_busqueda(tk::llamar({Obj(_e_buscar()), "get"}).str());
  const app::Json item = a_reproducir(e);
  switch (accion) {
    case columna::Accion::ficha_pelicula:
      app_.detalle()->abrir_detalle_vod(item);
      break;
    case columna::Accion::ficha_serie:
      app_.detalle()->abrir_detalle_serie(item);
      break;
    case columna::Accion::episodio:
      app_.supervision()->reproducir_ep_reciente(item);
      break;
    default: {
      app_.detalle()->ocultar_detalle();
      // One owner for the whole queue: it keeps these lists alive while the player has items from
      // them, whatever the column shows later.
      const auto duenos = duenos_de(shown_);
      ColaItems cola;
      ItemPtr elegido;
      std::vector<std::pair<ItemPtr, columna::Variantes>> vars;
      for (const auto& x2 : shown_.entradas)
        if (x2.it->tipo() == e.it->tipo()) {
          cola.push_back(a_item(x2, duenos));
          if (x2.vars) vars.emplace_back(cola.back(), x2.vars);
          // The chosen item must be the very pointer that is in the queue; a second a_item() would
          // make a different object for a saved record.
          if (x2.it == e.it && x2.guardado == e.guardado) elegido = cola.back();
        }
      // No row matched the copy: the item is still played, made from that copy.
      if (!elegido) {
        elegido = a_item(e, duenos);
        if (e.vars) vars.emplace_back(elegido, e.vars);
      }
      // Given before playback starts, so the controls already know the variants of whatever begins
      // to play.
      app_.controles()->poner_variantes(vars);
      app_.reproductor()->reproducir(elegido, &cola);
    }
  }
}
