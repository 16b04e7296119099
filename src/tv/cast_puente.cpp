/*
 * Republishes a source stream as HLS over a small HTTP server. A reader thread pulls the source
 * and feeds a Cortador, from which the request handler takes the playlist and segments. Requests
 * refresh ultimo_pedido, and the reader gives up once that time is older than inactivo. The server
 * starts in the constructor, the reader in iniciar, and whichever side ends first, the server is
 * stopped too.
 */
#include "tv/cast_puente.h"

#include "red/http.h"
#include "red/servidor.h"
#include "texto/base64.h"
#include "tv/cast_udp.h"

#include <openssl/rand.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <mutex>
#include <stdexcept>
#include <thread>

namespace cast_casa {

namespace {

using namespace std::chrono_literals;

constexpr std::size_t PIEZA = 64 * PAQUETE_TS;  // 12032 bytes of the source at a time
constexpr std::size_t TROZO_RESPUESTA = 64u << 10;
constexpr int HILOS_SERVIDOR = 8;
constexpr std::string_view TIPO_LISTA = "application/vnd.apple.mpegurl";
constexpr std::string_view TIPO_SEGMENTO = "video/mp2t";

// Monotonic seconds, so changing the system clock cannot trigger or delay a timeout.
double ahora() { return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count(); }

// Nine bytes fill whole base64 groups, giving 12 characters without padding, and the URL alphabet
// lets them stand in a path unescaped.
std::string token_nuevo() {
  unsigned char bytes[9];
  if (RAND_bytes(bytes, sizeof bytes) != 1) throw std::runtime_error("sin azar para el puente HLS");
  return texto::codificar_base64(std::string_view(reinterpret_cast<const char*>(bytes), sizeof bytes),
                                 texto::Alfabeto::url);
}

// The number of "s<digits>.ts"; none for anything else or a number no segment can have.
std::optional<std::uint64_t> numero_segmento(std::string_view nombre) {
  if (!nombre.starts_with('s') || !nombre.ends_with(".ts")) return std::nullopt;
  // Drops the "s" and the ".ts": "s12.ts" has 6 characters, leaving 2 digits. Both tests above
  // need at least 4 characters, so the subtraction cannot wrap.
  const std::string_view cifras = nombre.substr(1, nombre.size() - 4);
  if (cifras.empty() || !std::all_of(cifras.begin(), cifras.end(), [](char c) { return c >= '0' && c <= '9'; }))
    return std::nullopt;
  std::uint64_t n = 0;
  for (const char c : cifras) {
    // Leaves room for the largest next digit, 9, so the step below cannot overflow; the last few
    // 64-bit values are refused as well.
    if (n > (UINT64_MAX - 9) / 10) return std::nullopt;
    n = n * 10 + static_cast<std::uint64_t>(c - '0');
  }
  return n;
}

}  // namespace

// Connecting a UDP socket makes the system choose the route, and so the local address that
// `destino` can reach; no datagram has to be sent.
std::string ip_hacia(const std::string& destino) {
  detalle::Udp s;
  s.conectar(destino, 9);
  return s.direccion_local();
}

struct PuenteHLS::Impl {
  std::string ip;
  std::string agente;
  double inactivo = 40;
  std::string token;
  Cortador cortador;
  // Counts from construction, so a player that never asks has `inactivo` seconds from then, not
  // from iniciar.
  std::atomic<double> ultimo_pedido{ahora()};
  std::atomic<bool> vivo{false};
  std::atomic<bool> parar{false};  // cuts a source read that waits for bytes
  std::unique_ptr<red::Servidor> http;
  int puerto = 0;
  std::mutex m_parada;  // one stop of the server at a time
  std::thread lector;

  void atender(const red::PeticionEntrante& p, red::RespuestaSaliente& r) {
    ultimo_pedido = ahora();
    r.cabeceras.poner("Access-Control-Allow-Origin", "*");
    const std::string prefijo = "/" + token + "/";
    std::string_view objetivo = p.objetivo;
    if (objetivo.starts_with(prefijo)) {
      objetivo.remove_prefix(prefijo.size());
      if (objetivo == "lista.m3u8") {
        // A playlist that is missing or still empty falls through to the 404 below.
        if (auto l = cortador.lista(); l && !l->empty()) {
          r.tipo = TIPO_LISTA;
          r.cabeceras.poner("Cache-Control", "no-cache");
          r.cuerpo = std::move(*l);
          return;
        }
      } else if (const auto n = numero_segmento(objetivo)) {
        if (auto seg = cortador.segmento(*n); seg && !seg->empty()) {
          r.tipo = TIPO_SEGMENTO;
          r.cabeceras.poner("Cache-Control", "no-cache");
          r.longitud = seg->size();
          // The capture by value keeps the segment handle available after this handler returns. A
          // segment of 150000 bytes goes out as 65536, 65536 and 18928, and a failed write ends it
          // early.
          r.flujo = [seg](red::Escritor& e) {
            for (std::size_t i = 0; i < seg->size(); i += TROZO_RESPUESTA)
              if (!e.escribir(std::string_view(*seg).substr(i, TROZO_RESPUESTA))) return false;
            return true;
          };
          return;
        }
      }
    }
    r.estado = 404;
    r.tipo.clear();
  }

