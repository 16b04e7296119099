#include "reproduccion/teclado.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

using namespace teclado;

namespace {

// One row of the dispatcher's table: the facts, what the questions would answer, and the
// expected action with the questions that must have been asked.
struct Caso {
  const char* nombre;
  Tecla t;
  bool pip_usa = false, nav_activa = false, nav_usa = false;
  Accion esperada;
  bool pregunta_nav = false;  // the zones were offered the key
};

Tecla tecla(std::string k, Tipo tipo = Tipo::nada, unsigned estado = 0) {
  Tecla t;
  t.k = std::move(k);
  t.tipo = tipo;
  t.estado = estado;
  return t;
}
template <class F>
Tecla con(Tecla t, F f) {
  f(t);
  return t;
}

}  // namespace

TEST(Teclado, TablaDelDespachador) {
  const auto grab = [](Tecla& t) { t.grab = true; };
  const auto ajena = [](Tecla& t) { t.ajena = true; };
  const auto entrada = [](Tecla& t) { t.en_entrada = true; };
  const auto banda = [](Tecla& t) { t.banda_skip = true; };
  const auto pip = [](Tecla& t) { t.pip_modo = true; };
  const Tipo V = Tipo::vivo, P = Tipo::pelicula, N = Tipo::nada;
  const std::vector<Caso> casos = {
      // What belongs elsewhere never reaches the player or the zones.
      {"grab", con(tecla("space"), grab), false, true, true, Accion::ninguna},
      {"ventana secundaria", con(tecla("Return"), ajena), false, true, true, Accion::ninguna},
      {"entrada de texto", con(tecla("m"), entrada), false, true, true, Accion::ninguna},
      {"flecha en entrada", con(tecla("Left", P), entrada), false, true, true, Accion::ninguna},
      // The skip button takes Return first, even where the zones would take it.
      {"return salta intro", con(tecla("Return"), banda), false, true, true, Accion::saltar_intro},
      {"kp_enter salta intro", con(tecla("KP_Enter"), banda), false, true, true, Accion::saltar_intro},
      {"return sin banda a zonas", tecla("Return"), false, true, true, Accion::usada, true},
      {"return que nadie usa", tecla("Return"), false, true, false, Accion::ninguna, true},
      // The picture-in-picture box in its keyboard mode.
      {"pip usa", con(tecla("Up"), pip), true, true, true, Accion::usada},
      {"pip no usa", con(tecla("Up"), pip), false, true, true, Accion::usada, true},
      {"pip sin modo", tecla("space"), true, false, false, Accion::play_pausa},
      // The zones: only without Control or Alt, only while they navigate, only when used.
      {"flecha navega", tecla("Down"), false, true, true, Accion::usada, true},
      {"flecha sin navegar", tecla("Down"), false, false, false, Accion::vol_menos},
      {"zona no la usa", tecla("Up", V), false, true, false, Accion::vol_mas, true},
      {"ctrl+arriba volumen", tecla("Up", N, MOD_CONTROL), false, true, true, Accion::vol_mas},
      {"alt+abajo volumen", tecla("Down", N, MOD_ALT), false, true, true, Accion::vol_menos},
      {"numlock no cambia", tecla("Down", N, 0x10), false, true, true, Accion::usada, true},
      {"bloq mayus no cambia", tecla("Down", N, 0x2), false, true, true, Accion::usada, true},
      {"tab a las zonas", tecla("Tab"), false, true, true, Accion::usada, true},
      // Player keys, whatever the modifiers.
      {"espacio", tecla("space"), false, true, true, Accion::play_pausa},
      {"f", tecla("f"), false, false, false, Accion::pantalla_completa},
      {"F11", tecla("F11"), false, false, false, Accion::pantalla_completa},
      {"escape", tecla("Escape"), false, false, false, Accion::escape},
      {"m", tecla("m"), false, false, false, Accion::mudo},
      {"M con shift", tecla("M", N, MOD_SHIFT), false, false, false, Accion::mudo},
      {"derecha pelicula", tecla("Right", P), false, false, false, Accion::adelantar},
      {"izquierda pelicula", tecla("Left", P), false, false, false, Accion::atrasar},
      {"derecha vivo", tecla("Right", V), false, false, false, Accion::siguiente},
      {"izquierda vivo", tecla("Left", V), false, false, false, Accion::anterior},
      {"derecha sin nada", tecla("Right", N), false, false, false, Accion::siguiente},
      {"ctrl+derecha pelicula", tecla("Right", P, MOD_CONTROL), false, true, true, Accion::adelantar},
      {"av pag", tecla("Next", P), false, false, false, Accion::siguiente},
      {"n", tecla("n", P), false, false, false, Accion::siguiente},
      {"re pag", tecla("Prior"), false, false, false, Accion::anterior},
      {"p", tecla("p"), false, false, false, Accion::anterior},
      {"retroceso vivo", tecla("BackSpace", V), false, false, false, Accion::canal_previo},
      {"retroceso pelicula", tecla("BackSpace", P), false, false, false, Accion::ninguna},
      {"a", tecla("a"), false, false, false, Accion::aspecto},
      {"inicio pelicula", tecla("Home", P), false, false, false, Accion::desde_inicio},
      {"inicio vivo", tecla("Home", V), false, false, false, Accion::ninguna},
      {"t", tecla("t"), false, false, false, Accion::paneles},
      {"otra", tecla("x"), false, false, false, Accion::ninguna},
  };
  for (const Caso& c : casos) {
    bool nav_preguntada = false;
    bool tab_visto = false;
    Preguntas p;
    p.pip = [&](const std::string&) { return c.pip_usa; };
    p.nav_activa = [&](bool tab) {
      tab_visto = tab;
      return c.nav_activa;
    };
    p.nav = [&](const std::string& k) {
      nav_preguntada = true;
      EXPECT_EQ(k, minusculas(k)) << c.nombre;
      return c.nav_usa;
    };
    EXPECT_EQ(decidir(c.t, p), c.esperada) << c.nombre;
    EXPECT_EQ(nav_preguntada, c.pregunta_nav) << c.nombre;
    if (minusculas(c.t.k) == "tab") {
      EXPECT_TRUE(tab_visto) << c.nombre;
    }
  }
  EXPECT_TRUE(corta(Accion::usada));
  EXPECT_TRUE(corta(Accion::saltar_intro));
  EXPECT_FALSE(corta(Accion::play_pausa));
}

