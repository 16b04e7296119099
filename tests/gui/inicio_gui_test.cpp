// The home screen in the real window against the fake panel and the fake sports API: after the
// sign-in it shows skeletons, then the hero and the rows with the fake's matches and the
// account's films; clock ticks reconfigure items and never make new ones; leaving the home by
// signing out stops every clock. Rows refill their cards in place or make them again, without
// a Tcl command more; cards answer the pointer: hover, bell, click.
#include "perfiles/ventana/recordatorios.h"
#include "con_inicio.h"

#include "app/carpetas.h"
#include "app/config.h"
#include "app/constantes.h"
#include "app/ventana/app.h"
#include "catalogo/ventana/memoria.h"
#include "catalogo/ventana/navegacion.h"
#include "inicio/ventana/detalle.h"
#include "catalogo/ventana/sesion.h"
#include "deportes/hora_chile.h"
#include "deportes/relevancia.h"
#include "deportes/ventana/pagina_guia.h"
#include "fakes/api_deportes_falsa.h"
#include "fakes/xtream_falso.h"
#include "inicio/particulas.h"
#include "inicio/ventana/inicio.h"
#include "plataforma/reloj.h"
#include "reproduccion/ventana/controles.h"
#include "tk/tk.h"
#include "ui/escenas.h"
#include "ui/esqueleto.h"
#include "ui/lista.h"
#include "ui/pagina_browse.h"
#include "controles_por_dentro.h"
#include "gui/captura.h"
#include "gui/reloj_de_mediodia.h"
#include "ventana_medios.h"

#include <X11/Xlib.h>
#include <tk.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <cmath>
#include <chrono>
#include <functional>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <ctime>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

using nucleo::bombear_durante;
using nucleo::bombear_hasta;

namespace {

using nucleo::dibujado;
using nucleo::textos;
std::set<std::string> items(const std::string& cv) {
  std::set<std::string> r;
  for (const auto& id : tk::llamar({cv, "find", "all"}).elementos()) r.insert(id.str());
  return r;
}
std::string texto_item(const std::string& cv, int id) { return tk::llamar({cv, "itemcget", id, "-text"}).str(); }

class InicioApp : public con_inicio::ConInicio {
 protected:
  void SetUp() override {
    ConInicio::SetUp();
    x.programar("get_vod_streams",
                {.cuerpo = R"j([{"stream_id": 1, "name": "Matrix (1999)", "category_id": "1", "added": "300"},
                                {"stream_id": 2, "name": "Sin fecha", "category_id": "1"}])j"},
                fakes::Vez::siempre);
    // Slow until the test has seen the skeletons, however loaded the machine.
    api.demorar(std::chrono::milliseconds(8000));
    api.fijar(fakes::ruta_marcador("soccer/chi.1"), fakes::json(con_inicio::liga("2", "1")));
  }
  // The home with both the hero's match and the film row painted.
  bool lleno() {
    const auto& d = a->navegacion()->datos();
    return por_dentro().estado_hero == inicio::EstadoHero::partido && dibujado(por_dentro().cv, "Matrix (1999)") && !por_dentro().filas.at(inicio::Fila::en_vivo).cards.empty() &&
           d.at(Seccion::peliculas).cargado && d.at(Seccion::series).cargado && !por_dentro().corridas.trabajando;
  }

  // Scrolls the canvas so that its point (x, y) shows, and returns where it lies in the window.
  std::pair<int, int> a_ventana(double x, double y) {
    const std::string cv = por_dentro().cv;
    const int alto = tk::llamar({"winfo", "height", cv}).entero();
    double arriba = tk::llamar({cv, "canvasy", 0}).real();
    if (y < arriba + 20 || y > arriba + alto - 20) {
      const double total = std::max(por_dentro().total, alto);
      tk::llamar({cv, "yview", "moveto", std::max(0.0, (y - alto / 2.0) / total)});
      tk::actualizar();
      arriba = tk::llamar({cv, "canvasy", 0}).real();
    }
    return {static_cast<int>(x - tk::llamar({cv, "canvasx", 0}).real()), static_cast<int>(y - arriba)};
  }
  // The pointer really moves there, as a mouse moves it: the hover asks the display where
  // the pointer is, which a generated event would not have changed yet.
  void puntero(double x, double y) {
    const auto [wx, wy] = a_ventana(x, y);
    const int rx = tk::llamar({"winfo", "rootx", por_dentro().cv}).entero() + wx;
    const int ry = tk::llamar({"winfo", "rooty", por_dentro().cv}).entero() + wy;
    Display* d = XOpenDisplay(nullptr);
    ASSERT_TRUE(d);
    XWarpPointer(d, None, DefaultRootWindow(d), 0, 0, 0, 0, rx, ry);
    XCloseDisplay(d);
    ASSERT_TRUE(bombear_hasta([&] {
      const auto p = tk::llamar({"winfo", "pointerxy", por_dentro().cv}).elementos();
      return p.at(0).entero() == rx && p.at(1).entero() == ry;
    }, 5000));
  }
  void clic(double x, double y) {
    const auto [wx, wy] = a_ventana(x, y);
    tk::llamar({"event", "generate", por_dentro().cv, "<ButtonPress-1>", "-x", wx, "-y", wy});
    // A real release carries the pressed button in its state; the canvas counts on it.
    tk::llamar({"event", "generate", por_dentro().cv, "<ButtonRelease-1>", "-x", wx, "-y", wy, "-state", 256});
  }
  // How many screen pixels inside canvas item `id` are within 24 per channel of `color`
  // ("#rrggbb"), with the item scrolled into view.
  int pixeles_de(int id, const std::string& color) {
    const std::string cv = por_dentro().cv;
    const auto b = tk::llamar({cv, "bbox", id}).elementos();
    if (b.size() != 4) return 0;
    const auto [wx, wy] = a_ventana(b[0].real(), b[1].real());
    const int w = b[2].entero() - b[0].entero(), h = b[3].entero() - b[1].entero();
    tk::actualizar(true);
    const auto px = captura::pantalla(tk::llamar({"winfo", "rootx", cv}).entero() + wx,
                                      tk::llamar({"winfo", "rooty", cv}).entero() + wy, w, h);
    const unsigned long c = std::stoul(color.substr(1), nullptr, 16);
    int n = 0;
    for (unsigned long p : px) {
      bool cerca = true;
      for (int sh : {16, 8, 0})
        cerca = cerca && std::abs(static_cast<int>((p >> sh) & 0xFF) - static_cast<int>((c >> sh) & 0xFF)) <= 24;
      n += cerca;
    }
    return n;
  }
  std::array<double, 4> caja(const Inicio::TarjetaInicio& t) {
    const auto b = tk::llamar({por_dentro().cv, "bbox", t.ids.at(Inicio::RolTarjeta::fondo)}).elementos();
    return {b.at(0).real(), b.at(1).real(), b.at(2).real(), b.at(3).real()};
  }
  void clic_centro(const Inicio::TarjetaInicio& t) {
    const auto b = caja(t);
    clic((b[0] + b[2]) / 2, (b[1] + b[3]) / 2);
  }
  // Back on the home after an action left it.
  void volver() {
    a->navegacion()->ir(Seccion::inicio);
    ASSERT_TRUE(bombear_hasta([&] { return a->navegacion()->seccion() == Seccion::inicio && por_dentro().activo; }));
    tk::actualizar();
  }
  std::string estado() { return tk::llamar({"set", a->var_estado()}).str(); }
};

