// Playback in the real main window, signed in to the fake panel, with real decoding of its
// ffmpeg-made media: moving pictures in the video frame, a resumed film, the container
// fallback, the failure label and a burst of channel changes.
#include "app/entorno_nucleo.h"

#include "app/carpetas.h"
#include "app/config.h"
#include "app/constantes.h"
#include "app/ventana/app.h"
#include "app/ventana/arranque.h"
#include "gui/captura.h"
#include "reproduccion/ventana/supervision.h"
#include "catalogo/ventana/memoria.h"
#include "catalogo/ventana/navegacion.h"
#include "catalogo/ventana/sesion.h"
#include "fakes/servidor_falso.h"
#include "fakes/xtream_falso.h"
#include "fakes/xtream_falso_medios.h"
#include "plataforma/ventana_forma.h"
#include "reproduccion/apertura.h"
#include "reproduccion/ventana/reproductor.h"
#include "reproduccion/ventana/vlc.h"
#include "soporte/procesos.h"
#include "texto/json.h"
#include "tk/tk.h"
#include "ui/esqueleto.h"
#include "ui/pagina_browse.h"
#include "ventana_medios.h"
#include "gui/reproductor_por_dentro.h"

#include <algorithm>
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>

#include <nlohmann/json.hpp>

extern char** environ;

#include <chrono>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

using captura::distintos;
using captura::pixeles;
using nucleo::bombear_durante;
using nucleo::bombear_hasta;

namespace {

const std::string CLAVE = "cl@ve/con espacio ñ";

size_t no_negros(const std::vector<unsigned long>& a) {
  size_t n = 0;
  for (auto p : a) n += p != 0;
  return n;
}

fakes::OpcionesXtream panel_de_reproduccion() {
  fakes::OpcionesXtream op;
  op.cuenta.usuario = "kuvo/prueba";
  op.cuenta.clave = CLAVE;
  op.cuenta.formatos = {"ts", "m3u8"};
  op.catalogo.canales = 6;
  op.catalogo.peliculas = 4;
  op.catalogo.series = 1;
  return op;
}

class Reproduccion : public VentanaMedios {
 protected:
  Reproduccion() : VentanaMedios(panel_de_reproduccion()) {}
  void SetUp() override {
    ASSERT_NO_FATAL_FAILURE(VentanaMedios::SetUp());
    if (salida_gl_)
      std::erase_if(Reproductor::opciones_extra(), [](const std::string& o) { return o.starts_with("--gl"); });
    ASSERT_NO_FATAL_FAILURE(abrir_conectado());
  }
  // libVLC's own choice of output (OpenGL here), as the program plays, instead of the tests'
  // plain X11 one.
  bool salida_gl_ = false;

