/*
 * Gives the sports readers pointer-based access to JSON, with vacio deciding what counts as
 * missing before the other accessors check the shape.
 */
#include "deportes/json_suelto.h"

#include "texto/json.h"

namespace deportes::suelto {

bool vacio(const Json* v) {
  if (!v || v->is_null()) return true;
  if (v->is_boolean()) return !v->get<bool>();
  if (v->is_number_integer()) return v->get<std::int64_t>() == 0;
  if (v->is_number_unsigned()) return v->get<std::uint64_t>() == 0;
  if (v->is_number_float()) return v->get<double>() == 0.0;
  if (v->is_string()) return v->get_ref<const std::string&>().empty();
  return v->empty();  // lists and objects
}

const Json* miembro(const Json* o, std::string_view k) {
  // Tested before the type, so an empty list or "" gives nullptr, while a non-empty list throws.
  if (vacio(o)) return nullptr;
  if (!o->is_object()) throw FormaInvalida();
  const auto it = o->find(k);
  return it == o->end() ? nullptr : &*it;
}

const Json* o_vacio(const Json* v) {
  // Static, so the returned pointer outlives the call.
  static const Json vacio_obj = Json::object();
  return vacio(v) ? &vacio_obj : v;
}

std::string texto_de(const Json* v) {
  if (!v || v->is_null()) return {};
  if (v->is_string()) return v->get<std::string>();
  if (v->is_boolean()) return v->get<bool>() ? "True" : "False";
  return texto::escribir_json(*v);
}

std::vector<const Json*> lista(const Json* v) {
  std::vector<const Json*> r;
  if (vacio(v)) return r;
  if (!v->is_array()) throw FormaInvalida();
  // The pointers refer into `v` and last only while that document is alive and unchanged.
  for (const auto& x : *v) r.push_back(&x);
  return r;
}

}  // namespace deportes::suelto
