// The mask mini-player in the real main window, a live channel decoding from the loopback live
// server: Ctrl+M withdraws the main window and the picture goes on moving inside the mask's
// hole, the desktop shows and takes clicks through the art's transparent pixels, the mask is
// dragged, resized by the right button and the wheel, and Escape brings the main window back
// with the stream never reopened. Read back from the screen, once on a bare display and once
// under a compositing manager.
#include "app/entorno_nucleo.h"

#include "app/carpetas.h"
#include "app/config.h"
#include "app/constantes.h"
#include "app/ventana/app.h"
#include "app/ventana/monitores.h"
#include "catalogo/ventana/navegacion.h"
#include "catalogo/ventana/sesion.h"
#include "fakes/vivo_falso.h"
#include "gui/captura.h"
#include "gui/compositor.h"
#include "gui/sesion_por_dentro.h"
#include "mascaras/mascara_geometria.h"
#include "mascaras/temas.h"
#include "mascaras/ventana/mascara_ventana.h"
#include "plataforma/ventana_forma.h"
#include "reproduccion/ventana/reproductor.h"
#include "reproduccion/ventana/senal_vivo.h"
#include "reproduccion/ventana/superficie.h"
#include "reproduccion/ventana/vlc.h"
#include "soporte/procesos.h"
#include "tk/tk.h"
#include "ui/esqueleto.h"
#include "ui/selector_tema.h"
#include "ui/pagina_browse.h"
#include "ventana_medios.h"
#include "gui/app_por_dentro.h"
#include "gui/superficie_por_dentro.h"
#include "gui/tecla_tabla.h"

#include <nlohmann/json.hpp>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

using captura::pantalla;
using nucleo::bombear_hasta;
using procesos::xdotool;

namespace {

class MascaraGui : public VentanaMedios {
 protected:
  MascaraGui() : VentanaMedios(panel_vivo(2)) {}
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(VentanaMedios::SetUp());
    if (salida_gl_)
      std::erase_if(Reproductor::opciones_extra(), [](const std::string& o) { return o.starts_with("--gl"); });
    ASSERT_NO_FATAL_FAILURE(abrir_conectado());
    SesionPorDentro::base(*a->sesion()) = vivo.url();
    SesionPorDentro::formatos(*a->sesion()) = {"ts"};
    a->cfg()->set("tema", "grafito");
    tic();
  }
  void TearDown() override {
    dueno_.reset();
    VentanaMedios::TearDown();
    compositor_.parar();
  }
  void con_compositor(bool gestor = false) { ASSERT_TRUE(compositor_.arrancar(gestor)); }
  // The playback tick's share of live supervision (as the playback tick does it).
  void tic() {
    dueno_->despues(500, [this] {
      auto& r = *a->reproductor();
      if (r.jugador() && r.actual() && r.actual()->tipo() == TipoItem::vivo && !r.vlc_ocupado()) a->senal()->revisar(r.jugador()->estado());
      tic();
    });
  }
  mascara::Mascara* m() { return a->superficie()->mascara(); }
  // The program's own choice of output instead of the tests' plain X11 one.
  bool salida_gl_ = false;
  void ctrl_m() {  // the mask opened, or closed from itself, by its key
    tk::llamar({"focus", "-force", m() ? m()->top() : std::string(".")});
    tk::actualizar();
    if (m())
      teclado_x::pulsar(teclas::Donde::mascara, teclas::Que::volver);
    else
      teclado_x::pulsar(teclas::Donde::ventana, teclas::Que::mascara);
  }
  // A screen point of the art by the test `que` on its art pixel, away from the hole and the
  // buttons.
  std::pair<int, int> punto_arte(const std::function<bool(int alfa)>& que) {
    const auto& az = m()->arte();
    const auto [x0, y0, x1, y1] = m()->hueco_v();
    for (int y = 4; y < az.arte.alto() - 4; y += 3)
      for (int x = 4; x < az.arte.ancho() - 4; x += 3) {
        if (x >= x0 - 8 && x < x1 + 8 && y >= y0 - 8 && y < y1 + 8) continue;
        if (mascara::boton_en(az.zonas, x, y) || mascara::boton_en(az.zonas, x + 12, y) || mascara::boton_en(az.zonas, x, y + 12))
          continue;
        bool todos = true;  // the neighbourhood too, so a pixel of edge is never picked
        for (int dy = -3; dy <= 3 && todos; ++dy)
          for (int dx = -3; dx <= 3 && todos; ++dx) todos = que(az.arte.pixel(x + dx, y + dy).a);
        if (todos) return {m()->x() + x, m()->y() + y};
      }
    ADD_FAILURE() << "no such pixel in the art";
    return {0, 0};
  }
  // The hole's middle moves: two reads that differ.
  bool hueco_se_mueve() {
    const auto [x0, y0, x1, y1] = m()->hueco_v();
    const int w = (x1 - x0) / 3, h = (y1 - y0) / 3;
    const int x = m()->x() + x0 + w, y = m()->y() + y0 + h;
    std::vector<unsigned long> antes;
    return bombear_hasta([&] {
      auto ahora = pantalla(x, y, w, h);
      const bool distinto = !antes.empty() && ahora != antes;
      const bool con_imagen = std::any_of(ahora.begin(), ahora.end(), [](unsigned long p) { return p != 0; });
      antes = std::move(ahora);
      return distinto && con_imagen;
    }, 30000);
  }

