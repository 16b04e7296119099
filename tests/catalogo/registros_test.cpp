// The compact records against a plain reading of the same list text: every field of every
// record of a generated catalogue, the layout's edges (long texts, episodes, the reader's
// "Sin nombre"), copies and one-field changes.
#include "catalogo/cache.h"
#include "catalogo/item.h"
#include "catalogo/respuestas_xtream.h"
#include "fakes/xtream_falso.h"
#include "soporte/carpeta_temporal.h"
#include "texto/json.h"
#include "texto/unicode.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstdint>
#include <limits>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace {

using Json = nlohmann::ordered_json;

// A record as plain texts, read with another parser by the catalogue's rules.
struct Referencia {
  // These are owned strings, so a reference outlives the parsed document it was read from. The
  // icon, category, extension and rating texts stay "" when the field is absent, null or empty; n
  // then holds "Sin nombre", and k is folded from n.
  std::string id, n, k, icon, cid, ext, r;
  bool r_num = false;
  std::int64_t add = 0;
};

// Decides "no value" by emptiness, not just absence: a missing field, null, false, 0, 0.0, "", []
// and {} all count. The text "0" is not empty, so a rating of 0 reads as "" while a rating of "0"
// stays "0". A null pointer is accepted, so the result of a field lookup can be passed straight
// in.
bool vacio(const Json* v) {
  if (!v || v->is_null()) return true;
  if (v->is_boolean()) return !v->get<bool>();
  if (v->is_number()) return v->get<double>() == 0;
  if (v->is_string()) return v->get_ref<const std::string&>().empty();
  return v->empty();
}

// Spells any JSON value as text. Callers filter with vacio first, so null, false and zero do not
// reach it from there.
std::string texto_de(const Json& v) {
  if (v.is_string()) return v.get<std::string>();
  // The unsigned test has to come before the integer one, because is_number_integer is also true
  // for unsigned values. In the other order 18446744073709551615 would pass through a signed type
  // and come out as -1.
  if (v.is_number_unsigned()) return std::to_string(v.get<std::uint64_t>());
  if (v.is_number_integer()) return std::to_string(v.get<std::int64_t>());
  // The spelling of a real comes from the program's own JSON writer, so both sides of the
  // comparison write its digits alike.
  if (v.is_number_float()) return texto::escribir_json(nlohmann::json(v.get<double>()));
  if (v.is_boolean()) return v.get<bool>() ? "True" : "False";
  return v.dump();
}

std::string texto_o_vacio(const Json* v) { return vacio(v) ? std::string() : texto_de(*v); }

std::int64_t agregado_de(const Json& v) {
  if (v.is_number_unsigned()) return std::numeric_limits<std::int64_t>::max();
  if (v.is_number_integer()) return v.get<std::int64_t>();
  if (v.is_number_float()) {
    const double d = v.get<double>();
    // Truncates toward zero: 1700000000.9 gives 1700000000. The bound sits just under 2^63 (about
    // 9.223e18), since converting a double outside the range of the integer type is undefined
    // behaviour.
    return std::isfinite(d) && std::fabs(d) < 9.2e18 ? static_cast<std::int64_t>(d) : 0;
  }
  if (!v.is_string()) return 0;
  std::string_view s = texto::recortar(v.get_ref<const std::string&>());
  const bool negativo = !s.empty() && s.front() == '-';
  if (!s.empty() && (s.front() == '-' || s.front() == '+')) s.remove_prefix(1);
  // After one sign is removed only digits may remain, so "ayer", "-" and "--5" give 0. Eighteen
  // digits at most keeps the value below 10^18, which means stoll cannot overflow and the negation
  // after it is always representable.
  if (s.empty() || s.size() > 18 || s.find_first_not_of("0123456789") != std::string_view::npos) return 0;
  const std::int64_t n = std::stoll(std::string(s));
  return negativo ? -n : n;
}

