// Watching on TV from the real window against the fake panel and a fake companion TV on
// 127.0.0.1: a film sent from "ENVIAR A…" shows the bar "VIENDO EN SALA" with a moving
// progress line; the bar's pause, grouped +10 s taps and the remote's slider reach the TV as
// orders; "Traer al PC" stops the TV and the film plays here from the TV's position; a TV that
// goes silent loses its bar, and signing out forgets the follower.
#include "gui/captura.h"
#include "ventana_medios.h"

#include "app/ventana/dibujo.h"
#include "catalogo/secciones.h"
#include "reproduccion/ventana/controles.h"
#include "reproduccion/ventana/vlc.h"
#include "tv/envio.h"
#include "tv/ventana/barra_tv.h"
#include "tv/ventana/envio_tv.h"
#include "ui/emergentes.h"
#include "teclado_x.h"
#include "tv_emparejada.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

using captura::distintos;
using captura::pixeles;
using nucleo::bombear_hasta;

namespace {

using Json = nlohmann::ordered_json;

class BarraTvPrueba : public VentanaMedios {
 protected:
  BarraTvPrueba() : VentanaMedios([] {
    fakes::OpcionesXtream op;
    op.catalogo.canales = 3;
    op.catalogo.peliculas = 2;
    op.catalogo.series = 1;
    return op;
  }()) {}

  BarraTv& b() { return *a->barra_tv(); }
  EnvioTv& e() { return *a->envio_tv(); }
  std::string texto(const std::string& w) { return tk::llamar({w, "cget", "-text"}).str(); }
  bool visible(const std::string& w) { return tk::existe(w) && tk::llamar({"winfo", "ismapped", w}).entero() == 1; }

  void presionar(const std::string& w, int x = 3, int y = 3) { tv_emparejada::presionar(w, x, y); }
  std::vector<Json> repro(const std::string& que) { return par.repro(que); }
  void emparejar() { par.emparejar(*a); }
  void enviar(const ItemPtr& peli) { par.enviar(*a, peli); }

  // Signed in and paired with the TV, on the films wall: its first film.
  void primera_pelicula(std::shared_ptr<const ItemCatalogo>& peli) {
    ASSERT_NO_FATAL_FAILURE(abrir_conectado());
    ASSERT_NO_FATAL_FAILURE(emparejar());
    a->navegacion()->ir(Seccion::peliculas);
    ASSERT_TRUE(bombear_hasta([&] {
      const auto i = a->navegacion()->datos().find(Seccion::peliculas);
      return i != a->navegacion()->datos().end() && i->second.cargado && !i->second.items().empty();
    }, 30000));
    peli = std::make_shared<const ItemCatalogo>(*a->navegacion()->datos().at(Seccion::peliculas).items().at(0));
  }

  // The width of the bar's progress line, 0 when none is drawn.
  double linea() {
    const auto items = tk::llamar({b().lienzo(), "find", "all"}).elementos();
    if (items.empty()) return 0;
    const auto c = tk::llamar({b().lienzo(), "coords", items.at(0)}).elementos();
    return c.size() == 4 ? std::stod(c[2].str()) : 0;
  }

