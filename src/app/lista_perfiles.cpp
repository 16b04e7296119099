#include "app/lista_perfiles.h"

#include "app/json_valor.h"
#include "texto/unicode.h"

#include <algorithm>
#include <set>
#include <string_view>

namespace app {

using Json = nlohmann::ordered_json;

namespace {

bool id_valido(std::string_view pid) {
  if (pid.size() < 2 || pid.size() > 3 || pid[0] != 'p') return false;
  return std::all_of(pid.begin() + 1, pid.end(), [](char c) { return c >= '0' && c <= '9'; });
}

}  // namespace

std::string limpiar_nombre_perfil(const Json& s) {
  if (!json_verdadero(s)) return {};
  std::string txt = json_texto(s);
  std::string unido;
  for (std::string_view p : texto::palabras(txt)) {
    if (!unido.empty()) unido += ' ';
    unido.append(p);
  }
  return std::string(texto::recortar(texto::subcadena(unido, 0, LARGO_NOMBRE_PERFIL)));
}

std::vector<PerfilGuardado> perfiles_guardados(const Json& lista) {
  std::vector<PerfilGuardado> r;
  std::set<std::string> vistos;
  if (lista.is_array()) {
    for (const Json& e : lista) {
      if (!e.is_object()) continue;
      auto id = e.find("id");
      if (id != e.end() && !id->is_string()) continue;
      std::string pid = id != e.end() ? id->get<std::string>() : std::string();
      auto nom = e.find("nombre");
      std::string nombre = nom != e.end() ? limpiar_nombre_perfil(*nom) : std::string();
      if (nombre.empty() && pid.empty()) nombre = "Principal";
      if (nombre.empty() || vistos.count(pid)) continue;
      if (!pid.empty() && !id_valido(pid)) continue;
      vistos.insert(pid);
      r.push_back({&e, std::move(pid), std::move(nombre)});
    }
  }
  if (!vistos.count("")) r.insert(r.begin(), PerfilGuardado{nullptr, "", "Principal"});
  std::stable_partition(r.begin(), r.end(), [](const PerfilGuardado& p) { return p.id.empty(); });
  if (r.size() > MAX_PERFILES) r.resize(MAX_PERFILES);
  return r;
}

std::string perfil_actual(const Json& doc) {
  if (!doc.is_object()) return {};
  auto v = doc.find("perfil");
  if (v == doc.end() || !v->is_string() || v->get_ref<const std::string&>().empty()) return {};
  const std::string& pid = v->get_ref<const std::string&>();
  auto lista = doc.find("perfiles");
  if (lista == doc.end()) return {};
  for (const PerfilGuardado& p : perfiles_guardados(*lista)) {
    if (p.id == pid) return pid;
  }
  return {};
}

}  // namespace app
