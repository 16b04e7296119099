// The publisher's side of an update for tests: an Ed25519 key pair made at test time (the
// key `openssl genpkey -algorithm ed25519` makes), announcements signed with it, and the
// vendor back end's service function answering sign-in's server lookup and the update
// announcement request {"accion": "version"}.
#pragma once

#include "fakes/servidor_falso.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace fakes {

class Firmante {
 public:
  Firmante();
  ~Firmante();
  Firmante(const Firmante&) = delete;
  Firmante& operator=(const Firmante&) = delete;

  // The public half, standard Base64 of its 32 bytes (the setting "clave_act").
  std::string clave_publica() const;
  // base64url(payload) "." base64url(signature), without padding.
  std::string firmar(std::string_view payload) const;
  // The announcement {"firma": ...} over the JSON text of `carga`, plus `extra` members.
  nlohmann::ordered_json anuncio(const nlohmann::ordered_json& carga,
                                 const nlohmann::ordered_json& extra = nlohmann::ordered_json::object()) const;

 private:
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

// The signed payload of a version: t "act", the given fields, an expiry an hour away.
nlohmann::ordered_json carga_version(std::string_view version, std::string_view url, std::string_view sha256,
                                     long long tamano, bool obligatoria = false);

// The SHA-256 of an installer's bytes in hex, as an announcement names it.
std::string sha256_hex(std::string_view datos);

// The service function of `be`: "servidor" answers `panel`, "version" answers
// {"actualizacion": anuncio()} (nothing when anuncio returns null), anything else {}.
void backend_con_version(ServidorFalso& be, const std::string& panel,
                         std::function<nlohmann::ordered_json()> anuncio);

}  // namespace fakes
