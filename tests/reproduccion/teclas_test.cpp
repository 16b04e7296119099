// The key table read as the window reads it: every key of a row presses that row and no other,
// the main window's dispatcher does what each row says, and the names and patterns it gives.
#include "reproduccion/teclado.h"
#include "reproduccion/teclas.h"

#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

// What a row of the main window does, by what plays.
teclado::Accion esperada(teclas::Que q, teclado::Tipo tipo) {
  using A = teclado::Accion;
  using Q = teclas::Que;
  const bool vod = tipo == teclado::Tipo::pelicula;
  switch (q) {
    case Q::play_pausa: return A::play_pausa;
    case Q::pantalla_completa: return A::pantalla_completa;
    case Q::escape: return A::escape;
    case Q::mudo: return A::mudo;
    case Q::vol_mas: return A::vol_mas;
    case Q::vol_menos: return A::vol_menos;
    case Q::adelante: return vod ? A::adelantar : A::siguiente;
    case Q::atras: return vod ? A::atrasar : A::anterior;
    case Q::siguiente: return A::siguiente;
    case Q::anterior: return A::anterior;
    case Q::canal_previo: return tipo == teclado::Tipo::vivo ? A::canal_previo : A::ninguna;
    case Q::aspecto: return A::aspecto;
    case Q::desde_inicio: return vod ? A::desde_inicio : A::ninguna;
    case Q::paneles: return A::paneles;
    case Q::opciones: return tipo == teclado::Tipo::nada ? A::ninguna : A::opciones;
    case Q::zonas:
    case Q::buscar:
    case Q::mascara:
    case Q::volver: return A::ninguna;
  }
  return A::ninguna;
}

std::string mayusculas(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

}  // namespace

TEST(Teclas, CadaTeclaDeLaTablaHaceLoQueDiceSuFila) {
  std::set<std::pair<int, std::string>> vistas;  // (place, modifier bits and symbol)
  for (const teclas::Tecla& t : teclas::tabla()) {
    ASSERT_FALSE(teclas::simbolos(t).empty());
    for (const std::string& s : teclas::simbolos(t)) {
      SCOPED_TRACE(teclas::nombre(t) + " (" + s + ")");
      // One key, one row in each place, in any case.
      EXPECT_TRUE(vistas.insert({static_cast<int>(t.donde), std::to_string(t.mods) + mayusculas(s)}).second)
          << "the key is in two rows";
      EXPECT_EQ(teclas::buscar(t.donde, s, t.mods), &t);
      EXPECT_EQ(teclas::buscar(t.donde, mayusculas(s), t.mods | teclado::MOD_SHIFT), &t);
      if (t.donde != teclas::Donde::ventana || t.mods != 0 || teclado::es_nav(teclado::minusculas(s))) continue;
      // The dispatcher, with the keyboard zones away, as each row says.
      for (const teclado::Tipo tipo : {teclado::Tipo::nada, teclado::Tipo::vivo, teclado::Tipo::pelicula}) {
        teclado::Tecla k;
        k.k = s;
        k.tipo = tipo;
        EXPECT_EQ(teclado::decidir(k, {}), esperada(t.que, tipo)) << static_cast<int>(tipo);
      }
    }
  }
  // A key without Control presses no row that asks for it, and a key of no row presses none.
  for (const teclas::Tecla& t : teclas::tabla()) {
    if (!(t.mods & teclas::CONTROL)) continue;
    for (const std::string& s : teclas::simbolos(t)) EXPECT_NE(teclas::buscar(t.donde, s, 0), &t) << s;
  }
  EXPECT_EQ(teclas::buscar(teclas::Donde::ventana, "F35", 0), nullptr);
}

