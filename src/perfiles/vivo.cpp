#include "perfiles/vivo.h"

#include "red/http.h"
#include "texto/json.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/ip/address.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/beast/core/buffers_to_string.hpp>
#include <boost/beast/core/flat_buffer.hpp>
#include <boost/beast/websocket.hpp>
#include <boost/beast/websocket/ssl.hpp>

#include <openssl/x509v3.h>
#include <pthread.h>

#include <algorithm>
#include <atomic>
#include <deque>
#include <functional>
#include <thread>
#include <vector>

namespace vivo {

namespace asio = boost::asio;
namespace beast = boost::beast;
namespace websocket = beast::websocket;
using tcp = asio::ip::tcp;
using error_code = beast::error_code;
// Every operation of one kind completes through one handler type, so each is compiled once and
// not once per call site.
using Hecho = std::function<void(error_code)>;
using HechoN = std::function<void(error_code, std::size_t)>;

// ---------------------------------------------------------------------------------------------
// The channel

namespace {

// One connection, plain or TLS; lives on the channel's thread.
class Conexion {
 public:
  virtual ~Conexion() = default;
  virtual void escribir(std::string texto) = 0;
  virtual void cerrar() = 0;
  // The owner's stop: leaves the topic and closes with a WebSocket Close, then ends.
  virtual void salir() = 0;
};

}  // namespace

struct Canal::Impl {
  std::string url, key, canal;
  AlEvento al_evento;
  AlEstado al_estado;
  Opciones op;

  asio::io_context ioc;
  std::thread hilo;
  std::atomic<bool> vivo{false};
  std::atomic<bool> conectado{false};
  std::atomic<bool> corriendo{false};  // the thread has not ended yet
  // The rest belongs to the channel's thread.
  long long ref = 0;
  std::chrono::milliseconds espera{0};
  asio::steady_timer reintento{ioc};
  std::shared_ptr<Conexion> conexion;
  std::unique_ptr<asio::ssl::context> ssl;  // made by the first wss attempt

  void intentar();
  // A connection got through its set-up: the wait starts again from the beginning.
  void establecida() { espera = op.tiempos.espera_inicial; }
  // A connection (or an attempt) ended.
  void terminada(const Conexion* c);
  void marcar(bool c) {
    if (conectado.exchange(c) == c) return;
    if (al_estado) {
      try {
        al_estado(c);
      } catch (...) {
        // A listener's failure must not stop the connection's own work.
      }
    }
  }
  void recibido(const std::string& texto, const std::shared_ptr<Conexion>& c) {
    const Despacho d = despachar(texto, canal);
    switch (d.tipo) {
      case Despacho::Tipo::nada:
        break;
      case Despacho::Tipo::unido:
        marcar(true);
        break;
      case Despacho::Tipo::romper:
        c->cerrar();
        break;
      case Despacho::Tipo::evento:
        try {
          al_evento(d.evento, d.payload);
        } catch (...) {
          // A listener's failure must not stop the next events.
        }
        break;
    }
  }
};

namespace {

// The bytes of one connection, plain or TLS. The WebSocket stream runs over `Capa`, which hands
// its reads and writes to this, so the stream is compiled once for both kinds.
class Bytes {
 public:
  virtual ~Bytes() = default;
  virtual tcp::socket& socket() = 0;
  // Before the WebSocket handshake: TLS checks the certificate against `host` and names it in
  // its greeting; false when the host cannot be set.
  virtual bool preparar(const std::string& host) = 0;
  virtual void saludar(Hecho h) = 0;
  virtual void leer(std::vector<asio::mutable_buffer> b, HechoN h) = 0;
  virtual void escribir(std::vector<asio::const_buffer> b, HechoN h) = 0;
  // The end of the connection after the Close handshake.
  virtual void despedir(beast::role_type r, Hecho h) = 0;
};

class BytesClaros final : public Bytes {
 public:
  explicit BytesClaros(asio::io_context& ioc) : socket_(ioc) {}
  tcp::socket& socket() override { return socket_; }
  bool preparar(const std::string&) override { return true; }
  void saludar(Hecho h) override {
    asio::post(socket_.get_executor(), [h = std::move(h)] { h({}); });
  }
  void leer(std::vector<asio::mutable_buffer> b, HechoN h) override { socket_.async_read_some(std::move(b), std::move(h)); }
  void escribir(std::vector<asio::const_buffer> b, HechoN h) override { socket_.async_write_some(std::move(b), std::move(h)); }
  void despedir(beast::role_type r, Hecho h) override { websocket::async_teardown(r, socket_, std::move(h)); }

