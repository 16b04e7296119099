/*
 * Runs one catch-all route that logs each request, looks up the script for its path and plays the
 * resulting answer, waiting, trickling or cutting the body as told. Scripts, log and closing flag
 * share one mutex, and a condition variable wakes delayed answers at shutdown. The rest of the
 * code works on bare loopback sockets, to give tests a port that hangs and one that refuses.
 */
#include "fakes/servidor_falso.h"

#include "fakes/certificados.h"
#include "red/servidor.h"

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <ctime>
#include <map>
#include <mutex>
#include <stdexcept>

namespace fakes {

namespace {
constexpr int HILOS = 32;  // silent and trickling answers hold their thread
}  // namespace

struct ServidorFalso::Impl {
  std::unique_ptr<ArchivoTemporal> ca;
  std::unique_ptr<red::Servidor> servidor;

  mutable std::mutex m;
  std::condition_variable cv;
  bool cerrando = false;                                               // guarded by m
  std::map<std::string, std::function<Guion(const Registro&)>> rutas;  // guarded by m
  std::vector<Registro> registro;                                      // guarded by m

  // False when the server is closing.
  bool esperar(std::chrono::milliseconds t) {
    // The predicate makes `wait_for` return `cerrando`, so spurious wake-ups don't shorten a
    // delay.
    std::unique_lock l(m);
    return !cv.wait_for(l, t, [&] { return cerrando; });
  }

