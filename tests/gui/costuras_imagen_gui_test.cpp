// Where what changes the picture's frame meets what the frame shows, in the real main window
// with real decoding of the fake panel's 320 × 180 live pattern, read back from the screen:
// a paused channel whose frame then changes (full screen in and out, the mask in and out, a
// window of another size, another picture format) shows its held picture where a playing one would
// lie, at that size; and the mask's close, sampled from its own X connection from the moment
// the main window is back on screen, never shows a black frame, the window's grey or the
// picture anywhere but in its place.
#include "app/entorno_nucleo.h"

#include "app/config.h"
#include "app/ventana/app.h"
#include "gui/captura.h"
#include "gui/tecla_tabla.h"
#include "mascaras/mini_mascara.h"
#include "mascaras/ventana/mascara_ventana.h"
#include "reproduccion/teclas.h"
#include "reproduccion/ventana/reproductor.h"
#include "reproduccion/ventana/senal_vivo.h"
#include "reproduccion/ventana/superficie.h"
#include "tk/tk.h"
#include "ventana_medios.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <functional>
#include <optional>
#include <memory>
#include <ostream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

using nucleo::bombear_hasta;
using teclas::Donde;
using teclas::Que;

namespace {

// A box: on the screen (root coordinates), or the picture's place inside its frame.
struct Caja {
  int x = 0, y = 0, ancho = 0, alto = 0;
};

std::ostream& operator<<(std::ostream& o, const Caja& c) { return o << c.ancho << "x" << c.alto << "+" << c.x << "+" << c.y; }

bool cerca(const Caja& a, const Caja& b) {
  auto uno = [](int p, int q) { return std::abs(p - q) <= 1; };
  return uno(a.x, b.x) && uno(a.y, b.y) && uno(a.x + a.ancho, b.x + b.ancho) && uno(a.y + a.alto, b.y + b.alto);
}

// Where the video library lays a picture of shape an:ad in a w × h frame: the whole height
// when the width so made fits, else the whole width; the other side cut toward zero; centred.
Caja ajustada(int w, int h, long an, long ad) {
  Caja c;
  const long ancho = static_cast<long>(h) * an / ad;
  if (ancho <= w) {
    c.ancho = static_cast<int>(ancho);
    c.alto = h;
  } else {
    c.ancho = w;
    c.alto = static_cast<int>(static_cast<long>(w) * ad / an);
  }
  c.x = (w - c.ancho) / 2;
  c.y = (h - c.alto) / 2;
  return c;
}

bool oscuro(unsigned long c) { return ((c >> 16) & 0xFF) < 24 && ((c >> 8) & 0xFF) < 24 && (c & 0xFF) < 24; }

// Points of the pattern that hold still (the colour bars at the top and across the middle,
// away from the running counter and the scrolling band), as fractions of the picture.
std::vector<std::pair<double, double>> puntos_quietos() {
  std::vector<std::pair<double, double>> p;
  for (int k = 0; k < 8; ++k) {
    p.push_back({(k + 0.5) / 8, 0.04});
    if (k != 6) p.push_back({(k + 0.5) / 8, 0.5});
  }
  return p;
}

// What the screen shows in a box, row by row, and which of its pixels belong to the frame (all
// of them, but in the mask's hole, cut to the hole's shape).
struct Vista {
  Caja caja;
  std::vector<unsigned long> px;
  std::function<bool(int, int)> dentro;  // none: every pixel of the box
  bool es_del_marco(int x, int y) const { return !dentro || dentro(x, y); }
  unsigned long en(int x, int y) const { return px[static_cast<std::size_t>(y) * caja.ancho + x]; }