// An empty result means the entry has no usable id and is left out of the list. The value's JSON
// kind picks the conversion; booleans, null, lists and maps have none.
std::optional<std::string> id_de(const Json* v) {
  if (!v) return std::nullopt;
  if (v->is_number_unsigned()) return xtream::id_xtream_entero(v->get<std::uint64_t>());
  if (v->is_number_integer()) {
    // Negatives are refused before the cast below, which would otherwise turn -3 into
    // 18446744073709551613, a large positive number.
    if (v->get<std::int64_t>() < 0) return std::nullopt;
    return xtream::id_xtream_entero(static_cast<unsigned long long>(v->get<std::int64_t>()));
  }
  if (v->is_number_float()) return xtream::id_xtream_real(v->get<double>());
  if (v->is_string()) return xtream::id_xtream_texto(v->get_ref<const std::string&>());
  return std::nullopt;
}

// Builds the expected records in the order of the list. The text is taken by value because it may
// be repaired before parsing.
std::vector<Referencia> leer_referencia(std::string_view tipo, std::string texto) {
  // The parser throws on invalid UTF-8, so a Latin-1 name has to be repaired first or the whole
  // list would be lost.
  if (!texto::utf8_valido(texto)) texto = texto::reparar_utf8_latin1(texto);
  const Json lista = Json::parse(texto);
  std::vector<Referencia> out;
  for (const auto& [clave_lista, e] : lista.items()) {
    if (!e.is_object()) continue;
    // Returns a pointer into the entry, valid while the parsed list lives, or null for a missing
    // key. With vacio, a missing key and an explicit null behave the same.
    auto campo = [&](const char* clave) -> const Json* {
      const auto p = e.find(clave);
      return p == e.end() ? nullptr : &*p;
    };
    const auto id = id_de(campo(tipo == "series" ? "series_id" : "stream_id"));
    // Dropped entries take no place in the result, so position i here still matches position i of
    // the records under test.
    if (!id) continue;
    Referencia r;
    r.id = *id;
    // The key is folded from the replaced name, not from the field: an empty name gives "Sin
    // nombre" and "sin nombre".
    r.n = vacio(campo("name")) ? "Sin nombre" : texto_de(*campo("name"));
    r.k = texto::plegar(r.n);
    // Only a series looks at "cover", and falls back to "stream_icon" when the cover is empty. A
    // film with a cover and no "stream_icon" has no icon.
    r.icon = texto_o_vacio(tipo == "series" && !vacio(campo("cover")) ? campo("cover") : campo("stream_icon"));
    r.cid = texto_o_vacio(campo("category_id"));
    r.ext = texto_o_vacio(campo("container_extension"));
    r.r = texto_o_vacio(campo("rating"));
    // A rating of 8 is a number, "8" is not, and 0 counts as no rating at all: empty text and a
    // false flag.
    r.r_num = !vacio(campo("rating")) && campo("rating")->is_number();
    // The fallback depends on emptiness, not on whether the value can be read. An "added" of
    // "ayer" is not empty, so it gives 0 even when "last_modified" holds a good date.
    const Json* cuando = vacio(campo("added")) ? campo("last_modified") : campo("added");
    r.add = vacio(cuando) ? 0 : agregado_de(*cuando);
    out.push_back(std::move(r));
  }
  return out;
}

// Failed assertions leave only this function, not the test that called it. The size check comes
// first because the loop indexes both lists with the same i.
void comparar(const std::vector<ItemCatalogo>& items, const std::vector<Referencia>& ref, TipoItem tipo) {
  ASSERT_EQ(items.size(), ref.size());
  for (std::size_t i = 0; i < items.size(); ++i) {
    const ItemCatalogo& it = items[i];
    const Referencia& r = ref[i];
    SCOPED_TRACE(r.id);
    ASSERT_EQ(it.tipo(), tipo);
    ASSERT_EQ(it.id(), r.id);
    ASSERT_EQ(it.nombre(), r.n);
    ASSERT_EQ(it.clave(), r.k);
    ASSERT_EQ(it.icono(), r.icon);
    ASSERT_EQ(it.categoria(), r.cid);
    ASSERT_EQ(it.extension(), r.ext);
    ASSERT_EQ(it.nota(), r.r);
    ASSERT_EQ(it.nota_es_numero(), r.r_num);
    ASSERT_EQ(it.agregado(), r.add);
    // Records read from a section's list carry no episode data, so these texts must be empty for
    // every type tested here.
    ASSERT_EQ(it.serie_id(), "");
    ASSERT_EQ(it.linea(), "");
  }
}

