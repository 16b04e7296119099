#include "catalogo/item.h"

#include "catalogo/cache.h"
#include "catalogo/xtream.h"
#include "soporte/memoria_pico.h"
#include "texto/json.h"
#include "texto/unicode.h"

#include <gtest/gtest.h>

#include <sys/mman.h>
#include <unistd.h>

#include <nlohmann/json.hpp>

#include <algorithm>
#include <cstdint>
#include <limits>
#include <optional>
#include <random>
#include <string>
#include <utility>
#include <vector>

namespace {

TEST(ItemCatalogo, JsonDeIdaYVuelta) {
  ItemCatalogo it({TipoItem::pelicula, "12", "Matrix", "matrix", "http://i/1.jpg", "3", "mkv", "7.5", true, 1700000000});
  const nlohmann::json j = catalogo::a_json(it);
  EXPECT_EQ(j, nlohmann::json::parse(R"({"t": "vod", "id": "12", "n": "Matrix", "k": "matrix",
      "icon": "http://i/1.jpg", "cid": "3", "ext": "mkv", "r": 7.5, "add": 1700000000})"));
  EXPECT_EQ(catalogo::item_de_json(j), it);

  it.poner_nota("8,1");
  it.poner_nota_es_numero(false);
  EXPECT_EQ(catalogo::a_json(it)["r"], "8,1");
  EXPECT_EQ(catalogo::item_de_json(catalogo::a_json(it)), it);

  const ItemCatalogo raro = catalogo::item_de_json(nlohmann::json::parse(R"({"id": 5, "n": null, "add": "42", "r": 6})"));
  EXPECT_EQ(raro.id(), "5");
  EXPECT_EQ(raro.nombre(), "");
  EXPECT_EQ(raro.agregado(), 42);
  EXPECT_EQ(raro.nota(), "6");
  EXPECT_TRUE(raro.nota_es_numero());
  EXPECT_EQ(catalogo::item_de_json(nlohmann::json::array()), ItemCatalogo{});

  // A recent episode brings its series back with it.
  const ItemCatalogo ep = catalogo::item_de_json(
      nlohmann::json::parse(R"({"t": "ep", "id": "77", "n": "Piloto", "sid": "9", "sn": "Dark"})"));
  EXPECT_EQ(ep.serie_id(), "9");
  EXPECT_EQ(ep.serie_nombre(), "Dark");
}

TEST(ItemsDeXtream, ListasYRespuestasQueNoLoSon) {
  const auto lista = catalogo::items_de_xtream(
      "vod", R"([{"stream_id": "8", "name": "Peli", "stream_icon": "", "cover": "c.jpg", "rating": 6,
                 "added": 1.9e9, "container_extension": "mp4"}, 3, {"name": "sin id"}])");
  ASSERT_TRUE(lista);
  const auto& items = *lista;
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].tipo(), TipoItem::pelicula);
  EXPECT_EQ(items[0].id(), "8");
  EXPECT_EQ(items[0].icono(), "");  // films read only stream_icon
  EXPECT_EQ(items[0].nota(), "6");
  EXPECT_TRUE(items[0].nota_es_numero());
  EXPECT_EQ(items[0].agregado(), 1900000000);
  EXPECT_EQ(items[0].extension(), "mp4");

  // Other shapes are no list at all, not an empty one.
  for (const char* no : {R"({"user_info": {}})", R"({"0": {"stream_id": 1}, "x": {}})", "", "[", "null", "[] []",
                         "\"[]\"", "12"}) {
    EXPECT_FALSE(catalogo::items_de_xtream("live", no)) << no;
  }
  EXPECT_EQ(catalogo::items_de_xtream("live", "[]"), std::vector<ItemCatalogo>{});
  EXPECT_EQ(catalogo::items_de_xtream("live", "{}"), std::vector<ItemCatalogo>{});

  // A map keyed by index is the list of its values, in its order; Latin-1 bytes read as such.
  const auto mapa = catalogo::items_de_xtream("series", "{\"3\": {\"series_id\": 4, \"name\": \"Ca\xf1\xf3n\"}, "
                                                        "\"1\": {\"series_id\": \"2\", \"name\": \"B\"}}");
  ASSERT_TRUE(mapa);
  ASSERT_EQ(mapa->size(), 2u);
  EXPECT_EQ((*mapa)[0].id(), "4");
  EXPECT_EQ((*mapa)[0].nombre(), "Cañón");
  EXPECT_EQ((*mapa)[1].id(), "2");
}

