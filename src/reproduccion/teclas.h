// The one table of the program's keys: for each, where it acts, what it does and when, the key
// symbols that press it and the words the README gives it. The main window's dispatcher, its
// keyboard zones' moves, the mask's keys, the bindings of Ctrl+K, Ctrl+M and the search box,
// the tooltips that name a key, the README's key list and the keyboard tests are all read
// from here, so a key changed here changes in every one of them. Pure data; any thread.
#pragma once

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace teclas {

// X11's modifier bits a row may ask for; a row that asks for none takes any.
inline constexpr unsigned MAYUSCULAS = 0x1;
inline constexpr unsigned CONTROL = 0x4;

enum class Donde : unsigned char {
  ventana,  // the main window, outside a text box
  zonas,    // the keyboard zones while they navigate (the rail, the top bar, the lists, the control bar)
  boton,    // a ringed button of the top bar, the sort bar, the sports guide, the statistics page, the control bar or the detail card
  mascara,  // the mask mini-player
};

// When a row of the main window acts; other times the key does nothing there.
enum class Cuando : unsigned char {
  siempre,
  algo,  // while something is loaded
  vivo,  // while a live channel plays
  vod,   // while a film or an episode plays
};

enum class Que : unsigned char {
  play_pausa,
  pantalla_completa,  // in the mask: back to the main window in full screen
  escape,             // the main window's Escape chain
  mudo,
  vol_mas,
  vol_menos,
  atrasar,    // 10 s back
  adelantar,  // 10 s ahead
  siguiente,  // the next entry of the queue
  anterior,
  canal_previo,  // back to the previous live channel
  aspecto,       // the next picture format
  desde_inicio,  // a film from the start
  paneles,       // the side columns shown or hidden
  buscar,        // the search box
  mascara,       // the mask mini-player opened
  opciones,      // the video's options menu, as a right click on the picture opens it
  volver,        // from the mask back to the main window
  // The keyboard zones' moves.
  arriba,
  abajo,
  izquierda,
  derecha,
  aceptar,  // opens or presses what the cursor is on
  pagina_arriba,
  pagina_abajo,
  primero,
  ultimo,
  zona_siguiente,
  zona_anterior,
  pulsar,  // a ringed button's press
};

struct Tecla {
  Donde donde;
  Que que;
  std::string_view simbolos;  // Tk's key symbols, separated by spaces, named in the README and tips
  unsigned mods = 0;          // the modifier bits that must be held (CONTROL, MAYUSCULAS or none)
  std::string_view tambien;   // symbols that also press it, never named
  // What the README says the keys do; empty: the row is named together with the next one
  // ("Up and Down change the volume").
  std::string_view readme;
  Cuando cuando = Cuando::siempre;
  // What the key does at the other times, if anything.
  std::optional<Que> si_no = std::nullopt;
};

std::span<const Tecla> tabla();

// The row of `que` in `donde`; the first one when there are more.
const Tecla& de(Donde donde, Que que);
// The rows of `que` in `donde`.
std::vector<const Tecla*> filas(Donde donde, Que que);

// The row of `donde` that the key symbol `k` (any case) with the modifier bits `estado`
// presses: a row that asks for a modifier first; null when none. The one place where a key
// symbol's text is read: past it the program compares rows and their `Que`.
const Tecla* buscar(Donde donde, std::string_view k, unsigned estado);
// The same over the rows `filas`.
const Tecla* buscar(std::span<const Tecla> filas, Donde donde, std::string_view k, unsigned estado);

// A row's symbols, shown and not.
std::vector<std::string> simbolos(const Tecla& t);

// The key as a tooltip names it, in the program's words: "Espacio", "F", "Ctrl+M".
std::string nombre(const Tecla& t);
// The same for the row of `que` in the main window.
std::string nombre(Que que);

// Tk's event patterns of a row ("<Control-m>", "<Control-M>" for Ctrl+M).
std::vector<std::string> patrones(const Tecla& t);
// The patterns of every row of `que` in `donde`.
std::vector<std::string> patrones(Donde donde, Que que);

// The README's key list: one paragraph per place, wrapped at `ancho` columns.
std::string readme(std::size_t ancho = 96);

}  // namespace teclas
