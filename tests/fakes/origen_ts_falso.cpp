/*
 * Streams a prepared transport-stream loop to each client of one fixed path. The route handler
 * notes the request, then either refuses it with the configured status or hands over a flow that
 * builds pass after pass and writes it in pieces. Passes are numbered from zero for each
 * connection, through the burst and on into the paced part.
 */
#include "fakes/origen_ts_falso.h"

#include "fakes/xtream_falso_medios.h"

#include <chrono>
#include <string>
#include <mutex>
#include <optional>

namespace fakes {

namespace {

// `n` null packets (PID 0x1FFF, which every reader skips) after each packet of `ts`.
std::string rellenar(const std::string& ts, int n) {
  // Filled with 0xFF; the header bytes set next are the sync byte 0x47, the PID 0x1FFF and a
  // payload-only flag.
  std::string nulo(medios::PAQUETE_TS, '\xFF');
  nulo[0] = 0x47;
  nulo[1] = 0x1F;
  nulo[3] = 0x10;
  std::string r;
  r.reserve(ts.size() * static_cast<std::size_t>(n + 1));
  // A trailing piece shorter than a packet is dropped.
  for (std::size_t i = 0; i + medios::PAQUETE_TS <= ts.size(); i += medios::PAQUETE_TS) {
    r.append(ts, i, medios::PAQUETE_TS);
    for (int k = 0; k < n; ++k) r += nulo;
  }
  return r;
}

}  // namespace

OrigenTsFalso::OrigenTsFalso(OpcionesOrigen opciones) : op_(opciones) {
  const auto& m = medios::medios();
  srv_.ruta("GET", "/live/u/p/1.ts", [this, &m](const red::PeticionEntrante& p, red::RespuestaSaliente& r) {
    ++peticiones_;
    {
      std::lock_guard l(m_);
      *agente_ = p.cabeceras.valor("User-Agent").value_or("");
    }
    if (op_.estado != 200) {
      r.estado = op_.estado;
      r.cuerpo = "no";
      return;
    }
    r.tipo = "video/mp2t";
    r.flujo = [this, &m](red::Escritor& e) {
      const auto t0 = std::chrono::steady_clock::now();
      // Whole packets, so no write splits one.
      constexpr std::size_t PIEZA = 64 * medios::PAQUETE_TS;
      // A pass of the loop; with `desde`, each piece waits for the stream time it starts at.
      const auto mandar = [&](std::uint64_t vuelta, std::optional<std::chrono::steady_clock::time_point> desde) {
        std::string pasada = m.vivo_ts;
        medios::continuar_ts(pasada, m.cc_vivo, vuelta);
        if (op_.relleno > 0) pasada = rellenar(pasada, op_.relleno);
        for (std::size_t i = 0; i < pasada.size(); i += PIEZA) {
          if (desde) {
            // A piece is due in proportion to its offset: halfway through an 8 s pass means 4 s
            // after `desde`. The offset counts the padding, so `relleno` raises the bit rate
            // without lengthening the pass.
            const auto cuando = *desde + std::chrono::duration_cast<std::chrono::steady_clock::duration>(
                                             std::chrono::duration<double>(medios::SEGUNDOS_VIVO * static_cast<double>(i) /
                                                                           static_cast<double>(pasada.size())));
            while (std::chrono::steady_clock::now() < cuando)
              if (!e.esperar(std::chrono::milliseconds(10))) return false;
          }
          if (!e.escribir(std::string_view(pasada).substr(i, PIEZA))) return false;
        }
        return true;
      };
      std::uint64_t vuelta = 0;
      for (; vuelta < static_cast<std::uint64_t>(op_.vueltas_de_golpe); ++vuelta)
        if (!mandar(vuelta, std::nullopt)) return false;
      if (!op_.seguir) {
        while (e.esperar(std::chrono::milliseconds(50))) {
        }
        return false;
      }
      // `k` restarts at zero while `vuelta` goes on, so the first paced pass is due at `t0`
      // however long the burst was.
      for (std::uint64_t k = 0;; ++k, ++vuelta)
        if (!mandar(vuelta, t0 + std::chrono::seconds(medios::SEGUNDOS_VIVO * k))) return false;
    };
  });
  srv_.iniciar();
}

// Stops the server while `agente_` and `m_`, which the handler uses, still exist: declared after
// `srv_`, they are destroyed before it.
OrigenTsFalso::~OrigenTsFalso() { srv_.detener(); }

std::string OrigenTsFalso::url() const { return srv_.url() + "/live/u/p/1.ts"; }
int OrigenTsFalso::peticiones() const { return peticiones_; }
std::string OrigenTsFalso::agente() const {
  std::lock_guard l(m_);
  return *agente_;
}

}  // namespace fakes