// simdjson cannot hold an integer beyond 64 bits or a number beyond a double: such a number
// costs its own field (read as its text) or, as an id, its entry, never the list.
TEST(ItemsDeXtream, NumerosDemasiadoGrandesSoloCuestanSuCampo) {
  const auto lista = catalogo::items_de_xtream("vod", R"([
    {"stream_id": 123456789012345678901234567890, "name": "id enorme"},
    {"stream_id": 5, "name": "A", "added": 99999999999999999999999, "rating": 1e999},
    {"stream_id": 6, "name": 123456789012345678901234567890, "category_id": -99999999999999999999},
    {"stream_id": 7, "name": "B 18446744073709551616 \" 1e999", "added": -9223372036854775808},
    {"stream_id": 18446744073709551615, "name": "id de 20 cifras"}
  ])");
  ASSERT_TRUE(lista);
  ASSERT_EQ(lista->size(), 3u);
  const auto& a = (*lista)[0];
  EXPECT_EQ(a.id(), "5");
  EXPECT_EQ(a.agregado(), 0);
  EXPECT_EQ(a.nota(), "1e999");
  EXPECT_FALSE(a.nota_es_numero());
  EXPECT_EQ((*lista)[1].nombre(), "123456789012345678901234567890");
  EXPECT_EQ((*lista)[1].categoria(), "-99999999999999999999");
  EXPECT_EQ((*lista)[2].nombre(), "B 18446744073709551616 \" 1e999");  // texts are left alone
  EXPECT_EQ((*lista)[2].agregado(), std::numeric_limits<std::int64_t>::min());

  // A number that is no JSON number stays an error of the whole answer.
  for (const char* no : {R"([{"stream_id": 1, "added": 0123456789012345678901}])",
                         R"([{"stream_id": 1, "added": 1.e999}])", R"([{"stream_id": 1, "added": --1}])"}) {
    EXPECT_FALSE(catalogo::items_de_xtream("live", no)) << no;
  }
}

// A list with every kind of member the servers send, in the shapes they send them: numbers,
// texts with escapes, nulls, booleans, nested values, repeated and escaped keys, entries
// without an id and elements that are no entries.
std::string lista_variada(std::size_t n, bool como_mapa) {
  std::mt19937 azar(7);
  auto elegir = [&](std::size_t k) { return static_cast<std::size_t>(azar() % k); };
  const std::vector<std::string> valores = {
      "0", "12", "-3", "4.50", "1e3", "-0.0", "18446744073709551615", "123456789012345678901234567890", "1e999",
      "true", "false", "null", R"("")", R"("7.1")", R"(" 012 ")", R"("Ca\u00f1\u00f3n \"HD\"")",
      R"("a\/b\\c\n")", "[]", "{}", R"([1, "x", [null]])", R"({"a": {"b": [true]}})", R"("1600000000")"};
  const std::vector<std::string> claves = {"stream_id", "series_id", "name", "stream_icon", "cover", "category_id",
                                           "container_extension", "rating", "added", "last_modified", "otro",
                                           "na\\u006de"};
  std::string s = como_mapa ? "{" : "[";
  for (std::size_t i = 0; i < n; ++i) {
    if (i) s += ", ";
    if (como_mapa) s += "\"" + std::to_string(i) + "\": ";
    if (elegir(50) == 0) {
      s += valores[elegir(valores.size())];
      continue;
    }
    s += "{";
    const std::size_t miembros = elegir(9);
    for (std::size_t m = 0; m < miembros; ++m) {
      if (m) s += ", ";
      s += "\"" + claves[elegir(claves.size())] + "\": " + valores[elegir(valores.size())];
    }
    // Most entries have a usable id, the last one written counting.
    if (elegir(10)) s += std::string(miembros ? ", " : "") + "\"stream_id\": " + std::to_string(i);
    s += "}";
  }
  return s + (como_mapa ? "}" : "]");
}

