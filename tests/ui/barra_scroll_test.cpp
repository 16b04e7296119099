/*
 * Checks a scroll bar that floats over a canvas and fades in and out: first the arithmetic of its
 * pill, then its behaviour in a real Tk window. A helper struct reads the bar's private state and
 * runs its fade steps by hand, so the tests need not wait for timers. The fixture ties a bar to a
 * 500 × 300 host and records as text each command the bar sends. The bar stays hidden after its
 * first range and appears once the range moves or the pointer comes near, so many tests call set()
 * twice before they look at it.
 */
#include "ui/barra_scroll.h"

#include "app/constantes.h"
#include "ui/mezcla.h"
#include "ui/rueda.h"

#include "entorno_tk.h"

#include <string>
#include <utility>
#include <vector>

// The bar's inner state, which the tests read, and its fade, which they step by hand.
namespace ui {
// It reaches private members, so it has to be the very type that BarraScroll names as a friend.
// That is why it stands in ui and not in the unnamed namespace below.
struct BarraScrollPorDentro {
  static double alfa(const BarraScroll& b) { return b.opacidad_; }
  static double objetivo(const BarraScroll& b) { return b.obj_; }
  static bool cabe(const BarraScroll& b) { return b.cabe_; }
  static bool cerca(const BarraScroll& b) { return b.cerca_; }
  static void poner_cerca(BarraScroll& b, bool si) { b.cerca_ = si; }
  static bool arrastre(const BarraScroll& b) { return b.arrastre_; }
  static bool ocultar_pendiente(const BarraScroll& b) { return b.job_ocultar_.pendiente(); }
  // Runs the pending fade step at once, as the 16 ms timer would; false when none is pending.
  static bool paso_de_fundido(BarraScroll& b) {
    // Without a pending step there is nothing to advance. This false is what ends the loop in
    // fundido().
    if (!b.job_anim_.pendiente()) return false;
    // Cancelled before the call, so the timer cannot run the same step a second time, and a step
    // scheduled by _anim() itself is not the one cancelled.
    b.job_anim_.cancelar();
    b._anim();
    return true;
  }
  // Its own steps, forwarded to the private step of the same name with the leading underscore.
  template <class... A>
  static decltype(auto) geo(BarraScroll& x, A&&... a) { return x._geo(std::forward<A>(a)...); }
  template <class... A>
  static decltype(auto) ocultar(BarraScroll& x, A&&... a) { return x._ocultar(std::forward<A>(a)...); }
  // Named differently from the private step because objetivo() above already reads the target
  // value.
  template <class... A>
  static decltype(auto) poner_objetivo(BarraScroll& x, A&&... a) { return x._objetivo(std::forward<A>(a)...); }
  template <class... A>
  static decltype(auto) host_motion(BarraScroll& x, A&&... a) { return x._host_motion(std::forward<A>(a)...); }
};
}  // namespace ui