TEST_F(InicioApp, EsqueletosLuegoPartidosYPeliculas) {
  // As the home comes into view after the sign-in: skeletons in the hero and both match rows.
  entrar([&] {
    EXPECT_EQ(por_dentro().estado_hero, inicio::EstadoHero::cargando);
    for (const inicio::Fila k : {inicio::Fila::en_vivo, inicio::Fila::mas_tarde}) {
      const std::string_view palabra = inicio::etiqueta(k);
      EXPECT_TRUE(por_dentro().filas.at(k).esqueleto) << palabra;
      EXPECT_TRUE(por_dentro().filas.at(k).visible) << palabra;
      EXPECT_EQ(tk::llamar({por_dentro().cv, "find", "withtag", "esqueleto_" + std::string(palabra)}).elementos().size(), 25u) << palabra;
    }
  });
  const std::string cv = por_dentro().cv;
  EXPECT_EQ(tk::llamar({a->esqueleto()->arbol().h_cab() + ".textos.hola", "cget", "-text"}).str(), "Hola, kuvo");
  api.demorar(std::chrono::milliseconds(0));

  // Then the fake's matches and the account's films.
  ASSERT_TRUE(bombear_hasta([&] { return lleno(); }, 60000))
      << "hero " << static_cast<int>(por_dentro().estado_hero) << ", runs " << por_dentro().corridas.terminadas << "\n" << log();
  EXPECT_TRUE(tk::llamar({cv, "find", "withtag", "esqueleto_en_vivo"}).elementos().empty());
  EXPECT_FALSE(por_dentro().filas.at(inicio::Fila::en_vivo).esqueleto);
  std::set<std::string> vivos;
  for (const auto& t : por_dentro().filas.at(inicio::Fila::en_vivo).cards)
    if (t->item.partido) vivos.insert(t->item.partido->e.evento);
  EXPECT_EQ(vivos, (std::set<std::string>{"Colo-Colo vs. Everton", "Cobresal vs. Palestino"}));
  // A side the scoreboard gives no crest for takes the crest directory's.
  bool visto = false;
  for (const auto& t : por_dentro().filas.at(inicio::Fila::en_vivo).cards)
    if (t->item.partido && t->item.partido->e.evento == "Colo-Colo vs. Everton") {
      visto = true;
      inicio::EntradaPartido sin_marcador = *t->item.partido;
      sin_marcador.m.reset();
      const inicio::Vista v = por_dentro().vista(sin_marcador);
      EXPECT_TRUE(v.logo1.ends_with("/colo-colo.png")) << v.logo1;
      EXPECT_TRUE(v.logo2.ends_with("/everton-chile.png")) << v.logo2;
    }
  EXPECT_TRUE(visto);
  ASSERT_GE(por_dentro().hero.size(), 2u);
  const std::string titulo = texto_item(cv, por_dentro().h.titulo);
  EXPECT_EQ(titulo, por_dentro().hero[por_dentro().h_idx]->e.evento);
  EXPECT_TRUE(dibujado(cv, "Películas agregadas recientemente"));
  EXPECT_FALSE(dibujado(cv, "Sin fecha"));  // no date added: not among the newest

  // A score tick recomputes and repaints in place: no item is made or removed. (The pointer
  // stays off the hero, which would hold the rotation.)
  tk::llamar({"event", "generate", ".", "<Motion>", "-warp", 1, "-x", 0, "-y", 0});
  bombear_durante(300);
  const auto antes = items(cv);
  const int corridas = por_dentro().corridas.terminadas;
  por_dentro().tic_marc(por_dentro().gen);
  ASSERT_TRUE(bombear_hasta([&] { return por_dentro().corridas.terminadas > corridas && !por_dentro().corridas.trabajando; }));
  tk::actualizar();
  EXPECT_EQ(items(cv), antes);


  // A hero tick moves to the next match: its texts change, the rows' do not, nothing is made.
  std::vector<std::string> filas_antes;
  for (const auto& t : por_dentro().filas.at(inicio::Fila::en_vivo).cards)
    if (t->tipo == inicio::TipoTarjeta::partido) filas_antes.push_back(texto_item(cv, t->ids.at(Inicio::RolTarjeta::nombre)));
  const std::size_t idx = por_dentro().h_idx;
  por_dentro().tic_hero(por_dentro().gen);
  EXPECT_NE(por_dentro().h_idx, idx);
  EXPECT_EQ(texto_item(cv, por_dentro().h.titulo), por_dentro().hero[por_dentro().h_idx]->e.evento);
  EXPECT_NE(texto_item(cv, por_dentro().h.titulo), titulo);
  std::vector<std::string> filas_despues;
  for (const auto& t : por_dentro().filas.at(inicio::Fila::en_vivo).cards)
    if (t->tipo == inicio::TipoTarjeta::partido) filas_despues.push_back(texto_item(cv, t->ids.at(Inicio::RolTarjeta::nombre)));
  EXPECT_EQ(filas_despues, filas_antes);
  // With no placeholder left the pulse stops arming itself.
  por_dentro().tic_pulso(por_dentro().gen);
  EXPECT_EQ(items(cv), antes);
  EXPECT_TRUE(bombear_hasta([&] { return !por_dentro().job_pulso.pendiente(); }, 10000));

  // A resize lays the page out again with the same items.
  tk::llamar({"wm", "geometry", ".", "1100x800"});
  bombear_durante(400);
  EXPECT_EQ(items(cv), antes);

  // The hero's background is made again for a new height at the same width, and only then
  // (on a worker: the page waits for it only here).
  ASSERT_TRUE(bombear_hasta([&] { return !por_dentro().h_img_pedida; }));
  ASSERT_TRUE(por_dentro().h_img);
  const auto foto = por_dentro().h_img;
  por_dentro().fondo_hero();
  EXPECT_FALSE(por_dentro().h_img_pedida);
  EXPECT_EQ(por_dentro().h_img, foto);
  por_dentro().hero_h -= 40;
  por_dentro().fondo_hero();
  ASSERT_TRUE(bombear_hasta([&] { return !por_dentro().h_img_pedida; }));
  ASSERT_NE(por_dentro().h_img, foto);
  EXPECT_EQ(por_dentro().h_img->alto(), por_dentro().hero_h);
  // The page does not wait for a new one; one made while the home is away waits for the home
  // and is put as it shows, with no second making.
  const auto foto2 = por_dentro().h_img;
  por_dentro().hero_h -= 20;
  por_dentro().fondo_hero();
  EXPECT_TRUE(por_dentro().h_img_pedida);
  EXPECT_EQ(por_dentro().h_img, foto2);
  a->navegacion()->ir(Seccion::peliculas);
  ASSERT_TRUE(bombear_hasta([&] { return !por_dentro().h_img_pedida; }));
  EXPECT_EQ(por_dentro().h_img, foto2);
  volver();
  EXPECT_FALSE(por_dentro().h_img_pedida);
  ASSERT_NE(por_dentro().h_img, foto2);
  EXPECT_EQ(por_dentro().h_img->alto(), por_dentro().hero_h);

  // A tick that brings the same matches within the same minute draws nothing; a change of what
  // the rows show (here the home's mode) draws them again.
  const auto tic = [&] {
    const int n = por_dentro().corridas.terminadas;
    por_dentro().tic_marc(por_dentro().gen);
    return bombear_hasta([&] { return por_dentro().corridas.terminadas > n && !por_dentro().corridas.trabajando; });
  };
  bool mismo_minuto = false;
  for (int intento = 0; intento < 3 && !mismo_minuto; ++intento) {
    ASSERT_TRUE(tic());  // draws if the minute turned since the last drawing
    const int minuto = hora_chile::minutos(), repintados = por_dentro().repintados;
    ASSERT_TRUE(tic());
    mismo_minuto = hora_chile::minutos() == minuto;
    if (mismo_minuto) {
      EXPECT_EQ(por_dentro().repintados, repintados);
    }
  }
  EXPECT_TRUE(mismo_minuto);
  const int repintados = por_dentro().repintados;
  a->cfg()->set("modo_inicio", "Equilibrado");
  ASSERT_TRUE(tic());
  EXPECT_EQ(por_dentro().repintados, repintados + 1);
  EXPECT_EQ(log().find("Error"), std::string::npos) << log();
}

