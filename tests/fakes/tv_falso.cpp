/*
 * Runs an HTTP server with three routes and a thread on a UDP socket, both working on one Impl
 * whose changing state is guarded by the mutex m. Pairing comes first: "/emparejar" makes a code,
 * "/confirmar" trades it for a 32-byte key, and "/orden" checks each body against its sender's
 * key. Orders that alter playback replace the state and raise its version, which wakes the long
 * polls waiting on cv. Shutdown has a fixed order: cerrando, the waiters, the HTTP server, then
 * the UDP thread.
 */
#include "fakes/tv_falso.h"

#include <openssl/hmac.h>
#include <openssl/rand.h>

#include <atomic>
#include <boost/asio/io_context.hpp>
#include <boost/asio/ip/udp.hpp>
#include <condition_variable>
#include <map>
#include <mutex>
#include <thread>

namespace fakes {

namespace {

using Json = nlohmann::ordered_json;
namespace asio = boost::asio;
using asio::ip::udp;

// Two lower-case digits per byte, so 0xA7 gives "a7". Signatures are compared as text with this
// result, so a sender using upper-case digits is refused.
std::string hex(const unsigned char* p, size_t n) {
  static constexpr char H[] = "0123456789abcdef";
  std::string r;
  for (size_t i = 0; i < n; ++i) {
    r += H[p[i] >> 4];
    r += H[p[i] & 15];
  }
  return r;
}

Guion json(const Json& j, int estado = 200) {
  Guion g;
  g.estado = estado;
  g.tipo = "application/json; charset=utf-8";
  g.cuerpo = j.dump();
  return g;
}

Json rechazo(const std::string& motivo) {
  Json r;
  r["ok"] = false;
  r["error"] = motivo == "Formato" ? "Orden no reconocida." : "Orden rechazada (" + motivo + ").";
  r["motivo"] = motivo;
  return r;
}

}  // namespace

struct TvFalso::Impl {
  Opciones op;
  // Stopped first when the TV goes: its handlers use everything below.
  std::unique_ptr<ServidorFalso> http = std::make_unique<ServidorFalso>();

  asio::io_context ctx;
  udp::socket udp_sock{ctx};
  std::thread hilo_udp;

  mutable std::mutex m;
  std::condition_variable cv;
  bool cerrando = false;                 // guarded by m
  std::string codigo;                    // guarded by m
  std::string pc_pendiente;              // guarded by m
  std::map<std::string, std::string> claves;  // PC id -> key bytes; guarded by m
  std::vector<Orden> ordenes;            // guarded by m
  int preguntas = 0;                     // guarded by m
  std::optional<std::string> datagrama;  // guarded by m
  std::string motivo_fijo;               // guarded by m
  int64_t version = 1;                   // guarded by m
  Json repro;                            // guarded by m
  bool ocupado = false;                  // guarded by m

  // Needs m held by the caller, so that the version and the state it describes are read together.
  Json estado_locked() const {
    Json r;
    r["ok"] = true;
    r["cap"] = 1;
    r["v"] = version;
    r["repro"] = repro;
    r["ocupado"] = ocupado;
    return r;
  }

  // Needs m held. The version goes up on each call, even when the new state equals the old one,
  // and the woken polls see it once the caller lets go of m.
  void cambiar_locked(Json nuevo, bool ocup) {
    repro = std::move(nuevo);
    ocupado = ocup;
    ++version;
    cv.notify_all();
  }

  void escuchar_udp() {
    std::array<char, 2048> buf{};
    for (;;) {
      udp::endpoint origen;
      boost::system::error_code ec;
      const size_t n = udp_sock.receive_from(asio::buffer(buf), origen, 0, ec);
      if (ec) return;
      std::string resp;
      {
        std::lock_guard l(m);
        if (cerrando) return;
        // The whole datagram must match; anything else gets no reply and is not counted. The reply
        // is built under m after the cerrando check, because callar() destroys http once that flag
        // is set.
        if (std::string_view(buf.data(), n) != "KUVO?1") continue;
        ++preguntas;
        if (datagrama) {
          resp = *datagrama;
        } else {
          Json d;
          d["id"] = op.id;
          d["nombre"] = op.nombre;
          d["puerto"] = http->puerto();
          resp = "KUVO!1" + d.dump();
        }
      }
      udp_sock.send_to(asio::buffer(resp), origen, 0, ec);
    }
  }

