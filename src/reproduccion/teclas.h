// The one table of the program's keys: for each, where it acts, what it does, the key symbols
// that press it and the words the README gives it. The main window's dispatcher, the mask's
// keys, the bindings of Ctrl+K, Ctrl+M and Tab, the tooltips that name a key, the README's key
// list and the keyboard tests are all read from here, so a key changed here changes in every
// one of them. Pure data; any thread.
#pragma once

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
  mascara,  // the mask mini-player
};

enum class Que : unsigned char {
  play_pausa,
  pantalla_completa,  // in the mask: back to the main window in full screen
  escape,             // the main window's Escape chain
  mudo,
  vol_mas,
  vol_menos,
  atras,      // 10 s back in a film or episode, the previous channel on a live one
  adelante,   // 10 s ahead in a film or episode, the next channel on a live one
  siguiente,  // the next entry of the queue
  anterior,
  canal_previo,  // back to the previous live channel
  aspecto,       // the next picture format
  desde_inicio,  // a film from the start
  paneles,       // the side columns shown or hidden
  zonas,         // the keyboard zones, one step
  buscar,        // the search box
  mascara,       // the mask mini-player opened
  opciones,      // the video's options menu, as a right click on the picture opens it
  volver,        // from the mask back to the main window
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
};

std::span<const Tecla> tabla();

// The row of `que` in `donde`; the first one when there are more.
const Tecla& de(Donde donde, Que que);

// The row of `donde` that the key symbol `k` (any case) with the modifier bits `estado`
// presses: a row that asks for a modifier first; null when none.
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

// The README's key list: one paragraph per place, wrapped at `ancho` columns.
std::string readme(std::size_t ancho = 96);

}  // namespace teclas