  // Reads the hole's middle at 20 frames a second for 10 s and answers the times (ms from the
  // start) of the frames that came out black.
  std::vector<int> cuadros_negros() {
    const auto [x0, y0, x1, y1] = m()->hueco_v();
    const int w = (x1 - x0) / 2, h = (y1 - y0) / 2;
    const int x = m()->x() + x0 + w / 2, y = m()->y() + y0 + h / 2;
    std::vector<int> negros;
    int leidos = 0;
    const auto t0 = std::chrono::steady_clock::now();
    tk::Dueno d;
    std::function<void()> leer = [&] {
      const int ms = static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count());
      const auto p = pantalla(x, y, w, h);
      const bool negro = !p.empty() && std::all_of(p.begin(), p.end(), [](unsigned long c) {
        return ((c >> 16) & 0xFF) < 16 && ((c >> 8) & 0xFF) < 16 && (c & 0xFF) < 16;
      });
      if (negro) negros.push_back(ms);
      if (++leidos < 200) d.despues(std::max(0, 50 * leidos - ms), leer);
    };
    d.despues(0, leer);
    EXPECT_TRUE(bombear_hasta([&] { return leidos >= 200; }, 60000));
    return negros;
  }
  void sin_parpadeo() {
    ASSERT_NO_FATAL_FAILURE(reproducir(canal("101", "Canal Uno HD"), 90000));
    a->superficie()->toggle_mascara();
    ASSERT_TRUE(bombear_hasta([&] { return m() != nullptr; }, 20000)) << estado();
    ASSERT_TRUE(hueco_se_mueve()) << "the picture plays inside the hole";
    const auto negros = cuadros_negros();
    std::string cuando;
    for (int t : negros) cuando += " " + std::to_string(t);
    EXPECT_TRUE(negros.empty()) << negros.size() << " of 200 frames black, at ms" << cuando;
    EXPECT_EQ(vivo.peticiones("101"), 1) << "the stream played on";
  }

  // The art window's depth, as the window manager and the compositor see it.
  int profundidad_arte() { return captura::profundidad(m()->top()); }
  // A half-transparent pixel of the art's outline (x, y in the art), away from the hole, the
  // buttons and the label's row.
  std::pair<int, int> borde_suave() {
    const auto& az = m()->arte();
    const auto [x0, y0, x1, y1] = m()->hueco_v();
    const int banda = static_cast<int>(30 * m()->esc());
    for (int y = 2; y < az.arte.alto() - 2; ++y)
      for (int x = 2; x < az.arte.ancho() - 2; ++x) {
        const int alfa = az.arte.pixel(x, y).a;
        if (alfa < 90 || alfa > 165) continue;
        if (x >= x0 - 12 && x < x1 + 12 && y >= y0 - 12 && y < y1 + 12) continue;
        if (std::abs(y - az.zonas.rotulo[1]) < banda) continue;
        bool cerca = false;
        for (const auto& b : az.zonas.botones) cerca = cerca || std::hypot(x - b.x, y - b.y) < b.r + 12;
        if (!cerca) return {x, y};
      }
    ADD_FAILURE() << "no soft pixel on the art's outline";
    return {0, 0};
  }
  // Opens the mask over a magenta window and reads a soft edge pixel of the art: with per-pixel
  // alpha it is the art's colour blended over the magenta by its alpha.
  void borde_de_la_mascara(bool mezcla) {
    ASSERT_NO_FATAL_FAILURE(reproducir(canal("101", "Canal Uno HD"), 90000));
    xdotool({"mousemove", "0", "0"});
    a->superficie()->toggle_mascara();
    ASSERT_TRUE(bombear_hasta([&] { return m() != nullptr; }, 20000)) << estado();
    ASSERT_TRUE(bombear_hasta([&] { return tk::llamar({"winfo", "ismapped", m()->top()}).entero() == 1; }, 10000));
    EXPECT_EQ(m()->con_alfa(), mezcla);
    EXPECT_EQ(profundidad_arte() == 32, mezcla) << profundidad_arte();
    const auto [ax, ay] = borde_suave();
    if (ax == 0) return;
    const int sx = m()->x() + ax, sy = m()->y() + ay;
    tk::llamar({"toplevel", ".fondo", "-background", "#ff00ff"});
    tk::llamar({"wm", "overrideredirect", ".fondo", 1});
    tk::llamar({"wm", "geometry", ".fondo", "40x40+" + std::to_string(sx - 20) + "+" + std::to_string(sy - 20)});
    tk::actualizar();
    tk::llamar({"lower", ".fondo"});
    const auto px = m()->arte().arte.pixel(ax, ay);
    const int fondo[3] = {255, 0, 255}, arte[3] = {px.r, px.g, px.b};
    auto canal_de = [](unsigned long c, int i) { return static_cast<int>((c >> (16 - 8 * i)) & 0xFF); };
    auto es_mezcla = [&](unsigned long c) {
      for (int i = 0; i < 3; ++i) {
        const int esperado = (arte[i] * px.a + fondo[i] * (255 - px.a)) / 255;
        if (std::abs(canal_de(c, i) - esperado) > 10) return false;
      }
      return true;
    };
    unsigned long visto = 0;
    const bool ok = bombear_hasta([&] {
      visto = pantalla(sx, sy, 1, 1).at(0);
      return es_mezcla(visto) == mezcla;
    }, 10000);
    EXPECT_TRUE(ok) << std::hex << "screen " << visto << " for art " << arte[0] << "," << arte[1] << "," << arte[2]
                    << std::dec << " alpha " << int(px.a) << " at " << ax << "," << ay;
    tk::llamar({"destroy", ".fondo"});
  }

  void recorrido();

  fakes::VivoFalso vivo;

 private:
  std::unique_ptr<tk::Dueno> dueno_ = std::make_unique<tk::Dueno>();
  Compositor compositor_;
};