  Guion emparejar(const Registro& r) {
    const Json b = Json::parse(r.cuerpo, nullptr, false);
    if (!b.is_object() || !b.contains("id")) return json(rechazo("Formato"));
    std::array<unsigned char, 2> a{};
    RAND_bytes(a.data(), 2);
    std::lock_guard l(m);
    // Two random bytes become a code from 1000 to 9999, so it has four digits with no padding:
    // bytes 0x12 and 0x34 make 4660, and the code is 5660. A second request replaces both the code
    // and the PC waiting for it, while keys already given stay valid.
    codigo = std::to_string(1000 + (a[0] * 256 + a[1]) % 9000);
    pc_pendiente = b["id"].get<std::string>();
    return json({{"ok", true}});
  }

  Guion confirmar(const Registro& r) {
    const Json b = Json::parse(r.cuerpo, nullptr, false);
    std::lock_guard l(m);
    // The empty check matters because both fields default to "": without it, a body with neither
    // would match before any pairing had begun. A wrong code leaves the pending one in place for
    // another try, and a right one is cleared below, so it works once.
    if (!b.is_object() || codigo.empty() || b.value("id", "") != pc_pendiente || b.value("codigo", "") != codigo) {
      return json({{"ok", false}, {"error", "Código incorrecto."}});
    }
    std::array<unsigned char, 32> k{};
    RAND_bytes(k.data(), 32);
    claves[pc_pendiente] = std::string(reinterpret_cast<char*>(k.data()), 32);
    codigo.clear();
    return json({{"ok", true}, {"clave", hex(k.data(), 32)}, {"tv", op.nombre}});
  }

