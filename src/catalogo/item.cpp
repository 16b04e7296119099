/*
 * Packs the texts of a catalogue entry into one heap block, reads them back as views, and converts
 * entries to and from short-key JSON. The constructor from Datos is the one place that lays out a
 * block: it picks the flags and the offset width, and _fin, _texto and duracion_s find everything
 * again from those. Setting a text or the length unpacks the record with datos, changes one value
 * and builds a new record, so views taken earlier end with the old block.
 */
#include "catalogo/item.h"

#include <cmath>
#include <cstring>
#include <limits>

#include <nlohmann/json.hpp>

#include "texto/json.h"

namespace catalogo {

namespace {

// Booleans, null, lists and objects give an empty text; an id sent as the number 12 gives "12".
std::string texto_de(const nlohmann::json& v) {
  if (v.is_string()) return v.get<std::string>();
  if (v.is_number_float()) return texto::escribir_json(v);
  if (v.is_number()) return v.dump();
  return {};
}

// Fractions are cut towards zero (12.9 gives 12). A text counts only when stoll uses all of it:
// "12" gives 12, "12a" gives 0, and so does one that overflows.
std::int64_t entero_de(const nlohmann::json& v) {
  if (v.is_number_integer()) return v.get<std::int64_t>();
  if (v.is_number_float()) {
    const double d = v.get<double>();
    if (!std::isfinite(d)) return 0;
    // Casting a double outside the 64-bit range is undefined; this bound sits a little below 2^63,
    // about 9.22e18.
    if (d >= 9.2e18 || d <= -9.2e18) return 0;
    return static_cast<std::int64_t>(d);
  }
  if (v.is_string()) {
    const std::string s = v.get<std::string>();
    std::int64_t n = 0;
    try {
      std::size_t fin = 0;
      n = std::stoll(s, &fin);
      if (fin != s.size()) return 0;
    } catch (const std::exception&) {
      return 0;
    }
    return n;
  }
  return 0;
}

}  // namespace

nlohmann::json a_json(const ItemCatalogo& it) {
  nlohmann::json j = nlohmann::json::object();
  j["t"] = it.tipo_texto();
  j["id"] = it.id();
  j["n"] = it.nombre();
  j["k"] = it.clave();
  j["icon"] = it.icono();
  j["cid"] = it.categoria();
  j["ext"] = it.extension();
  j["r"] = it.nota();
  // The rating is held as text, so it is parsed again to go out as a number: "7.5" becomes 7.5. If
  // it does not parse as one, the text set above stays.
  if (it.nota_es_numero()) {
    const nlohmann::json num = texto::leer_json_o_nada(it.nota());
    if (num.is_number()) j["r"] = num;
  }
  j["add"] = it.agregado();
  return j;
}

ItemCatalogo item_de_json(const nlohmann::json& j) {
  if (!j.is_object()) return {};
  auto campo = [&](const char* clave) -> const nlohmann::json& {
    static const nlohmann::json nulo;
    auto p = j.find(clave);
    return p == j.end() ? nulo : *p;
  };
  const auto& r = campo("r");
  // Datos holds only views, so each text needs a named string that lives until the constructor has
  // copied it.
  const std::string id = texto_de(campo("id")), n = texto_de(campo("n")), k = texto_de(campo("k")),
                    icon = texto_de(campo("icon")), cid = texto_de(campo("cid")), ext = texto_de(campo("ext")),
                    nota = texto_de(r), sid = texto_de(campo("sid")), sn = texto_de(campo("sn"));
  // Episodes kept by the recents carry their series.
  return ItemCatalogo({.tipo = tipo_de_texto(texto_de(campo("t"))),
                       .id = id,
                       .nombre = n,
                       .clave = k,
                       .icono = icon,
                       .categoria = cid,
                       .extension = ext,
                       .nota = nota,
                       .nota_es_numero = r.is_number(),
                       .agregado = entero_de(campo("add")),
                       .serie_id = sid,
                       .serie_nombre = sn});
}

}  // namespace catalogo

std::string ItemCatalogo::VistaClave::str() const {
  std::string k(texto);
  if (bajar)
    for (std::size_t i = 0; i < k.size(); ++i) k[i] = (*this)[i];
  return k;
}

bool ItemCatalogo::VistaClave::operator==(const VistaClave& o) const {
  if (size() != o.size()) return false;
  if (!bajar && !o.bajar) return texto == o.texto;
  // Every record read from a list or its copy passes here: a plain loop without branches per byte.
  const auto* a = reinterpret_cast<const unsigned char*>(texto.data());
  const auto* b = reinterpret_cast<const unsigned char*>(o.texto.data());
  // The mask is 0x20 only for a side that must be lowered. In the loop, x - 'A' wraps to a huge
  // number for bytes under 'A', so one comparison finds the capitals: 'C' (0x43) gives 2 and
  // becomes 0x63, 'c'; '[' gives 26 and stays.
  const unsigned ma = bajar ? 0x20u : 0u, mb = o.bajar ? 0x20u : 0u;
  unsigned distinto = 0;
  for (std::size_t i = 0; i < size(); ++i) {
    const unsigned x = a[i], y = b[i];
    distinto |= (x | (static_cast<unsigned>(x - 'A' < 26u) * ma)) ^ (y | (static_cast<unsigned>(y - 'A' < 26u) * mb));
  }
  return distinto == 0;
}

