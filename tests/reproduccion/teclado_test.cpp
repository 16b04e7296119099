/*
 * Checks the keyboard decisions apart from any window: what a key leads to, what one Escape closes
 * next, when the zones navigate, and where Tab and the rail cursor go. The dispatcher rows mostly
 * press keys looked up in the teclas table, so they follow a change of binding there. decidir
 * learns outside facts through the callbacks in Preguntas, and the test records whether the zones
 * were asked, since a needless question is an error even when the action is right. The other tests
 * pass plain values and compare a single result.
 */
#include "reproduccion/teclado.h"
#include "reproduccion/teclas.h"

#include <gtest/gtest.h>

#include <cctype>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>


namespace {

// One row of the dispatcher's table: the facts, what the questions would answer, and the
// expected action with the questions that must have been asked.
struct Caso {
  // Printed with a failed check, as all rows share the same assertions.
  const char* nombre;
  teclado::Tecla t;
  // What the callbacks return if they are asked. A row may set them to true just to show that the
  // answer is not used.
  bool pip_usa = false, nav_activa = false, nav_usa = false;
  teclado::Accion esperada;
  bool pregunta_nav = false;  // the zones were offered the key
};

// The modifier state goes both into leer and into the field, so the reading of the key and the
// later checks see the same value. The facts not set here keep their defaults until con changes
// them.
teclado::Tecla tecla(const std::string& k, teclado::Tipo tipo = teclado::Tipo::nada, unsigned estado = 0) {
  teclado::Tecla t;
  t.p = teclado::leer(k, estado);
  t.tipo = tipo;
  t.estado = estado;
  return t;
}
// The `i`-th key symbol of the row of `que` in `donde`: the cases press the table's keys.
std::string de(teclas::Donde donde, teclas::Que que, std::size_t i = 0) {
  // at() throws when the row has fewer symbols, so a second key removed from the table shows up as
  // a failure and not as a read out of range.
  return teclas::simbolos(teclas::de(donde, que)).at(i);
}
// v looks a key up by its meaning for the window and z by its meaning for the zones. One key can
// have both: the row that presses v(Q::vol_mas) while the zones navigate expects them to be asked
// first.
std::string v(teclas::Que que, std::size_t i = 0) { return de(teclas::Donde::ventana, que, i); }
std::string z(teclas::Que que, std::size_t i = 0) { return de(teclas::Donde::zonas, que, i); }
std::string mayus(std::string s) {
  // The cast to unsigned char is required: toupper is undefined for negative values other than
  // EOF, and a plain char may be negative.
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}
// Takes the key by value and returns the changed copy, which lets a table row add one fact in
// place without touching another row.
template <class F>
teclado::Tecla con(teclado::Tecla t, F f) {
  f(t);
  return t;
}

}  // namespace

