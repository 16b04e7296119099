// The scheduler through which every local change asks for a profile-sync exchange
// (`Sincronizacion::pedir_pronto`), and the clock corrected by the back end's offset
// (`Sincronizacion::ahora_corregido_ms`) from which every time stamp compared across devices is
// taken. UI thread.
#pragma once

#include "app/almacen_config.h"

#include <cstdint>
#include <functional>
#include <utility>

namespace app {
class CfgPerfil;
}

namespace catalogo {

// At most one exchange pending; each call that passes the guard moves it to
// `espera` ms after that call, so a burst of changes travels as one request.
class ProgramaSync {
 public:
  static constexpr int ESPERA_MS = 2500;

  ProgramaSync(app::Armar armar, std::function<void()> intercambio)
      : job_(std::move(armar)), intercambio_(std::move(intercambio)) {}

  // Nothing when `activo` is false (sync off or nobody signed in): a pending exchange stays.
  void pronto(bool activo, int espera = ESPERA_MS);
  bool pendiente() const { return job_.armado(); }

 private:
  app::TemporizadorUnico job_;  // the last armed exchange, kept after it fires
  std::function<void()> intercambio_;
};

// Whether `Sincronizacion::pedir_pronto` may schedule: "sync_on" set and an account signed in.
bool sync_activo(const app::CfgPerfil& cfg, bool conectado);

// The PC clock in epoch ms.
std::int64_t reloj_ms();
// `reloj` plus the stored "sync_desfase" (server minus PC, ms; 0 when absent or unreadable).
std::int64_t ahora_ms(const app::CfgPerfil& cfg, std::int64_t reloj);

}  // namespace catalogo
