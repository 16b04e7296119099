// The JSON values of the program's settings, lists and server answers: whether a value is set,
// its text, and an object's member. Any thread.
#pragma once

#include <string>
#include <string_view>

#include <nlohmann/json.hpp>

namespace app {

using Json = nlohmann::ordered_json;

// Whether a JSON value is set: present and not null, false, 0, "", [] or {}.
bool json_verdadero(const Json& v);
// The text of a JSON scalar: texts as they are, numbers in decimal, booleans "True"/"False".
std::string json_texto(const Json& v);
// The member `k` of an object; null when `m` is no object or has no such member.
const Json* miembro(const Json& m, std::string_view k);
// The member `k` of an object when it is a text; "" otherwise.
std::string texto_miembro(const Json& m, std::string_view k);

}  // namespace app
