/*
 * Filters stored marks by expiry against the caller's clock, with both JSON map types going
 * through one template so their rules cannot drift apart.
 */
#include "catalogo/caratulas_rotas.h"

#include <nlohmann/json.hpp>

namespace caratulas_rotas {

bool no_existe(long codigo) { return codigo == 404 || codigo == 410; }

namespace {

template <class Json>
std::unordered_map<std::string, double> vigentes_de(const Json& datos, double ahora) {
  std::unordered_map<std::string, double> out;
  // Without this, items() would walk an array too, giving its indexes "0", "1" as addresses.
  if (!datos.is_object()) return out;
  for (const auto& [url, vence] : datos.items()) {
    if (url.empty() || !vence.is_number()) continue;  // booleans are not numbers here
    const double t = vence.template get<double>();
    // Strictly later: with `ahora` 1000, an expiry of 1000 is dropped and 1001 stays.
    if (t > ahora) out.emplace(url, t);
  }
  return out;
}

}  // namespace

std::unordered_map<std::string, double> vigentes(const nlohmann::json& datos, double ahora) {
  return vigentes_de(datos, ahora);
}

std::unordered_map<std::string, double> vigentes(const nlohmann::ordered_json& datos, double ahora) {
  return vigentes_de(datos, ahora);
}

}  // namespace caratulas_rotas