TEST(Registros, UnCatalogoGeneradoSeLeeComoSuTextoDice) {
  // Every section of a generated catalogue (ids as numbers and texts, Latin-1 names, nulls,
  // missing fields, ratings as numbers and texts), as a list and as a map keyed by index,
  // from the answer and back from the stored copy.
  const fakes::CatalogoXtream cat({.canales = 5000, .peliculas = 20000, .series = 3000, .semilla = 11});
  const CarpetaTemporal carpeta;
  const struct {
    const char* tipo;
    const char* accion;
    TipoItem clase;
  } secciones[] = {{"live", "get_live_streams", TipoItem::vivo},
                   {"vod", "get_vod_streams", TipoItem::pelicula},
                   {"series", "get_series", TipoItem::serie}};
  for (const auto& s : secciones) {
    // The map holds the list's entries in its order: both are checked against the list's
    // reading (a map of thousands of keys is slow to read into an ordered document).
    const std::string lista = cat.lista_json(s.accion, "http://127.0.0.1:8080");
    const auto ref = leer_referencia(s.tipo, lista);
    // Two empty lists would compare equal, so this makes sure there is something to compare. The
    // smallest section is generated with 3000 series.
    EXPECT_GT(ref.size(), 2000u);
    for (const bool mapa : {false, true}) {
      SCOPED_TRACE(std::string(s.tipo) + (mapa ? " mapa" : " lista"));
      const std::string texto = mapa ? cat.lista_json(s.accion, "http://127.0.0.1:8080", {}, true) : lista;
      const auto items = catalogo::items_de_xtream(s.tipo, texto);
      ASSERT_TRUE(items);
      comparar(*items, ref, s.clase);
      cache::guardar(carpeta.ruta(), "http://127.0.0.1:8080", "ana", s.tipo, "[]", *items);
      const auto copia = cache::leer(carpeta.ruta(), "http://127.0.0.1:8080", "ana", s.tipo);
      ASSERT_TRUE(copia);
      comparar(copia->items, ref, s.clase);
    }
  }
}