ItemCatalogo::ItemCatalogo(const Datos& d) : agregado_(d.agregado), tipo_(d.tipo) {
  // Name "CINE" with key "cine" is bajada and stores no key; a key equal to the name stores none
  // either; "Ñu" with "ñu" differs beyond ASCII, so that key is stored.
  const bool sin_nombre = d.nombre == NOMBRE_FALTA;
  const bool bajada = !sin_nombre && d.clave != d.nombre && VistaClave{d.nombre, true} == VistaClave{d.clave};
  // An empty key beside a name also counts as its own: the flag, not the stored length, tells it
  // from a key equal to the name.
  const bool clave_propia = !bajada && d.clave != (sin_nombre ? CLAVE_FALTA : d.nombre);
  const bool episodio = !d.serie_id.empty() || !d.serie_nombre.empty() || !d.linea.empty() || d.duracion_s != 0;
  const std::string_view textos[TODOS] = {d.id,
                                          sin_nombre ? std::string_view() : d.nombre,
                                          clave_propia ? d.clave : std::string_view(),
                                          d.icono, d.categoria, d.extension, d.nota, d.serie_id, d.serie_nombre, d.linea};
  const std::size_t n = episodio ? TODOS : BASICOS;
  std::size_t largo = 0;
  for (std::size_t i = 0; i < n; ++i) largo += textos[i].size();
  banderas_ = static_cast<std::uint8_t>((d.nota_es_numero ? NOTA_NUMERO : 0) | (clave_propia ? CLAVE_PROPIA : 0) |
                                        (episodio ? EPISODIO : 0) | (sin_nombre ? SIN_NOMBRE : 0) |
                                        (bajada ? CLAVE_BAJADA : 0));
  // The flags are already set, so a record without a block still answers with the right name and
  // key. An episode goes on even without texts, because duracion_s reads the block whenever
  // EPISODIO is set.
  if (largo == 0 && !episodio) return;  // nothing to hold apart
  // The last offset equals largo, so the total decides the width: 300 bytes need two-byte offsets,
  // and the head takes 7 * 2 = 14 bytes, or 10 * 2 + 8 = 28 for an episode. The flag must be set
  // before _ancho and _cabeza are called.
  if (largo > 0xFFFF) banderas_ |= ANCHO_4;
  else if (largo > 0xFF) banderas_ |= ANCHO_2;
  const std::size_t w = _ancho(), ini = _cabeza();
  bloque_ = std::make_unique_for_overwrite<char[]>(ini + largo);
  char* const b = bloque_.get();
  // Copied bytewise because this position need not be aligned for a 64-bit integer: with one-byte
  // offsets it is 10.
  if (episodio) std::memcpy(b + n * w, &d.duracion_s, sizeof d.duracion_s);
  std::size_t fin = 0;
  for (std::size_t i = 0; i < n; ++i) {
    if (!textos[i].empty()) std::memcpy(b + ini + fin, textos[i].data(), textos[i].size());
    // Offsets are text ends counted from the first text: "12" then "Cine" give 2 and 6, and an
    // empty text repeats the previous end.
    fin += textos[i].size();
    // Little-endian-independent: the offset's bytes low first.
    for (std::size_t k = 0; k < w; ++k) b[i * w + k] = static_cast<char>((fin >> (8 * k)) & 0xFF);
  }
}

ItemCatalogo::ItemCatalogo(const ItemCatalogo& o) : agregado_(o.agregado_), tipo_(o.tipo_), banderas_(o.banderas_) {
  if (o.bloque_) {
    const std::size_t largo = o.bytes_aparte();
    bloque_ = std::make_unique_for_overwrite<char[]>(largo);
    // Offsets are relative to the text area, so the bytes stay valid in the new block under the
    // same flags.
    std::memcpy(bloque_.get(), o.bloque_.get(), largo);
  }
}

ItemCatalogo& ItemCatalogo::operator=(const ItemCatalogo& o) {
  // The copy is complete before it is moved in, so a failed allocation leaves this record as it
  // was.
  if (this != &o) *this = ItemCatalogo(o);
  return *this;
}

