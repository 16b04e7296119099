/*
 * Turns a snapshot of the program's state into the list for the current section: entries, title,
 * text for an empty list and a count. `contenido` picks the source by section, and the media,
 * search and stored-record paths fill the same Columna. Entries are bare pointers, so the Columna
 * also carries the lists or copies they point into. The remaining functions work out row texts,
 * progress and click actions, or merge extra search results into a list already shown.
 */
#include "catalogo/columna.h"

#include "texto/unicode.h"

#include <algorithm>
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_set>

namespace columna {

namespace {

// The map is keyed by section and id together, so one id used in two sections keeps two names. A
// null map or unknown id gives "".
std::string nombre_cat(const NombresCat* m, Seccion s, const std::string& id) {
  if (!m) return {};
  auto it = m->find({s, id});
  return it == m->end() ? std::string() : it->second;
}

std::string titulo_categoria(const Estado& e) {
  if (!e.cat_sel) {
    if (e.seccion == Seccion::vivo) return "Todos";
    return e.seccion == Seccion::peliculas ? "Películas" : "Series";
  }
  return nombre_mostrado(e.seccion, nombre_cat(e.cat_nombre, e.seccion, *e.cat_sel));
}

// Gives `base_seccion` something lasting to return by reference when a category has no records.
const std::vector<const ItemCatalogo*> NINGUNO;

// Entries made of stored favourites or recents: copies of the records, the entries beside.
void de_guardados(Columna& c, const std::vector<const catalogo::Json*>& regs) {
  auto copias = std::make_shared<std::vector<catalogo::Json>>();
  copias->reserve(regs.size());
  for (const auto* r : regs) copias->push_back(*r);
  auto items = std::make_shared<std::vector<ItemCatalogo>>();
  items->reserve(copias->size());
  for (const auto& r : *copias) items->push_back(catalogo::item_de_json(nlohmann::json(r)));
  // Addresses are taken only once both vectors are complete, since growth could move their
  // elements. Moving the shared pointers into `c` afterwards leaves the elements where they are.
  for (std::size_t i = 0; i < items->size(); ++i) c.entradas.push_back({&(*items)[i], nullptr, &(*copias)[i], {}, {}});
  c.propios = std::move(items);
  c.guardados = std::move(copias);
}

// True when it counted the entries itself.
bool seccion_media(const Estado& e, Columna& c) {
  const auto& d = e.datos->at(e.seccion);
  c.titulo = titulo_categoria(e);
  if (!d.cargado) {
    c.vacio = "Cargando…";
    return false;
  }
  c.vacio = "No hay resultados. Intenta otra categoría.";
  // Stored beside the entries because they point to records of this list.
  c.vivos.push_back(d.lista);
  const auto& base = base_seccion(d, e.cat_sel);
  std::vector<const ItemCatalogo*> items;
  if (e.txt.empty()) {
    items = base;
  } else if (e.indice && e.parte && e.primeros && e.seccion != Seccion::vivo) {
    auto p = busqueda::primeros_indice(*e.indice, e.parte, e.txt, e.primeros, busqueda::anio_item);
    // With `primeros` at 200 and 950 matches, the column gets 200 entries and is marked partial,
    // and the count comes from the index instead of the entries. When everything fitted, the items
    // go on through the ordinary path below.
    if (p.total > p.items.size()) {
      c.cuenta = p.con_tipo;
      c.parcial = true;
      c.entradas.reserve(p.items.size());
      for (const auto* it : p.items) c.entradas.push_back({it, nullptr, nullptr, {}, {}});
      return true;
    }
    items = std::move(p.items);
  } else if (e.indice && e.parte) {
    // The index paths never look at `base`, so `parte` must cover the same section and category as
    // `cat_sel`.
    items = busqueda::filtrar_indice(*e.indice, e.parte, e.txt, std::nullopt, true, busqueda::anio_item);
  } else {
    items = busqueda::filtrar(base, e.txt, busqueda::clave_item, std::nullopt, true, busqueda::anio_item);
  }
  if (e.seccion == Seccion::vivo) {
    if (e.agrupar) {
      // The ready-made groups cover the whole section, so they serve only with no category and no
      // search text. Returning false leaves the counting to `contenido`, which counts groups: a
      // channel with three variants adds one.
      if (e.grupos_vivo && !e.cat_sel && e.txt.empty()) {
        c.entradas.reserve(e.grupos_vivo->size());
        for (const auto& g : *e.grupos_vivo) c.entradas.push_back({g.item, g.vars, nullptr, {}, {}});
        return false;
      }
      for (auto& g : catalogo::agrupar_canales(items, e.corto, e.calidad, e.es_evento, e.preferidas))
        c.entradas.push_back({g.item, std::move(g.vars), nullptr, {}, {}});
      return false;
    }
  }
  // Counted in list order, before any sort: the records are then read one after another.
  c.cuenta = static_cast<std::size_t>(
      std::count_if(items.begin(), items.end(), [](const ItemCatalogo* it) { return !it->vacio(); }));
  // Only films and series without search text are sorted; search results stay in the order the
  // search gave, and ungrouped channels in list order.
  if (e.seccion != Seccion::vivo && e.txt.empty()) items = catalogo::ordenar(items, e.orden);
  c.entradas.reserve(items.size());
  for (const auto* it : items) c.entradas.push_back({it, nullptr, nullptr, {}, {}});
  return true;
}

// A page pasted into the box would fill the list with itself: the echo keeps its start.
constexpr std::size_t ECO_MAX = 60;

// With 61 characters, the first 60 are kept and trimmed at the right before the ellipsis is added;
// with 60 the text is echoed whole.
std::string eco(std::string_view txt) {
  if (texto::longitud(txt) <= ECO_MAX) return std::string(txt);
  return std::string(texto::recortar_der(texto::subcadena(txt, 0, ECO_MAX))) + "…";
}

void busqueda_global(const Estado& e, Columna& c) {
  c.titulo = "Resultados";
  std::vector<const ItemCatalogo*> r;
  if (e.txt.empty()) {
    c.vacio = "Escribe arriba para buscar en todo el contenido.";
    // The invitation to type stays as the empty text, and the title changes only when there are
    // suggestions to show under it.
    r = secciones::sugerencias(*e.datos);
    if (!r.empty()) c.titulo = "Lo más visto ahora";
  } else {
    std::vector<const ItemCatalogo*> todos;
    std::vector<std::string> faltan;
    for (const Seccion s : SECCIONES_MEDIA) {
      const auto& d = e.datos->at(s);
      if (!d.cargado) faltan.push_back(s == Seccion::vivo ? "canales" : s == Seccion::peliculas ? "películas" : "series");
      // The joined list is needed only for the scan without an index. Missing sections are noted
      // either way, so the empty text can name those not searched.
      if (!e.indice) todos.insert(todos.end(), d.items().begin(), d.items().end());
    }
    r = e.indice ? busqueda::filtrar_indice(*e.indice, e.txt, LIMITE_BUSQUEDA, true, busqueda::anio_item)
                 : busqueda::filtrar(todos, e.txt, busqueda::clave_item, LIMITE_BUSQUEDA, true, busqueda::anio_item);
    c.vacio = "Sin resultados para «" + eco(e.txt) + "».\nRevisa la palabra o prueba con menos letras.";
    if (!faltan.empty()) {
      c.vacio += "\n(Aún no se han descargado: ";
      for (std::size_t i = 0; i < faltan.size(); ++i) c.vacio += (i ? ", " : "") + faltan[i];
      c.vacio += ". Ábrelas una vez desde el menú.)";
    }
  }
  // Results can come from any media section, so the lists of all of them are kept with the column.
  for (const Seccion s : SECCIONES_MEDIA) c.vivos.push_back(e.datos->at(s).lista);
  c.entradas.reserve(r.size());
  for (const auto* it : r) c.entradas.push_back({it, nullptr, nullptr, {}, {}});
}

}  // namespace

std::string nombre_mostrado(Seccion s, std::string_view enviado) {
  return s == Seccion::vivo ? std::string(enviado) : catalogo::categoria_limpia(enviado);
}

std::optional<Seccion> seccion_del_tipo(TipoItem t) {
  switch (t) {
    case TipoItem::vivo: return Seccion::vivo;
    case TipoItem::pelicula: return Seccion::peliculas;
    case TipoItem::serie:
    case TipoItem::episodio: return Seccion::series;
    case TipoItem::ninguno: break;
  }
  return std::nullopt;
}


// No category means the whole section, while an unknown category gives an empty list. The
// reference points into the section's list, so it must not be used after that list is gone.
const std::vector<const ItemCatalogo*>& base_seccion(const secciones::EstadoSeccion& d,
                                                     const std::optional<std::string>& cat) {
  if (!cat) return d.items();
  auto it = d.lista->por_cat.find(*cat);
  return it == d.lista->por_cat.end() ? NINGUNO : it->second;
}

// The pointers returned lead into `favoritos`, which must outlive them. Elements that aren't
// objects or belong to another account are dropped before the text filter.
std::vector<const catalogo::Json*> lista_favs(const catalogo::Json& favoritos, std::string_view acc,
                                              std::string_view txt) {
  std::vector<const catalogo::Json*> propios;
  if (favoritos.is_array())
    for (const auto& f : favoritos)
      if (f.is_object() && catalogo::texto_de(f, "acc") == acc) propios.push_back(&f);
  return busqueda::filtrar(propios, txt, [](const catalogo::Json& f) { return catalogo::texto_de(f, "n"); });
}

std::optional<Columna> contenido(const Estado& e) {
  const Seccion s = e.seccion;
  if (s == Seccion::inicio || s == Seccion::conexion) return std::nullopt;
  Columna c;
  bool contadas = false;
  if (es_media(s)) {
    contadas = seccion_media(e, c);
  } else if (s == Seccion::favoritos) {
    c.titulo = "Favoritos y Mi lista";
    c.vacio = "Aún no tienes favoritos.\nToca el corazón de un canal, o «Mi lista» en una película o serie.";
    auto favs = e.favoritos ? lista_favs(*e.favoritos, e.acc, e.txt) : std::vector<const catalogo::Json*>{};
    // Channels go first and each half keeps its order: film A, channel B, series C, channel D
    // becomes B, D, A, C.
    std::stable_partition(favs.begin(), favs.end(),
                          [](const catalogo::Json* f) { return tipo_de_texto(catalogo::texto_de(*f, "t")) == TipoItem::vivo; });
    de_guardados(c, favs);
  } else if (s == Seccion::recientes) {
    c.titulo = "Vistos recientemente";
    c.vacio = "Aún no has reproducido nada.";
    std::vector<const catalogo::Json*> propios;
    if (e.recientes && e.recientes->is_array())
      for (const auto& r : *e.recientes)
        if (r.is_object() && catalogo::texto_de(r, "acc") == e.acc) propios.push_back(&r);
    // The records are copied into the column, so it doesn't depend on `recientes` afterwards.
    de_guardados(c, busqueda::filtrar(propios, e.txt, [](const catalogo::Json& r) { return catalogo::texto_de(r, "n"); }));
  } else if (s == Seccion::busqueda) {
    busqueda_global(e, c);
  }
  // Covers stored lists, global search and grouped channels; adding to a count already made would
  // double it. Empty records stay in the list but add 0.
  if (!contadas)
    for (const auto& x : c.entradas) c.cuenta += !x.it->vacio();
  return c;
}

std::size_t titulos(const std::vector<const ItemCatalogo*>& items) {
  std::size_t n = 0;
  for (const auto* it : items) n += !it->vacio() && it->tipo() != TipoItem::vivo;
  return n;
}

// Outside a search, an extra is accepted only if its address is in `base`, so extras must point to
// the same loaded records; an equal copy is refused. With a null `base` there, every extra is
// dropped. In a search, channels and empty records are refused instead.
std::optional<std::vector<const ItemCatalogo*>> fusionar_alias(
    Seccion seccion, const std::vector<const ItemCatalogo*>& shown,
    const std::vector<std::vector<const ItemCatalogo*>>& extras, const std::vector<const ItemCatalogo*>* base) {
  std::unordered_set<const ItemCatalogo*> permitidos;
  const bool busqueda = seccion == Seccion::busqueda;
  if (!busqueda && base) permitidos.insert(base->begin(), base->end());
  std::vector<std::vector<const ItemCatalogo*>> filtradas;
  for (const auto& l : extras) {
    auto& f = filtradas.emplace_back();
    for (const auto* it : l) {
      const bool ok = busqueda ? (!it->vacio() && it->tipo() != TipoItem::vivo) : permitidos.count(it) > 0;
      if (ok) f.push_back(it);
    }
  }
  // The local bool shares the namespace's name, but lookup before `::` ignores variables, so this
  // still calls the namespace's function.
  auto r = busqueda::unir_alias(shown, filtradas);
  // An unchanged size is taken to mean nothing was added, and nullopt tells the caller so.
  if (r.size() == shown.size()) return std::nullopt;
  return r;
}

std::string sub_base(const Entrada& e, Seccion seccion, const NombresCat& cat_nombre) {
  // A subtitle already set on the entry wins over anything derived.
  if (!e.sub.empty()) return e.sub;
  const ItemCatalogo& it = *e.it;
  const auto sec = seccion_del_tipo(it.tipo());
  const std::string nombre = sec ? nombre_cat(&cat_nombre, *sec, std::string(it.categoria())) : std::string();
  // These lists mix kinds, so the kind word leads: "Película · Acción". In a single-kind section
  // it is left out, and a rated film shows "★ 7.8 · Acción", or "★ 7.8" without a category name.
  if (seccion == Seccion::busqueda || seccion == Seccion::favoritos || seccion == Seccion::recientes) {
    std::string palabra = it.tipo() == TipoItem::pelicula ? "Película" : it.tipo() == TipoItem::serie ? "Serie" : it.tipo() == TipoItem::episodio ? "Episodio" : "Canal";
    return nombre.empty() ? palabra : palabra + " · " + nombre;
  }
  if (it.tipo() == TipoItem::pelicula && !it.nota().empty()) return "★ " + std::string(it.nota()) + (nombre.empty() ? "" : " · " + nombre);
  return nombre;
}

std::string subtitulo(const Entrada& e, std::string_view base, const catalogo::Lector& calidad) {
  std::string r(base);
  // Adds the separator only between non-empty parts: base "Deportes", quality "HD" and three
  // variants give "Deportes · HD · 3 calidades", while an empty base gives no leading dot.
  const auto juntar = [&r](std::string_view p) {
    if (p.empty()) return;
    if (!r.empty()) r += " · ";
    r += p;
  };
  if (e.it->tipo() == TipoItem::vivo && calidad) juntar(calidad(e.it->nombre()));
  if (e.vars && e.vars->size() > 1) juntar(std::to_string(e.vars->size()) + " calidades");
  return r;
}

std::string nombre_fila(const ItemCatalogo& it, const catalogo::Lector& corto, const catalogo::Prueba& es_evento) {
  // The event test comes before shortening, so an event channel keeps its full name. Either
  // function may be unset.
  if (it.tipo() == TipoItem::vivo) return es_evento && es_evento(it.nombre()) ? std::string(it.nombre()) : corto ? corto(std::string(it.nombre())) : std::string(it.nombre());
  return catalogo::titulo_limpio(it.nombre()).first;
}

std::string texto_logo(const Entrada& e) {
  if (!e.badge.empty()) return e.badge;
  const std::string& n = std::string(e.it->nombre());
  if (n.empty()) return "?";
  const auto c = static_cast<unsigned char>(n[0]);
  // The first byte of a UTF-8 character tells its length, so "ñandú" gives "Ñ" and not half a
  // character. The `min` below covers a name cut short inside its first character.
  const std::size_t largo = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
  return texto::mayusculas(n.substr(0, std::min(largo, n.size())));
}

std::pair<std::string, std::string> textos_celda(const ItemCatalogo& it, const catalogo::Lector& corto) {
  if (it.tipo() == TipoItem::vivo) return {corto ? corto(std::string(it.nombre())) : std::string(it.nombre()), "Canal"};
  auto [titulo, anio] = catalogo::titulo_limpio(it.nombre());
  // The second text is the year when the name holds one, else the kind; a film without a year gets
  // "".
  if (anio.empty()) anio = it.tipo() == TipoItem::serie ? "Serie" : it.tipo() == TipoItem::episodio ? "Episodio" : "";
  return {titulo, anio};
}

std::optional<double> progreso(double visto_ms, double largo_ms) {
  // Written as negated comparisons so that NaN is refused too. Up to 15 seconds watched shows no
  // progress; 2700000 of 5400000 ms gives 0.5, and overshoot is capped at 1.
  if (!(visto_ms > 15000) || !(largo_ms > 0)) return std::nullopt;
  return std::min(1.0, visto_ms / largo_ms);
}

Accion accion_click(TipoItem tipo, int x, int ancho, int zona) {
  // The favourite zone at the right edge is tested before the kind, so it works on every row: with
  // width 300 and zone 40, x = 261 hits it and 260 opens the item.
  if (x > ancho - zona) return Accion::favorito;
  if (tipo == TipoItem::pelicula) return Accion::ficha_pelicula;
  if (tipo == TipoItem::serie) return Accion::ficha_serie;
  if (tipo == TipoItem::episodio) return Accion::episodio;
  return Accion::reproducir;
}

bool recuerda_busqueda(Accion a, Seccion seccion, std::string_view txt) {
  return a != Accion::favorito && seccion == Seccion::busqueda && !txt.empty();
}

}  // namespace columna
