// Small pure readers of Xtream answers: guide titles, entry ids and the episodes of a series.
// Any thread.
#pragma once

#include "app/json_valor.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace xtream {

using Json = app::Json;

// A guide title sent in Base64 (with or without its padding) decoded, when it decodes to
// printable UTF-8; otherwise the title as received, trimmed.
std::string decodificar_epg(std::string_view t);

// The display title of an episode from its raw title and number (the catalogue's cleaner).
using LimpiaEpisodio = std::function<std::string(std::string_view titulo, const Json& numero)>;

// The id of a panel's entry in one form, so that 12, 12.0, "12" and " 012 " name the same
// entry: a whole number from 0 to 10^18 - 1 (or a text of such digits, blanks and tabs around
// it allowed), written in decimal. Nothing for anything else: fractions, signs, other texts,
// booleans, null, maps and lists. The overloads are the cases of a JSON value.
std::optional<std::string> id_xtream(const Json& v);
std::optional<std::string> id_xtream_entero(unsigned long long n);
std::optional<std::string> id_xtream_real(double d);
std::optional<std::string> id_xtream_texto(std::string_view s);

// One season of a get_series_info answer as episode rows ("t" "ep", "id", "n", "k", "ext",
// "icon", "badge", "cid", "sub", "plot", "dur_s", "sid", "sn"). Episodes without a usable id
// (id_xtream) are left out, one by one.
Json ep_filas(const LimpiaEpisodio& limpio, const Json& num, const Json& lista_api, std::string_view cid = "",
              std::string_view icono = "", std::string_view sid = "", std::string_view sn = "");

// The seasons of a get_series_info answer, sorted by their number (keys that are not all
// digits count as 0; ties keep their order).
std::vector<std::pair<std::string, Json>> temporadas_de(const Json& data);

}  // namespace xtream
