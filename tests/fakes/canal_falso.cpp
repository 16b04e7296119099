/*
 * Runs a WebSocket server on loopback that speaks Phoenix-style channel messages: it answers joins
 * and heartbeats, and pushes broadcasts, pings, closes and awkward frames when a test asks. One
 * thread runs the io context, and all session work happens there; test threads reach sessions by
 * posting to it, and share counters, flags and logs with it under mtx. Each connection becomes a
 * Sesion that reads in a loop and writes through a queue. With TLS, a Tunel ends the encryption
 * and relays the bytes to the plain acceptor, so both modes share the same session code.
 */
#include "fakes/canal_falso.h"

#include "fakes/certificados.h"

#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/beast/core.hpp>
#include <boost/beast/http.hpp>
#include <boost/beast/websocket.hpp>

#include <array>
#include <deque>
#include <future>
#include <functional>
#include <mutex>
#include <set>
#include <string>
#include <thread>

namespace fakes {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace http = beast::http;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using error_code = beast::error_code;
using Json = nlohmann::ordered_json;

namespace {

// One write step; it calls `listo` when done.
using Paso = std::function<void(std::function<void()> listo)>;
// Every completion of a kind has one type, so each of the stream's operations is compiled once.
using AlTransferir = std::function<void(error_code, std::size_t)>;
using AlTerminar = std::function<void(error_code)>;

}  // namespace

struct Sesion;

struct CanalFalso::Impl {
  // Declared first and so destroyed last, since the acceptors below are bound to it.
  asio::io_context ioc;
  tcp::acceptor aceptor{ioc};
  // With TLS, clients reach the acceptor above through this one: each connection's handshake
  // is taken here and its bytes relayed to the plain WebSocket session.
  std::unique_ptr<asio::ssl::context> ssl;
  // Kept as long as the server, because ca_pem hands out the path of this file.
  std::unique_ptr<ArchivoTemporal> ca;
  tcp::acceptor aceptor_tls{ioc};
  std::thread hilo;
  // Guards the counters, flags and logs below, which test threads read or set while the io thread
  // works. The session set is outside it and belongs to the io thread alone until that thread has
  // been joined.
  mutable std::mutex mtx;
  int conexiones = 0;
  int pongs = 0;
  int cierres_limpios = 0;
  std::vector<int> codigos_cierre;
  bool rechazar = false;
  bool callado = false;
  bool sordo = false;
  std::vector<Json> recibidos;
  std::vector<std::string> objetivos;
  std::set<std::shared_ptr<Sesion>> sesiones;  // io thread

  void aceptar();
  void aceptar_tls();
  template <class F>
  void en_cada(F f);
};

// One client connection. The server's set holds one reference and each pending operation holds
// another through self, so the object outlives terminar until its last handler has run.
struct Sesion : std::enable_shared_from_this<Sesion> {
  CanalFalso::Impl& s;
  websocket::stream<tcp::socket> ws;
  beast::flat_buffer buf;
  http::request<http::string_body> req;
  std::set<std::string> topicos;
  // The stream allows a single write at a time, so writes wait here and each one starts when the
  // previous one reports completion.
  std::deque<Paso> cola;
  bool escribiendo = false;
  bool fin = false;

  Sesion(CanalFalso::Impl& s_, tcp::socket sock) : s(s_), ws(std::move(sock)) {}

  void empezar() {
    auto self = shared_from_this();
    // The upgrade request is read by hand, not by the stream, so that its target can be recorded
    // before the handshake takes it over.
    http::async_read(ws.next_layer(), buf, req, AlTransferir([self](error_code ec, std::size_t) {
      if (ec) return self->terminar();
      {
        std::lock_guard l(self->s.mtx);
        self->s.objetivos.push_back(std::string(self->req.target()));
      }
      // The stream keeps the callback: a pointer, not `self`, or the session would own itself.
      self->ws.control_callback([&s = self->s](websocket::frame_type t, beast::string_view) {
        // The stream runs this callback from within a read, so pongs are counted only while the
        // session keeps reading.
        if (t == websocket::frame_type::pong) {
          std::lock_guard l(s.mtx);
          ++s.pongs;
        }
      });
      self->ws.async_accept(self->req, AlTerminar([self](error_code ec2) {
        if (ec2) return self->terminar();
        self->leer();
      }));
    }));
  }