// The 30 s refresh draws the match rows again only when the clock changes what they show: a
// minute that turns no bell on or off and lets no match be watched sooner draws nothing; the
// minute a match starts does.
TEST_F(InicioApp, UnMinutoQueNoCambiaNadaNoSeDibuja) {
  api.demorar(std::chrono::milliseconds(0));
  entrar();
  ASSERT_TRUE(bombear_hasta([&] { return lleno(); }, 60000));
  const auto tic = [&] {
    const int n = por_dentro().corridas.terminadas;
    por_dentro().tic_marc(por_dentro().gen);
    return bombear_hasta([&] { return por_dentro().corridas.terminadas > n && !por_dentro().corridas.trabajando; });
  };
  ASSERT_TRUE(tic());
  const int repintados = por_dentro().repintados;
  // Noon and a minute: the test's matches lie hours away.
  mediodia::desplazamiento() += 60;
  ASSERT_TRUE(tic());
  EXPECT_EQ(por_dentro().repintados, repintados) << "a minute that changes nothing drawn";

  // The clock reaches the start of a match still to come.
  std::optional<int> inicio;
  for (const auto& t : *por_dentro().tarjetas)
    if (por_dentro().vista(*t).estado == relevancia::Estado::pre)
      if (auto m = relevancia::minutos(t->e.hora); m && *m > hora_chile::minutos()) inicio = std::min(inicio.value_or(*m), *m);
  ASSERT_TRUE(inicio) << "no match still to come";
  mediodia::desplazamiento() += (*inicio - hora_chile::minutos()) * 60.0 + 30;
  ASSERT_TRUE(tic());
  EXPECT_GT(por_dentro().repintados, repintados) << "the minute a match starts";
  EXPECT_EQ(log().find("Error"), std::string::npos) << log();
}

TEST_F(InicioApp, CerrarSesionDetieneLosRelojes) {
  api.demorar(std::chrono::milliseconds(0));
  entrar();
  ASSERT_TRUE(bombear_hasta([&] { return lleno(); }, 60000));
  EXPECT_TRUE(ini().relojes_armados());
  const int gen = por_dentro().gen;
  a->sesion()->cerrar_sesion();
  ASSERT_TRUE(bombear_hasta([&] { return a->navegacion()->seccion() == Seccion::conexion; }));
  EXPECT_FALSE(por_dentro().activo);
  EXPECT_FALSE(ini().relojes_armados());
  EXPECT_GT(por_dentro().gen, gen);
  // A stale step does nothing and arms nothing again.
  por_dentro().tic_hero(gen);
  por_dentro().tic_marc(gen);
  por_dentro().tic_pulso(gen);
  EXPECT_FALSE(ini().relojes_armados());
  bombear_durante(1000);
  EXPECT_FALSE(ini().relojes_armados());
  EXPECT_EQ(log().find("Error"), std::string::npos) << log();
}


// ---------------------------------------------------------------------------------------------
// Theme scene, particles and the hovered card's adornment

class InicioEscena : public InicioApp {
 protected:
  // Signs in on `tema` and waits for the full home with its scene and particles.
  void entrar_con_tema(const std::string& tema) {
    std::ofstream(app::CONFIG_FILE) << R"({"tema": ")" << tema << R"("})";
    api.demorar(std::chrono::milliseconds(0));
    entrar();
    ASSERT_EQ(a->tema(), tema);
    ASSERT_TRUE(
        bombear_hasta([&] { return lleno() && por_dentro()._part.size() == 30u && !con_etiqueta("ambiente").empty(); }, 60000))
        << log();
  }
  std::vector<std::string> con_etiqueta(const std::string& tag) {
    std::vector<std::string> r;
    for (const auto& id : tk::llamar({por_dentro().cv, "find", "withtag", tag}).elementos()) r.push_back(id.str());
    return r;
  }
  std::vector<double> coords(int id) {
    std::vector<double> r;
    for (const auto& v : tk::llamar({por_dentro().cv, "coords", id}).elementos()) r.push_back(v.real());
    return r;
  }
  std::vector<std::vector<double>> posiciones() {
    std::vector<std::vector<double>> r;
    for (const auto& p : por_dentro()._part) r.push_back(coords(p.item));
    return r;
  }
  // The user is active on the home: the program has the focus, no key was pressed lately and
  // the pointer moved just now (which wakes a clock that slept).
  void usuario_activo() {
    tk::llamar({"focus", "-force", por_dentro().cv});
    tk::llamar({"event", "generate", ".", "<Motion>", "-x", 1, "-y", 1});
    ControlesPorDentro::ultima_tecla(*a->controles()) = 0.0;
    ControlesPorDentro::ultima_actividad(*a->controles()) = plataforma::segundos_epoca();
  }
  // Stamped ahead of the clock, the key stays recent however long a loaded machine stalls
  // before the next tick.
  void tecla_reciente() { ControlesPorDentro::ultima_tecla(*a->controles()) = plataforma::segundos_epoca() + 60; }
  // Whether the particles move within `ms` while `cada_vez` keeps the conditions.
  bool se_mueven(int ms, const std::function<void()>& cada_vez) {
    const auto antes = posiciones();
    return bombear_hasta([&] {
      cada_vez();
      return posiciones() != antes;
    }, ms);
  }
  // The pointer at canvas point (x, y) of the home, or far from every card.
  void puntero_en(double x, double y) {
    const double vy = tk::llamar({por_dentro().cv, "canvasy", 0}).real();
    tk::llamar({"event", "generate", por_dentro().cv, "<Motion>", "-warp", 1, "-x", static_cast<int>(x),
                "-y", static_cast<int>(y - vy)});
    tk::actualizar();
  }
  void puntero_fuera() {
    tk::llamar({"event", "generate", ".", "<Motion>", "-warp", 1, "-x", 2, "-y", 2});
    tk::actualizar();
  }
  std::vector<double> caja(int id) {
    std::vector<double> r;
    for (const auto& v : tk::llamar({por_dentro().cv, "bbox", id}).elementos()) r.push_back(v.real());
    return r;
  }
};

