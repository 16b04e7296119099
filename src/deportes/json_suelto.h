// Reading outside JSON the forgiving way the sports readers need: absent, null, empty and
// zero values count as missing; a member asked of something that is not an object is an
// answer of the wrong shape (FormaInvalida), which drops what is being read.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace deportes::suelto {

using Json = nlohmann::json;

class FormaInvalida : public std::runtime_error {
 public:
  FormaInvalida() : std::runtime_error("respuesta con forma inesperada") {}
};

// Missing: absent, null, false, 0, "", [] and {}.
bool vacio(const Json* v);

// The member `k` of `o` (nullptr when absent); FormaInvalida when `o` is not an object.
// A missing `o` counts as an empty object.
const Json* miembro(const Json* o, std::string_view k);

// `v` when not missing, else an empty object (for chains such as `team` then `logo`).
const Json* o_vacio(const Json* v);

// The text form: strings as they are, numbers in their shortest decimal form, booleans "True" and
// "False", missing values (null included) empty.
std::string texto_de(const Json* v);

// The elements of a list; a missing value gives none; anything else that is not a list is an
// answer of the wrong shape.
std::vector<const Json*> lista(const Json* v);

}  // namespace deportes::suelto