  // The box of the frame's pixels that are not black: where its picture lies.
  std::optional<Caja> imagen() const {
    int x0 = caja.ancho, x1 = -1, y0 = caja.alto, y1 = -1;
    for (int y = 0; y < caja.alto; ++y)
      for (int x = 0; x < caja.ancho; ++x)
        if (!oscuro(en(x, y)) && es_del_marco(x, y)) {
          x0 = std::min(x0, x);
          x1 = std::max(x1, x);
          y0 = std::min(y0, y);
          y1 = std::max(y1, y);
        }
    if (x1 < 0) return std::nullopt;
    return Caja{x0, y0, x1 - x0 + 1, y1 - y0 + 1};
  }
  // The still points' colours of a picture lying at `l` (-1 where the frame has no pixel).
  std::vector<long> colores(const Caja& l) const {
    std::vector<long> r;
    for (const auto& [fx, fy] : puntos_quietos()) {
      const int x = l.x + static_cast<int>(fx * l.ancho), y = l.y + static_cast<int>(fy * l.alto);
      const bool hay = x >= 0 && y >= 0 && x < caja.ancho && y < caja.alto && es_del_marco(x, y);
      r.push_back(hay ? static_cast<long>(en(x, y)) : -1);
    }
    return r;
  }
};

// The same picture at two sizes: every still point that both show of one colour.
bool mismos_colores(const std::vector<long>& a, const std::vector<long>& b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i) {
    if (a[i] < 0 || b[i] < 0) continue;
    for (int s : {16, 8, 0})
      if (std::abs(((a[i] >> s) & 0xFF) - ((b[i] >> s) & 0xFF)) > 64) return false;
  }
  return true;
}

// What a frame shows against where and what it should: "" when it holds.
std::string juzgar(const Vista& v, const Caja& esperada, const std::vector<long>& colores) {
  const auto l = v.imagen();
  if (!l) return "all black";
  std::ostringstream o;
  if (!cerca(*l, esperada)) {
    o << "the picture at " << *l << ", not at " << esperada;
    return o.str();
  }
  if (!mismos_colores(v.colores(*l), colores)) {
    o << "something else than the picture at " << *l;
    return o.str();
  }
  return "";
}

enum class Marco { ventana, pantalla_completa, mascara };

// A change of the frame, made while the channel is paused (or, for the mask's close, while it
// plays).
struct Costura {
  const char* nombre;
  bool en_pausa;
  Marco desde;  // where the picture is when the channel is paused
  Marco hasta;  // where the change takes it
  // Done by keys unless it is one the user makes with the pointer or the window manager.
  enum class Cambio { tecla, otro_tamano, formato } cambio = Cambio::tecla;
};

void PrintTo(const Costura& c, std::ostream* os) { *os << c.nombre; }