TEST(ItemsDeXtream, EnParaleloComoEnUnPaso) {
  // The reading split across the cores gives the records of one plain pass, in order, from a
  // text alone, from a download's buffer, and as a map keyed by index.
  for (const std::size_t n : {std::size_t{1}, std::size_t{3000}, std::size_t{40000}}) {
    const std::string lista = lista_variada(n, false);
    const auto esperado = catalogo::items_de_xtream_un_paso("live", lista);
    ASSERT_TRUE(esperado) << n;
    EXPECT_GT(esperado->size(), n / 2);
    const auto paralelo = catalogo::items_de_xtream("live", lista);
    ASSERT_TRUE(paralelo) << n;
    EXPECT_EQ(*paralelo, *esperado) << n;
    const auto descargado = catalogo::items_de_xtream("live", xtream::TextoDescargado(lista));
    ASSERT_TRUE(descargado) << n;
    EXPECT_EQ(*descargado, *esperado) << n;
    const auto mapa = catalogo::items_de_xtream("live", lista_variada(n, true));
    ASSERT_TRUE(mapa) << n;
    EXPECT_EQ(*mapa, *esperado) << n;
  }
}

TEST(ItemsDeXtream, UnCaracterDeControlCrudoCuestaSoloSuNombre) {
  // A raw NUL, TAB or 0x01 inside a name (JSON wants them escaped) becomes a blank; the other
  // entries and the other fields of that entry stay.
  for (const char c : {'\0', '\t', '\x01', '\n'}) {
    std::string lista = R"([{"stream_id": 1, "name": "Uno"}, {"stream_id": 2, "name": "Do)";
    lista += c;
    lista += R"(s", "category_id": "7"}, {"stream_id": 3, "name": "Tres"}])";
    for (const bool un_paso : {false, true}) {
      const auto items = un_paso ? catalogo::items_de_xtream_un_paso("live", lista)
                                 : catalogo::items_de_xtream("live", xtream::TextoDescargado(lista));
      ASSERT_TRUE(items) << int(c) << un_paso;
      ASSERT_EQ(items->size(), 3u) << int(c);
      EXPECT_EQ((*items)[1].nombre(), "Do s") << int(c);
      EXPECT_EQ((*items)[1].categoria(), "7");
      EXPECT_EQ((*items)[2].nombre(), "Tres");
    }
  }
}

TEST(ItemsDeXtream, UnEscapeMaloCuestaSoloSuNombre) {
  // Half an emoji (a lone surrogate escape), a bad escape or a cut \u in one name: that escape
  // becomes U+FFFD and every entry stays.
  const std::pair<const char*, const char*> casos[] = {
      {R"(Canal \ud83d cortado)", "Canal \uFFFD cortado"},
      {R"(Canal \ude00)", "Canal \uFFFD"},
      {R"(a\xb)", "a\uFFFDb"},
      {R"(a\u12)", "a\uFFFD"},
  };
  for (const auto& [nombre, leido] : casos) {
    const std::string lista = std::string(R"([{"stream_id": 1, "name": "Uno"}, {"stream_id": 2, "name": ")") + nombre +
                              R"(", "category_id": "7"}, {"stream_id": 3, "name": "Tres \u00e9"}])";
    for (const bool un_paso : {false, true}) {
      SCOPED_TRACE(std::string(nombre) + (un_paso ? " un paso" : ""));
      const auto items = un_paso ? catalogo::items_de_xtream_un_paso("live", lista)
                                 : catalogo::items_de_xtream("live", xtream::TextoDescargado(lista));
      ASSERT_TRUE(items);
      ASSERT_EQ(items->size(), 3u);
      EXPECT_EQ((*items)[1].nombre(), leido);
      EXPECT_EQ((*items)[1].categoria(), "7");
      EXPECT_EQ((*items)[2].nombre(), "Tres \u00e9");
    }
  }
}

