// The home screen's rules without a window: hero height and compact modes, home modes, the film
// hero, recent subtitles, the match worker's joins and folds, its runs, and the score fitting.
#include "inicio/inicio_reglas.h"
#include "inicio/tarjetas_reglas.h"

#include "app/ventana/dibujo.h"
#include "ayudas.h"
#include "texto/unicode.h"

#include <gtest/gtest.h>

#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

using deportes::EntradaGuia;
using deportes::RegistroMarcador;
using inicio::EntradaPartido;
using prueba::ids;

TEST(HeroAlto, EscalaLienzoYTruncado) {
  struct Caso {
    double escala;
    int base, minimo, alto, esperado;
  };
  const Caso casos[] = {
      {1.0, 300, 215, 100, 300},   {1.0, 300, 215, 2000, 300},  {1.01, 303, 217, 400, 303},
      {1.25, 375, 269, 149, 375},  {1.25, 375, 269, 150, 269},  {1.25, 375, 269, 400, 269},
      {1.25, 375, 269, 500, 275},  {1.25, 375, 269, 555, 305},  {1.25, 375, 269, 800, 375},
      {1.5, 450, 322, 500, 322},   {1.5, 450, 322, 800, 440},   {1.5, 450, 322, 1000, 450},
  };
  for (const auto& c : casos)
    EXPECT_EQ(inicio::hero_alto(c.escala, c.alto, c.base, c.minimo), c.esperado) << c.escala << " " << c.alto;
}

TEST(HeroAlto, ModoCompacto) {
  using inicio::ModoHero;
  struct Caso {
    int hero_h;
    ModoHero modo;
  };
  // Design height 375, short below 312 (dp(250) at 1.25).
  const Caso casos[] = {{375, ModoHero::normal},   {373, ModoHero::normal},         {372, ModoHero::compacto},
                        {312, ModoHero::compacto}, {311, ModoHero::compacto_corto}, {269, ModoHero::compacto_corto}};
  for (const auto& c : casos) EXPECT_EQ(inicio::modo_hero(c.hero_h, 375, 312), c.modo) << c.hero_h;
  EXPECT_EQ(inicio::desplazamientos(ModoHero::normal), (inicio::Desplazamientos{98, 140, 172, 128, 76, 32}));
  EXPECT_EQ(inicio::desplazamientos(ModoHero::compacto_corto), (inicio::Desplazamientos{80, 112, 138, 100, 60, 18}));
}

TEST(ModoInicio, LimitesPorModo) {
  struct Caso {
    const char* modo;
    inicio::LimitesModo l;
  };
  const Caso casos[] = {{"Deportes", {24, true, true, false}},
                        {"Equilibrado", {6, false, false, false}},
                        {"Peliculas", {0, false, false, true}},
                        {"", {24, true, false, false}},
                        {"deportes", {24, true, false, false}}};
  for (const auto& c : casos) EXPECT_EQ(inicio::limites_modo(c.modo), c.l) << c.modo;
}

ItemCatalogo peli(std::string id, std::int64_t add, std::string icon) {
  ItemCatalogo it;
  it.poner_tipo(TipoItem::pelicula);
  it.poner_id(std::move(id));
  it.poner_nombre("Película " + std::string(it.id()));
  it.poner_agregado(add);
  it.poner_icono(std::move(icon));
  return it;
}

TEST(PeliHero, SaltaPortadasFallidasYSinPortada) {
  const std::vector<ItemCatalogo> lista = {peli("A", 3, "http://x/a"), peli("B", 9, ""), peli("C", 2, "http://x/c"),
                                           peli("D", 0, "http://x/d")};
  std::vector<const ItemCatalogo*> p;
  for (const auto& x : lista) p.push_back(&x);
  struct Caso {
    std::vector<std::string> fallidas;
    const char* esperado;  // nullptr: none
  };
  const Caso casos[] = {{{}, "A"},
                        {{"http://x/a"}, "C"},
                        {{"http://x/a", "http://x/c"}, "D"},
                        {{"http://x/a", "http://x/c", "http://x/d"}, nullptr}};
  for (const auto& c : casos) {
    const ItemCatalogo* r = inicio::peli_hero(p, [&](const std::string& u) {
      return std::find(c.fallidas.begin(), c.fallidas.end(), u) != c.fallidas.end();
    });
    if (!c.esperado) {
      EXPECT_EQ(r, nullptr);
    } else {
      ASSERT_NE(r, nullptr);
      EXPECT_EQ(r->id(), c.esperado);
    }
  }
  EXPECT_EQ(inicio::peli_hero({}, {}), nullptr);
  // Only the eight newest are tried: a good ninth is never chosen.
  std::vector<ItemCatalogo> nueve;
  for (int i = 0; i < 9; ++i) nueve.push_back(peli(std::to_string(i), 100 - i, "http://x/" + std::to_string(i)));
  std::vector<const ItemCatalogo*> q;
  for (const auto& x : nueve) q.push_back(&x);
  EXPECT_EQ(inicio::peli_hero(q, [](const std::string& u) { return u != "http://x/8"; }), nullptr);
}

