/*
 * Serves a recorded transport stream in a loop, with one call of transmitir() per open connection.
 * A request picks its mode when it arrives and, unless that is an error, takes the next connection
 * number. The fault methods store the newest number as a mark, and each stream compares its own
 * number with the marks as it goes. Streams therefore react while running, and no list of
 * connections is needed.
 */
#include "fakes/vivo_falso.h"

#include "fakes/xtream_falso_medios.h"
#include "red/servidor.h"

#include <atomic>
#include <chrono>
#include <map>
#include <mutex>
#include <optional>

namespace fakes {

namespace {

using reloj = std::chrono::steady_clock;

// The PID is 13 bits: the low five of byte 1, then byte 2. Bytes 0x41 and 0x00 give 256.
int pid_de(const char* p) { return ((static_cast<unsigned char>(p[1]) & 0x1f) << 8) | static_cast<unsigned char>(p[2]); }

// The PID whose PES packets carry a video stream id (0xE0-0xEF); -1 when none.
int pid_video(const std::string& ts) {
  for (std::size_t i = 0; i + medios::PAQUETE_TS <= ts.size(); i += medios::PAQUETE_TS) {
    const auto* b = reinterpret_cast<const unsigned char*>(ts.data() + i);
    // Only a packet with the payload start flag can hold a PES header at the start of its payload.
    if (!(b[1] & 0x40)) continue;
    std::size_t o = 4;
    // Skips the adaptation field, whose length byte does not count itself: a length of 7 puts the
    // payload at 4 + 1 + 7 = 12.
    if ((b[3] >> 4) & 2) o += 1 + b[4];
    if (o + 4 > medios::PAQUETE_TS) continue;
    if (b[o] == 0 && b[o + 1] == 0 && b[o + 2] == 1 && (b[o + 3] & 0xF0) == 0xE0) return pid_de(ts.data() + i);
  }
  return -1;
}

std::string sin_pid(const std::string& ts, int pid) {
  std::string r;
  r.reserve(ts.size());
  for (std::size_t i = 0; i + medios::PAQUETE_TS <= ts.size(); i += medios::PAQUETE_TS)
    if (pid_de(ts.data() + i) != pid) r.append(ts, i, medios::PAQUETE_TS);
  return r;
}

// Null packets have PID 0x1FFF, which receivers discard, so the connection stays busy without
// giving the decoder anything.
std::string paquetes_nulos(int n) {
  std::string p(medios::PAQUETE_TS, '\xff');
  p[0] = 0x47;
  p[1] = 0x1f;
  p[2] = static_cast<char>(0xff);
  p[3] = 0x10;
  std::string r;
  for (int i = 0; i < n; ++i) r += p;
  return r;
}

}  // namespace

struct VivoFalso::Impl {
  red::Servidor srv{16};
  mutable std::mutex m;
  std::map<std::string, std::pair<Modo, int>> modos;  // "" is the default
  std::map<std::string, int> peticiones;
  std::atomic<int> total{0};
  std::atomic<int> abiertas{0};
  std::atomic<long> ultima{0};       // number of the last connection opened
  // Each mark covers the connections numbered up to it. With three opened, congelar() stores 3:
  // numbers 1 to 3 freeze and number 4 streams normally.
  std::atomic<long> congelar_hasta{0};
  std::atomic<long> cerrar_hasta{0};
  std::atomic<long> estancar_hasta{0};
  int video_pid = -1;
  std::atomic<int> cerradas{0};

  // The channel's own entry wins over the "" default, and with neither set the stream is normal.
  std::pair<Modo, int> modo_de(const std::string& id) const {
    std::lock_guard l(m);
    if (auto f = modos.find(id); f != modos.end()) return f->second;
    if (auto f = modos.find(""); f != modos.end()) return f->second;
    return {Modo::normal, 200};
  }

  // Connection `n` was dropped by cerrar(); counted once, as its stream ends right after.
  bool cortada(long n) {
    if (cerrar_hasta < n) return false;
    ++cerradas;
    return true;
  }

