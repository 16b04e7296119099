/*
 * Checks how a list of recently watched entries is built, trimmed per account and searched, and
 * how the episode to resume in a series is picked from its seasons and a table of saved positions.
 * The list runs newest first and each entry carries its account in "acc". A profile shows up as a
 * "~p1" suffix, on the account in the list and on the "ep:<id>" key among the positions, so the
 * two must agree for a viewer's data to be found.
 */
#include "catalogo/recientes.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Json = nlohmann::ordered_json;
using catalogo::DatosItem;

const std::string CUENTA = "http://srv|ana";
const std::string B = "http://srv|beto";

DatosItem canal(int i) { return DatosItem{TipoItem::vivo, std::to_string(i), "Canal " + std::to_string(i)}; }

TEST(Recientes, RegistroConYSinSerie) {
  // The text of dump() is compared, so the order of the keys counts too: ordered_json keeps them
  // as inserted.
  DatosItem ep{TipoItem::episodio, "501", "Piloto", "http://i/e.jpg", "mp4", "7", "90", "Dark"};
  EXPECT_EQ(catalogo::registro_reciente(ep, CUENTA, 123).dump(),
            R"({"t":"ep","id":"501","n":"Piloto","icon":"http://i/e.jpg","ext":"mp4","cid":"7","k":"piloto",)"
            R"("acc":"http://srv|ana","ts":123,"sid":"90","sn":"Dark"})");
  Json peli = catalogo::registro_reciente(DatosItem{TipoItem::pelicula, "1", "Up"}, CUENTA, 5);
  EXPECT_FALSE(peli.contains("sid"));
  EXPECT_FALSE(peli.contains("sn"));
}

TEST(Recientes, VolverAVerMueveAlFrente) {
  Json l = Json::array();
  for (int i = 1; i <= 3; ++i) l = catalogo::agregar_reciente(l, canal(i), CUENTA, i);
  // From 3, 2, 1, seeing 1 again gives 1, 3, 2: the old entry goes and the new one carries the new
  // time.
  l = catalogo::agregar_reciente(l, canal(1), CUENTA, 10);
  ASSERT_EQ(l.size(), 3u);
  EXPECT_EQ(l[0]["id"], "1");
  EXPECT_EQ(l[0]["ts"], 10);
  EXPECT_EQ(l[1]["id"], "3");
}

TEST(Recientes, ElSesentaYUnoSacaAlMasViejoDeSuCuenta) {
  Json l = Json::array();
  // The other account's entry goes in first, so it is the oldest of all; a cap on the whole list
  // would push it out before channel 1.
  l = catalogo::agregar_reciente(l, canal(1000), B, 0);
  for (int i = 1; i <= 60; ++i) l = catalogo::agregar_reciente(l, canal(i), CUENTA, i);
  ASSERT_EQ(l.size(), 61u);
  l = catalogo::agregar_reciente(l, canal(61), CUENTA, 61);
  ASSERT_EQ(l.size(), 61u) << "la lista entera pasa de 60 y la otra cuenta no cuenta";
  EXPECT_EQ(l[0]["id"], "61");
  EXPECT_EQ(l[59]["id"], "2") << "el canal 1, el más viejo de la cuenta, salió";
  EXPECT_EQ(l[60]["id"], "1000");
  EXPECT_EQ(l[60]["acc"], B);
}

TEST(Recientes, UltimoEpisodioDeUnaSerie) {
  // The first match from the front wins, here 8 over 7, and ids compare as text, so the numbers 8
  // and 77 match "8" and "77".
  Json l = Json::parse(R"([{"t": "ep", "id": "9", "sid": "77", "acc": "http://srv|ana~p1"},
                           {"t": "ep", "id": 8, "sid": 77, "acc": "http://srv|ana"},
                           {"t": "ep", "id": "7", "sid": "77", "acc": "http://srv|ana"},
                           {"t": "ep", "id": "6", "sid": "55", "acc": "http://srv|ana"}])");
  EXPECT_EQ(catalogo::ultimo_ep_de_serie(l, CUENTA, "77", nullptr), "8") << "otro perfil no cuenta; número como texto";
  EXPECT_EQ(catalogo::ultimo_ep_de_serie(l, CUENTA + "~p1", "77", nullptr), "9");
  EXPECT_EQ(catalogo::ultimo_ep_de_serie(l, CUENTA, "12", nullptr), std::nullopt);
  // Episode 3 is not in the list: an item playing from the same series answers by itself, while
  // one from another series leaves the search to the list.
  DatosItem sonando{TipoItem::episodio, "3", "Tres", "", "", "", "77", "Serie"};
  EXPECT_EQ(catalogo::ultimo_ep_de_serie(l, CUENTA, "77", &sonando), "3") << "lo que suena gana";
  DatosItem otra{TipoItem::episodio, "4", "Cuatro", "", "", "", "55", "Otra"};
  EXPECT_EQ(catalogo::ultimo_ep_de_serie(l, CUENTA, "77", &otra), "8");
  EXPECT_EQ(catalogo::ultimo_ep_de_serie(Json(), CUENTA, "77", nullptr), std::nullopt);
}

