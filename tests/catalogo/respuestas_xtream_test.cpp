/*
 * Checks the helpers that turn a panel's raw answers into programme texts, episode rows, ids and
 * seasons. Each test feeds small literal inputs to one function and compares the whole result, so
 * dropped entries and fallback values are pinned along with the ordinary ones. Episode ids are
 * checked twice, through the id reader alone and through the rows built from a list, so that both
 * follow one rule. The tests share no state and can run in any order.
 */
#include "catalogo/respuestas_xtream.h"

#include "texto/base64.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

using app::Json;

namespace {

// With relleno false the trailing "=" signs are removed, as some senders do. "Noticias 24 horas"
// has 17 bytes, so its encoding ends in one "=" that is then cut.
std::string b64(const std::string& s, bool relleno = true) {
  std::string r = texto::codificar_base64(s);
  if (!relleno) {
    while (!r.empty() && r.back() == '=') r.pop_back();
  }
  return r;
}

TEST(DecodificarEpg, Casos) {
  struct Caso {
    const char* nombre;
    std::string entrada, esperado;
  };
  // Text is decoded only when the result reads as text; otherwise the trimmed input comes back.
  // "Hola" is valid base64, but its bytes 1E 89 5A are not UTF-8, so it stays "Hola". "QQ" decodes
  // to "A". A result that is blank, or holds a carriage return or a hard space, leaves the encoded
  // form, while line breaks and tabs are accepted.
  const std::vector<Caso> casos = {
      {"sin relleno", b64("Noticias 24 horas", false), "Noticias 24 horas"},
      {"con relleno y blancos", "  " + b64("Fútbol: Colo-Colo vs. U") + "\n", "Fútbol: Colo-Colo vs. U"},
      {"salto y tabulador dentro", b64("Línea 1\n\tLínea 2"), "Línea 1\n\tLínea 2"},
      {"palabra de 4 letras no UTF-8", "Hola", "Hola"},
      {"palabra de 8 letras no UTF-8", "Deportes", "Deportes"},
      {"texto con blanco", "Partido en vivo", "Partido en vivo"},
      {"dos letras, un carácter", "QQ", "A"},
      {"un blanco solo", b64(" "), b64(" ")},
      {"retorno de carro", b64("a\rb"), b64("a\rb")},
      {"espacio duro", b64("a\u00a0b"), b64("a\u00a0b")},
      {"largo que deja 1 al dividir por 4", "abcde", "abcde"},
      {"relleno al principio", "=QQQ", "=QQQ"},
      {"vacío", "", ""},
      {"solo blancos", " \t\n", ""},
      {"texto plano recortado", "  Cine  ", "Cine"},
  };
  for (const auto& c : casos) EXPECT_EQ(xtream::decodificar_epg(c.entrada), c.esperado) << c.nombre;
}

TEST(EpFilas, FilasDeUnaTemporada) {
  // The catalogue's cleaner stands in as "title|number".
  auto limpio = [](std::string_view t, const Json& n) {
    // Text is added without quotes and anything else as JSON, so the expected "Episodio |" shows
    // that the number arrived as an empty text; a null would have printed "null".
    return std::string(t) + "|" + (n.is_string() ? n.get<std::string>() : n.dump());
  };
  Json lista = Json::parse(R"([
    {"id": "101", "episode_num": 5, "title": "Piloto", "container_extension": "mkv",
     "info": {"movie_image": "http://img/5.jpg", "duration": "00:42:10", "plot": "Empieza.", "duration_secs": 2530}},
    {"id": "", "episode_num": 6},
    {"episode_num": 7},
    "no es un mapa",
    {"id": 0, "episode_num": 0, "info": "sin info"},
    {"id": 7, "episode_num": "", "title": "", "container_extension": "", "info": {"duration": "", "plot": null}}
  ])");
  Json filas = xtream::ep_filas(limpio, 2, lista, "cat", "http://serie.jpg", "77", "La Serie");
  // Three of the six entries are dropped: the one with an empty id, the one without an id and the
  // one that is no map. The id 0 is a real id and stays.
  ASSERT_EQ(filas.size(), 3u);
  // Comparing the written text is stricter than comparing values: 2530 and 2530.0 are equal as
  // JSON numbers but are written differently.
  EXPECT_EQ(filas[0].dump(),
            Json::parse(R"({"t":"ep","id":"101","n":"Piloto|5","k":"piloto|5","ext":"mkv","icon":"http://img/5.jpg",
              "badge":"E5","cid":"cat","sub":"T2 · E5 · 00:42:10","plot":"Empieza.","dur_s":2530,"sid":"77",
              "sn":"La Serie"})").dump());
  // Here "info" is a text, so nothing is read from it: the icon falls back to the series' own, the
  // extension to mp4, and the plot to "".
  EXPECT_EQ(filas[1].dump(),
            Json::parse(R"({"t":"ep","id":"0","n":"Episodio |","k":"episodio |","ext":"mp4","icon":"http://serie.jpg",
              "badge":"","cid":"cat","sub":"T2 · E","plot":"","dur_s":0,"sid":"77","sn":"La Serie"})").dump());
  // A plot that is present but null stays null, unlike the missing one above. An empty duration
  // adds no separator after "E".
  EXPECT_EQ(filas[2].dump(),
            Json::parse(R"({"t":"ep","id":"7","n":"Episodio |","k":"episodio |","ext":"mp4","icon":"http://serie.jpg",
              "badge":"","cid":"cat","sub":"T2 · E","plot":null,"dur_s":0,"sid":"77","sn":"La Serie"})").dump());
  EXPECT_TRUE(xtream::ep_filas(limpio, 1, Json()).empty());
}

