// The televised-matches listings page: the body decoded by its declared charset, then read
// from its streamed JSON block and from its visible table.
#include "deportes/cartelera_pagina.h"

#include <cstdint>
#include <string>
#include <string_view>

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t largo) {
  if (largo == 0) return 0;
  static constexpr std::string_view TIPOS[] = {"text/html; charset=utf-8", "text/html", "application/json",
                                               "text/html; charset=windows-1252", "application/octet-stream"};
  const std::string_view cuerpo(reinterpret_cast<const char*>(datos) + 1, largo - 1);
  const std::string html = cartelera::decodificar(cuerpo, TIPOS[datos[0] % 5]);
  cartelera::desde_datos(html);
  try {
    cartelera::desde_tabla(html);
  } catch (const cartelera::ErrorCartelera&) {
    // A table refused unread: the page's own fault, as the reader says.
  }
  cartelera::fecha_iso(cuerpo);
  return 0;
}
