/*
 * Scripts and answers meet in one map: the setters store a JSON answer under a key built from the
 * lookup's kind and fields, and the handler registered on the server rebuilds that key from each
 * request's query. The status, delay and `ok` switches are atomics applied to whatever the map
 * gave.
 */
#include "fakes/ficha_falsa.h"

namespace fakes {

FichaFalsa::FichaFalsa(ServidorFalso& be) {
  be.responder(RUTA, [this](const Registro& r) { return responder(r); });
}

void FichaFalsa::tarjeta(const std::string& titulo, const std::string& tipo, nlohmann::json respuesta) {
  std::lock_guard l(m_);
  guion_["t|" + titulo + "|" + tipo] = std::move(respuesta);
}

void FichaFalsa::persona(const std::string& nombre, const std::string& rol, nlohmann::json titulos, bool serie) {
  std::lock_guard l(m_);
  guion_["p|" + nombre + "|" + rol + (serie ? "|tv" : "")] = {{"ok", true}, {"titulos", std::move(titulos)}};
}

void FichaFalsa::alias(const std::string& consulta, nlohmann::json nombres) {
  std::lock_guard l(m_);
  guion_["a|" + consulta] = {{"ok", true}, {"nombres", std::move(nombres)}};
}

std::vector<red::Parametros> FichaFalsa::consultas() const {
  std::lock_guard l(m_);
  return consultas_;
}

Guion FichaFalsa::responder(const Registro& r) {
  ++pedidas_;
  std::string k;
  // The first field present decides the kind, so a request with both `alias` and `persona` counts
  // as an alias. For persona=Ana, rol=actor, tipo=tv the key is "p|Ana|actor|tv".
  if (!r.parametro("alias").empty()) k = "a|" + r.parametro("alias");
  else if (!r.parametro("persona").empty())
    k = "p|" + r.parametro("persona") + "|" + r.parametro("rol") +
        (r.parametro("tipo") == "tv" ? "|tv" : "");
  else k = "t|" + r.parametro("t") + "|" + r.parametro("tipo");
  nlohmann::json j = {{"ok", true}};
  {
    std::lock_guard l(m_);
    consultas_.push_back(r.consulta);
    if (auto f = guion_.find(k); f != guion_.end()) j = f->second;
  }
  // Set after the lookup, so it overrides scripted answers too.
  if (ok_falso_) j["ok"] = false;
  Guion g;
  g.estado = estado_;
  g.tipo = "application/json";
  g.cuerpo = j.dump();
  g.demora = std::chrono::milliseconds(demora_ms_.load());
  return g;
}

}  // namespace fakes