TEST(Teclado, CadenaDeEscapeEnOrden) {
  // Everything on at once, then one step taken away per row: each row shows the next step.
  EstadoEscape e;
  e.tooltip = e.menu = e.banda_skip = e.pantalla_completa = true;
  e.zona = "rail";
  e.seccion = "guia";
  e.guia_kb = e.detalle = e.hay_busqueda = true;
  EXPECT_EQ(paso_escape(e), PasoEscape::tooltip);
  e.tooltip = false;
  EXPECT_EQ(paso_escape(e), PasoEscape::menu);
  e.menu = false;
  EXPECT_EQ(paso_escape(e), PasoEscape::banda_skip);
  e.banda_skip = false;
  EXPECT_EQ(paso_escape(e), PasoEscape::pantalla);
  e.pantalla_completa = false;
  EXPECT_EQ(paso_escape(e), PasoEscape::rail);
  e.zona = "contenido";
  EXPECT_EQ(paso_escape(e), PasoEscape::guia);
  e.guia_kb = false;
  EXPECT_EQ(paso_escape(e), PasoEscape::detalle);
  e.detalle = false;
  // The guide, the home page and the sign-in page keep their search text.
  for (const char* s : {"guia", "home", "conexion"}) {
    e.seccion = s;
    EXPECT_EQ(paso_escape(e), PasoEscape::nada) << s;
  }
  e.seccion = "vod";
  EXPECT_EQ(paso_escape(e), PasoEscape::buscar);
  e.hay_busqueda = false;
  EXPECT_EQ(paso_escape(e), PasoEscape::nada);
  // An open card goes before the search text: one Escape closes only the card.
  e.detalle = e.hay_busqueda = true;
  EXPECT_EQ(paso_escape(e), PasoEscape::detalle);
}

TEST(Teclado, CuandoNavegan) {
  struct C {
    bool fs;
    const char* seccion;
    bool player, panels, tab, esperado;
  };
  for (const C& c : std::vector<C>{{true, "live", false, true, false, false},
                                   {true, "home", false, true, true, false},
                                   {false, "conexion", false, true, true, false},
                                   {false, "live", true, true, false, false},
                                   {false, "live", true, true, true, true},
                                   {false, "home", false, false, false, true},
                                   {false, "guia", false, false, false, true},
                                   {false, "vod", false, false, false, false},
                                   {false, "vod", false, false, true, false},
                                   {false, "vod", false, true, false, true}}) {
    EXPECT_EQ(nav_activa({c.fs, c.seccion, c.player, c.panels}, c.tab), c.esperado)
        << c.seccion << " fs=" << c.fs << " player=" << c.player << " panels=" << c.panels << " tab=" << c.tab;
  }
}

TEST(Teclado, CicloDeZonas) {
  struct C {
    const char* zona;
    int d;
    bool rail;
    const char* destino;
  };
  for (const C& c : std::vector<C>{{"contenido", 1, true, "rail"},
                                   {"rail", 1, true, "search"},
                                   {"search", 1, true, "contenido"},
                                   {"contenido", -1, true, "search"},
                                   {"search", -1, true, "rail"},
                                   {"rail", -1, true, "contenido"},
                                   {"search", 1, false, "contenido"},
                                   {"contenido", 1, false, "search"},
                                   {"contenido", -1, false, "search"},
                                   {"search", -1, false, "contenido"},
                                   // "rail" while the rail is hidden counts as the last zone.
                                   {"rail", 1, false, "search"},
                                   {"rail", -1, false, "search"},
                                   {"", 1, true, "rail"}}) {
    EXPECT_EQ(zona_ciclo(c.zona, c.d, c.rail), c.destino) << c.zona << " " << c.d << " rail=" << c.rail;
  }
}

TEST(Teclado, CursorDelRailSinVuelta) {
  EXPECT_EQ(rail_mover(0, 10, "up"), 0);
  EXPECT_EQ(rail_mover(9, 10, "down"), 9);
  EXPECT_EQ(rail_mover(3, 10, "down"), 4);
  EXPECT_EQ(rail_mover(3, 10, "up"), 2);
  EXPECT_EQ(rail_mover(3, 10, "end"), 9);
  EXPECT_EQ(rail_mover(3, 10, "home"), 0);
  for (const char* k : {"left", "prior", "next"}) EXPECT_EQ(rail_mover(3, 10, k), 3) << k;
}