TEST(SubReciente, TiposYReanudar) {
  struct Caso {
    const char* t;
    double pos;
    bool progreso;
    std::string esperado;
  };
  const Caso casos[] = {
      {"vod", 15000, true, "Película"},
      {"vod", 15001, true, "Película · reanudar en " + app::fmt_t(15001)},
      {"vod", 90000, false, "Película"},
      {"ep", 20000, true, "Episodio · reanudar en " + app::fmt_t(20000)},
      {"ep", 0, true, "Episodio"},
      {"live", 99999, true, "Canal en vivo"},
      {"series", 99999, true, "Serie"},
  };
  for (const auto& c : casos) EXPECT_EQ(inicio::sub_reciente(tipo_de_texto(c.t), c.pos, c.progreso, app::fmt_t), c.esperado);
}

// ---- The match worker

// A live list of n channels "C0".."Cn-1" published as one version.
secciones::Publicado vivo(int n) {
  auto base = std::make_shared<std::vector<ItemCatalogo>>();
  for (int i = 0; i < n; ++i) {
    ItemCatalogo c;
    c.poner_tipo(TipoItem::vivo);
    c.poner_id("C" + std::to_string(i));
    c.poner_nombre("Canal " + std::to_string(i));
    base->push_back(c);
  }
  auto c = std::make_shared<secciones::Contenido>();
  c->base = base;
  for (const auto& x : *base) c->items.push_back(&x);
  c->version = secciones::nueva_version();
  return c;
}

EntradaGuia entrada(std::string evento, std::string hora, const secciones::Publicado& v, std::vector<int> canales,
                    std::string deporte = "futbol") {
  EntradaGuia e;
  e.evento = std::move(evento);
  e.hora = std::move(hora);
  e.deporte = std::move(deporte);
  e.competencia = "Liga";
  for (int i : canales) e.enlaces.push_back(v->items[static_cast<std::size_t>(i)]);
  return e;
}

TEST(Trabajador, PliegaDuplicadosYCortaCanales) {
  const auto v = vivo(20);
  const auto idx = inicio::indexar(v);
  struct Caso {
    const char* nombre;
    std::vector<EntradaGuia> entradas;
    std::vector<std::vector<std::string>> canales;  // per record
  };
  const Caso casos[] = {
      {"differ after the bar",
       {entrada("Colo-Colo vs. Cobreloa | ESPN", "20:00", v, {1, 2}), entrada("Colo-Colo vs. Cobreloa | TNT", "20:00", v, {2, 3})},
       {{"C1", "C2", "C3"}}},
      {"nine at most after folding",
       {entrada("A vs. B", "18:00", v, {0, 1, 2, 3, 4, 5}), entrada("A vs. B|otra", "18:00", v, {4, 5, 6, 7, 8, 9, 10})},
       {{"C0", "C1", "C2", "C3", "C4", "C5", "C6", "C7", "C8"}}},
      {"twelve channels of one event", {entrada("X vs. Y", "10:00", v, {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11})},
       {{"C0", "C1", "C2", "C3", "C4", "C5", "C6", "C7", "C8"}}},
      {"another hour", {entrada("A vs. B", "18:00", v, {1}), entrada("A vs. B", "19:00", v, {2})}, {{"C1"}, {"C2"}}},
      // Two records; the channel lookup is one per event and hour, so both have its answer.
      {"another sport",
       {entrada("A vs. B", "18:00", v, {1}), entrada("A vs. B", "18:00", v, {2}, "basquetbol")},
       {{"C1"}, {"C1"}}},
      {"no channel", {entrada("Sin vs. Señal", "12:00", v, {})}, {{}}},
  };
  for (const auto& c : casos) {
    inicio::CacheCanales cache;
    const auto r = inicio::plegar(inicio::armar(c.entradas, {}, *idx, cache));
    ASSERT_EQ(r.size(), c.canales.size()) << c.nombre;
    for (std::size_t i = 0; i < r.size(); ++i) {
      EXPECT_EQ(ids(r[i].canales), c.canales[i]) << c.nombre;
      EXPECT_EQ(r[i].ev.con_canal, !c.canales[i].empty()) << c.nombre;
    }
    EXPECT_EQ(r[0].e.evento, c.entradas[0].evento) << c.nombre;  // the first entry stays
    EXPECT_EQ(r[0].key.second, c.entradas[0].hora) << c.nombre;
  }
}

