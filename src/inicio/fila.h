// The home's rows, top to bottom. Tk names canvas items by text, so each row also has the word
// its canvas tags are made from; everywhere else a row is this type.
#pragma once

#include <cstdint>
#include <string_view>

namespace inicio {

enum class Fila : std::uint8_t {
  en_vivo,     // matches on now
  mas_tarde,   // matches later today
  continuar,   // what the user was watching
  favoritos,
  tendencias,  // the most watched now
  estrenos,
  cartelera,   // films in cinemas
  peliculas,   // films added lately
  series,      // series added lately
};

// The word in the row's canvas tags ("f_live", "rotulos_live", …).
constexpr std::string_view etiqueta(Fila f) {
  switch (f) {
    case Fila::en_vivo: return "live";
    case Fila::mas_tarde: return "luego";
    case Fila::continuar: return "cont";
    case Fila::favoritos: return "favs";
    case Fila::tendencias: return "tend";
    case Fila::estrenos: return "estrenos";
    case Fila::cartelera: return "cartelera";
    case Fila::peliculas: return "vod";
    case Fila::series: return "series";
  }
  return {};
}

}  // namespace inicio