class SerieContinuar : public testing::Test {
 protected:
  // Seasons sent as "2", "10", "1" and "x": walked x, 1, 2, 10.
  Json eps = Json::parse(R"({
      "2": [{"id": "201", "episode_num": 1, "title": "Dos uno"}],
      "10": [{"id": "1001", "episode_num": 1}],
      "1": [{"id": "101", "episode_num": 1, "title": "Uno uno"}, {"id": "102", "episode_num": 2, "title": "Uno dos"}],
      "x": [{"id": "901", "episode_num": 1}]})");
  // The series lends its id, name and category to the resumed row, as "sid", "sn" and "cid".
  DatosItem serie{TipoItem::serie, "77", "Dark", "http://i/s.jpg", "", "4"};
};

TEST_F(SerieContinuar, UmbralDeQuinceSegundos) {
  struct Caso {
    const char* nombre;
    Json pos;
    bool ofrece;
  };
  // The bound is exclusive, and a decimal is cut, not rounded: 15001.7 gives 15001.
  const std::vector<Caso> casos = {
      {"15000 no", 15000, false}, {"15001 sí", 15001, true}, {"texto", "20000", true},
      {"decimal", 15001.7, true},  {"vacío", "", false},       {"nulo", nullptr, false},
  };
  for (const auto& c : casos) {
    // The key without a profile holds a position well past the bound, so falling back to it would
    // make the refused cases offer an episode.
    Json prog = {{"ep:102~p1", c.pos}, {"ep:102", 99999}};
    auto r = catalogo::serie_continuar(serie, eps, std::string("102"), prog, "p1");
    ASSERT_EQ(r.has_value(), c.ofrece) << c.nombre;
    if (!r) continue;
    EXPECT_EQ(r->pos_ms, c.pos.is_string() ? 20000 : 15001) << c.nombre;
    EXPECT_EQ(r->temporada, "1");
    EXPECT_EQ(r->fila["id"], "102");
    EXPECT_EQ(r->fila["sid"], "77");
    EXPECT_EQ(r->fila["sn"], "Dark");
    EXPECT_EQ(r->fila["cid"], "4");
    // Only the rows of the season found come back, here 101 and 102 of season 1.
    ASSERT_EQ(r->filas.size(), 2u);
    EXPECT_EQ(r->filas[0]["id"], "101");
  }
}

TEST_F(SerieContinuar, SinRespuestaONingunEpisodio) {
  Json prog = {{"ep:102", 60000}, {"ep:1001", 60000}};
  EXPECT_TRUE(catalogo::serie_continuar(serie, eps, std::string("102"), prog, ""));
  EXPECT_EQ(catalogo::serie_continuar(serie, eps, std::string("1001"), prog, "")->temporada, "10");
  EXPECT_FALSE(catalogo::serie_continuar(serie, eps, std::nullopt, prog, "")) << "nunca visto";
  EXPECT_FALSE(catalogo::serie_continuar(serie, eps, std::string("555"), prog, "")) << "ya no está en la serie";
  EXPECT_FALSE(catalogo::serie_continuar(serie, Json(), std::string("102"), prog, "")) << "sin episodios";
  EXPECT_FALSE(catalogo::serie_continuar(serie, Json::array(), std::string("102"), prog, ""));
  EXPECT_FALSE(catalogo::serie_continuar(serie, eps, std::string("102"), prog, "p1")) << "otro perfil";
}

TEST_F(SerieContinuar, ElPrimeroEnElOrdenDeTemporadasGana) {
  Json prog = {{"ep:5", 60000}};
  // Season "2" is sent first and ordered_json keeps it so; "1" wins only because the seasons are
  // sorted before the search.
  Json dos_y_uno = Json::parse(R"({"2": [{"id": "5"}], "1": [{"id": "5"}]})");
  EXPECT_EQ(catalogo::serie_continuar(serie, dos_y_uno, std::string("5"), prog, "")->temporada, "1");
  Json uno_y_x = Json::parse(R"({"1": [{"id": "5"}], "x": [{"id": "5"}]})");
  EXPECT_EQ(catalogo::serie_continuar(serie, uno_y_x, std::string("5"), prog, "")->temporada, "x");
}

TEST(RecortarPorCuenta, PrimerosDeCadaCuenta) {
  // With a limit of 2, "a" keeps 1 and 3 and loses 4. Entries with no account, a null one, or that
  // are no objects share one group: 6 and 7 fill it, so 8 and 9 go.
  Json lista = Json::parse(R"([{"acc":"a","n":1},{"acc":"b","n":2},{"acc":"a","n":3},{"acc":"a","n":4},
                               {"acc":"b","n":5},{"n":6},7,{"acc":null,"n":8},{"n":9}])");
  EXPECT_EQ(catalogo::recortar_por_cuenta(lista, 2),
            Json::parse(R"([{"acc":"a","n":1},{"acc":"b","n":2},{"acc":"a","n":3},{"acc":"b","n":5},{"n":6},7])"));
  EXPECT_EQ(catalogo::recortar_por_cuenta(lista, 0), Json::array());
}

TEST(MismoTipo, SoloDelTipoPulsado) {
  Json items = Json::parse(R"([{"t":"live","n":1},{"t":"vod","n":2},{"t":"ep","n":3},{"t":"live","n":4},{"n":5}])");
  EXPECT_EQ(catalogo::mismo_tipo(items, Json::parse(R"({"t":"live"})")),
            Json::parse(R"([{"t":"live","n":1},{"t":"live","n":4}])"));
  // A pressed item without "t" matches just the entries that lack it too.
  EXPECT_EQ(catalogo::mismo_tipo(items, Json::parse(R"({"n":0})")), Json::parse(R"([{"n":5}])"));
}

}  // namespace