  tv_emparejada::TvEmparejada par;
  fakes::TvFalso* tv = &par.tv();
};

// The remote by the keyboard: it takes the keyboard on one of its stops, Tab reaches "Traer
// al PC", the body made again by a report leaves the keyboard on that button, the slider's
// arrows seek on the TV, and Escape closes the remote without reaching the main window, which
// has the keyboard back.
TEST_F(BarraTvPrueba, ElMandoPorTeclado) {
  std::shared_ptr<const ItemCatalogo> peli;
  ASSERT_NO_FATAL_FAILURE(primera_pelicula(peli));
  ASSERT_NO_FATAL_FAILURE(enviar(peli));
  const auto repro_en = [&](int64_t pos) {
    tv->poner_repro({{"tipo", "pelicula"}, {"id", std::stoll(std::string(peli->id()))}, {"titulo", "Película de prueba"},
                     {"pos", pos}, {"dur", 40000}, {"jugando", true}});
  };
  repro_en(8000);
  ASSERT_TRUE(bombear_hasta([&] { return visible(b().barra()) && texto(b().linea2()) == "Película de prueba"; }, 15000));
  tk::llamar({"focus", "-force", "."});
  ASSERT_TRUE(bombear_hasta([&] { return teclado_x::con_teclado("."); })) << teclado_x::donde_teclado();
  presionar(b().linea2());
  ASSERT_TRUE(bombear_hasta([&] { return !b().mando().empty() && visible(b().mando()); }, 5000));
  const std::string m = b().mando();
  const auto foco = [] { return tk::llamar({"focus"}).str(); };
  // The caption of a stop; the slider has none.
  const auto rotulo = [&](const std::string& w) {
    return tk::llamar({"winfo", "class", w}).str() == "Canvas" ? std::string() : texto(w);
  };
  ASSERT_TRUE(bombear_hasta([&] { return teclado_x::con_teclado(m) && foco().starts_with(m + "."); }))
      << "on one of its stops; " << teclado_x::donde_teclado();
  std::string traer;
  for (int i = 0; i < 20 && traer.empty(); ++i) {
    if (foco().starts_with(m + ".") && rotulo(foco()) == "Traer al PC") traer = foco();
    else {
      const std::string antes = foco();
      teclado_x::teclear({"Tab"});
      bombear_hasta([&] { return foco() != antes; }, 1000);
    }
  }
  ASSERT_FALSE(traer.empty()) << "Tab reached \"Traer al PC\"; " << teclado_x::donde_teclado();
  repro_en(16000);
  EXPECT_TRUE(bombear_hasta([&] {
    const std::string f = foco();
    return f != traer && !tk::existe(traer) && f.starts_with(m + ".") && rotulo(f) == "Traer al PC";
  }, 15000)) << "the body made again keeps the keyboard on its button; " << teclado_x::donde_teclado();
  // The slider is a stop with a ring; Right twice is one seek ahead as a drag sends it, Left
  // one back.
  for (int i = 0; i < 20 && foco() != b().mando_slider(); ++i) {
    const std::string antes = foco();
    teclado_x::teclear({"Tab"});
    bombear_hasta([&] { return foco() != antes; }, 1000);
  }
  const std::string sl = b().mando_slider();
  ASSERT_EQ(foco(), sl) << "Tab reached the slider; " << teclado_x::donde_teclado();
  EXPECT_GT(tk::llamar({sl, "cget", "-highlightthickness"}).entero(), 0);
  EXPECT_NE(tk::llamar({sl, "cget", "-highlightcolor"}).str(), tk::llamar({sl, "cget", "-bg"}).str()) << "its ring";
  teclado_x::teclear({"Right", "Right"});
  ASSERT_TRUE(bombear_hasta([&] { return repro("ir").size() == 1; }, 10000)) << "Right sought on the TV";
  nucleo::bombear_durante(900);
  ASSERT_EQ(repro("ir").size(), 1u) << "one seek for the two keys";
  const int64_t ir = repro("ir")[0].value("ms", 0LL);
  EXPECT_GE(ir, 16000 + 2 * 40000 / 20 - 100);
  EXPECT_LT(ir, 40000);
  EXPECT_EQ(foco(), b().mando_slider()) << "the slider keeps the keyboard";
  teclado_x::teclear({"Left"});
  ASSERT_TRUE(bombear_hasta([&] { return repro("ir").size() == 2; }, 10000)) << "Left sought back";
  EXPECT_LT(repro("ir")[1].value("ms", 0LL), ir);
  const double antes = a->controles()->ultima_tecla();
  teclado_x::teclear({"Escape"});
  ASSERT_TRUE(bombear_hasta([&] { return b().mando().empty(); })) << "Escape closed the remote";
  EXPECT_TRUE(bombear_hasta([&] { return teclado_x::con_teclado("."); })) << teclado_x::donde_teclado();
  EXPECT_EQ(a->controles()->ultima_tecla(), antes) << "the main window saw the Escape";
}

TEST_F(BarraTvPrueba, SigueLaTeleLaMandaYTraeLaPeliculaAlPc) {
  std::shared_ptr<const ItemCatalogo> peli;
  ASSERT_NO_FATAL_FAILURE(primera_pelicula(peli));

  // After the send the bar follows the TV: first what was sent, then what the TV reports.
  ASSERT_NO_FATAL_FAILURE(enviar(peli));
  ASSERT_TRUE(bombear_hasta([&] { return visible(b().barra()); }, 10000));
  EXPECT_EQ(texto(b().linea1()), "VIENDO EN SALA");
  ASSERT_TRUE(b().seguidor());
  const int64_t dur = 40000;
  tv->poner_repro({{"tipo", "pelicula"}, {"id", std::stoll(std::string(peli->id()))}, {"titulo", "Película de prueba"},
                   {"pos", 8000}, {"dur", dur}, {"jugando", true}});
  ASSERT_TRUE(bombear_hasta([&] { return texto(b().linea2()) == "Película de prueba"; }, 15000)) << texto(b().linea2());
  EXPECT_TRUE(visible(b().boton_play()));
  // The progress line moves with the local clock between reports.
  double antes = 0;
  ASSERT_TRUE(bombear_hasta([&] { return (antes = linea()) > 0; }, 5000));
  EXPECT_TRUE(bombear_hasta([&] { return linea() > antes; }, 6000)) << antes;

  // The bar's button pauses the TV; the TV's next report turns the icon.
  presionar(b().boton_play());
  ASSERT_TRUE(bombear_hasta([&] { return repro("pausa").size() == 1; }, 10000));
  EXPECT_TRUE(repro("play").empty());
  ASSERT_TRUE(bombear_hasta([&] { return texto(b().boton_play()) == app::ic("play"); }, 10000));

  // A click on the bar opens the remote.
  presionar(b().linea2());
  ASSERT_TRUE(bombear_hasta([&] { return !b().mando().empty() && visible(b().mando()); }, 5000));
  const std::string cuerpo = b().mando() + ".cuerpo";
  EXPECT_EQ(texto(b().mando() + ".cab.t"), "VIENDO EN SALA");

  // Three +10 s taps leave as one jump of 30 s once the taps stop.
  const auto botones = tk::llamar({"winfo", "children", cuerpo + ".cen"}).elementos();
  ASSERT_EQ(botones.size(), 3u);
  const std::string mas = botones[2].str();
  EXPECT_EQ(texto(mas), "+10s");
  for (int i = 0; i < 3; ++i) presionar(mas);
  EXPECT_EQ(texto(cuerpo + ".salto"), "+30 s");
  ASSERT_TRUE(bombear_hasta([&] { return !repro("rel").empty(); }, 5000));
  nucleo::bombear_durante(800);
  ASSERT_EQ(repro("rel").size(), 1u);
  EXPECT_EQ(repro("rel")[0].value("ms", 0LL), 30000);
  EXPECT_EQ(texto(cuerpo + ".salto"), "");

  // The slider seeks: a press and release at its middle sends "ir" near half the length.
  const std::string sl = b().mando_slider();
  ASSERT_FALSE(sl.empty());
  const int ancho = tk::llamar({"winfo", "width", sl}).entero();
  presionar(sl, ancho / 2, 8);
  ASSERT_TRUE(bombear_hasta([&] { return repro("ir").size() == 1; }, 10000));
  const int64_t ir = repro("ir")[0].value("ms", 0LL);
  EXPECT_GT(ir, dur * 4 / 10);
  EXPECT_LT(ir, dur * 6 / 10);

  // "Traer al PC": the TV stops, its bar goes, and the film plays here from where the TV was.
  const auto pie = tk::llamar({"winfo", "children", cuerpo + ".pie"}).elementos();
  ASSERT_EQ(texto(pie.at(0).str()), "Traer al PC");
  EXPECT_EQ(texto(pie.at(1).str()), "Detener en Sala");
  presionar(pie.at(0).str());
  EXPECT_TRUE(b().mando().empty());
  EXPECT_EQ(estado(), "Trayendo al PC…");
  ASSERT_TRUE(bombear_hasta([&] { return repro("detener").size() == 1; }, 10000));
  ASSERT_TRUE(bombear_hasta([&] { return !visible(b().barra()); }, 10000));
  ASSERT_TRUE(bombear_hasta([&] { return r().actual() && r().actual()->id() == peli->id(); }, 20000)) << estado();
  EXPECT_EQ(r().retomado_en(), ir);
  int64_t t = 0;
  EXPECT_TRUE(bombear_hasta([&] {
    if (r().vlc_ocupado()) return false;
    t = r().jugador()->tiempo();
    return t >= ir;
  }, 20000)) << t;
  std::vector<unsigned long> p0;
  ASSERT_TRUE(bombear_hasta([&] { return !(p0 = pixeles(video())).empty(); }, 5000));
  EXPECT_TRUE(bombear_hasta([&] { return distintos(p0, pixeles(video())) > p0.size() / 100; }, 10000))
      << "the film moves on this PC";

  // Sent again, then the TV goes silent: the bar goes once the TV stopped answering.
  ASSERT_NO_FATAL_FAILURE(enviar(peli));
  tv->poner_repro({{"tipo", "pelicula"}, {"id", std::stoll(std::string(peli->id()))}, {"titulo", "Otra vez"}, {"pos", 1000},
                   {"dur", dur}, {"jugando", true}});
  ASSERT_TRUE(bombear_hasta([&] { return visible(b().barra()) && texto(b().linea2()) == "Otra vez"; }, 30000))
      << texto(b().linea2());
  tv->callar();
  EXPECT_TRUE(bombear_hasta([&] { return !visible(b().barra()); }, 40000));

  // Signing out forgets the follower.
  a->sesion()->cerrar_sesion();
  EXPECT_FALSE(b().seguidor());
  EXPECT_TRUE(b().vistas().empty());
  EXPECT_FALSE(visible(b().barra()));
}

}  // namespace

