#include <gtest/gtest.h>

#include <chrono>
#include <optional>
#include <set>
#include <string>
#include <vector>

#include "ayudas.h"
#include "deportes/guia.h"

namespace {

using namespace std::chrono;
using guia::Accion;
using guia::Movimiento;
using Q = teclas::Que;

deportes::EntradaGuia entrada(std::string hora, std::string evento, std::string comp, std::string dep,
                              std::string plat = {}) {
  return deportes::entrada_guia(std::move(hora), std::move(evento), std::move(comp), std::move(dep), std::move(plat));
}

TEST(GuiaMemo, ElDiaSePideUnaVezYLaRespuestaVaciaCaducaALos300s) {
  guia::MemoGuia m;
  const guia::Fecha d = 2026y / 6 / 3;
  EXPECT_TRUE(m.pedir(d, 1000));
  EXPECT_FALSE(m.pedir(d, 1001)) << "the placeholder keeps a second fetch from starting";
  EXPECT_TRUE(m.espn(d)->empty());
  m.llego(d, {}, 2000);
  struct Caso {
    double t;
    bool pide;
  };
  for (const Caso c : {Caso{2299, false}, Caso{2300, false}, Caso{2301, true}}) {
    guia::MemoGuia copia = m;
    EXPECT_EQ(copia.pedir(d, c.t), c.pide) << c.t;
  }
  m.llego(d, {entrada("20:00", "A vs. B", "Liga", "futbol")}, 5000);
  for (const Caso c : {Caso{6799, false}, Caso{6800, false}, Caso{6801, true}}) {
    guia::MemoGuia copia = m;
    EXPECT_EQ(copia.pedir(d, c.t), c.pide) << c.t;
  }
  EXPECT_EQ(m.espn(d)->size(), 1u);
  m.olvidar_espn();
  EXPECT_TRUE(m.pedir(d, 5001)) << "a forced refresh fetches again";
}

TEST(GuiaMemo, LaListaUnidaSeReusaMientrasSuClaveNoCambia) {
  guia::MemoGuia m;
  const guia::Fecha d = 2026y / 6 / 3;
  int uniones = 0;
  const auto unir = [&] {
    ++uniones;
    return guia::Entradas{entrada("20:00", "A vs. B", "Liga", "futbol")};
  };
  const guia::MemoGuia::Clave k{1, 100, 7};
  const auto a = m.unidas(d, k, unir);
  const auto b = m.unidas(d, k, unir);
  EXPECT_EQ(a, b);
  EXPECT_EQ(uniones, 1);
  // Each change of a source merges again; the list handed out earlier stays as it was.
  for (const auto& otra : {guia::MemoGuia::Clave{2, 100, 7}, guia::MemoGuia::Clave{2, 101, 7},
                           guia::MemoGuia::Clave{2, 101, 8}}) {
    const auto c = m.unidas(d, otra, unir);
    EXPECT_NE(c, a);
  }
  EXPECT_EQ(uniones, 4);
  EXPECT_EQ(a->size(), 1u);
}

TEST(GuiaDatos, LaCarteleraGanaYLaCuentaSoloSumaCanales) {
  const guia::Fecha d = 2026y / 6 / 3;
  const std::vector<cartelera::DiaCartelera> datos{
      {2026y / 6 / 2, {{"18:00", "Liga de Primera", "Otro día vs. Ayer", "ESPN"}}},
      {d, {{"20:00", "NBA", "Lakers vs. Celtics", "ESPN 2"}, {"21:00", "Liga de Primera", "Colo Colo vs. Audax Italiano", "TNT Sports"}}},
  };
  const ItemCatalogo ch = prueba::canal("9", "21:00 ◘ Colo Colo vs. Audax Italiano ◘ Liga ◘", "ev");
  const guia::Entradas cuenta{deportes::entrada_guia("21:00", "Colo Colo vs. Audax Italiano", "Liga", "futbol", "", {&ch})};
  const auto l = guia::unir_dia(&datos, d, {}, cuenta);
  ASSERT_EQ(l.size(), 2u);
  EXPECT_EQ(l[0].evento, "Lakers vs. Celtics");
  EXPECT_EQ(l[0].deporte, "basquetbol");
  EXPECT_EQ(l[1].plataforma, "TNT Sports");
  ASSERT_EQ(l[1].enlaces.size(), 1u);
  EXPECT_EQ(l[1].enlaces[0], &ch);
  EXPECT_TRUE(guia::unir_dia(nullptr, d, {}, {}).empty());
}

TEST(GuiaDatos, CarteleraFrescaHasta1800s) {
  EXPECT_TRUE(guia::cartelera_fresca(true, 0, 1799));
  EXPECT_FALSE(guia::cartelera_fresca(true, 0, 1800));
  EXPECT_FALSE(guia::cartelera_fresca(false, 0, 1));
}

TEST(GuiaCanales, CadaCanalUnaVezConSuPrimeraEtiqueta) {
  const std::vector<ItemCatalogo> items{prueba::canal("1", "CHI| ESPN 2 (CHI) FHD"), prueba::canal("2", "Estadio TNT"),
                                        prueba::canal("3", "TNT Sports en Max HD")};
  const auto idx = cartelera::indexar(items);
  const cartelera::IndiceEventos sin_eventos;
  auto con_enlace = deportes::entrada_guia("20:00", "A vs. B", "Liga", "futbol", "ESPN 2", {&items[0]});
  const auto r = guia::canales_evento(con_enlace, true, idx, sin_eventos);
  ASSERT_EQ(r.canales.size(), 1u) << "the linked channel that is also the platform's counts once";
  EXPECT_TRUE(r.etq.empty());

  const auto max = guia::canales_evento(entrada("20:00", "A vs. B", "Liga", "futbol", "HBO Max"), true, idx, sin_eventos);
  ASSERT_EQ(max.canales.size(), 2u);
  for (const auto* c : max.canales) EXPECT_EQ(max.etq.at(std::string(c->id())), "MAX");
}

TEST(GuiaCaidos, UnCanalCaidoQuedaFuera900s) {
  struct Caso {
    std::optional<double> t;
    std::optional<int> min;
  };
  const double ahora = 10000;
  for (const Caso& c : {Caso{std::nullopt, std::nullopt}, Caso{ahora - 30, 0}, Caso{ahora - 59, 0},
                        Caso{ahora - 300, 5}, Caso{ahora - 899, 14}, Caso{ahora - 900, 15},
                        Caso{ahora - 901, std::nullopt}, Caso{ahora - 960, std::nullopt}})
    EXPECT_EQ(guia::caido_hace(c.t, ahora), c.min) << (c.t ? ahora - *c.t : -1);
}

TEST(GuiaAlternativa, SaltaLosProbadosYLosCaidosRecientes) {
  const std::vector<std::string> cola{"A", "B", "C"};
  std::set<std::string> caidos;
  const auto caido = [&](const std::string& id) { return caidos.contains(id); };
  std::set<std::string> probados;
  // A plays and fails: B; B fails: C; C fails: none.
  std::string actual = "A";
  caidos.insert("A");
  auto i = guia::alternativa(&actual, cola, cola, probados, caido);
  ASSERT_TRUE(i);
  EXPECT_EQ(cola[*i], "B");
  actual = "B";
  caidos.insert("B");
  i = guia::alternativa(&actual, cola, cola, probados, caido);
  ASSERT_TRUE(i);
  EXPECT_EQ(cola[*i], "C");
  actual = "C";
  EXPECT_FALSE(guia::alternativa(&actual, cola, cola, probados, caido));

  // A showed a picture (tried set emptied) and fails again: its fresh mark excludes it.
  probados.clear();
  caidos = {"A"};
  actual = "A";
  i = guia::alternativa(&actual, {"A", "B"}, {"A", "B"}, probados, caido);
  ASSERT_TRUE(i);
  EXPECT_EQ(*i, 1u);

  // B failed recently: nothing is left.
  probados.clear();
  caidos = {"A", "B"};
  EXPECT_FALSE(guia::alternativa(&actual, {"A", "B"}, {"A", "B"}, probados, caido));

  // Something outside the guide's queue plays: no fallback, nothing recorded.
  probados.clear();
  std::string otro = "Z";
  EXPECT_FALSE(guia::alternativa(&otro, cola, cola, probados, caido));
  EXPECT_FALSE(guia::alternativa(nullptr, cola, cola, probados, caido));
  EXPECT_TRUE(probados.empty());
}

TEST(GuiaFilas, Campana) {
  const guia::Fecha hoy = 2026y / 6 / 3;
  const guia::Fecha manana = 2026y / 6 / 4;
  const guia::Fecha ayer = 2026y / 6 / 2;
  struct Caso {
    bool en_juego;
    std::string hora;
    guia::Fecha dia;
    bool vigente;
    int ahora_min;
    bool campana;
  };
  const Caso casos[] = {
      {false, "20:01", hoy, true, 20 * 60, true},      // starts a minute later
      {false, "20:00", hoy, true, 20 * 60, false},     // starts this minute
      {false, "19:00", hoy, true, 20 * 60, false},
      {true, "20:30", hoy, true, 20 * 60, false},      // in play
      {false, "", manana, true, 0, false},             // no time
      {false, "03:00", manana, true, 23 * 60, true},   // a later day, whatever the hour
      {false, "xx:yy", manana, true, 0, true},
      {false, "xx:yy", hoy, true, 0, false},           // unreadable today
      {false, "21:00", hoy, false, 20 * 60, false},    // over
      {false, "19:00", ayer, true, 20 * 60, false},
  };
  for (const auto& c : casos)
    EXPECT_EQ(guia::hay_campana(c.en_juego, c.hora, c.dia, hoy, c.vigente, c.ahora_min), c.campana)
        << c.hora << " " << unsigned(c.dia.day());
}

TEST(GuiaFilas, TextoDelBotonDeCanales) {
  struct Caso {
    std::size_t n;
    bool posibles, abierto;
    std::string texto;
  };
  for (const Caso& c : {Caso{1, false, false, "📺  1 canal  ▾"}, Caso{3, false, false, "📺  3 canales  ▾"},
                        Caso{2, true, false, "📺  2 posibles  ▾"}, Caso{1, true, true, "📺  1 posible  ▴"}})
    EXPECT_EQ(guia::texto_canales(c.n, c.posibles, c.abierto), c.texto);
}

TEST(GuiaFilas, LadosDelPartido) {
  using V = std::vector<std::string>;
  EXPECT_EQ(guia::lados("Colo Colo vs. Audax"), (V{"Colo Colo", "Audax"}));
  EXPECT_EQ(guia::lados("Colo Colo VS Audax"), (V{"Colo Colo", "Audax"}));
  EXPECT_EQ(guia::lados("Colo Colo vs.Audax"), V{});
  EXPECT_EQ(guia::lados("A vs. B vs. C"), V{});
  EXPECT_EQ(guia::lados("Gran Premio de Mónaco"), V{});
}

TEST(GuiaTarjetas, OrdenInsigniasNombresYEstado) {
  using V = std::vector<std::size_t>;
  EXPECT_EQ(guia::orden_tarjetas({false, true, false, true, false}), (V{0, 2, 4, 1, 3}));
  EXPECT_EQ(guia::orden_tarjetas({}), V{});
  struct Insignia {
    const char* tag;
    const char* texto;
  };
  for (const auto& c : {Insignia{"CANCHA", "TORNEO · MISMA CANCHA"}, Insignia{"TORNEO", "TORNEO"},
                        Insignia{"EQUIPO", "CANAL DEL EQUIPO"}, Insignia{"POSIBLE", "POSIBLE"},
                        Insignia{"MAX", "SUELE REPETIR HBO MAX"}, Insignia{"OTRA", "OTRA"}})
    EXPECT_EQ(guia::insignia(c.tag), c.texto);
  struct Nombre {
    const char* n;
    bool rel;
    const char* texto;
  };
  for (const auto& c : {Nombre{"21:00 ◘ Jarry vs. Garín ◘ ATP ◘", false, "Señal del partido"},
                        Nombre{"21:00 ◘ Jarry vs. Garín ◘ ATP ◘", true, "Jarry vs. Garín"},
                        Nombre{"◘ Solo ◘", true, "◘ Solo ◘"}, Nombre{"DEP|  ESPN 2 (CHI) | HD (ma)", true, "ESPN 2 (CHI)"},
                        Nombre{"DEP|  ESPN 2 (CHI) | HD (ma)", false, "ESPN 2 (CHI)"}})
    EXPECT_EQ(guia::nombre_tarjeta(c.n, c.rel), c.texto) << c.n;
  EXPECT_EQ(guia::texto_estado(std::nullopt), "▶ Ver ahora");
  EXPECT_EQ(guia::texto_estado(0), "✗ caído recién");
  EXPECT_EQ(guia::texto_estado(5), "✗ caído hace 5 min");
}

TEST(GuiaPagina, DiasYTextos) {
  const guia::Fecha hoy = 2026y / 6 / 17;  // a Wednesday
  using F = guia::Fecha;
  struct Caso {
    std::vector<F> listadas;
    std::optional<F> actual;
    F elegido;
  };
  const Caso casos[] = {
      {{2026y / 6 / 16, hoy, 2026y / 6 / 18}, std::nullopt, hoy},
      {{2026y / 6 / 16, hoy, 2026y / 6 / 18}, F{2026y / 6 / 18}, 2026y / 6 / 18},
      {{2026y / 6 / 18, 2026y / 6 / 19}, std::nullopt, 2026y / 6 / 18},
      {{2026y / 6 / 14, 2026y / 6 / 15}, F{2026y / 6 / 1}, 2026y / 6 / 15},
  };
  for (const auto& c : casos) EXPECT_EQ(guia::elegir_dia(c.listadas, c.actual, hoy), c.elegido);
  EXPECT_EQ(guia::etiqueta_dia(hoy, hoy), "Hoy  17");
  EXPECT_EQ(guia::etiqueta_dia(hoy, 2026y / 6 / 16), "Mié  17");
  EXPECT_EQ(guia::etiqueta_dia(2026y / 6 / 5, hoy), "Vie  5");
  EXPECT_EQ(guia::titulo_dia(2026y / 6 / 3), "Mié 3 de junio");
  EXPECT_EQ(guia::texto_anteriores(3, false), "▾ Ver 3 eventos anteriores de hoy");
  EXPECT_EQ(guia::texto_anteriores(1, true), "▴ Ocultar 1 evento anterior de hoy");
  EXPECT_EQ(guia::texto_mas(70), "Mostrar 50 más  ·  quedan 70");
  EXPECT_EQ(guia::texto_mas(20), "Mostrar 20 más  ·  quedan 20");
}

TEST(GuiaPagina, BusquedaPorDeporteEquipoOVacia) {
  const guia::Entradas l{entrada("10:00", "Jarry vs. Garín", "ATP Santiago", "tenis"),
                         entrada("12:00", "Colo Colo vs. Audax", "Liga de Primera", "futbol"),
                         entrada("15:00", "Tabilo vs. Nadal", "Roland Garros", "tenis"),
                         entrada("18:00", "Lakers vs. Celtics", "NBA", "basquetbol")};
  using V = std::vector<std::size_t>;
  EXPECT_EQ(guia::buscar(l, "   "), (V{0, 1, 2, 3}));
  EXPECT_EQ(guia::buscar(l, "tenis"), (V{0, 2}));
  EXPECT_EQ(guia::buscar(l, "colo colo"), (V{1}));
}

// A page as its stops stand: the refresh button; two day tabs (the second chosen) and the
// search box; two chips (the first chosen); then the list: the earlier-events button, a row
// with channels, bell and an open panel of 7 cards (lines of 3, 3 and 1), a row with a bell
// only, a row with folded channels, the more button.
std::vector<guia::Puesto> pagina() {
  using P = guia::Parada;
  std::vector<guia::Puesto> v;
  const auto poner = [&](P que, std::size_t linea, bool elegido = false) -> guia::Puesto& {
    v.push_back({que, linea, elegido});
    return v.back();
  };
  const auto en_lista = [&](P que, std::size_t linea, std::size_t e) -> guia::Puesto& {
    auto& p = poner(que, linea);
    p.lista = true;
    p.entrada = e;
    return p;
  };
  poner(P::boton, 0);                                   // 0 refresh
  poner(P::boton, 1);                                   // 1 a day
  poner(P::boton, 1, true);                             // 2 the chosen day
  poner(P::caja, 1);                                    // 3 the search box
  poner(P::boton, 2, true);                             // 4 the chosen chip
  poner(P::boton, 2);                                   // 5 a chip
  en_lista(P::boton, 3, 0);                             // 6 earlier events
  auto& f1 = en_lista(P::fila, 4, 1);                   // 7 an open row
  f1.con_panel = f1.abierto = true;
  en_lista(P::canales, 4, 1);                           // 8
  en_lista(P::campana, 4, 1);                           // 9
  for (std::size_t c = 0; c < 7; ++c) en_lista(P::tarjeta, 5 + c / 3, 1).tarjeta = c;  // 10..16
  en_lista(P::fila, 8, 2);                              // 17 a row without channels
  en_lista(P::campana, 8, 2);                           // 18
  en_lista(P::fila, 9, 3).con_panel = true;             // 19 a folded row
  en_lista(P::canales, 9, 3);                           // 20
  en_lista(P::boton, 10, 4);                            // 21 more
  return v;
}

struct CasoTecla {
  std::size_t desde;
  Q k;
  Movimiento m;
};

Movimiento a(std::size_t i) { return {Accion::enfocar, i, 0}; }

void probar(const std::vector<guia::Puesto>& ps, const std::vector<CasoTecla>& casos) {
  for (const auto& c : casos)
    EXPECT_EQ(guia::tecla(c.k, ps, c.desde), c.m)
        << "from " << c.desde << " key " << static_cast<int>(c.k) << ": " << static_cast<int>(guia::tecla(c.k, ps, c.desde).a)
        << " " << guia::tecla(c.k, ps, c.desde).i;
}

// The keys over a panel of 7 cards (grid lines of 3, 3 and 1) under its row.
TEST(GuiaTeclado, SieteTarjetas) {
  const Movimiento nada{};
  probar(pagina(), {
                       {10, Q::izquierda, a(7)},  {11, Q::izquierda, a(10)}, {13, Q::izquierda, a(7)},
                       {16, Q::izquierda, a(7)},  {12, Q::derecha, a(13)},  {16, Q::derecha, nada},
                       {14, Q::arriba, a(11)},    {11, Q::arriba, a(7)},    {13, Q::abajo, a(16)},
                       {14, Q::abajo, a(16)},     {12, Q::abajo, a(15)},    {16, Q::abajo, a(17)},
                       {17, Q::arriba, a(16)},    {7, Q::abajo, a(10)},     {9, Q::abajo, a(10)},
                       {15, Q::pagina_arriba, a(7)}, {15, Q::ultimo, a(7)},  {12, Q::primero, a(7)},
                       {15, Q::aceptar, {Accion::ver, 15, 0}}, {10, Q::pulsar, {Accion::ver, 10, 0}},
                   });
}

TEST(GuiaTeclado, FilasYBotones) {
  const auto ps = pagina();
  const Movimiento nada{};
  probar(ps, {
                 {6, Q::abajo, a(7)},       {17, Q::abajo, a(19)},     {19, Q::abajo, a(21)},
                 {21, Q::abajo, nada},      {21, Q::arriba, a(19)},    {19, Q::arriba, a(17)},
                 {7, Q::pagina_abajo, a(21)}, {21, Q::pagina_arriba, a(6)}, {19, Q::primero, a(6)},
                 {7, Q::ultimo, a(21)},     {7, Q::izquierda, {Accion::plegar, 7, 0}},
                 {19, Q::izquierda, nada},  {7, Q::aceptar, {Accion::abrir, 7, 0}},
                 {19, Q::pulsar, {Accion::abrir, 19, 0}}, {17, Q::aceptar, nada},
                 {6, Q::aceptar, {Accion::pulsar, 6, 0}}, {21, Q::pulsar, {Accion::pulsar, 21, 0}},
             });
  // With no ring the first key rings the first event row; Page Up and Page Down scroll.
  EXPECT_EQ(guia::tecla(Q::abajo, ps, std::nullopt), a(7));
  EXPECT_EQ(guia::tecla(Q::izquierda, ps, 99), a(7)) << "a ring past the stops counts as none";
  EXPECT_EQ(guia::tecla(Q::pagina_abajo, ps, std::nullopt), (Movimiento{Accion::pagina, 0, 1}));
  EXPECT_EQ(guia::tecla(Q::pagina_arriba, ps, std::nullopt), (Movimiento{Accion::pagina, 0, -1}));
  EXPECT_EQ(guia::tecla(Q::abajo, {}, std::nullopt), Movimiento{}) << "a page without stops";
  // Without event rows, the first list entry; without a list, the first stop.
  std::vector<guia::Puesto> botones(ps.begin(), ps.begin() + 7);
  EXPECT_EQ(guia::tecla(Q::arriba, botones, std::nullopt), a(6));
  std::vector<guia::Puesto> cabecera(ps.begin(), ps.begin() + 6);
  EXPECT_EQ(guia::tecla(Q::abajo, cabecera, std::nullopt), a(0));
  EXPECT_EQ(guia::tecla(Q::primero, cabecera, 2), nada) << "no list to go to";
}

// The controls above the list and a row's parts: Left and Right along a line, Up and Down
// between lines landing on the chosen day or sport, Tab through everything and out at the ends.
TEST(GuiaTeclado, CabeceraYPartesDeLaFila) {
  const auto ps = pagina();
  const Movimiento nada{};
  probar(ps, {
                 {0, Q::derecha, nada},     {1, Q::derecha, a(2)},     {2, Q::derecha, a(3)},
                 {3, Q::derecha, nada},     {4, Q::derecha, a(5)},     {2, Q::izquierda, a(1)},
                 {1, Q::izquierda, nada},   {0, Q::arriba, nada},      {3, Q::arriba, a(0)},
                 {1, Q::arriba, a(0)},      {0, Q::abajo, a(2)},       {3, Q::abajo, a(4)},
                 {5, Q::arriba, a(2)},      {5, Q::abajo, a(6)},       {6, Q::arriba, a(4)},
                 {7, Q::derecha, a(8)},     {8, Q::derecha, a(9)},     {9, Q::derecha, nada},
                 {9, Q::izquierda, a(8)},   {8, Q::izquierda, a(7)},   {9, Q::arriba, a(6)},
                 {18, Q::abajo, a(19)},     {20, Q::izquierda, a(19)}, {2, Q::pagina_abajo, a(6)},
                 {2, Q::pagina_arriba, nada}, {0, Q::primero, a(6)},
                 {0, Q::zona_siguiente, a(1)}, {9, Q::zona_siguiente, a(10)}, {10, Q::zona_anterior, a(9)},
                 {21, Q::zona_siguiente, {Accion::salir, 21, 1}}, {0, Q::zona_anterior, {Accion::salir, 0, -1}},
                 {0, Q::aceptar, {Accion::pulsar, 0, 0}}, {3, Q::aceptar, {Accion::pulsar, 3, 0}},
                 {8, Q::pulsar, {Accion::pulsar, 8, 0}}, {9, Q::aceptar, {Accion::pulsar, 9, 0}},
             });
  EXPECT_EQ(guia::tecla(Q::zona_siguiente, ps, std::nullopt), a(0)) << "Tab into the page: the first stop";
  EXPECT_EQ(guia::tecla(Q::zona_anterior, ps, std::nullopt), a(21)) << "Shift+Tab into it: the last";
}

TEST(GuiaScroll, ElObjetivoDejaMargenYLaAnimacionTermina) {
  // Below the view: bottom 10 px above the edge; above: top 10 px below; in view: stays.
  EXPECT_DOUBLE_EQ(guia::objetivo_scroll(900, 60, 0, 500, 3000), 470);
  EXPECT_DOUBLE_EQ(guia::objetivo_scroll(100, 60, 400, 500, 3000), 90);
  EXPECT_DOUBLE_EQ(guia::objetivo_scroll(450, 30, 400, 500, 3000), 400);
  EXPECT_DOUBLE_EQ(guia::objetivo_scroll(2990, 60, 0, 500, 3000), 2500) << "never past the end";
  EXPECT_DOUBLE_EQ(guia::objetivo_scroll(5, 60, 300, 500, 3000), 0);
  // Whole-pixel views: every distance reaches its target well within the step cap.
  for (double dist : {1.5, 2.0, 3.0, 10.0, 470.0, -2.0, -900.0}) {
    double cur = 100;
    const double meta = cur + dist;
    int pasos = 0;
    for (bool fin = false; !fin; ++pasos) {
      const auto p = guia::paso_scroll(cur, meta);
      cur = std::round(p.pos);
      fin = p.fin;
      ASSERT_LT(pasos, guia::PASOS_MAX) << dist;
    }
    EXPECT_NEAR(cur, meta, 0.5) << dist;
  }
}

}  // namespace