  void leer() {
    auto self = shared_from_this();
    ws.async_read(buf, AlTransferir([self](error_code ec, std::size_t) {
      // This error means that the closing handshake took place, so a dropped connection is not
      // counted as a clean close. Either way the session ends just below.
      if (ec == websocket::error::closed) {
        std::lock_guard l(self->s.mtx);
        ++self->s.cierres_limpios;
        self->s.codigos_cierre.push_back(self->ws.reason().code);
      }
      if (ec) return self->terminar();
      Json m;
      // A text that is not JSON leaves m null: it is still recorded, as null, but gets no reply.
      try {
        m = Json::parse(beast::buffers_to_string(self->buf.data()));
      } catch (...) {
      }
      // Reads append to the buffer, so without this the next message would be parsed together with
      // the old one.
      self->buf.consume(self->buf.size());
      // The flags are copied together under the lock, so that one message is handled under a
      // single consistent setting and the reply is built without holding mtx.
      bool rechazar, callado, sordo;
      {
        std::lock_guard l(self->s.mtx);
        self->s.recibidos.push_back(m);
        rechazar = self->s.rechazar;
        sordo = self->s.sordo;
        callado = self->s.callado || sordo;
      }
      if (m.is_object() && !callado) {
        const std::string topic = m.value("topic", "");
        const std::string ev = m.value("event", "");
        const Json ref = m.value("ref", Json());
        if (ev == "phx_join" || ev == "heartbeat") {
          // Refusal touches joins only. With it on, a join of "realtime:sala" is answered "error"
          // and the topic is not added, while a heartbeat still gets "ok".
          const bool ok = ev == "heartbeat" || !rechazar;
          if (ev == "phx_join" && ok) self->topicos.insert(topic);
          Json r = {{"topic", topic},
                    {"event", "phx_reply"},
                    {"payload", {{"status", ok ? "ok" : "error"}, {"response", Json::object()}}},
                    {"ref", ref}};
          self->texto(r.dump());
        }
      }
      // A deaf session still takes the message its pending read was waiting for, then reads no
      // more. Clearing the flag later does not wake it, as nothing starts the loop again.
      if (!sordo) self->leer();
    }));
  }

  void encolar(Paso p) {
    if (fin) return;
    cola.push_back(std::move(p));
    if (!escribiendo) siguiente();
  }
  void siguiente() {
    if (cola.empty() || fin) {
      escribiendo = false;
      return;
    }
    escribiendo = true;
    // The step leaves the queue before it runs, and must call its callback once to let the next
    // one start. After a failure the callback is not called, and fin keeps the rest from running.
    Paso p = std::move(cola.front());
    cola.pop_front();
    auto self = shared_from_this();
    p([self] { self->siguiente(); });
  }
  // The completion of one step: on failure the session ends.
  AlTransferir luego(std::function<void()> listo) {
    auto self = shared_from_this();
    return [self, listo](error_code ec, std::size_t) {
      if (ec) return self->terminar();
      listo();
    };
  }

