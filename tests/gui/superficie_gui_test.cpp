// The video surface in the real main window, signed in to the fake panel, with real decoding
// of its 320 × 180 test pattern: where the picture lands in the video frame, read back from
// the screen, through window resizes, every picture format and full screen; snapshots; and
// the volume across a restart.
#include "app/entorno_nucleo.h"

#include "app/carpetas.h"
#include "app/config.h"
#include "app/constantes.h"
#include "app/ventana/app.h"
#include "app/ventana/arranque.h"
#include "ui/emergentes.h"
#include "catalogo/ventana/navegacion.h"
#include "catalogo/ventana/sesion.h"
#include "fakes/servidor_falso.h"
#include "fakes/xtream_falso.h"
#include "imagen/imagen.h"
#include "reproduccion/apertura.h"
#include "reproduccion/formato_imagen.h"
#include "reproduccion/ventana/reproductor.h"
#include "reproduccion/ventana/superficie.h"
#include "reproduccion/ventana/vlc.h"
#include "tk/tk.h"
#include "ui/esqueleto.h"
#include "ui/pagina_browse.h"
#include "reproductor_por_dentro.h"
#include "ventana_medios.h"
#include "gui/app_por_dentro.h"
#include "gui/superficie_por_dentro.h"

#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <ctime>
#include <cstdlib>
#include <fstream>
#include <optional>
#include <string>
#include <utility>
#include <vector>

using nucleo::bombear_durante;
using nucleo::bombear_hasta;

namespace {

namespace fs = std::filesystem;

// The source pattern's shape.
constexpr double FUENTE = 320.0 / 180.0;
// Tolerance of a measured edge, in pixels (scaling rounds, the sampling steps by 2).
constexpr int TOL = 8;

struct Bordes {
  int x0 = 0, y0 = 0, x1 = -1, y1 = -1;  // inclusive, relative to the frame; empty when x1 < x0
  int ancho() const { return x1 - x0 + 1; }
  int alto() const { return y1 - y0 + 1; }
};

std::ostream& operator<<(std::ostream& o, const Bordes& c) {
  return o << c.ancho() << "x" << c.alto() << "+" << c.x0 << "+" << c.y0;
}

// What the screen shows in the window `ventana` (libVLC may draw into a window of its own
// inside the frame).
struct Captura {
  int w = 0, h = 0;
  std::vector<unsigned long> px;
  unsigned long en(int x, int y) const { return px[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)]; }
  // The box of rows and columns that hold any non-black pixel: the picture inside its bars.
  Bordes bordes() const {
    Bordes c{w, h, -1, -1};
    for (int y = 0; y < h; y += 2)
      for (int x = 0; x < w; x += 2)
        if (en(x, y) != 0) {
          c.x0 = std::min(c.x0, x);
          c.y0 = std::min(c.y0, y);
          c.x1 = std::max(c.x1, x);
          c.y1 = std::max(c.y1, y);
        }
    return c;
  }
};

Captura captura_de(const std::string& ventana) {
  Captura r;
  // Other tests' windows may share the display: ours goes on top before it is read.
  tk::llamar({"raise", tk::llamar({"winfo", "toplevel", ventana})});
  tk::actualizar(true);
  Display* dpy = XOpenDisplay(nullptr);
  if (!dpy) return r;
  const int x0 = tk::llamar({"winfo", "rootx", ventana}).entero(), y0 = tk::llamar({"winfo", "rooty", ventana}).entero();
  const int w = tk::llamar({"winfo", "width", ventana}).entero(), h = tk::llamar({"winfo", "height", ventana}).entero();
  if (w > 1 && h > 1) {
    if (XImage* img = XGetImage(dpy, DefaultRootWindow(dpy), x0, y0, static_cast<unsigned>(w), static_cast<unsigned>(h),
                                AllPlanes, ZPixmap)) {
      r.w = w;
      r.h = h;
      r.px.resize(static_cast<size_t>(w) * static_cast<size_t>(h));
      for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x) r.px[static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)] = XGetPixel(img, x, y) & 0xFFFFFF;
      XDestroyImage(img);
    }
  }
  XCloseDisplay(dpy);
  return r;
}

