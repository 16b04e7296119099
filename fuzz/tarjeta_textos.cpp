// The texts a home card makes of a server's names and ratings: a live channel's name (per-event
// channels split at "◘"), a channel's card name on a match, a channel card's initial and a
// rating in any form. None may fail; a rating is "★ " and a number above 0.
#include "inicio/tarjetas_reglas.h"

#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t largo) {
  const std::string_view texto(reinterpret_cast<const char*>(datos), largo);
  for (const TipoItem t : {TipoItem::vivo, TipoItem::pelicula}) {
    const std::string n = inicio::nombre_tarjeta(t, texto);
    if (t != TipoItem::vivo && n != texto) __builtin_trap();
  }
  (void)inicio::nombre_senal(texto);
  if (inicio::inicial_canal(texto).empty() && !texto.empty()) __builtin_trap();
  if (const auto r = inicio::texto_rating(texto)) {
    if (!r->starts_with("★ ") || r->size() < 6) __builtin_trap();
    if (r->substr(4) == "0.0" && texto.find_first_of("123456789") == std::string_view::npos) __builtin_trap();
  }
  return 0;
}