TEST(ItemsDeXtream, UnNulEnElNombreSeQuitaYQuedaElResto) {
  // Drawn, a name ends at its first NUL: the NUL goes once, here, and the rest of the name stays.
  const std::pair<const char*, const char*> casos[] = {
      {R"(Nulo \u0000 dentro)", "Nulo  dentro"},
      {R"(\u0000\u0000Fin)", "Fin"},
      {R"(\u0000)", "Sin nombre"},
  };
  for (const auto& [nombre, leido] : casos) {
    const std::string lista = std::string(R"([{"stream_id": 1, "name": ")") + nombre + R"("}, {"stream_id": 2, "name": "Dos"}])";
    for (const bool un_paso : {false, true}) {
      SCOPED_TRACE(std::string(nombre) + (un_paso ? " un paso" : ""));
      const auto items = un_paso ? catalogo::items_de_xtream_un_paso("live", lista)
                                 : catalogo::items_de_xtream("live", xtream::TextoDescargado(lista));
      ASSERT_TRUE(items);
      ASSERT_EQ(items->size(), 2u);
      EXPECT_EQ((*items)[0].nombre(), leido);
      EXPECT_EQ((*items)[0].nombre().find('\0'), std::string_view::npos);
      EXPECT_EQ((*items)[0].clave().find('\0'), std::string_view::npos);
    }
  }
}

// Bytes that are no UTF-8 are read as Latin-1 and an entry nesting deeper than the bound is
// dropped alone, as when the whole text was mended first and each entry's depth counted apart:
// the records are those of the mended text, the refusals the same.
TEST(ItemsDeXtream, LatinUnoYHonduraDanLoQueDabaElTextoEnmendado) {
  auto anidado = [](std::size_t n) { return std::string(n, '[') + std::string(n, ']'); };
  const std::string hondo = anidado(300), corchetes(300, '[');
  using Registros = std::vector<std::pair<std::string, std::string>>;
  const std::pair<std::string, std::optional<Registros>> casos[] = {
      {"[{\"stream_id\": 1, \"name\": \"Espa\xf1" "a\"}, {\"stream_id\": 2, \"name\": \"Canción\"}]",
       Registros{{"1", "España"}, {"2", "Canción"}}},
      // Cut sequences just before the closing quote.
      {"[{\"stream_id\": 1, \"name\": \"a\xc3\"}, {\"stream_id\": 2, \"name\": \"\xe2\x82\"}]",
       Registros{{"1", "aÃ"}, {"2", "â\u0082"}}},
      {"{\"0\": {\"stream_id\": 5, \"name\": \"\xd1u\"}, \"1\": {\"stream_id\": 6, \"name\": \"x\", \"o\": \"\xff\"}}",
       Registros{{"5", "Ñu"}, {"6", "x"}}},
      {"[{\"stream_id\": 1, \"name\": \"\xe9\"}, {\"stream_id\": 2, \"name\": \"\xe9\", \"x\": " + hondo +
           "}, {\"stream_id\": 3, \"name\": \"ok\"}]",
       Registros{{"1", "é"}, {"3", "ok"}}},
      // Brackets inside a text do not nest, also after an escaped quote.
      {R"([{"stream_id": 4, "name": ")" + corchetes + R"("}])", Registros{{"4", corchetes}}},
      {R"([{"stream_id": 4, "name": "a\")" + corchetes + R"("}])", Registros{{"4", "a\"" + corchetes}}},
      // An escaped backslash ends the text: what follows nests.
      {R"([{"stream_id": 1, "name": "a\\", "x": )" + hondo + R"(}, {"stream_id": 2, "name": "b"}])",
       Registros{{"2", "b"}}},
      // The bound itself: 255 levels with the entry's own braces kept, 256 dropped.
      {R"([{"stream_id": 7, "name": "j", "x": )" + anidado(texto::PROFUNDIDAD_MAX - 2) + R"(}, {"stream_id": 8, "name": "k", "x": )" +
           anidado(texto::PROFUNDIDAD_MAX - 1) + "}]",
       Registros{{"7", "j"}}},
      {"[{\"stream_id\": 1, \"name\": \"Ni\xf1o\x01x\"}]", Registros{{"1", "Niño x"}}},
      // A backslash outside a text, Latin-1 outside a text or in a number: no list.
      {R"([{"stream_id": 1, "name": "a", "x": \")" + corchetes + R"("}])", std::nullopt},
      {"[{\"stream_id\": 1}\xf1]", std::nullopt},
      {"[{\"stream_id\": 1\xf1}]", std::nullopt},
  };
  for (const auto& [lista, esperado] : casos) {
    SCOPED_TRACE(testing::PrintToString(lista.substr(0, 80)));
    const auto items = catalogo::items_de_xtream("live", lista);
    EXPECT_EQ(catalogo::items_de_xtream("live", xtream::TextoDescargado(lista)), items);
    EXPECT_EQ(catalogo::items_de_xtream("live", texto::reparar_utf8_latin1(lista)), items);
    ASSERT_EQ(items.has_value(), esperado.has_value());
    if (!items) continue;
    Registros leidos;
    for (const ItemCatalogo& it : *items) leidos.emplace_back(std::string(it.id()), std::string(it.nombre()));
    EXPECT_EQ(leidos, *esperado);
  }
  // A long list read in many windows, Latin-1 names in some stretches only, deep entries here
  // and there: the records of the mended text.
  std::string lista = "[";
  std::size_t hondas = 0;
  for (std::size_t i = 0; i < 30000; ++i) {
    if (i) lista += ", ";
    const bool latin1 = (i / 3000) % 2 == 1 && i % 7 == 0;
    lista += "{\"stream_id\": " + std::to_string(i) + ", \"name\": \"" + (latin1 ? "Espa\xf1" "a " : "Canción ") +
             std::to_string(i) + "\"";
    if (i % 997 == 5) {
      lista += ", \"x\": " + hondo;
      ++hondas;
    }
    lista += "}";
  }
  lista += "]";
  const auto items = catalogo::items_de_xtream("vod", xtream::TextoDescargado(lista));
  ASSERT_TRUE(items);
  EXPECT_EQ(items->size(), 30000 - hondas);
  EXPECT_EQ(catalogo::items_de_xtream("vod", texto::reparar_utf8_latin1(lista)), items);
  const auto it = std::find_if(items->begin(), items->end(), [](const ItemCatalogo& x) { return x.id() == "3003"; });
  ASSERT_NE(it, items->end());
  EXPECT_EQ(it->nombre(), "España 3003");
}