TEST_F(InicioEscena, EscenaDetrasYParticulasQueSoloSeMuevenEnReposo) {
  entrar_con_tema("apocalipsis");
  const std::string cv = por_dentro().cv;

  // The scene piece is the lowest item, the 30 particles right above it, all disabled.
  const auto todos = tk::llamar({cv, "find", "all"}).elementos();
  ASSERT_GT(todos.size(), 31u);
  ASSERT_EQ(con_etiqueta("ambiente").size(), 1u);
  EXPECT_EQ(todos[0].str(), con_etiqueta("ambiente")[0]);
  EXPECT_EQ(tk::llamar({cv, "itemcget", todos[0], "-state"}).str(), "disabled");
  for (std::size_t i = 0; i < 30; ++i) {
    EXPECT_EQ(todos[i + 1].entero(), por_dentro()._part[i].item) << i;
    EXPECT_EQ(tk::llamar({cv, "itemcget", todos[i + 1], "-state"}).str(), "disabled");
  }
  // "sangre": every third particle is a 5 × 13 drop in the first colour falling 2.6 px a tick.
  for (std::size_t i = 0; i < 30; ++i) {
    const auto xy = coords(por_dentro()._part[i].item);
    const std::string fill = tk::llamar({cv, "itemcget", por_dentro()._part[i].item, "-fill"}).str();
    if (i % 3 == 0) {
      EXPECT_EQ(fill, "#9E0E16") << i;
      EXPECT_NEAR(xy[3] - xy[1], 13, 1e-6) << i;
      EXPECT_DOUBLE_EQ(por_dentro()._part[i].v, 2.6);
    } else {
      EXPECT_EQ(fill, "#6B6261") << i;
      EXPECT_NEAR(xy[3] - xy[1], 4, 1e-6) << i;
    }
  }

  // A new layout, a repainted hero or a second scene pass keeps the same particles.
  const auto ids = por_dentro()._part;
  ini().ambiente();
  por_dentro().layout();
  ASSERT_EQ(por_dentro()._part.size(), ids.size());
  for (std::size_t i = 0; i < ids.size(); ++i) EXPECT_EQ(por_dentro()._part[i].item, ids[i].item);
  EXPECT_EQ(tk::llamar({cv, "find", "all"}).elementos()[0].str(), con_etiqueta("ambiente")[0]);

  // Active on the home: they move.
  ASSERT_TRUE(se_mueven(5000, [&] { usuario_activo(); }));

  // Each of these stops them where they are, and lifting it lets them go on. Still, their
  // clock sleeps, unless only a recent key holds them (that one ends by itself).
  struct Caso {
    const char* que;
    std::function<void()> poner, quitar;
    bool duerme;
  };
  const Caso casos[] = {
      {"tecla reciente", [&] { tecla_reciente(); }, [] {}, false},
      {"20 s sin actividad", [&] { ControlesPorDentro::ultima_actividad(*a->controles()) = plataforma::segundos_epoca() - 25; }, [] {}, true},
      {"inicio oculto", [&] { if (a->navegacion()->seccion() == Seccion::inicio) a->navegacion()->ir(Seccion::vivo); },
       [&] { a->navegacion()->ir(Seccion::inicio); }, true},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.que);
    usuario_activo();
    c.poner();
    bombear_hasta([&] {
      usuario_activo();
      c.poner();
      return false;
    }, 300);
    EXPECT_FALSE(se_mueven(900, [&] {
      usuario_activo();
      c.poner();
    }));
    // Left alone for a tick's time, the clock stops asking.
    c.poner();
    bombear_durante(400);
    EXPECT_EQ(por_dentro().job_part.pendiente(), !c.duerme);
    c.quitar();
    EXPECT_TRUE(se_mueven(5000, [&] { usuario_activo(); }));
  }

  // Animation off: no particle is left, yet the clock goes on; on again: the same particles
  // as the first build, item for item, wherever they had drifted to.
  a->cfg()->set("anim_tema", false);
  ini().ambiente();
  EXPECT_TRUE(con_etiqueta("particulas").empty());
  EXPECT_TRUE(por_dentro()._part.empty());
  EXPECT_TRUE(por_dentro().job_part.pendiente());
  a->cfg()->set("anim_tema", true);
  ini().ambiente();
  ASSERT_EQ(por_dentro()._part.size(), 30u);
  const ui::Escena* esc = ui::escena("apocalipsis");
  ASSERT_NE(esc, nullptr);
  const auto esperadas = particulas::generar(esc->part, esc->colores,
                                             particulas::extension(tk::llamar({"winfo", "width", cv}).entero(),
                                                                   tk::llamar({"winfo", "height", cv}).entero()));
  for (std::size_t i = 0; i < 30; ++i) {
    EXPECT_EQ(coords(por_dentro()._part[i].item), esperadas[i].f.xy) << i;
    EXPECT_EQ(por_dentro()._part[i].v, esperadas[i].v) << i;
  }

  // Stars (built again under another theme) stand still and twinkle while the user is active,
  // between hidden and their disabled state, and keep whatever state they have otherwise.
  ui::poner_tema("galaxia");
  a->cfg()->set("anim_tema", false);
  ini().ambiente();
  a->cfg()->set("anim_tema", true);
  ini().ambiente();
  ASSERT_EQ(por_dentro()._part.size(), 30u);
  const auto estados = [&] {
    std::vector<std::string> r;
    for (const auto& p : por_dentro()._part) r.push_back(tk::llamar({cv, "itemcget", p.item, "-state"}).str());
    return r;
  };
  const auto quietas = posiciones();
  std::set<std::string> vistos;
  ASSERT_TRUE(bombear_hasta([&] {
    usuario_activo();
    const auto ahora = estados();
    vistos.insert(ahora.begin(), ahora.end());
    return vistos.contains("hidden") && std::count(ahora.begin(), ahora.end(), "hidden") < 30;
  }, 10000));
  EXPECT_EQ(vistos, (std::set<std::string>{"disabled", "hidden"}));
  EXPECT_EQ(posiciones(), quietas);
  tecla_reciente();
  bombear_durante(300);
  const auto fijos = estados();
  bombear_hasta([&] {
    tecla_reciente();
    return false;
  }, 1500);
  EXPECT_EQ(estados(), fijos);
  EXPECT_EQ(log().find("Error"), std::string::npos) << log();
}

TEST_F(InicioEscena, LaTarjetaBajoElPunteroLlevaElAdornoDelTema) {
  entrar_con_tema("apocalipsis");
  const auto& fila = por_dentro().filas.at(inicio::Fila::en_vivo);
  ASSERT_GE(fila.cards.size(), 2u);
  const int bg_a = fila.cards[0]->ids.at(Inicio::RolTarjeta::fondo), bg_b = fila.cards[1]->ids.at(Inicio::RolTarjeta::fondo);
  puntero_fuera();

  // The style follows the theme of the moment; a theme without a scene draws nothing.
  struct Caso {
    const char* tema;
    std::size_t items;
  };
  const Caso casos[] = {{"grafito", 0}, {"boca", 2}, {"apocalipsis", 11}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.tema);
    ui::poner_tema(c.tema);
    const auto ca = caja(bg_a);
    ASSERT_EQ(ca.size(), 4u);
    puntero_en((ca[0] + ca[2]) / 2, (ca[1] + ca[3]) / 2);
    if (c.items == 0) bombear_durante(300);
    else EXPECT_TRUE(bombear_hasta([&] { return con_etiqueta("adorno").size() == c.items; }));
    EXPECT_EQ(con_etiqueta("adorno").size(), c.items);
    for (const auto& id : con_etiqueta("adorno"))
      EXPECT_EQ(tk::llamar({por_dentro().cv, "itemcget", id, "-state"}).str(), "disabled");
    puntero_fuera();
    EXPECT_TRUE(bombear_hasta([&] { return con_etiqueta("adorno").empty(); }));
  }

  // On the first card: the band runs along its top edge, 10 px in from each side.
  const auto ca = caja(bg_a);
  puntero_en((ca[0] + ca[2]) / 2, (ca[1] + ca[3]) / 2);
  ASSERT_TRUE(bombear_hasta([&] { return con_etiqueta("adorno").size() == 11u; }));
  const auto banda = coords(std::stoi(con_etiqueta("adorno")[0]));
  EXPECT_EQ(banda, (std::vector<double>{ca[0] + 10, ca[1], ca[2] - 10, ca[1] + 4}));
  EXPECT_EQ(tk::llamar({por_dentro().cv, "itemcget", con_etiqueta("adorno")[0], "-fill"}).str(), "#9E0E16");

  // The pointer over the longest drip still counts as over the card.
  puntero_en(ca[0] + 0.3 * (ca[2] - ca[0]), ca[1] + 12);
  bombear_durante(200);
  EXPECT_EQ(con_etiqueta("adorno").size(), 11u);
  EXPECT_EQ(coords(std::stoi(con_etiqueta("adorno")[0])), banda);

  // Straight onto the second card: only its adornment is left.
  const auto cb = caja(bg_b);
  puntero_en((cb[0] + cb[2]) / 2, (cb[1] + cb[3]) / 2);
  ASSERT_TRUE(bombear_hasta([&] {
    const auto ad = con_etiqueta("adorno");
    return !ad.empty() && coords(std::stoi(ad[0]))[0] == cb[0] + 10;
  }, 3000));
  EXPECT_EQ(con_etiqueta("adorno").size(), 11u);
  puntero_fuera();
  EXPECT_TRUE(bombear_hasta([&] { return con_etiqueta("adorno").empty(); }));
  EXPECT_EQ(log().find("Error"), std::string::npos) << log();
}

TEST_F(InicioEscena, UnErrorDeUnPasoNoDetieneLasParticulas) {
  entrar_con_tema("reinos");
  const std::string cv = por_dentro().cv;
  ASSERT_TRUE(se_mueven(5000, [&] { usuario_activo(); }));

  // A tick whose canvas calls fail (the canvas command is away for a moment): the error is
  // logged, and the clock is armed again.
  usuario_activo();
  tk::llamar({"rename", cv, cv + "_fuera"});
  EXPECT_NO_THROW(por_dentro().part_tic());
  tk::llamar({"rename", cv + "_fuera", cv});
  EXPECT_TRUE(por_dentro().job_part.pendiente());
  EXPECT_NE(log().find("invalid command name"), std::string::npos) << log();

  // And the particles go on moving on the following ticks.
  EXPECT_TRUE(se_mueven(5000, [&] { usuario_activo(); }));
}

std::size_t comandos_tcl() { return tk::llamar({"info", "commands", "::kuvo::*"}).elementos().size(); }

std::string hora_mas(int minutos) {
  const int m = hora_chile::minutos() + minutos;
  char b[32];
  std::snprintf(b, sizeof b, "%02d:%02d", m / 60, m % 60);
  return b;
}

