/*
 * Holds one TLS session with a Cast device, in which a blocking caller's requests are carried out
 * by a separate channel thread. A request registers a waiting entry under its number, posts its
 * frame to that thread, waits for the write and then sleeps on the condition variable until the
 * reader fills the entry or the session ends. The socket, the write queue and the heartbeat are
 * touched by the channel thread alone once it runs, while the mutex guards the waiting entries and
 * the app's ids. Connecting runs the same io_context on the caller's thread first, so the order is
 * connect, launch, load, close.
 */
#include "tv/cast_chromecast.h"

#include "tv/cast_mensajes.h"
#include "tv/enviar_tv.h"

#include <boost/asio/connect.hpp>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/tcp.hpp>
#include <boost/asio/post.hpp>
#include <boost/asio/ssl.hpp>
#include <boost/asio/steady_timer.hpp>
#include <boost/asio/write.hpp>

#include <algorithm>
#include <array>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <deque>
#include <future>
#include <map>
#include <mutex>
#include <stdexcept>
#include <system_error>
#include <thread>

namespace cast_casa {

namespace {

namespace asio = boost::asio;
namespace ssl = asio::ssl;
using tcp = asio::ip::tcp;
using Json = nlohmann::ordered_json;

constexpr std::string_view ORIGEN = "sender-0";
constexpr std::string_view PLATAFORMA = "receiver-0";

// Negative waits become zero and fractions of a millisecond are cut off: 0.6 gives 600 ms, -1
// gives 0 ms.
std::chrono::milliseconds ms(double segundos) {
  return std::chrono::milliseconds(static_cast<long long>(std::max(segundos, 0.0) * 1000));
}

Json tipo(std::string_view t) { return Json{{"type", t}}; }

// `listo` with an empty `respuesta` means that the session ended first, so the waiter returns
// without a reply. The map and the waiting request share the entry, which therefore stays valid
// after either lets go of it.
struct Pendiente {
  bool listo = false;
  std::optional<Json> respuesta;
};

struct Salida {
  std::string trama;
  std::shared_ptr<std::promise<boost::system::error_code>> hecho;  // none for PONG and PING
};

// The launched receiver app in a status reply, when it is there with a transport id.
std::optional<std::pair<std::string, std::optional<std::string>>> app_receptora(const std::optional<Json>& estado) {
  // The status comes from the device, so each level is checked for presence and type before use.
  // Absent or oddly typed parts count as "not there yet", which makes the caller poll again
  // instead of failing.
  if (!estado || !estado->is_object()) return std::nullopt;
  const auto st = estado->find("status");
  if (st == estado->end() || !st->is_object()) return std::nullopt;
  const auto apps = st->find("applications");
  if (apps == st->end() || !apps->is_array()) return std::nullopt;
  for (const Json& app : *apps) {
    if (!app.is_object() || app.value("appId", Json()) != APP_RECEPTOR) continue;
    const Json t = app.value("transportId", Json());
    // Without a transport id the app cannot be addressed, so such an entry is passed over. A
    // missing session id is tolerated, but then `detener` has nothing to name in its STOP.
    if (!t.is_string() || t.get_ref<const std::string&>().empty()) continue;
    const Json s = app.value("sessionId", Json());
    return std::pair{t.get<std::string>(), s.is_string() ? std::optional(s.get<std::string>()) : std::nullopt};
  }
  return std::nullopt;
}

}  // namespace

// Pending handlers hold a shared pointer to this object, which also owns the io_context that
// stores them. `terminar` breaks that circle: closing the socket and cancelling the timer makes
// the handlers run and let go.
struct Chromecast::Impl : std::enable_shared_from_this<Impl> {
  std::string ip;
  int puerto = 0;
  EsperasCast esperas;

  asio::io_context io;
  ssl::context ctx{ssl::context::tls_client};
  std::unique_ptr<ssl::stream<tcp::socket>> sock;  // set by conectar before the thread starts
  asio::steady_timer latido{io};
  std::thread hilo;  // runs `io`: reads, writes, heartbeat

  // Owned by the channel's thread.
  std::string entrada;
  std::array<char, 65536> trozo{};
  std::deque<Salida> cola;
  bool escribiendo = false;
  int pings_sin_pong = 0;

  std::atomic<bool> abierta{false};    // conectar succeeded
  // Atomic because callers test it in `_enviar` while the channel thread sets it.
  std::atomic<bool> terminada{false};  // the session ended: no more reads or writes
  std::atomic<int> req{0};

  mutable std::mutex m;
  std::condition_variable cv;
  // `_pedir` adds and removes the entries; `atender` and `terminar` just complete them.
  std::map<int, std::shared_ptr<Pendiente>> resp;  // guarded by m
  std::optional<std::string> transporte;           // guarded by m
  std::optional<std::string> sesion;               // guarded by m