class CosturasImagen : public VentanaMedios, public ::testing::WithParamInterface<Costura> {
 protected:
  CosturasImagen() : VentanaMedios(panel_vivo(1)) {}
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(VentanaMedios::SetUp());
    ASSERT_NO_FATAL_FAILURE(abrir_conectado());
    // A theme with a mask.
    a->cfg()->set("tema", "grafito");
  }

  void TearDown() override {
    // The process's one main window is the next case's: it leaves full screen here, where a
    // window manager would otherwise keep it there.
    if (a && a->superficie()->fullscreen()) a->superficie()->toggle_fullscreen(false);
    VentanaMedios::TearDown();
  }

  int entero(const char* que, const std::string& w) { return tk::llamar({"winfo", que, w}).entero(); }
  Superficie& s() { return *a->superficie(); }
  mascara::Mascara* m() { return s().mascara(); }
  void tecla(Donde donde, Que que) {
    tk::llamar({"focus", "-force", donde == Donde::mascara ? m()->top() : std::string(".")});
    tk::actualizar();
    teclado_x::pulsar(donde, que);
  }
  Donde donde() { return m() ? Donde::mascara : Donde::ventana; }

  // The frame the picture is in now, as the screen shows it.
  Vista ver() {
    Vista v;
    if (m()) {
      const auto [x0, y0, x1, y1] = m()->hueco_v();
      v.caja = {m()->x() + x0, m()->y() + y0, x1 - x0, y1 - y0};
      // The video window is cut to the hole's shape: the art shows around it.
      auto forma = std::make_shared<mascara::Gris>(
          mascara::hueco_video(m()->arte().zonas, m()->arte().arte.ancho(), m()->arte().arte.alto()).forma);
      v.dentro = [forma](int x, int y) {
        return x < forma->ancho() && y < forma->alto() && forma->at(x, y) == 255;
      };
    } else {
      v.caja = {entero("rootx", video()), entero("rooty", video()), entero("width", video()), entero("height", video())};
    }
    v.px = captura::pantalla(v.caja.x, v.caja.y, v.caja.ancho, v.caja.alto);
    if (v.px.size() != static_cast<std::size_t>(v.caja.ancho) * static_cast<std::size_t>(v.caja.alto)) v.px.assign(
        static_cast<std::size_t>(std::max(0, v.caja.ancho)) * static_cast<std::size_t>(std::max(0, v.caja.alto)), 0);
    return v;
  }
  // Where a playing picture of the source's shape lies in that frame.
  static Caja esperada(const Vista& v) { return ajustada(v.caja.ancho, v.caja.alto, forma_.first, forma_.second); }

  // Waits until the frame shows the picture where it belongs; `visto` tells what it showed.
  bool en_su_lugar(std::string& visto, int limite_ms = 20000) {
    return bombear_hasta([&] {
      if (a->senal()->banda_visible()) a->senal()->banda_ocultar();
      const Vista v = ver();
      visto = juzgar(v, esperada(v), colores_);
      return visto.empty();
    }, limite_ms);
  }

  // The first channel playing in the window, its picture where the video library lays it, and
  // the colours of its still points kept to know it again at any size.
  void canal_en_pantalla() {
    ASSERT_NO_FATAL_FAILURE(reproducir(canal(0), 90000));
    std::string visto;
    ASSERT_TRUE(bombear_hasta([&] {
      if (a->senal()->banda_visible()) a->senal()->banda_ocultar();
      const Vista v = ver();
      const auto l = v.imagen();
      if (!l || !cerca(*l, esperada(v))) {
        std::ostringstream o;
        o << "the playing picture at " << (l ? ::testing::PrintToString(*l) : std::string("nowhere")) << ", not at "
          << esperada(v);
        visto = o.str();
        return false;
      }
      colores_ = v.colores(*l);
      return std::none_of(colores_.begin(), colores_.end(), [](long c) { return c < 0; });
    }, 30000)) << visto;
  }

  // Takes the picture to `marco`, by its key, and waits until it is there.
  void llevar(Marco marco) {
    switch (marco) {
      case Marco::ventana:
        if (m()) {
          tecla(Donde::mascara, Que::volver);
          ASSERT_TRUE(bombear_hasta([&] { return m() == nullptr; }, 20000));
        } else if (s().fullscreen()) {
          tecla(Donde::ventana, Que::escape);
          ASSERT_TRUE(bombear_hasta([&] { return !s().fullscreen(); }, 20000));
        }
        // Laid out in the window again: the frame beside the columns, under the top bar.
        ASSERT_TRUE(bombear_hasta([&] {
          return tk::mapeado(video()) && entero("height", video()) < entero("screenheight", ".") &&
                 entero("width", video()) < entero("screenwidth", ".");
        }, 20000));
        break;
      case Marco::pantalla_completa:
        tecla(Donde::ventana, Que::pantalla_completa);
        ASSERT_TRUE(bombear_hasta([&] {
          return s().fullscreen() && entero("width", video()) == entero("screenwidth", ".") &&
                 entero("height", video()) == entero("screenheight", ".");
        }, 20000));
        break;
      case Marco::mascara:
        tecla(Donde::ventana, Que::mascara);
        ASSERT_TRUE(bombear_hasta([&] { return m() && tk::mapeado(m()->top()); }, 20000)) << estado();
        break;
    }
  }

  // The close of the mask while the channel plays, sampled on a connection of its own.
  void cierre_sin_parpadeo();

  std::vector<long> colores_;
  // The source pattern's shape.
  static constexpr std::pair<long, long> forma_{320, 180};
};

// The frame of the main window, read straight from the X server as fast as it answers, from
// the moment the window is on screen again until 1.5 s later: each read that is not the
// picture in its place is kept with its time.
struct Muestreo {
  unsigned long raiz = 0;  // the main window's X window
  int dx = 0, dy = 0;      // the video frame's corner inside it
  int ancho = 0, alto = 0;
  Caja lugar;  // where the picture lies in the frame
  std::vector<long> colores;
  std::vector<std::pair<int, std::string>> fallos;  // ms from the first read on screen, what it showed
  int lecturas = 0;
  std::atomic<bool> parar{false};