TEST(Teclado, TablaDelDespachador) {
  const auto grab = [](teclado::Tecla& t) { t.grab = true; };
  const auto ajena = [](teclado::Tecla& t) { t.ajena = true; };
  const auto entrada = [](teclado::Tecla& t) { t.en_entrada = true; };
  const auto banda = [](teclado::Tecla& t) { t.banda_skip = true; };
  const auto pip = [](teclado::Tecla& t) { t.pip_modo = true; };
  // The kind of content decides the side keys: with P they seek, with V or N they change channel.
  // Backspace acts for V and not for P, and Home the other way round.
  const teclado::Tipo V = teclado::Tipo::vivo, P = teclado::Tipo::pelicula, N = teclado::Tipo::nada;
  using Q = teclas::Que;
  const auto hace = teclado::Accion::hacer;
  const teclado::Accion NADA{}, USADA{teclado::Paso::usada}, SALTA{teclado::Paso::saltar_intro};
  // The three flags after the key are pip_usa, nav_activa and nav_usa. When the last column is
  // left out, the zones must not have been asked. In "grab" the zones would take the key and the
  // result is still NADA, so that check has to come before them. In "ctrl+arriba volumen" they
  // would take it too, but Control sends the key to the player. In "return que nadie usa" they are
  // asked, decline, and no player action is left.
  const std::vector<Caso> casos = {
      // What belongs elsewhere never reaches the player or the zones.
      {"grab", con(tecla("space"), grab), false, true, true, NADA},
      {"ventana secundaria", con(tecla("Return"), ajena), false, true, true, NADA},
      {"entrada de texto", con(tecla("m"), entrada), false, true, true, NADA},
      {"flecha en entrada", con(tecla("Left", P), entrada), false, true, true, NADA},
      // The skip button takes Return first, even where the zones would take it.
      {"return salta intro", con(tecla(z(Q::aceptar)), banda), false, true, true, SALTA},
      {"kp_enter salta intro", con(tecla(z(Q::aceptar, 1)), banda), false, true, true, SALTA},
      {"return sin banda a zonas", tecla(z(Q::aceptar)), false, true, true, USADA, true},
      {"return que nadie usa", tecla(z(Q::aceptar)), false, true, false, NADA, true},
      // The picture-in-picture box in its keyboard mode.
      {"pip usa", con(tecla(z(Q::arriba)), pip), true, true, true, USADA},
      {"pip no usa", con(tecla(z(Q::arriba)), pip), false, true, true, USADA, true},
      {"pip sin modo", tecla(v(Q::play_pausa)), true, false, false, hace(Q::play_pausa)},
      // The zones: only without Control or Alt, only while they navigate, only when used.
      {"flecha navega", tecla(z(Q::abajo)), false, true, true, USADA, true},
      {"flecha sin navegar", tecla(v(Q::vol_menos)), false, false, false, hace(Q::vol_menos)},
      {"zona no la usa", tecla(v(Q::vol_mas), V), false, true, false, hace(Q::vol_mas), true},
      {"ctrl+arriba volumen", tecla(v(Q::vol_mas), N, teclado::MOD_CONTROL), false, true, true, hace(Q::vol_mas)},
      {"alt+abajo volumen", tecla(v(Q::vol_menos), N, teclado::MOD_ALT), false, true, true, hace(Q::vol_menos)},
      {"numlock no cambia", tecla(z(Q::abajo), N, 0x10), false, true, true, USADA, true},
      {"bloq mayus no cambia", tecla(z(Q::abajo), N, 0x2), false, true, true, USADA, true},
      {"tab a las zonas", tecla(z(Q::zona_siguiente)), false, true, true, USADA, true},
      // Player keys, whatever the modifiers.
      {"espacio", tecla(v(Q::play_pausa)), false, true, true, hace(Q::play_pausa)},
      {"f", tecla(v(Q::pantalla_completa)), false, false, false, hace(Q::pantalla_completa)},
      {"F11", tecla(v(Q::pantalla_completa, 1)), false, false, false, hace(Q::pantalla_completa)},
      {"escape", tecla(v(Q::escape)), false, false, false, hace(Q::escape)},
      {"m", tecla(v(Q::mudo)), false, false, false, hace(Q::mudo)},
      {"M con shift", tecla(mayus(v(Q::mudo)), N, teclado::MOD_SHIFT), false, false, false, hace(Q::mudo)},
      {"derecha pelicula", tecla(v(Q::adelantar), P), false, false, false, hace(Q::adelantar)},
      {"izquierda pelicula", tecla(v(Q::atrasar), P), false, false, false, hace(Q::atrasar)},
      {"derecha vivo", tecla(v(Q::adelantar), V), false, false, false, hace(Q::siguiente)},
      {"izquierda vivo", tecla(v(Q::atrasar), V), false, false, false, hace(Q::anterior)},
      {"derecha sin nada", tecla(v(Q::adelantar), N), false, false, false, hace(Q::siguiente)},
      {"ctrl+derecha pelicula", tecla(v(Q::adelantar), P, teclado::MOD_CONTROL), false, true, true, hace(Q::adelantar)},
      {"av pag", tecla(v(Q::siguiente, 1), P), false, false, false, hace(Q::siguiente)},
      {"n", tecla(v(Q::siguiente), P), false, false, false, hace(Q::siguiente)},
      {"re pag", tecla(v(Q::anterior, 1)), false, false, false, hace(Q::anterior)},
      {"p", tecla(v(Q::anterior)), false, false, false, hace(Q::anterior)},
      {"retroceso vivo", tecla(v(Q::canal_previo), V), false, false, false, hace(Q::canal_previo)},
      {"retroceso pelicula", tecla(v(Q::canal_previo), P), false, false, false, NADA},
      {"a", tecla(v(Q::aspecto)), false, false, false, hace(Q::aspecto)},
      {"inicio pelicula", tecla(v(Q::desde_inicio), P), false, false, false, hace(Q::desde_inicio)},
      {"inicio vivo", tecla(v(Q::desde_inicio), V), false, false, false, NADA},
      {"t", tecla(v(Q::paneles)), false, false, false, hace(Q::paneles)},
      {"otra", tecla("x"), false, false, false, NADA},
  };
  for (const Caso& c : casos) {
    bool nav_preguntada = false;
    bool tab_visto = false;
    // The callbacks hold references to this row's locals, which is enough because decidir is
    // called and finished within the same turn of the loop.
    teclado::Preguntas p;
    p.pip = [&] { return c.pip_usa; };
    // Keeps the argument so that the check below can tell whether Tab was announced as Tab.
    p.nav_activa = [&](bool tab) {
      tab_visto = tab;
      return c.nav_activa;
    };
    p.nav = [&](teclas::Que q) {
      nav_preguntada = true;
      // The question must carry one of the pressed key's zone meanings. Passing its window
      // meaning, such as vol_mas for an arrow, would fail here.
      EXPECT_TRUE(teclado::es(c.t.p.zonas, q)) << c.nombre;
      return c.nav_usa;
    };
    EXPECT_EQ(teclado::decidir(c.t, p), c.esperada) << c.nombre;
    // Compares in both directions: it fails when the zones were skipped and also when they were
    // asked without need.
    EXPECT_EQ(nav_preguntada, c.pregunta_nav) << c.nombre;
    // Tab needs its own flag because nav_activa answers differently for it: beside a playing
    // picture with the panels open, Tab navigates and other keys do not.
    if (teclado::es(c.t.p.zonas, Q::zona_siguiente)) {
      EXPECT_TRUE(tab_visto) << c.nombre;
    }
  }
  EXPECT_TRUE(teclado::corta(USADA));
  EXPECT_TRUE(teclado::corta(SALTA));
  // False here does not mean that the key does nothing: hacer still carries an action, and corta
  // is true only for the outcomes checked above it.
  EXPECT_FALSE(teclado::corta(hace(Q::play_pausa)));
}

