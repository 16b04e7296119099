// One entry of a catalogue section (a live channel, a film or a series), as every list, card,
// queue and store of the program passes it around. Records are published in immutable lists
// (std::shared_ptr<const std::vector<ItemCatalogo>>) and referred to by pointer, so the
// identity of a record means "the same entry".
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

struct ItemCatalogo {
  std::string t;     // "live", "vod", "series" (other records: "ep")
  std::string id;    // text form of the server's id
  std::string n;     // name, "Sin nombre" when the server sent none
  std::string k;     // n case-folded
  std::string icon;  // picture address as sent, or empty
  std::string cid;   // category id, or empty
  std::string ext;   // container extension, or empty
  std::string r;     // rating as sent: the text, or a number's text form when r_num
  bool r_num = false;
  std::int64_t add = 0;  // time added, epoch seconds
  // Episodes only: series id and name, the sub line ("T2 · E7 · …") and the length in
  // seconds as the series answer gave it (0 when none).
  std::string sid, sn, sub;
  std::int64_t dur_s = 0;

  bool operator==(const ItemCatalogo&) const = default;
};

// A film or an episode: a title with a length, a resume point and an end.
inline bool es_pelicula(const ItemCatalogo& it) { return it.t == "vod" || it.t == "ep"; }

using ListaItems = std::shared_ptr<const std::vector<ItemCatalogo>>;

namespace catalogo {

// The record under its own short keys ("t", "id", "n", "k", "icon", "cid", "ext", "r", "add"),
// "r" as a number when it came as one. item_de_json reads that form back (and an episode's
// "sid" and "sn", as the recents store them); missing or mistyped members give the empty value.
nlohmann::json a_json(const ItemCatalogo& it);
ItemCatalogo item_de_json(const nlohmann::json& j);

// An Xtream entry list (the answer of get_live_streams, get_vod_streams or get_series, as JSON
// text) turned into records for the section `tipo` ("live", "vod", "series"). The list may
// come as a JSON list or as a map keyed by index ({"0": {...}, "1": {...}}); bytes that are
// not UTF-8 are read as Latin-1. Ids are written in one form (12, 12.0, "12" and " 012 " all
// give "12"); elements that are not objects and entries without a usable id (a whole number
// of at most 18 digits, or such a text) are skipped one by one. A number too large for 64 bits
// reads as the text of its digits, so it costs only its field (or its entry, as an id). Nothing for text that is not
// JSON or has another shape (an error object, a number...). Defined beside the list cache
// reader, which shares its parser.
std::optional<std::vector<ItemCatalogo>> items_de_xtream(std::string_view tipo, std::string_view json);

}  // namespace catalogo
