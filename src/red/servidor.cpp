#include "red/servidor.h"

#include <httplib.h>
#include <openssl/pem.h>
#include <openssl/ssl.h>
#include <openssl/x509.h>
#include <sys/socket.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace red {

namespace {

constexpr size_t MAX_CUERPO_ENTRANTE = 16u << 20;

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

}  // namespace

std::optional<std::string> PeticionEntrante::parametro(std::string_view nombre) const {
  for (const auto& [n, v] : consulta)
    if (n == nombre) return v;
  return std::nullopt;
}

struct Servidor::Impl {
  std::unique_ptr<httplib::Server> svr;
  bool tls = false;
  std::thread hilo;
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

  void preparar(size_t hilos) {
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
      const bool completo = (*flujo)(e);
      return e.enviados == n && (completo || e.visto < total);
    });
  }
};

Servidor::Servidor(int hilos) : impl_(std::make_unique<Impl>()) {
  impl_->svr = std::make_unique<httplib::Server>();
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

int Servidor::iniciar(int puerto, const std::string& direccion) {
  auto& i = *impl_;
  if (i.hilo.joinable()) return i.puerto;
  i.direccion = direccion;
  if (puerto == 0)
    i.puerto = i.svr->bind_to_any_port(direccion);
  else
    i.puerto = i.svr->bind_to_port(direccion, puerto) ? puerto : -1;
  if (i.puerto <= 0) throw std::runtime_error("No se pudo abrir el puerto local " + std::to_string(puerto) + ".");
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
  if (i.hilo.joinable()) {
    i.svr->stop();
    i.hilo.join();
  }
}

int Servidor::puerto() const { return impl_->puerto; }

std::string Servidor::url() const {
  return std::string(impl_->tls ? "https" : "http") + "://" + impl_->direccion + ":" + std::to_string(impl_->puerto);
}

}  // namespace red
