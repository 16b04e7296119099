// Reading helpers shared by the statistics readers (not for other modules).
#pragma once

#include <optional>
#include <string>
#include <string_view>

#include "deportes/estadisticas.h"
#include "deportes/json_suelto.h"

namespace estadisticas::lectura {

using deportes::suelto::lista;
using deportes::suelto::miembro;
using deportes::suelto::o_vacio;
using deportes::suelto::texto_de;
using deportes::suelto::vacio;

// A text of ASCII digits only, short enough that sums of such numbers cannot overflow.
std::optional<Entero> digitos(std::string_view s);
// The first element of a list as an object, or an empty object.
const Json* primero(const Json* lista_json);
// Percent-encoding of UTF-8 bytes: letters, digits, "-._~" and `seguros` stay.
std::string cita(std::string_view s, std::string_view seguros = {});

}  // namespace estadisticas::lectura