  // ---- channel thread ----

  void leer() {
    // The next read starts after the current bytes have been handled, so one buffer is enough.
    // `entrada` lives across reads because a frame may arrive split over several of them.
    sock->async_read_some(asio::buffer(trozo), [self = shared_from_this()](boost::system::error_code ec, std::size_t n) {
      if (ec) return self->terminar();  // end of stream, a fatal TLS error or a cancel
      self->entrada.append(self->trozo.data(), n);
      try {
        for (const std::string& m : cortar_tramas(self->entrada)) {
          MensajeCast msg = leer_mensaje_cast(m);
          // `atender` looks up keys, which throws a different exception type on JSON that is not
          // an object. That one would pass the handler below and leave the thread's run loop, so
          // the check comes first.
          if (!msg.carga.is_object()) throw ErrorMensajeCast("carga Cast que no es un objeto");
          self->atender(msg);
        }
      } catch (const ErrorMensajeCast&) {
        return self->terminar();
      }
      self->leer();
    });
  }

  void atender(const MensajeCast& msg) {
    const Json& c = msg.carga;
    if (msg.ns == NS_HB && c.value("type", Json()) == "PING") encolar(mensaje_cast(ORIGEN, PLATAFORMA, NS_HB, tipo("PONG")), {});
    if (msg.ns == NS_HB && c.value("type", Json()) == "PONG") pings_sin_pong = 0;
    // Messages without an integer `requestId` answer no request and stop here. A reply that comes
    // after its request gave up finds no entry and is dropped.
    const auto id = c.find("requestId");
    if (id == c.end() || !id->is_number_integer()) return;
    std::lock_guard l(m);
    const auto p = resp.find(id->get<int>());
    if (p == resp.end()) return;
    p->second->respuesta = c;
    p->second->listo = true;
    cv.notify_all();
  }

  // Runs on the channel thread. After the end of the session the promise is completed at once with
  // an error, so the sender does not have to wait out its write time.
  void encolar(std::string trama, std::shared_ptr<std::promise<boost::system::error_code>> hecho) {
    if (terminada) {
      if (hecho) hecho->set_value(asio::error::not_connected);
      return;
    }
    cola.push_back({std::move(trama), std::move(hecho)});
    if (!escribiendo) escribir_siguiente();
  }

  void escribir_siguiente() {
    escribiendo = true;
    // The frame stays at the front of the queue until the write completes, because the buffer
    // points into its string. Appending to a deque leaves references to its elements valid, so
    // frames may be queued meanwhile; the TLS stream allows one write at a time.
    asio::async_write(*sock, asio::buffer(cola.front().trama),
                      [self = shared_from_this()](boost::system::error_code ec, std::size_t) {
                        Salida s = std::move(self->cola.front());
                        self->cola.pop_front();
                        // Cleared before `terminar` can be called, so that after a failed write
                        // the whole queue is emptied and no entry is spared as still in progress.
                        self->escribiendo = false;
                        if (s.hecho) s.hecho->set_value(ec);
                        if (ec) return self->terminar();
                        if (!self->cola.empty() && !self->terminada) self->escribir_siguiente();
                      });
  }

  // With the default waits, PINGs go out at 5, 10 and 15 s; if none is answered, the check at 20 s
  // finds the count at 3 and ends the session. One PONG sets the count back to zero.
  void programar_latido() {
    latido.expires_after(ms(esperas.latido));
    latido.async_wait([self = shared_from_this()](boost::system::error_code ec) {
      if (ec || self->terminada) return;
      // A device that froze without closing answers nothing: end the session instead of
      // letting every request wait out its own time.
      if (self->pings_sin_pong >= self->esperas.sin_pong) return self->terminar();
      ++self->pings_sin_pong;
      self->encolar(mensaje_cast(ORIGEN, PLATAFORMA, NS_HB, tipo("PING")), {});
      self->programar_latido();
    });
  }