  void texto(std::string t) {
    // The text is shared with the completion handler because the stream does not copy it: it must
    // stay in place until the write ends.
    auto datos = std::make_shared<std::string>(std::move(t));
    encolar([this, datos](std::function<void()> listo) {
      ws.text(true);
      ws.async_write(asio::buffer(*datos), AlTransferir([datos, f = luego(listo)](error_code ec, std::size_t n) { f(ec, n); }));
    });
  }
  void en_trozos(std::string t) {
    auto datos = std::make_shared<std::string>(std::move(t));
    // Cuts the text in thirds by bytes: 100 bytes give a = 33 and b = 66, so the pieces are 33, 33
    // and 34 long. A cut may fall inside a multi-byte character. The ping goes between the first
    // two pieces, as the protocol lets control frames come in the middle of a message.
    const std::size_t a = datos->size() / 3, b = 2 * datos->size() / 3;
    encolar([this, datos, a](std::function<void()> listo) {
      ws.text(true);
      ws.async_write_some(false, asio::buffer(datos->data(), a),
                          AlTransferir([datos, f = luego(listo)](error_code ec, std::size_t n) { f(ec, n); }));
    });
    encolar([this](std::function<void()> listo) {
      ws.async_ping({}, AlTerminar([f = luego(listo)](error_code ec) { f(ec, 0); }));
    });
    encolar([this, datos, a, b](std::function<void()> listo) {
      ws.async_write_some(false, asio::buffer(datos->data() + a, b - a),
                          AlTransferir([datos, f = luego(listo)](error_code ec, std::size_t n) { f(ec, n); }));
    });
    encolar([this, datos, b](std::function<void()> listo) {
      ws.async_write_some(true, asio::buffer(datos->data() + b, datos->size() - b),
                          AlTransferir([datos, f = luego(listo)](error_code ec, std::size_t n) { f(ec, n); }));
    });
  }
  void ping() {
    encolar([this](std::function<void()> listo) {
      ws.async_ping({}, AlTerminar([f = luego(listo)](error_code ec) { f(ec, 0); }));
    });
  }
  void cerrar() {
    // The close waits its turn in the queue, so texts queued earlier go out before it.
    encolar([this](std::function<void()> listo) {
      ws.async_close(websocket::close_code::going_away, AlTerminar([f = luego(listo)](error_code ec) { f(ec, 0); }));
    });
  }
  void enorme() {
    // A text frame that announces 64 MiB, and 1 MiB of it: more than the client reads before it
    // refuses the frame, so bytes are still unread when it sends its Close.
    static const std::string bytes = [] {
      std::string b = {'\x81', '\x7f', 0, 0, 0, 0, '\x04', 0, 0, 0};
      return b.append(1u << 20, 'h');
    }();
    // Straight to the socket, and the rest given up once the client's Close is answered: the
    // stream answers it while these still go out.
    encolar([this](std::function<void()> listo) {
      // Unlike the steps that use luego, this one ignores the write error and does not end the
      // session, which leaves the read loop to see the client's Close.
      asio::async_write(ws.next_layer(), asio::buffer(bytes),
                        AlTransferir([self = shared_from_this(), listo](error_code, std::size_t) { listo(); }));
    });
  }

  void terminar() {
    // A read and a write can both fail on the same connection, so only the first call acts.
    // Closing the socket aborts whatever is pending, and those handlers come back here and return.
    if (fin) return;
    fin = true;
    error_code ec;
    ws.next_layer().close(ec);
    s.sesiones.erase(shared_from_this());
  }
};

void CanalFalso::Impl::aceptar() {
  aceptor.async_accept([this](error_code ec, tcp::socket sock) {
    if (ec) return;
    {
      std::lock_guard l(mtx);
      // Counts TCP connections before the WebSocket handshake, so it can exceed the number of
      // sessions that were accepted. A TLS client is counted here too, once its tunnel connects.
      ++conexiones;
    }
    auto s = std::make_shared<Sesion>(*this, std::move(sock));
    sesiones.insert(s);
    s->empezar();
    aceptar();
  });
}

namespace {

// One TLS connection and its relay to the plain acceptor; it ends when either side closes.
struct Tunel : std::enable_shared_from_this<Tunel> {
  asio::ssl::stream<tcp::socket> fuera;
  tcp::socket dentro;
  // One buffer per direction, since both directions run at the same time.
  std::array<char, 16384> de_fuera{}, de_dentro{};

