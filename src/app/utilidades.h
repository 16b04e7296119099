// Small pure helpers over Xtream answers and the program's own lists. Any thread.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

namespace app {

using Json = nlohmann::ordered_json;

// A guide title sent in Base64 (with or without its padding) decoded, when it decodes to
// printable UTF-8; otherwise the title as received, trimmed.
std::string decodificar_epg(std::string_view t);

// The first `tope` entries of each account key ("acc") of a recents list, in order.
Json recortar_por_cuenta(const Json& lista, long long tope);

// The items of the same type ("t") as `it`.
Json mismo_tipo(const Json& items, const Json& it);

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

// Whether a channel looks like a radio station by its name and category.
bool parece_radio(std::string_view nombre, std::string_view categoria = "");

// Whether an end reported for a film or episode is its real end: under 30 s left, or the
// position past 0.97. An absent value that must be compared gives false.
bool vod_fin_real(std::optional<double> longitud, std::optional<double> tiempo,
                  std::optional<double> posicion = std::nullopt);

// Whether a JSON value is set: present and not null, false, 0, "", [] or {}.
bool json_verdadero(const Json& v);
// The text of a JSON scalar: texts as they are, numbers in decimal, booleans "True"/"False".
std::string json_texto(const Json& v);

}  // namespace app