// The picture of shape `forma` fitted into a w × h frame, centred; forma 0: the whole frame.
Bordes ajustada(int w, int h, double forma) {
  if (forma <= 0) return {0, 0, w - 1, h - 1};
  int pw = w, ph = static_cast<int>(std::lround(w / forma));
  if (ph > h) {
    ph = h;
    pw = static_cast<int>(std::lround(h * forma));
  }
  const int x0 = (w - pw) / 2, y0 = (h - ph) / 2;
  return {x0, y0, x0 + pw - 1, y0 + ph - 1};
}

bool cerca(const Bordes& a, const Bordes& b) {
  return std::abs(a.x0 - b.x0) <= TOL && std::abs(a.y0 - b.y0) <= TOL && std::abs(a.x1 - b.x1) <= TOL &&
         std::abs(a.y1 - b.y1) <= TOL;
}

fakes::OpcionesXtream panel_de_superficies() {
  fakes::OpcionesXtream op;
  op.cuenta.usuario = "usuaria";
  op.cuenta.clave = "clave";
  op.cuenta.formatos = {"ts", "m3u8"};
  op.catalogo.canales = 3;
  op.catalogo.peliculas = 1;
  op.catalogo.series = 0;
  return op;
}

class Superficies : public VentanaMedios {
 protected:
  Superficies() : VentanaMedios(panel_de_superficies()) {}
  void SetUp() override {
    // Snapshots land in the test's own pictures folder, never the user's. Named before the
    // window starts, as its threads read the environment.
    fs::create_directories(tmp.ruta() / "config");
    std::ofstream(tmp.ruta() / "config" / "user-dirs.dirs")
        << "XDG_PICTURES_DIR=\"" << (tmp.ruta() / "fotos").string() << "\"\n";
    poner_entorno("XDG_CONFIG_HOME", (tmp.ruta() / "config").string());
    ASSERT_NO_FATAL_FAILURE(VentanaMedios::SetUp());
  }

  // The first channel playing, its picture on screen.
  void reproducir() {
    const auto& e = x.catalogo().entradas(fakes::Seccion::vivo).at(0);
    auto it = std::make_shared<ItemCatalogo>();
    it->poner_tipo(TipoItem::vivo);
    it->poner_id(std::to_string(e.id));
    it->poner_nombre(e.nombre);
    a->reproductor()->reproducir(it);
    // Deadlines are generous: under a loaded machine decoding starts late.
    ASSERT_TRUE(reproduciendo(*it, 90000)) << estado();
    ASSERT_TRUE(bombear_hasta([&] {
      const auto c = captura_de(video());
      return c.bordes().ancho() > c.w / 2;
    }, 30000)) << "a picture in the video frame";
  }

  Superficie& s() { return *a->superficie(); }
  SuperficiePorDentro dentro() { return SuperficiePorDentro(s()); }
  int winfo(const char* que, const std::string& w) { return tk::llamar({"winfo", que, w}).entero(); }
  // Waits until the picture stands where `esperada` (given the frame's size) says.
  bool imagen_en(const std::function<Bordes(int w, int h)>& esperada, Bordes* vista, int limite_ms = 30000) {
    return bombear_hasta([&] {
      if (a->reproductor()->vlc_ocupado()) return false;
      const auto c = captura_de(video());
      if (c.w <= 1) return false;
      *vista = c.bordes();
      return cerca(*vista, esperada(c.w, c.h));
    }, limite_ms);
  }
};