void MascaraGui::recorrido() {
  const auto it = canal("101", "Canal Uno HD");
  ASSERT_NO_FATAL_FAILURE(reproducir(it, 90000));
  ASSERT_EQ(vivo.peticiones("101"), 1);
  // Where the picture lies in the main window: in the middle, black bands alike on either side.
  std::optional<captura::Encuadre> lugar_antes;
  ASSERT_TRUE(bombear_hasta([&] {
    lugar_antes = a->senal()->banda_visible() ? std::nullopt : captura::encuadre(video());
    return lugar_antes && lugar_antes->centrado();
  }, 30000)) << (lugar_antes ? ::testing::PrintToString(*lugar_antes) : std::string("no picture"));

  // Ctrl+M: the main window goes, the mask shows with the picture moving in its hole.
  ctrl_m();
  ASSERT_TRUE(bombear_hasta([&] { return m() != nullptr; }, 20000)) << estado();
  EXPECT_EQ(tk::llamar({"wm", "state", "."}).str(), "withdrawn");
  ASSERT_TRUE(bombear_hasta([&] { return tk::llamar({"winfo", "ismapped", m()->top()}).entero() == 1; }, 10000));
  EXPECT_EQ(tk::llamar({"wm", "title", m()->top()}).str(), "Canal Uno HD · Kuvo TV");
  EXPECT_TRUE(hueco_se_mueve()) << "the picture plays on inside the hole";

  // The desktop under the art's transparent pixels: a window of ours in a colour of its own.
  const auto [tx, ty] = punto_arte([](int alfa) { return alfa == 0; });
  tk::llamar({"toplevel", ".escritorio", "-background", "#ff00ff"});
  tk::llamar({"wm", "overrideredirect", ".escritorio", 1});
  tk::llamar({"wm", "geometry", ".escritorio", "60x60+" + std::to_string(tx - 30) + "+" + std::to_string(ty - 30)});
  std::atomic<int> clics_escritorio{0};
  tk::Dueno d;
  d.enlazar(".escritorio", "<ButtonPress-1>", [&](const tk::Evento&) { ++clics_escritorio; });
  tk::actualizar();
  tk::llamar({"lower", ".escritorio"});
  EXPECT_TRUE(bombear_hasta([&] { return pantalla(tx, ty, 1, 1) == std::vector<unsigned long>{0xFF00FF}; }, 10000))
      << "the desktop shows through a transparent pixel of the art";
  xdotool({"mousemove", std::to_string(tx), std::to_string(ty), "click", "1"});
  EXPECT_TRUE(bombear_hasta([&] { return clics_escritorio > 0; }, 10000)) << "a click there reaches the window below";
  tk::llamar({"destroy", ".escritorio"});

  // A drag by an opaque pixel moves the mask, with the picture.
  const auto [px, py] = punto_arte([](int alfa) { return alfa == 255; });
  const int x0 = m()->x(), y0 = m()->y();
  xdotool({"mousemove", std::to_string(px), std::to_string(py), "mousedown", "1"});
  for (int k = 1; k <= 4; ++k) xdotool({"mousemove", std::to_string(px - 10 * k), std::to_string(py - 8 * k)});
  xdotool({"mouseup", "1"});
  ASSERT_TRUE(bombear_hasta([&] { return m()->x() == x0 - 40 && m()->y() == y0 - 32; }, 10000))
      << m()->x() << "," << m()->y() << " from " << x0 << "," << y0;
  EXPECT_TRUE(bombear_hasta([&] {
    return tk::llamar({"winfo", "rootx", m()->top()}).entero() == x0 - 40 &&
           tk::llamar({"winfo", "rooty", m()->top()}).entero() == y0 - 32;
  }, 10000)) << "the art window followed";
  EXPECT_TRUE(hueco_se_mueve()) << "the picture moved with the mask";

  // Sizes: the right button cycles, Control+wheel moves one size, the plain wheel is volume
  // (two half notches make one step).
  EXPECT_EQ(m()->tam(), 0.75);
  const auto [bx, by] = punto_arte([](int alfa) { return alfa == 255; });
  xdotool({"mousemove", std::to_string(bx), std::to_string(by), "click", "3"});
  ASSERT_TRUE(bombear_hasta([&] { return m()->tam() == 0.55; }, 10000));
  EXPECT_EQ(a->cfg()->get("mascara_tam"), 0.55) << "stored at once";
  tk::llamar({"event", "generate", m()->top(), "<MouseWheel>", "-delta", 240, "-state", 4});
  EXPECT_EQ(m()->tam(), 0.75) << "two notches with Control: one size";
  const int vol = a->superficie()->volumen();
  tk::llamar({"event", "generate", m()->top(), "<MouseWheel>", "-delta", 60});
  EXPECT_EQ(a->superficie()->volumen(), vol);
  tk::llamar({"event", "generate", m()->top(), "<MouseWheel>", "-delta", 60});
  EXPECT_EQ(a->superficie()->volumen(), std::min(100, vol + 5));
  EXPECT_TRUE(hueco_se_mueve()) << "the picture fills the new hole";
  const auto lugar = m()->posicion();

  // Escape: back to the main window, the same stream playing on.
  tk::llamar({"focus", "-force", m()->top()});
  tk::actualizar();
  xdotool({"key", "Escape"});
  ASSERT_TRUE(bombear_hasta([&] { return m() == nullptr; }, 10000));
  EXPECT_EQ(tk::llamar({"wm", "state", "."}).str(), "normal");
  EXPECT_EQ(a->cfg()->get("mascara_pos"), nlohmann::ordered_json::array({lugar.first, lugar.second}));
  std::vector<unsigned long> antes;
  EXPECT_TRUE(bombear_hasta([&] {
    const int x = tk::llamar({"winfo", "rootx", video()}).entero(), y = tk::llamar({"winfo", "rooty", video()}).entero();
    const int w = tk::llamar({"winfo", "width", video()}).entero(), h = tk::llamar({"winfo", "height", video()}).entero();
    auto ahora = pantalla(x + w / 3, y + h / 3, w / 3, h / 3);
    const bool ok = !antes.empty() && ahora != antes;
    antes = std::move(ahora);
    return ok;
  }, 30000)) << "the picture is back in the main window, moving";
  // And where it lay before, for good: read over a second and a half, with no band over it.
  std::optional<captura::Encuadre> donde;
  EXPECT_TRUE(bombear_hasta([&] {
    donde = captura::encuadre(video());
    return !a->senal()->banda_visible() && donde && donde->como(*lugar_antes);
  }, 10000)) << (donde ? ::testing::PrintToString(*donde) : std::string("no picture")) << " against " << *lugar_antes;
  tk::Dueno reloj;
  bool leido = false;
  reloj.despues(1500, [&] { leido = true; });
  while (!leido && !HasFailure()) {
    donde = captura::encuadre(video());
    EXPECT_TRUE(a->senal()->banda_visible() || (donde && donde->como(*lugar_antes)))
        << (donde ? ::testing::PrintToString(*donde) : std::string("no picture")) << " against " << *lugar_antes;
    nucleo::bombear_durante(100);
  }
  EXPECT_EQ(vivo.peticiones("101"), 1) << "the stream was never reopened";

  // The control bar's and the menu row's way in, at the place the drag left.
  a->superficie()->toggle_mascara();
  ASSERT_NE(m(), nullptr) << estado();
  EXPECT_EQ(m()->posicion(), lugar);

  // The screen watch brings a mask whose centre lies on no screen into the primary work
  // area's corner, 24 pixels in.
  {
    const app::Area area = app::area_de_trabajo(".", app::Punto{1, 1});
    const int w = tk::llamar({"winfo", "width", m()->top()}).entero(), h = tk::llamar({"winfo", "height", m()->top()}).entero();
    m()->mover_a(-30000, 10);
    AppPorDentro::vigilar_pantallas(*a);
    EXPECT_EQ(m()->posicion(), std::pair(area.x2 - w - 24, area.y2 - h - 24));
  }

  // A signal that stops answering shows the live band inside the hole while it reconnects.
  vivo.modo("", fakes::VivoFalso::Modo::error, 503);
  vivo.cerrar();
  ASSERT_TRUE(bombear_hasta([&] { return a->senal()->banda_visible(); }, 60000)) << estado();
  const auto [hx0, hy0, hx1, hy1] = m()->hueco_v();
  const int bx0 = tk::llamar({"winfo", "rootx", a->senal()->ventana_banda()}).entero();
  const int by1 = tk::llamar({"winfo", "rooty", a->senal()->ventana_banda()}).entero() +
                  tk::llamar({"winfo", "height", a->senal()->ventana_banda()}).entero();
  EXPECT_GE(bx0, m()->x() + hx0);
  EXPECT_EQ(by1, m()->y() + hy1 - 10) << "its bottom 10 px above the hole's";
  EXPECT_GT(by1, m()->y() + hy0);

  // Ctrl+M inside the mask leaves it.
  ctrl_m();
  EXPECT_TRUE(bombear_hasta([&] { return m() == nullptr; }, 10000));
}