TEST(Trabajador, DuplicadoAportaSuMarcador) {
  const auto v = vivo(3);
  EntradaPartido a, b;
  a.e = entrada("A vs. B | 1", "20:00", v, {});
  b.e = entrada("A vs. B | 2", "20:00", v, {1});
  b.canales = {v->items[1]};
  b.ev.con_canal = true;
  RegistroMarcador m;
  m.estado = deportes::EstadoPartido::in;
  m.marcador = "2 - 1";
  b.m = m;
  b.ev.estado = relevancia::Estado::in;
  const auto r = inicio::plegar({a, b});
  ASSERT_EQ(r.size(), 1u);
  ASSERT_TRUE(r[0].m);
  EXPECT_EQ(r[0].m->marcador, "2 - 1");
  EXPECT_EQ(r[0].ev.estado, relevancia::Estado::ninguno);  // built before the fold, kept
  EXPECT_TRUE(r[0].ev.con_canal);
  EXPECT_EQ(ids(r[0].canales), std::vector<std::string>{"C1"});
  // A first record with its own scoreboard keeps it.
  a.m = RegistroMarcador{};
  a.m->marcador = "0 - 0";
  EXPECT_EQ(inicio::plegar({a, b})[0].m->marcador, "0 - 0");
}

TEST(Trabajador, CalculoConMarcadoresYCotaDeCache) {
  const auto v = vivo(4);
  inicio::Instantanea in;
  in.vivo = v;
  in.espn = std::make_shared<const std::vector<EntradaGuia>>(std::vector<EntradaGuia>{
      entrada("Colo-Colo vs. Universidad de Chile", "20:00", v, {0}), entrada("Audax vs. Everton", "23:00", v, {})});
  inicio::Fuentes f;
  int pedidos = 0;
  f.marcadores = [&](deportes::Fecha) {
    ++pedidos;
    RegistroMarcador m;
    m.evento = "Colo-Colo vs. Universidad de Chile";
    m.hora = "20:05";
    m.estado = deportes::EstadoPartido::in;
    m.marcador = "2 - 1";
    m.cara_a_cara = true;
    return std::vector<RegistroMarcador>{m};
  };
  f.ahora = [] { return 20 * 60 + 30; };
  struct Caso {
    std::size_t previas;  // entries already cached
    std::size_t despues;
  };
  // Two lookups per run: 2,998 + 2 stay; 2,999 + 2 pass the bound and empty the cache.
  for (const Caso c : {Caso{2998, 3000}, Caso{2999, 0}}) {
    inicio::CacheCanales cache;
    for (std::size_t i = 0; i < c.previas; ++i) cache[{0, 0, std::to_string(i), ""}] = {};
    const auto r = inicio::calcular(in, cache, f);
    EXPECT_EQ(cache.size(), c.despues);
    ASSERT_EQ(r.tarjetas.size(), 2u);
    const auto& vivo_ = *r.tarjetas[0];  // in play, with a channel: ranked first
    EXPECT_EQ(vivo_.e.evento, "Colo-Colo vs. Universidad de Chile");
    ASSERT_TRUE(vivo_.m);
    EXPECT_EQ(vivo_.ev.estado, relevancia::Estado::in);
    EXPECT_EQ(relevancia::nombre(vivo_.info.estado), "in");
    EXPECT_FALSE(r.tarjetas[1]->m);
    ASSERT_FALSE(r.hero.empty());
    EXPECT_EQ(r.hero[0].get(), r.tarjetas[0].get());  // the same objects
  }
  // Scoreboards down: records without one, defaults in the event.
  f.marcadores = [](deportes::Fecha) -> std::vector<RegistroMarcador> { throw std::runtime_error("caído"); };
  inicio::CacheCanales cache;
  const auto r = inicio::calcular(in, cache, f);
  ASSERT_EQ(r.tarjetas.size(), 2u);
  for (const auto& t : r.tarjetas) {
    EXPECT_FALSE(t->m);
    EXPECT_EQ(t->ev.estado, relevancia::Estado::ninguno);
    EXPECT_TRUE(t->ev.paises.empty());
  }
  // The cache answers the next run of the same list version; a new version misses.
  inicio::CacheCanales c2;
  inicio::calcular(in, c2, f);
  const auto antes = c2.size();
  inicio::calcular(in, c2, f);
  EXPECT_EQ(c2.size(), antes);
  in.vivo = vivo(4);
  in.espn = std::make_shared<const std::vector<EntradaGuia>>(std::vector<EntradaGuia>{entrada("Audax vs. Everton", "23:00", in.vivo, {})});
  inicio::calcular(in, c2, f);
  EXPECT_EQ(c2.size(), antes + 1);
}

