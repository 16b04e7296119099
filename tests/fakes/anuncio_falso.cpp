/*
 * Plays the publisher of an update: it holds an Ed25519 key, signs JSON texts with it and answers
 * the service path of a fake server. A test takes a payload from carga_version, lets
 * Firmante::anuncio sign its serialised text, and hands the result to backend_con_version through
 * a callback. The key lives as long as its Firmante, so announcements and clave_publica match when
 * they come from the same object.
 */
#include "fakes/anuncio_falso.h"

#include "texto/base64.h"
#include "texto/hex.h"

#include <openssl/evp.h>
#include <openssl/sha.h>

#include <chrono>
#include <stdexcept>

namespace fakes {

struct Firmante::Impl {
  EVP_PKEY* k = nullptr;
};

Firmante::Firmante() : impl_(std::make_unique<Impl>()) {
  impl_->k = EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519");
  if (!impl_->k) throw std::runtime_error("ed25519 keygen");
}

Firmante::~Firmante() { EVP_PKEY_free(impl_->k); }

std::string Firmante::clave_publica() const {
  unsigned char b[32];
  std::size_t n = sizeof b;
  if (EVP_PKEY_get_raw_public_key(impl_->k, b, &n) != 1) throw std::runtime_error("clave pública");
  return texto::codificar_base64(std::string_view(reinterpret_cast<char*>(b), n));
}

std::string Firmante::firmar(std::string_view payload) const {
  EVP_MD_CTX* c = EVP_MD_CTX_new();
  unsigned char sig[64];
  std::size_t n = sizeof sig;
  // Ed25519 takes the whole message in one call and hashes it itself, so the digest argument stays
  // null. The chain stops at a null context, and the result is kept so that the context is freed
  // before the throw.
  const bool ok = c && EVP_DigestSignInit(c, nullptr, nullptr, nullptr, impl_->k) == 1 &&
                  EVP_DigestSign(c, sig, &n, reinterpret_cast<const unsigned char*>(payload.data()), payload.size()) == 1;
  EVP_MD_CTX_free(c);
  if (!ok) throw std::runtime_error("firma");
  // The signature covers the raw payload bytes, not their Base64 text. Its 64 bytes become 86
  // characters after the dot.
  return texto::codificar_base64(payload, texto::Alfabeto::url, false) + "." +
         texto::codificar_base64(std::string_view(reinterpret_cast<char*>(sig), n), texto::Alfabeto::url, false);
}

nlohmann::ordered_json Firmante::anuncio(const nlohmann::ordered_json& carga,
                                         const nlohmann::ordered_json& extra) const {
  // The extra members go in first, so a "firma" among them is overwritten by the signature.
  nlohmann::ordered_json a = extra;
  a["firma"] = firmar(carga.dump());
  return a;
}

std::string sha256_hex(std::string_view datos) {
  unsigned char r[SHA256_DIGEST_LENGTH];
  SHA256(reinterpret_cast<const unsigned char*>(datos.data()), datos.size(), r);
  return texto::hex(r, sizeof r);
}

nlohmann::ordered_json carga_version(std::string_view version, std::string_view url, std::string_view sha256,
                                     long long tamano, bool obligatoria) {
  const auto ahora = std::chrono::duration_cast<std::chrono::seconds>(
                         std::chrono::system_clock::now().time_since_epoch())
                         .count();
  nlohmann::ordered_json c = {{"t", "act"},         {"version", version}, {"url", url},
                              {"sha256", sha256},   {"tamano", tamano},   {"vence", ahora + 3600}};
  if (obligatoria) c["obligatoria"] = true;
  return c;
}

void backend_con_version(ServidorFalso& be, const std::string& panel,
                         std::function<nlohmann::ordered_json()> anuncio) {
  be.responder("/functions/v1/servicio", [panel, anuncio = std::move(anuncio)](const Registro& r) {
    Guion g;
    g.tipo = "application/json";
    // With exceptions off, a malformed body gives a discarded value, which is not an object:
    // accion stays empty and the answer is {}.
    const auto q = nlohmann::json::parse(r.cuerpo, nullptr, false);
    const std::string accion = q.is_object() ? q.value("accion", "") : "";
    nlohmann::ordered_json resp = nlohmann::ordered_json::object();
    if (accion == "servidor") resp["servidor"] = panel;
    if (accion == "version") {
      auto a = anuncio ? anuncio() : nlohmann::ordered_json();
      if (!a.is_null()) resp["actualizacion"] = std::move(a);
    }
    g.cuerpo = resp.dump();
    return g;
  });
}

}  // namespace fakes