TEST_F(MascaraGui, EntraYSaleSinCortarElVideo) { recorrido(); }

TEST_F(MascaraGui, BajoUnCompositor) {
  ASSERT_NO_FATAL_FAILURE(con_compositor());
  recorrido();
}

// Under a compositor the art window is 32 bits deep and its soft outline blends with what lies
// behind; on a bare display it is cut to the art's opaque pixels, each one drawn whole or not.
TEST_F(MascaraGui, BajoUnCompositorLosBordesSuavesSeMezclan) {
  ASSERT_NO_FATAL_FAILURE(con_compositor());
  borde_de_la_mascara(true);
}

TEST_F(MascaraGui, SinCompositorLaMascaraVaRecortada) { borde_de_la_mascara(false); }

// The same under a window manager, which frames the art window: its transparent pixels still
// show and take clicks through.
TEST_F(MascaraGui, BajoUnGestorYUnCompositor) {
  ASSERT_NO_FATAL_FAILURE(con_compositor(true));
  recorrido();
}

TEST_F(MascaraGui, BajoUnGestorYUnCompositorLosBordesSuavesSeMezclan) {
  ASSERT_NO_FATAL_FAILURE(con_compositor(true));
  borde_de_la_mascara(true);
}

TEST_F(MascaraGui, ElHuecoNoParpadeaEnNegro) { sin_parpadeo(); }