// Two runs compare by what their matches hold, not by which objects hold it.
TEST(Trabajador, MismosPartidosPorValor) {
  const auto partido = [](const std::string& evento, const std::string& marcador) {
    auto p = std::make_shared<EntradaPartido>();
    p->key = {evento, "20:00"};
    p->e.evento = evento;
    p->m.emplace();
    p->m->marcador = marcador;
    p->info.nivel = 2;
    return inicio::Partido(p);
  };
  const std::vector<inicio::Partido> a{partido("A vs. B", "1 – 0"), partido("C vs. D", "")};
  struct Caso {
    std::vector<inicio::Partido> b;
    bool igual;
  };
  for (const auto& [b, igual] : std::vector<Caso>{
           {{partido("A vs. B", "1 – 0"), partido("C vs. D", "")}, true},
           {a, true},
           {{partido("A vs. B", "2 – 0"), partido("C vs. D", "")}, false},
           {{partido("C vs. D", ""), partido("A vs. B", "1 – 0")}, false},
           {{partido("A vs. B", "1 – 0")}, false},
           {{}, false},
       })
    EXPECT_EQ(inicio::mismos_partidos(a, b), igual) << b.size();
  auto otro_nivel = std::make_shared<EntradaPartido>(*a[1]);
  otro_nivel->info.nivel = 3;
  EXPECT_FALSE(inicio::mismos_partidos(a, {a[0], otro_nivel}));
  // A minute later each match is a minute nearer its start: the same matches.
  auto mas_cerca = std::make_shared<EntradaPartido>(*a[1]);
  mas_cerca->info.clave.cercania -= 1;
  EXPECT_TRUE(inicio::mismos_partidos(a, {a[0], mas_cerca}));
}

TEST(Corridas, PedidosPendientesYFallo) {
  inicio::Corridas c;
  EXPECT_FALSE(c.pedir(false));  // signed out: nothing
  EXPECT_FALSE(c.trabajando);
  EXPECT_TRUE(c.pedir(true));
  for (int i = 0; i < 3; ++i) EXPECT_FALSE(c.pedir(true));
  EXPECT_TRUE(c.pendiente);
  auto f = c.ok(true, true);
  EXPECT_TRUE(f.guardar);
  EXPECT_TRUE(f.otra);  // exactly one more
  EXPECT_FALSE(c.pendiente);

  // The home left meanwhile: the extra run is dropped with the request.
  ASSERT_TRUE(c.pedir(true));
  c.pedir(true);
  f = c.ok(true, false);
  EXPECT_FALSE(f.otra);
  EXPECT_FALSE(c.pendiente);

  // A late result of another session is not kept.
  ASSERT_TRUE(c.pedir(true));
  EXPECT_FALSE(c.ok(false, true).guardar);

  // A failure keeps the request for the next good run.
  ASSERT_TRUE(c.pedir(true));
  c.pedir(true);
  EXPECT_FALSE(c.err());  // data exist: nothing to show
  EXPECT_TRUE(c.pendiente);
  ASSERT_TRUE(c.pedir(true));
  EXPECT_TRUE(c.ok(true, true).otra);
}