TEST_F(Superficies, AlCambiarElTamanoDeLaVentanaLaImagenSigueLlenandoElMarco) {
  ASSERT_NO_FATAL_FAILURE(abrir_conectado());
  ASSERT_NO_FATAL_FAILURE(reproducir());
  Bordes vista;
  const auto fuente = [](int w, int h) { return ajustada(w, h, FUENTE); };
  const auto llena = [](int w, int h) { return ajustada(w, h, 0); };
  EXPECT_TRUE(imagen_en(fuente, &vista)) << vista;
  int w0 = winfo("width", video()), h0 = winfo("height", video());
  // Waits for the frame to leave its last size.
  auto nuevo_marco = [&] {
    const bool ok = bombear_hasta([&] { return winfo("width", video()) != w0 || winfo("height", video()) != h0; }, 30000);
    w0 = winfo("width", video());
    h0 = winfo("height", video());
    return ok;
  };
  s().set_aspecto("stretch");
  EXPECT_TRUE(imagen_en(llena, &vista)) << vista;
  for (const char* g : {"1200x760", "1500x700", "1100x900"}) {
    tk::llamar({"wm", "geometry", ".", g});
    // The frame takes the new size (in a few layout passes); the stretch follows it 150 ms
    // after the last one.
    EXPECT_TRUE(nuevo_marco()) << g;
    std::string marco;
    std::optional<std::string> puesto;
    EXPECT_TRUE(bombear_hasta([&] {
      if (a->reproductor()->vlc_ocupado()) return false;
      marco = std::to_string(winfo("width", video())) + ":" + std::to_string(winfo("height", video()));
      puesto = a->reproductor()->jugador()->aspecto_puesto();
      if (puesto != marco) return false;
      const auto c = captura_de(video());
      vista = c.bordes();
      return cerca(vista, llena(c.w, c.h));
    }, 30000)) << g << ": " << vista << " " << puesto.value_or("-") << " on " << marco;
    EXPECT_EQ(dentro().prev_w, winfo("width", video()));
  }
  s().set_aspecto("auto");
  tk::llamar({"wm", "geometry", ".", "1300x720"});
  EXPECT_TRUE(nuevo_marco());
  EXPECT_TRUE(imagen_en(fuente, &vista)) << vista;
  EXPECT_EQ(a->reproductor()->jugador()->aspecto_puesto(), std::nullopt);
}

TEST_F(Superficies, CadaFormatoDejaLaImagenDondeDiceLaTabla) {
  ASSERT_NO_FATAL_FAILURE(abrir_conectado());
  ASSERT_NO_FATAL_FAILURE(reproducir());
  struct Caso {
    const char* clave;
    double forma;  // the picture's shape on screen; 0: the whole frame
    std::optional<std::string> aspecto, recorte;
    const char* dice;  // the status line's words after "Pantalla: "
  };
  // 320 × 180 enlarged 1.15 and 1.33, cut toward zero and centred.
  const std::vector<Caso> casos = {
      {"auto", FUENTE, {}, {}, "Original (automático)"},
      {"16:9", 16.0 / 9.0, "16:9", {}, "Forzar 16:9"},
      {"4:3", 4.0 / 3.0, "4:3", {}, "Forzar 4:3"},
      {"21:9", 21.0 / 9.0, "21:9", {}, "Forzar 21:9"},
      {"1:1", 1.0, "1:1", {}, "Forzar 1:1"},
      {"stretch", 0, "W:H", {}, "Estirar (llena toda la pantalla)"},
      {"zoom", 0, {}, "W:H", "Zoom (llena sin deformar)"},
      {"zoom115", FUENTE, {}, "278x156+21+12", "Zoom + (agranda 115 %: saca franjas grabadas en la imagen)"},
      {"zoom133", FUENTE, {}, "240x135+40+22", "Zoom ++ (agranda 133 %: saca franjas de 4:3)"},
  };
  // The pattern's left bar is black from the top: with the ++ zoom it is cut away.
  auto esquina = [&](const Bordes& c) {
    const auto p = captura_de(video());
    return p.en(c.x0 + c.ancho() / 20, c.y0 + c.alto() / 5);
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.clave);
    s().set_aspecto(c.clave);
    EXPECT_EQ(estado(), std::string("Pantalla: ") + c.dice);
    EXPECT_EQ(s().aspecto(), c.clave);
    Bordes vista;
    EXPECT_TRUE(imagen_en([&](int w, int h) { return ajustada(w, h, c.forma); }, &vista)) << vista;
    const std::string marco = std::to_string(winfo("width", video())) + ":" + std::to_string(winfo("height", video()));
    auto con_marco = [&](const std::optional<std::string>& v) {
      return v == "W:H" ? std::optional<std::string>(marco) : v;
    };
    EXPECT_EQ(a->reproductor()->jugador()->aspecto_puesto(), con_marco(c.aspecto));
    EXPECT_EQ(a->reproductor()->jugador()->recorte_puesto(), con_marco(c.recorte));
    if (c.clave == std::string("auto")) {
      EXPECT_EQ(esquina(vista), 0u);
    }
    if (c.clave == std::string("zoom133")) {
      EXPECT_TRUE(bombear_hasta([&] { return esquina(vista) != 0u; }, 30000));
    }
  }
  // The format is kept with the settings.
  AppPorDentro::flush_config(*a);
  EXPECT_EQ(a->cfg()->get("aspecto"), "zoom133");
  // The A key's cycle wraps to the first.
  s().ciclar_aspecto();
  EXPECT_EQ(s().aspecto(), "auto");
  EXPECT_EQ(estado(), "Pantalla: Original (automático)");
}