TEST(Registros, CadaCampoSeGuardaComoSeDio) {
  // Texts short and long enough to need offsets of one, two and four bytes; an episode; the
  // readers' "Sin nombre" with its key and with another; a key equal to the name; nothing.
  const std::string largo(300, 'l'), enorme(70000, 'e');
  const ItemCatalogo::Datos casos[] = {
      {TipoItem::pelicula, "12", "Matrix", "matrix", "http://i/1.jpg", "3", "mkv", "7.5", true, 1700000000},
      {TipoItem::vivo, "1", largo, "l", "", "9", "", "", false, -5},
      {TipoItem::serie, "4", "S", "s", enorme, "", "", "8,1", false, 0},
      {.tipo = TipoItem::episodio, .id = "77", .nombre = "Piloto", .clave = "piloto", .extension = "mp4",
       .serie_id = "9", .serie_nombre = "Dark", .linea = "T1 · E1", .duracion_s = 3600},
      {.tipo = TipoItem::episodio, .id = "78", .duracion_s = 60},
      {.tipo = TipoItem::vivo, .id = "5", .nombre = "Sin nombre", .clave = "sin nombre"},
      {.tipo = TipoItem::vivo, .id = "5", .nombre = "Sin nombre", .clave = "otra"},
      {.tipo = TipoItem::vivo, .id = "6", .nombre = "abc", .clave = "abc"},
      {},
  };
  for (const auto& d : casos) {
    SCOPED_TRACE(std::string(d.id) + " " + std::string(d.nombre.substr(0, 12)));
    // Uses expectations rather than assertions, so one run reports every field that differs. The
    // string handed to datos is declared before v and outlives it, so v may refer to it.
    auto iguales = [&](const ItemCatalogo& it) {
      std::string clave;
      const ItemCatalogo::Datos v = it.datos(clave);
      EXPECT_EQ(v.tipo, d.tipo);
      EXPECT_EQ(v.id, d.id);
      EXPECT_EQ(v.nombre, d.nombre);
      EXPECT_EQ(v.clave, d.clave);
      EXPECT_EQ(v.icono, d.icono);
      EXPECT_EQ(v.categoria, d.categoria);
      EXPECT_EQ(v.extension, d.extension);
      EXPECT_EQ(v.nota, d.nota);
      EXPECT_EQ(v.nota_es_numero, d.nota_es_numero);
      EXPECT_EQ(v.agregado, d.agregado);
      EXPECT_EQ(v.serie_id, d.serie_id);
      EXPECT_EQ(v.serie_nombre, d.serie_nombre);
      EXPECT_EQ(v.linea, d.linea);
      EXPECT_EQ(v.duracion_s, d.duracion_s);
    };
    // Held in an optional so that it can be destroyed halfway through the test, while the copies
    // live on.
    std::optional<ItemCatalogo> original(std::in_place, d);
    iguales(*original);
    const ItemCatalogo copia = *original;
    // Assignment onto an already built empty record is tested apart from copy construction.
    ItemCatalogo asignada;
    asignada = copia;
    original.reset();  // the copies hold their own texts
    iguales(copia);
    EXPECT_EQ(asignada, copia);
    // The limit is the ten texts at full length, four bytes for each of them, and eight more. For
    // the first case the texts add up to 35 bytes, so the limit is 83.
    EXPECT_LE(copia.bytes_aparte(), d.id.size() + d.nombre.size() + d.clave.size() + d.icono.size() +
                                        d.categoria.size() + d.extension.size() + d.nota.size() +
                                        d.serie_id.size() + d.serie_nombre.size() + d.linea.size() + 10 * 4 + 8);

    // One field changed leaves the others as they were, the key included.
    ItemCatalogo cambiada = copia;
    // The new name has 301 bytes, so even a short record needs wider offsets, and every text after
    // the name may have to move.
    cambiada.poner_nombre(largo + "x");
    EXPECT_NE(cambiada, copia);
    EXPECT_EQ(cambiada.nombre(), largo + "x");
    EXPECT_EQ(cambiada.clave(), d.clave);
    // Restoring the name must give an equal record: equality depends on the contents, not on the
    // changes the record has been through.
    cambiada.poner_nombre(d.nombre);
    EXPECT_EQ(cambiada, copia);
    cambiada.poner_linea("otra");
    EXPECT_EQ(cambiada.linea(), "otra");
    EXPECT_EQ(cambiada.serie_nombre(), d.serie_nombre);
    EXPECT_EQ(cambiada.icono(), d.icono);
  }
  EXPECT_EQ(ItemCatalogo().bytes_aparte(), 0u);
  // Eight bytes are fewer than the ten of "Sin nombre", so neither the name nor its key can be
  // stored in them.
  EXPECT_EQ(ItemCatalogo({.tipo = TipoItem::vivo, .id = "5", .nombre = "Sin nombre", .clave = "sin nombre"}).bytes_aparte(),
            7u + 1u);
}

