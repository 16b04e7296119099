/*
 * Resolves each settings access against two levels of one JSON document: a personal key is sought
 * first in the current profile's box, then at the top level. _caja works out the box anew on each
 * call, so a change of profile shows at the next access. References returned by at and setdefault
 * point into the document; ordered_json keeps its members in a vector, so adding or erasing keys
 * can invalidate them.
 */
#include "app/config.h"

#include "app/json_valor.h"
#include "app/lista_perfiles.h"

#include <algorithm>
#include <stdexcept>

namespace app {

namespace {

std::out_of_range falta(std::string_view clave) {
  return std::out_of_range("clave no encontrada: " + std::string(clave));
}

}  // namespace

bool CfgPerfil::personal(std::string_view clave) {
  return std::find(PERSONALES.begin(), PERSONALES.end(), clave) != PERSONALES.end();
}

CfgPerfil::CfgPerfil(Json doc) : doc_(doc.is_object() ? std::move(doc) : Json::object()) {}

std::string CfgPerfil::perfil_id() const { return perfil_actual(doc_); }

std::string CfgPerfil::clave_caja() const {
  std::string pid = perfil_id();
  return pid.empty() ? "_" : pid;
}

const CfgPerfil::Json* CfgPerfil::_caja() const {
  auto pp = doc_.find("por_perfil");
  if (pp == doc_.end() || !pp->is_object()) return nullptr;
  auto c = pp->find(clave_caja());
  // An entry that is not a map counts as no box.
  if (c == pp->end() || !c->is_object()) return nullptr;
  return &*c;
}

CfgPerfil::Json* CfgPerfil::_caja(bool crear) {
  if (!crear) return const_cast<Json*>(std::as_const(*this)._caja());
  std::string k = clave_caja();
  // operator[] adds a missing key as null, which the test below turns into an object; a value of
  // any other type is replaced too.
  Json& pp = doc_["por_perfil"];
  if (!pp.is_object()) pp = Json::object();
  Json& caja = pp[k];
  if (!caja.is_object()) caja = Json::object();
  return &caja;
}

const CfgPerfil::Json& CfgPerfil::at(std::string_view clave) const {
  if (personal(clave)) {
    if (const Json* c = _caja()) {
      auto it = c->find(clave);
      // A null stored in the box counts as held and hides the top-level value.
      if (it != c->end()) return *it;
    }
  }
  auto it = doc_.find(clave);
  if (it == doc_.end()) throw falta(clave);
  return *it;
}

CfgPerfil::Json& CfgPerfil::at(std::string_view clave) {
  return const_cast<Json&>(std::as_const(*this).at(clave));
}

// Returns a copy; the default stands in only for a missing key, so a stored null comes back as
// null.
CfgPerfil::Json CfgPerfil::get(std::string_view clave, Json defecto) const {
  try {
    return at(clave);
  } catch (const std::out_of_range&) {
    return defecto;
  }
}

void CfgPerfil::set(std::string_view clave, Json valor) {
  if (personal(clave)) {
    (*_caja(true))[std::string(clave)] = std::move(valor);
  } else {
    doc_[std::string(clave)] = std::move(valor);
  }
}

bool CfgPerfil::contains(std::string_view clave) const {
  if (personal(clave)) {
    if (const Json* c = _caja(); c && c->contains(clave)) return true;
  }
  return doc_.contains(clave);
}

// A personal key held only at the top level is not copied into the box: the reference is then to
// the household's value, and a change through it reaches every profile without its own.
CfgPerfil::Json& CfgPerfil::setdefault(std::string_view clave, Json defecto) {
  if (!contains(clave)) set(clave, std::move(defecto));
  return at(clave);
}

CfgPerfil::Json CfgPerfil::pop(std::string_view clave) {
  if (personal(clave)) {
    // Only one level is removed: once "sonidos" leaves the box, a top-level "sonidos" shows
    // through again.
    if (Json* c = _caja(false)) {
      auto it = c->find(clave);
      if (it != c->end()) {
        Json v = std::move(*it);
        c->erase(it);
        return v;
      }
    }
  }
  auto it = doc_.find(clave);
  if (it == doc_.end()) throw falta(clave);
  Json v = std::move(*it);
  doc_.erase(it);
  return v;
}

CfgPerfil::Json CfgPerfil::pop(std::string_view clave, Json defecto) {
  try {
    return pop(clave);
  } catch (const std::out_of_range&) {
    return defecto;
  }
}

bool CfgPerfil::migrar_recordatorios() {
  auto it = doc_.find("recordatorios");
  if (it == doc_.end() || it->is_null()) return false;
  // Taken out and erased before por_perfil is looked up, since erasing shifts the later members
  // and would spoil a reference to them.
  Json viejo = std::move(*it);
  doc_.erase(it);
  Json& pp = doc_["por_perfil"];
  if (!pp.is_object()) pp = Json::object();
  Json& caja = pp["_"];
  if (!caja.is_object()) caja = Json::object();
  // A list already in the box wins and the old one is dropped, as is an old value that is not a
  // list; the result is still true because the document changed.
  if (!caja.contains("recordatorios") && viejo.is_array()) caja["recordatorios"] = std::move(viejo);
  return true;
}

}  // namespace app
