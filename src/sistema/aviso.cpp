#include "sistema/aviso.h"

#include "texto/base64.h"
#include "texto/json.h"
#include "texto/unicode.h"
#include "sistema/instancia.h"

#include <cmath>
#include <nlohmann/json.hpp>

namespace aviso {

namespace {

using Json = nlohmann::ordered_json;

std::string como_texto(const Json& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_null()) return "";
  return v.dump();
}

// "f" as the notice counts it; nullopt when it is no whole number.
std::optional<long long> minutos(const Json* v) {
  if (!v || v->is_null()) return 0;
  if (v->is_boolean()) return v->get<bool>() ? 1 : 0;
  if (v->is_number_integer()) return v->get<long long>();
  if (v->is_number_unsigned()) return static_cast<long long>(std::min<unsigned long long>(v->get<unsigned long long>(), 1ull << 62));
  if (v->is_number_float()) {
    double d = v->get<double>();
    if (!std::isfinite(d)) return std::nullopt;
    return static_cast<long long>(std::trunc(std::max(-1e15, std::min(1e15, d))));
  }
  if (v->is_string()) {
    std::string s(texto::recortar(v->get<std::string>()));
    if (s.empty()) return 0;
    std::size_t i = (s[0] == '+' || s[0] == '-') ? 1 : 0;
    if (i == s.size() || s.size() - i > 15) return std::nullopt;
    for (std::size_t j = i; j < s.size(); ++j) {
      if (s[j] < '0' || s[j] > '9') return std::nullopt;
    }
    return std::stoll(s);
  }
  return std::nullopt;
}

}  // namespace

std::optional<DatosAviso> decodificar(std::string_view entrada) {
  try {
    std::string s(texto::recortar(entrada));
    s.append((4 - s.size() % 4) % 4, '=');
    auto bytes = texto::decodificar_base64(s, texto::Alfabeto::url);
    if (!bytes || !texto::utf8_valido(*bytes)) return std::nullopt;
    Json o = texto::leer_json(*bytes);
    if (!o.is_object()) return std::nullopt;
    DatosAviso d;
    if (auto it = o.find("ev"); it != o.end()) d.ev = como_texto(*it);
    if (texto::recortar(d.ev).empty()) return std::nullopt;
    if (auto it = o.find("h"); it != o.end()) d.h = std::string(texto::subcadena(como_texto(*it), 0, 5));
    if (auto it = o.find("k"); it != o.end()) d.k = como_texto(*it);
    auto it = o.find("f");
    auto f = minutos(it == o.end() ? nullptr : &*it);
    if (!f) return std::nullopt;
    d.f = std::max(0LL, *f);
    return d;
  } catch (...) {
    return std::nullopt;
  }
}

int main(const std::vector<std::string>& argv) {
  try {
    std::size_t i = 0;
    while (i < argv.size() && argv[i] != "--aviso") ++i;
    if (i + 1 >= argv.size()) return 1;
    auto datos = decodificar(argv[i + 1]);
    if (!datos) return 1;
    if (instancia::hay_app_abierta()) return 0;
    // The notice window is not built yet: the notice counts as shown and closed.
    return 0;
  } catch (...) {
    return 1;
  }
}

}  // namespace aviso