TEST_F(InicioApp, FilaSeRellenaEnSitioOSeHaceDeNuevo) {
  api.demorar(std::chrono::milliseconds(0));
  entrar();
  ASSERT_TRUE(bombear_hasta([&] { return lleno(); }, 60000));
  por_dentro().job_marc.cancelar();  // no scores refresh in between
  const std::string cv = por_dentro().cv;
  Inicio::FilaInicio& f = por_dentro().filas.at(inicio::Fila::en_vivo);
  const auto cards = f.cards;
  ASSERT_EQ(cards.size(), 3u);
  EXPECT_EQ(cards.back()->key, "__todos__");
  EXPECT_EQ(cards.back()->tag, "fila_en_vivo_todos");
  std::vector<Inicio::ItemFila> lista;
  for (const auto& t : cards)
    if (t->tipo == inicio::TipoTarjeta::partido) lista.push_back(t->item);
  const std::size_t n_fila = tk::llamar({cv, "find", "withtag", "fila_en_vivo"}).elementos().size();

  // The same matches with a new score: no canvas item is made or deleted, the cards stay and
  // show the new score.
  const auto antes = items(cv);
  auto nuevo = std::make_shared<inicio::EntradaPartido>(*lista[0].partido);
  ASSERT_TRUE(nuevo->m);
  nuevo->m->marcador = "5 - 4";
  auto con_goles = lista;
  con_goles[0].partido = nuevo;
  por_dentro().poner_fila(inicio::Fila::en_vivo, con_goles, true);
  tk::actualizar();
  EXPECT_EQ(items(cv), antes);
  EXPECT_EQ(f.cards, cards);
  EXPECT_EQ(texto_item(cv, cards[0]->ids.at(Inicio::RolTarjeta::centro)), "5 - 4");
  EXPECT_NE(texto_item(cv, cards[0]->ids.at(Inicio::RolTarjeta::estado)).find("5 - 4"), std::string::npos);
  por_dentro().poner_fila(inicio::Fila::en_vivo, con_goles, true);
  EXPECT_EQ(items(cv), antes);

  // Another order: the row is made again; the old cards are dropped.
  const std::vector<Inicio::ItemFila> al_reves(lista.rbegin(), lista.rend());
  por_dentro().poner_fila(inicio::Fila::en_vivo, al_reves, true);
  ASSERT_EQ(f.cards.size(), 3u);
  EXPECT_EQ(f.cards[0]->key, lista[1].key);
  EXPECT_EQ(f.cards[0]->tag, "fila_en_vivo_0");
  for (const auto& t : cards) EXPECT_FALSE(t->vivo);
  EXPECT_NE(items(cv), antes);
  EXPECT_EQ(tk::llamar({cv, "find", "withtag", "fila_en_vivo"}).elementos().size(), n_fila);

  // Ten rebuilds make no Tcl command and no binding line.
  const std::size_t comandos = comandos_tcl();
  const std::string enlace = tk::llamar({cv, "bind", "fila_en_vivo_0", "<Button-1>"}).str();
  for (int i = 0; i < 10; ++i) por_dentro().poner_fila(inicio::Fila::en_vivo, i % 2 ? al_reves : lista, true);
  EXPECT_EQ(comandos_tcl(), comandos);
  EXPECT_EQ(tk::llamar({cv, "bind", "fila_en_vivo_0", "<Button-1>"}).str(), enlace);
  EXPECT_EQ(tk::llamar({cv, "find", "withtag", "fila_en_vivo"}).elementos().size(), n_fila);

  // A long row keeps its slide across a rebuild; a short one goes back to its first card.
  std::vector<Inicio::ItemFila> larga;
  for (int i = 0; i < 10; ++i) {
    Inicio::ItemFila it = lista[0];
    it.key = "p" + std::to_string(i);
    larga.push_back(it);
  }
  por_dentro().poner_fila(inicio::Fila::en_vivo, larga, true);
  por_dentro().layout();
  ASSERT_LT(f.desliz_tope, -300);
  tk::llamar({cv, "move", f.tag, -300, 0});
  f.desliz = -300;
  f.desliz_exacto = -300.0;
  std::rotate(larga.begin(), larga.begin() + 1, larga.end());
  por_dentro().poner_fila(inicio::Fila::en_vivo, larga, true);
  EXPECT_EQ(f.desliz, -300);
  EXPECT_EQ(por_dentro().xy(*f.cards[0]).first, por_dentro().m - 300);
  EXPECT_EQ(por_dentro().xy(*f.cards[1]).first - por_dentro().xy(*f.cards[0]).first, f.cards[0]->w + por_dentro().gap);
  por_dentro().poner_fila(inicio::Fila::en_vivo, lista, true);
  EXPECT_EQ(f.desliz, 0);
  EXPECT_EQ(f.desliz_exacto, 0.0);
  EXPECT_EQ(por_dentro().xy(*f.cards[0]).first, por_dentro().m);

  // An empty live row keeps its notice, 28 pixels high; out of the sports mode it goes.
  por_dentro().poner_fila(inicio::Fila::en_vivo, {}, true);
  EXPECT_TRUE(f.cards.empty());
  EXPECT_TRUE(f.visible);
  EXPECT_EQ(f.h, 28);
  EXPECT_EQ(tk::llamar({cv, "itemcget", f.item_vacio, "-state"}).str(), "normal");
  EXPECT_TRUE(tk::llamar({cv, "find", "withtag", "fila_en_vivo"}).elementos().empty());
  por_dentro().poner_fila(inicio::Fila::en_vivo, {}, false);
  EXPECT_FALSE(f.visible);
  EXPECT_EQ(tk::llamar({cv, "itemcget", f.item_vacio, "-state"}).str(), "hidden");
  EXPECT_EQ(log().find("Error"), std::string::npos) << log();
}

TEST_F(InicioApp, ClicEnPartidoVerTodosYPelicula) {
  api.demorar(std::chrono::milliseconds(0));
  entrar();
  ASSERT_TRUE(bombear_hasta([&] { return lleno(); }, 60000));
  por_dentro().job_marc.cancelar();
  const auto& vivo = por_dentro().filas.at(inicio::Fila::en_vivo).cards;
  // A match without a channel in the account opens the guide.
  Inicio::Tarjeta sin_senal;
  for (const auto& t : vivo)
    if (t->tipo == inicio::TipoTarjeta::partido && t->item.partido->canales.empty()) sin_senal = t;
  ASSERT_TRUE(sin_senal);
  clic_centro(*sin_senal);
  EXPECT_EQ(a->navegacion()->seccion(), Seccion::guia);
  ASSERT_NO_FATAL_FAILURE(volver());

  // So does the see-all card.
  ASSERT_EQ(por_dentro().filas.at(inicio::Fila::en_vivo).cards.back()->tipo, inicio::TipoTarjeta::todos);
  clic_centro(*por_dentro().filas.at(inicio::Fila::en_vivo).cards.back());
  EXPECT_EQ(a->navegacion()->seccion(), Seccion::guia);
  ASSERT_NO_FATAL_FAILURE(volver());

  // A film's cover opens its detail card.
  ASSERT_FALSE(por_dentro().filas.at(inicio::Fila::peliculas).cards.empty());
  const Inicio::Tarjeta peli = por_dentro().filas.at(inicio::Fila::peliculas).cards[0];
  EXPECT_EQ(peli->key, "vod:1");
  EXPECT_EQ(texto_item(por_dentro().cv, peli->ids.at(Inicio::RolTarjeta::nombre)), "Matrix (1999)");
  EXPECT_FALSE(a->detalle()->item_abierto());
  clic_centro(*peli);
  ASSERT_TRUE(a->detalle()->item_abierto());
  EXPECT_EQ((*a->detalle()->item_abierto())["id"], "1");
  EXPECT_EQ(log().find("Error"), std::string::npos) << log();
}

