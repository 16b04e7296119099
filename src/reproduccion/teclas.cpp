/*
 * Holds the program's keys in one constant table and derives every use of them from it. buscar
 * maps a key event to its row, patrones gives the Tk patterns to bind, nombre gives the label
 * shown in the program, and readme writes the help text. A key changed in the table therefore
 * changes in all four. The order of the rows matters: de and buscar favour earlier rows, and
 * readme joins neighbouring ones.
 */
#include "reproduccion/teclas.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <stdexcept>

namespace teclas {

namespace {

using D = Donde;
using Q = Que;
using C = Cuando;

// The order of each place's rows is the README's.
constexpr Tecla TABLA[] = {
    {D::ventana, Q::play_pausa, "space", 0, "", "plays or pauses"},
    {D::ventana, Q::pantalla_completa, "f F11", 0, "", "full screen"},
    {D::ventana, Q::escape, "Escape", 0, "",
     "closes the innermost thing (a tooltip, the skip band, full screen, the rail's focus, the detail card, the search "
     "text)"},
    {D::ventana, Q::mudo, "m", 0, "", "mutes"},
    {D::ventana, Q::vol_mas, "Up", 0, "", ""},
    {D::ventana, Q::vol_menos, "Down", 0, "",
     "change the volume (Ctrl+Up and Ctrl+Down where the arrows move through a list)"},
    {D::ventana, Q::atrasar, "Left", 0, "", "", C::vod, Q::anterior},
    {D::ventana, Q::adelantar, "Right", 0, "",
     "jump 10 s in a film or episode and change channel on a live one (in the lists they move between the columns)",
     C::vod, Q::siguiente},
    {D::ventana, Q::siguiente, "n Next", 0, "", "the next item"},
    {D::ventana, Q::anterior, "p Prior", 0, "", "the previous one"},
    {D::ventana, Q::canal_previo, "BackSpace", 0, "", "back to the previous live channel", C::vivo},
    {D::ventana, Q::aspecto, "a", 0, "", "the next picture format"},
    {D::ventana, Q::desde_inicio, "Home", 0, "", "a film from the start", C::vod},
    {D::ventana, Q::paneles, "t", 0, "", "shows or hides the side columns"},
    {D::ventana, Q::buscar, "k", CONTROL, "", "the search box"},
    {D::ventana, Q::mascara, "m", CONTROL, "", "the mask mini-player"},
    {D::ventana, Q::opciones, "Menu", 0, "", "", C::algo},
    {D::ventana, Q::opciones, "F10", MAYUSCULAS, "",
     "open the video's options menu, the one a right click on the picture opens", C::algo},
    {D::zonas, Q::zona_siguiente, "Tab", 0, "", ""},
    {D::zonas, Q::zona_anterior, "Tab", MAYUSCULAS, "", "move between the rail, the lists and the player"},
    {D::zonas, Q::zona_anterior, "", 0, "ISO_Left_Tab", ""},
    {D::zonas, Q::arriba, "Up", 0, "", ""},
    {D::zonas, Q::abajo, "Down", 0, "", ""},
    {D::zonas, Q::izquierda, "Left", 0, "", ""},
    {D::zonas, Q::derecha, "Right", 0, "", "move the cursor"},
    {D::zonas, Q::aceptar, "Return", 0, "KP_Enter", "opens or presses what it is on"},
    {D::zonas, Q::pagina_arriba, "Prior", 0, "", ""},
    {D::zonas, Q::pagina_abajo, "Next", 0, "", "a page at a time (in the channel list they change channel)"},
    {D::zonas, Q::primero, "Home", 0, "", ""},
    {D::zonas, Q::ultimo, "End", 0, "", "the first and the last"},
    {D::boton, Q::pulsar, "space", 0, "", "presses it, as Return does"},
    {D::mascara, Q::volver, "Escape", 0, "", ""},
    {D::mascara, Q::volver, "m", CONTROL, "", "go back to the main window"},
    {D::mascara, Q::play_pausa, "space", 0, "", "plays or pauses"},
    {D::mascara, Q::vol_mas, "Up", 0, "", ""},
    {D::mascara, Q::vol_menos, "Down", 0, "", "change the volume"},
    {D::mascara, Q::siguiente, "Right n Next", 0, "", "the next item"},
    {D::mascara, Q::anterior, "Left p Prior", 0, "", "the previous one"},
    {D::mascara, Q::pantalla_completa, "f F11", 0, "", "back to the main window in full screen"},
};

// How a key symbol is named: in the README, in the program's own words.
struct Nombre {
  // simbolo must be written in lower case, since nombre_simbolo compares it with the lowered key
  // symbol.
  std::string_view simbolo, readme, programa;
};
// Only symbols whose shown name differs from Tk's, or between the two languages, need a row;
// others, such as F11, are shown as they are.
constexpr std::array<Nombre, 11> NOMBRES = {{
    {"space", "Space", "Espacio"},
    {"escape", "Escape", "Esc"},
    {"up", "Up", "↑"},
    {"down", "Down", "↓"},
    {"left", "Left", "←"},
    {"right", "Right", "→"},
    {"next", "Page Down", "Av Pág"},
    {"prior", "Page Up", "Re Pág"},
    {"backspace", "Backspace", "Retroceso"},
    {"home", "Home", "Inicio"},
    {"tab", "Tab", "Tab"},
}};

std::string minusculas(std::string_view s) {
  std::string r(s);
  for (char& c : r) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return r;
}

std::vector<std::string> palabras(std::string_view s) {
  std::vector<std::string> r;
  std::size_t i = 0;
  while (i < s.size()) {
    const std::size_t j = s.find(' ', i);
    const std::size_t fin = j == std::string_view::npos ? s.size() : j;
    // Runs of spaces give no empty words, and a text without words gives an empty list.
    if (fin > i) r.emplace_back(s.substr(i, fin - i));
    i = fin + 1;
  }
  return r;
}

std::string nombre_simbolo(const std::string& s, unsigned mods, bool en_readme) {
  std::string n;
  const std::string k = minusculas(s);
  for (const Nombre& x : NOMBRES)
    if (x.simbolo == k) n = en_readme ? x.readme : x.programa;
  if (n.empty()) {
    n = s;
    // Only single letters are raised: "k" with CONTROL reads "Ctrl+K", while "F10" with MAYUSCULAS
    // reads "Shift+F10" in the README and "Mayús+F10" in the program.
    if (n.size() == 1) n[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(n[0])));
  }
  return std::string(mods & CONTROL ? "Ctrl+" : "") + (mods & MAYUSCULAS ? (en_readme ? "Shift+" : "Mayús+") : "") + n;
}

// "A", "A or B", "A, B or C".
std::string enumerar(const std::vector<std::string>& v, std::string_view y) {
  std::string r;
  for (std::size_t i = 0; i < v.size(); ++i) {
    // The word y goes only before the last element, and a single element gets no separator.
    if (i > 0) r += i + 1 == v.size() ? " " + std::string(y) + " " : ", ";
    r += v[i];
  }
  return r;
}

std::string envolver(const std::string& texto, std::size_t ancho) {
  std::string r, linea;
  for (const std::string& p : palabras(texto)) {
    // The 1 is the space before the word. At width 10, "move the cursor" breaks after "move the",
    // because 8 + 1 + 6 is 15. Sizes are in bytes, and a word longer than ancho is left whole on a
    // line of its own.
    if (!linea.empty() && linea.size() + 1 + p.size() > ancho) {
      r += linea + "\n";
      linea.clear();
    }
    linea += (linea.empty() ? "" : " ") + p;
  }
  return r + linea + "\n";
}

}  // namespace

