// An XMLTV guide file: the first byte chooses whether the rest is the downloaded file as it
// is (gzip, perhaps damaged) or the XML text, which is compressed here first.
#include "deportes/epg_web.h"

#include <zlib.h>

#include <cstdint>
#include <string>
#include <string_view>

namespace {

std::string gzip(std::string_view t) {
  z_stream z{};
  if (deflateInit2(&z, 1, Z_DEFLATED, 15 + 16, 8, Z_DEFAULT_STRATEGY) != Z_OK) return {};
  std::string r(deflateBound(&z, t.size()) + 32, '\0');
  z.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(t.data()));
  z.avail_in = static_cast<uInt>(t.size());
  z.next_out = reinterpret_cast<Bytef*>(r.data());
  z.avail_out = static_cast<uInt>(r.size());
  deflate(&z, Z_FINISH);
  r.resize(z.total_out);
  deflateEnd(&z);
  return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t largo) {
  if (largo == 0) return 0;
  const std::string_view resto(reinterpret_cast<const char*>(datos) + 1, largo - 1);
  const std::string bytes = datos[0] & 1 ? std::string(resto) : gzip(resto);
  try {
    const epg_web::GuiaWeb g = epg_web::leer_guia_bytes(bytes, 1'700'000'000);
    for (const auto& [canal, programas] : g.programas) {
      for (const auto& p : programas) {
        if (p.titulo.empty()) __builtin_trap();
      }
    }
  } catch (const epg_web::ErrorXmltv&) {
  }
  return 0;
}