namespace {

// "Detener en Sala" ends what was sent: the status line no longer tells the send.
TEST_F(BarraTvPrueba, DetenerEnLaTeleCambiaLaLineaDelEnvio) {
  std::shared_ptr<const ItemCatalogo> peli;
  ASSERT_NO_FATAL_FAILURE(primera_pelicula(peli));
  ASSERT_NO_FATAL_FAILURE(enviar(peli));
  EXPECT_TRUE(estado().starts_with("Enviado a Sala: ")) << estado();
  tv->poner_repro({{"tipo", "pelicula"}, {"id", std::stoll(std::string(peli->id()))}, {"titulo", "Película de prueba"},
                   {"pos", 8000}, {"dur", 40000}, {"jugando", true}});
  ASSERT_TRUE(bombear_hasta([&] { return visible(b().barra()) && texto(b().linea2()) == "Película de prueba"; }, 15000));
  presionar(b().linea2());
  ASSERT_TRUE(bombear_hasta([&] { return !b().mando().empty() && visible(b().mando()); }, 5000));
  std::string detener;
  ASSERT_TRUE(bombear_hasta([&] {
    const std::string pie = b().mando() + ".cuerpo.pie";
    if (!tk::existe(pie)) return false;
    for (const auto& h : tk::llamar({"winfo", "children", pie}).elementos())
      if (texto(h.str()) == "Detener en Sala") detener = h.str();
    return !detener.empty();
  }, 10000));
  presionar(detener);
  ASSERT_TRUE(bombear_hasta([&] { return repro("detener").size() == 1; }, 10000));
  EXPECT_TRUE(bombear_hasta([&] { return !estado().starts_with("Enviado a "); }, 10000)) << estado();
  EXPECT_EQ(estado(), "Detenido en Sala.");
}

}  // namespace

