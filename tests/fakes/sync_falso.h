// The vendor back end of profile sync for tests: the function "sincronizar" over HTTPS (the
// test CA) and its realtime channel (CanalFalso). It merges the documents of an account's
// devices as the client expects of it: change-set pairs by maximum, the newest position, the
// attributes of the newer attr_ts, the family block of the newer ts, removals and history by
// maximum. Every change of an account's document raises its version and rings "cambio" on
// the account's channel; switching on and off rings "activado" and "apagado". An account is
// known by its user name and the first proof it was seen with; another proof is refused with
// "posesion". Any thread.
#pragma once

#include "fakes/canal_falso.h"
#include "fakes/servidor_falso.h"

#include <memory>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace fakes {

class BackEndFalso {
 public:
  // With `timbre_tls`, its realtime channel is served over TLS (canal().ca_pem()).
  explicit BackEndFalso(bool timbre_tls = false);
  ~BackEndFalso();
  BackEndFalso(const BackEndFalso&) = delete;
  BackEndFalso& operator=(const BackEndFalso&) = delete;

  std::string url_sync() const;  // https://127.0.0.1:<port>/functions/v1/sincronizar
  std::string ca_pem() const;
  CanalFalso& canal();
  // Its HTTPS server, for the other functions of the same back end.
  ServidorFalso& servidor();
  static std::string nombre_canal(const std::string& usuario) { return "sync-" + usuario; }

  // The account's state as the back end keeps it.
  nlohmann::ordered_json documento(const std::string& usuario) const;
  bool activo(const std::string& usuario) const;
  long long version(const std::string& usuario) const;
  void poner_activo(const std::string& usuario, bool activo);
  // Another device's exchange (`equipo` its id): `doc` merged into the account's document as
  // that device's sync sends it, the version raised and "cambio" rung when it changed anything.
  void desde_otro_equipo(const std::string& usuario, const nlohmann::ordered_json& doc,
                         const std::string& equipo = "otro-equipo");
  // Every request body received, in order.
  std::vector<nlohmann::ordered_json> peticiones() const;

  // The merge of one device's document into the account's.
  static nlohmann::ordered_json fusionar(const nlohmann::ordered_json& cuenta, const nlohmann::ordered_json& entrante);

  struct Impl;

 private:
  std::unique_ptr<Impl> impl_;
};

}  // namespace fakes