  ItemPtr item(fakes::Seccion s, size_t i) {
    const auto& e = x.catalogo().entradas(s).at(i);
    auto it = std::make_shared<ItemCatalogo>();
    it->poner_tipo(tipo_de_texto(s == fakes::Seccion::vivo ? "live" : "vod"));
    it->poner_id(std::to_string(e.id));
    it->poner_nombre(e.nombre);
    if (s != fakes::Seccion::vivo) it->poner_extension(e.mkv ? "mkv" : "mp4");
    return it;
  }
  std::vector<fakes::PeticionXtream> flujos() {
    std::vector<fakes::PeticionXtream> r;
    for (auto& p : x.peticiones())
      if (p.clave == fakes::VIVO || p.clave == fakes::PELICULA) r.push_back(p);
    return r;
  }
};

// The display's GL here is Mesa's software rasteriser: the program's own choice of outputs
// leaves libVLC no GL provider, so that it draws through X11.
TEST_F(Reproduccion, ConUnRenderizadorDeSoftwareElVideoVaPorX11) {
  Reproductor::opciones_extra().clear();
  const auto o = Reproductor::opciones_vlc();
  EXPECT_NE(std::find(o.begin(), o.end(), "--gl=none"), o.end());
  EXPECT_NE(std::find(o.begin(), o.end(), "--gles2=none"), o.end());
}

TEST_F(Reproduccion, UnCanalEnVivoMuestraImagenQueSeMueve) {
  auto canal = item(fakes::Seccion::vivo, 0);
  r().reproducir(canal);
  ASSERT_TRUE(reproduciendo(canal)) << estado();
  // A user name and password holding "/", blanks and "ñ" reach the panel whole (it reads the
  // decoded path and accepts only these credentials).
  const auto f = flujos();
  ASSERT_FALSE(f.empty());
  EXPECT_EQ(f.front().ruta, "/live/kuvo/prueba/" + CLAVE + "/" + std::string(canal->id()) + ".ts");
  EXPECT_EQ(f.front().estado, 200);
  std::vector<unsigned long> antes;
  ASSERT_TRUE(bombear_hasta([&] {
    antes = pixeles(video());
    return no_negros(antes) > antes.size() / 4;
  }, 10000)) << "a picture in the video frame";
  std::vector<unsigned long> despues;
  EXPECT_TRUE(bombear_hasta([&] {
    despues = pixeles(video());
    return distintos(antes, despues) > antes.size() / 100;
  }, 15000)) << "the picture moves";
  EXPECT_TRUE(bombear_hasta([&] { return !r().resolucion().empty(); }, 15000));
  EXPECT_EQ(r().resolucion(), "SD 320×180");
  EXPECT_EQ(r().indice_cola(), 0);
  EXPECT_FALSE(r().error_reproduccion());
  // Nothing of the address reaches the error log.
  EXPECT_EQ(log().find(CLAVE), std::string::npos);
  EXPECT_EQ(log().find("cl%40ve"), std::string::npos);
}

TEST_F(Reproduccion, UnaPeliculaSigueDondeQuedo) {
  auto peli = item(fakes::Seccion::peliculas, 0);
  a->cfg()->setdefault("progreso", app::Json::object())[a->memoria()->kp(*peli)] = 20000;
  r().reproducir(peli);
  EXPECT_EQ(r().resume_time(), 20000);
  EXPECT_TRUE(r().retomado());
  // The first picture's status is followed at once by the jump's.
  ASSERT_TRUE(bombear_hasta([&] { return estado() == "Continuando desde 00:20"; }, 20000)) << estado();
  int64_t t = 0;
  EXPECT_TRUE(bombear_hasta([&] {
    if (r().vlc_ocupado()) return false;
    t = r().jugador()->tiempo();
    return t >= 20000;
  }, 10000)) << t;
  EXPECT_EQ(r().resume_time(), 0);
  // Leaving it near the end saves "finished".
  a->supervision()->fijar_posicion((fakes::medios::SEGUNDOS_PELICULA - 5) * 1000, fakes::medios::SEGUNDOS_PELICULA * 1000);
  r().detener();
  EXPECT_EQ(a->cfg()->get("progreso")[a->memoria()->kp(*peli)], 0);
}

// A film opened while a channel plays connects over a clear frame, not over the channel's last
// picture: the film's server is slow to answer, and meanwhile the frame is black but for the
// band that says it connects. On the bare display and under a compositor, whose copy of the
// frame's window outlives what was drawn into it.
TEST_F(Reproduccion, UnTituloNuevoNoConectaSobreLaImagenAnterior) {
  for (const bool compositor : {false, true}) {
    SCOPED_TRACE(compositor ? "con compositor" : "sin compositor");
    pid_t xcomp = 0;
    if (compositor) {
      std::vector<char*> argv = {const_cast<char*>("xcompmgr"), nullptr};
      posix_spawn_file_actions_t acc;
      posix_spawn_file_actions_init(&acc);
      posix_spawn_file_actions_addopen(&acc, 1, "/dev/null", O_WRONLY, 0);
      posix_spawn_file_actions_addopen(&acc, 2, "/dev/null", O_WRONLY, 0);
      ASSERT_EQ(posix_spawnp(&xcomp, "xcompmgr", &acc, nullptr, argv.data(), environ), 0);
      posix_spawn_file_actions_destroy(&acc);
      ASSERT_TRUE(bombear_hasta([] { return plataforma::hay_compositor(); }, 20000));
    }
    struct Fin {
      pid_t p;
      ~Fin() {
        if (p) kill(p, SIGTERM), waitpid(p, nullptr, 0);
      }
    } fin{xcomp};
    x.limpiar_guion();
    auto canal = item(fakes::Seccion::vivo, 0);
    r().reproducir(canal);
    ASSERT_TRUE(reproduciendo(canal)) << estado();
    std::vector<unsigned long> p;
    ASSERT_TRUE(bombear_hasta([&] {
      p = pixeles(video());
      return no_negros(p) > p.size() / 4;
    }, 10000)) << "the channel's picture";
    x.programar(fakes::PELICULA, {.demora = std::chrono::milliseconds(6000)}, fakes::Vez::siempre);
    auto peli = item(fakes::Seccion::peliculas, 0);
    r().reproducir(peli);
    EXPECT_TRUE(bombear_hasta([&] {
      p = pixeles(video());
      return !p.empty() && no_negros(p) < p.size() / 5;
    }, 4000)) << no_negros(p) << " of " << p.size() << " pixels still lit";
    EXPECT_TRUE(r().vlc_ocupado() || r().jugador()->tiempo() <= 0) << "the film had not started yet";
    r().detener();
  }
}

TEST_F(Reproduccion, UnTsQueResponde404PasaAM3u8) {
  // libVLC asks twice (its two HTTP modules) before it gives an address up.
  fakes::Falla no_esta;
  no_esta.estado = 404;
  x.programar(fakes::VIVO, no_esta);
  x.programar(fakes::VIVO, no_esta);
  auto canal = item(fakes::Seccion::vivo, 1);
  r().reproducir(canal);
  ASSERT_TRUE(reproduciendo(canal, 30000)) << estado();
  const auto f = flujos();
  std::string vistas;
  for (const auto& p : f) vistas += p.ruta + " " + std::to_string(p.estado) + "\n";
  ASSERT_GE(f.size(), 3u) << vistas;
  EXPECT_TRUE(f[0].ruta.ends_with(".ts") && f[0].estado == 404) << vistas;
  EXPECT_TRUE(f[1].ruta.ends_with(".ts") && f[1].estado == 404) << vistas;
  EXPECT_TRUE(f[2].ruta.ends_with(".m3u8") && f[2].estado == 200) << vistas;
  EXPECT_TRUE(r().intentos_pendientes().empty());
  EXPECT_EQ(r().caidos().count(std::string(canal->id())), 0u);
}

TEST_F(Reproduccion, SiTodoFallaQuedaElAvisoDeFallo) {
  fakes::Falla no_esta;
  no_esta.estado = 404;
  x.programar(fakes::VIVO, no_esta, fakes::Vez::siempre);
  auto canal = item(fakes::Seccion::vivo, 2);
  r().reproducir(canal);
  ASSERT_TRUE(bombear_hasta([&] { return r().error_reproduccion(); }, 30000)) << estado();
  EXPECT_EQ(estado(), apertura::TXT_FALLO_ESTADO);
  const std::string lbl = a->esqueleto()->browse().lbl_vid();
  EXPECT_EQ(tk::llamar({lbl, "cget", "-text"}).str(), apertura::TXT_FALLO_VIDEO);
  EXPECT_EQ(tk::llamar({"winfo", "manager", lbl}).str(), "place");
  EXPECT_EQ(r().caidos().count(std::string(canal->id())), 1u) << "a live channel whose containers all failed is marked down";
  // A new start hides the label and clears the failure.
  x.limpiar_guion();
  auto otro = item(fakes::Seccion::vivo, 3);
  r().reproducir(otro);
  EXPECT_FALSE(r().error_reproduccion());
  EXPECT_EQ(tk::llamar({"winfo", "manager", lbl}).str(), "");
  EXPECT_TRUE(reproduciendo(otro)) << estado();
}

TEST_F(Reproduccion, CincuentaCambiosRapidosDejanUnSoloReproductor) {
  ColaItems cola;
  for (size_t i = 0; i < 6; ++i) cola.push_back(item(fakes::Seccion::vivo, i));
  r().reproducir(cola[0], &cola);
  ASSERT_TRUE(reproduciendo(cola[0])) << estado();
  const auto jugador = r().jugador();
  const int gen = ReproductorPorDentro::vlc_gen(r());
  bombear_durante(500);
  const int hilos_antes = procesos::hilos();
  for (int i = 1; i <= 50; ++i) {
    r().siguiente(1);
    bombear_durante(i % 10 == 0 ? 200 : 15);
  }
  const ItemPtr ultimo = r().actual();
  EXPECT_EQ(ultimo.get(), cola[50 % 6].get());
  EXPECT_EQ(r().indice_cola(), 50 % 6);
  ASSERT_TRUE(reproduciendo(ultimo, 30000)) << estado();
  bombear_durante(1000);
  EXPECT_EQ(r().jugador(), jugador) << "the same player";
  EXPECT_EQ(ReproductorPorDentro::vlc_gen(r()), gen) << "no worker was abandoned";
  EXPECT_EQ(jugador.use_count(), 2) << "nothing else holds a player";
  EXPECT_LE(procesos::hilos(), hilos_antes + 6) << "threads before " << hilos_antes;
  // Only the last attempt's watchdog ran: the status names the last channel.
  EXPECT_EQ(estado(), "Reproduciendo: La 1");
}

// The service is named in the environment before the window starts and named no more once it
// has gone: the program's threads read the environment, and a write beside a read can crash.
class ReproduccionConMarcas : public Reproduccion {
 protected:
  void SetUp() override {
    skipdb.responder("/api/segments", [](const fakes::Registro&) {
      fakes::Guion g;
      g.tipo = "application/json";
      g.cuerpo = R"({"segments": {"intro": {"start_ms": 2000, "end_ms": 26000, "match": "exact", "confidence": 0.9}}})";
      return g;
    });
    setenv("KUVO_SKIPDB_BASE", skipdb.url().c_str(), 1);
    setenv("KUVO_SKIPDB_IMDB", "tt0000001", 1);
    ASSERT_NO_FATAL_FAILURE(Reproduccion::SetUp());
  }
  void TearDown() override {
    Reproduccion::TearDown();
    unsetenv("KUVO_SKIPDB_BASE");
    unsetenv("KUVO_SKIPDB_IMDB");
  }
  fakes::ServidorFalso skipdb;
};

// A skip-marks service on loopback gives the episode an intro from 2 s to 26 s (most of the
// episode, so that a slow machine still sees it): the button shows over the video while the
// position is inside it, a click jumps past it and it does not come back in this opening.
TEST_F(ReproduccionConMarcas, UnEpisodioOfreceSaltarLaIntro) {
  auto param = [](const red::Parametros& ps, std::string_view k) {
    for (const auto& [n, v] : ps)
      if (n == k) return v;
    return std::string();
  };
  const auto eps = x.catalogo().episodios(0);
  ASSERT_FALSE(eps.empty());
  auto ep = std::make_shared<ItemCatalogo>();
  ep->poner_tipo(TipoItem::episodio);
  ep->poner_id(std::to_string(eps[0].id));
  ep->poner_nombre(eps[0].titulo);
  ep->poner_extension(eps[0].ext);
  ep->poner_serie_id(std::to_string(x.catalogo().entradas(fakes::Seccion::series).at(0).id));
  ep->poner_serie_nombre("Serie");
  ep->poner_linea("T2 \xC2\xB7 E7");
  r().reproducir(ep);
  ASSERT_TRUE(reproduciendo(ep)) << estado();
  ASSERT_TRUE(bombear_hasta([&] { return r().intro_mia(); }, 40000)) << "the skip button shows";
  const auto pet = skipdb.peticiones();
  ASSERT_EQ(pet.size(), 1u);
  EXPECT_EQ(param(pet[0].consulta, "season"), "2");
  EXPECT_EQ(param(pet[0].consulta, "episode"), "7");
  EXPECT_EQ(tk::llamar({r().ventana_skip() + ".t", "cget", "-text"}).str(), "\xE2\x8F\xAD Saltar intro");
  EXPECT_EQ(tk::llamar({r().ventana_skip() + ".s", "cget", "-text"}).str(), "Clic o Enter");
  tk::llamar({"event", "generate", r().ventana_skip() + ".t", "<ButtonRelease-1>"});
  EXPECT_FALSE(r().intro_mia());
  EXPECT_EQ(estado(), "Intro saltada");
  int64_t t = 0;
  EXPECT_TRUE(bombear_hasta([&] {
    if (r().vlc_ocupado()) return false;
    t = r().jugador()->tiempo();
    return t >= 25000;
  })) << t;
  // Used: no second offer, and no second request, for the rest of this opening.
  bombear_durante(1500);
  EXPECT_FALSE(r().intro_mia());
  EXPECT_EQ(skipdb.peticiones().size(), 1u);
}

// Zaps on a display without a window manager, with libVLC's own output: from 3.5 s to 6.5 s
// after each, while the channel band leaves the picture, the video area never shows a whole
// black frame.
class ReproduccionConGl : public Reproduccion {
 protected:
  ReproduccionConGl() { salida_gl_ = true; }
};

TEST_F(ReproduccionConGl, TrasUnCambioDeCanalElVideoNoPasaPorNegro) {
  ColaItems cola;
  for (size_t i = 0; i < 2; ++i) cola.push_back(item(fakes::Seccion::vivo, i));
  r().reproducir(cola[0], &cola);
  ASSERT_TRUE(reproduciendo(cola[0])) << estado();
  std::string negros;
  int leidos = 0;
  for (int z = 1; z <= 4; ++z) {
    const auto t0 = std::chrono::steady_clock::now();
    const auto ms = [&] {
      return static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(std::chrono::steady_clock::now() - t0).count());
    };
    r().siguiente(1);
    ASSERT_TRUE(reproduciendo(cola[static_cast<size_t>(z % 2)], 30000)) << estado();
    ASSERT_LT(ms(), 3500) << "the picture came too late to watch the band's time";
    ASSERT_TRUE(bombear_hasta([&] { return ms() >= 3500; }, 5000));
    while (ms() < 6500) {
      const auto p = pixeles(video());
      ++leidos;
      const bool negro = !p.empty() && std::all_of(p.begin(), p.end(), [](unsigned long c) {
        return ((c >> 16) & 0xFF) < 16 && ((c >> 8) & 0xFF) < 16 && (c & 0xFF) < 16;
      });
      if (negro) negros += " " + std::to_string(z) + "@" + std::to_string(ms());
      bombear_durante(10);
    }
  }
  EXPECT_TRUE(negros.empty()) << "black frames (zap@ms):" << negros << " of " << leidos;
}

}  // namespace
