#include "red/servidor.h"

#include <httplib.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <arpa/inet.h>
#include <netinet/in.h>
#include <netinet/tcp.h>
#include <poll.h>
#include <sys/ioctl.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <cerrno>
#include <condition_variable>
#include <cstdio>
#include <cstring>
#include <functional>
#include <list>
#include <mutex>
#include <stdexcept>
#include <string>
#include <thread>

namespace red {

namespace {

constexpr size_t MAX_CUERPO_ENTRANTE = 16u << 20;
// How long a newcomer into a full server waits for a connection held by its peer before it
// takes the place of one whose request waits for its thread.
constexpr std::chrono::milliseconds GRACIA{50};

struct Bio {
  BIO* b;
  explicit Bio(const std::string& pem) : b(BIO_new_mem_buf(pem.data(), static_cast<int>(pem.size()))) {}
  ~Bio() { BIO_free(b); }
};

// The certificate chain and key go straight from memory into the server's TLS context.
bool cargar_tls(SSL_CTX& ctx, const Tls& tls) {
  Bio certs(tls.certificado_pem);
  Bio clave(tls.clave_pem);
  if (!certs.b || !clave.b) return false;
  X509* hoja = PEM_read_bio_X509(certs.b, nullptr, nullptr, nullptr);
  if (!hoja) return false;
  const bool ok_hoja = SSL_CTX_use_certificate(&ctx, hoja) == 1;
  X509_free(hoja);
  if (!ok_hoja) return false;
  while (X509* extra = PEM_read_bio_X509(certs.b, nullptr, nullptr, nullptr))
    if (SSL_CTX_add_extra_chain_cert(&ctx, extra) != 1) {
      X509_free(extra);
      return false;
    }
  EVP_PKEY* k = PEM_read_bio_PrivateKey(clave.b, nullptr, nullptr, nullptr);
  if (!k) return false;
  const bool ok_clave = SSL_CTX_use_PrivateKey(&ctx, k) == 1;
  EVP_PKEY_free(k);
  return ok_clave && SSL_CTX_check_private_key(&ctx) == 1;
}

// The one byte range of a 206 answer, clamped to the body. No `largo`: none or several ranges.
struct Corte {
  std::uint64_t desde = 0;
  std::optional<std::uint64_t> largo;
  bool insatisfacible = false;
};

Corte cortar(const httplib::Ranges& rangos, std::uint64_t total) {
  if (rangos.size() != 1) return {};
  const auto [a, b] = rangos.front();
  if (a < 0) {  // the last b bytes
    if (b <= 0 || total == 0) return {0, std::nullopt, true};
    const std::uint64_t n = std::min<std::uint64_t>(static_cast<std::uint64_t>(b), total);
    return {total - n, n, false};
  }
  const auto ini = static_cast<std::uint64_t>(a);
  if (ini >= total) return {0, std::nullopt, true};
  if (b >= 0 && b < a) return {};
  const std::uint64_t fin = b < 0 ? total - 1 : std::min<std::uint64_t>(static_cast<std::uint64_t>(b), total - 1);
  return {ini, fin - ini + 1, false};
}


using Reloj = std::chrono::steady_clock;

// The plain server's connection whose thread this is: its handler, once it runs, marks the
// connection as past its request.
thread_local std::atomic<Reloj::rep>* leyendo_en_este_hilo = nullptr;

// Waits up to `ms` for `eventos` on `fd`; false on time-out or error.
bool esperar_fd(int fd, short eventos, long long ms) {
  if (ms < 0) ms = 0;
  pollfd p{fd, eventos, 0};
  for (;;) {
    const int n = ::poll(&p, 1, static_cast<int>(std::min<long long>(ms, 60'000)));
    if (n > 0) return true;
    if (n == 0 || errno != EINTR) return false;
  }
}

std::string texto_ip(const sockaddr_storage& a, int& puerto) {
  char b[INET6_ADDRSTRLEN] = {};
  if (a.ss_family == AF_INET) {
    const auto& v4 = reinterpret_cast<const sockaddr_in&>(a);
    ::inet_ntop(AF_INET, &v4.sin_addr, b, sizeof b);
    puerto = ntohs(v4.sin_port);
  } else if (a.ss_family == AF_INET6) {
    const auto& v6 = reinterpret_cast<const sockaddr_in6&>(a);
    ::inet_ntop(AF_INET6, &v6.sin6_addr, b, sizeof b);
    puerto = ntohs(v6.sin6_port);
  }
  return b;
}

// One accepted connection as httplib reads and writes it. Every read is bounded by the
// deadline of the request being read, so a peer that trickles its request a byte at a time
// is cut when the deadline passes, not kept forever by a time-out per read. Writes never
// block in the kernel: a peer that stops taking its answer holds the thread only in a wait
// that `al_esperar` announces (true as it begins, false as it ends), so the server can see it
// and cut the connection.
class FlujoPlano : public httplib::Stream {
 public:
  FlujoPlano(int fd, std::chrono::milliseconds por_lectura, std::chrono::milliseconds por_escritura,
             std::function<void(bool)> al_esperar)
      : fd_(fd), por_lectura_(por_lectura), por_escritura_(por_escritura), al_esperar_(std::move(al_esperar)) {}

  void plazo(Reloj::time_point limite) { limite_ = limite; }
  bool pendiente() const { return inicio_ < fin_; }  // bytes already read and not yet taken

  bool is_readable() const override { return inicio_ < fin_ || _esperar_lectura(); }
  bool is_writable() const override {
    if (esperar_fd(fd_, POLLOUT, 0)) return true;
    al_esperar_(true);
    const bool si = esperar_fd(fd_, POLLOUT, por_escritura_.count());
    al_esperar_(false);
    return si;
  }

  ssize_t read(char* ptr, size_t size) override {
    if (inicio_ == fin_) {
      if (!_esperar_lectura()) return -1;
      if (size >= sizeof buf_) return _recibir(ptr, size);
      const ssize_t n = _recibir(buf_, sizeof buf_);
      if (n <= 0) return n;
      inicio_ = 0;
      fin_ = static_cast<std::size_t>(n);
    }
    const std::size_t n = std::min(size, fin_ - inicio_);
    std::memcpy(ptr, buf_ + inicio_, n);
    inicio_ += n;
    return static_cast<ssize_t>(n);
  }

  // All of it or nothing: httplib takes a short count of a whole body as the body sent.
  ssize_t write(const char* ptr, size_t size) override {
    std::size_t hecho = 0;
    while (hecho < size) {
      const ssize_t n = ::send(fd_, ptr + hecho, size - hecho, MSG_NOSIGNAL | MSG_DONTWAIT);
      if (n > 0) {
        hecho += static_cast<std::size_t>(n);
      } else if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) {
        if (!is_writable()) return -1;
      } else if (n == 0 || errno != EINTR) {
        return -1;
      }
    }
    return static_cast<ssize_t>(size);
  }

  void get_remote_ip_and_port(std::string& ip, int& port) const override {
    sockaddr_storage a{};
    socklen_t l = sizeof a;
    if (::getpeername(fd_, reinterpret_cast<sockaddr*>(&a), &l) == 0) ip = texto_ip(a, port);
  }
  void get_local_ip_and_port(std::string& ip, int& port) const override {
    sockaddr_storage a{};
    socklen_t l = sizeof a;
    if (::getsockname(fd_, reinterpret_cast<sockaddr*>(&a), &l) == 0) ip = texto_ip(a, port);
  }
  socket_t socket() const override { return fd_; }

 private:
  bool _esperar_lectura() const {
    const auto resta = std::chrono::duration_cast<std::chrono::milliseconds>(limite_ - Reloj::now());
    if (resta.count() <= 0) return false;
    return esperar_fd(fd_, POLLIN, std::min(resta, por_lectura_).count());
  }
  ssize_t _recibir(char* ptr, size_t size) {
    for (;;) {
      const ssize_t n = ::recv(fd_, ptr, size, 0);
      if (n >= 0 || errno != EINTR) return n;
    }
  }

  int fd_;
  std::chrono::milliseconds por_lectura_, por_escritura_;
  std::function<void(bool)> al_esperar_;
  Reloj::time_point limite_ = Reloj::time_point::max();
  char buf_[4096];
  std::size_t inicio_ = 0, fin_ = 0;
};

// A plain HTTP server that accepts its own connections and hands each request to httplib's
// own request handling: every connection has a thread of its own, so slow peers never keep a
// good request waiting for a worker.
class ServidorPlano : public httplib::Server {
 public:
  int escucha() const { return svr_sock_; }
  bool atender(httplib::Stream& s, bool cerrar, bool& cerrada) { return process_request(s, cerrar, cerrada, nullptr); }
  std::size_t max_peticiones() const { return keep_alive_max_count_; }
  std::chrono::milliseconds espera_entre_peticiones() const { return std::chrono::seconds(keep_alive_timeout_sec_); }
  std::chrono::milliseconds por_lectura() const { return std::chrono::seconds(read_timeout_sec_); }
  std::chrono::milliseconds por_escritura() const { return std::chrono::seconds(write_timeout_sec_); }
};

}  // namespace

std::optional<std::string> PeticionEntrante::parametro(std::string_view nombre) const {
  for (const auto& [n, v] : consulta)
    if (n == nombre) return v;
  return std::nullopt;
}

namespace {

// "0100007F:1F90": an IPv4 address as the kernel's table of TCP sockets writes it.
std::string en_tabla(const sockaddr_in& a) {
  char t[32];
  std::snprintf(t, sizeof t, "%08X:%04X", static_cast<unsigned>(a.sin_addr.s_addr), static_cast<unsigned>(ntohs(a.sin_port)));
  return t;
}

// Whether the peer of an accepted loopback connection is a socket of this user: the peer's
// end is the row whose local address is our remote one and the other way round.
bool del_usuario(int fd) {
  sockaddr_in local{}, par{};
  socklen_t ll = sizeof local, lp = sizeof par;
  if (::getsockname(fd, reinterpret_cast<sockaddr*>(&local), &ll) != 0 ||
      ::getpeername(fd, reinterpret_cast<sockaddr*>(&par), &lp) != 0 || local.sin_family != AF_INET)
    return false;
  const std::string suyo = en_tabla(par), nuestro = en_tabla(local);
  std::FILE* f = std::fopen("/proc/net/tcp", "re");
  if (!f) return false;
  char linea[512];
  bool suya = false;
  while (std::fgets(linea, sizeof linea, f)) {
    char l[64], r[64];
    unsigned estado = 0, uid = 0;
    unsigned long colas[2];
    unsigned tr = 0, cuando = 0, re = 0;
    if (std::sscanf(linea, " %*d: %63s %63s %X %lX:%lX %X:%X %X %u", l, r, &estado, &colas[0], &colas[1], &tr,
                    &cuando, &re, &uid) != 9)
      continue;
    if (suyo == l && nuestro == r) {
      suya = uid == ::getuid();
      break;
    }
  }
  std::fclose(f);
  return suya;
}

}  // namespace

struct Servidor::Impl {
  std::unique_ptr<httplib::Server> svr;
  ServidorPlano* plano = nullptr;  // svr, when it serves plain HTTP
  bool tls = false;
  std::thread hilo;
  std::size_t tope_conexiones = 8;
  bool solo_del_usuario = false;
  std::chrono::milliseconds plazo_peticion{10'000};
  std::function<void()> antes_de_leer;

  // The plain server's open connections, each on its thread.
  struct Conexion {
    int fd = -1;
    std::thread hilo;
    std::atomic<bool> terminada{false};
    // Since when the connection has been on its request (from its accept, or from its last
    // answer); 0: its answer is being made or written.
    std::atomic<Reloj::rep> leyendo_desde{0};
    // While its answer is written: since when the peer's socket has been full, the thread
    // waiting for the peer to take some of it; 0: not waiting. Set under mc.
    std::atomic<Reloj::rep> sin_leer_desde{0};
    bool cortada = false;  // dropped for a newcomer; guarded by mc
  };
  std::mutex mc;
  std::condition_variable libre;   // a connection ended or finished an answer, or the server is stopping
  std::list<Conexion> conexiones;  // guarded by mc
  std::atomic<bool> terminado{false};  // the listening thread has returned
  int puerto = 0;
  std::string direccion = "127.0.0.1";

  std::mutex m;
  std::condition_variable cv;
  bool deteniendo = false;  // guarded by m
  std::atomic<bool> parando{false};

  // Passes on the bytes of [desde, hasta) of the body the stream writes; a stream of known
  // length may not write more than `total`.
  class EscritorSink : public Escritor {
   public:
    EscritorSink(Impl& i, httplib::DataSink& s, std::optional<std::uint64_t> total, std::uint64_t desde,
                 std::uint64_t hasta)
        : impl_(i), sink_(s), total_(total), desde_(desde), hasta_(hasta) {}
    bool escribir(std::string_view datos) override {
      if (impl_.parando.load()) return false;
      if (total_ && visto + datos.size() > *total_) return false;
      const std::uint64_t ini = visto;
      visto += datos.size();
      const std::uint64_t a = std::max(ini, desde_);
      const std::uint64_t b = std::min(visto, hasta_);
      if (a < b) {
        if (!sink_.write(datos.data() + (a - ini), b - a)) return false;
        enviados += b - a;
      }
      return visto < hasta_;  // past the slice the stream may stop
    }
    bool esperar(std::chrono::milliseconds tiempo) override {
      std::unique_lock l(impl_.m);
      return !impl_.cv.wait_for(l, tiempo, [&] { return impl_.deteniendo; });
    }
    std::uint64_t visto = 0;     // body bytes the stream wrote
    std::uint64_t enviados = 0;  // of them, sent

   private:
    Impl& impl_;
    httplib::DataSink& sink_;
    std::optional<std::uint64_t> total_;
    std::uint64_t desde_;
    std::uint64_t hasta_;
  };

  // A request waits at most `espera` for its first byte, then has `plazo_peticion` to arrive whole.
  void atender(Conexion& c) {
    if (antes_de_leer) antes_de_leer();
    leyendo_en_este_hilo = &c.leyendo_desde;
    FlujoPlano f(c.fd, plano->por_lectura(), plano->por_escritura(), [this, &c](bool esperando) {
      {
        std::lock_guard l(mc);
        c.sin_leer_desde = esperando ? std::max<Reloj::rep>(Reloj::now().time_since_epoch().count(), 1) : 0;
      }
      if (esperando) libre.notify_all();  // a newcomer waiting for a place may take this one's
    });
    const std::size_t max = std::max<std::size_t>(plano->max_peticiones(), 1);
    for (std::size_t n = 0; n < max && !parando.load(); ++n) {
      if (n > 0 && !f.pendiente() && !esperar_fd(c.fd, POLLIN, plano->espera_entre_peticiones().count())) break;
      const auto ahora = Reloj::now();
      if (n > 0) c.leyendo_desde = std::max<Reloj::rep>(ahora.time_since_epoch().count(), 1);
      f.plazo(ahora + plazo_peticion);
      bool cerrada = false;
      // Reading ends once the handler runs; the answer is bounded by the time-out per write.
      const bool ok = plano->atender(f, n + 1 == max, cerrada);
      {
        std::lock_guard l(mc);
        c.leyendo_desde = std::max<Reloj::rep>(Reloj::now().time_since_epoch().count(), 1);
      }
      libre.notify_all();  // a newcomer waiting for a place may now take this one's
      f.plazo(Reloj::time_point::max());
      if (!ok || cerrada) break;
    }
    leyendo_en_este_hilo = nullptr;
    ::shutdown(c.fd, SHUT_RDWR);
    {
      std::lock_guard l(mc);
      c.terminada = true;
    }
    libre.notify_all();
  }

  // With every place taken, a newcomer takes the place of the connection whose peer has kept
  // it longest without doing its part: sending the rest of its request, or taking any of the
  // answer being written to it. A connection whose request has come and waits for its own
  // thread is not held by its peer: it makes room only when no other can, and only once the
  // newcomer has waited `GRACIA` for that. With none that can, the newcomer waits for a place.
  void aceptar() {
    const int escucha = plano->escucha();
    while (!parando.load()) {
      const int fd = ::accept4(escucha, nullptr, nullptr, SOCK_CLOEXEC);
      if (fd < 0) {
        if (errno == EINTR || errno == ECONNABORTED) continue;
        if (errno == EMFILE || errno == ENFILE || errno == ENOBUFS || errno == ENOMEM) {
          std::this_thread::sleep_for(std::chrono::milliseconds(10));
          continue;
        }
        break;  // shut down by `detener`
      }
      if (solo_del_usuario && !del_usuario(fd)) {
        ::close(fd);
        continue;
      }
      int si = 1;
      ::setsockopt(fd, IPPROTO_TCP, TCP_NODELAY, &si, sizeof si);
      std::unique_lock l(mc);
      recoger();
      const auto gracia = Reloj::now() + GRACIA;
      while (!parando.load() && conexiones.size() >= tope_conexiones) {
        Conexion* lenta = nullptr;  // held by its peer
        Conexion* sin_hilo = nullptr;  // its request waits for its thread
        Reloj::rep desde_lenta = 0, desde_sin_hilo = 0;
        for (auto& c : conexiones) {
          // One already dropped whose thread has not yet ended frees no place by a second drop.
          if (c.terminada || c.cortada) continue;
          const auto leyendo = c.leyendo_desde.load();
          const auto d = leyendo != 0 ? leyendo : c.sin_leer_desde.load();
          if (d == 0) continue;  // its answer is being made, or going out
          int por_leer = 0;
          if (leyendo != 0 && ::ioctl(c.fd, FIONREAD, &por_leer) == 0 && por_leer > 0) {
            if (!sin_hilo || d < desde_sin_hilo) sin_hilo = &c, desde_sin_hilo = d;
          } else if (!lenta || d < desde_lenta) {
            lenta = &c, desde_lenta = d;
          }
        }
        if (!lenta && sin_hilo && Reloj::now() >= gracia) lenta = sin_hilo;
        if (lenta) {
          // An answer nobody takes is reset, so the kernel does not keep its bytes either.
          if (lenta->leyendo_desde.load() == 0) {
            const linger sin_espera{1, 0};
            ::setsockopt(lenta->fd, SOL_SOCKET, SO_LINGER, &sin_espera, sizeof sin_espera);
          }
          ::shutdown(lenta->fd, SHUT_RDWR);
          lenta->cortada = true;
          break;
        }
        // Every place is busy answering: the newcomer waits until one ends, finishes its
        // answer or waits on its peer.
        if (sin_hilo)
          libre.wait_until(l, gracia);
        else
          libre.wait(l);
        recoger();
      }
      if (parando.load()) {
        ::close(fd);
        break;
      }
      auto& c = conexiones.emplace_back();
      c.fd = fd;
      // Set here, not by its thread: a burst accepted before their threads run can make room.
      c.leyendo_desde = std::max<Reloj::rep>(Reloj::now().time_since_epoch().count(), 1);
      c.hilo = std::thread([this, &c] { atender(c); });
    }
  }

  void recoger() {  // under mc
    for (auto it = conexiones.begin(); it != conexiones.end();) {
      if (!it->terminada) {
        ++it;
        continue;
      }
      it->hilo.join();
      ::close(it->fd);
      it = conexiones.erase(it);
    }
  }

  void preparar(size_t hilos) {
    tope_conexiones = hilos;
    // SO_REUSEADDR only: httplib's default also sets SO_REUSEPORT, which lets a second
    // server share a port that is taken.
    svr->set_socket_options([](int s) {
      int si = 1;
      setsockopt(s, SOL_SOCKET, SO_REUSEADDR, &si, sizeof si);
    });
    svr->new_task_queue = [hilos] { return new httplib::ThreadPool(hilos); };
    svr->set_tcp_nodelay(true);  // else each kept-alive answer waits for the delayed ACK
    svr->set_keep_alive_timeout(1);  // idle connections must not hold up `detener`
    svr->set_payload_max_length(MAX_CUERPO_ENTRANTE);
    svr->set_exception_handler([](const httplib::Request&, httplib::Response& r, std::exception_ptr) {
      r.status = 500;
      r.set_content("Error interno", "text/plain; charset=utf-8");
    });
  }

  void responder(const httplib::Request& q, httplib::Response& r, const Manejador& manejador) {
    if (leyendo_en_este_hilo) {
      std::lock_guard l(mc);  // the accepting loop picks whom to drop under it
      *leyendo_en_este_hilo = 0;
    }
    PeticionEntrante p;
    p.metodo = q.method;
    p.ruta = q.path;
    p.objetivo = q.target;
    for (const auto& [n, v] : q.headers) p.cabeceras.agregar(n, v);
    for (const auto& [n, v] : q.params) p.consulta.emplace_back(n, v);
    for (const auto& g : q.matches) p.grupos.push_back(g.str());
    p.cuerpo = q.body;
    p.puerto_cliente = q.remote_port;

    RespuestaSaliente s;
    manejador(p, s);
    // Ranges are ours: httplib 0.11 would cut even a 200 answer, and hands a stream an offset
    // that the stream cannot take.
    auto& pedida = const_cast<httplib::Request&>(q);  // httplib's own non-const object
    const httplib::Ranges rangos = std::move(pedida.ranges);
    pedida.ranges.clear();
    std::uint64_t desde = 0;
    std::optional<std::uint64_t> largo;
    if (s.estado == 206) {
      const std::optional<std::uint64_t> total = s.flujo ? s.longitud : std::optional<std::uint64_t>(s.cuerpo.size());
      const Corte c = total ? cortar(rangos, *total) : Corte{};
      if (c.insatisfacible) {
        RespuestaSaliente vacia;
        vacia.estado = 416;
        vacia.cabeceras = std::move(s.cabeceras);
        vacia.tipo.clear();
        s = std::move(vacia);
        s.cabeceras.poner("Content-Range", "bytes */" + std::to_string(*total));
      } else if (!c.largo) {
        s.estado = 200;  // not one usable range: the whole body
      } else {
        desde = c.desde;
        largo = c.largo;
        s.cabeceras.poner("Content-Range", "bytes " + std::to_string(desde) + "-" +
                                               std::to_string(desde + *c.largo - 1) + "/" + std::to_string(*total));
        if (!s.flujo) s.cuerpo = s.cuerpo.substr(desde, *c.largo);
      }
    }
    // These answers carry no body: one sent anyway would be read as the start of the next
    // answer on the same connection.
    if (s.estado == 204 || s.estado == 304 || (s.estado >= 100 && s.estado < 200)) {
      s.cuerpo.clear();
      s.flujo = nullptr;
      s.longitud.reset();
      s.tipo.clear();
    }
    r.status = s.estado;
    for (const auto& [n, v] : s.cabeceras.lista()) r.headers.emplace(n, v);
    if (!s.flujo || s.longitud == 0u) {  // httplib sends no length for an empty provided body
      if (s.tipo.empty())
        r.body = std::move(s.cuerpo);
      else
        r.set_content(std::move(s.cuerpo), s.tipo);
      return;
    }
    // A stream goes out as it is written: httplib would compress a chunked text body and hold
    // its pieces back.
    pedida.headers.erase("Accept-Encoding");
    auto flujo = std::make_shared<std::function<bool(Escritor&)>>(std::move(s.flujo));
    const std::string tipo = s.tipo.empty() ? "application/octet-stream" : s.tipo;
    if (!s.longitud) {
      r.set_chunked_content_provider(tipo, [this, flujo](size_t, httplib::DataSink& sink) {
        EscritorSink e(*this, sink, std::nullopt, 0, UINT64_MAX);
        if (!(*flujo)(e)) return false;
        sink.done();
        return true;
      });
      return;
    }
    const std::uint64_t total = *s.longitud;
    const std::uint64_t n = largo.value_or(total);
    auto llamado = std::make_shared<bool>(false);
    r.set_content_provider(n, tipo, [this, flujo, total, desde, n, llamado](size_t, size_t, httplib::DataSink& sink) {
      if (*llamado) return false;  // it wrote less than it announced
      *llamado = true;
      EscritorSink e(*this, sink, total, desde, desde + n);
      // Once the slice is whole the stream's answer does not matter: writes past it report
      // false so that it stops, and the connection serves the next request.
      (*flujo)(e);
      return e.enviados == n;
    });
  }
};

Servidor::Servidor(int hilos, std::chrono::milliseconds plazo_peticion) : impl_(std::make_unique<Impl>()) {
  auto plano = std::make_unique<ServidorPlano>();
  impl_->plano = plano.get();
  impl_->svr = std::move(plano);
  impl_->plazo_peticion = plazo_peticion;
  impl_->preparar(static_cast<size_t>(std::max(hilos, 1)));
}

Servidor::Servidor(const Tls& tls, int hilos) : impl_(std::make_unique<Impl>()) {
  impl_->svr = std::make_unique<httplib::SSLServer>([&](SSL_CTX& ctx) { return cargar_tls(ctx, tls); });
  if (!impl_->svr->is_valid()) throw std::runtime_error("Certificado o clave TLS no válidos.");
  impl_->tls = true;
  impl_->preparar(static_cast<size_t>(std::max(hilos, 1)));
}

Servidor::~Servidor() { detener(); }

void Servidor::ruta(const std::string& metodo, const std::string& patron, Manejador manejador) {
  auto m = std::make_shared<const Manejador>(std::move(manejador));
  httplib::Server::Handler h = [this, m](const httplib::Request& q, httplib::Response& r) {
    impl_->responder(q, r, *m);
  };
  auto& s = *impl_->svr;
  const bool todos = metodo == "*";
  bool alguno = false;
  if (todos || metodo == "GET") alguno = (s.Get(patron, h), true);
  if (todos || metodo == "POST") alguno = (s.Post(patron, h), true);
  if (todos || metodo == "PUT") alguno = (s.Put(patron, h), true);
  if (todos || metodo == "DELETE") alguno = (s.Delete(patron, h), true);
  if (todos || metodo == "PATCH") alguno = (s.Patch(patron, h), true);
  if (todos || metodo == "OPTIONS") alguno = (s.Options(patron, h), true);
  if (!alguno) throw std::invalid_argument("Método HTTP no admitido: " + metodo);
}

void Servidor::solo_del_usuario() { impl_->solo_del_usuario = true; }

void Servidor::antes_de_leer(std::function<void()> antes) { impl_->antes_de_leer = std::move(antes); }

int Servidor::iniciar(int puerto, const std::string& direccion) {
  auto& i = *impl_;
  if (i.hilo.joinable()) return i.puerto;
  i.direccion = direccion;
  if (puerto == 0)
    i.puerto = i.svr->bind_to_any_port(direccion);
  else
    i.puerto = i.svr->bind_to_port(direccion, puerto) ? puerto : -1;
  if (i.puerto <= 0) throw std::runtime_error("No se pudo abrir el puerto local " + std::to_string(puerto) + ".");
  if (i.plano) {
    // The library's queue of 5 drops a burst's connections, and each one dropped retries only
    // a second or more later; the accepting loop takes them from a deep queue at once instead.
    ::listen(i.plano->escucha(), SOMAXCONN);
    i.hilo = std::thread([&i] {
      i.aceptar();
      i.terminado = true;
    });
    return i.puerto;
  }
  i.hilo = std::thread([&i] {
    i.svr->listen_after_bind();
    i.terminado = true;
  });
  // stop() only works once the loop runs; connections made before that wait in the backlog.
  while (!i.svr->is_running() && !i.terminado) std::this_thread::sleep_for(std::chrono::milliseconds(1));
  return i.puerto;
}

void Servidor::detener() {
  auto& i = *impl_;
  {
    std::lock_guard l(i.m);
    i.deteniendo = true;
  }
  i.parando = true;
  i.cv.notify_all();
  if (!i.hilo.joinable()) return;
  if (!i.plano) {
    i.svr->stop();
    i.hilo.join();
    return;
  }
  {
    std::lock_guard l(i.mc);
  }
  i.libre.notify_all();
  ::shutdown(i.plano->escucha(), SHUT_RDWR);
  i.hilo.join();
  std::list<Impl::Conexion> quedan;
  {
    std::lock_guard l(i.mc);
    for (auto& c : i.conexiones) ::shutdown(c.fd, SHUT_RDWR);
    quedan.splice(quedan.end(), i.conexiones);
  }
  for (auto& c : quedan) {
    c.hilo.join();
    ::close(c.fd);
  }
  ::close(i.plano->escucha());
}

int Servidor::puerto() const { return impl_->puerto; }

std::string Servidor::url() const {
  return std::string(impl_->tls ? "https" : "http") + "://" + impl_->direccion + ":" + std::to_string(impl_->puerto);
}

}  // namespace red