  bool transmitir(red::Escritor& e, long n, bool solo_audio) {
    const auto& med = medios::medios();
    const auto t0 = reloj::now();
    constexpr std::size_t PIEZA = 64 * medios::PAQUETE_TS;
    const std::string nulos = paquetes_nulos(64);
    for (std::uint64_t vuelta = 0;; ++vuelta) {
      std::string pasada = med.vivo_ts;
      medios::continuar_ts(pasada, med.cc_vivo, vuelta);
      if (solo_audio && video_pid >= 0) pasada = sin_pid(pasada, video_pid);
      // The first pass at once; then each piece waits for the stream time it starts at.
      const auto inicio = t0 + std::chrono::seconds(medios::SEGUNDOS_VIVO * (vuelta ? vuelta - 1 : 0));
      // Pass 0 is not paced and pass 1 starts at time zero too, so the client stays about one pass
      // ahead. Within a pass, a piece halfway through waits for half of SEGUNDOS_VIVO.
      for (std::size_t i = 0; i < pasada.size(); i += PIEZA) {
        if (vuelta > 0) {
          const auto cuando = inicio + std::chrono::duration_cast<reloj::duration>(std::chrono::duration<double>(
                                           medios::SEGUNDOS_VIVO * static_cast<double>(i) / static_cast<double>(pasada.size())));
          while (reloj::now() < cuando)
            if (!e.esperar(std::chrono::milliseconds(10)) || cortada(n)) return false;
        }
        if (cortada(n)) return false;
        // A marked connection stays in this loop until cerrar(), a failed write or wait, or the
        // destructor ends it. If it is both frozen and stalled, null packets are still sent.
        while (congelar_hasta >= n || estancar_hasta >= n) {
          if (cortada(n)) return false;
          if (estancar_hasta >= n && !e.escribir(nulos)) return false;
          if (!e.esperar(std::chrono::milliseconds(100))) return false;
        }
        if (!e.escribir(std::string_view(pasada).substr(i, PIEZA))) return false;
      }
    }
  }
};

VivoFalso::VivoFalso() : impl_(std::make_shared<Impl>()) {
  impl_->video_pid = pid_video(medios::medios().vivo_ts);
  Impl* im = impl_.get();
  im->srv.ruta("GET", R"(/live/[^/]+/[^/]+/([^/.]+)\.[a-z0-9]+)",
               [im](const red::PeticionEntrante& p, red::RespuestaSaliente& r) {
                 const std::string id = p.grupos.size() > 1 ? p.grupos[1] : "";
                 {
                   std::lock_guard l(im->m);
                   ++im->peticiones[id];
                 }
                 ++im->total;
                 const auto [modo, estado] = im->modo_de(id);
                 // An error answer counts as a request but takes no number, so it does not show in
                 // abiertas() or move the marks.
                 if (modo == Modo::error) {
                   r.estado = estado;
                   r.cuerpo = "no";
                   return;
                 }
                 r.tipo = "video/mp2t";
                 const long n = ++im->ultima;
                 r.flujo = [im, n, audio = modo == Modo::solo_audio](red::Escritor& e) {
                   ++im->abiertas;
                   const bool ok = im->transmitir(e, n, audio);
                   --im->abiertas;
                   return ok;
                 };
               });
  impl_->srv.iniciar();
}

VivoFalso::~VivoFalso() {
  // A mark far above any connection number makes the running streams end at their next check,
  // before the server is stopped.
  impl_->cerrar_hasta = 1L << 40;
  impl_->srv.detener();
}

std::string VivoFalso::url() const { return impl_->srv.url(); }

void VivoFalso::modo(const std::string& id, Modo m, int estado) {
  std::lock_guard l(impl_->m);
  impl_->modos[id] = {m, estado};
}

void VivoFalso::congelar() { impl_->congelar_hasta = impl_->ultima.load(); }
void VivoFalso::cerrar() { impl_->cerrar_hasta = impl_->ultima.load(); }
void VivoFalso::estancar() { impl_->estancar_hasta = impl_->ultima.load(); }

int VivoFalso::peticiones(const std::string& id) const {
  if (id.empty()) return impl_->total;
  std::lock_guard l(impl_->m);
  auto f = impl_->peticiones.find(id);
  return f == impl_->peticiones.end() ? 0 : f->second;
}

int VivoFalso::abiertas() const { return impl_->abiertas; }
int VivoFalso::cerradas() const { return impl_->cerradas; }

}  // namespace fakes
