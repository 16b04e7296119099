// The key table read as the window reads it: every key of a row presses that row and no other,
// the main window's dispatcher does what each row says, and the names and patterns it gives.
#include "reproduccion/teclado.h"
#include "reproduccion/teclas.h"

#include <gtest/gtest.h>

#include <cctype>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace {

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
      // Shift and the capital letter change nothing, save where a row asks for Shift.
      const teclas::Tecla* con_mayus = teclas::buscar(t.donde, mayusculas(s), t.mods | teclado::MOD_SHIFT);
      EXPECT_TRUE(con_mayus == &t || (con_mayus && (con_mayus->mods & teclas::MAYUSCULAS) && !(t.mods & teclas::MAYUSCULAS)));
      if (t.donde != teclas::Donde::ventana) continue;
      // The dispatcher, with the keyboard zones away, does what the row says.
      for (const teclado::Tipo tipo : {teclado::Tipo::nada, teclado::Tipo::vivo, teclado::Tipo::pelicula}) {
        teclado::Tecla k;
        k.p = teclado::leer(s, t.mods);
        k.estado = t.mods;
        k.tipo = tipo;
        const auto q = teclado::que_hace(t, tipo);
        EXPECT_EQ(teclado::decidir(k, {}), q ? teclado::Accion::hacer(*q) : teclado::Accion{}) << static_cast<int>(tipo);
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

// When a row acts, by what plays, and what it does at the other times.
TEST(Teclas, CadaFilaActuaCuandoDiceSuFila) {
  using C = teclas::Cuando;
  using Q = teclas::Que;
  using T = teclado::Tipo;
  struct Caso {
    C cuando;
    std::optional<Q> si_no;
    T tipo;
    std::optional<Q> hace;
  };
  for (const Caso& c : std::vector<Caso>{{C::siempre, {}, T::nada, Q::aspecto},
                                         {C::algo, {}, T::nada, {}},
                                         {C::algo, {}, T::vivo, Q::aspecto},
                                         {C::algo, {}, T::pelicula, Q::aspecto},
                                         {C::vivo, {}, T::vivo, Q::aspecto},
                                         {C::vivo, {}, T::pelicula, {}},
                                         {C::vod, {}, T::pelicula, Q::aspecto},
                                         {C::vod, {}, T::vivo, {}},
                                         {C::vod, Q::siguiente, T::vivo, Q::siguiente},
                                         {C::vod, Q::siguiente, T::nada, Q::siguiente},
                                         {C::vod, Q::siguiente, T::pelicula, Q::aspecto}}) {
    const teclas::Tecla t{teclas::Donde::ventana, Q::aspecto, "a", 0, "", "", c.cuando, c.si_no};
    EXPECT_EQ(teclado::que_hace(t, c.tipo), c.hace) << static_cast<int>(c.cuando) << " " << static_cast<int>(c.tipo);
  }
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
  EXPECT_EQ(teclas::patrones({D::zonas, Q::zona_siguiente, "Tab", 0, "ISO_Left_Tab", ""}),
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