TEST_F(Superficies, PantallaCompletaCubreElMonitorYVuelveALaGeometriaDeAntes) {
  ASSERT_NO_FATAL_FAILURE(abrir_conectado());
  ASSERT_NO_FATAL_FAILURE(reproducir());
  // Asked again while waiting: a late step of the start-up may still place the window.
  ASSERT_TRUE(bombear_hasta([&] {
    if (winfo("width", ".") == 1280 && winfo("height", ".") == 760 && winfo("rootx", ".") == 60 && winfo("rooty", ".") == 40)
      return true;
    tk::llamar({"wm", "geometry", ".", "1280x760+60+40"});
    return false;
  }, 30000)) << tk::llamar({"wm", "geometry", "."}).str();
  // The pointer rests away from the window's edges.
  tk::llamar({"event", "generate", ".", "<Motion>", "-warp", 1, "-x", 400, "-y", 300});
  bombear_durante(100);
  const int sw = winfo("screenwidth", "."), sh = winfo("screenheight", ".");
  const std::string top = a->esqueleto()->arbol().top(), ctrl = a->esqueleto()->arbol().ctrl();
  s().toggle_fullscreen();
  EXPECT_TRUE(s().fullscreen());
  EXPECT_TRUE(s().fs_a_medida());
  EXPECT_TRUE(bombear_hasta([&] {
    return winfo("rootx", ".") == 0 && winfo("rooty", ".") == 0 && winfo("width", ".") == sw && winfo("height", ".") == sh;
  }, 30000)) << tk::llamar({"wm", "geometry", "."}).str();
  // The video alone covers the monitor, the picture fitted into it.
  EXPECT_TRUE(bombear_hasta([&] { return winfo("width", video()) == sw && winfo("height", video()) == sh; }, 30000))
      << winfo("width", video()) << "x" << winfo("height", video());
  EXPECT_EQ(winfo("ismapped", top), 0);
  Bordes vista;
  EXPECT_TRUE(imagen_en([](int w, int h) { return ajustada(w, h, FUENTE); }, &vista)) << vista;
  // The bar shows with a movement inside, and hides again 3 s after the last one.
  EXPECT_EQ(winfo("ismapped", ctrl), 0);
  tk::llamar({"event", "generate", ".", "<Motion>", "-warp", 1, "-x", 500, "-y", 400});
  EXPECT_TRUE(bombear_hasta([&] { return winfo("ismapped", ctrl) == 1; }, 30000));
  EXPECT_TRUE(bombear_hasta([&] { return winfo("ismapped", ctrl) == 0; }, 30000));
  EXPECT_EQ(tk::llamar({video(), "cget", "-cursor"}).str(), "none");
  // Escape's forced leave passes the guard.
  s().toggle_fullscreen(false);
  EXPECT_FALSE(s().fullscreen());
  EXPECT_TRUE(bombear_hasta([&] {
    return winfo("rootx", ".") == 60 && winfo("rooty", ".") == 40 && winfo("width", ".") == 1280 &&
           winfo("height", ".") == 760;
  }, 30000)) << tk::llamar({"wm", "geometry", "."}).str();
  EXPECT_EQ(winfo("ismapped", top), 1);
  EXPECT_EQ(winfo("ismapped", ctrl), 1) << "a title is current: the control bar is back";
  EXPECT_EQ(tk::llamar({video(), "cget", "-cursor"}).str(), "");
  EXPECT_LT(winfo("width", video()), 1280);
}