TEST_F(MascaraGui, ElHuecoNoParpadeaEnNegroBajoUnCompositor) {
  ASSERT_NO_FATAL_FAILURE(con_compositor());
  sin_parpadeo();
}

TEST_F(MascaraGui, UnTemaElegidoConLaMascaraEsperaASuCierre) {
  const auto it = canal("101", "Canal Uno HD");
  ASSERT_NO_FATAL_FAILURE(reproducir(it, 90000));
  a->superficie()->toggle_mascara();
  ASSERT_TRUE(bombear_hasta([&] { return m() != nullptr; }, 20000)) << estado();
  const std::string raiz = a->esqueleto()->arbol().raiz();
  // The tile's choice, made while the mask holds the picture: stored, held.
  a->selector_tema().elegir("boca");
  EXPECT_EQ(a->cfg()->get("tema"), "boca");
  EXPECT_EQ(a->tema_pendiente(), "boca");
  EXPECT_EQ(a->tema(), "grafito");
  EXPECT_EQ(a->esqueleto()->arbol().raiz(), raiz);
  // Closing the mini-player stops the channel; the window comes back in the new theme.
  SuperficiePorDentro(*a->superficie()).mascara_salir(true);
  EXPECT_EQ(m(), nullptr);
  ASSERT_TRUE(bombear_hasta([&] { return a->tema() == "boca"; })) << estado();
  EXPECT_NE(a->esqueleto()->arbol().raiz(), raiz);
  EXPECT_EQ(app::C["bg"], tk::llamar({".", "cget", "-background"}).str());
}