  void correr() {
    Display* d = XOpenDisplay(nullptr);
    if (!d) {
      fallos.push_back({0, "no display"});
      return;
    }
    std::optional<std::chrono::steady_clock::time_point> t0;
    const auto limite = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!parar) {
      const auto ahora = std::chrono::steady_clock::now();
      if (t0 ? ahora - *t0 > std::chrono::milliseconds(1500) : ahora > limite) break;
      XWindowAttributes at{};
      int x = 0, y = 0;
      Window hijo = 0;
      if (!XGetWindowAttributes(d, raiz, &at) || at.map_state != IsViewable ||
          !XTranslateCoordinates(d, raiz, DefaultRootWindow(d), dx, dy, &x, &y, &hijo)) {
        if (t0) fallos.push_back({ms(*t0), "the window off the screen"});
        continue;
      }
      if (!t0) t0 = ahora;
      Vista v;
      v.caja = {x, y, ancho, alto};
      if (XImage* im = XGetImage(d, DefaultRootWindow(d), x, y, static_cast<unsigned>(ancho), static_cast<unsigned>(alto),
                                 AllPlanes, ZPixmap)) {
        v.px.resize(static_cast<std::size_t>(ancho) * static_cast<std::size_t>(alto));
        unsigned long* q = v.px.data();
        // Read in place where the pixels are 32-bit words, as on these displays: the reads
        // come closer together.
        const bool palabras = im->bits_per_pixel == 32 && im->byte_order == LSBFirst;
        for (int j = 0; j < alto; ++j) {
          const auto* fila = reinterpret_cast<const unsigned char*>(im->data) + static_cast<std::size_t>(j) * im->bytes_per_line;
          for (int i = 0; i < ancho; ++i, fila += 4)
            *q++ = palabras ? (static_cast<unsigned long>(fila[2]) << 16) | (static_cast<unsigned long>(fila[1]) << 8) | fila[0]
                            : XGetPixel(im, i, j) & 0xFFFFFF;
        }
        XDestroyImage(im);
      } else {
        continue;
      }
      ++lecturas;
      v.caja = {0, 0, ancho, alto};
      if (std::string que = juzgar(v, lugar, colores); !que.empty()) fallos.push_back({ms(*t0), que});
    }
    if (!t0) fallos.push_back({0, "the window never came back"});
    XCloseDisplay(d);
  }
  static int ms(std::chrono::steady_clock::time_point t0) {
    return static_cast<int>(
        std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count());
  }
};

void CosturasImagen::cierre_sin_parpadeo() {
  const Vista antes = ver();
  Muestreo mu;
  mu.raiz = std::stoul(tk::llamar({"winfo", "id", "."}).str(), nullptr, 0);
  mu.dx = antes.caja.x - entero("rootx", ".");
  mu.dy = antes.caja.y - entero("rooty", ".");
  mu.ancho = antes.caja.ancho;
  mu.alto = antes.caja.alto;
  mu.lugar = esperada(antes);
  mu.colores = colores_;
  for (int vez = 1; vez <= 3 && !HasFailure(); ++vez) {
    SCOPED_TRACE("close " + std::to_string(vez));
    ASSERT_NO_FATAL_FAILURE(llevar(Marco::mascara));
    std::string visto;
    ASSERT_TRUE(en_su_lugar(visto)) << "in the mask: " << visto;
    mu.fallos.clear();
    mu.lecturas = 0;
    mu.parar = false;
    std::thread hilo([&mu] { mu.correr(); });
    tecla(Donde::mascara, Que::volver);
    const bool fin = bombear_hasta([&] { return m() == nullptr; }, 20000);
    // The reads go on while the window handles what follows the close.
    nucleo::bombear_durante(1800);
    mu.parar = true;
    hilo.join();
    ASSERT_TRUE(fin);
    std::string cuando;
    for (const auto& [t, que] : mu.fallos) cuando += "\n  at " + std::to_string(t) + " ms: " + que;
    EXPECT_TRUE(mu.fallos.empty()) << mu.fallos.size() << " of " << mu.lecturas << " reads wrong:" << cuando;
    EXPECT_GT(mu.lecturas, 5) << "the frame was read";
    EXPECT_TRUE(r().reproduciendo()) << estado();
  }
}

