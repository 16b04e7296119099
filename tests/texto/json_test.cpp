#include "texto/json.h"
#include "texto/json_simd.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cmath>
#include <cstring>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>
#include <random>

namespace {

using nlohmann::ordered_json;
using texto::OpcionesJson;
using texto::escribir_json;

struct Caso {
  const char* nombre;
  ordered_json valor;
  OpcionesJson opciones;
  std::string esperado;
};

OpcionesJson sangria(int n) {
  OpcionesJson o;
  o.indent = n;
  return o;
}

OpcionesJson separadores(const char* item, const char* clave, std::optional<int> indent = std::nullopt) {
  OpcionesJson o;
  o.separators = std::pair<std::string, std::string>(item, clave);
  o.indent = indent;
  return o;
}

OpcionesJson sin_ascii() {
  OpcionesJson o;
  o.ensure_ascii = false;
  return o;
}

OpcionesJson ordenado() {
  OpcionesJson o;
  o.sort_keys = true;
  return o;
}

// Expected texts: the exact bytes the stored files hold for the same value and options.
TEST(Json, EscribeTextosExactos) {
  constexpr double inf = std::numeric_limits<double>::infinity();
  const std::string especiales = "\"\\\n\r\t\b\f" + std::string(1, '\0') + "\x1f\x7f/é😀€";
  const Caso casos[] = {
      {"real entero", 1.0, {}, "1.0"},
      {"cien", 100.0, {}, "100.0"},
      {"1e15 aún fijo", 1e15, {}, "1000000000000000.0"},
      {"16 cifras", 9999999999999998.0, {}, "9999999999999998.0"},
      {"1e16 exponente", 1e16, {}, "1e+16"},
      {"grande", 123456789012345678.0, {}, "1.2345678901234568e+17"},
      {"1e-4 fijo", 0.0001, {}, "0.0001"},
      {"1e-5 exponente", 1e-5, {}, "1e-05"},
      {"negativo pequeño", -1e-7, {}, "-1e-07"},
      {"décima", 0.1, {}, "0.1"},
      {"tercio", 1.0 / 3, {}, "0.3333333333333333"},
      {"decimales", 123.456, {}, "123.456"},
      {"cero negativo", -0.0, {}, "-0.0"},
      {"exponente de tres cifras", 1.5e300, {}, "1.5e+300"},
      {"subnormal", 5e-324, {}, "5e-324"},
      {"máximo", 1.7976931348623157e308, {}, "1.7976931348623157e+308"},
      {"NaN", std::nan(""), {}, "NaN"},
      {"infinito", inf, {}, "Infinity"},
      {"menos infinito", -inf, {}, "-Infinity"},
      {"u64 máximo", std::numeric_limits<std::uint64_t>::max(), {}, "18446744073709551615"},
      {"i64 mínimo", std::numeric_limits<std::int64_t>::min(), {}, "-9223372036854775808"},
      {"null y lógicos", ordered_json::array({nullptr, true, false}), {}, "[null, true, false]"},
      {"orden de inserción", ordered_json::parse(R"({"b":1,"a":[true,false]})"), {}, R"({"b": 1, "a": [true, false]})"},
      {"indent 2", ordered_json::parse(R"({"a":[1,{"b":null}],"c":{},"d":[]})"), sangria(2),
       "{\n  \"a\": [\n    1,\n    {\n      \"b\": null\n    }\n  ],\n  \"c\": {},\n  \"d\": []\n}"},
      {"indent 0", ordered_json::parse(R"({"a":[1,2]})"), sangria(0), "{\n\"a\": [\n1,\n2\n]\n}"},
      {"vacíos con indent", ordered_json::parse("[[], {}]"), sangria(4), "[\n    [],\n    {}\n]"},
      {"lista vacía sola", ordered_json::array(), sangria(4), "[]"},
      {"objeto vacío solo", ordered_json::object(), sangria(4), "{}"},
      {"separadores compactos", ordered_json::parse(R"({"a":[1,2]})"), separadores(",", ":"), R"({"a":[1,2]})"},
      {"separadores con indent", ordered_json::parse(R"({"a":[1,2]})"), separadores(",", ":", 1),
       "{\n \"a\":[\n  1,\n  2\n ]\n}"},
      {"claves ordenadas por código", ordered_json::parse(R"({"b":1,"a":2,"é":3,"Z":4,"😀":5,"ｚ":6})"), ordenado(),
       R"({"Z": 4, "a": 2, "b": 1, "\u00e9": 3, "\uff5a": 6, "\ud83d\ude00": 5})"},
      {"escapes ascii", especiales, {}, R"("\"\\\n\r\t\b\f\u0000\u001f\u007f/\u00e9\ud83d\ude00\u20ac")"},
      {"escapes utf-8", especiales, sin_ascii(), "\"\\\"\\\\\\n\\r\\t\\b\\f\\u0000\\u001f\x7f/é😀€\""},
      {"claves sin ascii", ordered_json::parse(R"({"é":"ü"})"), sin_ascii(), R"({"é": "ü"})"},
      {"utf-8 inválido", std::string("a\xff"), {}, R"("a\ufffd")"},
      {"utf-8 inválido crudo", std::string("a\xc3"), sin_ascii(), "\"a\uFFFD\""},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    EXPECT_EQ(escribir_json(c.valor, c.opciones), c.esperado);
  }
}

TEST(Json, ObjetoSinOrdenDeNlohmann) {
  const nlohmann::json v = {{"b", 1.5}, {"a", {1, 2}}};
  EXPECT_EQ(escribir_json(v), R"({"a": [1, 2], "b": 1.5})");
}

TEST(Json, RealesVuelvenAlMismoValor) {
  std::mt19937_64 gen(7);
  std::uniform_int_distribution<std::uint64_t> bits;
  for (int k = 0; k < 20000; ++k) {
    const std::uint64_t b = bits(gen);
    double x;
    std::memcpy(&x, &b, sizeof x);
    if (!std::isfinite(x)) continue;
    const std::string t = escribir_json(ordered_json(x));
    ASSERT_EQ(std::strtod(t.c_str(), nullptr), x) << t;
    // A float always shows a point or an exponent, so it reads back as a float.
    ASSERT_NE(t.find_first_of(".e"), std::string::npos) << t;
  }
}

TEST(Json, SinFormaJsonLanza) {
  EXPECT_THROW(escribir_json(ordered_json::binary({1, 2})), std::invalid_argument);
}

TEST(Json, LeerAceptaMarcaDeOrden) {
  const auto v = texto::leer_json("\xEF\xBB\xBF{\"z\": 1, \"a\": [1.0, \"é\"]}");
  EXPECT_EQ(v.begin().key(), "z");
  EXPECT_EQ(escribir_json(v), R"({"z": 1, "a": [1.0, "\u00e9"]})");
  EXPECT_EQ(texto::leer_json(" [] "), ordered_json::array());
  for (const char* malo : {"", "\xEF\xBB\xBF", "{", "[1,]", "{'a': 1}", "[] x"})
    EXPECT_THROW(texto::leer_json(malo), nlohmann::json::parse_error) << malo;
}

TEST(Json, AnidamientoAcotado) {
  const auto anidado = [](std::size_t n, char a, char c) { return std::string(n, a) + std::string(n, c); };
  EXPECT_EQ(texto::leer_json(anidado(texto::PROFUNDIDAD_MAX, '[', ']')).size(), 1u);
  // Deeper text is refused as not JSON, whatever the brackets and however deep (the tree would
  // overflow the stack of the first copy or write).
  for (const std::string& hondo : {anidado(texto::PROFUNDIDAD_MAX + 1, '[', ']'), anidado(300000, '[', ']'),
                                   "{\"user_info\":{\"auth\":" + anidado(50000, '[', ']') + "}}"}) {
    EXPECT_FALSE(texto::anidamiento_aceptable(hondo));
    EXPECT_THROW(texto::leer_json(hondo), nlohmann::json::parse_error);
  }
  // Brackets inside texts are not nesting, escaped quotes included.
  const std::string en_texto = "[\"" + std::string(1000, '[') + "\\\"" + std::string(1000, '{') + "\"]";
  EXPECT_TRUE(texto::anidamiento_aceptable(en_texto));
  EXPECT_EQ(texto::leer_json(en_texto).size(), 1u);
  EXPECT_TRUE(texto::anidamiento_aceptable("]]]][", 1));
  EXPECT_FALSE(texto::anidamiento_aceptable("[{", 1));
}

TEST(Json, ObjetosComoLosLeeLaBiblioteca) {
  // The tree is built with an index of keys for long objects: member order, repeated keys
  // (first place, last value) and nesting must come out as the library's own reader has them.
  const auto miembros = [](int n, int distintas) {
    std::string s = "{";
    for (int i = 0; i < n; ++i) s += (i ? ",\"k" : "\"k") + std::to_string((i * 7) % distintas) + "\":" + std::to_string(i);
    return s + "}";
  };
  const std::vector<std::string> casos = {
      R"({"b": 1, "a": [1, {"c": null, "b": 2}], "b": 3})",
      R"([{}, [], {"": ""}, "x", 1.5, -2, 18446744073709551615, true, null])",
      miembros(15, 15), miembros(16, 16), miembros(17, 17), miembros(40, 20), miembros(5000, 1999),
      "{\"x\": " + miembros(300, 100) + ", \"y\": [" + miembros(30, 7) + "], \"x\": {\"k1\": 0}}",
  };
  for (const auto& c : casos) {
    EXPECT_EQ(texto::leer_json(c), ordered_json::parse(c)) << c.substr(0, 60);  // member order counts
  }
}

TEST(Json, TextoMasLargoQueSuTopeSeRechazaSinLeer) {
  // A list of empty lists costs the most tree per byte of text: the cap must refuse it unread.
  const auto listas = [](std::size_t n) {
    std::string s = "[[]";
    while (s.size() + 4 <= n) s += ",[]";
    return s + std::string(n - 1 - s.size(), ' ') + "]";
  };
  struct CasoTope {
    std::string texto;
    std::size_t tope;
    bool se_lee;
  };
  const std::vector<CasoTope> casos = {
      {listas(1000), 1000, true},
      {listas(1001), 1000, false},
      {"\xEF\xBB\xBF[]", 5, true},  // the byte-order mark counts as part of the text
      {"\xEF\xBB\xBF[]", 4, false},
      {"{}", 0, false},
  };
  for (const auto& c : casos) {
    EXPECT_EQ(!texto::leer_json_o_nada(c.texto, c.tope).is_discarded(), c.se_lee) << c.texto.size() << " / " << c.tope;
    if (!c.se_lee) {
      EXPECT_THROW(texto::leer_json(c.texto, c.tope), nlohmann::json::parse_error);
    }
  }
  // The first value is measured alone: what follows it does not count.
  EXPECT_TRUE(texto::leer_primer_json("[1] " + std::string(5000, 'x'), 3).has_value());
  EXPECT_FALSE(texto::leer_primer_json("[1,2]", 4).has_value());
  // The default cap holds for readers that name none.
  EXPECT_TRUE(texto::leer_json_o_nada(listas(texto::TOPE_JSON + 1)).is_discarded());
}

TEST(Json, ArbolDeValoresDiminutosSeRechazaSinConstruirlo) {
  // A tree costs a fixed room per value whatever its text, so a long text of tiny values would
  // cost many times its size: it is refused before any of it is built, and a writer can ask
  // the same question first. What real documents hold is read, at any length.
  const auto lista = [](std::string_view uno, std::size_t largo) {
    std::string s = "[";
    while (s.size() < largo) s.append(s.size() > 1 ? "," : "").append(uno);
    return s + "]";
  };
  std::string claves = "{";
  int n_claves = 0;
  for (; claves.size() < 400'000; ++n_claves)
    claves += (n_claves ? ",\"k" : "\"k") + std::to_string(n_claves) + "\":" + std::to_string(n_claves % 10);
  claves += "}";
  struct CasoDenso {
    std::string texto;
    bool se_lee;
  };
  const std::vector<CasoDenso> casos = {
      {lista("[]", 60'000), true},  // small: the tree stays under a mebibyte
      {lista("[]", 300'000), false},
      {lista("{}", 300'000), false},
      {lista("\"a\"", 300'000), false},
      {"\xEF\xBB\xBF" + lista("[]", 300'000), false},
      {"{\"x\": " + lista("[]", 300'000) + "}", false},
      {lista("7", 400'000), true},
      {lista("true", 400'000), true},
      {lista("\"Canal 12 HD\"", 400'000), true},
      {lista(R"({"stream_id":1234,"name":"Pel\u00edcula","rating":"7.1","added":"1700000000"})", 400'000), true},
      {claves, true},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.texto.substr(0, 40));
    EXPECT_EQ(texto::arbol_aceptable(c.texto), c.se_lee);
    const ordered_json v = texto::leer_json_o_nada(c.texto);
    EXPECT_EQ(!v.is_discarded(), c.se_lee);
    if (c.texto.starts_with("{\"k0\"")) {
      // The library's own reader is quadratic in members: the count and the last one.
      ASSERT_EQ(v.size(), static_cast<std::size_t>(n_claves));
      EXPECT_EQ(v.back(), (n_claves - 1) % 10);
    } else if (c.se_lee) {
      EXPECT_EQ(v, ordered_json::parse(c.texto));
    } else {
      EXPECT_THROW(texto::leer_json(c.texto), nlohmann::json::parse_error);
    }
  }
}

TEST(Json, NumeroFueraDeRangoPierdeSoloSuCampo) {
  // A number beyond a double (or a 64-bit integer, when the text holds one beyond a double too)
  // reads as its text; the rest of the document stays as it was.
  struct CasoNumero {
    const char* texto;
    const char* esperado;
  };
  const CasoNumero casos[] = {
      {R"({"user_info": {"auth": 1, "exp_date": 1e999}, "n": 2})", R"({"user_info": {"auth": 1, "exp_date": "1e999"}, "n": 2})"},
      {R"([-1E+400, 1.5, "1e999"])", R"(["-1E+400", 1.5, "1e999"])"},
      {R"([1e999, 123456789012345678901234567890])", R"(["1e999", "123456789012345678901234567890"])"},
      {R"({"a": 1e308})", R"({"a": 1e+308})"},
  };
  for (const auto& c : casos) EXPECT_EQ(escribir_json(texto::leer_json(c.texto)), c.esperado) << c.texto;
  EXPECT_TRUE(texto::leer_json_o_nada("[1e999,]").is_discarded());
  EXPECT_FALSE(texto::numeros_grandes_como_texto(R"({"a": [1, 2.5e10, -3]})"));
}

TEST(Json, LeerONadaNoLanza) {
  const auto hondo = std::string(100000, '[') + std::string(100000, ']');
  for (const std::string& malo : {std::string(), std::string("{"), std::string("[] x"), hondo})
    EXPECT_TRUE(texto::leer_json_o_nada(malo).is_discarded()) << malo.substr(0, 20);
  EXPECT_EQ(texto::leer_json_o_nada(R"({"a": [1]})"), ordered_json::parse(R"({"a": [1]})"));
}

TEST(Json, PrimerValorYLoQueSigue) {
  struct CasoPrimero {
    std::string texto;
    std::optional<std::string> valor;  // as escribir_json writes it
  };
  const std::vector<CasoPrimero> casos = {
      {R"([{"fecha": "2026-01-01"}]</script> [1])", R"([{"fecha": "2026-01-01"}])"},
      {R"(  {"a": "]}"} ,{"b": 2})", R"({"a": "]}"})"},
      {R"(["x\"]"], resto)", R"(["x\"]"])"},
      {"12, 13", "12"},
      {R"("texto" y más)", R"("texto")"},
      {"[1, 2", std::nullopt},            // never closes
      {"[1, }", std::nullopt},            // closes, but is no JSON
      {"", std::nullopt},
      {std::string(100000, '[') + std::string(100000, ']'), std::nullopt},  // too deep
  };
  for (const auto& c : casos) {
    const auto v = texto::leer_primer_json(c.texto);
    ASSERT_EQ(v.has_value(), c.valor.has_value()) << c.texto.substr(0, 40);
    if (v) {
      EXPECT_EQ(escribir_json(*v), *c.valor) << c.texto;
    }
  }
}

TEST(Json, PodarEntradasHondas) {
  const auto hondo = [](std::size_t n) { return std::string(n, '[') + std::string(n, ']'); };
  struct CasoPoda {
    std::string texto;
    std::size_t maximo;
    std::optional<std::string> podado;
  };
  const std::vector<CasoPoda> casos = {
      {"[1, [[2]], [3], \"[[[[\"]", 3, std::nullopt},  // nothing that deep
      {"[1, [[[2]]], [3]]", 3, "[1, null, [3]]"},
      {R"({"0": {"a": [[1]]}, "1": {"b": 2}})", 3, R"({"0": null, "1": {"b": 2}})"},
      {R"([{"n": "]]]"}, {"x": [[["]"]]]}, {"n": "{"}])", 3, R"([{"n": "]]]"}, null, {"n": "{"}])"},
      {"[" + hondo(100000) + ", 5]", texto::PROFUNDIDAD_MAX, "[null, 5]"},
  };
  for (const auto& c : casos) {
    const auto r = texto::podar_entradas_hondas(c.texto, c.maximo);
    EXPECT_EQ(r, c.podado) << c.texto.substr(0, 60);
    if (r) {
      EXPECT_NO_THROW(texto::leer_json(*r)) << *r;
    }
  }
}

TEST(Json, LaLecturaReparaLosTextosDanados) {
  // The one reader mends what reparar_textos_json mends, and says so; a text that is no JSON
  // for another reason is still refused.
  struct Caso {
    std::string texto;
    std::string nombre;  // "n" as read
  };
  const std::vector<Caso> casos = {
      {R"({"n": "Deportes \ud83d cortado", "m": 1})", "Deportes \uFFFD cortado"},
      {R"({"n": "a\udc00b", "m": 1})", "a\uFFFDb"},
      {R"({"n": "\x41", "m": 1})", "\uFFFD41"},
      {"{\"n\": \"Caf\xe9\", \"m\": 1}", "Caf\uFFFD"},
      {"\xEF\xBB\xBF{\"n\": \"a\tb\", \"m\": 1}", "a b"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.texto);
    bool reparado = false;
    const auto v = texto::leer_json(c.texto, texto::TOPE_JSON, &reparado);
    EXPECT_TRUE(reparado);
    EXPECT_EQ(v.value("n", ""), c.nombre);
    EXPECT_EQ(v.value("m", 0), 1);
    EXPECT_FALSE(texto::leer_json_o_nada(c.texto).is_discarded());
    simdjson::dom::parser parser;
    simdjson::dom::element doc;
    std::string copia;
    ASSERT_FALSE(texto::leer_json_simd(parser, c.texto.substr(c.texto.starts_with("\xEF") ? 3 : 0), doc, copia));
    EXPECT_EQ(std::string_view(doc["n"].get_string().value_unsafe()), c.nombre);
  }
  bool reparado = true;
  EXPECT_EQ(texto::leer_json(R"({"n": "bien"})", texto::TOPE_JSON, &reparado).value("n", ""), "bien");
  EXPECT_FALSE(reparado);
  EXPECT_THROW((void)texto::leer_json("{\"n\": \"\xff\""), nlohmann::ordered_json::parse_error);
  EXPECT_TRUE(texto::leer_json_o_nada(R"({"n": "\ud83d", )").is_discarded());
}

TEST(Json, RepararTextosSoloTocaLosBytesMalos) {
  using namespace std::string_literals;
  struct Caso {
    const char* nombre;
    std::string texto;
    std::optional<std::string> reparado;
  };
  const std::vector<Caso> casos = {
      {"nada que reparar", R"({"n": "a\tb", "m": "\u0000"})", std::nullopt},
      {"UTF-8 inválido", "{\"n\": \"Caf\xe9\"}", "{\"n\": \"Caf\xEF\xBF\xBD\"}"},
      {"control crudo", "{\"n\": \"a\tb\x01\"}"s, R"({"n": "a b "})"},
      {"NUL crudo", "[\"a\0b\", \"c\"]"s, R"(["a b", "c"])"},
      // Blanks between values are the layout's, never changed.
      {"fuera de los textos", "{\r\n\t\"n\": \"x\ty\"\r\n}", "{\r\n\t\"n\": \"x y\"\r\n}"},
      {"comilla escapada", "[\"a\\\"\tb\"]", "[\"a\\\" b\"]"},
      {"barra antes de un control", "[\"a\\\x01\"]", R"(["a  "])"},
      // A bad escape, a cut \u and a lone half of a surrogate pair become U+FFFD; a whole pair
      // and the good escapes stay.
      {"medio emoji", R"(["Canal \ud83d cortado", "\ud83d\ude00"])", "[\"Canal \xEF\xBF\xBD cortado\", \"\\ud83d\\ude00\"]"},
      {"mitad baja sola", R"(["a\uDE00b\ud83d\u0041"])", "[\"a\xEF\xBF\xBD" "b\xEF\xBF\xBD\\u0041\"]"},
      {"escape inválido", R"(["a\xb", "\\x\n\u00e9"])", "[\"a\xEF\xBF\xBD" "b\", \"\\\\x\\n\\u00e9\"]"},
      {"\\u cortado", R"(["a\u12", "\u"])", "[\"a\xEF\xBF\xBD\", \"\xEF\xBF\xBD\"]"},
      {"escape de un carácter largo", "[\"a\\\xC3\xB1" "b\"]", "[\"a\xEF\xBF\xBD" "b\"]"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    const auto r = texto::reparar_textos_json(c.texto);
    EXPECT_EQ(r, c.reparado);
    if (r) {
      EXPECT_NO_THROW(texto::leer_json(*r)) << *r;
    }
  }
}

}  // namespace
