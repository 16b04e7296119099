// A request to the trailer page server: its Host (the input's first line) and its target (the
// rest). Only the one Host passes; the page only under the address's token, the other routes
// only under the page's token, with their parts in form.
#include "servicio/trailer.h"

#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t largo) {
  const std::string_view texto(reinterpret_cast<const char*>(datos), largo);
  const auto salto = texto.find('\n');
  const std::string_view host = salto == std::string_view::npos ? texto : texto.substr(0, salto);
  const std::string_view objetivo = salto == std::string_view::npos ? std::string_view() : texto.substr(salto + 1);
  constexpr std::string_view token = "abcdefghijklmnopqrstuvwx";
  constexpr std::string_view entrada = "ABCDEFGHIJKLMNOPQRSTUVWX";
  const auto r = trailer::leer_ruta(host, objetivo, token, entrada, 40123);
  if (!r) return 0;
  const bool es_pagina = r->accion == trailer::Accion::pagina;
  if (host != "127.0.0.1:40123" || !objetivo.starts_with("/" + std::string(es_pagina ? entrada : token) + "/"))
    __builtin_trap();
  if (r->accion == trailer::Accion::pagina && !trailer::es_id(r->id)) __builtin_trap();
  if (r->codigo.size() > 4) __builtin_trap();
  for (char c : r->codigo)
    if (c < '0' || c > '9') __builtin_trap();
  return 0;
}