  Tunel(tcp::socket s, asio::ssl::context& ctx) : fuera(std::move(s), ctx), dentro(fuera.get_executor()) {}

  void empezar(tcp::endpoint destino) {
    auto self = shared_from_this();
    fuera.async_handshake(asio::ssl::stream_base::server, [self, destino](error_code ec) {
      if (ec) return self->cerrar();
      self->dentro.async_connect(destino, [self](error_code ec2) {
        if (ec2) return self->cerrar();
        self->pasar(self->fuera, self->dentro, self->de_fuera);
        self->pasar(self->dentro, self->fuera, self->de_dentro);
      });
    });
  }
  template <class De, class A>
  void pasar(De& de, A& a, std::array<char, 16384>& buf) {
    auto self = shared_from_this();
    de.async_read_some(asio::buffer(buf), [self, &de, &a, &buf](error_code ec, std::size_t n) {
      if (ec) return self->cerrar();
      // The next read starts only after the whole piece is written, so the buffer is never
      // overwritten while in use. A run of 40000 bytes takes at least three rounds of up to 16384.
      asio::async_write(a, asio::buffer(buf.data(), n), [self, &de, &a, &buf](error_code ec2, std::size_t) {
        if (ec2) return self->cerrar();
        self->pasar(de, a, buf);
      });
    });
  }
  void cerrar() {
    error_code ec;
    fuera.lowest_layer().close(ec);
    dentro.close(ec);
  }
};

}  // namespace

void CanalFalso::Impl::aceptar_tls() {
  aceptor_tls.async_accept([this](error_code ec, tcp::socket sock) {
    if (ec) return;
    std::make_shared<Tunel>(std::move(sock), *ssl)->empezar(aceptor.local_endpoint());
    aceptar_tls();
  });
}

template <class F>
void CanalFalso::Impl::en_cada(F f) {
  // Runs f on the io thread, where the sessions live, and returns without waiting for it. The loop
  // goes over a copy, which keeps the sessions alive and the iteration valid if the set changes
  // meanwhile.
  asio::post(ioc, [this, f] {
    auto copia = sesiones;
    for (const auto& s : copia) f(*s);
  });
}

CanalFalso::CanalFalso(bool tls) : impl_(std::make_unique<Impl>()) {
  const auto escuchar = [](tcp::acceptor& a) {
    // Port 0 lets the system pick a free port, which url reads back, so several servers can run
    // side by side.
    const tcp::endpoint ep(asio::ip::make_address("127.0.0.1"), 0);
    a.open(ep.protocol());
    a.set_option(asio::socket_base::reuse_address(true));
    a.bind(ep);
    a.listen();
  };
  escuchar(impl_->aceptor);
  impl_->aceptar();
  if (tls) {
    escuchar(impl_->aceptor_tls);
    const Certificados c = crear_certificados();
    impl_->ca = std::make_unique<ArchivoTemporal>(c.ca_pem);
    impl_->ssl = std::make_unique<asio::ssl::context>(asio::ssl::context::tls_server);
    impl_->ssl->use_certificate_chain(asio::buffer(c.certificado_pem));
    impl_->ssl->use_private_key(asio::buffer(c.clave_pem), asio::ssl::context::pem);
    impl_->aceptar_tls();
  }
  // Started last: the accepts are already pending, without which run would return at once for lack
  // of work, and the TLS context is complete before a handler can use it.
  impl_->hilo = std::thread([this] { impl_->ioc.run(); });
}

CanalFalso::~CanalFalso() {
  impl_->ioc.stop();
  // Only after the join may this thread touch the session set, which has no lock of its own.
  impl_->hilo.join();
  // Sessions hold handlers that refer to the io context: gone before it is.
  impl_->sesiones.clear();
}

std::string CanalFalso::url(std::string_view ruta) const {
  if (impl_->ssl)
    return "wss://127.0.0.1:" + std::to_string(impl_->aceptor_tls.local_endpoint().port()) + std::string(ruta);
  return "ws://127.0.0.1:" + std::to_string(impl_->aceptor.local_endpoint().port()) + std::string(ruta);
}

std::string CanalFalso::ca_pem() const { return impl_->ca ? impl_->ca->ruta().string() : std::string(); }

namespace {

// Two layers carry an event name: the outer one is the fixed "broadcast", and the test's event and
// payload sit inside the outer payload. The ref is null because the message answers no request.
std::string difusion(const std::string& canal, const std::string& evento, const Json& payload) {
  return Json{{"topic", "realtime:" + canal},
              {"event", "broadcast"},
              {"payload", {{"type", "broadcast"}, {"event", evento}, {"payload", payload}}},
              {"ref", nullptr}}
      .dump();
}

}  // namespace

void CanalFalso::difundir(const std::string& canal, const std::string& evento, const Json& payload) {
  // The text is built in the caller's thread, so the payload need not outlive the call. Sessions
  // that have not joined by the time this runs miss the message; a test can check unidos first.
  impl_->en_cada([t = difusion(canal, evento, payload), topic = "realtime:" + canal](Sesion& s) {
    if (s.topicos.count(topic)) s.texto(t);
  });
}

void CanalFalso::difundir_en_trozos(const std::string& canal, const std::string& evento, const Json& payload) {
  impl_->en_cada([t = difusion(canal, evento, payload), topic = "realtime:" + canal](Sesion& s) {
    if (s.topicos.count(topic)) s.en_trozos(t);
  });
}

void CanalFalso::ping() {
  impl_->en_cada([](Sesion& s) { s.ping(); });
}

void CanalFalso::cerrar_todas() {
  impl_->en_cada([](Sesion& s) { s.cerrar(); });
}

void CanalFalso::marco_enorme() {
  impl_->en_cada([](Sesion& s) { s.enorme(); });
}

// Applies to messages handled from now on; topics already joined stay joined and keep getting
// broadcasts.
void CanalFalso::rechazar_uniones(bool si) {
  std::lock_guard l(impl_->mtx);
  impl_->rechazar = si;
}

int CanalFalso::conexiones() const {
  std::lock_guard l(impl_->mtx);
  return impl_->conexiones;
}

int CanalFalso::unidos(const std::string& canal) const {
  std::promise<int> p;
  auto f = p.get_future();
  // The promise is captured by reference, which holds because get blocks until the io thread has
  // set it. Calling this from the io thread would wait for itself. Sessions are counted, not
  // joins: one that joins the same topic twice counts once.
  asio::post(impl_->ioc, [this, &p, topic = "realtime:" + canal] {
    int n = 0;
    for (const auto& s : impl_->sesiones) n += s->topicos.count(topic) ? 1 : 0;
    p.set_value(n);
  });
  return f.get();
}

// Messages still arrive and are recorded in silence; only the replies stop, and they resume for
// later messages once it is off.
void CanalFalso::callar(bool si) {
  std::lock_guard l(impl_->mtx);
  impl_->callado = si;
}

void CanalFalso::ensordecer(bool si) {
  std::lock_guard l(impl_->mtx);
  impl_->sordo = si;
}

std::vector<int> CanalFalso::codigos_cierre() const {
  std::lock_guard l(impl_->mtx);
  return impl_->codigos_cierre;
}

int CanalFalso::cierres_limpios() const {
  std::lock_guard l(impl_->mtx);
  return impl_->cierres_limpios;
}

int CanalFalso::pongs() const {
  std::lock_guard l(impl_->mtx);
  return impl_->pongs;
}

std::vector<Json> CanalFalso::recibidos() const {
  std::lock_guard l(impl_->mtx);
  return impl_->recibidos;
}

// Holds the target of each upgrade request that was read, even if the handshake failed afterwards.
std::vector<std::string> CanalFalso::objetivos() const {
  std::lock_guard l(impl_->mtx);
  return impl_->objetivos;
}

}  // namespace fakes