// A TV that stops by itself, or whose app closes, takes with it the line that told the send:
// once its bar has gone, the status line no longer says the film is on that TV.
TEST_F(BarraTvPrueba, UnaTeleQueDejaDeReproducirSeLlevaLaLineaDelEnvio) {
  struct Caso {
    const char* como;
    std::function<void()> parar;
  };
  // The stop first: the app that closes answers no send after it.
  const std::vector<Caso> casos = {
      {"se detiene", [&] { tv->poner_repro(nullptr); }},
      {"se cierra", [&] { tv->callar(); }},
  };
  std::shared_ptr<const ItemCatalogo> peli;
  ASSERT_NO_FATAL_FAILURE(primera_pelicula(peli));
  for (const auto& c : casos) {
    SCOPED_TRACE(c.como);
    ASSERT_NO_FATAL_FAILURE(enviar(peli));
    ASSERT_TRUE(estado().starts_with("Enviado a Sala: ")) << estado();
    tv->poner_repro({{"tipo", "pelicula"}, {"id", std::stoll(std::string(peli->id()))}, {"titulo", "Película de prueba"},
                     {"pos", 8000}, {"dur", 40000}, {"jugando", true}});
    ASSERT_TRUE(bombear_hasta([&] { return visible(b().barra()); }, 15000));
    c.parar();
    ASSERT_TRUE(bombear_hasta([&] { return !visible(b().barra()); }, 60000)) << "the bar stayed";
    EXPECT_TRUE(bombear_hasta([&] { return !estado().starts_with("Enviado a "); }, 2000)) << estado();
  }
}
