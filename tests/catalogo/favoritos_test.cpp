#include "catalogo/favoritos.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

using Json = nlohmann::ordered_json;
using catalogo::DatosItem;

const std::string A = "http://srv|ana";
const std::string A_P1 = "http://srv|ana~p1";

std::vector<std::string> claves_de(const Json& lista) {
  std::vector<std::string> r;
  for (const auto& e : lista) r.push_back(catalogo::clave(e) + "@" + e.value("acc", ""));
  return r;
}

TEST(Favoritos, RegistroCopiaOchoCampos) {
  ItemCatalogo it({.tipo = TipoItem::pelicula, .id = "12", .nombre = "Straße Ñandú", .clave = "otra", .icono = "http://i/x.jpg", .categoria = "3",
                  .extension = "mkv", .nota = "7.5", .agregado = 99});
  Json r = catalogo::registro_favorito(catalogo::datos_item(it), A);
  EXPECT_EQ(r.dump(), R"({"t":"vod","id":"12","n":"Straße Ñandú","icon":"http://i/x.jpg","ext":"mkv","cid":"3",)"
                      R"("k":"strasse ñandú","acc":"http://srv|ana"})");
}

TEST(Favoritos, AlternarPorCuentaYPerfil) {
  const DatosItem peli{TipoItem::pelicula, "12", "Coco"}, serie{TipoItem::serie, "12", "Coco, la serie"}, otra{TipoItem::pelicula, "30", "Up"};
  Json favs = Json::array();

  EXPECT_TRUE(catalogo::alternar_favorito(favs, otra, A));
  EXPECT_TRUE(catalogo::alternar_favorito(favs, peli, A));
  EXPECT_TRUE(catalogo::alternar_favorito(favs, serie, A)) << "mismo id, otro tipo: otro favorito";
  EXPECT_TRUE(catalogo::alternar_favorito(favs, peli, A_P1));
  EXPECT_TRUE(catalogo::alternar_favorito(favs, peli, "http://otro|ana"));
  EXPECT_EQ(claves_de(favs), (std::vector<std::string>{"vod:12@http://otro|ana", "vod:12@" + A_P1,
                                                       "series:12@" + A, "vod:12@" + A, "vod:30@" + A}));
  EXPECT_EQ(catalogo::claves_favoritas(favs, A), (std::unordered_set<std::string>{"vod:12", "series:12", "vod:30"}));
  EXPECT_EQ(catalogo::claves_favoritas(favs, A_P1), (std::unordered_set<std::string>{"vod:12"}));

  EXPECT_FALSE(catalogo::alternar_favorito(favs, peli, A)) << "la segunda vez lo quita";
  EXPECT_EQ(claves_de(favs), (std::vector<std::string>{"vod:12@http://otro|ana", "vod:12@" + A_P1,
                                                       "series:12@" + A, "vod:30@" + A}))
      << "los de otro perfil y otra cuenta quedan";
  EXPECT_TRUE(catalogo::alternar_favorito(favs, peli, A));
  EXPECT_EQ(claves_de(favs).front(), "vod:12@" + A) << "la tercera vez vuelve al frente";
}

TEST(Favoritos, DuplicadosSeQuitanJuntos) {
  Json favs = Json::parse(R"([{"t": "live", "id": "5", "n": "Uno", "acc": "http://srv|ana"},
                              {"t": "live", "id": "9", "n": "Otro", "acc": "http://srv|ana"},
                              {"t": "live", "id": 5, "n": "Uno", "acc": "http://srv|ana"},
                              {"t": "live", "id": "5", "n": "Uno", "acc": "http://srv|ana~p1"}])");
  EXPECT_FALSE(catalogo::alternar_favorito(favs, DatosItem{TipoItem::vivo, "5", "Uno"}, A)) << "quita y no agrega";
  EXPECT_EQ(claves_de(favs), (std::vector<std::string>{"live:9@" + A, "live:5@" + A_P1}));
}

}  // namespace
