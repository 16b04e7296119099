// Loose readings of JSON values that a TV sends, the way a dynamic language reads them: whole
// numbers from numbers or decimal text, truth from any non-empty value, text from any value.
#pragma once

#include <cstdint>
#include <string>

#include <nlohmann/json_fwd.hpp>

namespace valores {

// A number truncated toward zero, true/false as 1/0, or a text holding a decimal whole number
// (surrounding white space and a sign allowed). Throws std::invalid_argument for anything else
// (null, lists, objects, other texts, non-finite or out-of-range numbers).
int64_t entero(const nlohmann::ordered_json& v);
// A finite number, true/false as 1/0, or a text holding a finite decimal number. Throws
// std::invalid_argument otherwise.
double real(const nlohmann::ordered_json& v);
// False for null, false, 0, and empty texts, lists and objects.
bool verdad(const nlohmann::ordered_json& v);
// The member `k` of an object, or nothing (also when `o` is not an object).
const nlohmann::ordered_json* miembro(const nlohmann::ordered_json& o, const char* k);
// Texts as they are, null as "", true/false as "True"/"False", numbers and the rest as JSON.
std::string texto(const nlohmann::ordered_json& v);

}  // namespace valores