  Guion orden(const Registro& r) {
    Orden o{r.cuerpo, Json::parse(r.cuerpo, nullptr, false), r.cabeceras.valor("X-Disp").value_or(""), ""};
    std::unique_lock l(m);
    // Logs the order with its refusal and builds the reply. The checks below run in a fixed order
    // and the first that fails gives the reason, so a badly signed order with an old time stamp
    // reports "Firma".
    const auto anotar = [&](std::string motivo) {
      o.motivo = std::move(motivo);
      ordenes.push_back(o);
      return json(rechazo(o.motivo));
    };
    const auto k = claves.find(o.disp);
    const std::string firma = r.cabeceras.valor("X-Firma").value_or("");
    if (k == claves.end()) return anotar("Firma");
    unsigned char md[32];
    unsigned int n = 0;
    // The signature covers the body bytes as received, not the parsed JSON, since writing the JSON
    // out again could change spacing and so the digest.
    HMAC(EVP_sha256(), k->second.data(), int(k->second.size()), reinterpret_cast<const unsigned char*>(r.cuerpo.data()),
         r.cuerpo.size(), md, &n);
    if (hex(md, n) != firma) return anotar("Firma");
    if (!o.cuerpo.is_object() || !o.cuerpo.contains("accion")) return anotar("Formato");
    if (!op.cuenta.empty() && o.cuerpo.value("cuenta", "") != op.cuenta) return anotar("Cuenta");
    const int64_t ahora = std::chrono::duration_cast<std::chrono::milliseconds>(
                              std::chrono::system_clock::now().time_since_epoch())
                              .count();
    // The stamp is in milliseconds since the epoch and may be off by up to 30000 either way: 30000
    // passes, 30001 is refused.
    if (!o.cuerpo.contains("ts") || !o.cuerpo["ts"].is_number_integer() ||
        std::abs(o.cuerpo["ts"].get<int64_t>() - ahora) > 30000) {
      return anotar("Hora");
    }
    // Comes after the real checks, so a scripted refusal does not hide a wrong signature, account
    // or time.
    if (!motivo_fijo.empty()) return anotar(motivo_fijo);
    const std::string accion = o.cuerpo["accion"].get<std::string>();
    // Logged before it is carried out, so a held long poll already shows in ordenes(). The
    // unknown-action branch can still mark back(), as m has not been released since this push.
    ordenes.push_back(o);
    const Json& c = o.cuerpo;
    if (accion == "canal") {
      cambiar_locked({{"tipo", "vivo"}, {"id", c.value("id", 0)}, {"titulo", "Canal"}, {"jugando", true}}, false);
    } else if (accion == "vod" && c.value("tipo", "") == "pelicula") {
      cambiar_locked({{"tipo", "pelicula"}, {"id", c.value("id", 0)}, {"pos", c.value("pos", 0)}, {"dur", 5400000},
                      {"jugando", true}},
                     false);
    } else if (accion == "vod" && c.contains("ep")) {
      cambiar_locked({{"tipo", "episodio"}, {"id", c.value("id", 0)}, {"serie", c.value("id", 0)},
                      {"ep", c.value("ep", 0)}, {"pos", c.value("pos", 0)}, {"jugando", true}},
                     false);
    } else if (accion == "vod" || accion == "tecla") {
    } else if (accion == "estado") {
      return json(estado_locked());
    } else if (accion == "espera") {
      const int64_t v = c.value("v", int64_t(0));
      // Waiting releases m, so other orders can run and change the state meanwhile. A caller whose
      // `v` differs from the current version is answered at once; as versions start at 1, so is
      // one that sends no `v`. After espera_larga the unchanged state is returned with the same
      // version, and the caller can ask again.
      cv.wait_for(l, op.espera_larga, [&] { return cerrando || version != v; });
      return json(estado_locked());
    } else if (accion == "repro") {
      const std::string que = c.value("que", "");
      // With nothing playing, pause, play and seek are accepted but leave the version alone.
      // Stopping something that plays raises the version twice, here and below, but m is held
      // throughout, so a long poll sees just the final null state.
      if (repro.is_object()) {
        Json nuevo = repro;
        if (que == "pausa") nuevo["jugando"] = false;
        if (que == "play") nuevo["jugando"] = true;
        if (que == "ir") nuevo["pos"] = c.value("ms", 0);
        cambiar_locked(nuevo, false);
      }
      if (que == "detener") cambiar_locked(nullptr, false);
    } else {
      ordenes.back().motivo = "Formato";
      return json(rechazo("Formato"));
    }
    return json({{"ok", true}});
  }
};

TvFalso::TvFalso() : TvFalso(Opciones{}) {}

TvFalso::TvFalso(Opciones opciones) : impl_(std::make_unique<Impl>()) {
  impl_->op = std::move(opciones);
  // The handlers and the thread keep this raw pointer, so both must have ended before Impl is
  // freed. The socket is bound before the thread starts, and port 0 lets the system choose a free
  // one.
  auto* i = impl_.get();
  i->http->responder("/emparejar", [i](const Registro& r) { return i->emparejar(r); });
  i->http->responder("/confirmar", [i](const Registro& r) { return i->confirmar(r); });
  i->http->responder("/orden", [i](const Registro& r) { return i->orden(r); });
  i->udp_sock.open(udp::v4());
  i->udp_sock.bind(udp::endpoint(asio::ip::make_address_v4("127.0.0.1"), 0));
  i->hilo_udp = std::thread([i] { i->escuchar_udp(); });
}

void TvFalso::callar() {
  {
    // The flag is set under m and the waiters woken before the server goes; otherwise a held poll
    // would sit out the rest of espera_larga. A second call, as from the destructor, finds http
    // already empty and does no harm.
    std::lock_guard l(impl_->m);
    impl_->cerrando = true;
  }
  impl_->cv.notify_all();
  impl_->http.reset();
}

TvFalso::~TvFalso() {
  callar();
  boost::system::error_code ec;
  impl_->udp_sock.shutdown(udp::socket::shutdown_both, ec);
  // A datagram to itself wakes the blocking receive, which then sees `cerrando`.
  impl_->udp_sock.send_to(asio::buffer("x", 1), impl_->udp_sock.local_endpoint(ec), 0, ec);
  impl_->hilo_udp.join();
}

int TvFalso::puerto_udp() const { return impl_->udp_sock.local_endpoint().port(); }
int TvFalso::puerto_http() const { return impl_->http->puerto(); }

std::string TvFalso::codigo() const {
  std::lock_guard l(impl_->m);
  return impl_->codigo;
}

std::vector<TvFalso::Orden> TvFalso::ordenes() const {
  std::lock_guard l(impl_->m);
  return impl_->ordenes;
}

int TvFalso::preguntas() const {
  std::lock_guard l(impl_->m);
  return impl_->preguntas;
}

void TvFalso::responder_descubrir(std::string datagrama) {
  std::lock_guard l(impl_->m);
  impl_->datagrama = std::move(datagrama);
}

void TvFalso::poner_repro(nlohmann::ordered_json repro, bool ocupado) {
  std::lock_guard l(impl_->m);
  impl_->cambiar_locked(std::move(repro), ocupado);
}

void TvFalso::rechazar(std::string motivo) {
  std::lock_guard l(impl_->m);
  impl_->motivo_fijo = std::move(motivo);
}

}  // namespace fakes
