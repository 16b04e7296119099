// The vendor back end's `ficha` function, as far as the catalogue search uses it: other names
// of a film or series for a search text the catalogue does not match. Only the search text is
// sent. Blocking; background threads only.
#pragma once

#include <chrono>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace ficha_extra {

// The function under the back end's address (the setting app::BACKEND).
std::string URL_FICHA();

struct Tiempos {
  std::chrono::milliseconds conexion{5'000};
  std::chrono::milliseconds lectura{8'000};
};

inline constexpr std::size_t MAX_NOMBRES = 10;

// The names an answer gives for a query (already normalised with cartelera::norm): the texts
// of `nombres`, trimmed, without non-texts, empty ones, repeats and those equal to the query
// once normalised, at most MAX_NOMBRES; and whether to remember them (not when `ok` is false).
// Nothing for an answer that is not a JSON object with a list `nombres`.
std::optional<std::pair<std::vector<std::string>, bool>> nombres_de_respuesta(std::string_view cuerpo,
                                                                               std::string_view consulta_norm);

// The other names of `consulta`: none for a text under 3 characters once normalised; an answer
// remembered for that normalised text (for the run) at once; otherwise one GET with
// `alias` = the text trimmed and cut to 80 characters. At most two requests of this module
// run at a time. Any failure gives no names. Never throws.
std::vector<std::string> alias(std::string_view consulta, const std::string& url = URL_FICHA(),
                               const Tiempos& tiempos = {});

// Forgets the remembered answers (tests).
void olvidar();

}  // namespace ficha_extra