// A new install stores no theme: the window wears the default one and so does the mask; picking
// the default theme in the chooser stores it.
TEST_F(MascaraGui, UnaInstalacionNuevaAbreLaMascaraDelTemaNeutro) {
  a->cfg()->set("tema", nullptr);
  ASSERT_EQ(a->tema(), "grafito");
  ASSERT_NO_FATAL_FAILURE(reproducir(canal("101", "Canal Uno HD"), 90000));
  ctrl_m();
  ASSERT_TRUE(bombear_hasta([&] { return m() != nullptr; }, 20000)) << estado();
  EXPECT_EQ(m()->tema(), "grafito");
  EXPECT_TRUE(hueco_se_mueve());
  SuperficiePorDentro(*a->superficie()).mascara_salir();
  a->selector_tema().elegir("grafito");
  EXPECT_EQ(a->cfg()->get("tema"), "grafito");
  EXPECT_EQ(a->tema(), "grafito");
}

// The program's own choice of output (on this display's software renderer, libVLC's X11 one,
// which takes its window away at a stop) instead of the tests' fixed one: pausing a channel
// stops it, and the last picture stays in the hole all the same.
class MascaraGuiConGl : public MascaraGui {
 protected:
  MascaraGuiConGl() { salida_gl_ = true; }
};