namespace {

using prueba::bombear;
using prueba::bombear_durante;
using prueba::entero;
using prueba::generar;
using Por = ui::BarraScrollPorDentro;

TEST(BarraScrollGeo, Pastilla) {
  struct Caso {
    int h;
    double lo, hi;
    double y0, y1, pista, alto;
  };
  // The track is the height less 4 at each end, so 300 gives 292 and a quarter of it is 73. A span
  // of 0.02 would be 5.84 long and is raised to 30; the start then scales over the remaining 262
  // by lo / (1 − span), so the pill still ends exactly at the track's end. Heights 8 and 0 keep a
  // track of 1.
  const std::vector<Caso> casos = {
      {300, 0.0, 0.25, 4, 77, 292, 73},
      {300, 0.75, 1.0, 223, 296, 292, 73},
      {300, 0.5, 0.52, 4 + 262 * (0.5 / 0.98), 4 + 262 * (0.5 / 0.98) + 30, 292, 30},
      {20, 0.0, 0.1, 4, 16, 12, 12},  // never longer than the track
      {8, 0.3, 0.5, 4, 5, 1, 1},
      {0, 0.0, 0.5, 4, 5, 1, 1},
      {300, 0.5, 0.9, 4 + 175.2 * (0.5 / 0.6), 4 + 175.2 * (0.5 / 0.6) + 116.8, 292, 116.8},
  };
  for (const auto& c : casos) {
    auto g = ui::BarraScroll::geo_de(c.h, c.lo, c.hi);
    EXPECT_NEAR(g.y0, c.y0, 1e-9) << c.h << " " << c.lo << " " << c.hi;
    EXPECT_NEAR(g.y1, c.y1, 1e-9) << c.h << " " << c.lo << " " << c.hi;
    EXPECT_NEAR(g.pista, c.pista, 1e-9);
    EXPECT_NEAR(g.alto, c.alto, 1e-9);
    EXPECT_EQ(g.pad, 4);
  }
}

class BarraTest : public prueba::VentanaTk {
 protected:
  void SetUp() override {
    VentanaTk::SetUp();
    host = top + ".host";
    tk::llamar({"canvas", tk::Obj(host), "-width", 500, "-height", 300, "-highlightthickness", 0, "-bd", 0});
    tk::llamar({"place", tk::Obj(host), "-x", 0, "-y", 0, "-width", 500, "-height", 300});
    // The command arrives as separate words and is joined with single spaces, so the tests can
    // compare it with text such as "scroll 1 pages".
    barra = ui::BarraScroll::crear(top, [this](const std::vector<tk::Obj>& p) {
      std::string s;
      for (const auto& x : p) s += (s.empty() ? "" : " ") + x.str();
      ordenes.push_back(s);
    });
    barra->vincular(host);
    bombear();
  }
  void TearDown() override {
    // The fixture gives up its reference while the window still exists, before the base class
    // tears it down.
    barra.reset();
    VentanaTk::TearDown();
  }
  // Tk answers "place" while the bar is placed and an empty text once it has been taken off, so
  // this tells shown from hidden.
  bool colocada() { return tk::llamar({"winfo", "manager", tk::Obj(barra->ruta())}).str() == "place"; }
  // Runs the pending fade steps one by one, as the 16 ms timer would.
  std::vector<double> fundido() {
    // The list starts with the present opacity, before any step is run. The loop ends only because
    // the bar stops scheduling steps when it reaches its target.
    std::vector<double> pasos = {Por::alfa(*barra)};
    while (Por::paso_de_fundido(*barra)) pasos.push_back(Por::alfa(*barra));
    return pasos;
  }
  // The first range only gives the bar something to compare with; the second, shifted by 0.1, is
  // the movement that shows it.
  void mostrar() {
    barra->set(0.0, 0.5);
    barra->set(0.1, 0.6);
    fundido();
    bombear();
  }

