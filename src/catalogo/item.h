// One entry of a catalogue section (a live channel, a film or a series), as every list, card,
// queue and store of the program passes it around. Records are published in immutable lists
// (std::shared_ptr<const std::vector<ItemCatalogo>>) and referred to by pointer, so the
// identity of a record means "the same entry".
//
// Layout: a catalogue holds hundreds of thousands of records, so a record is small (24 bytes):
// its kind, flags and time added, and one heap block of its own with all its texts back to
// back, led by their end offsets (one, two or four bytes each, the fewest that reach the
// block's end). The case-folded name is kept only when it is neither the name nor the name
// with its ASCII capitals lowered (a list of long capitalised names would otherwise hold every
// name twice), the episode texts only when some is set, and the readers' "Sin nombre" not at
// all. Copies are deep: a record owns its block and outlives any list it came from.
#pragma once

#include "app/tipo_item.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json_fwd.hpp>

class ItemCatalogo {
 public:
  // Everything a record holds, to build one at once. The views must outlive the constructor
  // call only.
  struct Datos {
    TipoItem tipo = TipoItem::ninguno;
    std::string_view id;         // text form of the server's id
    std::string_view nombre;     // "Sin nombre" when the server sent none
    std::string_view clave;      // the name case-folded
    std::string_view icono;      // picture address as sent, or empty
    std::string_view categoria;  // category id, or empty
    std::string_view extension;  // container extension, or empty
    std::string_view nota;       // rating as sent: the text, or a number's text form
    bool nota_es_numero = false;
    std::int64_t agregado = 0;  // time added, epoch seconds
    // Episodes: series id and name, the sub line ("T2 · E7 · …") and the length in seconds as
    // the series answer gave it (0 when none).
    std::string_view serie_id, serie_nombre, linea;
    std::int64_t duracion_s = 0;
  };

  ItemCatalogo() = default;
  explicit ItemCatalogo(const Datos& d);
  ItemCatalogo(const ItemCatalogo& o);
  ItemCatalogo& operator=(const ItemCatalogo& o);
  ItemCatalogo(ItemCatalogo&&) noexcept = default;
  ItemCatalogo& operator=(ItemCatalogo&&) noexcept = default;
  ~ItemCatalogo() = default;

  TipoItem tipo() const { return tipo_; }
  // The kind's word ("live", "vod", "series", "ep"), for files and addresses.
  std::string_view tipo_texto() const { return texto_de_tipo(tipo_); }
  bool vacio() const { return tipo_ == TipoItem::ninguno; }

  std::string_view id() const { return _texto(ID); }
  std::string_view nombre() const { return (banderas_ & SIN_NOMBRE) ? NOMBRE_FALTA : _texto(NOMBRE); }
  std::string clave() const { return vista_clave().str(); }
  // The key without a copy: the text it is, or the name whose ASCII capitals lowered make it.
  struct VistaClave {
    std::string_view texto;
    bool bajar = false;

    std::size_t size() const { return texto.size(); }
    char operator[](std::size_t i) const {
      const char c = texto[i];
      return bajar && c >= 'A' && c <= 'Z' ? static_cast<char>(c + ('a' - 'A')) : c;
    }
    VistaClave substr(std::size_t desde, std::size_t largo) const { return {texto.substr(desde, largo), bajar}; }
    std::string str() const;
    bool operator==(const VistaClave& o) const;
  };
  VistaClave vista_clave() const {
    if (banderas_ & CLAVE_PROPIA) return {_texto(CLAVE)};
    if (banderas_ & SIN_NOMBRE) return {CLAVE_FALTA};
    return {_texto(NOMBRE), (banderas_ & CLAVE_BAJADA) != 0};
  }

  // What a list reader names an entry that came without a name, and its key.
  static constexpr std::string_view NOMBRE_FALTA = "Sin nombre", CLAVE_FALTA = "sin nombre";
  std::string_view icono() const { return _texto(ICONO); }
  std::string_view categoria() const { return _texto(CATEGORIA); }
  std::string_view extension() const { return _texto(EXTENSION); }
  std::string_view nota() const { return _texto(NOTA); }
  bool nota_es_numero() const { return banderas_ & NOTA_NUMERO; }
  std::int64_t agregado() const { return agregado_; }
  std::string_view serie_id() const { return _texto(SERIE_ID); }
  std::string_view serie_nombre() const { return _texto(SERIE_NOMBRE); }
  std::string_view linea() const { return _texto(LINEA); }
  std::int64_t duracion_s() const;

  // All of it, as views into this record, but for a key made from the name: that one is
  // written into `clave` and viewed there.
  Datos datos(std::string& clave) const;

  // One field changed (the block is made again: for building and tests, not for hot loops).
  void poner_tipo(TipoItem t) { tipo_ = t; }
  void poner_id(std::string_view v);
  void poner_nombre(std::string_view v);
  void poner_clave(std::string_view v);
  void poner_icono(std::string_view v);
  void poner_categoria(std::string_view v);
  void poner_extension(std::string_view v);
  void poner_nota(std::string_view v);
  void poner_nota_es_numero(bool v);
  void poner_agregado(std::int64_t v) { agregado_ = v; }
  void poner_serie_id(std::string_view v);
  void poner_serie_nombre(std::string_view v);
  void poner_linea(std::string_view v);
  void poner_duracion_s(std::int64_t v);

  // Heap bytes the record holds apart from itself.
  std::size_t bytes_aparte() const;

  bool operator==(const ItemCatalogo& o) const;

 private:
  enum Campo : std::uint8_t { ID, NOMBRE, CLAVE, ICONO, CATEGORIA, EXTENSION, NOTA, SERIE_ID, SERIE_NOMBRE, LINEA };
  static constexpr std::size_t BASICOS = 7, TODOS = 10;
  enum Bandera : std::uint8_t {
    NOTA_NUMERO = 1,
    CLAVE_PROPIA = 2,  // a key apart from the name
    EPISODIO = 4,      // the episode texts and length follow the others
    ANCHO_2 = 8,       // offsets of two bytes
    ANCHO_4 = 16,      // offsets of four bytes
    SIN_NOMBRE = 32,   // the name is NOMBRE_FALTA, held by no block (a hostile list's entries are only ids)
    CLAVE_BAJADA = 64, // the key is the name with its ASCII capitals lowered, held nowhere
  };

  std::size_t _campos() const { return (banderas_ & EPISODIO) ? TODOS : BASICOS; }
  std::size_t _ancho() const { return (banderas_ & ANCHO_4) ? 4 : (banderas_ & ANCHO_2) ? 2 : 1; }
  std::size_t _cabeza() const { return _campos() * _ancho() + ((banderas_ & EPISODIO) ? sizeof(std::int64_t) : 0); }
  std::size_t _fin(std::size_t i) const;
  std::string_view _texto(Campo c) const;
  void _cambiar(Campo c, std::string_view v);

  std::unique_ptr<char[]> bloque_;
  std::int64_t agregado_ = 0;
  TipoItem tipo_ = TipoItem::ninguno;
  std::uint8_t banderas_ = 0;
};

// A film or an episode: a title with a length, a resume point and an end.
inline bool es_pelicula(const ItemCatalogo& it) {
  return it.tipo() == TipoItem::pelicula || it.tipo() == TipoItem::episodio;
}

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
