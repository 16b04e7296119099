// The state of a match. The scoreboard's words for it ("pre", "in", "post") are read once
// where its answers are read, and written back only where a file or a peer needs the word.
#pragma once

#include <string_view>

namespace deportes {

enum class EstadoPartido { ninguno, pre, in, post };
// Exactly "pre", "in" or "post"; anything else (other case included) is none.
EstadoPartido estado_de(std::string_view s);
std::string_view nombre(EstadoPartido e);  // "pre", "in", "post" or ""

}  // namespace deportes
