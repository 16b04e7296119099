// What a catalogue record is, and its word in stored files and server addresses. Kept below
// every rule folder, so the profile sync reads the stored words as the catalogue does.
#pragma once

#include <cstdint>
#include <string_view>

// `ninguno` is the empty record's kind.
enum class TipoItem : std::uint8_t { ninguno, vivo, pelicula, serie, episodio };

// The kind's word: "live", "vod", "series", "ep" ("" for none); and back (ninguno for any
// other word).
constexpr std::string_view texto_de_tipo(TipoItem t) {
  switch (t) {
    case TipoItem::vivo: return "live";
    case TipoItem::pelicula: return "vod";
    case TipoItem::serie: return "series";
    case TipoItem::episodio: return "ep";
    case TipoItem::ninguno: break;
  }
  return {};
}

constexpr TipoItem tipo_de_texto(std::string_view t) {
  if (t == "live") return TipoItem::vivo;
  if (t == "vod") return TipoItem::pelicula;
  if (t == "series") return TipoItem::serie;
  if (t == "ep") return TipoItem::episodio;
  return TipoItem::ninguno;
}
