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

// The word in the row's canvas tags ("fila_en_vivo", "rotulos_en_vivo", …).
constexpr std::string_view etiqueta(Fila f) {
  switch (f) {
    case Fila::en_vivo: return "en_vivo";
    case Fila::mas_tarde: return "mas_tarde";
    case Fila::continuar: return "continuar";
    case Fila::favoritos: return "favoritos";
    case Fila::tendencias: return "tendencias";
    case Fila::estrenos: return "estrenos";
    case Fila::cartelera: return "cartelera";
    case Fila::peliculas: return "peliculas";
    case Fila::series: return "series";
  }
  return {};
}

}  // namespace inicio
