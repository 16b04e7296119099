// The vendor back end's `trailer` function for tests, on a ServidorFalso: a list of answers by
// title and type (as sent), served in turn (the last one repeats), an HTTP status or a body
// that is not JSON for every answer, and the queries it got. Titles without a script answer
// 404 with {}. Any thread.
#pragma once

#include "fakes/servidor_falso.h"

#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <vector>

namespace fakes {

class TrailerFalso {
 public:
  static constexpr const char* RUTA = "/functions/v1/trailer";
  explicit TrailerFalso(ServidorFalso& be);

  // ids: the ids answered in turn; "" answers {} (nothing found).
  void ids(const std::string& titulo, const std::string& tipo, std::vector<std::string> ids);
  // From now on every answer has this status (200 unless set) or this raw body.
  void estado(int e);
  void cuerpo_crudo(std::optional<std::string> cuerpo);

  std::vector<red::Parametros> consultas() const;

 private:
  Guion responder(const Registro& r);
  mutable std::mutex m_;
  std::map<std::string, std::vector<std::string>> guion_;  // guarded by m_
  std::map<std::string, std::size_t> servidas_;            // guarded by m_
  std::vector<red::Parametros> consultas_;                 // guarded by m_
  int estado_ = 200;                                       // guarded by m_
  std::optional<std::string> crudo_;                       // guarded by m_
};

}  // namespace fakes