// Episode ids are read like every other id of the panel: one form, unusable ones drop only
// their episode.

TEST(EpFilas, IdsEnUnaFormaYLosInservibleFuera) {
  // The first text is raw JSON, the second the id expected from it. Surrounding blanks and leading
  // zeros go, and so does a zero fraction. Eighteen digits are the most accepted:
  // 999999999999999999 passes and 1e18, one more, does not.
  const std::vector<std::pair<const char*, std::optional<std::string>>> casos = {
      {"12", "12"},        {"12.0", "12"},       {"\" 012 \"", "12"}, {"\"\\t7\"", "7"},
      {"0", "0"},          {"\"0\"", "0"},       {"999999999999999999", "999999999999999999"},
      {"1e18", std::nullopt}, {"\"1000000000000000000\"", std::nullopt}, {"18446744073709551615", std::nullopt},
      {"12.5", std::nullopt}, {"-3", std::nullopt}, {"\"-3\"", std::nullopt}, {"\"+3\"", std::nullopt},
      {"\"1 2\"", std::nullopt}, {"\"\"", std::nullopt}, {"\"  \"", std::nullopt}, {"\"abc\"", std::nullopt},
      {"true", std::nullopt}, {"null", std::nullopt}, {"{}", std::nullopt}, {"[1]", std::nullopt}};
  Json lista = Json::array();
  std::vector<std::string> esperados;
  for (const auto& [crudo, id] : casos) {
    const Json v = Json::parse(crudo);
    EXPECT_EQ(xtream::id_xtream(v), id) << crudo;
    lista.push_back({{"id", v}, {"title", crudo}});
    // Equal ids are not merged. The three spellings of 12 give three rows, so the expected list
    // keeps the repeats and the order.
    if (id) esperados.push_back(*id);
  }
  const auto limpio = [](std::string_view t, const Json&) { return std::string(t); };
  std::vector<std::string> ids;
  for (const Json& f : xtream::ep_filas(limpio, 1, lista)) ids.push_back(f["id"].get<std::string>());
  EXPECT_EQ(ids, esperados);
}

TEST(TemporadasDe, OrdenPorNumero) {
  // Keeps only the season keys, in the order returned, since that order is what the cases check.
  auto claves = [](const Json& data) {
    std::vector<std::string> r;
    for (const auto& [k, v] : xtream::temporadas_de(data)) r.push_back(k);
    return r;
  };
  EXPECT_EQ(claves(Json::parse(R"({"episodes": {"10": [], "2": [], "1": []}})")),
            (std::vector<std::string>{"1", "2", "10"}));
  EXPECT_EQ(claves(Json::parse(R"({"episodes": {"2": [], "especiales": [], "1": [], "x": [], "0": []}})")),
            (std::vector<std::string>{"especiales", "x", "0", "1", "2"}));
  // The longer key has 21 digits, beyond any 64-bit integer, and must still sort by its value
  // after 99.
  EXPECT_EQ(claves(Json::parse(R"({"episodes": {"100000000000000000000": [], "99": []}})")),
            (std::vector<std::string>{"99", "100000000000000000000"}));
  auto una = xtream::temporadas_de(Json::parse(R"({"episodes": [{"id": 1}]})"));
  ASSERT_EQ(una.size(), 1u);
  // A plain list of episodes carries no season keys, so all of it becomes season "1".
  EXPECT_EQ(una[0].first, "1");
  EXPECT_EQ(una[0].second, Json::parse(R"([{"id": 1}])"));
  for (const char* nada : {"[]", "{}", R"({"episodes": "x"})", R"({"episodes": null})", "5"}) {
    EXPECT_TRUE(xtream::temporadas_de(Json::parse(nada)).empty()) << nada;
  }
}

}  // namespace
