// The vendor back end's `ficha` function for tests, on a ServidorFalso: scripted cards (by
// title and type as sent), a person's works (by name, role and type) and other names (by the
// search text), with `ok` false, an HTTP status, a delay or silence for every answer, and a
// count of the requests. Anything not scripted answers {"ok": true} without data. Any thread.
#pragma once

#include "fakes/servidor_falso.h"

#include <atomic>
#include <chrono>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace fakes {

class FichaFalsa {
 public:
  static constexpr const char* RUTA = "/functions/v1/ficha";
  explicit FichaFalsa(ServidorFalso& be);

  // tipo: "movie" or "tv".
  void tarjeta(const std::string& titulo, const std::string& tipo, nlohmann::json respuesta);
  // rol: "actor" or "director"; titulos: the works as the back end lists them.
  void persona(const std::string& nombre, const std::string& rol, nlohmann::json titulos, bool serie = false);
  void alias(const std::string& consulta, nlohmann::json nombres);

  // What every answer does from now on.
  void estado(int e) { estado_ = e; }
  void demora(std::chrono::milliseconds d) { demora_ms_ = static_cast<int>(d.count()); }
  void ok_falso(bool si) { ok_falso_ = si; }

  int pedidas() const { return pedidas_; }
  std::vector<red::Parametros> consultas() const;

 private:
  Guion responder(const Registro& r);
  mutable std::mutex m_;
  std::map<std::string, nlohmann::json> guion_;  // guarded by m_
  std::vector<red::Parametros> consultas_;       // guarded by m_
  std::atomic<int> estado_{200}, demora_ms_{0}, pedidas_{0};
  std::atomic<bool> ok_falso_{false};
};

}  // namespace fakes