 private:
  tcp::socket socket_;
};

class BytesTls final : public Bytes {
 public:
  BytesTls(asio::io_context& ioc, asio::ssl::context& ctx) : flujo_(ioc, ctx) {}
  tcp::socket& socket() override { return flujo_.next_layer(); }
  bool preparar(const std::string& host) override {
    SSL* ssl = flujo_.native_handle();
    X509_VERIFY_PARAM* param = SSL_get0_param(ssl);
    error_code ec;
    asio::ip::make_address(host, ec);
    if (!ec) return X509_VERIFY_PARAM_set1_ip_asc(param, host.c_str()) == 1;
    return X509_VERIFY_PARAM_set1_host(param, host.c_str(), host.size()) == 1 &&
           SSL_set_tlsext_host_name(ssl, host.c_str()) == 1;
  }
  void saludar(Hecho h) override { flujo_.async_handshake(asio::ssl::stream_base::client, std::move(h)); }
  void leer(std::vector<asio::mutable_buffer> b, HechoN h) override { flujo_.async_read_some(std::move(b), std::move(h)); }
  void escribir(std::vector<asio::const_buffer> b, HechoN h) override { flujo_.async_write_some(std::move(b), std::move(h)); }
  void despedir(beast::role_type r, Hecho h) override { beast::async_teardown(r, flujo_, std::move(h)); }

 private:
  asio::ssl::stream<tcp::socket> flujo_;
};

// The stream under the WebSocket. Its operations keep the stream's own handler alive through
// the single handler type of `Bytes`; everything runs on the channel's one thread.
class Capa {
 public:
  using executor_type = asio::any_io_executor;

  explicit Capa(std::unique_ptr<Bytes> b) : bytes_(std::move(b)) {}
  executor_type get_executor() noexcept { return bytes_->socket().get_executor(); }
  Bytes& bytes() { return *bytes_; }

  template <class Buffers, class Handler>
  void async_read_some(const Buffers& buffers, Handler&& handler) {
    bytes_->leer(std::vector<asio::mutable_buffer>(asio::buffer_sequence_begin(buffers), asio::buffer_sequence_end(buffers)),
                 HechoN([h = guardar(std::forward<Handler>(handler))](error_code ec, std::size_t n) { (*h)(ec, n); }));
  }
  template <class Buffers, class Handler>
  void async_write_some(const Buffers& buffers, Handler&& handler) {
    bytes_->escribir(std::vector<asio::const_buffer>(asio::buffer_sequence_begin(buffers), asio::buffer_sequence_end(buffers)),
                     HechoN([h = guardar(std::forward<Handler>(handler))](error_code ec, std::size_t n) { (*h)(ec, n); }));
  }

  // A stream's handler may only be moved; the one handler type must be copyable.
  template <class Handler>
  static auto guardar(Handler&& handler) {
    return std::make_shared<std::decay_t<Handler>>(std::forward<Handler>(handler));
  }

 private:
  std::unique_ptr<Bytes> bytes_;
};

// The stream's own time-outs end the connection here.
void beast_close_socket(Capa& c) {
  error_code ec;
  c.bytes().socket().close(ec);
}

template <class Handler>
void async_teardown(beast::role_type r, Capa& c, Handler&& handler) {
  c.bytes().despedir(r, Hecho([h = Capa::guardar(std::forward<Handler>(handler))](error_code ec) { (*h)(ec); }));
}

class ConexionWs : public Conexion, public std::enable_shared_from_this<ConexionWs> {
 public:
  ConexionWs(Canal::Impl& c, Destino d, std::unique_ptr<Bytes> b)
      : canal_(c), destino_(std::move(d)), ws_(std::move(b)), resolver_(c.ioc), plazo_(c.ioc), latido_(c.ioc), silencio_(c.ioc) {}

  void empezar() {
    auto self = shared_from_this();
    resolver_.async_resolve(
        destino_.host, destino_.puerto,
        std::function<void(error_code, tcp::resolver::results_type)>([self](error_code ec, tcp::resolver::results_type r) {
          if (ec || self->cerrada_) return self->_terminar();
          // Connecting and the TLS greeting get the set-up time; once it runs out the socket
          // closes and the step under way fails. The WebSocket handshake has its own.
          self->plazo_.expires_after(self->canal_.op.tiempos.conexion);
          self->plazo_.async_wait(Hecho([self](error_code ec2) {
            if (!ec2 && !self->saludado_) self->_socket().close(ec2);
          }));
          asio::async_connect(self->_socket(), r,
                              std::function<void(error_code, const tcp::endpoint&)>([self](error_code ec2, const tcp::endpoint&) {
                                if (ec2 || self->cerrada_) return self->_terminar();
                                self->_tls();
                              }));
        }));
  }

  void escribir(std::string texto) override {
    if (cerrada_) return;
    cola_.push_back(std::move(texto));
    if (!escribiendo_) _siguiente();
  }