// The table has static storage, so this span and the row pointers given out by buscar and filas
// stay valid for the whole run.
std::span<const Tecla> tabla() { return TABLA; }

const Tecla& de(Donde donde, Que que) {
  // When several rows share an action the first one represents it: opciones in the main window
  // gives the Menu row, not the F10 one.
  for (const Tecla& t : TABLA)
    if (t.donde == donde && t.que == que) return t;
  // Asking for an action that the place lacks is a programming error, so it throws; filas gives an
  // empty list in the same case.
  throw std::logic_error("una tecla sin fila en la tabla");
}

std::vector<const Tecla*> filas(Donde donde, Que que) {
  std::vector<const Tecla*> r;
  for (const Tecla& t : TABLA)
    if (t.donde == donde && t.que == que) r.push_back(&t);
  return r;
}

std::vector<std::string> simbolos(const Tecla& t) {
  std::vector<std::string> r = palabras(t.simbolos);
  // The extra symbols come last and are used for matching and binding, while nombre and readme
  // read only t.simbolos.
  for (auto& s : palabras(t.tambien)) r.push_back(std::move(s));
  return r;
}

const Tecla* buscar(Donde donde, std::string_view k, unsigned estado) { return buscar(TABLA, donde, k, estado); }

// Finds the row for a symbol, ignoring case, and prefers one that requires modifiers. Control+m
// first meets the mute row, which is only remembered in cualquiera, and then returns the mask row;
// plain m ends with the mute row. Null means that no row of that place matches.
const Tecla* buscar(std::span<const Tecla> filas, Donde donde, std::string_view k, unsigned estado) {
  const std::string m = minusculas(k);
  const Tecla* cualquiera = nullptr;
  for (const Tecla& t : filas) {
    // Every modifier the row requires must be held, but extra ones do not rule it out, so Caps
    // Lock or NumLock never hides a key.
    if (t.donde != donde || (t.mods & estado) != t.mods) continue;
    const auto s = simbolos(t);
    if (std::none_of(s.begin(), s.end(), [&](const std::string& x) { return minusculas(x) == m; })) continue;
    if (t.mods != 0) return &t;
    // Among matching rows without modifiers the earliest wins, so a later duplicate would have no
    // effect.
    if (!cualquiera) cualquiera = &t;
  }
  return cualquiera;
}

