#include "catalogo/item.h"

#include <cmath>
#include <limits>

#include <nlohmann/json.hpp>

#include "texto/json.h"

namespace catalogo {

namespace {

std::string texto_de(const nlohmann::json& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_number_float()) return texto::escribir_json(v);
  if (v.is_number()) return v.dump();
  return {};
}

std::int64_t entero_de(const nlohmann::json& v) {
  if (v.is_number_integer()) return v.get<std::int64_t>();
  if (v.is_number_float()) {
    const double d = v.get<double>();
    if (!std::isfinite(d)) return 0;
    if (d >= 9.2e18 || d <= -9.2e18) return 0;
    return static_cast<std::int64_t>(d);
  }
  if (v.is_string()) {
    const std::string s = v.get<std::string>();
    std::int64_t n = 0;
    try {
      std::size_t fin = 0;
      n = std::stoll(s, &fin);
      if (fin != s.size()) return 0;
    } catch (const std::exception&) {
      return 0;
    }
    return n;
  }
  return 0;
}

}  // namespace

nlohmann::json a_json(const ItemCatalogo& it) {
  nlohmann::json j = nlohmann::json::object();
  j["t"] = it.t;
  j["id"] = it.id;
  j["n"] = it.n;
  j["k"] = it.k;
  j["icon"] = it.icon;
  j["cid"] = it.cid;
  j["ext"] = it.ext;
  j["r"] = it.r;
  if (it.r_num) {
    const nlohmann::json num = texto::leer_json_o_nada(it.r);
    if (num.is_number()) j["r"] = num;
  }
  j["add"] = it.add;
  return j;
}

ItemCatalogo item_de_json(const nlohmann::json& j) {
  ItemCatalogo it;
  if (!j.is_object()) return it;
  auto campo = [&](const char* clave) -> const nlohmann::json& {
    static const nlohmann::json nulo;
    auto p = j.find(clave);
    return p == j.end() ? nulo : *p;
  };
  it.t = texto_de(campo("t"));
  it.id = texto_de(campo("id"));
  it.n = texto_de(campo("n"));
  it.k = texto_de(campo("k"));
  it.icon = texto_de(campo("icon"));
  it.cid = texto_de(campo("cid"));
  it.ext = texto_de(campo("ext"));
  const auto& r = campo("r");
  it.r = texto_de(r);
  it.r_num = r.is_number();
  it.add = entero_de(campo("add"));
  // Episodes kept by the recents carry their series.
  it.sid = texto_de(campo("sid"));
  it.sn = texto_de(campo("sn"));
  return it;
}

}  // namespace catalogo
