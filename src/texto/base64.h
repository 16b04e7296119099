// Base64 of RFC 4648, with a lenient and a strict decoder.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace texto {

enum class Alfabeto {
  estandar,  // "+" and "/"
  url,       // "-" and "_"
};

std::string codificar_base64(std::string_view bytes, Alfabeto alfabeto = Alfabeto::estandar,
                             bool relleno = true);

// Decodes Base64 text; nullopt when it does not decode. Bits left over in the last group are
// ignored.
// - estricto false: characters outside the alphabet
//   are skipped; the data must end in a complete group or a complete "=" padding; data
//   after the padding is ignored. The URL alphabet also accepts "+" and "/".
// - estricto true: only alphabet characters and the final padding; no
//   leading, excess or interrupted "=", nothing after the padding.
// - completar true first appends "=" until the length is a multiple of 4, for senders that
//   leave the padding out.
std::optional<std::string> decodificar_base64(std::string_view texto, Alfabeto alfabeto = Alfabeto::estandar,
                                              bool estricto = false, bool completar = false);

}  // namespace texto