// Space in the mask pauses: the last picture stays in the hole and the play button turns to
// play; the volume keys and the wheel tell the new volume over the picture.
TEST_F(MascaraGuiConGl, EnPausaQuedaElCuadroYElBotonLoMuestra) {
  ASSERT_NO_FATAL_FAILURE(reproducir(canal("101", "Canal Uno HD"), 90000));
  a->superficie()->toggle_mascara();
  ASSERT_TRUE(bombear_hasta([&] { return m() != nullptr; }, 20000)) << estado();
  ASSERT_TRUE(hueco_se_mueve());
  const auto& play = *std::find_if(m()->arte().zonas.botones.begin(), m()->arte().zonas.botones.end(),
                                   [](const mascara::Boton& b) { return b.accion == mascara::AccionBoton::play; });
  auto boton = [&] { return pantalla(m()->x() + play.x - play.r / 2, m()->y() + play.y - play.r / 2, play.r, play.r); };
  ASSERT_TRUE(bombear_hasta([&] { return !m()->en_pausa(); }, 10000));
  const auto con_pausa = boton();

  tk::llamar({"focus", "-force", m()->top()});
  tk::actualizar();
  xdotool({"key", "space"});
  ASSERT_TRUE(bombear_hasta([&] { return m()->en_pausa(); }, 10000)) << estado();
  EXPECT_TRUE(bombear_hasta([&] { return captura::distintos(boton(), con_pausa) > 0; }, 10000)) << "the button shows play";
  const auto [x0, y0, x1, y1] = m()->hueco_v();
  const int w = (x1 - x0) / 2, h = (y1 - y0) / 2;
  const int hx = m()->x() + x0 + w / 2, hy = m()->y() + y0 + h / 2;
  auto con_imagen = [&] {
    const auto p = pantalla(hx, hy, w, h);
    return std::any_of(p.begin(), p.end(), [](unsigned long c) { return c > 0x202020 && (c & 0xE0E0E0) != 0; });
  };
  const auto quieto = pantalla(hx, hy, w, h);
  nucleo::bombear_durante(1500);
  EXPECT_TRUE(con_imagen()) << "the paused picture stays in the hole";
  EXPECT_EQ(captura::distintos(pantalla(hx, hy, w, h), quieto), 0u) << "and stands still";

  xdotool({"key", "Up"});
  EXPECT_TRUE(bombear_hasta([&] { return a->senal()->banda_visible(); }, 10000));
  EXPECT_EQ(a->senal()->banda_titulo(), "Volumen: " + std::to_string(a->superficie()->volumen()) + "%");
  tk::llamar({"event", "generate", m()->top(), "<MouseWheel>", "-delta", -120});
  EXPECT_EQ(a->senal()->banda_titulo(), "Volumen: " + std::to_string(a->superficie()->volumen()) + "%");

  // Space again plays on: the button turns back to pause.
  xdotool({"key", "space"});
  ASSERT_TRUE(bombear_hasta([&] { return !m()->en_pausa(); }, 30000)) << estado();
  EXPECT_TRUE(bombear_hasta([&] { return captura::distintos(boton(), con_pausa) == 0; }, 10000));
  EXPECT_TRUE(hueco_se_mueve());
}