// Ctrl+M is both a row of its own and the plain M of another: the row that asks for Control
// wins only with Control held, in either case.
TEST(Teclas, ElModificadorEligeLaFila) {
  using D = teclas::Donde;
  using Q = teclas::Que;
  const teclas::Tecla filas[] = {{D::ventana, Q::mudo, "m", 0, "", ""},
                                 {D::ventana, Q::mascara, "m", teclas::CONTROL, "", ""}};
  EXPECT_EQ(teclas::buscar(filas, D::ventana, "m", 0), &filas[0]);
  EXPECT_EQ(teclas::buscar(filas, D::ventana, "m", teclas::CONTROL), &filas[1]);
  EXPECT_EQ(teclas::buscar(filas, D::ventana, "M", teclas::CONTROL | teclado::MOD_SHIFT), &filas[1]);
  EXPECT_EQ(teclas::buscar(filas, D::mascara, "m", 0), nullptr);
}

TEST(Teclas, NombresYPatrones) {
  using D = teclas::Donde;
  using Q = teclas::Que;
  const std::vector<std::pair<teclas::Tecla, std::string>> nombres = {
      {{D::ventana, Q::play_pausa, "space", 0, "", ""}, "Espacio"},
      {{D::ventana, Q::pantalla_completa, "f F11", 0, "", ""}, "F"},
      {{D::ventana, Q::mascara, "m", teclas::CONTROL, "", ""}, "Ctrl+M"},
      {{D::ventana, Q::desde_inicio, "Home", 0, "", ""}, "Inicio"},
      {{D::ventana, Q::siguiente, "n Next", 0, "", ""}, "N"},
      {{D::ventana, Q::escape, "Escape", 0, "", ""}, "Esc"},
  };
  for (const auto& [t, n] : nombres) EXPECT_EQ(teclas::nombre(t), n);
  // A key is named after the main window's row for it.
  for (const teclas::Tecla& t : teclas::tabla()) {
    if (t.donde != D::ventana) continue;
    EXPECT_EQ(teclas::nombre(t.que), teclas::nombre(teclas::de(D::ventana, t.que)));
  }
  EXPECT_EQ(teclas::patrones({D::ventana, Q::mascara, "m", teclas::CONTROL, "", ""}),
            (std::vector<std::string>{"<Control-m>", "<Control-M>"}));
  EXPECT_EQ(teclas::patrones({D::ventana, Q::zonas, "Tab", 0, "ISO_Left_Tab", ""}),
            (std::vector<std::string>{"<KeyPress-Tab>", "<KeyPress-ISO_Left_Tab>"}));
  // The README names the keys in its own words, each row once; the names are the table's.
  const std::string r = teclas::readme(96);
  // The mask's second way back, the one with Control.
  std::string con_control;
  for (const teclas::Tecla& t : teclas::tabla())
    if (t.donde == D::mascara && t.que == Q::volver && (t.mods & teclas::CONTROL)) con_control = teclas::nombre(t);
  // The keys of the video's options menu, as the table has them.
  std::vector<std::string> menu;
  for (const teclas::Tecla& t : teclas::tabla())
    if (t.donde == D::ventana && t.que == Q::opciones)
      menu.push_back(std::string(t.mods & teclas::MAYUSCULAS ? "Shift+" : "") + teclas::simbolos(t).front());
  ASSERT_EQ(menu.size(), 2U);
  const std::vector<std::string> trozos = {"Space plays or pauses", "N or Page Down the next item",
                                           "Up and Down change the volume",
                                           "Escape and " + con_control + " go back to the main window",
                                           menu[0] + " and " + menu[1] + " open the video's options menu"};
  // Words are compared, not line breaks: a new row moves where the README's lines wrap.
  std::string palabras;
  for (char c : r) {
    const bool blanco = c == ' ' || c == '\n';
    if (!blanco) palabras += c;
    else if (!palabras.empty() && palabras.back() != ' ') palabras += ' ';
  }
  for (const std::string& trozo : trozos)
    EXPECT_NE(palabras.find(trozo), std::string::npos) << trozo;
  for (std::size_t i = 0, j; i < r.size(); i = j + 1) {
    j = r.find('\n', i);
    if (j == std::string::npos) j = r.size();
    EXPECT_LE(j - i, 96U);
  }
}