TEST(Teclado, CadenaDeEscapeEnOrden) {
  // Everything on at once, then one step taken away per row: each row shows the next step.
  teclado::EstadoEscape e;
  // The flags are cleared in the order in which the steps rank. Clearing a lower one early would
  // let a misplaced step go unnoticed.
  e.tooltip = e.menu = e.banda_skip = e.pantalla_completa = true;
  e.zona = teclado::Zona::rail;
  e.seccion = Seccion::guia;
  e.guia_kb = e.detalle = e.hay_busqueda = true;
  EXPECT_EQ(teclado::paso_escape(e), teclado::PasoEscape::tooltip);
  e.tooltip = false;
  EXPECT_EQ(teclado::paso_escape(e), teclado::PasoEscape::menu);
  e.menu = false;
  EXPECT_EQ(teclado::paso_escape(e), teclado::PasoEscape::banda_skip);
  e.banda_skip = false;
  EXPECT_EQ(teclado::paso_escape(e), teclado::PasoEscape::pantalla);
  e.pantalla_completa = false;
  EXPECT_EQ(teclado::paso_escape(e), teclado::PasoEscape::rail);
  // The top bar and the statistics column go back to the content as the rail does.
  for (const teclado::Zona z : {teclado::Zona::barra, teclado::Zona::columna}) {
    e.zona = z;
    EXPECT_EQ(teclado::paso_escape(e), teclado::PasoEscape::rail) << z;
  }
  // In the content there is no zone left to leave, so the page's own steps begin: first the
  // guide's keyboard mode, then the open card.
  e.zona = teclado::Zona::contenido;
  EXPECT_EQ(teclado::paso_escape(e), teclado::PasoEscape::guia);
  e.guia_kb = false;
  EXPECT_EQ(teclado::paso_escape(e), teclado::PasoEscape::detalle);
  e.detalle = false;
  // The guide, the home page and the sign-in page keep their search text.
  for (const Seccion s : {Seccion::guia, Seccion::inicio, Seccion::conexion}) {
    e.seccion = s;
    EXPECT_EQ(teclado::paso_escape(e), teclado::PasoEscape::nada) << palabra(s);
  }
  e.seccion = Seccion::peliculas;
  EXPECT_EQ(teclado::paso_escape(e), teclado::PasoEscape::buscar);
  e.hay_busqueda = false;
  EXPECT_EQ(teclado::paso_escape(e), teclado::PasoEscape::nada);
  // An open card goes before the search text: one Escape closes only the card.
  e.detalle = e.hay_busqueda = true;
  EXPECT_EQ(teclado::paso_escape(e), teclado::PasoEscape::detalle);
}

