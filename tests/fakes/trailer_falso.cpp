/*
 * Keeps one script of answers per "title|type" key and serves it through a handler registered on
 * the given server. The handler holds `this`, so the object must outlive the requests that server
 * still takes.
 */
#include "fakes/trailer_falso.h"

#include <nlohmann/json.hpp>

namespace fakes {

TrailerFalso::TrailerFalso(ServidorFalso& be) {
  be.responder(RUTA, [this](const Registro& r) { return responder(r); });
}

void TrailerFalso::ids(const std::string& titulo, const std::string& tipo, std::vector<std::string> ids) {
  std::lock_guard l(m_);
  guion_[titulo + "|" + tipo] = std::move(ids);
  servidas_.erase(titulo + "|" + tipo);
}

void TrailerFalso::estado(int e) {
  std::lock_guard l(m_);
  estado_ = e;
}

void TrailerFalso::cuerpo_crudo(std::optional<std::string> cuerpo) {
  std::lock_guard l(m_);
  crudo_ = std::move(cuerpo);
}

std::vector<red::Parametros> TrailerFalso::consultas() const {
  std::lock_guard l(m_);
  return consultas_;
}

Guion TrailerFalso::responder(const Registro& r) {
  std::lock_guard l(m_);
  consultas_.push_back(r.consulta);
  Guion g;
  g.tipo = "application/json";
  g.estado = estado_;
  const std::string k = r.parametro("t") + "|" + r.parametro("tipo");
  const auto f = guion_.find(k);
  if (crudo_) {
    g.cuerpo = *crudo_;
  } else if (f == guion_.end() || f->second.empty()) {
    // An unscripted title turns the default 200 into 404, but a status set by estado(), such as
    // 503, is kept.
    g.estado = estado_ == 200 ? 404 : estado_;
    g.cuerpo = "{}";
  } else {
    // A new key starts at 0 and ids() erases it, so a new script begins at its first answer: {a,
    // b} gives a, b, b.
    std::size_t& i = servidas_[k];
    const std::string& id = f->second[std::min(i, f->second.size() - 1)];
    ++i;
    g.cuerpo = id.empty() ? "{}" : nlohmann::json({{"id", id}}).dump();
  }
  return g;
}

}  // namespace fakes