std::string nombre(const Tecla& t) {
  const auto s = palabras(t.simbolos);
  // Only the first symbol is shown, so the row "f F11" is labelled "F".
  return s.empty() ? std::string() : nombre_simbolo(s.front(), t.mods, false);
}

// The label always comes from the main window's rows, so an action that exists only in another
// place throws through de.
std::string nombre(Que que) { return nombre(de(Donde::ventana, que)); }

std::vector<std::string> patrones(const Tecla& t) {
  std::vector<std::string> r;
  // A pattern carries a single modifier: Control would win over Shift in a row that asked for
  // both.
  const std::string mod = t.mods & CONTROL ? "Control-" : t.mods & MAYUSCULAS ? "Shift-" : "KeyPress-";
  for (const std::string& s : simbolos(t)) {
    r.push_back("<" + mod + s + ">");
    // With Caps Lock on, Tk reports the capital letter.
    if ((t.mods & CONTROL) && s.size() == 1 && std::islower(static_cast<unsigned char>(s[0])))
      r.push_back("<" + mod + static_cast<char>(std::toupper(static_cast<unsigned char>(s[0]))) + ">");
  }
  return r;
}

std::vector<std::string> patrones(Donde donde, Que que) {
  std::vector<std::string> r;
  for (const Tecla* t : filas(donde, que))
    for (std::string& p : patrones(*t)) r.push_back(std::move(p));
  return r;
}

std::string readme(std::size_t ancho) {
  std::string r;
  for (const auto& [donde, inicio] :
       {std::pair{Donde::ventana, "In the main window, outside a text box:"},
        std::pair{Donde::zonas, "In the rail, the top bar, the lists and the control bar:"},
        std::pair{Donde::boton, "On a ringed button of the top bar, the sort bar, the sports guide, the statistics page, the control bar or the detail card:"},
        std::pair{Donde::mascara, "In the mask mini-player:"}}) {
    std::string p = inicio;
    // Rows without a description leave their names here, and the next row that has one takes them
    // all into its phrase. The last row of such a group must carry the text, since names still
    // waiting when the place ends are not printed.
    std::vector<std::string> juntas;
    bool primero = true;
    for (const Tecla& t : TABLA) {
      // A row of unnamed symbols only adds a way to press the row before it.
      if (t.donde != donde || t.simbolos.empty()) continue;
      std::vector<std::string> nombres;
      for (const std::string& s : palabras(t.simbolos)) nombres.push_back(nombre_simbolo(s, t.mods, true));
      // The symbols of one row are alternatives and are joined with "or", whereas rows sharing a
      // phrase are joined with "and" below.
      juntas.push_back(enumerar(nombres, "or"));
      if (t.readme.empty()) continue;
      // The first phrase follows the heading's colon after a space, and later ones are separated
      // by semicolons.
      p += (primero ? " " : "; ") + enumerar(juntas, "and") + " " + std::string(t.readme);
      primero = false;
      juntas.clear();
    }
    // envolver already ends each section with a line break, so this second one leaves an empty
    // line between sections.
    if (!r.empty()) r += "\n";
    r += envolver(p + ".", ancho);
  }
  return r;
}

}  // namespace teclas
