// The keyboard of the main window, as decisions without Tk: what one key press does, which
// step of the Escape chain runs, when the navigation keys navigate, the cycle of the keyboard
// zones and the moves of the rail's cursor. The window asks Tk for the facts and carries out
// the answer.
//
// A key press is decided by the first rule that applies: a modal grab, a secondary window or
// a focused text entry take it away from the main window; Return with the skip button on view
// skips; the picture-in-picture box in its keyboard mode may take it; a key of the zones' rows
// without Control or Alt goes to the keyboard zones while they navigate and when the zone uses
// it; anything left is the main window's row of the key table (reproduccion/teclas.h),
// whatever modifiers are held. Modifier bits are X11's: Control 0x4, Alt (Mod1) 0x8; Shift, Caps Lock and
// NumLock (Mod2) never matter.
// Pure functions; any thread.
#pragma once

#include "catalogo/seccion.h"
#include "reproduccion/teclas.h"

#include <functional>
#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>

namespace teclado {

// The keyboard zones of the main window: the rail, the search box, the top bar's chips and
// buttons, the statistics page's left column, the control bar's buttons (while something
// plays) and the content.
enum class Zona { rail, search, barra, columna, controles, contenido };
// Where the content's keyboard cursor is: the categories, the sort bar over the films' and
// series' wall, the items, the detail card's episodes or the card itself.
enum class ZonaLista { cat, orden, items, eps, detalle };
// Their words, for logs and test messages.
std::string_view nombre(Zona z);
std::string_view nombre(ZonaLista z);
std::ostream& operator<<(std::ostream& o, Zona z);
std::ostream& operator<<(std::ostream& o, ZonaLista z);

inline constexpr unsigned MOD_SHIFT = 0x1;
inline constexpr unsigned MOD_CONTROL = 0x4;
inline constexpr unsigned MOD_ALT = 0x8;

// A key press as the key table reads it: the row it presses in each place of the main window,
// null where none.
struct Pulsada {
  const teclas::Tecla* ventana = nullptr;
  const teclas::Tecla* zonas = nullptr;
  const teclas::Tecla* boton = nullptr;
};
// The one converter from Tk's key symbol `k` (any case) and the event's modifier bits.
Pulsada leer(std::string_view k, unsigned estado);
// Whether `t` is a row of `que`.
inline bool es(const teclas::Tecla* t, teclas::Que que) { return t && t->que == que; }

// What plays now, as far as the keys care.
enum class Tipo { nada, vivo, pelicula };  // pelicula: a film or an episode

// What the main window's row `t` does while `tipo` plays; none: the key does nothing then.
std::optional<teclas::Que> que_hace(const teclas::Tecla& t, Tipo tipo);

enum class Paso {
  ninguna,       // the key does nothing in the main window
  saltar_intro,  // the skip button takes Return
  usada,         // the picture-in-picture box or a keyboard zone used it ("break")
  tecla,         // the key table's row does `que`
};
struct Accion {
  Paso paso = Paso::ninguna;
  teclas::Que que = teclas::Que::play_pausa;  // with Paso::tecla
  static Accion hacer(teclas::Que q) { return {Paso::tecla, q}; }
  bool operator==(const Accion&) const = default;
};
std::ostream& operator<<(std::ostream& o, const Accion& a);

struct Tecla {
  Pulsada p;               // the rows the key presses
  unsigned estado = 0;     // the event's modifier bits
  bool grab = false;       // a modal grab is in force
  bool ajena = false;      // the event belongs to a secondary window
  bool en_entrada = false; // the focused widget is a text entry
  bool banda_skip = false; // the skip button is on view
  bool pip_modo = false;   // the picture-in-picture box is in its keyboard mode
  Tipo tipo = Tipo::nada;
};

// The questions whose answers cost something or act: each is asked only when the rules reach
// it. pip: whether the picture-in-picture box used the key; nav_activa(tab): whether the
// navigation keys navigate; nav: whether the zones used the key.
struct Preguntas {
  std::function<bool()> pip;
  std::function<bool(bool tab)> nav_activa;
  std::function<bool(teclas::Que zona)> nav;
};

// The lower-case key symbol ("F11" -> "f11", "Next" -> "next").
std::string minusculas(std::string_view k);

Accion decidir(const Tecla& t, const Preguntas& p);
// Whether the answer stops Tk's further handling ("break").
bool corta(Accion a);

// The Escape chain: the first step that applies.
enum class PasoEscape { tooltip, menu, banda_skip, pantalla, rail, guia, detalle, buscar, nada };
struct EstadoEscape {
  bool tooltip = false;
  bool menu = false;  // a popup menu or option panel is open
  bool banda_skip = false;
  bool pantalla_completa = false;
  Zona zona = Zona::contenido;
  Seccion seccion = Seccion::conexion;
  bool guia_kb = false;
  bool detalle = false;  // the detail card is on screen
  bool hay_busqueda = false;  // the search text is not empty
};
PasoEscape paso_escape(const EstadoEscape& e);

// Whether the navigation keys navigate.
struct EstadoNav {
  bool pantalla_completa = false;
  Seccion seccion = Seccion::conexion;
  bool zona_player = false;
  bool panels = true;
};
bool nav_activa(const EstadoNav& e, bool tab);

// The zone `d` steps (+1, -1) from `zona` in the cycle rail, search, barra, columna (while
// the statistics page shows), contenido, controles (while something plays), wrapping, as the
// window reads; a zone not on screen is left out, and counts as the last when the cycle starts
// from it.
Zona zona_ciclo(Zona zona, int d, bool con_rail, bool con_columna = false, bool con_controles = false);
// Within the content the lists are stops of the cycle too, in the order they show: the
// categories (when shown), the sort bar (when shown), the items. The list `d` steps from
// `desde`, or none when the step leaves the content.
std::optional<ZonaLista> lista_ciclo(ZonaLista desde, int d, bool con_cat, bool con_orden = false);

// The rail cursor after the move `k` (arriba, abajo, primero, ultimo) over `n` buttons (no
// wrap); other moves leave it.
int rail_mover(int i, int n, teclas::Que k);

}  // namespace teclado
