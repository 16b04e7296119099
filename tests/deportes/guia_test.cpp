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

// The keys over a panel of 7 cards (grid lines of 3, 3 and 1) in row 1 of a 3-entry list.
TEST(GuiaTeclado, SieteTarjetas) {
  const auto e = [](std::size_t c, std::size_t f = 1, std::size_t n = 3) {
    guia::EstadoTeclado s;
    s.n = n;
    s.kb = true;
    s.f = f;
    s.c = c;
    s.abierto = true;
    s.tiene_panel = true;
    s.tarjetas = 7;
    return s;
  };
  const auto tarjeta = [](std::size_t c) { return Movimiento{Accion::enfocar, 1, c, 0}; };
  const Movimiento fila{Accion::enfocar, 1, std::nullopt, 0};
  const Movimiento siguiente{Accion::enfocar, 2, std::nullopt, 0};
  struct Caso {
    Q k;
    std::size_t c;
    Movimiento m;
  };
  const Caso casos[] = {
      {Q::izquierda, 0, fila},          {Q::izquierda, 4, tarjeta(3)},  {Q::izquierda, 6, fila},       {Q::derecha, 2, tarjeta(3)},
      {Q::derecha, 6, tarjeta(6)},   {Q::arriba, 4, tarjeta(1)},    {Q::arriba, 1, fila},         {Q::abajo, 3, tarjeta(6)},
      {Q::abajo, 4, siguiente},     {Q::abajo, 6, siguiente},   {Q::pagina_arriba, 5, fila},      {Q::ultimo, 5, fila},
      {Q::aceptar, 5, {Accion::ver, 1, 5, 0}},                {Q::aceptar, 0, {Accion::ver, 1, 0, 0}},
  };
  for (const auto& c : casos) EXPECT_EQ(guia::tecla(c.k, e(c.c)), c.m) << static_cast<int>(c.k) << " " << c.c;
  EXPECT_EQ(guia::tecla(Q::abajo, e(4, 2)), Movimiento{}) << "the last entry keeps the focus";
}

TEST(GuiaTeclado, FilasYBotones) {
  guia::EstadoTeclado apagado;
  apagado.n = 5;
  apagado.primero = 1;
  EXPECT_EQ(guia::tecla(Q::abajo, apagado), (Movimiento{Accion::enfocar, 1, std::nullopt, 0}));
  EXPECT_EQ(guia::tecla(Q::pagina_abajo, apagado), (Movimiento{Accion::pagina, 0, std::nullopt, 1}));
  EXPECT_EQ(guia::tecla(Q::abajo, guia::EstadoTeclado{}), Movimiento{}) << "an empty list";

  guia::EstadoTeclado s;
  s.n = 5;
  s.kb = true;
  s.f = 2;
  s.tiene_panel = true;
  const auto en = [](std::size_t f) { return Movimiento{Accion::enfocar, f, std::nullopt, 0}; };
  EXPECT_EQ(guia::tecla(Q::pagina_abajo, s), en(4));
  EXPECT_EQ(guia::tecla(Q::pagina_arriba, s), en(0));
  EXPECT_EQ(guia::tecla(Q::primero, s), en(0));
  EXPECT_EQ(guia::tecla(Q::ultimo, s), en(4));
  EXPECT_EQ(guia::tecla(Q::derecha, s), (Movimiento{Accion::abrir, 2, 0, 0}));
  EXPECT_EQ(guia::tecla(Q::izquierda, s), Movimiento{}) << "folded";
  s.abierto = true;
  EXPECT_EQ(guia::tecla(Q::izquierda, s), (Movimiento{Accion::plegar, 2, std::nullopt, 0}));
  EXPECT_EQ(guia::tecla(Q::abajo, s), en(3)) << "an open panel is not entered by down";
  s.tiene_panel = false;
  s.abierto = false;
  EXPECT_EQ(guia::tecla(Q::aceptar, s), Movimiento{}) << "a row without channels";
  s.es_boton = true;
  EXPECT_EQ(guia::tecla(Q::aceptar, s), (Movimiento{Accion::boton, 2, std::nullopt, 0}));
  EXPECT_EQ(guia::tecla(Q::derecha, s), Movimiento{});
  s.f = 9;  // past the registry: starts again at the first row
  EXPECT_EQ(guia::tecla(Q::arriba, s), en(0));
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