TEST(ItemsDeXtream, UnValorQueNoEsJsonCuestaLaLista) {
  // Text that is not JSON where the records read it, or around the list, is no list at all.
  for (const char* no : {R"([{"stream_id": 1, "name": tru}])", R"([{"stream_id": 1, "name": "a"])",
                         R"([{"stream_id": 1, "name": "a"}] x)", R"({"0": {"stream_id": 1}} {})",
                         R"([{"stream_id": 1, "name" "a"}])", R"([{"stream_id": 1, "rating": nul}])"}) {
    EXPECT_FALSE(catalogo::items_de_xtream("live", no)) << no;
    EXPECT_FALSE(catalogo::items_de_xtream("live", xtream::TextoDescargado(no))) << no;
  }
}

TEST(ItemsDeXtream, MemoriaAcordeAlTexto) {
  // A big answer held in a download's buffer, as a list and as a map keyed by index: while it
  // is read, what is held beyond the text stays a few times the text (the parser's index of
  // it, then the records), never a whole tree of it.
  if (!soporte::MemoriaPico::disponible()) GTEST_SKIP() << "sin contador de memoria fuera del sanitizador";
  const std::string nombre(100, 'x');
  for (const bool mapa : {false, true}) {
    SCOPED_TRACE(mapa ? "mapa" : "lista");
    xtream::TextoDescargado texto;
    std::string s = mapa ? "{" : "[";
    for (std::size_t i = 0; s.size() < (8u << 20); ++i) {
      if (i) s += ",";
      if (mapa) s += "\"" + std::to_string(i) + "\":";
      s += R"({"stream_id":)" + std::to_string(i) + R"(,"name":")" + nombre + R"("})";
    }
    s += mapa ? "}" : "]";
    texto.agregar(s, s.size());
    const auto tamano = static_cast<std::int64_t>(s.size());
    s = {};
    soporte::MemoriaPico pico;
    const auto items = catalogo::items_de_xtream("live", std::move(texto));
    ASSERT_TRUE(items);
    EXPECT_GT(items->size(), 50000u);
    EXPECT_LT(pico.bytes(), tamano * 8) << "pico " << pico.bytes() << " para " << tamano;
  }
}

