// The update announcement reader. The first byte picks the road: the rest read as an
// announcement as the back end would send it, or signed first with the target's own key, so
// that the signed payload's reader is reached too. A record that comes back must hold what
// the updater relies on.
#include "servicio/actualizador.h"

#include "texto/base64.h"
#include "texto/json.h"

#include <openssl/evp.h>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <string>
#include <string_view>

namespace {

EVP_PKEY* clave() {
  static EVP_PKEY* k = [] {
    const unsigned char semilla[32] = {7, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15,
                                       16, 17, 18, 19, 20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31};
    return EVP_PKEY_new_raw_private_key(EVP_PKEY_ED25519, nullptr, semilla, sizeof semilla);
  }();
  return k;
}

std::string publica() {
  unsigned char b[32];
  std::size_t n = sizeof b;
  EVP_PKEY_get_raw_public_key(clave(), b, &n);
  return texto::codificar_base64(std::string_view(reinterpret_cast<char*>(b), n));
}

std::string firmar(std::string_view datos) {
  unsigned char sig[64];
  std::size_t n = sizeof sig;
  EVP_MD_CTX* c = EVP_MD_CTX_new();
  EVP_DigestSignInit(c, nullptr, nullptr, nullptr, clave());
  EVP_DigestSign(c, sig, &n, reinterpret_cast<const unsigned char*>(datos.data()), datos.size());
  EVP_MD_CTX_free(c);
  return texto::codificar_base64(datos, texto::Alfabeto::url, false) + "." +
         texto::codificar_base64(std::string_view(reinterpret_cast<char*>(sig), n), texto::Alfabeto::url, false);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t largo) {
  if (largo == 0) return 0;
  static const std::string pub = publica();
  const std::string_view resto(reinterpret_cast<const char*>(datos) + 1, largo - 1);
  nlohmann::ordered_json act;
  if (datos[0] & 1) {
    act = {{"firma", firmar(resto)}, {"obligatoria", true}, {"notas", std::string(resto)}};
  } else {
    act = texto::leer_json_o_nada(resto);
    if (act.is_discarded()) return 0;
  }
  const auto r = actualizador::revisar(act, pub, 1'800'000'000.0, (datos[0] & 2) ? "0.1" : "");
  if (!r) return 0;
  const bool sano = r->url.starts_with("https://") && r->sha256.size() == 64 && r->tamano >= 1 &&
                    r->tamano <= actualizador::TAM_MAX && actualizador::partes_version(r->version) > actualizador::partes_version("0.1") &&
                    r->version.find_first_not_of("0123456789.") == std::string::npos && r->notas.size() <= 8000 &&
                    actualizador::notas_texto(*r).size() <= 4 * 900;
  if (!sano) __builtin_trap();
  return 0;
}