TEST(Corridas, ElFalloSeBorraConUnaCorridaBuena) {
  inicio::Corridas c;
  ASSERT_TRUE(c.pedir(true));
  EXPECT_TRUE(c.err());  // the first run failed: the failure shows
  EXPECT_TRUE(c.fallo);
  ASSERT_TRUE(c.pedir(true));
  EXPECT_FALSE(c.err());  // repeated, nothing new to paint
  EXPECT_TRUE(c.fallo);
  ASSERT_TRUE(c.pedir(true));
  c.ok(true, true);  // good, even without matches
  EXPECT_FALSE(c.fallo);
  ASSERT_TRUE(c.pedir(true));
  EXPECT_FALSE(c.err());
  EXPECT_FALSE(c.fallo);  // data exist now: an error keeps them
}

TEST(MarcadorCabe, FuentesYLineas) {
  // Font i draws a character (40 - 10 i) pixels wide on lines (50 - 10 i) pixels high.
  const auto medir = [](std::size_t i, std::string_view t) {
    return static_cast<int>(texto::longitud(t)) * (40 - 10 * static_cast<int>(i));
  };
  const auto linea = [](std::size_t i) { return 50 - 10 * static_cast<int>(i); };
  struct Caso {
    const char* texto;
    int ancho, alto;
    std::string esperado;
    std::size_t fuente;
  };
  const Caso casos[] = {
      {"2-1", 120, 124, "2-1", 0},                     // fits whole in the first
      {"6-4 3-6 7-6", 118, 124, "6-4\n3-6\n7-6", 1},   // 3 lines of 3: 90 wide, 120 high in font 1
      {"6-4 3-6 7-6", 80, 124, "6-4\n3-6\n7-6", 2},    // 60 wide, 90 high in font 2
      {"4 – 6", 118, 124, "4 – 6", 2},                 // one part: unchanged, first smaller font that fits
      {"4 – 6", 10, 10, "4 – 6", 3},                   // nothing fits: the last font
      {"10-9 9-10", 200, 40, "10-9\n9-10", 3},        // two lines fit only in the smallest
      {"10-9 9-10", 200, 39, "10-9 9-10", 2},          // too tall everywhere: whole, first font that fits
  };
  for (const auto& c : casos) {
    const auto [t, f] = inicio::marcador_cabe(c.texto, 4, medir, linea, c.ancho, c.alto);
    EXPECT_EQ(t, c.esperado) << c.texto << " " << c.ancho;
    EXPECT_EQ(f, c.fuente) << c.texto << " " << c.ancho;
  }
}

TEST(Vista, EstadosYTextos) {
  const auto v = vivo(5);
  EntradaPartido t;
  t.e = entrada("Colo-Colo vs. Everton", "21:00", v, {});
  t.info.estado = relevancia::Estado::pre;
  auto x = inicio::vista(t);
  EXPECT_EQ(x.badge, "21:00");
  EXPECT_EQ(x.sub, "Hoy 21:00");
  EXPECT_EQ(x.can_hero, "Sin señal en tu cuenta · mira la Guía");
  EXPECT_EQ(x.mid, "VS");
  EXPECT_TRUE(x.cara);
  EXPECT_EQ(x.nom1, "Colo-Colo");

  RegistroMarcador m;
  m.estado = deportes::EstadoPartido::in;
  m.marcador = "2 - 1";
  m.texto = "67'";
  m.cara_a_cara = true;
  m.nombre_local = "Colo-Colo";
  m.nombre_visita = "Everton";
  t.m = m;
  t.info.estado = relevancia::Estado::in;
  t.canales = {v->items[0], v->items[1], v->items[2], v->items[3]};
  x = inicio::vista(t);
  EXPECT_EQ(x.badge, "●  EN VIVO");
  EXPECT_EQ(x.badge_bg, "rojo");
  EXPECT_EQ(x.sub, "2 - 1 · 67'");
  EXPECT_EQ(x.mid, "2 - 1");
  EXPECT_EQ(x.can_hero, "Ver en: Canal 0 / Canal 1 / Canal 2");

  t.info.estado = relevancia::Estado::pre;
  t.info.fase = relevancia::Fase::por_comenzar;
  x = inicio::vista(t);
  EXPECT_EQ(x.badge, "POR COMENZAR");
  EXPECT_EQ(x.sub, "Por comenzar");  // no score before the start
  EXPECT_EQ(inicio::rec_clave(deportes::Fecha{std::chrono::year{2026} / 3 / 7}, "21:00", "A vs. B"),
            "2026-03-07|21:00|A vs. B");
}

}  // namespace
