#include "catalogo/sync_programa.h"

#include "app/config.h"
#include "app/json_valor.h"
#include "catalogo/claves.h"
#include "plataforma/reloj.h"


namespace catalogo {

void ProgramaSync::pronto(bool activo, int espera) {
  if (activo) job_.armar(espera, [this] { intercambio_(); });
}

bool sync_activo(const app::CfgPerfil& cfg, bool conectado) {
  return conectado && app::json_verdadero(cfg.get("sync_on", false));
}

std::int64_t reloj_ms() { return plataforma::ms_epoca(); }

std::int64_t ahora_ms(const app::CfgPerfil& cfg, std::int64_t reloj) {
  return reloj + entero_de(cfg.get("sync_desfase"), 0);
}

}  // namespace catalogo
