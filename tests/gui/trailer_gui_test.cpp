// Trailers in the real window with a stand-in browser (tests/fakes/navegador) in Chromium's
// place: the card's button pauses the film that plays, the trailer window lies over the
// content area, its close is reported within half a second and the film goes on; a title
// without a trailer gets the notice; closing the program closes the trailer window. One test
// drives the real Chromium where it is installed.
#include "app/carpetas.h"
#include "app/registro.h"
#include "app/ventana/dibujo.h"
#include "catalogo/catalogo.h"
#include "soporte/esperar.h"
#include "fakes/hilos_prueba.h"
#include "fakes/trailer_falso.h"
#include "inicio/ventana/detalle.h"
#include "perfiles/ventana/recordatorios.h"
#include "ui/lista.h"
#include "plataforma/procesos.h"
#include "plataforma/ventanas_ajenas.h"
#include "reproduccion/ventana/vlc.h"
#include "servicio/trailer.h"
#include "servicio/ventana/trailer.h"
#include "soporte/carpeta_temporal.h"
#include "ventana_medios.h"
#include "navegador_sustituto.h"
#include "teclado_x.h"
#include "reproduccion/ventana/controles.h"

#include <X11/Xlib.h>
#include <unistd.h>
#include <nlohmann/json.hpp>

#include <algorithm>
#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <functional>
#include <fstream>
#include <iterator>
#include <mutex>
#include <initializer_list>
#include <string>
#include <vector>

using nucleo::bombear_hasta;