TEST(ItemsDeXtream, EntradasQueNoDanNadaNoCuestanNada) {
  // Megabytes of entries that yield no record (empty objects, as a list and as a map keyed by
  // index, and elements that are no entries): reading them holds at most twice the text, and
  // gives an empty list, not no list.
  if (!soporte::MemoriaPico::disponible()) GTEST_SKIP() << "sin contador de memoria fuera del sanitizador";
  struct Caso {
    const char* nombre;
    std::size_t tamano;
    std::string abre, cierra;
    std::string (*entrada)(std::size_t);
  };
  const Caso casos[] = {
      {"lista de {}", 16u << 20, "[", "]", [](std::size_t) { return std::string("{}"); }},
      {"mapa de {}", 4u << 20, "{", "}", [](std::size_t i) { return "\"" + std::to_string(i) + "\":{}"; }},
      {"lista de ceros", 4u << 20, "[", "]", [](std::size_t) { return std::string("0"); }},
      {"lista de {} con uno", 4u << 20, "[", "]", [](std::size_t i) { return std::string(i == 3000 ? R"({"stream_id":1})" : "{}"); }},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    std::string bloque;
    for (std::size_t i = 0; i < 4096; ++i) bloque.append(",").append(c.entrada(i));
    std::string s = c.abre + bloque.substr(1);
    while (s.size() < c.tamano) s += bloque;
    s += c.cierra;
    const auto tamano = static_cast<std::int64_t>(s.size());
    soporte::MemoriaPico pico;
    const auto items = catalogo::items_de_xtream("vod", s);
    ASSERT_TRUE(items);
    EXPECT_EQ(items->size(), std::string_view(c.nombre).ends_with("con uno") ? s.size() / bloque.size() : 0u);
    EXPECT_LE(pico.bytes(), tamano * 2) << "pico " << pico.bytes() << " para " << tamano;
  }
}

