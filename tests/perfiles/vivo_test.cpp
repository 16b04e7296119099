// The realtime channel: its pure pieces, and against the fake broadcast service the join,
// heartbeats, server pings, fragments, closes, reconnections and a frame above the cap.
#include "perfiles/vivo.h"

#include "fakes/canal_falso.h"
#include "fakes/certificados.h"
#include "fakes/servidor_falso.h"
#include "soporte/esperar.h"

#include <gtest/gtest.h>

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/read_until.hpp>
#include <boost/asio/streambuf.hpp>
#include <boost/asio/write.hpp>

#include <atomic>
#include <chrono>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

namespace {

using Json = nlohmann::ordered_json;
using namespace std::chrono_literals;

using soporte::esperar;

TEST(VivoPuro, Destino) {
  struct Caso {
    const char* url;
    bool claro;
    bool vale;
    const char* host;
    const char* puerto;
    const char* objetivo;
  };
  const Caso casos[] = {
      {"wss://RT.Example.com/realtime/v1/websocket", false, true, "rt.example.com", "443",
       "/realtime/v1/websocket?apikey=k+1%2F&vsn=1.0.0"},
      {"wss://rt.example.com:8443", false, true, "rt.example.com", "8443", "/?apikey=k+1%2F&vsn=1.0.0"},
      {"wss://h/p?apikey=otra&x=1#frag", false, true, "h", "443", "/p?apikey=k+1%2F&vsn=1.0.0"},
      {"ws://h/p", true, true, "h", "80", "/p?apikey=k+1%2F&vsn=1.0.0"},
      {"ws://[::1]:81/p", true, true, "::1", "81", "/p?apikey=k+1%2F&vsn=1.0.0"},
      // The key never travels in clear unless allowed.
      {"ws://h/p", false, false, "", "", ""},
      {"http://h/p", true, false, "", "", ""},
      {"wss://user@h/p", false, false, "", "", ""},
      {"wss://h:99999/p", false, false, "", "", ""},
      {"wss:///p", false, false, "", "", ""},
      {"nada", false, false, "", "", ""},
  };
  for (const auto& c : casos) {
    auto d = vivo::destino(c.url, "k 1/", c.claro);
    ASSERT_EQ(d.has_value(), c.vale) << c.url;
    if (!d) continue;
    EXPECT_EQ(d->host, c.host);
    EXPECT_EQ(d->puerto, c.puerto);
    EXPECT_EQ(d->objetivo, c.objetivo);
  }
}

TEST(VivoPuro, EsperasYMensajes) {
  const vivo::Tiempos t;
  std::vector<long long> esperas;
  auto e = t.espera_inicial;
  for (int i = 0; i < 8; ++i) {
    esperas.push_back(e.count() / 1000);
    e = vivo::siguiente_espera(e, t);
  }
  EXPECT_EQ(esperas, (std::vector<long long>{2, 4, 8, 16, 32, 60, 60, 60}));
  EXPECT_EQ(vivo::mensaje_union("sync-ana", 1),
            R"({"topic": "realtime:sync-ana", "event": "phx_join", "payload": {"config": {"broadcast": )"
            R"({"self": false}, "presence": {"key": ""}}}, "ref": "1"})");
  EXPECT_EQ(vivo::mensaje_latido(12), R"({"topic": "phoenix", "event": "heartbeat", "payload": {}, "ref": "12"})");
}

TEST(VivoPuro, Despacho) {
  using T = vivo::Despacho::Tipo;
  struct Caso {
    const char* texto;
    T tipo;
    std::optional<std::string> evento;
    const char* payload;
  };
  const Caso casos[] = {
      {"no es json", T::nada, std::nullopt, "{}"},
      {"[1]", T::romper, std::nullopt, "{}"},
      {R"({"event": "phx_reply", "topic": "realtime:c", "payload": {"status": "ok"}})", T::unido, std::nullopt, "{}"},
      {R"({"event": "phx_reply", "topic": "realtime:c", "payload": {"status": "error"}})", T::nada, std::nullopt, "{}"},
      {R"({"event": "phx_reply", "topic": "phoenix", "payload": {"status": "ok"}})", T::nada, std::nullopt, "{}"},
      {R"({"event": "phx_reply", "topic": "realtime:c", "payload": [1]})", T::romper, std::nullopt, "{}"},
      {R"({"event": "broadcast", "payload": {"event": "cambio", "payload": {"v": 3, "o": "x"}}})", T::evento,
       "cambio", R"({"v": 3, "o": "x"})"},
      {R"({"event": "broadcast", "payload": {"event": "cambio"}})", T::evento, "cambio", "{}"},
      {R"({"event": "broadcast", "payload": {"payload": {"v": 1}}})", T::evento, std::nullopt, R"({"v": 1})"},
      {R"({"event": "broadcast", "payload": {"event": "cambio", "payload": 5}})", T::nada, std::nullopt, "{}"},
      {R"({"event": "phx_error", "topic": "realtime:c"})", T::nada, std::nullopt, "{}"},
  };
  for (const auto& c : casos) {
    const vivo::Despacho d = vivo::despachar(c.texto, "c");
    EXPECT_EQ(d.tipo, c.tipo) << c.texto;
    EXPECT_EQ(d.evento, c.evento) << c.texto;
    EXPECT_EQ(d.payload, Json::parse(c.payload)) << c.texto;
  }
}

// What a channel reports, kept for the test thread.
struct Oyente {
  std::mutex mtx;
  std::vector<std::pair<std::optional<std::string>, Json>> eventos;
  std::vector<bool> estados;
  vivo::Canal::AlEvento al_evento() {
    return [this](const std::optional<std::string>& e, const Json& p) {
      std::lock_guard l(mtx);
      eventos.emplace_back(e, p);
    };
  }
  vivo::Canal::AlEstado al_estado() {
    return [this](bool c) {
      std::lock_guard l(mtx);
      estados.push_back(c);
    };
  }
  std::size_t n_eventos() {
    std::lock_guard l(mtx);
    return eventos.size();
  }
  std::vector<bool> ver_estados() {
    std::lock_guard l(mtx);
    return estados;
  }
};

vivo::Opciones rapidas() {
  vivo::Opciones o;
  o.permitir_claro = true;
  o.tiempos.espera_inicial = 20ms;
  o.tiempos.espera_max = 80ms;
  o.tiempos.latido = 100ms;
  o.tiempos.conexion = 2s;
  o.tiempos.silencio = 3s;
  return o;
}

TEST(VivoCanal, SeUneLateYSobreviveAPingsTrozosYCierres) {
  fakes::CanalFalso srv;
  Oyente oy;
  vivo::Canal canal(srv.url(), "clave", "sync-ana", oy.al_evento(), oy.al_estado(), rapidas());
  canal.iniciar();
  canal.iniciar();  // one thread all the same
  ASSERT_TRUE(esperar([&] { return canal.conectado(); }));
  EXPECT_EQ(srv.objetivos().at(0), "/realtime/v1/websocket?apikey=clave&vsn=1.0.0");
  // Heartbeats follow the join on the same connection, references growing.
  ASSERT_TRUE(esperar([&] { return srv.recibidos().size() >= 3; }));
  auto r = srv.recibidos();
  EXPECT_EQ(r[0]["event"], "phx_join");
  EXPECT_EQ(r[0]["ref"], "1");
  EXPECT_EQ(r[1]["event"], "heartbeat");
  EXPECT_EQ(r[1]["ref"], "2");

  srv.ping();
  ASSERT_TRUE(esperar([&] { return srv.pongs() >= 1; }));
  srv.difundir_en_trozos("sync-ana", "cambio", {{"v", 4}, {"o", "otro"}});
  ASSERT_TRUE(esperar([&] { return oy.n_eventos() == 1; }));
  EXPECT_EQ(oy.eventos[0].first, "cambio");
  EXPECT_EQ(oy.eventos[0].second, Json::parse(R"({"v": 4, "o": "otro"})"));
  EXPECT_EQ(srv.conexiones(), 1);

  // A close: not joined, then a new connection whose join carries the next reference.
  srv.cerrar_todas();
  ASSERT_TRUE(esperar([&] { return srv.conexiones() == 2 && canal.conectado(); }));
  EXPECT_EQ(oy.ver_estados(), (std::vector<bool>{true, false, true}));
  std::vector<Json> uniones;
  for (const auto& m : srv.recibidos()) {
    if (m["event"] == "phx_join") uniones.push_back(m);
  }
  ASSERT_EQ(uniones.size(), 2u);
  EXPECT_GT(std::stoi(uniones[1]["ref"].get<std::string>()), 2);
  srv.difundir("sync-ana", "apagado", Json::object());
  ASSERT_TRUE(esperar([&] { return oy.n_eventos() == 2; }));

  canal.detener();
  ASSERT_TRUE(esperar([&] { return !canal.conectado(); }));
  EXPECT_EQ(oy.ver_estados().back(), false);
  // The stop leaves the topic and closes the WebSocket properly, not by dropping TCP.
  ASSERT_TRUE(esperar([&] { return srv.cierres_limpios() == 1; }));
  EXPECT_EQ(srv.recibidos().back()["event"], "phx_leave");
  EXPECT_EQ(srv.recibidos().back()["topic"], "realtime:sync-ana");
}

TEST(VivoCanal, MarcoEnormeRechazadoSinCaer) {
  fakes::CanalFalso srv;
  Oyente oy;
  vivo::Canal canal(srv.url(), "k", "c", oy.al_evento(), oy.al_estado(), rapidas());
  canal.iniciar();
  ASSERT_TRUE(esperar([&] { return canal.conectado(); }));
  srv.marco_enorme();
  // Refused with a Close saying the message is too big, though the frame's bytes are still coming.
  ASSERT_TRUE(esperar([&] { return srv.cierres_limpios() == 1; }));
  EXPECT_EQ(srv.codigos_cierre(), std::vector<int>{1009});
  ASSERT_TRUE(esperar([&] { return srv.conexiones() == 2 && canal.conectado(); }));
  srv.difundir("c", "cambio", {{"v", 1}});
  ASSERT_TRUE(esperar([&] { return oy.n_eventos() == 1; }));
}

TEST(VivoCanal, SilencioCierraConUnClose) {
  // A server that goes quiet: the silence limit ends the connection with a Close frame, not
  // by dropping it, and the channel connects again.
  fakes::CanalFalso srv;
  Oyente oy;
  vivo::Canal canal(srv.url(), "k", "c", oy.al_evento(), oy.al_estado(), rapidas());
  canal.iniciar();
  ASSERT_TRUE(esperar([&] { return canal.conectado(); }));
  srv.callar(true);
  ASSERT_TRUE(esperar([&] { return srv.cierres_limpios() == 1; }, 15s));
  EXPECT_EQ(srv.codigos_cierre(), std::vector<int>{1001});
  srv.callar(false);
  ASSERT_TRUE(esperar([&] { return srv.conexiones() == 2 && canal.conectado(); }, 15s));
}

TEST(VivoCanal, UnCloseSinRespuestaYaNoCuentaComoConectado) {
  // A peer that stops reading: the silence limit sends a Close nobody answers. The channel is
  // disconnected from that moment and connects again, without waiting out the handshake.
  fakes::CanalFalso srv;
  Oyente oy;
  vivo::Opciones o = rapidas();
  o.tiempos.silencio = 1s;
  o.tiempos.conexion = 20s;
  vivo::Canal canal(srv.url(), "k", "c", oy.al_evento(), oy.al_estado(), o);
  canal.iniciar();
  ASSERT_TRUE(esperar([&] { return canal.conectado(); }));
  srv.ensordecer(true);
  const auto t0 = std::chrono::steady_clock::now();
  ASSERT_TRUE(esperar([&] { return !canal.conectado(); }, 15s));
  EXPECT_LT(std::chrono::steady_clock::now() - t0, 8s) << "the Close's own time-out is 20 s";
  srv.ensordecer(false);
  ASSERT_TRUE(esperar([&] { return srv.conexiones() == 2 && canal.conectado(); }, 15s));
  EXPECT_LT(std::chrono::steady_clock::now() - t0, 16s);
  EXPECT_EQ(oy.ver_estados(), (std::vector<bool>{true, false, true}));
}

TEST(VivoCanal, UnionRechazadaYFalloDelOyente) {
  fakes::CanalFalso srv;
  srv.rechazar_uniones(true);
  std::atomic<int> llamadas{0};
  vivo::Canal canal(
      srv.url(), "k", "c",
      [&](const std::optional<std::string>&, const Json&) {
        ++llamadas;
        throw std::runtime_error("fallo del oyente");
      },
      {}, rapidas());
  canal.iniciar();
  ASSERT_TRUE(esperar([&] { return srv.recibidos().size() >= 2; }));
  EXPECT_FALSE(canal.conectado());
  EXPECT_EQ(srv.unidos("c"), 0);
  // Broadcasts only reach joined connections: join and let the listener fail twice.
  srv.rechazar_uniones(false);
  srv.cerrar_todas();
  ASSERT_TRUE(esperar([&] { return canal.conectado(); }));
  srv.difundir("c", "cambio", Json::object());
  srv.difundir("c", "cambio", Json::object());
  ASSERT_TRUE(esperar([&] { return llamadas == 2; }));
}

// A raw TCP peer on a thread of its own: each connection it takes is counted and handed to
// `atender`; one it answers true for stays open until the peer ends.
class PeerCrudo {
 public:
  using Socket = boost::asio::ip::tcp::socket;
  explicit PeerCrudo(std::function<bool(Socket&)> atender)
      : aceptor_(ioc_, {boost::asio::ip::make_address("127.0.0.1"), 0}), hilo_([this, atender] {
          while (!fin_) {
            Socket s(ioc_);
            boost::system::error_code ec;
            aceptor_.accept(s, ec);
            if (ec || fin_) break;
            ++intentos_;
            if (atender(s)) abiertas_.push_back(std::move(s));
          }
        }) {}
  ~PeerCrudo() {
    fin_ = true;
    Socket despertar(ioc_);
    despertar.connect(aceptor_.local_endpoint());
    hilo_.join();
  }
  std::string url(const std::string& esquema) const {
    return esquema + "://127.0.0.1:" + std::to_string(aceptor_.local_endpoint().port()) + "/";
  }
  int intentos() const { return intentos_; }