namespace {

using namespace std::chrono_literals;
using Reloj = std::chrono::steady_clock;

fakes::OpcionesXtream panel_con_trailers() {
  fakes::OpcionesXtream op;
  op.cuenta.formatos = {"ts", "m3u8"};
  op.catalogo.canales = 2;
  op.catalogo.peliculas = 6;
  const fakes::CatalogoXtream cat(op.catalogo);
  for (const auto& e : cat.entradas(fakes::Seccion::peliculas))
    if (!e.mkv) {
      op.largas.push_back(e.id);
      break;
    }
  return op;
}

using navegador_sustituto::info_con_trailer;

// Where a window is on the screen.
struct Lugar {
  int x = 0, y = 0, w = 0, h = 0;
  bool operator==(const Lugar&) const = default;
};

Lugar lugar_de(unsigned long v) {
  Lugar l;
  Display* d = XOpenDisplay(nullptr);
  if (!d) return l;
  Window raiz = 0, hijo = 0;
  int x = 0, y = 0;
  unsigned w = 0, h = 0, borde = 0, prof = 0;
  if (XGetGeometry(d, v, &raiz, &x, &y, &w, &h, &borde, &prof) != 0 &&
      XTranslateCoordinates(d, v, raiz, 0, 0, &l.x, &l.y, &hijo) != 0) {
    l.w = static_cast<int>(w);
    l.h = static_cast<int>(h);
  }
  XCloseDisplay(d);
  return l;
}

// The window manager's frame around `v`, or `v` itself when it has none.
Lugar marco_de(unsigned long v) {
  Display* d = XOpenDisplay(nullptr);
  if (!d) return {};
  Window w = v;
  while (true) {
    Window raiz = 0, padre = 0;
    Window* hijos = nullptr;
    unsigned n = 0;
    if (XQueryTree(d, w, &raiz, &padre, &hijos, &n) == 0) break;
    if (hijos) XFree(hijos);
    if (padre == raiz || padre == 0) break;
    w = padre;
  }
  XCloseDisplay(d);
  return lugar_de(w);
}

std::string leer_todo(const std::filesystem::path& p) {
  std::ifstream f(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

class TrailerEnVentana : public VentanaMedios {
 protected:
  TrailerEnVentana() : VentanaMedios(panel_con_trailers()) {}
  void SetUp() override {
    fakes::medios::pelicula_larga();
    ASSERT_NO_FATAL_FAILURE(VentanaMedios::SetUp());
    ASSERT_NO_FATAL_FAILURE(abrir_conectado());
  }

  std::vector<std::string> registro() const { return nav_.registro(); }
  bool anotado(const std::string& prefijo) const { return nav_.anotado(prefijo); }
  unsigned long ventana_falsa() const { return nav_.ventana(); }
  void fallar_al_arrancar(int lineas) const { nav_.fallar_al_arrancar(lineas); }
  void arrancar_bien() const { nav_.arrancar_bien(); }
  // The process id of the stand-in started last.
  int pid_falso() const {
    int pid = 0;
    for (const auto& l : registro())
      if (l.starts_with("inicio ")) pid = std::stoi(l.substr(7));
    return pid;
  }

  ItemPtr pelicula_larga() {
    return pelicula_que([](const fakes::EntradaXtream& e) { return !e.mkv && e.id == panel_con_trailers().largas.front(); });
  }
  int estado_vlc() { return r().vlc_ocupado() || !r().jugador() ? -1 : r().jugador()->estado(); }

  // The film section's first card, complete.
  void abrir_tarjeta() {
    a->navegacion()->ir(Seccion::peliculas);
    ASSERT_TRUE(bombear_hasta([&] {
      tk::actualizar(true);
      auto& n = *a->navegacion();
      return n.datos().at(Seccion::peliculas).cargado && !n.lista_mostrada().entradas.empty() && !a->esqueleto()->browse().lista_items()->pendiente();
    }, 30000));
    tk::llamar({"event", "generate", a->esqueleto()->browse().lista_items()->cv(), "<Button-1>", "-x", 80, "-y", 100});
    ASSERT_TRUE(bombear_hasta([&] { return nucleo::dibujado(cv(), "Sinopsis de prueba."); }, 60000));
  }
  // The card of `it`, opened over the video column as the search opens it, complete.
  void abrir_tarjeta_de(const ItemPtr& it) {
    a->detalle()->abrir_detalle_vod(nlohmann::ordered_json::parse(catalogo::a_json(*it).dump()));
    ASSERT_TRUE(bombear_hasta([&] { return nucleo::dibujado(cv(), "Sinopsis de prueba."); }, 60000));
  }
  std::string cv() { return a->esqueleto()->browse().f_detalle() + ".cv"; }
  std::string titulo_tarjeta() {
    return catalogo::titulo_limpio((*a->detalle()->item_abierto())["n"].get<std::string>()).first;
  }
  // Presses the card's "Tráiler" button with the pointer.
  void boton_trailer() {
    bool hallado = false;
    for (const auto& h : tk::llamar({"winfo", "children", cv() + ".act"}).elementos()) {
      if (tk::llamar({h, "cget", "-text"}).str() != "🎬  Tráiler") continue;
      hallado = true;
      tk::llamar({"event", "generate", h, "<Enter>"});
      tk::llamar({"event", "generate", h, "<Button-1>"});
      tk::llamar({"event", "generate", h, "<ButtonRelease-1>", "-x", 2, "-y", 2});
    }
    ASSERT_TRUE(hallado);
    tk::actualizar();
  }
  // Where the trailer window must be: the content area, at least 640 by 360.
  Lugar contenido() {
    tk::actualizar(true);
    const std::string c = a->esqueleto()->arbol().contenido();
    return {tk::llamar({"winfo", "rootx", c}).entero(), tk::llamar({"winfo", "rooty", c}).entero(),
            std::max(640, tk::llamar({"winfo", "width", c}).entero()),
            std::max(360, tk::llamar({"winfo", "height", c}).entero())};
  }

  fakes::TrailerFalso tf{be};

 private:
  // Made before the window, as the stand-in's place and the state folder must be.
  navegador_sustituto::NavegadorSustituto nav_;
};

TEST_F(TrailerEnVentana, ElBotonPausaLaPeliculaMuestraLaVentanaEncimaYAlCerrarlaSigue) {
  x.programar("get_vod_info", {.cuerpo = info_con_trailer("https://www.youtube.com/watch?v=dQw4w9WgXcQ")}, fakes::Vez::siempre);
  auto peli = pelicula_larga();
  ASSERT_TRUE(peli);
  r().reproducir(peli);
  ASSERT_TRUE(bombear_hasta([&] { return estado_vlc() == 3 && r().jugador()->tiempo() > 0; }, 60000)) << estado();
  ASSERT_NO_FATAL_FAILURE(abrir_tarjeta_de(peli));
  ASSERT_TRUE(bombear_hasta([&] { return estado_vlc() == 3; }, 10000)) << "the card leaves the film playing";
  const std::string titulo = titulo_tarjeta();
  const Lugar esperado = contenido();
  boton_trailer();

  // The catalogue's id is shown at once, without asking the back end, and the film pauses.
  ASSERT_TRUE(bombear_hasta([&] { return ventana_falsa() != 0; }, 20000)) << "the stand-in's window";
  EXPECT_TRUE(anotado("pagina 200 http://127.0.0.1:")) << "the page came from the loopback server";
  const auto reg = registro();
  EXPECT_NE(std::find_if(reg.begin(), reg.end(), [](const std::string& l) { return l.ends_with("/t/dQw4w9WgXcQ"); }),
            reg.end());
  EXPECT_TRUE(tf.consultas().empty());
  EXPECT_EQ(estado(), "Tráiler: " + titulo + " · Esc o × para cerrar");
  ASSERT_TRUE(bombear_hasta([&] { return estado_vlc() == 4; }, 10000)) << "paused";
  const unsigned long v = ventana_falsa();
  // Its own area lies on the content area, and a window manager's frame covers nothing above.
  ASSERT_TRUE(bombear_hasta([&] { return lugar_de(v) == esperado; }, 5000))
      << "at " << lugar_de(v).x << "," << lugar_de(v).y << " " << lugar_de(v).w << "x" << lugar_de(v).h << ", not "
      << esperado.x << "," << esperado.y << " " << esperado.w << "x" << esperado.h;
  EXPECT_GE(marco_de(v).y, esperado.y) << "the frame's top is above the content area";
  EXPECT_TRUE(a->trailer()->reproductor()->abierto());

  // The user closes the window: its end is known within half a second, and the film goes on.
  plataforma::pedir_cierre(v);
  ASSERT_TRUE(soporte::esperar([&] { return !plataforma::ventana_visible(v); }, 5s));
  const auto ido = Reloj::now();
  ASSERT_TRUE(soporte::esperar([&] { return !a->trailer()->reproductor()->abierto(); }, 5s));
  EXPECT_LE(Reloj::now() - ido, 500ms);
  ASSERT_TRUE(bombear_hasta([&] { return estado_vlc() == 3; }, 10000)) << "the film resumed";
}

// The trailer window's keyboard, on a bare display as under a window manager: it takes the
// keyboard when it shows, its Escape (the page's) closes it without reaching the program, and
// the keyboard comes back to the main window.
TEST_F(TrailerEnVentana, LaVentanaTomaElTecladoYSuEscapeLaCierra) {
  x.programar("get_vod_info", {.cuerpo = info_con_trailer("https://www.youtube.com/watch?v=dQw4w9WgXcQ")}, fakes::Vez::siempre);
  auto peli = pelicula_larga();
  ASSERT_TRUE(peli);
  ASSERT_NO_FATAL_FAILURE(abrir_tarjeta_de(peli));
  tk::llamar({"focus", "-force", "."});
  ASSERT_TRUE(bombear_hasta([&] { return teclado_x::con_teclado("."); })) << teclado_x::donde_teclado();
  boton_trailer();
  ASSERT_TRUE(bombear_hasta([&] { return ventana_falsa() != 0 && plataforma::ventana_visible(ventana_falsa()); }, 20000));
  const unsigned long v = ventana_falsa();
  EXPECT_TRUE(bombear_hasta([&] { return plataforma::foco_x() == v; }, 10000))
      << "the trailer window has the keyboard; " << teclado_x::donde_teclado();
  const double antes = a->controles()->ultima_tecla();
  teclado_x::teclear({"Escape"});
  ASSERT_TRUE(bombear_hasta([&] { return !a->trailer()->reproductor()->abierto(); }, 10000)) << "Escape closed it";
  EXPECT_TRUE(bombear_hasta([&] { return anotado("escape "); }, 10000)) << "the Escape reached the trailer window";
  EXPECT_TRUE(bombear_hasta([&] { return teclado_x::con_teclado("."); }, 10000))
      << "the keyboard is back in the main window; " << teclado_x::donde_teclado();
  EXPECT_EQ(a->controles()->ultima_tecla(), antes) << "the program saw the Escape";
  EXPECT_TRUE(a->detalle()->item_abierto()) << "the card stays open";
  // The window's hint went with it, and the browser that ended is reaped, not left a zombie.
  EXPECT_TRUE(bombear_hasta([&] { return estado().find("Esc o × para cerrar") == std::string::npos; }, 5000))
      << estado();
  const int pid = pid_falso();
  ASSERT_GT(pid, 0);
  EXPECT_TRUE(bombear_hasta([&] { return !plataforma::proceso_vivo(pid); }, 10000)) << "the browser " << pid << " is a zombie";
}

// A film the user paused stays paused under the trailer and after it.
TEST_F(TrailerEnVentana, UnaPeliculaPausadaPorElUsuarioSigueEnPausa) {
  x.programar("get_vod_info", {.cuerpo = info_con_trailer("")}, fakes::Vez::siempre);
  auto peli = pelicula_larga();
  ASSERT_TRUE(peli);
  r().reproducir(peli);
  ASSERT_TRUE(bombear_hasta([&] { return estado_vlc() == 3 && r().jugador()->tiempo() > 0; }, 60000)) << estado();
  r().play_pausa();
  ASSERT_TRUE(bombear_hasta([&] { return estado_vlc() == 4; }, 10000));
  ASSERT_NO_FATAL_FAILURE(abrir_tarjeta_de(peli));
  tf.ids(titulo_tarjeta(), "movie", {"BackEndId01"});
  boton_trailer();
  // No catalogue id: the back end's answer opens.
  ASSERT_TRUE(bombear_hasta([&] { return ventana_falsa() != 0; }, 20000));
  const auto reg = registro();
  EXPECT_NE(std::find_if(reg.begin(), reg.end(), [](const std::string& l) { return l.ends_with("/t/BackEndId01"); }),
            reg.end());
  ASSERT_EQ(tf.consultas().size(), 1u);
  EXPECT_EQ(tf.consultas()[0], (red::Parametros{{"a", "1990"}, {"t", titulo_tarjeta()}, {"tipo", "movie"}}));
  plataforma::pedir_cierre(ventana_falsa());
  ASSERT_TRUE(bombear_hasta([&] { return !a->trailer()->mostrando(); }, 5000));
  EXPECT_FALSE(bombear_hasta([&] { return estado_vlc() == 3; }, 1500)) << "the film stayed paused";
}

TEST_F(TrailerEnVentana, SinTrailerElAviso) {
  x.programar("get_vod_info", {.cuerpo = info_con_trailer("")}, fakes::Vez::siempre);
  ASSERT_NO_FATAL_FAILURE(abrir_tarjeta());
  const std::string titulo = titulo_tarjeta();
  struct Caso {
    std::optional<std::string> crudo;
    std::vector<std::string> ids;
    std::string aviso;
  };
  const std::vector<Caso> casos = {
      {std::nullopt, {}, "No encontramos un tráiler oficial de «" + titulo + "» que se pueda ver dentro de la app."},
      {std::nullopt, {""}, "No encontramos un tráiler oficial de «" + titulo + "» que se pueda ver dentro de la app."},
      {std::nullopt, {"corto"}, "No encontramos un tráiler oficial de «" + titulo + "» que se pueda ver dentro de la app."},
      {"<html>mantención</html>", {"dQw4w9WgXcQ"}, "No se pudo buscar el tráiler ahora. Revisa tu conexión."},
  };
  for (const auto& c : casos) {
    tf.ids(titulo, "movie", c.ids);
    tf.cuerpo_crudo(c.crudo);
    const auto antes = tf.consultas().size();
    boton_trailer();
    EXPECT_TRUE(bombear_hasta([&] { return estado() == c.aviso; }, 20000)) << c.aviso << " / " << estado();
    EXPECT_EQ(tf.consultas().size(), antes + 1);
    // No video on screen: a toast carries the notice too.
    const auto& toasts = a->recordatorios()->toasts();
    ASSERT_FALSE(toasts.empty()) << "no toast for " << c.aviso;
    EXPECT_EQ(tk::llamar({toasts.back() + ".c.f.tx.t", "cget", "-text"}).str(), "Tráiler");
    // The toast says the whole sentence, on as many lines as its width needs, all inside it.
    const std::string s = toasts.back() + ".c.f.tx.s";
    EXPECT_EQ(tk::llamar({s, "cget", "-text"}).str(), c.aviso);
    tk::actualizar(true);
    const auto n = [](std::initializer_list<tk::Obj> a) { return tk::llamar(a).entero(); };
    EXPECT_GE(n({"winfo", "width", s}), n({"winfo", "reqwidth", s}));
    EXPECT_GE(n({"winfo", "height", s}), n({"winfo", "reqheight", s}));
    EXPECT_LE(n({"winfo", "rootx", s}) + n({"winfo", "width", s}),
              n({"winfo", "rootx", toasts.back()}) + n({"winfo", "width", toasts.back()}));
    EXPECT_LE(n({"winfo", "rootx", toasts.back()}) + n({"winfo", "width", toasts.back()}), n({"winfo", "screenwidth", s}));
  }
  EXPECT_TRUE(registro().empty()) << "no browser was started";
}

// What the card said of its trailer goes with the card: closed by its ✕ or left for another
// section, the status line no longer speaks of it.
TEST_F(TrailerEnVentana, ElAvisoDeLaTarjetaSeVaConElla) {
  x.programar("get_vod_info", {.cuerpo = info_con_trailer("")}, fakes::Vez::siempre);
  struct Caso {
    const char* como;
    std::function<void()> cerrar;
  };
  const std::vector<Caso> casos = {
      {"su ✕",
       [&] {
         std::string x;
         for (const auto& h : tk::llamar({"winfo", "children", cv()}).elementos())
           if (tk::llamar({"winfo", "class", h}).str() == "Label" && tk::llamar({h, "cget", "-text"}).str() == app::ic("close"))
             x = h.str();
         ASSERT_FALSE(x.empty()) << "no ✕ on the card";
         tk::llamar({"event", "generate", x, "<Enter>"});
         tk::llamar({"event", "generate", x, "<Button-1>"});
         tk::llamar({"event", "generate", x, "<ButtonRelease-1>", "-x", 2, "-y", 2});
       }},
      {"otra sección", [&] { a->navegacion()->ir(Seccion::series); }},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.como);
    ASSERT_NO_FATAL_FAILURE(abrir_tarjeta());
    const std::string titulo = titulo_tarjeta();
    tf.ids(titulo, "movie", {});
    boton_trailer();
    ASSERT_TRUE(bombear_hasta([&] { return estado().starts_with("No encontramos un tráiler oficial de «"); }, 20000))
        << estado();
    ASSERT_NO_FATAL_FAILURE(c.cerrar());
    ASSERT_TRUE(bombear_hasta([&] { return !a->detalle()->item_abierto(); }, 5000)) << "the card stayed";
    EXPECT_FALSE(estado().starts_with("No encontramos")) << estado();
  }
}

TEST_F(TrailerEnVentana, CerrarElProgramaCierraLaVentanaDelTrailer) {
  x.programar("get_vod_info", {.cuerpo = info_con_trailer("dQw4w9WgXcQ")}, fakes::Vez::siempre);
  ASSERT_NO_FATAL_FAILURE(abrir_tarjeta());
  boton_trailer();
  ASSERT_TRUE(bombear_hasta([&] { return ventana_falsa() != 0; }, 20000));
  const unsigned long v = ventana_falsa();
  a.reset();
  EXPECT_TRUE(soporte::esperar([&] { return !plataforma::ventana_visible(v); }, 5s));
  EXPECT_TRUE(soporte::esperar([&] { return anotado("fin"); }, 5s)) << "it was asked to close";
}

// A browser that ends before its window appears: the card says the trailer could not be
// opened, in the status line and a toast, and the log says it left no error output.
TEST_F(TrailerEnVentana, UnNavegadorQueTerminaAlAbrirLoDiceLaTarjeta) {
  x.programar("get_vod_info", {.cuerpo = info_con_trailer("dQw4w9WgXcQ")}, fakes::Vez::siempre);
  trailer::NAVEGADOR = "/bin/false";
  std::filesystem::remove(app::LOG_FILE);
  app::abrir_registro(app::LOG_FILE);
  ASSERT_NO_FATAL_FAILURE(abrir_tarjeta());
  boton_trailer();
  const std::string aviso = "No se pudo abrir el tráiler: el navegador se cerró antes de mostrarlo.";
  EXPECT_TRUE(bombear_hasta([&] { return estado() == aviso; }, 10000)) << estado();
  EXPECT_FALSE(a->trailer()->reproductor()->abierto());
  const auto& toasts = a->recordatorios()->toasts();
  ASSERT_FALSE(toasts.empty()) << "no toast for the failed start";
  EXPECT_EQ(tk::llamar({toasts.back() + ".c.f.tx.t", "cget", "-text"}).str(), "Tráiler");
  EXPECT_NE(leer_todo(app::LOG_FILE).find("terminó antes de mostrar su ventana; no dejó salida de error."),
            std::string::npos)
      << leer_todo(app::LOG_FILE);
}

// The log says why a browser ended before its window: the last lines of its error output, at
// most a dozen, without the page's address or its token.
TEST_F(TrailerEnVentana, UnNavegadorQueNoArrancaDejaEnElRegistroElFinDeSuSalidaDeError) {
  x.programar("get_vod_info", {.cuerpo = info_con_trailer("dQw4w9WgXcQ")}, fakes::Vez::siempre);
  struct Caso {
    int lineas;  // on the stand-in's error output
    std::vector<std::string> en_registro, fuera;
  };
  // The user's name is cleaned away as well, which here may be "root".
  const std::vector<std::string> siempre = {"Su salida de error termina así:", "[ERROR] no se pudo abrir",
                                            "without --no-sandbox is not supported."};
  const std::vector<Caso> casos = {
      {3, {"linea 1 de", "linea 3 de"}, {"linea 4 de"}},
      {40, {"linea 40 de", "linea 31 de"}, {"linea 1 de", "linea 30 de"}},
  };
  ASSERT_NO_FATAL_FAILURE(abrir_tarjeta());
  const std::string aviso = "No se pudo abrir el tráiler: el navegador se cerró antes de mostrarlo.";
  for (const auto& c : casos) {
    SCOPED_TRACE(c.lineas);
    fallar_al_arrancar(c.lineas);
    std::filesystem::remove(app::LOG_FILE);
    app::abrir_registro(app::LOG_FILE);
    a->estado("");
    boton_trailer();
    EXPECT_TRUE(bombear_hasta([&] { return estado() == aviso; }, 10000)) << estado();
    ASSERT_TRUE(bombear_hasta([&] { return leer_todo(app::LOG_FILE).find("Tráiler: el navegador") != std::string::npos; }))
        << leer_todo(app::LOG_FILE);
    const std::string log = leer_todo(app::LOG_FILE);
    for (const auto& t : siempre) EXPECT_NE(log.find(t), std::string::npos) << t << " in\n" << log;
    for (const auto& t : c.en_registro) EXPECT_NE(log.find(t), std::string::npos) << t << " in\n" << log;
    for (const auto& t : c.fuera) EXPECT_EQ(log.find(t), std::string::npos) << t << " in\n" << log;
    const std::string dir = a->trailer()->reproductor()->direccion();
    ASSERT_FALSE(dir.empty());
    EXPECT_EQ(log.find("127.0.0.1:"), std::string::npos) << log;
    EXPECT_EQ(log.find(dir.substr(dir.find('/', 7))), std::string::npos) << "the page's token in\n" << log;
  }
  arrancar_bien();
}

// The real browser, where it is installed: the page comes from the loopback server, which is
// what gives the window its title. The video itself needs the internet and is not awaited.
// Chromium does not start as root unless told to give up its sandbox, which the program never
// does: as root the case checks that the browser's end is told as a trailer not opened.
TEST(TrailerChromium, LaPaginaCargaDesdeElServidorLocal) {
  const auto chromium = plataforma::en_ruta("chromium");
  if (!chromium) GTEST_SKIP() << "Chromium no está instalado en esta máquina";
  const bool root = ::geteuid() == 0;
  CarpetaTemporal dir;
  std::mutex m;
  std::vector<std::string> motivos;
  {
    trailer::Reproductor r(dir / "perfil", trailer::Navegador{*chromium, true});
    ASSERT_TRUE(r.abrir("dQw4w9WgXcQ", "Prueba", {40, 40, 800, 450}, [&](const std::string& s) {
      std::lock_guard l(m);
      motivos.push_back(s);
    }));
    if (root) {
      EXPECT_TRUE(soporte::esperar([&] {
        std::lock_guard l(m);
        return !motivos.empty();
      }, 30s, "el fin del navegador"));
    } else {
      unsigned long v = 0;
      ASSERT_TRUE(soporte::esperar([&] {
        for (const auto& w : plataforma::ventanas_clientes())
          if (w.titulo == trailer::TITULO_VENTANA) v = w.id;
        return v != 0;
      }, 30s)) << "a window titled by the page";
      r.cerrar();
      EXPECT_FALSE(plataforma::ventana_visible(v));
    }
  }
  std::lock_guard l(m);
  EXPECT_EQ(motivos, std::vector<std::string>{root ? std::string(trailer::SIN_VENTANA) : "cerrado"});
}

}  // namespace