// The match cards show the crests of our own drawings that the guide shows for the same
// teams, not the placeholder shield.
TEST_F(InicioApp, LasTarjetasDePartidoMuestranLosEscudos) {
  api.demorar(std::chrono::milliseconds(0));
  entrar();
  ASSERT_TRUE(bombear_hasta([&] { return lleno(); }, 60000));
  const std::string cv = por_dentro().cv;
  const auto& cards = por_dentro().filas.at(inicio::Fila::en_vivo).cards;
  ASSERT_FALSE(cards.empty());
  const std::string url = a->guia()->buscar_escudo("Colo-Colo", "Everton");
  ASSERT_TRUE(url.starts_with("file://")) << url;
  for (const auto& t : cards) {
    if (t->tipo != inicio::TipoTarjeta::partido) continue;
    for (std::size_t n = 0; n < Inicio::LADOS.size(); ++n) {
      EXPECT_TRUE(t->fotos[Inicio::LADOS[n].escudo]) << t->key << " side " << n + 1;
      EXPECT_EQ(tk::llamar({cv, "itemcget", t->ids.at(Inicio::LADOS[n].siglas), "-state"}).str(), "hidden")
          << t->key << ": no placeholder shield";
    }
  }
}

// Whether Tk must read the screen back each time it draws the photo: some pixel neither fully
// shown nor clear.
bool alfa_parcial(const std::string& foto) {
  Tk_PhotoHandle ph = Tk_FindPhoto(tk::interp(), foto.c_str());
  if (!ph) return false;
  Tk_PhotoImageBlock b;
  Tk_PhotoGetImage(ph, &b);
  for (int y = 0; y < b.height; ++y)
    for (int x = 0; x < b.width; ++x) {
      const unsigned char al = b.pixelPtr[y * b.pitch + x * b.pixelSize + b.offset[3]];
      if (al != 0 && al != 255) return true;
    }
  return false;
}

// The hero's rotation redraws only pictures that need no reading back of the screen: its
// crests and league logo come blended over what lies under them, and the background's soft
// corners are pieces of their own, which a change inside the hero does not reach.
TEST_F(InicioApp, LaRotacionDelHeroNoLeeLaPantalla) {
  api.demorar(std::chrono::milliseconds(0));
  entrar();
  ASSERT_TRUE(bombear_hasta([&] { return lleno(); }, 60000));
  // The background and its corners are made on a worker: on a busy machine after the rest.
  ASSERT_TRUE(bombear_hasta([&] { return por_dentro().h_img && !por_dentro().h_img_pedida; }, 60000));
  const std::string cv = por_dentro().cv;
  std::set<std::string> esquinas;
  for (int i = 0; i < 4; ++i) esquinas.insert(tk::llamar({cv, "itemcget", por_dentro().h.esquinas.at(static_cast<std::size_t>(i)), "-image"}).str());
  const int suaves = static_cast<int>(std::count_if(esquinas.begin(), esquinas.end(), alfa_parcial));
  EXPECT_EQ(suaves, 4) << "the background's corners keep their soft edge";
  ASSERT_GE(por_dentro().hero.size(), 2u);
  int escudos = 0;
  for (std::size_t vuelta = 0; vuelta < por_dentro().hero.size(); ++vuelta) {
    // The crests come in the background: the match is shown again when they have.
    bombear_durante(500);
    for (const auto& id : tk::llamar({cv, "find", "withtag", "hero"}).elementos()) {
      if (tk::llamar({cv, "type", id}).str() != "image" || tk::llamar({cv, "itemcget", id, "-state"}).str() == "hidden")
        continue;
      const std::string foto = tk::llamar({cv, "itemcget", id, "-image"}).str();
      if (esquinas.contains(foto)) continue;
      EXPECT_FALSE(alfa_parcial(foto)) << "match " << vuelta << ", item " << id.str() << ": " << foto;
      escudos += tk::llamar({"image", "width", foto}).entero() > 1 && id.entero() != por_dentro().h.fondo;
    }
    por_dentro().tic_hero(por_dentro().gen);
  }
  EXPECT_GT(escudos, 0) << "no crest was shown";
}

// The rotation holds while the pointer rests on the hero, which the canvas learns from the
// pointer's own events; a page scrolled under a still pointer, or a pointer gone, lets it go on.
TEST_F(InicioApp, ElHeroSeDetieneBajoElPunteroSinPreguntarALaPantalla) {
  api.demorar(std::chrono::milliseconds(0));
  entrar();
  ASSERT_TRUE(bombear_hasta([&] { return lleno(); }, 60000));
  ASSERT_GE(por_dentro().hero.size(), 2u);
  const auto hb = por_dentro().h.fondo;
  const auto b = tk::llamar({por_dentro().cv, "bbox", hb}).elementos();
  ASSERT_EQ(b.size(), 4u);
  ASSERT_NO_FATAL_FAILURE(puntero((b[0].real() + b[2].real()) / 2, b[1].real() + 40));
  bombear_durante(200);
  std::size_t idx = por_dentro().h_idx;
  por_dentro().tic_hero(por_dentro().gen);
  EXPECT_EQ(por_dentro().h_idx, idx) << "the pointer on the hero holds it";

  // The page scrolls down; the pointer stays where it was, now over the rows.
  const std::string cv = por_dentro().cv;
  tk::llamar({cv, "yview", "moveto", 0.5});
  tk::actualizar();
  if (tk::llamar({cv, "canvasy", 0}).real() > 60) {
    por_dentro().tic_hero(por_dentro().gen);
    EXPECT_NE(por_dentro().h_idx, idx) << "scrolled away from under the pointer";
    idx = por_dentro().h_idx;
  }
  tk::llamar({cv, "yview", "moveto", 0});
  tk::actualizar();
  por_dentro().tic_hero(por_dentro().gen);
  EXPECT_EQ(por_dentro().h_idx, idx) << "back under the pointer";

  // The pointer leaves the window.
  Display* d = XOpenDisplay(nullptr);
  ASSERT_TRUE(d);
  XWarpPointer(d, None, DefaultRootWindow(d), 0, 0, 0, 0, 1910, 1070);
  XCloseDisplay(d);
  ASSERT_TRUE(bombear_hasta([&] {
    const auto p = tk::llamar({"winfo", "pointerxy", cv}).elementos();
    return p.at(0).entero() == 1910;
  }, 5000));
  bombear_durante(200);
  por_dentro().tic_hero(por_dentro().gen);
  EXPECT_NE(por_dentro().h_idx, idx) << "the pointer gone, the hero rotates";
}

// A crest found online is kept in the data folder: the next start knows it without asking.
TEST_F(InicioApp, ElEscudoHalladoEnLineaSigueEnElProximoInicio) {
  api.demorar(std::chrono::milliseconds(0));
  const std::string url = "https://127.0.0.1:9/i/teamlogos/soccer/500/9999.png";
  api.fijar(std::string(fakes::RUTA_BUSQUEDA), "query", "Deportes Raros",
            fakes::json(R"({"results": [{"contents": [{"displayName": "Deportes Raros", "image": {"default": ")" +
                        url + R"("}}]}]})"));
  entrar();
  EXPECT_EQ(a->guia()->buscar_escudo("Deportes Raros", ""), "") << "not known yet: searched";
  ASSERT_TRUE(bombear_hasta([&] { return a->guia()->buscar_escudo("Deportes Raros", "") == url; }));
  a.reset();
  const auto extra = nlohmann::json::parse(nucleo::leer(app::DATOS_DIR / "escudos_extra.json"));
  EXPECT_EQ(extra.value("deportes raros", ""), url);

  // The search now fails: only the file can tell.
  api.fallar(std::string(fakes::RUTA_BUSQUEDA), {.estado = 500}, 1000);
  ASSERT_NO_FATAL_FAILURE(abrir());
  EXPECT_EQ(a->guia()->buscar_escudo("Deportes Raros", ""), url);
}

