/*
 * Runs a TLS server on one background thread that serves a single client at a time. Bytes from the
 * client gather in a buffer, are cut into length-prefixed frames, decoded by leer, logged in
 * recibidos and answered by respuesta, whose JSON goes back through trama and escribir. Test
 * threads do not touch the connection: they queue orders under the mutex that also guards the log,
 * and the serving thread carries them out between reads. Options, certificate and listening socket
 * must be in place before the thread starts, and the destructor joins it before releasing the
 * context and the socket.
 */
#include "fakes/cast_falso.h"

#include "fakes/certificados.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <openssl/err.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <atomic>
#include <condition_variable>
#include <deque>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace fakes {

namespace {

using Json = nlohmann::ordered_json;

const std::string NS_CONN = "urn:x-cast:com.google.cast.tp.connection";
const std::string NS_HB = "urn:x-cast:com.google.cast.tp.heartbeat";
const std::string NS_REC = "urn:x-cast:com.google.cast.receiver";
const std::string NS_MEDIA = "urn:x-cast:com.google.cast.media";

// The fake's own codec, so that the sender's is checked against something else.
std::string varint(std::uint64_t n) {
  std::string r;
  // Seven bits go out per byte, lowest first, with the top bit set while more follow: 300 becomes
  // AC 02. The cast keeps just the low eight bits.
  for (; n >= 0x80; n >>= 7) r += static_cast<char>(n | 0x80);
  return r + static_cast<char>(n);
}

// A length-delimited protobuf field: field 2 gives the tag byte 0x12. The tag is a single byte, so
// this holds for field numbers up to 15.
std::string campo(int n, const std::string& s) { return static_cast<char>(n << 3 | 2) + varint(s.size()) + s; }

std::string trama(const std::string& origen, const std::string& destino, const std::string& ns, const Json& c) {
  // The two-byte literals are fields 1 and 5 as varints with value 0. They need an explicit length
  // because the zero byte would otherwise end the string.
  const std::string m = std::string("\x08\x00", 2) + campo(2, origen) + campo(3, destino) + campo(4, ns) +
                        std::string("\x28\x00", 2) + campo(6, c.dump());
  // The frame starts with its body length as four big-endian bytes: a body of 300 bytes is
  // announced as 00 00 01 2C.
  const auto n = static_cast<std::uint32_t>(m.size());
  return std::string{static_cast<char>(n >> 24), static_cast<char>(n >> 16), static_cast<char>(n >> 8),
                     static_cast<char>(n)} +
         m;
}

// Walks the fields one by one, keeping the four text ones. A length that runs past the end yields
// what is left, and the loop then stops.
MensajeFalso leer(const std::string& m) {
  MensajeFalso r;
  for (std::size_t i = 0; i < m.size();) {
    const int etiqueta = static_cast<std::uint8_t>(m[i++]);
    std::uint64_t v = 0;
    for (int d = 0; i < m.size(); d += 7) {
      const auto b = static_cast<std::uint8_t>(m[i++]);
      v |= std::uint64_t{b & 0x7Fu} << d;
      if (!(b & 0x80)) break;
    }
    // For a varint field, v is the value itself and its bytes are already consumed, so there is
    // nothing more to skip.
    if ((etiqueta & 7) != 2) continue;
    const std::string valor = m.substr(i, v);
    i += v;
    switch (etiqueta >> 3) {
      case 2: r.origen = valor; break;
      case 3: r.destino = valor; break;
      case 4: r.ns = valor; break;
      // Parsing without exceptions: text that is no JSON leaves a discarded value in carga.
      case 6: r.carga = Json::parse(valor, nullptr, false); break;
      default: break;
    }
  }
  return r;
}

}  // namespace

struct CastFalso::Impl {
  OpcionesCast op;
  int escucha = -1;
  int puerto = 0;
  SSL_CTX* ctx = nullptr;
  std::atomic<bool> fin{false};
  std::atomic<bool> conectado{false};
  std::thread hilo;

  mutable std::mutex m;
  mutable std::condition_variable cv;
  std::vector<MensajeFalso> recibidos;  // guarded by m
  std::deque<std::string> ordenes;      // guarded by m: "ping", "romper", "enorme"
  // Touched by the serving thread alone, hence no lock. It is not reset between connections, so
  // polls of an earlier client still count.
  int sondeos = 0;

