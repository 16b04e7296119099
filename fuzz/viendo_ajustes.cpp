// The stored last send of the watching-on-TV bar and the account answer that says whether
// bringing playback back must wait: both are read without throwing, whatever they hold.
#include "texto/json.h"
#include "tv/viendo.h"

#include <cstddef>
#include <cstdint>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* datos, size_t n) {
  const std::string_view d(reinterpret_cast<const char*>(datos), n);
  const auto j = texto::leer_json_o_nada(d);
  if (j.is_discarded()) return 0;
  if (const auto e = viendo::ultimo_envio(j)) viendo::registro_envio(e->id, e->t).dump();
  viendo::cuenta_llena(j);
  viendo::texto_fallo(j);
  viendo::ok(j);
  return 0;
}
