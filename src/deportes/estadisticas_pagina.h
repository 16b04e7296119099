// The rules of the statistics page that need no window: which team row opens when a table
// arrives, how long the live table waits, how wide the columns are, what the left column's
// search lists, where the arrow keys go, which figures the team panel shows and how a match
// time reads in Chile.
//
// Everything here is a plain function of its arguments (no clock, no network, no Tk) and may
// be called from any thread; the window calls it on the UI thread.
#pragma once

#include "deportes/estadisticas.h"
#include "reproduccion/teclas.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace estadisticas::pagina {

// ---- The row opened when an ordinary league's table arrives ----

// The team asked for by a search (its id), else the starred team when it was starred in this
// league, else the club of the theme in use (by the theme's display name). Never a row of a
// ranking: rankings open nothing on their own.
const FilaPosiciones* fila_a_abrir(const TablaPosiciones* t, const LigaEstadisticas& l,
                                   const std::optional<std::string>& pedido, std::string_view fav_liga,
                                   std::string_view fav_id, std::string_view tema_nombre);

// ---- Live provisional table ----

// Only soccer leagues count games in play (their route begins "soccer/"); cups never do.
bool con_vivo(const LigaEstadisticas& l);

enum class Vivo {
  oculto,      // the page is not on screen: no fetch, check again soon
  aplicado,    // games in play were applied to the table
  sin_juegos,  // nothing applied (no game, or the source did not answer)
  fallo,       // the fetch raised
};
inline constexpr int VIVO_ACTIVO_MS = 30000;
inline constexpr int VIVO_QUIETO_MS = 120000;
inline constexpr int VIVO_OCULTO_MS = 60000;
int espera_vivo_ms(Vivo v);

// "●  EN VIVO · tabla provisional (2 partidos en juego)".
std::string texto_vivo(int vivos);

// ---- Standings geometry ----

// The pitch of the value columns on a drawing `ancho` screen pixels wide: 54 design pixels
// with more than four columns, else 72, narrowed so that 170 stay free between the name's
// start (98) and the first column, never below 34. `dp` converts design pixels.
int paso_columnas(int ancho, std::size_t columnas, const std::function<int(double)>& dp);

// ---- Left column search ----

inline constexpr std::size_t MAX_LIGAS = 6;
inline constexpr std::size_t MAX_EQUIPOS = 6;
inline constexpr std::size_t MAX_GLOBALES = 8;
inline constexpr std::size_t MIN_REMOTA = 3;  // normalised characters before asking the source

struct Busqueda {
  std::vector<const LigaEstadisticas*> ligas;  // at most MAX_LIGAS
  std::vector<const FilaPosiciones*> equipos;  // at most MAX_EQUIPOS, pointing into the table
  std::vector<EquipoEncontrado> globales;      // at most MAX_GLOBALES, none of the table's rows
  std::string guia;                            // the guidance line when nothing at all matches
  bool remota = false;                         // the source must be asked for `q`
};

// `q` is the entry's text without outer blanks (not empty). `global` answers `global_q`, the
// last query the source answered; it counts only when equal to `q`, as typed.
Busqueda buscar_izq(std::string_view q, const TablaPosiciones* tabla, const std::optional<std::string>& global_q,
                    const std::vector<EquipoEncontrado>& global);

// ---- Keyboard ----

struct Tecla {
  enum class Accion { ninguna, desplazar, elegir, panel };
  Accion accion = Accion::ninguna;
  int unidades = 0;         // desplazar: scroll units of the canvas
  std::size_t pos = 0;      // elegir: the row, counted across groups
  double fraccion = 0;      // elegir: where the canvas view moves, as a part of its height
};

// `k` is a move of the key table's zones; `lista_copa` is true while a cup shows its matches;
// `filas` are the shown table's rows across groups; `equipo` is the chosen team's id.
Tecla tecla(teclas::Que k, bool lista_copa, const std::vector<FilaPosiciones>& filas,
            const std::optional<std::string>& equipo);

// ---- Team panel ----

// (label, value) tiles: the position with "º", then the table's own figures (for six or more
// columns the first, fifth and sixth). Figures whose value is an empty text are left out; a
// zero is a figure and shows.
std::vector<std::pair<std::string, std::string>> fichas(const FilaPosiciones& f, const std::vector<std::string>& columnas);
std::string etiqueta_ficha(std::string_view clave);

// The start of a match in Chile time, "%d/%m · %H:%M"; a trailing "Z" is UTC and a text
// without a zone is the computer's local time. A text that is not a date and time shows its
// first ten characters.
std::string cuando(std::string_view fecha);

// ---- Start league ----

// The league a profile starts on: its starred team's league, else the catalogue's first.
const LigaEstadisticas& liga_inicial(std::string_view fav_liga);

}  // namespace estadisticas::pagina
