/*
 * Checks which HTTP status codes count as a missing image, and which entries of a saved map from
 * image URL to expiry time survive being read back.
 */
#include "catalogo/caratulas_rotas.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

namespace {

TEST(CaratulasRotas, NoExisteSolo404Y410) {
  for (long c : {404L, 410L}) EXPECT_TRUE(caratulas_rotas::no_existe(c));
  for (long c : {0L, 200L, 403L, 429L, 500L, 503L, -404L}) EXPECT_FALSE(caratulas_rotas::no_existe(c));
}

TEST(CaratulasRotas, VigentesDescartaLoMalFormadoYLoVencido) {
  // The limit is strict: with the clock at 1000, 1001 is kept and 1000 is dropped.
  const double ahora = 1000;
  const auto datos = nlohmann::json::parse(R"({
      "http://a/1.jpg": 1604800.5, "http://a/2.jpg": 1001, "http://a/3.jpg": 1000, "http://a/4.jpg": 5,
      "http://a/5.jpg": true, "http://a/6.jpg": "2000000", "http://a/7.jpg": null, "": 5000,
      "http://a/8.jpg": [5000], "http://a/9.jpg": 2000})");
  const auto v = caratulas_rotas::vigentes(datos, ahora);
  EXPECT_EQ(v, (std::unordered_map<std::string, double>{
                   {"http://a/1.jpg", 1604800.5}, {"http://a/2.jpg", 1001}, {"http://a/9.jpg", 2000}}));
  // The same data parsed into a JSON type that keeps insertion order must give an equal map.
  EXPECT_EQ(caratulas_rotas::vigentes(nlohmann::ordered_json::parse(datos.dump()), ahora), v);

  for (const char* no : {"[]", "[[\"http://a\", 5000]]", "null", "3", "\"x\""}) {
    EXPECT_TRUE(caratulas_rotas::vigentes(nlohmann::json::parse(no), ahora).empty()) << no;
  }
}

}  // namespace