// A crest the search has no logo of is asked of the back end the user named, by the
// environment or by the settings, not of the built-in one.
TEST_F(InicioApp, ElEscudoSinLogoSePideAlBackEndNombrado) {
  api.demorar(std::chrono::milliseconds(0));
  api.equipos("Deportes Sin Logo", R"({"results": []})");
  auto pedidas = std::make_shared<std::atomic<int>>(0);
  api.fijar(std::string(fakes::RUTA_FICHA), [pedidas](const fakes::Registro& r) {
    for (const auto& [k, v] : r.consulta)
      if (k == "equipo" && v == "Deportes Sin Logo") ++*pedidas;
    return fakes::json("{}");
  });
  const std::vector<std::pair<const char*, std::function<void()>>> casos = {
      {"entorno", [&] { poner_entorno("KUVO_BACKEND", api.url()); }},
      {"ajustes", [&] {
         poner_entorno("KUVO_BACKEND", "");
         std::ofstream(app::CONFIG_FILE) << nlohmann::json{{"backend", api.url()}}.dump();
       }},
  };
  for (const auto& [nombre, preparar] : casos) {
    SCOPED_TRACE(nombre);
    preparar();
    const int antes = *pedidas;
    entrar();
    EXPECT_EQ(a->guia()->buscar_escudo("Deportes Sin Logo", ""), "");
    EXPECT_TRUE(bombear_hasta([&] { return *pedidas == antes + 1; }, 20000)) << "asked of the named back end";
    a.reset();
  }
  EXPECT_EQ(log().find("escudos"), std::string::npos) << log();
}

TEST_F(InicioApp, CampanaYPunteroSobreUnaTarjeta) {
  api.demorar(std::chrono::milliseconds(0));
  entrar();
  ASSERT_TRUE(bombear_hasta([&] { return lleno(); }, 60000));
  por_dentro().job_marc.cancelar();
  // A match in 5 minutes, without channels: a click on its card would open the guide.
  auto p = std::make_shared<inicio::EntradaPartido>();
  p->e.evento = "Audax vs. Ñublense";
  p->e.hora = p->ev.hora = hora_mas(5);
  p->info.estado = relevancia::Estado::pre;
  p->key = {"audax vs nublense", p->e.hora};
  Inicio::ItemFila it;
  it.key = "audax|" + p->e.hora;
  it.partido = p;
  por_dentro().poner_fila(inicio::Fila::mas_tarde, {it}, true);
  por_dentro().layout();
  const Inicio::Tarjeta t = por_dentro().filas.at(inicio::Fila::mas_tarde).cards.at(0);
  const std::string cv = por_dentro().cv;
  ASSERT_TRUE(t->recordatorio);
  const int campana = t->ids.at(Inicio::RolTarjeta::campana);
  EXPECT_EQ(texto_item(cv, campana), "\U0001F56D");
  EXPECT_EQ(tk::llamar({cv, "itemcget", campana, "-fill"}).str(), app::C["t3"]);
  // The screen shows the state: the bell drawn in its colour, not in the emoji's own.
  EXPECT_GT(pixeles_de(campana, app::C["t3"]), 4);
  EXPECT_EQ(pixeles_de(campana, app::C["rojo_h"]), 0);

  // The bell marks the reminder and never reaches the card.
  const auto xy = tk::llamar({cv, "coords", campana}).elementos();
  clic(xy.at(0).real(), xy.at(1).real());
  EXPECT_EQ(estado(), "Te aviso 10 min antes y al empezar · Audax vs. Ñublense");
  EXPECT_TRUE(a->recordatorios()->rec_activo(*t->recordatorio));
  EXPECT_EQ(tk::llamar({cv, "itemcget", campana, "-fill"}).str(), app::C["rojo_h"]);
  EXPECT_GT(pixeles_de(campana, app::C["rojo_h"]), 4);
  EXPECT_EQ(pixeles_de(campana, app::C["t3"]), 0);
  EXPECT_EQ(a->navegacion()->seccion(), Seccion::inicio);
  clic(xy.at(0).real(), xy.at(1).real());
  EXPECT_EQ(estado(), "Recordatorio quitado");
  EXPECT_FALSE(a->recordatorios()->rec_activo(*t->recordatorio));
  EXPECT_EQ(tk::llamar({cv, "itemcget", campana, "-fill"}).str(), app::C["t3"]);

  // The hero showing the same match: its third button marks the reminder, and the card's
  // bell follows.
  por_dentro().hero = {p};
  por_dentro().h_idx = 0;
  por_dentro().hero_poner(por_dentro().hero[0]);
  EXPECT_EQ(por_dentro().hero_btns(),
            (std::vector<inicio::BotonHero>{inicio::BotonHero::ver, inicio::BotonHero::mas, inicio::BotonHero::recordar}));
  EXPECT_EQ(texto_item(cv, por_dentro().h.boton(inicio::BotonHero::recordar).texto), "🔔  Recordarme");
  const auto b3 = tk::llamar({cv, "bbox", por_dentro().h.boton(inicio::BotonHero::recordar).cuerpo}).elementos();
  clic((b3.at(0).real() + b3.at(2).real()) / 2, (b3.at(1).real() + b3.at(3).real()) / 2);
  EXPECT_EQ(estado(), "Te aviso 10 min antes y al empezar · Audax vs. Ñublense");
  EXPECT_EQ(texto_item(cv, por_dentro().h.boton(inicio::BotonHero::recordar).texto), "🔔  Te aviso");
  EXPECT_EQ(tk::llamar({cv, "itemcget", campana, "-fill"}).str(), app::C["rojo_h"]);
  por_dentro().hero_rec();
  EXPECT_EQ(estado(), "Recordatorio quitado");
  EXPECT_EQ(tk::llamar({cv, "itemcget", campana, "-fill"}).str(), app::C["t3"]);

  // Hover: a match without channels lights in t3; moving onto the bell inside the card keeps
  // the look; leaving the card takes it away.
  const auto b = caja(*t);
  const auto contorno = [&] { return tk::llamar({cv, "itemcget", t->ids.at(Inicio::RolTarjeta::fondo), "-outline"}).str(); };
  const auto cursor = [&] { return tk::llamar({cv, "cget", "-cursor"}).str(); };
  puntero(b[0] + 8, (b[1] + b[3]) / 2);
  ASSERT_TRUE(bombear_hasta([&] { return por_dentro()._hover_c == t; }));
  EXPECT_EQ(contorno(), app::C["t3"]);
  EXPECT_EQ(cursor(), "hand2");
  puntero(xy.at(0).real(), xy.at(1).real());
  ASSERT_TRUE(bombear_hasta([&] {
    const auto actual = tk::llamar({cv, "find", "withtag", "current"}).elementos();
    return actual.size() == 1 && actual[0].entero() == campana;
  }, 5000));
  EXPECT_EQ(por_dentro()._hover_c, t);
  EXPECT_EQ(contorno(), app::C["t3"]);
  EXPECT_EQ(cursor(), "hand2");
  puntero(b[2] + 30, b[1] - 8);  // above the row, off every card
  ASSERT_TRUE(bombear_hasta([&] { return !por_dentro()._hover_c; }));
  EXPECT_EQ(contorno(), app::C["line"]);
  EXPECT_EQ(cursor(), "");
  EXPECT_EQ(log().find("Error"), std::string::npos) << log();
}

// The home of a window that plays: a favourite channel's card plays it.
class InicioMedios : public VentanaMedios {
 protected:
  InicioMedios() : VentanaMedios([] {
      fakes::OpcionesXtream op;
      op.cuenta.formatos = {"ts"};
      op.catalogo.canales = 4;
      op.catalogo.peliculas = 2;
      op.catalogo.series = 1;
      return op;
    }()) {}
  void SetUp() override {
    poner_entorno("KUVO_DEPORTES", api.url());
    VentanaMedios::SetUp();
  }
  // Opens the browse section `s` and waits for its list on screen.
  testing::AssertionResult abrir_seccion(Seccion s) {
    Navegacion& nav = *a->navegacion();
    ui::Lista& lista = *a->esqueleto()->browse().lista_items();
    nav.ir(s);
    return nucleo::bombear_hasta([&] {
      tk::actualizar(true);
      return nav.seccion() == s && nav.datos().at(s).cargado && !nav.lista_mostrada().entradas.empty() && !lista.pendiente();
    });
  }
  // Clicks, as a user, the home card of row `fila` whose key is `clave`, once it shows.
  void pulsar_tarjeta(inicio::Fila fila, const std::string& clave) {
    InicioPorDentro ini(*a->inicio());
    Inicio::Tarjeta t;
    ASSERT_TRUE(nucleo::bombear_hasta([&] {
      if (!ini.activo) return false;
      for (const auto& c : ini.filas.at(fila).cards)
        if (c->key == clave) t = c;
      return t != nullptr;
    })) << inicio::etiqueta(fila) << " " << clave;
    ini.layout();
    tk::actualizar();
    const auto b = tk::llamar({ini.cv, "bbox", t->ids.at(Inicio::RolTarjeta::fondo)}).elementos();
    const double x = (b.at(0).real() + b.at(2).real()) / 2, y = (b.at(1).real() + b.at(3).real()) / 2;
    tk::llamar({ini.cv, "yview", "moveto", std::max(0.0, (y - 200) / std::max(ini.total, 1))});
    tk::actualizar();
    const int wx = static_cast<int>(x - tk::llamar({ini.cv, "canvasx", 0}).real());
    const int wy = static_cast<int>(y - tk::llamar({ini.cv, "canvasy", 0}).real());
    tk::llamar({"event", "generate", ini.cv, "<ButtonPress-1>", "-x", wx, "-y", wy});
    tk::llamar({"event", "generate", ini.cv, "<ButtonRelease-1>", "-x", wx, "-y", wy, "-state", 256});
  }
  fakes::ApiDeportesFalsa api;
};