TEST_F(Superficies, PantallaCompletaSinSesionNoHaceNada) {
  ASSERT_NO_FATAL_FAILURE(abrir());
  s().toggle_fullscreen();
  EXPECT_FALSE(s().fullscreen());
  EXPECT_FALSE(dentro().prev_geom) << "the window was not touched";
  EXPECT_FALSE(dentro().fs_job.pendiente());
}

TEST_F(Superficies, UnaCapturaEsUnPngConImagenYNuncaPisaOtra) {
  ASSERT_NO_FATAL_FAILURE(abrir_conectado());
  const fs::path fotos = tmp.ruta() / "fotos";
  // Nothing playing: nothing at all, not even the folder.
  EXPECT_EQ(s().captura(), std::nullopt);
  EXPECT_FALSE(fs::exists(fotos));
  ASSERT_NO_FATAL_FAILURE(reproducir());
  // libVLC gives up a snapshot when no picture comes within its own half second (a loaded
  // machine): then nothing is claimed and no file is left, and the user may try again.
  std::optional<fs::path> una, otra;
  ASSERT_TRUE(bombear_hasta([&] { return (una = s().captura()).has_value(); }, 30000)) << estado();
  // Files of other snapshots already hold the plain names of the coming minute.
  std::vector<fs::path> ajenas;
  for (std::time_t t = std::time(nullptr), fin = t + 60; t <= fin; ++t) {
    std::tm local{};
    localtime_r(&t, &local);
    const auto p = una->parent_path() / formato_imagen::nombre_captura(formato_imagen::sello(local), 1);
    if (p == *una) continue;
    std::ofstream(p) << "otra captura";
    ajenas.push_back(p);
  }
  ASSERT_TRUE(bombear_hasta([&] { return (otra = s().captura()).has_value(); }, 30000)) << estado();
  EXPECT_NE(*una, *otra);
  EXPECT_TRUE(otra->filename().string().ends_with("_2.png") || otra->filename().string().ends_with("_3.png")) << *otra;
  for (const auto& p : ajenas) EXPECT_EQ(nucleo::leer(p), "otra captura") << p;
  size_t pngs = 0;
  for (const auto& e : fs::directory_iterator(fotos / "Kuvo TV")) pngs += e.path().extension() == ".png";
  EXPECT_EQ(pngs, 2u + ajenas.size()) << "no file is left by a failed snapshot";
  EXPECT_EQ(una->parent_path(), fotos / "Kuvo TV");
  EXPECT_EQ(estado(), "Captura guardada en: " + otra->string());
  for (const auto& p : {*una, *otra}) {
    EXPECT_TRUE(p.filename().string().starts_with("captura_")) << p;
    const auto img = imagen::leer(p);
    EXPECT_EQ(img.ancho(), 320) << p;
    EXPECT_EQ(img.alto(), 180) << p;
    size_t claros = 0;
    for (int y = 0; y < img.alto(); y += 3)
      for (int x = 0; x < img.ancho(); x += 3) {
        const auto c = img.pixel(x, y);
        claros += c.r + c.g + c.b > 60;
      }
    EXPECT_GT(claros, 1000u) << p << ": the pattern, not a black frame";
  }
}

