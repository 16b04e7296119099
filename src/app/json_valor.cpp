#include "app/json_valor.h"

#include "texto/json.h"

namespace app {

bool json_verdadero(const Json& v) {
  if (v.is_null()) return false;
  if (v.is_boolean()) return v.get<bool>();
  if (v.is_number_integer()) return v.get<long long>() != 0;
  if (v.is_number_unsigned()) return v.get<unsigned long long>() != 0;
  if (v.is_number_float()) return v.get<double>() != 0.0;
  if (v.is_string()) return !v.get_ref<const std::string&>().empty();
  if (v.is_array() || v.is_object()) return !v.empty();
  return true;
}

std::string json_texto(const Json& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_boolean()) return v.get<bool>() ? "True" : "False";
  if (v.is_null()) return "None";
  return texto::escribir_json(v);
}

std::string texto_miembro(const Json& m, std::string_view k) {
  const Json* v = miembro(m, k);
  return v && v->is_string() ? v->get<std::string>() : std::string();
}

const Json* miembro(const Json& m, std::string_view k) {
  if (!m.is_object()) return nullptr;
  auto it = m.find(k);
  return it == m.end() ? nullptr : &*it;
}

}  // namespace app
