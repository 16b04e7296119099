/*
 * Edits the settings document in place to clear one profile's history, to remove a profile's local
 * data and to note profiles removed or created. Lists are filtered by each entry's "acc" and maps
 * by their keys, where a profile's suffix ends the keys that belong to it. The last functions word
 * the question and the result shown for a cleared history.
 */
#include "catalogo/historial.h"

#include "app/config.h"
#include "catalogo/claves.h"
#include "perfiles/perfiles.h"
#include "perfiles/sync_perfiles.h"

#include <set>

#include <functional>

namespace catalogo {

namespace {

constexpr const char* PROGRESOS[] = {"progreso", "progreso_len", "progreso_ts"};

// An empty ending matches every string, so callers must keep an empty suffix away from it. The
// length test comes first because the subtraction would wrap around for a shorter string.
bool termina_en(std::string_view s, std::string_view fin) {
  return s.size() >= fin.size() && s.substr(s.size() - fin.size()) == fin;
}

// Each map of positions rebuilt without the keys `fuera` picks; a missing one becomes {}.
void quitar_progresos(app::CfgPerfil& cfg, const std::function<bool(const std::string&)>& fuera) {
  Json& d = cfg.doc();
  for (const char* nombre : PROGRESOS) {
    Json nuevo = Json::object();
    auto it = d.find(nombre);
    if (it != d.end() && it->is_object()) {
      for (auto e = it->begin(); e != it->end(); ++e) {
        if (!fuera(e.key())) nuevo[e.key()] = e.value();
      }
    }
    d[nombre] = std::move(nuevo);
  }
}

Json sin_entradas(const Json& lista, const std::function<bool(const Json&)>& fuera) {
  Json r = Json::array();
  if (!lista.is_array()) return r;
  for (const Json& e : lista) {
    if (!fuera(e)) r.push_back(e);
  }
  return r;
}

}  // namespace

void borrar_historial(app::CfgPerfil& cfg, std::string_view acc, std::string_view pid,
                      std::optional<std::int64_t> marca) {
  Json& d = cfg.doc();
  d["recientes"] = sin_entradas(d.value("recientes", Json()), [&](const Json& e) { return texto_de(e, "acc") == acc; });
  if (auto b = d.find("busquedas"); b != d.end() && b->is_object()) b->erase(std::string(acc));
  const std::string suf = perfiles::sufijo(pid);
  // With an empty suffix termina_en would pick every key, so this profile's positions are told by
  // having no '~' at all. With a suffix of "~p2", the key "7~p2" is dropped while "7" stays.
  if (suf.empty()) {
    quitar_progresos(cfg, [](const std::string& k) { return k.find('~') == std::string::npos; });
  } else {
    quitar_progresos(cfg, [&](const std::string& k) { return termina_en(k, suf); });
  }
  // Without marca, sync_hist is left as it was.
  if (marca) {
    Json& hist = d["sync_hist"];
    if (!hist.is_object()) hist = Json::object();
    hist[std::string(acc)] = *marca;
  }
}

void quitar_perfil_local(app::CfgPerfil& cfg, std::string_view pid) {
  // The filters below go by suffix, and an empty one would clear every profile's data.
  if (pid.empty()) return;
  Json& d = cfg.doc();
  const std::string suf = perfiles::sufijo(pid);
  d["perfiles"] = perfiles::a_json(perfiles::quitar(lista_perfiles(cfg), pid));
  auto suyo = [&](const Json& e) { return termina_en(texto_de(e, "acc"), suf); };
  // A missing list is written back as an empty array, while a missing map in the loop below stays
  // missing.
  for (const char* lista : {"favoritos", "recientes"}) d[lista] = sin_entradas(d.value(lista, Json()), suyo);
  quitar_progresos(cfg, [&](const std::string& k) { return termina_en(k, suf); });
  // Maps keyed by account key.
  for (const char* mapa : {"busquedas", "sync_fuera", "sync_hist"}) {
    auto m = d.find(mapa);
    if (m == d.end() || !m->is_object()) continue;
    Json nuevo = Json::object();
    for (auto e = m->begin(); e != m->end(); ++e) {
      if (!termina_en(e.key(), suf)) nuevo[e.key()] = e.value();
    }
    *m = std::move(nuevo);
  }
  // These boxes are keyed by the profile id itself, not by its suffix.
  if (auto cajas = d.find("por_perfil"); cajas != d.end() && cajas->is_object()) cajas->erase(std::string(pid));
}

void anotar_quitado(app::CfgPerfil& cfg, const perfiles::RegistroPerfil& p, std::int64_t ahora_ms) {
  Json& d = cfg.doc();
  const std::string k = sync_perfiles::clave(p);
  std::set<std::string> quitados;
  if (auto q = d.find("sync_quitados"); q != d.end() && q->is_array()) {
    for (const Json& e : *q) quitados.insert(sync_perfiles::texto_de(e));
  }
  // The set holds a key once however often the profile is removed, while sync_borrados keeps the
  // latest name and time for it.
  quitados.insert(k);
  d["sync_quitados"] = Json(quitados);
  Json& borrados = d["sync_borrados"];
  if (!borrados.is_object()) borrados = Json::object();
  borrados[k] = Json::array({p.nombre, ahora_ms});
}

void anotar_creado(app::CfgPerfil& cfg, const perfiles::RegistroPerfil& p, std::int64_t ahora_ms) {
  Json& d = cfg.doc();
  const std::string k = sync_perfiles::clave(p);
  Json& creados = d["sync_creados"];
  if (!creados.is_object()) creados = Json::object();
  creados[k] = ahora_ms;
  // Takes the key back out of sync_quitados, where anotar_quitado puts it; its sync_borrados entry
  // stays beside the new sync_creados time.
  Json quedan = Json::array();
  if (auto q = d.find("sync_quitados"); q != d.end() && q->is_array()) {
    for (const Json& e : *q) {
      if (sync_perfiles::texto_de(e) != k) quedan.push_back(e);
    }
  }
  d["sync_quitados"] = std::move(quedan);
}

std::string lugar_historial(bool sync_on) { return sync_on ? "en todos tus equipos" : "en este equipo"; }

std::string pregunta_borrar_historial(std::string_view nombre, bool sync_on) {
  return "Se borra lo que vio " + std::string(nombre) + " (Seguir viendo y canales recientes) " +
         lugar_historial(sync_on) + ".\n\nNo se puede deshacer.";
}

// For the name "P" with sync off this gives "Historial de P borrado en este equipo."
std::string estado_historial_borrado(std::string_view nombre, bool sync_on) {
  return "Historial de " + std::string(nombre) + " borrado " + lugar_historial(sync_on) + ".";
}

}  // namespace catalogo
