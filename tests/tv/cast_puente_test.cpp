#include "tv/cast_puente.h"

#include "fakes/cast_falso.h"
#include "fakes/origen_ts_falso.h"
#include "red/http.h"
#include "tv/cast_chromecast.h"
#include "tv/cast_mensajes.h"

#include <gtest/gtest.h>

#include "soporte/esperar.h"
#include "soporte/sin_leer.h"

#include <functional>
#include <vlc/vlc.h>

#include <dlfcn.h>
#include <fcntl.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <regex>
#include <thread>

namespace {

using cast_casa::PuenteHLS;
using namespace std::chrono_literals;

red::Respuesta pedir(const std::string& url, const std::string& metodo = "GET") {
  red::Cliente c;
  red::Peticion p;
  p.metodo = metodo;
  p.url = url;
  p.opciones.conexion = 3s;
  p.opciones.plazo = 10s;
  return c.enviar(p);
}

std::string base(const PuenteHLS& p) { return "http://127.0.0.1:" + std::to_string(p.puerto()) + "/" + p.token() + "/"; }

TEST(PuenteHls, DireccionHaciaUnDispositivo) {
  EXPECT_EQ(cast_casa::ip_hacia("127.0.0.1"), "127.0.0.1");
  EXPECT_THROW(cast_casa::ip_hacia("no es una dirección"), std::system_error);
}

TEST(PuenteHls, RespuestasAntesDeLosSegmentos) {
  PuenteHLS p("127.0.0.1");
  EXPECT_TRUE(std::regex_match(p.url(), std::regex(R"(http://127\.0\.0\.1:[0-9]+/[A-Za-z0-9_-]{12}/lista\.m3u8)"))) << p.url();
  EXPECT_EQ(p.url(), base(p) + "lista.m3u8");
  PuenteHLS otro("127.0.0.1");
  EXPECT_NE(p.token(), otro.token());
  const auto r = pedir(p.url());
  EXPECT_EQ(r.estado, 404);
  EXPECT_EQ(r.cabeceras.valor("Access-Control-Allow-Origin"), "*");
  EXPECT_TRUE(r.cuerpo.empty());
  const auto o = pedir(base(p) + "cualquier", "OPTIONS");
  EXPECT_EQ(o.estado, 204);
  EXPECT_EQ(o.cabeceras.valor("Access-Control-Allow-Origin"), "*");
  EXPECT_EQ(o.cabeceras.valor("Access-Control-Allow-Headers"), "*");
  p.detener();
  p.detener();
  EXPECT_THROW(pedir(p.url()), red::ErrorRed);  // no longer serving
}

// With the segments 5 to 14 of a burst held (the source then silent but open): the 404 matrix.
TEST(PuenteHls, MatrizDeRespuestas) {
  fakes::OrigenTsFalso origen({.vueltas_de_golpe = 8, .seguir = false});
  PuenteHLS p("127.0.0.1", "Agente/1.0");
  p.iniciar(origen.url());
  ASSERT_TRUE(soporte::esperar([&] { return p.cortador().segmentos().size() == 10 && p.cortador().segmentos().back().seq >= 14; }));
  EXPECT_EQ(origen.agente(), "Agente/1.0");
  const auto segs = p.cortador().segmentos();
  const std::uint64_t primero = segs.front().seq;
  const std::uint64_t ultimo = segs.back().seq;

  const auto lista = pedir(p.url());
  EXPECT_EQ(lista.estado, 200);
  EXPECT_EQ(lista.cabeceras.valor("Content-Type"), "application/vnd.apple.mpegurl");
  EXPECT_EQ(lista.cabeceras.valor("Cache-Control"), "no-cache");
  EXPECT_EQ(lista.cabeceras.valor("Access-Control-Allow-Origin"), "*");
  EXPECT_EQ(lista.cuerpo, p.cortador().lista());
  const auto nuevo = pedir(base(p) + "s" + std::to_string(ultimo) + ".ts");  // held, not listed yet
  EXPECT_EQ(nuevo.estado, 200);
  EXPECT_EQ(nuevo.cabeceras.valor("Content-Type"), "video/mp2t");
  EXPECT_EQ(nuevo.cuerpo, *segs.back().datos);
  EXPECT_EQ(nuevo.cabeceras.valor("Content-Length"), std::to_string(segs.back().datos->size()));
  const std::string con_ceros = "s00" + std::to_string(primero) + ".ts";
  EXPECT_EQ(pedir(base(p) + con_ceros).cuerpo, *segs.front().datos);
  red::Peticion rango;  // a player that asks for a range gets the whole segment
  rango.url = base(p) + "s" + std::to_string(ultimo) + ".ts";
  rango.cabeceras.poner("Range", "bytes=188-");
  const auto entero = red::Cliente().enviar(rango);
  EXPECT_EQ(entero.estado, 200);
  EXPECT_EQ(entero.cuerpo, *segs.back().datos);

  const std::vector<std::string> no_encontrados = {
      base(p) + "s" + std::to_string(primero - 1) + ".ts",  // dropped
      base(p) + "s" + std::to_string(ultimo + 1) + ".ts",
      base(p) + "s" + std::string(30, '9') + ".ts",
      base(p) + "s.ts",
      base(p) + "s1x.ts",
      base(p) + "lista.m3u8?x=1",
      base(p) + "lista.m3u8/",
      base(p) + "lista%2Em3u8",
      "http://127.0.0.1:" + std::to_string(p.puerto()) + "/AAAAAAAAAAAA/lista.m3u8",
      "http://127.0.0.1:" + std::to_string(p.puerto()) + "/lista.m3u8",
  };
  for (const auto& u : no_encontrados) {
    const auto r = pedir(u);
    EXPECT_EQ(r.estado, 404) << u;
    EXPECT_EQ(r.cabeceras.valor("Access-Control-Allow-Origin"), "*") << u;
  }
  EXPECT_EQ(pedir(p.url(), "POST").estado, 404);
  EXPECT_TRUE(p.vivo());
  p.detener();
  EXPECT_FALSE(p.vivo());
}

// A thousand peers on the home network that each ask for the held segments of a channel of a
// few megabits and never read them: the TV still gets its playlist and a segment, whole.
TEST(PuenteHls, MilClientesQueNoLeenNoDetienenALaTele) {
  fakes::OrigenTsFalso origen({.vueltas_de_golpe = 8, .seguir = false, .relleno = 9});
  PuenteHLS p("127.0.0.1");
  p.iniciar(origen.url());
  ASSERT_TRUE(soporte::esperar([&] { return p.cortador().segmentos().size() == 10; }));
  const auto segs = p.cortador().segmentos();
  // More than a socket that nobody reads can take in.
  std::string pedidos;
  for (const auto& s : segs)
    pedidos += "GET /" + p.token() + "/s" + std::to_string(s.seq) + ".ts HTTP/1.1\r\nHost: x\r\n\r\n";
  const auto sin_leer = soporte::abrir_sin_leer(p.puerto(), pedidos, 1000);
  ASSERT_TRUE(std::all_of(sin_leer.begin(), sin_leer.end(), [](const auto& c) { return c->enviado(); }));

  // Each well inside the time-out of a write that makes no progress.
  red::Cliente tele;
  red::Peticion lista;
  lista.url = p.url();
  lista.opciones.plazo = 2s;
  for (int i = 0; i < 3; ++i) {
    red::Respuesta r;
    EXPECT_NO_THROW(r = tele.enviar(lista));
    EXPECT_EQ(r.estado, 200);
    EXPECT_EQ(r.cuerpo, p.cortador().lista());
  }
  red::Peticion segmento = lista;
  segmento.url = base(p) + "s" + std::to_string(segs.back().seq) + ".ts";
  red::Respuesta r;
  EXPECT_NO_THROW(r = tele.enviar(segmento));
  EXPECT_EQ(r.cuerpo, *segs.back().datos);
  EXPECT_TRUE(p.vivo());
}

TEST(PuenteHls, FuenteQueFallaOTermina) {
  for (const int estado : {403, 404}) {
    fakes::OrigenTsFalso origen({.estado = estado});
    PuenteHLS p("127.0.0.1");
    p.iniciar(origen.url());
    const auto t0 = std::chrono::steady_clock::now();
    EXPECT_FALSE(p.esperar_listo());
    EXPECT_LT(std::chrono::steady_clock::now() - t0, 5s);
    EXPECT_FALSE(p.vivo());
    EXPECT_THROW(pedir(p.url()), red::ErrorRed);
  }
  PuenteHLS sin_origen("127.0.0.1");
  sin_origen.iniciar("http://127.0.0.1:1/live/u/p/1.ts");
  EXPECT_FALSE(sin_origen.esperar_listo(3, 10));
}

// No GET for longer than `inactivo` stops the bridge at the next piece of the source; GETs of
// any path keep it alive, OPTIONS does not.
TEST(PuenteHls, LimiteDeInactividad) {
  fakes::OrigenTsFalso origen;
  PuenteHLS atendido("127.0.0.1", "Mozilla/5.0", 1.0);
  PuenteHLS olvidado("127.0.0.1", "Mozilla/5.0", 1.0);
  atendido.iniciar(origen.url());
  olvidado.iniciar(origen.url());
  // Both started together: once the forgotten one has stopped, the limit has passed for the
  // other as well, which was asked for something every fifth of a second meanwhile.
  auto ultimo = std::chrono::steady_clock::now() - 1s;
  ASSERT_TRUE(soporte::esperar([&] { return !olvidado.vivo(); }, soporte::PLAZO, "el puente olvidado detenido", [&] {
    if (std::chrono::steady_clock::now() - ultimo < 200ms) return;
    ultimo = std::chrono::steady_clock::now();
    pedir("http://127.0.0.1:" + std::to_string(atendido.puerto()) + "/token-malo/x");
    try {
      pedir(olvidado.url(), "OPTIONS");
    } catch (const red::ErrorRed&) {
      // stopped: nobody answers any more
    }
  }));
  EXPECT_TRUE(atendido.vivo());
  EXPECT_FALSE(olvidado.vivo());
  atendido.detener();
  EXPECT_TRUE(soporte::esperar([&] { return origen.peticiones() == 2; }));
}

// libVLC, loaded at run time as the program loads it.
struct Vlc {
  void* h = ::dlopen("libvlc.so.5", RTLD_NOW | RTLD_GLOBAL);
  template <class F>
  F* f(const char* nombre) {
    return reinterpret_cast<F*>(::dlsym(h, nombre));
  }
  // Frames that libVLC decoded from `url` within `plazo`.
  int decodificar(const std::string& url, std::chrono::milliseconds plazo) {
    const char* args[] = {"--aout=adummy", "--vout=dummy", "--intf=dummy", "--no-video-title-show", "--quiet"};
    libvlc_instance_t* vlc = f<decltype(libvlc_new)>("libvlc_new")(5, args);
    if (!vlc) return -1;
    libvlc_media_t* m = f<decltype(libvlc_media_new_location)>("libvlc_media_new_location")(vlc, url.c_str());
    libvlc_media_player_t* mp = f<decltype(libvlc_media_player_new_from_media)>("libvlc_media_player_new_from_media")(m);
    f<decltype(libvlc_media_player_play)>("libvlc_media_player_play")(mp);
    libvlc_media_stats_t st{};
    soporte::esperar([&] {
      f<decltype(libvlc_media_get_stats)>("libvlc_media_get_stats")(m, &st);
      return st.i_decoded_video >= 25;
    }, plazo);
    f<decltype(libvlc_media_player_stop)>("libvlc_media_player_stop")(mp);
    f<decltype(libvlc_media_player_release)>("libvlc_media_player_release")(mp);
    f<decltype(libvlc_media_release)>("libvlc_media_release")(m);
    f<decltype(libvlc_release)>("libvlc_release")(vlc);
    return st.i_decoded_video;
  }
};

// ffprobe's list of the streams it finds at `url`.
std::string sondear(const std::string& url) {
  int tubo[2];
  if (::pipe(tubo) != 0) return {};
  posix_spawn_file_actions_t a;
  posix_spawn_file_actions_init(&a);
  posix_spawn_file_actions_adddup2(&a, tubo[1], 1);
  posix_spawn_file_actions_addclose(&a, tubo[0]);
  posix_spawn_file_actions_addopen(&a, 2, "/dev/null", O_WRONLY, 0);
  std::vector<std::string> v = {"ffprobe", "-v", "error", "-show_entries", "stream=codec_name", "-of", "csv=p=0", url};
  std::vector<char*> argv;
  for (auto& s : v) argv.push_back(s.data());
  argv.push_back(nullptr);
  pid_t pid = 0;
  const int r = posix_spawnp(&pid, "ffprobe", &a, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&a);
  ::close(tubo[1]);
  std::string salida;
  char b[256];
  for (ssize_t n; r == 0 && (n = ::read(tubo[0], b, sizeof b)) > 0;) salida.append(b, static_cast<std::size_t>(n));
  ::close(tubo[0]);
  int estado = 0;
  if (r == 0) ::waitpid(pid, &estado, 0);
  return salida;
}

// A live channel cast through the bridge: the receiver is told the bridge's playlist, and a
// real HLS player (libVLC, then ffprobe) plays that address on loopback.
TEST(PuenteHls, CanalEnVivoPorElPuenteHastaUnReproductor) {
  // libVLC's adaptive plugin frees with free() what it got from new, and its unloaded plugins
  // leave allocations no name can suppress: this test runs again in a child process whose
  // AddressSanitizer lets both pass.
  if (!std::getenv("KUVO_PRUEBA_VLC")) {
    std::vector<std::string> v = {"/proc/self/exe", "--gtest_filter=PuenteHls.CanalEnVivoPorElPuenteHastaUnReproductor"};
    std::vector<char*> argv;
    for (auto& s : v) argv.push_back(s.data());
    argv.push_back(nullptr);
    std::vector<std::string> entorno = {"KUVO_PRUEBA_VLC=1", "ASAN_OPTIONS=alloc_dealloc_mismatch=0:detect_leaks=0"};
    for (char** e = environ; *e; ++e)
      if (!std::string_view(*e).starts_with("ASAN_OPTIONS=")) entorno.emplace_back(*e);
    std::vector<char*> envp;
    for (auto& s : entorno) envp.push_back(s.data());
    envp.push_back(nullptr);
    pid_t pid = 0;
    ASSERT_EQ(posix_spawn(&pid, "/proc/self/exe", nullptr, nullptr, argv.data(), envp.data()), 0);
    int estado = 0;
    ASSERT_EQ(::waitpid(pid, &estado, 0), pid);
    EXPECT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0);
    return;
  }
  fakes::OrigenTsFalso origen({.vueltas_de_golpe = 2});
  fakes::CastFalso tv;
  PuenteHLS puente(cast_casa::ip_hacia("127.0.0.1"), "Agente/2");
  puente.iniciar(origen.url());
  ASSERT_TRUE(puente.esperar_listo());

  cast_casa::Chromecast cc("127.0.0.1", tv.puerto());
  cc.conectar();
  ASSERT_TRUE(cc.lanzar());
  ASSERT_EQ(cc.cargar(puente.url(), "application/x-mpegurl", true, "Canal 1"), std::make_pair(true, std::string("MEDIA_STATUS")));
  const auto recibidos = tv.recibidos();
  const auto carga = std::find_if(recibidos.begin(), recibidos.end(), [](const auto& m) { return m.ns == cast_casa::NS_MEDIA; });
  ASSERT_NE(carga, recibidos.end());
  const std::string direccion = carga->carga["media"]["contentId"];
  EXPECT_EQ(direccion, puente.url());
  EXPECT_EQ(carga->carga["media"]["streamType"], "LIVE");

  Vlc vlc;
  ASSERT_NE(vlc.h, nullptr) << ::dlerror();
  EXPECT_GE(vlc.decodificar(direccion, 40s), 25);
  const std::string flujos = sondear(direccion);
  EXPECT_NE(flujos.find("h264"), std::string::npos) << flujos;
  EXPECT_NE(flujos.find("aac"), std::string::npos) << flujos;
  cc.detener();
  puente.detener();
}

}  // namespace
