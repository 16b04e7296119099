#include "app/secretos.h"

#include "plataforma/secretos.h"
#include "texto/base64.h"
#include "texto/unicode.h"

#include <cstdint>
#include <span>
#include <vector>

namespace app {

std::string dpapi(std::string_view datos, bool cifrar) {
  if (datos.empty()) return {};
  try {
    std::span<const std::uint8_t> bytes(reinterpret_cast<const std::uint8_t*>(datos.data()), datos.size());
    if (cifrar) {
      auto r = plataforma::proteger(bytes);
      return std::string(r.begin(), r.end());
    }
    auto r = plataforma::desproteger(bytes);
    if (!r) return {};
    return std::string(r->begin(), r->end());
  } catch (...) {
    return {};
  }
}

std::string cifrar_txt(std::string_view txt) {
  std::string protegido = dpapi(txt, true);
  if (protegido.empty()) return {};
  return texto::codificar_base64(protegido);
}

std::string descifrar_txt(std::string_view b64) {
  if (b64.empty()) return {};
  auto bytes = texto::decodificar_base64(b64);
  if (!bytes) return {};
  std::string claro = dpapi(*bytes, false);
  if (!texto::utf8_valido(claro)) return {};
  return claro;
}

}  // namespace app