  void atender(const red::PeticionEntrante& p, red::RespuestaSaliente& s) {
    Registro r{p.metodo, p.ruta, p.consulta, p.cabeceras, p.cuerpo, p.puerto_cliente, 0};
    std::function<Guion(const Registro&)> guion;
    size_t indice = 0;
    {
      std::lock_guard l(m);
      registro.push_back(r);
      // The position is kept rather than a reference, since later requests can make the vector
      // reallocate.
      indice = registro.size() - 1;
      // The script is copied out and run without the lock, so it may itself read `peticiones()` or
      // set another script.
      if (auto i = rutas.find(p.ruta); i != rutas.end()) guion = i->second;
    }
    Guion g;
    if (guion) {
      g = guion(r);
    } else {
      g.estado = 404;
      g.cuerpo = "no encontrado";
    }
    // Silence is just a very long delay, which closing the server cuts short like any other.
    if (g.silencio) g.demora = std::chrono::hours(24);
    if (g.demora.count() > 0 && !esperar(g.demora)) {
      s.estado = 503;
      return;
    }
    s.estado = g.estado;
    s.cabeceras = std::move(g.cabeceras);
    s.tipo = std::move(g.tipo);
    // Shared with the flow below, which runs after this function has returned.
    auto cuerpo = std::make_shared<const std::string>(std::move(g.cuerpo));
    // The whole size is announced even when `cortar_en` is smaller: with a body of 100 bytes cut
    // at 40, the client is told 100 and gets 40.
    if (!g.por_trozos) s.longitud = cuerpo->size();
    const size_t a_enviar = std::min(g.cortar_en.value_or(cuerpo->size()), cuerpo->size());
    const size_t trozo = g.trozo ? g.trozo : 65536;
    s.flujo = [this, cuerpo, a_enviar, trozo, pausa = g.pausa, indice](red::Escritor& e) {
      size_t hecho = 0;
      while (hecho < a_enviar) {
        // The first piece goes out without a pause. With 10 bytes, `trozo` 4 and a pause, the
        // writes are 4, 4 and 2 with two pauses between them.
        if (hecho > 0 && pausa.count() > 0 && !e.esperar(pausa)) return false;
        const size_t n = std::min(trozo, a_enviar - hecho);
        if (!e.escribir(std::string_view(*cuerpo).substr(hecho, n))) return false;
        hecho += n;
        // Taken only after the write, so a slow client doesn't block other requests or the test
        // reading the log.
        std::lock_guard l(m);
        registro[indice].enviados = hecho;
      }
      // False for a cut body, the same result as a failed write.
      return a_enviar == cuerpo->size();
    };
  }
};

ServidorFalso::ServidorFalso(Modo modo) : impl_(std::make_unique<Impl>()) {
  if (modo == Modo::https) {
    const Certificados c = crear_certificados();
    // The file lives as long as the server object, so the path given by `ca_pem()` is valid until
    // then.
    impl_->ca = std::make_unique<ArchivoTemporal>(c.ca_pem);
    impl_->servidor = std::make_unique<red::Servidor>(red::Tls{c.certificado_pem, c.clave_pem}, HILOS);
  } else {
    impl_->servidor = std::make_unique<red::Servidor>(HILOS);
  }
  impl_->servidor->ruta("*", ".*", [i = impl_.get()](const red::PeticionEntrante& p, red::RespuestaSaliente& s) {
    i->atender(p, s);
  });
  impl_->servidor->iniciar();
}

ServidorFalso::~ServidorFalso() {
  {
    // Waiting answers must be woken before the server is stopped; otherwise a silent one would
    // keep its thread for up to 24 hours.
    std::lock_guard l(impl_->m);
    impl_->cerrando = true;
  }
  impl_->cv.notify_all();
  impl_->servidor->detener();
}

void ServidorFalso::responder(const std::string& ruta, Guion guion) {
  responder(ruta, [g = std::move(guion)](const Registro&) { return g; });
}

void ServidorFalso::responder(const std::string& ruta, std::function<Guion(const Registro&)> guion) {
  std::lock_guard l(impl_->m);
  // A second script for the same path replaces the first, from the next request on.
  impl_->rutas[ruta] = std::move(guion);
}

void ServidorFalso::redirigir(const std::string& ruta, const std::string& destino, int estado) {
  Guion g;
  g.estado = estado;
  g.cabeceras.poner("Location", destino);
  g.cuerpo = "redirigido";
  responder(ruta, std::move(g));
}

int ServidorFalso::puerto() const { return impl_->servidor->puerto(); }

std::string ServidorFalso::url(std::string_view ruta) const { return impl_->servidor->url() + std::string(ruta); }

std::vector<Registro> ServidorFalso::peticiones() const {
  std::lock_guard l(impl_->m);
  return impl_->registro;
}

std::string ServidorFalso::ca_pem() const { return impl_->ca ? impl_->ca->ruta().string() : std::string(); }

std::string fecha_http(std::chrono::system_clock::time_point t) {
  // Fixed English names, because `strftime` would follow the locale.
  static constexpr const char* dias[] = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
  static constexpr const char* meses[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                          "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};
  const std::time_t s = std::chrono::system_clock::to_time_t(t);
  std::tm tm{};
  gmtime_r(&s, &tm);
  char buf[64];
  std::snprintf(buf, sizeof buf, "%s, %02d %s %04d %02d:%02d:%02d GMT", dias[tm.tm_wday], tm.tm_mday,
                meses[tm.tm_mon], tm.tm_year + 1900, tm.tm_hour, tm.tm_min, tm.tm_sec);
  return buf;
}

namespace {

sockaddr_in local(int puerto) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(puerto));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return a;
}

// Binds to port 0 so that the kernel picks a free one, then reads it back into `puerto`.
int socket_escuchando(int cola, int& puerto) {
  const int s = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  if (s < 0) throw std::runtime_error("socket");
  sockaddr_in a = local(0);
  socklen_t n = sizeof a;
  if (::bind(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 || ::listen(s, cola) != 0 ||
      ::getsockname(s, reinterpret_cast<sockaddr*>(&a), &n) != 0) {
    ::close(s);
    throw std::runtime_error("bind/listen");
  }
  puerto = ntohs(a.sin_port);
  return s;
}

}  // namespace

PuertoSaturado::PuertoSaturado() {
  escucha_ = socket_escuchando(0, puerto_);
  // Connect until one attempt stays pending: from then on the kernel drops new SYNs.
  for (int i = 0; i < 64; ++i) {
    const int c = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
    if (c < 0) break;
    relleno_.push_back(c);
    const sockaddr_in a = local(puerto_);
    if (::connect(c, reinterpret_cast<const sockaddr*>(&a), sizeof a) == 0) continue;
    if (errno != EINPROGRESS) break;
    pollfd p{c, POLLOUT, 0};
    // Zero from `poll` means that the connection is still pending after 200 ms, so the queue is
    // full. The sockets stay open to keep it that way.
    if (::poll(&p, 1, 200) == 0) return;
  }
  // The destructor doesn't run when a constructor throws, so the sockets are closed here.
  for (int c : relleno_) ::close(c);
  ::close(escucha_);
  throw std::runtime_error("no se pudo llenar la cola de conexiones");
}

PuertoSaturado::~PuertoSaturado() {
  for (int c : relleno_) ::close(c);
  ::close(escucha_);
}

int puerto_cerrado() {
  int puerto = 0;
  // Listening for a moment yields a port number that was free; closing the socket leaves it with
  // no listener.
  const int s = socket_escuchando(1, puerto);
  ::close(s);
  return puerto;
}

}  // namespace fakes