  Json estado(int id, bool con_app) const {
    Json apps = Json::array();
    if (con_app) apps.push_back(Json{{"appId", "CC1AD845"}, {"displayName", "Default Media Receiver"},
                                     {"sessionId", "sesion-1"}, {"transportId", "web-7"}});
    else apps.push_back(Json{{"appId", "E8C28D3C"}, {"transportId", "web-1"}});
    return Json{{"requestId", id}, {"status", {{"applications", apps}}}, {"type", "RECEIVER_STATUS"}};
  }

  // The reply to one message, if any.
  std::optional<Json> respuesta(const MensajeFalso& q, std::string& ns) {
    const std::string tipo = q.carga.value("type", "");
    const int id = q.carga.value("requestId", 0);
    ns = q.ns;
    // Heartbeats are handled before callar is looked at, so a silent receiver still answers PING
    // unless sin_pong is set.
    if (q.ns == NS_HB && tipo == "PING") return op.sin_pong ? std::nullopt : std::optional<Json>(Json{{"type", "PONG"}});
    if (op.callar) return std::nullopt;
    if (tipo == "LAUNCH") return estado(id, op.app_tras_sondeos == 0);
    // With app_tras_sondeos at 2, the first poll reports the idle app and the second the launched
    // one. With -1 the short circuit skips the count and the app does not show up.
    if (tipo == "GET_STATUS") return estado(id, op.app_tras_sondeos >= 0 && ++sondeos >= op.app_tras_sondeos);
    if (tipo == "STOP") return Json{{"requestId", id}, {"status", {{"applications", Json::array()}}}, {"type", "RECEIVER_STATUS"}};
    if (tipo == "LOAD" && !op.tipo_carga.empty()) return Json{{"type", op.tipo_carga}, {"requestId", id}};
    return std::nullopt;
  }

  bool escribir(SSL* ssl, const std::string& bytes) {
    // Without partir the bytes go out in one write; otherwise a 101-byte text leaves as 50 and 51
    // bytes, so the reader has to join them.
    if (!op.partir) return SSL_write(ssl, bytes.data(), static_cast<int>(bytes.size())) > 0;
    const std::size_t mitad = bytes.size() / 2;
    if (SSL_write(ssl, bytes.data(), static_cast<int>(mitad)) <= 0) return false;
    // Paces the fake: the two halves arrive as two reads.
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    return SSL_write(ssl, bytes.data() + mitad, static_cast<int>(bytes.size() - mitad)) > 0;
  }

  void atender(int fd) {
    SSL* ssl = SSL_new(ctx);
    SSL_set_fd(ssl, fd);
    // A failed handshake, as when the client rejects the certificate, ends this connection alone;
    // the accept loop goes on with the next.
    if (SSL_accept(ssl) != 1) {
      SSL_free(ssl);
      ::close(fd);
      return;
    }
    conectado = true;
    std::string bufer;
    bool vivo = true;
    while (vivo && !fin) {
      std::deque<std::string> pendientes;
      {
        std::lock_guard l(m);
        // Taking the whole queue by swap keeps the lock short: the socket writes below run without
        // it, so a slow client does not block the test threads.
        pendientes.swap(ordenes);
      }
      for (const auto& o : pendientes) {
        if (o == "ping") escribir(ssl, trama("receiver-0", "sender-0", NS_HB, Json{{"type", "PING"}}));
        // Written straight to the socket, past the TLS layer, so the client finds these 20 bytes
        // where it expects a record.
        if (o == "romper") (void)!::write(fd, "basura que no es TLS", 20);
        // The header 00 10 00 00 announces 1,048,576 bytes, and no body follows it.
        if (o == "enorme") SSL_write(ssl, "\x00\x10\x00\x00", 4);
      }
      pollfd p{fd, POLLIN, 0};
      // Bytes already decrypted inside OpenSSL do not show up in poll, so they are checked first.
      // The 20 ms limit lets the loop notice fin and new orders.
      if (SSL_pending(ssl) == 0 && ::poll(&p, 1, 20) <= 0) continue;
      char b[16384];
      const int n = SSL_read(ssl, b, sizeof b);
      if (n <= 0) break;
      bufer.append(b, static_cast<std::size_t>(n));
      // One read may bring several frames or part of one: whole frames are taken off the front,
      // and an incomplete tail waits for the next read.
      while (bufer.size() >= 4) {
        const auto u = [&](int k) { return std::uint32_t{static_cast<std::uint8_t>(bufer[k])}; };
        const std::uint32_t largo = u(0) << 24 | u(1) << 16 | u(2) << 8 | u(3);
        if (bufer.size() < 4 + largo) break;
        const MensajeFalso q = leer(bufer.substr(4, largo));
        bufer.erase(0, 4 + largo);
        {
          std::lock_guard l(m);
          // Logged before the reply is sent, so a test that has seen the answer also finds the
          // request in the log.
          recibidos.push_back(q);
        }
        cv.notify_all();
        std::string ns;
        if (const auto r = respuesta(q, ns)) {
          // The reply swaps the two ends of the request, so it comes from the address the client
          // wrote to.
          std::string salida = trama(q.destino.empty() ? "receiver-0" : q.destino, q.origen, ns, *r);
          if (op.juntar)
            salida = trama("receiver-0", "sender-0", NS_HB, Json{{"type", "PING"}}) +
                     trama("receiver-0", "*", NS_REC, Json{{"type", "RECEIVER_STATUS"}, {"requestId", 0}}) + salida;
          if (!escribir(ssl, salida)) vivo = false;
        }
      }
    }
    SSL_free(ssl);
    ::close(fd);
    conectado = false;
    cv.notify_all();
  }
};