 private:
  boost::asio::io_context ioc_;
  boost::asio::ip::tcp::acceptor aceptor_;
  std::vector<Socket> abiertas_;  // the thread's, until it ends
  std::atomic<int> intentos_{0};
  std::atomic<bool> fin_{false};
  std::thread hilo_;
};

// A peer that upgrades with a wrong Sec-WebSocket-Accept and then speaks correctly.
TEST(VivoCanal, AceptacionFalsaNoSeAcepta) {
  namespace asio = boost::asio;
  PeerCrudo peer([](PeerCrudo::Socket& s) {
    boost::system::error_code ec;
    asio::streambuf b;
    asio::read_until(s, b, "\r\n\r\n", ec);
    const std::string resp =
        "HTTP/1.1 101 Switching Protocols\r\nUpgrade: websocket\r\nConnection: Upgrade\r\n"
        "Sec-WebSocket-Accept: dGhlIHNhbXBsZSBub25jZQ==\r\n\r\n";
    asio::write(s, asio::buffer(resp), ec);
    const std::string ok = R"({"event": "phx_reply", "topic": "realtime:c", "payload": {"status": "ok"}})";
    std::string marco = {char(0x81), char(ok.size())};
    asio::write(s, asio::buffer(marco + ok), ec);
    return false;
  });
  Oyente oy;
  vivo::Canal canal(peer.url("ws"), "k", "c", oy.al_evento(), oy.al_estado(), rapidas());
  canal.iniciar();
  ASSERT_TRUE(esperar([&] { return peer.intentos() >= 3; }));
  EXPECT_TRUE(oy.ver_estados().empty());
}

// A host that takes the connection and never answers the TLS greeting holds each attempt for
// the set-up time only: the channel keeps trying.
TEST(VivoCanal, SaludoTlsMudoSeReintenta) {
  PeerCrudo peer([](PeerCrudo::Socket&) { return true; });
  Oyente oy;
  vivo::Opciones o = rapidas();
  o.permitir_claro = false;
  o.tiempos.conexion = 200ms;
  vivo::Canal canal(peer.url("wss"), "k", "c", oy.al_evento(), oy.al_estado(), o);
  canal.iniciar();
  EXPECT_TRUE(esperar([&] { return peer.intentos() >= 3; })) << peer.intentos();
  EXPECT_TRUE(oy.ver_estados().empty());
}

TEST(VivoCanal, WssConLaCaDePrueba) {
  // The TLS road up to the upgrade. The HTTPS fake answers the upgrade with 404, so a channel
  // that trusts its CA reaches it again and again; one that trusts another CA never gets past
  // the TLS handshake, whatever the time it is given.
  fakes::ServidorFalso https(fakes::ServidorFalso::Modo::https);
  fakes::ArchivoTemporal otra_ca(fakes::crear_certificados().ca_pem);
  const std::string base = "wss://127.0.0.1:" + std::to_string(https.puerto());
  auto opciones = [](const std::string& bundle) {
    vivo::Opciones o = rapidas();
    o.permitir_claro = false;
    o.bundle = bundle;
    return o;
  };
  Oyente oy;
  vivo::Canal extrano(base + "/nunca", "k", "c", oy.al_evento(), oy.al_estado(), opciones(otra_ca.ruta().string()));
  vivo::Canal confiado(base + "/realtime", "k", "c", oy.al_evento(), oy.al_estado(), opciones(https.ca_pem()));
  extrano.iniciar();
  confiado.iniciar();
  auto rutas = [&](const char* r) {
    int n = 0;
    for (const auto& p : https.peticiones()) n += p.ruta == r;
    return n;
  };
  ASSERT_TRUE(esperar([&] { return rutas("/realtime") >= 3; }));
  EXPECT_EQ(rutas("/nunca"), 0);
  EXPECT_TRUE(oy.ver_estados().empty());
}

}  // namespace
