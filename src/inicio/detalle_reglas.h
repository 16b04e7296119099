// The detail card's rules that need no window: the card's texts from the Xtream info answer
// and the list item, the synopsis cut, the trailer id, the seasons and the one shown first,
// the episode row's columns, and the bound on fallback-cover requests. Pure; any thread.
#pragma once

#include "app/json_valor.h"
#include "catalogo/item.h"
#include "inicio/post_play.h"

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace detalle_reglas {

using Json = app::Json;

// The `info` of an answer with null members as empty texts; an empty object when the answer
// or its `info` is not an object.
Json info_normalizada(const Json& data);
// Season key to episode list: a bare list is season "1"; anything but an object or a list
// gives none.
Json eps_de(const Json& data);

struct Valores {
  std::string titulo, anio, nota, dur, genero, plot, director, elenco, cover, fondo;
};
inline constexpr std::size_t TOPE_PELICULA = 620, TOPE_SERIE = 300;
// The card's texts; `plot` already cut and with its placeholder.
Valores valores(const ItemCatalogo& it, const Json& info, bool cargando);
// More than `tope` characters: up to the last blank among the first `tope`, then "…".
std::string cortar_sinopsis(std::string_view plot, std::size_t tope);
// The video id at the end of a trailer text (a bare id, a watch, embed or short address).
std::string id_trailer(std::string_view video);
// The year the trailer lookup is given: releasedate, releaseDate or year, 4 characters.
std::string anio_trailer(const Json& info);

// Seasons in order of their number (keys not all digits count 0; ties keep their order).
using Temporadas = std::vector<std::pair<std::string, Json>>;
Temporadas temporadas(const Json& eps);
// The index of the season shown first: the one holding the episode `ult`, else 0.
std::size_t temporada_inicial(const Temporadas& t, const std::optional<std::string>& ult);

struct Columnas {
  int x_plot = 0, cw_plot = 0, xmax_title = 0;
};
// An episode's synopsis on its one-line row: the card's "<br />" breaks and line feeds become
// blanks, carriage returns go, and the ends are trimmed.
std::string plot_ep(std::string plot);
// An episode row `w` pixels wide: a plot column from 55 % only past 650 pixels and with a plot.
Columnas columnas_ep(int w, bool hay_plot);

// Titles proposed over all rows; the "Más como esto" tab and strip need 3.
std::size_t conteo(const std::vector<post_play::FilaSugerencia>& filas);

inline constexpr std::size_t MAX_RESPALDOS = 400;

}  // namespace detalle_reglas