TEST_P(CosturasImagen, LaImagenQuedaEnSuLugarAlCambiarSuMarco) {
  const Costura& c = GetParam();
  ASSERT_NO_FATAL_FAILURE(canal_en_pantalla());
  if (!c.en_pausa) {
    ASSERT_NO_FATAL_FAILURE(cierre_sin_parpadeo());
    return;
  }
  ASSERT_NO_FATAL_FAILURE(llevar(c.desde));
  std::string visto;
  ASSERT_TRUE(en_su_lugar(visto)) << "playing, before the pause: " << visto;
  tecla(donde(), Que::play_pausa);
  ASSERT_TRUE(bombear_hasta([&] { return !r().reproduciendo() && !r().vlc_ocupado(); }, 20000)) << estado();
  ASSERT_TRUE(estado().starts_with("Pausado")) << estado();
  ASSERT_TRUE(en_su_lugar(visto)) << "paused, before the change: " << visto;

  switch (c.cambio) {
    case Costura::Cambio::tecla:
      ASSERT_NO_FATAL_FAILURE(llevar(c.hasta));
      break;
    case Costura::Cambio::otro_tamano: {
      // The window is given another size, out of a window manager's maximised state first.
      const int w0 = entero("width", video()), h0 = entero("height", video());
      const std::string g = entero("width", ".") > 1300 ? "1100x700+40+30" : "1600x950+40+30";
      ASSERT_TRUE(bombear_hasta([&] {
        if (std::abs(entero("width", video()) - w0) > 100 && std::abs(entero("height", video()) - h0) > 100) return true;
        tk::llamar({"wm", "attributes", ".", "-zoomed", 0});
        tk::llamar({"wm", "geometry", ".", g});
        return false;
      }, 20000)) << tk::llamar({"wm", "geometry", "."}).str();
      break;
    }
    case Costura::Cambio::formato:
      // The format key twice from "auto": "16:9", then "4:3".
      tecla(Donde::ventana, Que::aspecto);
      tecla(Donde::ventana, Que::aspecto);
      ASSERT_TRUE(bombear_hasta([&] { return s().aspecto() == "4:3"; }, 20000)) << s().aspecto();
      break;
  }
  if (c.cambio == Costura::Cambio::formato) {
    // The picture a playing channel would show: the 4:3 shape.
    EXPECT_TRUE(bombear_hasta([&] {
      const Vista v = ver();
      visto = juzgar(v, ajustada(v.caja.ancho, v.caja.alto, 4, 3), colores_);
      return visto.empty();
    }, 20000)) << visto;
  } else {
    EXPECT_TRUE(en_su_lugar(visto)) << "paused, after the change: " << visto;
  }
  // It stays so, and stays paused.
  tk::Dueno reloj;
  bool fin = false;
  reloj.despues(1500, [&] { fin = true; });
  while (!fin && !HasFailure()) {
    const Vista v = ver();
    const Caja sitio = c.cambio == Costura::Cambio::formato ? ajustada(v.caja.ancho, v.caja.alto, 4, 3) : esperada(v);
    visto = juzgar(v, sitio, colores_);
    EXPECT_EQ(visto, "") << "a moment later";
    EXPECT_FALSE(r().reproduciendo());
    nucleo::bombear_durante(100);
  }
}

INSTANTIATE_TEST_SUITE_P(
    Costuras, CosturasImagen,
    ::testing::Values(Costura{"PausaYPantallaCompleta", true, Marco::ventana, Marco::pantalla_completa},
                      Costura{"PausaEnPantallaCompletaYSalir", true, Marco::pantalla_completa, Marco::ventana},
                      Costura{"PausaYMascara", true, Marco::ventana, Marco::mascara},
                      Costura{"PausaEnLaMascaraYSalir", true, Marco::mascara, Marco::ventana},
                      Costura{"PausaYOtroTamanoDeVentana", true, Marco::ventana, Marco::ventana, Costura::Cambio::otro_tamano},
                      Costura{"PausaYOtroFormato", true, Marco::ventana, Marco::ventana, Costura::Cambio::formato},
                      Costura{"CierreDeLaMascara", false, Marco::ventana, Marco::ventana}),
    [](const ::testing::TestParamInfo<Costura>& i) { return std::string(i.param.nombre); });

}  // namespace