  // Reached both from the reader thread when the source ends and from detener, possibly together
  // and more than once.
  void parar_servidor() {
    std::lock_guard l(m_parada);
    try {
      http->detener();
    } catch (...) {
      // Stopping: a server that does not stop cleanly goes with its thread.
    }
  }

  void leer(const std::string& url_origen) {
    red::Peticion p;
    p.url = url_origen;
    p.cabeceras.poner("User-Agent", agente);
    p.opciones.conexion = 8s;
    p.opciones.lectura = 20s;
    p.opciones.tope = 0;
    p.opciones.error_si_estado = true;
    p.opciones.descomprimir = false;
    // The client keeps a pointer into Impl, which is valid because the destructor joins the reader
    // before Impl is freed.
    p.opciones.cancelar = &parar;
    try {
      red::Cliente cliente;
      cliente.flujo(p, [&](std::string_view trozo) {
        // Splitting a large chunk repeats both stop checks for each piece: 30000 bytes are fed as
        // 12032, 12032 and 5936.
        for (std::size_t i = 0; i < trozo.size(); i += PIEZA) {
          if (!vivo) return false;
          cortador.alimentar(trozo.substr(i, PIEZA));
          if (ahora() - ultimo_pedido > inactivo) return false;
        }
        return true;
      });
    } catch (...) {
      // The end is the same for every failure, and says nothing: the address has the password.
    }
    // Cleared on every way out, so esperar_listo stops waiting for a source that has ended.
    vivo = false;
    parar_servidor();
  }
};

PuenteHLS::PuenteHLS(const std::string& ip_local, std::string agente, double inactivo) : impl_(std::make_unique<Impl>()) {
  Impl& i = *impl_;
  i.ip = ip_local;
  i.agente = std::move(agente);
  i.inactivo = inactivo;
  i.token = token_nuevo();
  i.http = std::make_unique<red::Servidor>(HILOS_SERVIDOR);
  // The reference stays valid because Impl lives on the heap and owns the server that holds this
  // handler.
  auto atender = [&i](const red::PeticionEntrante& p, red::RespuestaSaliente& r) { i.atender(p, r); };
  i.http->ruta("GET", ".*", atender);
  i.http->ruta("OPTIONS", ".*", [](const red::PeticionEntrante&, red::RespuestaSaliente& r) {
    r.estado = 204;
    r.tipo.clear();
    r.cabeceras.poner("Access-Control-Allow-Origin", "*");
    r.cabeceras.poner("Access-Control-Allow-Headers", "*");
  });
  // Last, because requests may arrive as soon as the port opens and the handler needs the token.
  // Port 0 lets the system pick a free one, which url() then reports.
  i.puerto = i.http->iniciar(0, ip_local);
}

// Stopping first interrupts a pending source read, which the join would otherwise wait for. The
// join itself is required: destroying a joinable std::thread terminates the program.
PuenteHLS::~PuenteHLS() {
  detener();
  if (impl_->lector.joinable()) impl_->lector.join();
}

std::string PuenteHLS::url() const {
  return "http://" + impl_->ip + ":" + std::to_string(impl_->puerto) + "/" + impl_->token + "/lista.m3u8";
}

void PuenteHLS::iniciar(const std::string& url_origen) {
  Impl& i = *impl_;
  // A finished thread stays joinable until the destructor joins it, so a second call throws even
  // after the stream has ended.
  if (i.lector.joinable()) throw std::logic_error("PuenteHLS::iniciar se llama una vez");
  // Must precede the thread, since leer abandons the source at the first piece if this is still
  // false.
  i.vivo = true;
  i.lector = std::thread([&i, url_origen] { i.leer(url_origen); });
}

// Polls at most 0.2 s apart, less when the deadline is nearer; `espera` is in seconds.
bool PuenteHLS::esperar_listo(std::size_t segmentos, double espera) {
  const Impl& i = *impl_;
  const double limite = ahora() + espera;
  while (ahora() < limite && i.vivo) {
    if (i.cortador.terminados() >= segmentos) return true;
    std::this_thread::sleep_for(std::chrono::duration<double>(std::min(0.2, std::max(limite - ahora(), 0.0))));
  }
  // Checked again because enough segments may have finished during the last sleep or just before
  // the source ended.
  return i.cortador.terminados() >= segmentos;
}

// Does not wait for the reader thread; only the destructor joins it.
void PuenteHLS::detener() {
  impl_->vivo = false;
  impl_->parar = true;
  impl_->parar_servidor();
}

bool PuenteHLS::vivo() const { return impl_->vivo; }
const std::string& PuenteHLS::ip() const { return impl_->ip; }
int PuenteHLS::puerto() const { return impl_->puerto; }
const std::string& PuenteHLS::token() const { return impl_->token; }
const Cortador& PuenteHLS::cortador() const { return impl_->cortador; }

}  // namespace cast_casa
