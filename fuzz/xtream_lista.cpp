// An entry list of an Xtream panel (get_live_streams, get_vod_streams, get_series): the
// first byte picks the section, the rest is the answer. Read in place from a download's
// buffer it gives what it gives from a copy, and from the text with its bytes that are no UTF-8
// mended as Latin-1; every record's key is its name folded, whether it holds it or makes it
// from the name, and every record read must come back equal through the list cache's writer
// and reader, and through the record's JSON form.
#include "catalogo/cache.h"
#include "catalogo/item.h"
#include "catalogo/xtream.h"
#include "texto/unicode.h"

#include <nlohmann/json.hpp>

#include "soporte/carpeta_temporal.h"

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace {

const std::filesystem::path& carpeta() {
  static const CarpetaTemporal c;
  return c.ruta();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* datos, std::size_t largo) {
  if (largo == 0) return 0;
  static constexpr std::string_view TIPOS[] = {"live", "vod", "series"};
  const std::string_view tipo = TIPOS[datos[0] % 3];
  const std::string_view texto(reinterpret_cast<const char*>(datos) + 1, largo - 1);
  const auto items = catalogo::items_de_xtream(tipo, texto);
  if (catalogo::items_de_xtream(tipo, xtream::TextoDescargado(texto)) != items) __builtin_trap();
  // Bytes that are no UTF-8 are read as Latin-1 wherever they stand: the mended text reads the same.
  const std::string enmendado = texto::reparar_utf8_latin1(texto);
  if (!texto::utf8_valido(enmendado) || (texto::utf8_valido(texto) && enmendado != texto)) __builtin_trap();
  if (catalogo::items_de_xtream(tipo, enmendado) != items) __builtin_trap();
  if (!items) return 0;
  for (const ItemCatalogo& it : *items) {
    if (it.id().empty() || it.id().find_first_not_of("0123456789") != std::string::npos) __builtin_trap();
    if (it.clave() != texto::plegar(it.nombre())) __builtin_trap();
    if (catalogo::item_de_json(catalogo::a_json(it)) != it) __builtin_trap();
  }
  if (items->empty()) return 0;
  constexpr double T = 1.7e9;
  cache::guardar(carpeta(), "http://fuzz", "u", tipo, "[]", *items, T);
  const auto copia = cache::leer(carpeta(), "http://fuzz", "u", tipo, T);
  if (!copia || copia->items != *items) __builtin_trap();
  return 0;
}