CastFalso::CastFalso(OpcionesCast opciones) : impl_(std::make_unique<Impl>()) {
  Impl& i = *impl_;
  i.op = std::move(opciones);
  const Certificados c = crear_certificados();
  i.ctx = SSL_CTX_new(TLS_server_method());
  BIO* bc = BIO_new_mem_buf(c.certificado_pem.data(), static_cast<int>(c.certificado_pem.size()));
  BIO* bk = BIO_new_mem_buf(c.clave_pem.data(), static_cast<int>(c.clave_pem.size()));
  X509* x = PEM_read_bio_X509(bc, nullptr, nullptr, nullptr);
  EVP_PKEY* k = PEM_read_bio_PrivateKey(bk, nullptr, nullptr, nullptr);
  // The context takes its own references to the certificate and key, which is why the local ones
  // can be freed right after, whether or not this succeeded.
  const bool ok = x && k && SSL_CTX_use_certificate(i.ctx, x) == 1 && SSL_CTX_use_PrivateKey(i.ctx, k) == 1;
  X509_free(x);
  EVP_PKEY_free(k);
  BIO_free(bc);
  BIO_free(bk);
  if (!ok) throw std::runtime_error("certificado del Cast falso");

  i.escucha = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t n = sizeof a;
  // The address has port 0, so the system picks a free one; getsockname then reads back which, and
  // puerto() reports it.
  if (::bind(i.escucha, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(i.escucha, 4) != 0 ||
      ::getsockname(i.escucha, reinterpret_cast<sockaddr*>(&a), &n) != 0)
    throw std::runtime_error("puerto del Cast falso");
  i.puerto = ntohs(a.sin_port);
  // Started last, since the thread uses the listener and the context. It refers to the Impl, which
  // outlives it because the destructor joins first.
  i.hilo = std::thread([&i] {
    while (!i.fin) {
      pollfd p{i.escucha, POLLIN, 0};
      if (::poll(&p, 1, 20) <= 0) continue;
      const int fd = ::accept(i.escucha, nullptr, nullptr);
      if (fd >= 0) i.atender(fd);
    }
  });
}

CastFalso::~CastFalso() {
  // Both loops poll with a 20 ms limit, so the thread sees this soon even when no client is
  // connected or the client is quiet.
  impl_->fin = true;
  impl_->hilo.join();
  ::close(impl_->escucha);
  SSL_CTX_free(impl_->ctx);
}

int CastFalso::puerto() const { return impl_->puerto; }

std::vector<MensajeFalso> CastFalso::recibidos() const {
  std::lock_guard l(impl_->m);
  return impl_->recibidos;
}

bool CastFalso::esperar(const std::function<bool(const std::vector<MensajeFalso>&)>& cond,
                        std::chrono::milliseconds plazo) const {
  std::unique_lock l(impl_->m);
  // The condition runs with the mutex held, so it must look at its argument and not call
  // recibidos() or ping(), which would lock again and deadlock.
  return impl_->cv.wait_for(l, plazo, [&] { return cond(impl_->recibidos); });
}

bool CastFalso::conectado() const { return impl_->conectado; }

void CastFalso::ping() {
  std::lock_guard l(impl_->m);
  // Carried out at the serving thread's next turn. With no client connected, the order stays
  // queued for the next one.
  impl_->ordenes.push_back("ping");
}

void CastFalso::romper_tls() {
  std::lock_guard l(impl_->m);
  impl_->ordenes.push_back("romper");
}

void CastFalso::trama_enorme() {
  std::lock_guard l(impl_->m);
  impl_->ordenes.push_back("enorme");
}

}  // namespace fakes