TEST(Teclado, CuandoNavegan) {
  struct C {
    bool fs;
    Seccion seccion;
    bool player, panels, tab, esperado;
  };
  // The columns are fs, seccion, player, panels and tab. Full screen and the sign-in page refuse
  // even Tab. With a player and panels in vivo only Tab navigates, which leaves the arrows to
  // volume and channels. The home page and the guide navigate without panels, while peliculas
  // needs them, with Tab or without.
  for (const C& c : std::vector<C>{{true, Seccion::vivo, false, true, false, false},
                                   {true, Seccion::inicio, false, true, true, false},
                                   {false, Seccion::conexion, false, true, true, false},
                                   {false, Seccion::vivo, true, true, false, false},
                                   {false, Seccion::vivo, true, true, true, true},
                                   {false, Seccion::inicio, false, false, false, true},
                                   {false, Seccion::guia, false, false, false, true},
                                   {false, Seccion::peliculas, false, false, false, false},
                                   {false, Seccion::peliculas, false, false, true, false},
                                   {false, Seccion::peliculas, false, true, false, true}}) {
    EXPECT_EQ(teclado::nav_activa({c.fs, c.seccion, c.player, c.panels}, c.tab), c.esperado)
        << palabra(c.seccion) << " fs=" << c.fs << " player=" << c.player << " panels=" << c.panels << " tab=" << c.tab;
  }
}

TEST(Teclado, CicloDeZonas) {
  using Z = teclado::Zona;
  struct C {
    Z zona;
    int d;
    bool rail;
    Z destino;
    // This stop and the next default to absent, so a row names them only when they take part.
    bool columna = false;
    bool controles = false;
  };
  // With every stop present the ring is rail, search, barra, columna, contenido, controles and
  // back to rail. Absent stops are left out: with the rail hidden and no controls, contenido + 1
  // wraps to search. A start that is not in the ring is taken as its last place, so a hidden rail
  // behaves like contenido there: + 1 gives search and - 1 gives barra.
  for (const C& c : std::vector<C>{{Z::contenido, 1, true, Z::rail},
                                   {Z::rail, 1, true, Z::search},
                                   {Z::search, 1, true, Z::barra},
                                   {Z::barra, 1, true, Z::contenido},
                                   {Z::contenido, -1, true, Z::barra},
                                   {Z::barra, -1, true, Z::search},
                                   {Z::search, -1, true, Z::rail},
                                   {Z::rail, -1, true, Z::contenido},
                                   {Z::search, 1, false, Z::barra},
                                   {Z::barra, 1, false, Z::contenido},
                                   {Z::contenido, 1, false, Z::search},
                                   {Z::contenido, -1, false, Z::barra},
                                   {Z::search, -1, false, Z::contenido},
                                   // The rail while it is hidden counts as the last zone.
                                   {Z::rail, 1, false, Z::search},
                                   {Z::rail, -1, false, Z::barra},
                                   // The statistics column sits between the top bar and the content.
                                   {Z::barra, 1, true, Z::columna, true},
                                   {Z::columna, 1, true, Z::contenido, true},
                                   {Z::contenido, -1, true, Z::columna, true},
                                   {Z::columna, -1, false, Z::barra, true},
                                   // Left on another page, the column counts as the last zone.
                                   {Z::columna, 1, true, Z::rail},
                                   {Z::columna, -1, true, Z::barra},
                                   // The control bar's buttons lie under the picture: they come
                                   // after the content, as the page reads, and the rail after them.
                                   {Z::contenido, 1, true, Z::controles, false, true},
                                   {Z::controles, 1, true, Z::rail, false, true},
                                   {Z::controles, -1, true, Z::contenido, false, true},
                                   {Z::rail, -1, true, Z::controles, false, true},
                                   {Z::barra, 1, true, Z::contenido, false, true},
                                   {Z::contenido, -1, true, Z::barra, false, true},
                                   {Z::columna, 1, true, Z::contenido, true, true},
                                   {Z::controles, -1, false, Z::contenido, true, true},
                                   // With nothing playing the bar is no stop.
                                   {Z::controles, 1, true, Z::rail}}) {
    EXPECT_EQ(teclado::zona_ciclo(c.zona, c.d, c.rail, c.columna, c.controles), c.destino)
        << c.zona << " " << c.d << " rail=" << c.rail << " columna=" << c.columna << " controles=" << c.controles;
  }
}