TEST_F(Superficies, ElVolumenSobreviveAUnReinicioYElMudoNo) {
  ASSERT_NO_FATAL_FAILURE(abrir());
  EXPECT_EQ(s().volumen(), 80);
  s().cambiar_vol(-5);
  EXPECT_EQ(estado(), "Volumen: 75%");
  s().vol_cb(0.625, true);  // an exact half: to the even neighbour
  EXPECT_EQ(s().volumen(), 62);
  s().toggle_mute();
  EXPECT_TRUE(s().silenciado());
  a->guardar_config();
  AppPorDentro::flush_config(*a);
  a.reset();
  ASSERT_NO_FATAL_FAILURE(abrir());
  EXPECT_EQ(s().volumen(), 62);
  EXPECT_FALSE(s().silenciado());
  a.reset();
  // A volume stored out of range is clamped as it is read, before the player has it.
  auto cfg = nlohmann::json::parse(nucleo::leer(app::CONFIG_FILE));
  cfg["volumen"] = 150;
  std::ofstream(app::CONFIG_FILE) << cfg.dump();
  ASSERT_NO_FATAL_FAILURE(abrir());
  EXPECT_EQ(s().volumen(), 100);
}

}  // namespace

namespace {

// A window of another X client (as libVLC's output is) inside the X window `padre`.
unsigned long ventana_ajena(Display* d, unsigned long padre) {
  const Window w = XCreateSimpleWindow(d, padre, 3, 4, 50, 40, 0, 0, 0);
  XMapWindow(d, w);
  XSync(d, False);
  return w;
}

// libVLC's own output window is told from Tk's: only another client's direct children count.
TEST_F(Superficies, SoloLasVentanasAjenasDirectasCuentanComoSalidaDeVlc) {
  ASSERT_NO_FATAL_FAILURE(abrir());
  tk::llamar({"frame", ".origen", "-width", 200, "-height", 150, "-background", "black"});
  tk::llamar({"frame", ".origen.hijo", "-width", 20, "-height", 20});
  tk::llamar({"place", ".origen", "-x", 0, "-y", 0});
  tk::llamar({"place", ".origen.hijo", "-x", 5, "-y", 5});
  tk::actualizar();
  const unsigned long origen = std::stoul(tk::llamar({"winfo", "id", ".origen"}).str(), nullptr, 0);
  // Tk's own children are never taken.
  EXPECT_TRUE(SuperficiePorDentro(s()).hijos_vlc(origen).empty());
  Display* d = XOpenDisplay(nullptr);
  ASSERT_NE(d, nullptr);
  const unsigned long ajena = ventana_ajena(d, origen);
  ventana_ajena(d, ajena);
  EXPECT_EQ(SuperficiePorDentro(s()).hijos_vlc(origen), std::vector<unsigned long>{ajena}) << "a grandchild is not listed";
  XCloseDisplay(d);
}

TEST_F(Superficies, ElMarcoIgnoraCambiosDeHastaCuatroPixelesYLosDeSusHijos) {
  ASSERT_NO_FATAL_FAILURE(abrir());
  // The window shows once its splash is over.
  ASSERT_TRUE(bombear_hasta([&] { return winfo("ismapped", ".") == 1 && winfo("width", ".") > 100; }, 30000));
  const std::string v = a->esqueleto()->browse().video();
  const int w = std::max(1, winfo("width", v)), h = std::max(1, winfo("height", v));
  dentro().aspecto = "stretch";
  tk::Evento e;
  e.W = v;
  dentro().prev_w = w - 4;
  dentro().prev_h = h - 3;
  s().video_resize(e);
  EXPECT_EQ(dentro().prev_w, w - 4);
  EXPECT_FALSE(dentro().aspecto_job.pendiente());
  dentro().prev_h = h - 5;
  s().video_resize(e);
  EXPECT_EQ(std::pair(dentro().prev_w, dentro().prev_h), std::pair(w, h));
  EXPECT_TRUE(dentro().aspecto_job.pendiente()) << "stretch follows the frame";
  dentro().aspecto_job.cancelar();
  // A format that does not follow the frame is not applied again.
  dentro().aspecto = "16:9";
  dentro().prev_w = w - 5;
  s().video_resize(e);
  EXPECT_FALSE(dentro().aspecto_job.pendiente());
  // The root's binding sees its children's events too: only its own count, and only when
  // larger than 100 × 100.
  dentro().reenganchar_job.cancelar();
  tk::Evento hijo;
  hijo.W = v;
  s().on_root_configure(hijo);
  EXPECT_FALSE(dentro().reenganchar_job.pendiente());
  tk::Evento raiz;
  raiz.W = ".";
  s().on_root_configure(raiz);
  EXPECT_TRUE(dentro().reenganchar_job.pendiente());
  dentro().reenganchar_job.cancelar();
  tk::llamar({"wm", "minsize", ".", 1, 1});
  tk::llamar({"wm", "geometry", ".", "90x600"});
  EXPECT_TRUE(bombear_hasta([&] { return winfo("width", ".") == 90; }, 30000));
  dentro().reenganchar_job.cancelar();
  s().on_root_configure(raiz);
  EXPECT_FALSE(dentro().reenganchar_job.pendiente());
}

TEST_F(Superficies, MasOpcionesOfreceLaVelocidadSoloAPeliculasYEpisodios) {
  ASSERT_NO_FATAL_FAILURE(abrir());
  auto textos = [&] {
    std::vector<std::string> r;
    for (const auto& f : SuperficiePorDentro(s()).filas_mas()) r.push_back(f.t);
    return r;
  };
  using V = std::vector<std::string>;
  EXPECT_EQ(textos(), (V{"Guardar captura de imagen", "Temporizador para dormir"}));
  auto it = std::make_shared<ItemCatalogo>();
  it->poner_tipo(TipoItem::vivo);
  ReproductorPorDentro::actual(*a->reproductor()) = it;
  EXPECT_EQ(textos(), (V{"Guardar captura de imagen", "Temporizador para dormir"}));
  for (const char* t : {"vod", "ep"}) {
    auto peli = std::make_shared<ItemCatalogo>();
    peli->poner_tipo(tipo_de_texto(t));
    ReproductorPorDentro::actual(*a->reproductor()) = peli;
    EXPECT_EQ(textos(), (V{"Guardar captura de imagen", "Temporizador para dormir", "Velocidad"})) << t;
  }
  const auto filas = SuperficiePorDentro(s()).filas_mas();
  const auto [titulo, dormir] = filas[1].sub();
  EXPECT_EQ(titulo, "Apagar en…");
  EXPECT_FALSE(dormir.empty());
  EXPECT_EQ(filas[2].sub().first, "Velocidad");
  ReproductorPorDentro::actual(*a->reproductor()) = nullptr;
  // The format panel: the nine long texts in order, the current one marked; a row sets it.
  dentro().aspecto = "4:3";
  const auto formatos = s().filas_aspecto();
  const std::vector<std::string> largos = {"Original (automático)",
                                           "Forzar 16:9",
                                           "Forzar 4:3",
                                           "Forzar 21:9",
                                           "Forzar 1:1",
                                           "Estirar (llena toda la pantalla)",
                                           "Zoom (llena sin deformar)",
                                           "Zoom + (agranda 115 %: saca franjas grabadas en la imagen)",
                                           "Zoom ++ (agranda 133 %: saca franjas de 4:3)"};
  ASSERT_EQ(formatos.size(), largos.size());
  for (size_t i = 0; i < formatos.size(); ++i) {
    EXPECT_EQ(formatos[i].t, largos[i]);
    EXPECT_EQ(formatos[i].on, i == 2) << formatos[i].t;
  }
  formatos[6].cmd();
  EXPECT_EQ(s().aspecto(), "zoom");
  EXPECT_EQ(estado(), "Pantalla: Zoom (llena sin deformar)");
}

}  // namespace