TEST(ItemsDeXtream, ListaLargaRotaEnCualquierSitio) {
  // Lists far longer than what is read at once: damage at the start, between entries, inside
  // a text that holds brackets and commas, or at the end, costs the whole list.
  std::string entradas;
  for (int i = 0; i < 40000; ++i) {
    if (i) entradas += ",";
    entradas += R"({"stream_id":)" + std::to_string(i) + R"(,"name":"a,\"]}[{,b\\"})";
  }
  const auto bien = catalogo::items_de_xtream("live", "[" + entradas + "]");
  ASSERT_TRUE(bien);
  ASSERT_EQ(bien->size(), 40000u);
  EXPECT_EQ((*bien)[39999].nombre(), "a,\"]}[{,b\\");
  const std::size_t corte = entradas.find("},{", entradas.size() / 2) + 1;  // between two entries
  const std::string mitad = entradas.substr(0, corte), resto = entradas.substr(corte);
  for (const std::string& no : {"[," + entradas + "]", "[" + entradas + ",]", "[" + entradas + ",,{}]",
                                "[" + entradas, "[" + entradas + "}", "{" + entradas + "}", "[" + entradas + "] x",
                                "[" + entradas + R"(,{"stream_id":1,"name":"sin cerrar]})",
                                "[" + mitad + "x" + resto + "]", "[" + mitad + "]" + resto + "]",
                                "[" + entradas.substr(0, entradas.size() - 1) + "]"}) {
    EXPECT_FALSE(catalogo::items_de_xtream("live", no)) << no.substr(0, 20) << "…" << no.substr(no.size() - 40);
  }
}

TEST(TextoDescargado, CreceSinPasarElTopeYDejaRelleno) {
  // Pieces of any size: the buffer keeps its padding and never holds room for more than the
  // cap allows, so a body at its cap costs the cap, not twice it.
  struct Caso {
    std::size_t trozo, total, tope;
  };
  for (const Caso c : {Caso{1, 5000, 5000}, Caso{4096, 1u << 20, 1u << 20}, Caso{100000, 3u << 20, 4u << 20},
                       Caso{16384, 300000, 8u << 20}}) {
    xtream::TextoDescargado t;
    std::string esperado;
    for (std::size_t n = 0; n < c.total; n += c.trozo) {
      const std::string trozo(std::min(c.trozo, c.total - n), static_cast<char>('a' + n % 26));
      t.agregar(trozo, c.tope);
      esperado += trozo;
      ASSERT_GE(t.legibles(), t.texto().size() + xtream::TextoDescargado::RELLENO);
      ASSERT_LE(t.legibles(), std::max(c.tope, 2 * t.texto().size()) + xtream::TextoDescargado::RELLENO)
          << c.trozo << " " << n;
    }
    EXPECT_EQ(t.texto(), esperado);
  }
  xtream::TextoDescargado bom("\xEF\xBB\xBF[1]");
  bom.quitar_inicio(3);
  EXPECT_EQ(bom.texto(), "[1]");
  EXPECT_GE(bom.legibles(), bom.texto().size() + xtream::TextoDescargado::RELLENO);
}

TEST(TextoDescargado, LoYaLeidoVuelveAlSistemaYElRestoQueda) {
  // The pages wholly before the point are no longer resident; from the first page the point
  // touches on, the text is as it was.
  const auto pagina = static_cast<std::size_t>(::sysconf(_SC_PAGESIZE));
  std::string lista;
  for (std::size_t i = 0; lista.size() < 64 * pagina; ++i) lista += std::to_string(i) + ",";
  xtream::TextoDescargado t(lista);
  for (const std::size_t punto : {std::size_t{10}, 5 * pagina + 7, 40 * pagina, lista.size() + 100}) {
    SCOPED_TRACE(punto);
    t.soltar_antes(punto);
    const auto inicio = reinterpret_cast<std::uintptr_t>(t.texto().data());
    const std::uintptr_t desde = (inicio + pagina - 1) / pagina * pagina;
    const std::uintptr_t hasta = (inicio + std::min(punto, lista.size())) / pagina * pagina;
    if (hasta > desde) {
      std::vector<unsigned char> residentes((hasta - desde) / pagina);
      ASSERT_EQ(::mincore(reinterpret_cast<void*>(desde), hasta - desde, residentes.data()), 0);
      EXPECT_TRUE(std::none_of(residentes.begin(), residentes.end(), [](unsigned char r) { return r & 1; }));
    }
    const std::size_t queda = std::max<std::uintptr_t>(hasta, inicio) - inicio;
    EXPECT_EQ(t.texto().substr(queda), std::string_view(lista).substr(queda));
    EXPECT_EQ(t.texto().size(), lista.size());
  }
}

}  // namespace