  void cerrar() override { _terminar(); }

  void salir() override {
    if (cerrada_ || saliendo_) return;
    if (!establecida_) return _terminar();
    saliendo_ = true;
    latido_.cancel();
    escribir(mensaje_salida(canal_.canal, ++canal_.ref));  // the close follows once it is written
  }

 private:
  void _tls() {
    Bytes& b = ws_.next_layer().bytes();
    if (!b.preparar(destino_.host)) return _terminar();
    auto self = shared_from_this();
    b.saludar([self](error_code ec) {
      if (ec || self->cerrada_) return self->_terminar();
      self->_saludo();
    });
  }

  void _saludo() {
    saludado_ = true;
    plazo_.cancel();
    websocket::stream_base::timeout t{};
    t.handshake_timeout = canal_.op.tiempos.conexion;
    // Silence is timed here, not by the stream, which would drop the connection without a Close.
    t.idle_timeout = websocket::stream_base::none();
    t.keep_alive_pings = false;
    ws_.set_option(t);
    ws_.control_callback([this](websocket::frame_type, beast::string_view) { _oido(); });
    ws_.set_option(websocket::stream_base::decorator(
        [](websocket::request_type& req) { req.set(beast::http::field::user_agent, "KuvoTV"); }));
    ws_.read_message_max(0);  // the cap is kept by `leer`
    const bool defecto = destino_.puerto == (destino_.tls ? "443" : "80");
    const std::string host = (destino_.host.find(':') != std::string::npos ? "[" + destino_.host + "]" : destino_.host) +
                             (defecto ? std::string() : ":" + destino_.puerto);
    auto self = shared_from_this();
    ws_.async_handshake(host, destino_.objetivo, Hecho([self](error_code ec) {
      if (ec || self->cerrada_) return self->_terminar();
      self->_unirse();
    }));
  }

  void _unirse() {
    establecida_ = true;
    canal_.establecida();
    escribir(mensaje_union(canal_.canal, ++canal_.ref));
    _latir();
    _oido();
    _leer();
  }

  // The server was heard: the silence limit starts again. When it runs out, the connection
  // ends with a Close (bounded by the handshake time-out), as any other end does.
  void _oido() {
    if (cerrada_ || cerrando_) return;
    silencio_.expires_after(canal_.op.tiempos.silencio);
    auto self = shared_from_this();
    silencio_.async_wait(Hecho([self](error_code ec) {
      if (ec || self->cerrada_ || self->cerrando_) return;
      self->_cerrar_ws(websocket::close_code::going_away);
    }));
  }

  void _latir() {
    auto self = shared_from_this();
    latido_.expires_after(canal_.op.tiempos.latido);
    latido_.async_wait(Hecho([self](error_code ec) {
      if (ec || self->cerrada_ || !self->canal_.vivo) return;
      self->escribir(mensaje_latido(++self->canal_.ref));
      self->_latir();
    }));
  }

  // A message is read in parts, at most one byte past the cap: one over it is refused with a
  // Close (1009) by our own close, which reads and drops what the peer still sends until its
  // Close comes (bounded by the handshake time-out). The stream's own refusal would close the
  // socket with the rest unread, and the reset that follows overtakes the Close.
  void _leer() {
    auto self = shared_from_this();
    ws_.async_read_some(buf_, canal_.op.tope + 1 - std::min(buf_.size(), canal_.op.tope), HechoN([self](error_code ec, std::size_t) {
      if (ec || self->cerrada_) return self->_terminar();
      self->_oido();
      if (self->buf_.size() > self->canal_.op.tope) {
        self->buf_.clear();
        return self->_cerrar_ws(websocket::close_code::too_big);
      }
      if (!self->ws_.is_message_done()) return self->_leer();
      const bool texto = self->ws_.got_text();
      std::string m = beast::buffers_to_string(self->buf_.data());
      self->buf_.consume(self->buf_.size());
      if (texto) self->canal_.recibido(m, self);
      if (self->cerrada_) return self->_terminar();
      if (!self->canal_.vivo) self->salir();
      self->_leer();  // until the peer's Close arrives
    }));
  }

  void _siguiente() {
    escribiendo_ = true;
    ws_.text(true);
    auto self = shared_from_this();
    ws_.async_write(asio::buffer(cola_.front()), HechoN([self](error_code ec, std::size_t) {
      self->cola_.pop_front();
      if (ec) return self->_terminar();
      if (self->cola_.empty()) {
        self->escribiendo_ = false;
        if (self->saliendo_) self->_cerrar_ws(websocket::close_code::normal);
      } else {
        self->_siguiente();
      }
    }));
  }