// Within the content Tab goes from the categories to the sort bar and the items, as they show,
// before it leaves, and Shift+Tab back; a list not shown is no stop.
TEST(Teclado, LasListasDelContenidoSonParadasDelCiclo) {
  using L = teclado::ZonaLista;
  struct C {
    L desde;
    int d;
    bool cat, orden;
    std::optional<L> destino;
  };
  // Unlike the zones, the lists do not wrap: an empty result tells the caller to leave the
  // content. The order is cat, orden, items, and a hidden sort bar is stepped over, so cat + 1
  // gives items. A start on a list that is not shown gives an empty result, as in the last row,
  // where items would otherwise follow. eps and detalle have no neighbours.
  for (const C& c : std::vector<C>{{L::cat, 1, true, false, L::items},
                                   {L::items, -1, true, false, L::cat},
                                   {L::items, 1, true, false, {}},
                                   {L::cat, -1, true, false, {}},
                                   {L::items, -1, false, false, {}},
                                   {L::cat, 1, false, false, {}},
                                   {L::eps, 1, true, false, {}},
                                   {L::detalle, -1, true, false, {}},
                                   {L::cat, 1, true, true, L::orden},
                                   {L::orden, 1, true, true, L::items},
                                   {L::items, -1, true, true, L::orden},
                                   {L::orden, -1, true, true, L::cat},
                                   {L::orden, -1, false, true, {}},
                                   {L::items, -1, false, true, L::orden},
                                   {L::orden, 1, true, false, {}}}) {
    EXPECT_EQ(teclado::lista_ciclo(c.desde, c.d, c.cat, c.orden), c.destino)
        << c.desde << " " << c.d << " cat=" << c.cat << " orden=" << c.orden;
  }
}

TEST(Teclado, CursorDelRailSinVuelta) {
  using Q = teclas::Que;
  // The cursor stays within 0 and count - 1 and stops at both ends, so with 10 entries 9 is the
  // last place and moving down from it changes nothing.
  EXPECT_EQ(teclado::rail_mover(0, 10, Q::arriba), 0);
  EXPECT_EQ(teclado::rail_mover(9, 10, Q::abajo), 9);
  EXPECT_EQ(teclado::rail_mover(3, 10, Q::abajo), 4);
  EXPECT_EQ(teclado::rail_mover(3, 10, Q::arriba), 2);
  EXPECT_EQ(teclado::rail_mover(3, 10, Q::ultimo), 9);
  EXPECT_EQ(teclado::rail_mover(3, 10, Q::primero), 0);
  // Keys with no meaning for the rail must return the position unchanged, because the result is
  // used as the new cursor.
  for (const Q k : {Q::izquierda, Q::pagina_arriba, Q::pagina_abajo}) EXPECT_EQ(teclado::rail_mover(3, 10, k), 3);
}
