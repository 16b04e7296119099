// What the browse page's item column shows: which entries, in what order, with which title
// and empty-state text, for every view; the texts of its rows and poster cells; what a click
// does; and the merge of the other names' matches. Pure; the window reads its state into
// `Estado` and paints what comes back.
#pragma once

#include "catalogo/busqueda.h"
#include "catalogo/catalogo.h"
#include "catalogo/claves.h"
#include "catalogo/seccion.h"
#include "catalogo/secciones.h"

#include <cstddef>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace columna {

using Variantes = std::shared_ptr<const std::vector<const ItemCatalogo*>>;

// One entry of the column. The record is a catalogue record, or a copy made of a stored
// favourite or recent entry (then `guardado` is that entry). A grouped live channel carries
// its variants, itself first, beside the record: records are never written.
struct Entrada {
  const ItemCatalogo* it = nullptr;
  Variantes vars;
  const catalogo::Json* guardado = nullptr;
  std::string badge, sub;  // ready-made texts of rows that bring them (episodes)
};

// The column's contents. It keeps alive what its entries point into.
struct Columna {
  std::vector<Entrada> entradas;
  std::string titulo;
  std::string vacio;
  std::size_t cuenta = 0;  // entries with a type
  // Only the first entries of a search's list, which `cuenta` counts whole: the rest come later.
  bool parcial = false;
  std::vector<secciones::Publicado> vivos;
  std::shared_ptr<const std::vector<ItemCatalogo>> propios;
  std::shared_ptr<const std::vector<catalogo::Json>> guardados;
};

// The section whose categories the record's category is among: an episode's is its series';
// none for a record of no kind.
std::optional<Seccion> seccion_del_tipo(TipoItem t);

// (section, category id) to the category's name as sent.
using NombresCat = std::map<std::pair<Seccion, std::string>, std::string>;

// A category's name as the program shows it wherever it names one: live channels' as sent,
// films' and series' cleaned of the panel's marks and shouting.
std::string nombre_mostrado(Seccion s, std::string_view enviado);

struct Estado {
  Seccion seccion = Seccion::inicio;
  std::string txt;  // the search text, trimmed and case-folded
  const secciones::PorSeccion* datos = nullptr;
  std::optional<std::string> cat_sel;  // of `seccion`
  const NombresCat* cat_nombre = nullptr;
  std::string orden = "recientes";
  bool agrupar = true;
  const catalogo::Json* favoritos = nullptr;
  const catalogo::Json* recientes = nullptr;
  std::string acc;
  std::map<std::string, std::string> preferidas;  // channel key to preferred variant id
  // The catalogue-wide index of exactly the current lists, or null while there is none.
  const busqueda::Indice* indice = nullptr;
  // Its part holding the records a films, series or live view lists before its text; with
  // both, that view's text is looked for there.
  std::shared_ptr<const busqueda::Indice::Parte> parte;
  // With both, a films or series view's text lists only so many entries first (0: all).
  std::size_t primeros = 0;
  catalogo::Lector corto, calidad;
  catalogo::Prueba es_evento;
  // The grouping of the whole live section, when the caller keeps one for these lists and
  // preferred variants; used for the section without category or text.
  const std::vector<catalogo::Grupo>* grupos_vivo = nullptr;
};

inline constexpr std::size_t LIMITE_BUSQUEDA = 400;

// The column for the state; nothing for the home page and the sign-in, which leave it as it is.
std::optional<Columna> contenido(const Estado& e);

// The favourites of `acc`, filtered by `txt` (stored order without a text).
std::vector<const catalogo::Json*> lista_favs(const catalogo::Json& favoritos, std::string_view acc,
                                              std::string_view txt);

// The list the view shows a films or series section from: the chosen category's records, or
// the whole section.
const std::vector<const ItemCatalogo*>& base_seccion(const secciones::EstadoSeccion& d,
                                                     const std::optional<std::string>& cat);

// ---- the other names of a title

// Each list of matches filtered to what the view may show (search view: no channels; a films
// or series section: only records of `base`, by identity), appended to `shown` without
// repeats. Nothing when nothing new came.
std::optional<std::vector<const ItemCatalogo*>> fusionar_alias(
    Seccion seccion, const std::vector<const ItemCatalogo*>& shown,
    const std::vector<std::vector<const ItemCatalogo*>>& extras, const std::vector<const ItemCatalogo*>* base);

// How many of the entries are titles (a kind other than a channel; no kind counts as one).
std::size_t titulos(const std::vector<const ItemCatalogo*>& items);

// ---- texts of rows and cells

// The row's base subtitle (`sub`).
std::string sub_base(const Entrada& e, Seccion seccion, const NombresCat& cat_nombre);
// The base, the quality tag of a channel and the variant count, joined with " · ".
std::string subtitulo(const Entrada& e, std::string_view base, const catalogo::Lector& calidad);
// The name a row shows: an event channel whole, another channel's short name, a title
// without its year.
std::string nombre_fila(const ItemCatalogo& it, const catalogo::Lector& corto, const catalogo::Prueba& es_evento);
// The fallback text of a row's logo box.
std::string texto_logo(const Entrada& e);
// A cell's display title and its second line.
std::pair<std::string, std::string> textos_celda(const ItemCatalogo& it, const catalogo::Lector& corto);
// The watched fraction a cell's bar shows, or nothing.
std::optional<double> progreso(double visto_ms, double largo_ms);

// ---- a click on an entry

enum class Accion { favorito, ficha_pelicula, ficha_serie, episodio, reproducir };
// `x` and `ancho` are the click's position and the canvas width; `zona` the heart zone's
// width (46 dp). A cell passes x = 0.
Accion accion_click(TipoItem tipo, int x, int ancho, int zona);
// Whether the click remembers the search text (search view with a text, not the heart).
bool recuerda_busqueda(Accion a, Seccion seccion, std::string_view txt);

}  // namespace columna
