#include "catalogo/item.h"

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include <cstdint>
#include <limits>

namespace {

TEST(ItemCatalogo, JsonDeIdaYVuelta) {
  ItemCatalogo it{"vod", "12", "Matrix", "matrix", "http://i/1.jpg", "3", "mkv", "7.5", true, 1700000000};
  const nlohmann::json j = catalogo::a_json(it);
  EXPECT_EQ(j, nlohmann::json::parse(R"({"t": "vod", "id": "12", "n": "Matrix", "k": "matrix",
      "icon": "http://i/1.jpg", "cid": "3", "ext": "mkv", "r": 7.5, "add": 1700000000})"));
  EXPECT_EQ(catalogo::item_de_json(j), it);

  it.r = "8,1";
  it.r_num = false;
  EXPECT_EQ(catalogo::a_json(it)["r"], "8,1");
  EXPECT_EQ(catalogo::item_de_json(catalogo::a_json(it)), it);

  const ItemCatalogo raro = catalogo::item_de_json(nlohmann::json::parse(R"({"id": 5, "n": null, "add": "42", "r": 6})"));
  EXPECT_EQ(raro.id, "5");
  EXPECT_EQ(raro.n, "");
  EXPECT_EQ(raro.add, 42);
  EXPECT_EQ(raro.r, "6");
  EXPECT_TRUE(raro.r_num);
  EXPECT_EQ(catalogo::item_de_json(nlohmann::json::array()), ItemCatalogo{});

  // A recent episode brings its series back with it.
  const ItemCatalogo ep = catalogo::item_de_json(
      nlohmann::json::parse(R"({"t": "ep", "id": "77", "n": "Piloto", "sid": "9", "sn": "Dark"})"));
  EXPECT_EQ(ep.sid, "9");
  EXPECT_EQ(ep.sn, "Dark");
}

TEST(ItemsDeXtream, ListasYRespuestasQueNoLoSon) {
  const auto lista = catalogo::items_de_xtream(
      "vod", R"([{"stream_id": "8", "name": "Peli", "stream_icon": "", "cover": "c.jpg", "rating": 6,
                 "added": 1.9e9, "container_extension": "mp4"}, 3, {"name": "sin id"}])");
  ASSERT_TRUE(lista);
  const auto& items = *lista;
  ASSERT_EQ(items.size(), 1u);
  EXPECT_EQ(items[0].t, "vod");
  EXPECT_EQ(items[0].id, "8");
  EXPECT_EQ(items[0].icon, "");  // films read only stream_icon
  EXPECT_EQ(items[0].r, "6");
  EXPECT_TRUE(items[0].r_num);
  EXPECT_EQ(items[0].add, 1900000000);
  EXPECT_EQ(items[0].ext, "mp4");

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
  EXPECT_EQ((*mapa)[0].id, "4");
  EXPECT_EQ((*mapa)[0].n, "Cañón");
  EXPECT_EQ((*mapa)[1].id, "2");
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
  EXPECT_EQ(a.id, "5");
  EXPECT_EQ(a.add, 0);
  EXPECT_EQ(a.r, "1e999");
  EXPECT_FALSE(a.r_num);
  EXPECT_EQ((*lista)[1].n, "123456789012345678901234567890");
  EXPECT_EQ((*lista)[1].cid, "-99999999999999999999");
  EXPECT_EQ((*lista)[2].n, "B 18446744073709551616 \" 1e999");  // texts are left alone
  EXPECT_EQ((*lista)[2].add, std::numeric_limits<std::int64_t>::min());

  // A number that is no JSON number stays an error of the whole answer.
  for (const char* no : {R"([{"stream_id": 1, "added": 0123456789012345678901}])",
                         R"([{"stream_id": 1, "added": 1.e999}])", R"([{"stream_id": 1, "added": --1}])"}) {
    EXPECT_FALSE(catalogo::items_de_xtream("live", no)) << no;
  }
}

}  // namespace