  // The close handshake is bounded by the stream's handshake time-out. The channel counts as
  // disconnected from the Close on, and its next attempt does not wait for the peer's answer.
  void _cerrar_ws(websocket::close_code codigo) {
    if (cerrada_ || cerrando_) return;
    cerrando_ = true;
    silencio_.cancel();
    latido_.cancel();
    auto self = shared_from_this();
    ws_.async_close(codigo, Hecho([self](error_code) { self->_terminar(); }));
    canal_.terminada(this);
  }

  void _terminar() {
    if (cerrada_) return;
    cerrada_ = true;
    plazo_.cancel();
    latido_.cancel();
    silencio_.cancel();
    resolver_.cancel();
    error_code ec;
    _socket().close(ec);
    canal_.terminada(this);
  }

  tcp::socket& _socket() { return ws_.next_layer().bytes().socket(); }

  Canal::Impl& canal_;
  Destino destino_;
  websocket::stream<Capa, false> ws_;  // the channel never asks for compression
  tcp::resolver resolver_;
  asio::steady_timer plazo_;  // of the connect and the TLS greeting
  asio::steady_timer latido_;
  asio::steady_timer silencio_;
  beast::flat_buffer buf_;
  std::deque<std::string> cola_;
  bool escribiendo_ = false;
  bool establecida_ = false;
  bool cerrada_ = false;
  bool saliendo_ = false;
  bool cerrando_ = false;  // a Close has been sent
  bool saludado_ = false;  // connected, and TLS greeted where it is used
};

}  // namespace

void Canal::Impl::intentar() {
  if (!vivo) return;
  auto d = destino(url, key, op.permitir_claro);
  if (d && d->tls) {
    try {
      if (!ssl) {
        auto ctx = std::make_unique<asio::ssl::context>(asio::ssl::context::tls_client);
        ctx->set_verify_mode(asio::ssl::verify_peer);
        const std::string b = op.bundle.empty() ? red::bundle() : op.bundle;
        if (b.empty()) {
          ctx->set_default_verify_paths();
        } else {
          ctx->load_verify_file(b);
        }
        ssl = std::move(ctx);
      }
      auto c = std::make_shared<ConexionWs>(*this, *d, std::make_unique<BytesTls>(ioc, *ssl));
      conexion = c;
      c->empezar();
      return;
    } catch (const std::exception&) {
      // This address did not connect: the next one is tried, and the retry timer follows.
    }
  } else if (d) {
    auto c = std::make_shared<ConexionWs>(*this, *d, std::make_unique<BytesClaros>(ioc));
    conexion = c;
    c->empezar();
    return;
  }
  terminada(nullptr);
}

void Canal::Impl::terminada(const Conexion* c) {
  if (c && c != conexion.get()) return;
  // The connection object stays alive through its own pending handlers.
  asio::post(ioc, [this, c] {
    if (c && c != conexion.get()) return;
    conexion.reset();
    marcar(false);
    if (!vivo) return;
    reintento.expires_after(espera);
    espera = siguiente_espera(espera, op.tiempos);
    reintento.async_wait(Hecho([this](error_code ec) {
      if (!ec) intentar();
    }));
  });
}

Canal::Canal(std::string url, std::string key, std::string canal, AlEvento al_evento, AlEstado al_estado,
             Opciones opciones)
    : impl_(std::make_unique<Impl>()) {
  impl_->url = std::move(url);
  impl_->key = std::move(key);
  impl_->canal = std::move(canal);
  impl_->al_evento = std::move(al_evento);
  impl_->al_estado = std::move(al_estado);
  impl_->op = std::move(opciones);
  impl_->espera = impl_->op.tiempos.espera_inicial;
}

Canal::~Canal() {
  detener();
  if (impl_->hilo.joinable()) impl_->hilo.join();
}

void Canal::iniciar() {
  Impl& c = *impl_;
  if (c.corriendo) return;
  if (c.hilo.joinable()) c.hilo.join();
  c.vivo = true;
  c.corriendo = true;
  c.espera = c.op.tiempos.espera_inicial;
  c.ioc.restart();
  asio::post(c.ioc, [&c] { c.intentar(); });
  c.hilo = std::thread([&c] {
    pthread_setname_np(pthread_self(), "sync-vivo");
    c.ioc.run();
    c.corriendo = false;
  });
}

void Canal::detener() {
  Impl& c = *impl_;
  c.vivo = false;
  asio::post(c.ioc, [&c] {
    c.reintento.cancel();
    if (c.conexion) c.conexion->salir();
  });
}

bool Canal::conectado() const { return impl_->conectado; }
const std::string& Canal::canal() const { return impl_->canal; }
const std::string& Canal::key() const { return impl_->key; }

}  // namespace vivo