TEST(Registros, UnNombreConMayusculasNoGuardaSuClaveOtraVez) {
  // A key that is the name with its ASCII capitals lowered is made from the name when asked:
  // a list of long capitalised names holds each name once. Other keys are held as they are.
  const struct {
    const char* nombre;
    // True when lowering A to Z in the name gives its key. "Canal España HD" qualifies because its
    // ñ is already lower case; "ÑANDÚ TV" does not, since Ñ and Ú are not ASCII.
    bool de_nombre;
  } casos[] = {{"Canal Deportes Premium 12345 HD", true}, {"Canal España HD", true},  {"ÑANDÚ TV", false},
               {"STRASSE ß", false},                      {"todo en minúsculas", true}};
  std::string lista = "[";
  for (std::size_t i = 0; i < std::size(casos); ++i)
    lista += (i ? ",{\"stream_id\":" : "{\"stream_id\":") + std::to_string(i + 1) + ",\"name\":" + Json(casos[i].nombre).dump() + "}";
  const auto items = catalogo::items_de_xtream("live", lista + "]");
  ASSERT_TRUE(items);
  ASSERT_EQ(items->size(), std::size(casos));
  const CarpetaTemporal carpeta;
  cache::guardar(carpeta.ruta(), "http://127.0.0.1:8080", "ana", "live", "[]", *items);
  const auto copia = cache::leer(carpeta.ruta(), "http://127.0.0.1:8080", "ana", "live");
  ASSERT_TRUE(copia);
  for (std::size_t i = 0; i < std::size(casos); ++i) {
    SCOPED_TRACE(casos[i].nombre);
    const ItemCatalogo& it = (*items)[i];
    const std::string clave = texto::plegar(casos[i].nombre);
    EXPECT_EQ(it.clave(), clave);
    EXPECT_EQ(it.vista_clave().bajar, casos[i].de_nombre && clave != casos[i].nombre);
    EXPECT_EQ(catalogo::a_json(it)["k"], clave);
    EXPECT_EQ(catalogo::item_de_json(catalogo::a_json(it)), it);
    EXPECT_EQ(copia->items[i], it) << "the stored copy reads back the same key";
    if (casos[i].de_nombre) {
      // For the first case this is 1 + 31 + 8 = 40 bytes, where a separate key would take another
      // 31.
      EXPECT_LE(it.bytes_aparte(), it.id().size() + std::string_view(casos[i].nombre).size() + 8) << "no key apart";
    }
    // A new name leaves the key as it was.
    ItemCatalogo cambiada = it;
    cambiada.poner_nombre("Otro Nombre");
    // The key was being made from the old name, so renaming must preserve its text instead of
    // deriving "otro nombre".
    EXPECT_EQ(cambiada.clave(), clave);
    EXPECT_NE(cambiada, it);
  }

  // The whole list: its records hold its names about once.
  std::string larga = "[";
  std::size_t bytes_nombres = 0;
  for (int i = 0; i < 2000; ++i) {
    // Each name runs to a little over 1000 bytes, mostly capitals, so its key differs from it and
    // the name outweighs the rest of the record.
    const std::string n = "Canal Deportes Premium " + std::to_string(i) + " " + std::string(1000, char('A' + i % 26)) + " HD";
    larga += (i ? ",{\"stream_id\":" : "{\"stream_id\":") + std::to_string(i) + ",\"name\":\"" + n + "\"}";
    bytes_nombres += n.size();
  }
  const auto muchos = catalogo::items_de_xtream("live", larga + "]");
  ASSERT_TRUE(muchos);
  std::size_t bytes = 0;
  for (const ItemCatalogo& it : *muchos) bytes += it.bytes_aparte();
  // A tenth over the names leaves about 100 bytes a record for everything else. Storing the keys
  // as well would bring the total to about twice the names.
  EXPECT_LT(static_cast<double>(bytes), 1.1 * static_cast<double>(bytes_nombres))
      << bytes << " bytes de registros para " << bytes_nombres << " de nombres";
}

TEST(Registros, LosTiposSeEscribenConSusPalabras) {
  for (const auto& [t, palabra] : {std::pair{TipoItem::vivo, "live"}, std::pair{TipoItem::pelicula, "vod"},
                                   std::pair{TipoItem::serie, "series"}, std::pair{TipoItem::episodio, "ep"}}) {
    EXPECT_EQ(texto_de_tipo(t), palabra);
    EXPECT_EQ(tipo_de_texto(palabra), t);
  }
  // A word outside the four gives ninguno instead of failing, and ninguno is written as "".
  EXPECT_EQ(tipo_de_texto("movie"), TipoItem::ninguno);
  EXPECT_EQ(texto_de_tipo(TipoItem::ninguno), "");
}

}  // namespace