std::size_t ItemCatalogo::_fin(std::size_t i) const {
  // Read as unsigned, since a byte of 0x80 or more would otherwise be sign-extended and spoil the
  // offset.
  const auto* b = reinterpret_cast<const unsigned char*>(bloque_.get()) + i * _ancho();
  std::size_t v = b[0];
  if (banderas_ & (ANCHO_2 | ANCHO_4)) v |= std::size_t{b[1]} << 8;
  if (banderas_ & ANCHO_4) v |= std::size_t{b[2]} << 16 | std::size_t{b[3]} << 24;
  return v;
}

std::string_view ItemCatalogo::_texto(Campo c) const {
  // A plain record has only seven offsets; asking it for a series field must stop here, or text
  // bytes would be read as an offset.
  if (!bloque_ || c >= _campos()) return {};
  const std::size_t desde = c == 0 ? 0 : _fin(c - 1u);
  return {bloque_.get() + _cabeza() + desde, _fin(c) - desde};
}

std::int64_t ItemCatalogo::duracion_s() const {
  if (!(banderas_ & EPISODIO)) return 0;
  std::int64_t v;
  std::memcpy(&v, bloque_.get() + _campos() * _ancho(), sizeof v);
  return v;
}

// The caller must keep both this record and `clave` unchanged while it uses the result.
ItemCatalogo::Datos ItemCatalogo::datos(std::string& clave) const {
  const VistaClave v = vista_clave();
  if (v.bajar) clave = v.str();
  return {.tipo = tipo_,
          .id = id(),
          .nombre = nombre(),
          .clave = v.bajar ? std::string_view(clave) : v.texto,
          .icono = icono(),
          .categoria = categoria(),
          .extension = extension(),
          .nota = nota(),
          .nota_es_numero = nota_es_numero(),
          .agregado = agregado_,
          .serie_id = serie_id(),
          .serie_nombre = serie_nombre(),
          .linea = linea(),
          .duracion_s = duracion_s()};
}

std::size_t ItemCatalogo::bytes_aparte() const { return bloque_ ? _cabeza() + (_campos() ? _fin(_campos() - 1) : 0) : 0; }

bool ItemCatalogo::operator==(const ItemCatalogo& o) const {
  return tipo_ == o.tipo_ && agregado_ == o.agregado_ && nota_es_numero() == o.nota_es_numero() && id() == o.id() &&
         nombre() == o.nombre() && vista_clave() == o.vista_clave() && icono() == o.icono() && categoria() == o.categoria() &&
         extension() == o.extension() && nota() == o.nota() && serie_id() == o.serie_id() &&
         serie_nombre() == o.serie_nombre() && linea() == o.linea() && duracion_s() == o.duracion_s();
}

// The new block is made before the old one goes, so `v` may be a view into this record.
void ItemCatalogo::_cambiar(Campo c, std::string_view v) {
  std::string clave;
  Datos d = datos(clave);  // the key stays what it was when the name changes
  // Indexed by `c`, so the order must be that of Campo: NOTA is 6 and has to reach &d.nota. The
  // constructor's list of texts follows the same order.
  std::string_view* const destino[] = {&d.id,   &d.nombre,   &d.clave,    &d.icono,        &d.categoria,
                                       &d.extension, &d.nota, &d.serie_id, &d.serie_nombre, &d.linea};
  *destino[c] = v;
  *this = ItemCatalogo(d);
}

void ItemCatalogo::poner_id(std::string_view v) { _cambiar(ID, v); }
void ItemCatalogo::poner_nombre(std::string_view v) { _cambiar(NOMBRE, v); }
void ItemCatalogo::poner_clave(std::string_view v) { _cambiar(CLAVE, v); }
void ItemCatalogo::poner_icono(std::string_view v) { _cambiar(ICONO, v); }
void ItemCatalogo::poner_categoria(std::string_view v) { _cambiar(CATEGORIA, v); }
void ItemCatalogo::poner_extension(std::string_view v) { _cambiar(EXTENSION, v); }
void ItemCatalogo::poner_nota(std::string_view v) { _cambiar(NOTA, v); }
void ItemCatalogo::poner_nota_es_numero(bool v) {
  banderas_ = static_cast<std::uint8_t>(v ? banderas_ | NOTA_NUMERO : banderas_ & ~NOTA_NUMERO);
}
void ItemCatalogo::poner_serie_id(std::string_view v) { _cambiar(SERIE_ID, v); }
void ItemCatalogo::poner_serie_nombre(std::string_view v) { _cambiar(SERIE_NOMBRE, v); }
void ItemCatalogo::poner_linea(std::string_view v) { _cambiar(LINEA, v); }
// A length other than 0 moves a plain record to the ten-field form; 0 brings it back to seven when
// no episode text is set.
void ItemCatalogo::poner_duracion_s(std::int64_t v) {
  std::string clave;
  Datos d = datos(clave);
  d.duracion_s = v;
  *this = ItemCatalogo(d);
}
