#include "reproduccion/variantes.h"

namespace variantes {

std::map<std::string, std::string> preferencias(const nlohmann::ordered_json& senal_pref, std::string_view perfil) {
  std::map<std::string, std::string> r;
  if (!senal_pref.is_object()) return r;
  for (auto it = senal_pref.begin(); it != senal_pref.end(); ++it) {
    const std::string& k = it.key();
    const auto barra = k.find('|');
    if (barra == std::string::npos || std::string_view(k).substr(0, barra) != perfil) continue;
    if (!it->is_string()) continue;
    r[k.substr(barra + 1)] = it->get<std::string>();
  }
  return r;
}

std::string clave_pref(std::string_view perfil, std::string_view clave_canal) {
  std::string r(perfil);
  r += '|';
  r += clave_canal;
  return r;
}

std::optional<std::size_t> alternativa(std::optional<Ronda>& ronda, const void* lista, const std::vector<std::string>& ids,
                                       const std::string& actual, const std::map<std::string, double>& caidos,
                                       double ahora) {
  if (ids.size() < 2) return std::nullopt;
  if (!ronda || ronda->lista != lista) ronda = Ronda{lista, {}};
  ronda->probados.insert(actual);
  for (std::size_t i = 0; i < ids.size(); ++i) {
    if (ronda->probados.count(ids[i])) continue;
    auto c = caidos.find(ids[i]);
    const double cuando = c == caidos.end() ? 0.0 : c->second;
    if (ahora - cuando < CAIDO_SEG) continue;
    return i;
  }
  return std::nullopt;
}

std::vector<Fila> filas_calidad(const std::vector<std::string>& ids, const std::vector<std::string>& tags,
                                std::string_view actual, std::string_view pref) {
  std::vector<Fila> r;
  for (std::size_t i = 0; i < ids.size(); ++i) {
    Fila f;
    const std::string tag = i < tags.size() && !tags[i].empty() ? tags[i] : "Normal";
    f.texto = tag + " · opción " + std::to_string(i + 1);
    if (!pref.empty() && ids[i] == pref) f.texto += "  ★ tu preferida";
    f.marca = ids[i] == actual;
    f.indice = i;
    r.push_back(std::move(f));
  }
  if (!pref.empty()) {
    Fila sep;
    sep.separador = true;
    r.push_back(sep);
    Fila m;
    m.texto = "Volver a la mejor calidad";
    m.mejor = true;
    r.push_back(m);
  }
  return r;
}

}  // namespace variantes
