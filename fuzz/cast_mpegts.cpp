// A live channel's MPEG-TS bytes: the first byte picks the size of the pieces they arrive in.
#include "tv/cast_cortador.h"

#include <algorithm>
#include <cstdint>
#include <string_view>

// Feeds the bytes piece by piece to one Cortador, asks it for its list and for each segment it
// holds, then walks the same bytes again packet by packet through the table readers.
extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t largo) {
  if (largo == 0) return 0;
  // From 1 to 1021 bytes, never 0, which would stop the loop below from advancing; a first byte of
  // 2 gives 9.
  const std::size_t trozo = 1 + datos[0] * 4u;
  const std::string_view d(reinterpret_cast<const char*>(datos) + 1, largo - 1);
  cast_casa::Cortador c(0.1, 0.2, 4);
  double t = 0;
  for (std::size_t i = 0; i < d.size(); i += trozo) c.alimentar(d.substr(i, trozo), t += 0.05);
  c.lista("http://x/");
  for (const auto& s : c.segmentos()) c.segmento(s.seq);
  for (std::size_t i = 0; i + cast_casa::PAQUETE_TS <= d.size(); i += cast_casa::PAQUETE_TS) {
    const auto pkt = d.substr(i, cast_casa::PAQUETE_TS);
    if (pkt[0] != 0x47) continue;
    cast_casa::info_paquete(pkt);
    try {
      cast_casa::leer_pat(pkt);
      cast_casa::leer_pmt(pkt);
    } catch (const cast_casa::ErrorTabla&) {
    }
  }
  return 0;
}