// A notice on the band over the picture goes along when the mask is dragged.
TEST_F(MascaraGui, LaBandaSigueALaMascaraArrastrada) {
  ASSERT_NO_FATAL_FAILURE(reproducir(canal("101", "Canal Uno HD"), 90000));
  a->superficie()->toggle_mascara();
  ASSERT_TRUE(bombear_hasta([&] { return m() != nullptr; }, 20000)) << estado();
  a->senal()->avisar("Aviso de prueba", "", 60);
  auto en_el_hueco = [&] {
    const auto [hx0, hy0, hx1, hy1] = m()->hueco_v();
    const std::string b = a->senal()->ventana_banda();
    const int bx0 = tk::llamar({"winfo", "rootx", b}).entero();
    const int by1 = tk::llamar({"winfo", "rooty", b}).entero() + tk::llamar({"winfo", "height", b}).entero();
    return a->senal()->banda_visible() && bx0 >= m()->x() + hx0 && by1 == m()->y() + hy1 - 10;
  };
  ASSERT_TRUE(bombear_hasta(en_el_hueco, 10000));
  const auto [px, py] = punto_arte([](int alfa) { return alfa == 255; });
  const int x0 = m()->x(), y0 = m()->y();
  xdotool({"mousemove", std::to_string(px), std::to_string(py), "mousedown", "1"});
  for (int k = 1; k <= 6; ++k) xdotool({"mousemove", std::to_string(px - 20 * k), std::to_string(py - 15 * k)});
  xdotool({"mouseup", "1"});
  ASSERT_TRUE(bombear_hasta([&] { return m()->x() == x0 - 120 && m()->y() == y0 - 90; }, 10000));
  EXPECT_TRUE(bombear_hasta(en_el_hueco, 10000)) << "the band moved with the mask";
}

TEST_F(MascaraGui, SinSkinConMascaraOSinCanalLoDice) {
  a->superficie()->toggle_mascara();
  EXPECT_EQ(m(), nullptr);
  EXPECT_EQ(estado(), "Elige un canal y luego abre el mini reproductor (" + teclas::nombre(teclas::Que::mascara) + ").");
  a->cfg()->set("tema", "sin-mascara");
  a->superficie()->toggle_mascara();
  EXPECT_EQ(estado(), "Este skin todavía no tiene mini reproductor con máscara.");
  EXPECT_EQ(tk::llamar({"wm", "state", "."}).str(), "normal");
}

// Every row of the mask's keys in the key table does its own thing in the mask, typed as the
// key table names it: a row the mask had no use for would leave its key doing nothing.
class TeclasDeLaMascara : public nucleo::ConDatos {};

TEST_F(TeclasDeLaMascara, CadaFilaDeLaMascaraHaceLoSuyo) {
  using A = mascara::AccionMascara;
  using Q = teclas::Que;
  const std::map<Q, A> esperado = {{Q::volver, A::volver},       {Q::play_pausa, A::play}, {Q::vol_mas, A::vol_mas},
                                   {Q::vol_menos, A::vol_menos}, {Q::siguiente, A::sig},   {Q::anterior, A::ant},
                                   {Q::pantalla_completa, A::doble}, {Q::mudo, A::mute}};
  std::vector<A> hechas;
  mascara::OpcionesMascara o;
  o.tema = std::string(temas::DEFECTO);
  o.carpeta = app::recurso("assets/mascaras");
  for (A x : {A::play, A::ant, A::sig, A::vol_mas, A::vol_menos, A::vol_rueda, A::mute, A::volver, A::cerrar, A::doble, A::tam})
    o.acciones[x] = [&hechas, x](double) { hechas.push_back(x); };
  mascara::Mascara m(std::move(o));
  ASSERT_TRUE(bombear_hasta([&] { return tk::llamar({"winfo", "viewable", m.top()}).booleano(); }));
  int filas = 0;
  for (const teclas::Tecla& t : teclas::tabla()) {
    if (t.donde != teclas::Donde::mascara) continue;
    ++filas;
    const auto e = esperado.find(t.que);
    for (const std::string& k : teclas::simbolos(t)) {
      SCOPED_TRACE(teclas::nombre(t) + " (" + k + ")");
      ASSERT_NE(e, esperado.end()) << "a row of the mask's keys that the mask does nothing with";
      hechas.clear();
      ASSERT_TRUE(bombear_hasta([&] {
        tk::llamar({"focus", "-force", m.top()});
        tk::actualizar();
        return tk::llamar({"focus"}).str() == m.top();
      })) << "the mask has the keyboard";
      tk::llamar({"event", "generate", m.top(), "<KeyPress>", "-keysym", k, "-state", static_cast<int>(t.mods)});
      tk::actualizar();
      EXPECT_EQ(hechas, std::vector<A>{e->second});
    }
  }
  EXPECT_GT(filas, 0);
}

}  // namespace