TEST_F(InicioMedios, ClicEnCanalFavoritoLoReproduce) {
  ASSERT_NO_FATAL_FAILURE(abrir_conectado());
  const auto& vivos = a->navegacion()->estado(Seccion::vivo);
  ASSERT_TRUE(nucleo::bombear_hasta([&] { return vivos.cargado && !vivos.items().empty(); }));
  const ItemCatalogo canal = *vivos.items().at(1);
  a->memoria()->toggle_fav(canal);
  a->navegacion()->ir(Seccion::inicio);
  InicioPorDentro ini(*a->inicio());
  const std::string clave = "live:" + std::string(canal.id());
  ASSERT_TRUE(nucleo::bombear_hasta([&] {
    const auto& c = ini.filas.at(inicio::Fila::favoritos).cards;
    return ini.activo && !c.empty() && c[0]->key == clave;
  }));
  ASSERT_NO_FATAL_FAILURE(pulsar_tarjeta(inicio::Fila::favoritos, clave));
  EXPECT_TRUE(reproduciendo(canal));
}

// A channel watched, then a visit to the films: its card in "Continuar viendo" plays it in
// the live section, as its row in the live list does, not among the films.
TEST_F(InicioMedios, CanalDeContinuarViendoSeAbreEnVivo) {
  ASSERT_NO_FATAL_FAILURE(abrir_conectado());
  Navegacion& nav = *a->navegacion();
  ui::Lista& lista = *a->esqueleto()->browse().lista_items();
  ASSERT_TRUE(abrir_seccion(Seccion::vivo));
  const ItemCatalogo canal = *nav.lista_mostrada().entradas.at(1).it;
  tk::llamar({"event", "generate", lista.cv(), "<Button-1>", "-x", 80, "-y", lista.alto_fila() + lista.alto_fila() / 2});
  ASSERT_TRUE(reproduciendo(canal)) << estado();
  a->reproductor()->detener("");
  ASSERT_TRUE(abrir_seccion(Seccion::peliculas));
  nav.ir(Seccion::inicio);
  ASSERT_NO_FATAL_FAILURE(pulsar_tarjeta(inicio::Fila::continuar, "live:" + std::string(canal.id())));
  ASSERT_TRUE(reproduciendo(canal)) << estado();
  EXPECT_EQ(nav.seccion(), Seccion::vivo);
  EXPECT_EQ(nav.ultima_browse(), Seccion::vivo);
}

// A descendant of `raiz` on screen whose text is `texto`, or "".
std::string boton_con_texto(const std::string& raiz, const std::string& texto) {
  for (const auto& h : tk::llamar({"winfo", "children", raiz}).elementos()) {
    const std::string w = h.str();
    try {
      if (tk::llamar({w, "cget", "-text"}).str() == texto && tk::llamar({"winfo", "ismapped", w}).booleano()) return w;
    } catch (const tk::Error&) {
    }
    if (std::string r = boton_con_texto(w, texto); !r.empty()) return r;
  }
  return {};
}

void pulsar(const std::string& w) {
  tk::llamar({"event", "generate", w, "<ButtonPress-1>", "-x", 4, "-y", 4});
  tk::llamar({"event", "generate", w, "<ButtonRelease-1>", "-x", 4, "-y", 4});
  tk::actualizar();
}

// A channel and a film the user played and marked as favourites, with the mouse: in the home,
// "Tus favoritos" shows their pictures as "Continuar viendo" does. The two rows ask for the
// same picture while the panel is slow to send it, and its one fetch reaches both cards.
TEST_F(InicioMedios, LosFavoritosMuestranLaImagenComoContinuarViendo) {
  ASSERT_NO_FATAL_FAILURE(abrir_conectado());
  Navegacion& nav = *a->navegacion();
  ui::Lista& lista = *a->esqueleto()->browse().lista_items();
  const auto abrir_seccion = [&](Seccion s) {
    nav.ir(s);
    return nucleo::bombear_hasta([&] {
      tk::actualizar(true);
      return nav.seccion() == s && nav.datos().at(s).cargado && !nav.lista_mostrada().entradas.empty() && !lista.pendiente();
    });
  };

  // The channel: a click on its row plays it, a click on its heart keeps it.
  ASSERT_TRUE(abrir_seccion(Seccion::vivo));
  const ItemCatalogo canal = *nav.lista_mostrada().entradas.at(1).it;
  const int y = lista.alto_fila() + lista.alto_fila() / 2;
  tk::llamar({"event", "generate", lista.cv(), "<Button-1>", "-x", 80, "-y", y});
  ASSERT_TRUE(reproduciendo(canal)) << estado();
  const int ancho = tk::llamar({"winfo", "width", lista.cv()}).entero();
  tk::llamar({"event", "generate", lista.cv(), "<Button-1>", "-x", ancho - 8, "-y", y});
  tk::actualizar();

  // The film: its poster opens the card, whose buttons keep it and play it.
  ASSERT_TRUE(abrir_seccion(Seccion::peliculas));
  const ItemCatalogo peli = *nav.lista_mostrada().entradas.at(0).it;
  tk::llamar({"event", "generate", lista.cv(), "<Button-1>", "-x", 80, "-y", 100});
  const std::string card = a->esqueleto()->browse().f_detalle();
  std::string mi_lista, jugar;
  ASSERT_TRUE(nucleo::bombear_hasta([&] {
    mi_lista = boton_con_texto(card, "+ MI LISTA");
    jugar = boton_con_texto(card, "▶  REPRODUCIR");
    return !mi_lista.empty() && !jugar.empty();
  }));
  pulsar(mi_lista);
  pulsar(jugar);
  ASSERT_TRUE(reproduciendo(peli)) << estado();

  for (const ItemCatalogo* it : {&canal, &peli}) ASSERT_TRUE(it->icono().starts_with("http")) << it->nombre() << ": " << it->icono();
  x.programar(fakes::CARTEL, {.demora = std::chrono::milliseconds(600)}, fakes::Vez::siempre);
  nav.ir(Seccion::inicio);
  InicioPorDentro ini(*a->inicio());
  const std::set<std::string> claves = {"live:" + std::string(canal.id()), "vod:" + std::string(peli.id())};
  // The keys of the row's cards that show a picture and no initials.
  const auto con_foto = [&](inicio::Fila fila) {
    std::set<std::string> r;
    for (const auto& t : ini.filas.at(fila).cards) {
      const auto f = t->fotos.find(Inicio::RolTarjeta::imagen);
      if (f != t->fotos.end() && f->second && tk::llamar({ini.cv, "itemcget", t->ids.at(Inicio::RolTarjeta::iniciales), "-text"}).str().empty())
        r.insert(t->key);
    }
    return r;
  };
  ASSERT_TRUE(nucleo::bombear_hasta([&] { return ini.activo && con_foto(inicio::Fila::continuar) == claves; }))
      << "Continuar viendo";
  // The same arrival painted both rows: nothing later is needed for the favourites.
  EXPECT_EQ(con_foto(inicio::Fila::favoritos), claves) << "Tus favoritos";
}

}  // namespace