  // May run more than once: closing the socket makes the pending read fail, and its handler calls
  // this again, finding little left to do. The flag is set first so that nothing new is queued or
  // rescheduled.
  void terminar() {
    terminada = true;
    boost::system::error_code ignorado;
    sock->lowest_layer().close(ignorado);
    latido.cancel();
    // The frame being written finishes through its own handler.
    while (cola.size() > (escribiendo ? 1u : 0u)) {
      if (cola.back().hecho) cola.back().hecho->set_value(asio::error::not_connected);
      cola.pop_back();
    }
    std::lock_guard l(m);
    // Entries are marked done without a reply and stay in the map, since each waiting `_pedir`
    // removes its own.
    for (auto& [id, p] : resp) p->listo = true;
    cv.notify_all();
  }
};

Chromecast::Chromecast(std::string ip, int puerto, EsperasCast esperas) : impl_(std::make_shared<Impl>()) {
  // Checked before the address is stored, so no object can exist that would connect outside the
  // home network.
  if (!enviar_tv::ip_local(ip)) throw std::invalid_argument("el dispositivo no está en la red de casa");
  impl_->ip = std::move(ip);
  impl_->puerto = puerto;
  impl_->esperas = esperas;
}

// Closing leaves the io_context without work, so the channel thread's run returns and the join
// ends.
Chromecast::~Chromecast() {
  cerrar();
  if (impl_->hilo.joinable()) impl_->hilo.join();
}

const std::string& Chromecast::ip() const { return impl_->ip; }
int Chromecast::puerto() const { return impl_->puerto; }

// Returns a copy made under the lock, as another thread may be setting the value in `lanzar`.
std::optional<std::string> Chromecast::transporte() const {
  std::lock_guard l(impl_->m);
  return impl_->transporte;
}

std::optional<std::string> Chromecast::sesion() const {
  std::lock_guard l(impl_->m);
  return impl_->sesion;
}

void Chromecast::conectar() {
  Impl& i = *impl_;
  // A failed connection leaves `sock` set too, so a new attempt needs a new object.
  if (i.sock) throw std::logic_error("Chromecast::conectar se llama una vez");
  boost::system::error_code ec;
  const auto direccion = asio::ip::make_address_v4(i.ip, ec);
  if (ec) throw std::system_error(ec, "dirección del dispositivo");
  i.ctx.set_verify_mode(ssl::verify_none);  // devices present certificates no public CA signs
  i.sock = std::make_unique<ssl::stream<tcp::socket>>(i.io, i.ctx);

  ec = asio::error::would_block;
  bool vencido = false;
  // One timer covers both steps: with 6 s, a TCP connect that takes 4 leaves 2 for the handshake.
  // Expiry closes the socket, which makes the pending step fail, and `vencido` tells this apart
  // from an error of the device.
  asio::steady_timer plazo(i.io, ms(i.esperas.conexion));
  plazo.async_wait([&](boost::system::error_code e) {
    if (e) return;
    vencido = true;
    boost::system::error_code ignorado;
    i.sock->lowest_layer().close(ignorado);
  });
  i.sock->lowest_layer().async_connect(tcp::endpoint(direccion, static_cast<unsigned short>(i.puerto)),
                                       [&](boost::system::error_code e) {
                                         if (e) {
                                           ec = e;
                                           plazo.cancel();
                                           return;
                                         }
                                         i.sock->async_handshake(ssl::stream_base::client, [&](boost::system::error_code e2) {
                                           ec = e2;
                                           plazo.cancel();
                                         });
                                       });
  // Returns once the timer and the connection handlers have all run, which is what lets them
  // capture local variables by reference.
  i.io.run();
  // An io_context that ran out of work is stopped, and without this the channel thread's run would
  // return immediately.
  i.io.restart();
  if (vencido) throw std::system_error(std::make_error_code(std::errc::timed_out), "conexión Cast");
  if (ec) throw std::system_error(ec, "conexión Cast");

  i.abierta = true;
  // The first read and the heartbeat are started before the thread, so its run finds work and
  // nothing else touches the socket yet. The CONNECT below needs the running thread, which
  // performs the write.
  i.leer();
  i.programar_latido();
  i.hilo = std::thread([self = impl_] { self->io.run(); });
  _enviar(PLATAFORMA, NS_CONN, tipo("CONNECT"));
}

void Chromecast::_enviar(std::string_view destino, std::string_view ns, const Json& carga) {
  Impl& i = *impl_;
  if (!i.abierta || i.terminada) throw std::system_error(std::make_error_code(std::errc::not_connected), "canal Cast");
  auto hecho = std::make_shared<std::promise<boost::system::error_code>>();
  auto futuro = hecho->get_future();
  // Posted work holds the object weakly: a post that the channel's thread never runs (it has
  // ended) must not keep the object alive through its own io_context.
  asio::post(i.io, [w = std::weak_ptr(impl_), trama = mensaje_cast(ORIGEN, destino, ns, carga), hecho]() mutable {
    if (const auto self = w.lock()) self->encolar(std::move(trama), std::move(hecho));
  });
  // A time-out does not withdraw the frame, which may still be written later. The shared promise
  // outlives this call, so completing it then does no harm.
  if (futuro.wait_for(ms(i.esperas.escritura)) != std::future_status::ready)
    throw std::system_error(std::make_error_code(std::errc::timed_out), "escritura Cast");
  if (const auto ec = futuro.get()) throw std::system_error(ec, "escritura Cast");
}

std::optional<Json> Chromecast::_pedir(std::string_view destino, std::string_view ns, const Json& carga,
                                       double espera) {
  Impl& i = *impl_;
  const int id = ++i.req;
  Json c = carga;
  c["requestId"] = id;
  auto p = std::make_shared<Pendiente>();
  {
    std::lock_guard l(i.m);
    i.resp[id] = p;  // before sending, so that a quick reply finds it
  }
  try {
    _enviar(destino, ns, c);
  } catch (...) {
    std::lock_guard l(i.m);
    i.resp.erase(id);
    throw;
  }
  std::unique_lock l(i.m);
  i.cv.wait_for(l, ms(espera), [&] { return p->listo; });
  // Erased under the same lock that `atender` takes, so a reply is either seen here in full or
  // finds no entry.
  i.resp.erase(id);
  return p->respuesta;
}

bool Chromecast::lanzar() {
  const EsperasCast& e = impl_->esperas;
  auto estado = _pedir(PLATAFORMA, NS_REC, Json{{"type", "LAUNCH"}, {"appId", APP_RECEPTOR}}, e.lanzar);
  // The LAUNCH reply is examined first and may already list the app; otherwise each round pauses
  // and asks for the status again. A request without a reply counts as a round without the app.
  for (int vuelta = 0; vuelta < e.sondeos; ++vuelta) {
    if (const auto app = app_receptora(estado)) {
      {
        // The lock ends before the CONNECT: the channel thread also needs this mutex, and holding
        // it during a blocking write could stall that thread.
        std::lock_guard l(impl_->m);
        impl_->transporte = app->first;
        impl_->sesion = app->second;
      }
      // The app is an endpoint of its own, apart from the platform, and needs its own CONNECT
      // before it is sent media messages.
      _enviar(app->first, NS_CONN, tipo("CONNECT"));
      return true;
    }
    std::this_thread::sleep_for(ms(e.pausa));
    estado = _pedir(PLATAFORMA, NS_REC, tipo("GET_STATUS"), e.sondeo);
  }
  return false;
}

std::pair<bool, std::string> Chromecast::cargar(const std::string& url, const std::string& tipo_contenido,
                                                bool en_vivo, const std::string& titulo, const std::string& imagen,
                                                int desde_s) {
  const auto destino = transporte();
  if (!destino) throw std::logic_error("Chromecast::cargar sin una app lanzada");
  Json imagenes = Json::array();
  if (!imagen.empty()) imagenes.push_back(Json{{"url", imagen}});
  Json metadatos = Json::object();
  metadatos["metadataType"] = 0;
  metadatos["title"] = titulo;
  metadatos["images"] = std::move(imagenes);
  Json media = Json::object();
  media["contentId"] = url;
  media["contentType"] = tipo_contenido;
  media["streamType"] = en_vivo ? "LIVE" : "BUFFERED";
  media["metadata"] = std::move(metadatos);
  Json carga = tipo("LOAD");
  carga["media"] = std::move(media);
  carga["autoplay"] = true;
  // A negative start position becomes 0.
  carga["currentTime"] = std::max(0, desde_s);
  const auto r = _pedir(*destino, NS_MEDIA, carga, impl_->esperas.cargar);
  // No reply and a reply without a type both end as null. A reply of type "LOAD_FAILED" gives
  // (false, "LOAD_FAILED"); a type that is not a string is returned as its JSON text.
  const Json t = r && r->is_object() ? r->value("type", Json()) : Json();
  if (t.is_null()) return {false, "SIN_RESPUESTA"};
  const std::string texto = t.is_string() ? t.get<std::string>() : t.dump();
  return {texto == "MEDIA_STATUS", texto};
}

void Chromecast::detener() {
  // Works on a copy of the id and skips the STOP when no app was launched. Waiting for the reply
  // before closing gives the device time to act on it.
  if (const auto s = sesion(); s && !s->empty()) {
    try {
      _pedir(PLATAFORMA, NS_REC, Json{{"type", "STOP"}, {"sessionId", *s}}, impl_->esperas.detener);
    } catch (const std::exception&) {
      // The device has gone: closing is all that is left.
    }
  }
  cerrar();
}

void Chromecast::cerrar() {
  Impl& i = *impl_;
  if (i.hilo.joinable()) {
    // Posted because the socket, timer and queue belong to the channel thread; this returns
    // without waiting for the close. With no thread started, the code below closes the socket
    // directly.
    asio::post(i.io, [w = std::weak_ptr(impl_)] {
      if (const auto self = w.lock()) self->terminar();
    });
    return;
  }
  i.terminada = true;
  if (i.sock) {
    boost::system::error_code ignorado;
    i.sock->lowest_layer().close(ignorado);
  }
}

}  // namespace cast_casa