  std::string host;
  std::shared_ptr<ui::BarraScroll> barra;
  // Commands sent by the bar, oldest first. Tests clear it between steps to see only the newest
  // ones.
  std::vector<std::string> ordenes;
};

TEST_F(BarraTest, NuevaOcultaHastaQueElRangoSeMueve) {
  EXPECT_FALSE(colocada());
  EXPECT_EQ(Por::alfa(*barra), 0.0);
  barra->set(0.0, 0.5);  // does not fit, but nothing moved
  EXPECT_FALSE(colocada());
  EXPECT_EQ(Por::alfa(*barra), 0.0);
  // A shift this small counts as standing still; the next one, at 0.00003, is enough to show the
  // bar.
  barra->set(0.00001, 0.5);
  EXPECT_EQ(Por::alfa(*barra), 0.0);
  barra->set(0.00003, 0.5);
  EXPECT_TRUE(colocada());
  // No step was run by hand, so set() takes the first fade step itself: 40% of the way from 0 to
  // 1.
  EXPECT_DOUBLE_EQ(Por::alfa(*barra), 0.4);
}

TEST_F(BarraTest, FundidoEntradaYSalida) {
  barra->set(0.0, 0.5);
  barra->set(0.2, 0.7);
  std::vector<double> entrada = fundido();
  // Each step covers 40% of what is left: 0.4, then 0.4 + 0.6 × 0.4 = 0.64. From 0.953344 the next
  // would be about 0.972, but the fade jumps to 1.0 and ends there.
  const std::vector<double> espera_in = {0.4, 0.64, 0.784, 0.8704, 0.92224, 0.953344, 1.0};
  ASSERT_EQ(entrada.size(), espera_in.size());
  for (std::size_t i = 0; i < espera_in.size(); ++i) EXPECT_NEAR(entrada[i], espera_in[i], 1e-12) << i;
  // Reaching full opacity also schedules the hiding.
  EXPECT_TRUE(Por::ocultar_pendiente(*barra));
  // The pill: one round line in the mix of the background and "line".
  auto ids = tk::llamar({tk::Obj(barra->ruta()), "find", "all"}).elementos();
  ASSERT_EQ(ids.size(), 1u);
  EXPECT_EQ(tk::llamar({tk::Obj(barra->ruta()), "itemcget", ids[0], "-fill"}).str(),
            ui::mezcla_color(app::C.at("bg"), app::C.at("line"), 1.0));
  EXPECT_EQ(tk::llamar({tk::Obj(barra->ruta()), "itemcget", ids[0], "-width"}).real(), 6.0);

  // Going out, each step keeps 60%. The first one runs inside this call, so the list starts at
  // 0.6. At 0.0 the bar is also taken off the window.
  Por::poner_objetivo(*barra, 0.0);
  std::vector<double> salida = fundido();
  const std::vector<double> espera_out = {0.6, 0.36, 0.216, 0.1296, 0.07776, 0.046656, 0.0};
  ASSERT_EQ(salida.size(), espera_out.size());
  for (std::size_t i = 0; i < espera_out.size(); ++i) EXPECT_NEAR(salida[i], espera_out[i], 1e-12) << i;
  EXPECT_FALSE(colocada());
}

TEST_F(BarraTest, CabeTodoSeApagaEIgnoraLoDemas) {
  mostrar();
  ASSERT_TRUE(colocada());
  // Passed as text, the form in which Tk reports a scroll range. A span of 0.9995 already counts
  // as everything fitting.
  barra->set(tk::Obj("0.0"), tk::Obj("0.9995"));
  EXPECT_TRUE(Por::cabe(*barra));
  fundido();
  EXPECT_FALSE(colocada());
  generar(barra->ruta(), "<Button-1>", 6, 100);
  // This point lies inside the zone that would count as near, so only the fact that everything
  // fits keeps the flag false.
  Por::host_motion(*barra, entero({"winfo", "rootx", tk::Obj(host)}) + 490,
                   entero({"winfo", "rooty", tk::Obj(host)}) + 100);
  EXPECT_FALSE(Por::cerca(*barra));
  EXPECT_TRUE(ordenes.empty());
  EXPECT_EQ(Por::alfa(*barra), 0.0);
}

TEST_F(BarraTest, ZonaCercanaDelBordeDerecho) {
  barra->set(0.0, 0.5);
  int hx = entero({"winfo", "rootx", tk::Obj(host)});
  int hy = entero({"winfo", "rooty", tk::Obj(host)});
  struct Caso {
    int rx, ry;
    bool cerca;
  };
  // The zone reaches from 40 inside the host's right edge at 500 to 2 beyond it, and from 0 to 300
  // in height, limits included.
  const std::vector<Caso> casos = {{460, 100, true},  {502, 100, true},  {459, 100, false}, {503, 100, false},
                                   {480, 0, true},    {480, 300, true},  {480, -1, false},  {480, 301, false}};
  for (const auto& c : casos) {
    Por::host_motion(*barra, hx + c.rx, hy + c.ry);
    EXPECT_EQ(Por::cerca(*barra), c.cerca) << c.rx << "," << c.ry;
  }
  // Coming near shows the bar even though the range has not moved.
  Por::host_motion(*barra, hx + 480, hy + 50);
  EXPECT_TRUE(colocada());
  EXPECT_GT(Por::alfa(*barra), 0.0);
}

TEST_F(BarraTest, ElMovimientoEnLaVentanaLlegaALaBarra) {
  barra->set(0.0, 0.5);
  // Sends a real event to the host, where the test above calls the handler directly, so this also
  // covers the binding that carries motion to the bar.
  tk::llamar({"event", "generate", tk::Obj(host), "<Motion>", "-x", 480, "-y", 50});
  EXPECT_TRUE(prueba::bombear_hasta([&] { return Por::cerca(*barra); }));
}

TEST_F(BarraTest, PulsarYArrastrar) {
  // A single set() does not show the bar, so it is placed by hand over the host's last 12 columns
  // at full height. Clicks then meet the geometry of a 300 high bar.
  tk::llamar({"place", tk::Obj(barra->ruta()), "-x", 488, "-y", 0, "-width", 12, "-height", 300});
  barra->set(0.0, 0.25);
  bombear();
  // At 300 high the pill runs from 4 to 77.
  struct Caso {
    int y;
    const char* orden;
    bool arrastre;
  };
  const std::vector<Caso> casos = {
      {100, "scroll 1 pages", false},
      {80, "scroll 1 pages", false},  // 3 below the pill's end
      {79, "", true},                 // 2 below: still the pill
  };
  for (const auto& c : casos) {
    ordenes.clear();
    generar(barra->ruta(), "<Button-1>", 6, c.y);
    EXPECT_EQ(Por::arrastre(*barra), c.arrastre) << c.y;
    EXPECT_EQ(ordenes.empty() ? "" : ordenes[0], c.orden) << c.y;
    // Ends the drag that a hit on the pill started, so the next case starts without one.
    generar(barra->ruta(), "<ButtonRelease-1>", 6, c.y);
  }
  barra->set(0.5, 0.75);
  auto g = Por::geo(*barra);
  ordenes.clear();
  // The pill now starts at about 150: 4 plus two thirds of the free 219. Three above it is outside
  // the margin, so the click pages back.
  generar(barra->ruta(), "<Button-1>", 6, static_cast<int>(g.y0) - 3);
  EXPECT_EQ(ordenes, std::vector<std::string>{"scroll -1 pages"});

  ordenes.clear();
  generar(barra->ruta(), "<Button-1>", 6, static_cast<int>(g.y0) + 5);
  ASSERT_TRUE(Por::arrastre(*barra));
  // Both moves go far past the ends, so the positions must be clamped: the start to 0 and, with a
  // span of 0.25, to 0.75 at most.
  generar(barra->ruta(), "<B1-Motion>", 6, -500);
  generar(barra->ruta(), "<B1-Motion>", 6, 5000);
  generar(barra->ruta(), "<ButtonRelease-1>", 6, 5000);
  ASSERT_EQ(ordenes.size(), 2u);
  EXPECT_EQ(ordenes[0], "moveto 0.0");
  // Skips the seven characters of "moveto " to read the number behind it.
  EXPECT_NEAR(std::stod(ordenes[1].substr(7)), 0.75, 1e-12);
  EXPECT_FALSE(Por::arrastre(*barra));
  EXPECT_TRUE(Por::ocultar_pendiente(*barra));
}

TEST_F(BarraTest, RuedaSobreLaBarra) {
  // The wheel state is kept outside the bar under this key, so what an earlier test left there
  // could change the counts here.
  ui::RUEDA_EST().erase("scrollbar");
  barra->set(0.0, 0.5);
  tk::Evento e;
  e.delta = 120;
  barra->rueda(e);
  EXPECT_TRUE(e.cortar);
  EXPECT_EQ(ordenes, std::vector<std::string>{"scroll -3 units"});
  bombear();  // the bar is on screen now
  // Button-5 arrives as -120.
  generar(barra->ruta(), "<Button-5>", 6, 6);
  EXPECT_EQ(ordenes.back(), "scroll 3 units");
  ordenes.clear();
  tk::Evento medio;
  // Half a notch is not enough to scroll, so no command goes out, yet the event is still cut off
  // from other handlers.
  medio.delta = 60;
  barra->rueda(medio);
  EXPECT_TRUE(ordenes.empty());
  EXPECT_TRUE(medio.cortar);
  EXPECT_TRUE(colocada());
}

TEST_F(BarraTest, OcultarSeReprogramaMientrasElPunteroEstaCerca) {
  mostrar();
  Por::poner_cerca(*barra, true);
  // With the pointer near, the hiding is put off: a new timer is set and the target stays at 1.
  Por::ocultar(*barra);
  EXPECT_TRUE(Por::ocultar_pendiente(*barra));
  EXPECT_EQ(Por::objetivo(*barra), 1.0);
  Por::poner_cerca(*barra, false);
  Por::ocultar(*barra);
  EXPECT_EQ(Por::objetivo(*barra), 0.0);
}

TEST_F(BarraTest, AlDestruirseNoDejaVinculosNiTemporizadores) {
  // Reads the binding script of the toplevel. Each bound handler shows up in it as one
  // "::kuvo::si", which is what the count further down relies on.
  auto enlaces = [&] { return tk::llamar({"bind", tk::Obj(top), "<Motion>"}).str(); };
  std::string antes = enlaces();
  ASSERT_NE(antes.find("::kuvo::si"), std::string::npos);
  // Another binding of the toplevel's stays.
  tk::Dueno otro;
  int otros = 0;
  otro.enlazar(top, "<Motion>", [&](const tk::Evento&) { ++otros; });
  mostrar();
  ASSERT_TRUE(Por::ocultar_pendiente(*barra));
  // Destroyed from the Tk side while the test still holds the object, so its flags can be read
  // afterwards.
  tk::llamar({"destroy", tk::Obj(barra->ruta())});
  bombear();
  EXPECT_FALSE(barra->vivo());
  EXPECT_FALSE(Por::ocultar_pendiente(*barra));
  std::string despues = enlaces();
  std::size_t lineas = 0;
  for (std::size_t p = 0; (p = despues.find("::kuvo::si", p)) != std::string::npos; ++p) ++lineas;
  // The single entry left belongs to otro; the bar has removed its own and nothing else.
  EXPECT_EQ(lineas, 1u) << despues;
  generar(host, "<Motion>", 480, 50);
  EXPECT_EQ(otros, 1);
  // Longer than the 16 ms fade step, so a step left behind would run here, on a bar that no longer
  // exists.
  bombear_durante(50);
}

}  // namespace
