// What the channel picker offers: suggestions in their order of priority, each channel once,
// only the account's own, at most 30; and the search over the live section's index.
#include "catalogo/sugerencias_canal.h"

#include <gtest/gtest.h>
#include <nlohmann/json.hpp>

#include <string>
#include <vector>

namespace {

namespace sc = sugerencias_canal;
using Json = nlohmann::ordered_json;

struct Vivos {
  std::vector<ItemCatalogo> items;
  std::vector<const ItemCatalogo*> ptrs;
  Vivos(std::initializer_list<std::tuple<const char*, const char*, const char*>> l) {
    for (auto [id, n, cid] : l) {
      ItemCatalogo it;
      it.poner_tipo(TipoItem::vivo);
      it.poner_id(id);
      it.poner_nombre(n);
      it.poner_categoria(cid);
      items.push_back(it);
    }
    for (const auto& it : items) ptrs.push_back(&it);
  }
};

Json registros(std::initializer_list<std::pair<const char*, const char*>> l) {
  Json a = Json::array();
  for (auto [acc, id] : l) a.push_back({{"acc", acc}, {"t", "live"}, {"id", id}});
  return a;
}

std::vector<std::pair<std::string, std::string>> ver(const std::vector<sc::Sugerencia>& s) {
  std::vector<std::pair<std::string, std::string>> r;
  for (const auto& x : s) r.emplace_back(x.it->id(), x.motivo);
  return r;
}

TEST(SugerenciasCanal, PrioridadDuplicadosYCuenta) {
  Vivos v{{"1", "Uno", "a"}, {"2", "Dos", "a"}, {"3", "Tres", "b"}, {"4", "Cuatro", "a"},
          {"5", "Cinco", "c"}, {"6", "Seis", "a"}, {"7", "Siete", "c"}};
  const Json fav = registros({{"yo", "3"}, {"otro", "5"}, {"yo", "2"}, {"yo", "99"}, {"yo", "1"}});
  const Json rec = registros({{"yo", "2"}, {"yo", "7"}, {"yo~p1", "5"}, {"yo", "1"}});
  sc::Fuentes f;
  f.vivos = &v.ptrs;
  f.cola_guia = {"4", "3", "1"};
  f.favoritos = &fav;
  f.recientes = &rec;
  f.acc = "yo";
  f.actual = &v.items[0];  // "1", category "a"
  using P = std::vector<std::pair<std::string, std::string>>;
  // The channel on screen never; a guide signal that is also a favourite once, as a signal; a
  // favourite that is also recent once, as a favourite; another account's or profile's
  // records and an id the list lacks give nothing; then the rest of category "a".
  EXPECT_EQ(ver(sc::sugerir(f)), (P{{"4", "Otra señal del partido"}, {"3", "Otra señal del partido"}, {"2", "Favorito"},
                                {"7", "Visto hace poco"}, {"6", "Misma categoría"}}));
  // Excluded ids are left out everywhere.
  f.excluir = {"3", "6"};
  EXPECT_EQ(ver(sc::sugerir(f)), (P{{"4", "Otra señal del partido"}, {"2", "Favorito"}, {"7", "Visto hace poco"}}));
  // Without a current item: no category suggestions, and "1" may be offered.
  f.excluir.clear();
  f.actual = nullptr;
  f.cola_guia.clear();
  EXPECT_EQ(ver(sc::sugerir(f)), (P{{"3", "Favorito"}, {"2", "Favorito"}, {"1", "Favorito"}, {"7", "Visto hace poco"}}));
  // No list loaded yet: nothing.
  f.vivos = nullptr;
  EXPECT_TRUE(sc::sugerir(f).empty());
}

TEST(SugerenciasCanal, TopeDeTreinta) {
  std::vector<ItemCatalogo> items;
  for (int i = 0; i < 60; ++i) {
    ItemCatalogo it;
    it.poner_tipo(TipoItem::vivo);
    it.poner_id(std::to_string(i));
    it.poner_nombre("Canal " + std::string(it.id()));
    it.poner_categoria("a");
    items.push_back(it);
  }
  std::vector<const ItemCatalogo*> ptrs;
  for (const auto& it : items) ptrs.push_back(&it);
  Json fav = Json::array();
  for (int i = 59; i >= 35; --i) fav.push_back({{"acc", "yo"}, {"id", std::to_string(i)}});
  sc::Fuentes f;
  f.vivos = &ptrs;
  f.favoritos = &fav;
  f.acc = "yo";
  f.actual = &items[0];
  const auto s = sc::sugerir(f);
  ASSERT_EQ(s.size(), sc::MAXIMO);
  // 25 favourites first; the same category only fills the last five places.
  for (std::size_t i = 0; i < 25; ++i) EXPECT_EQ(s[i].motivo, "Favorito");
  for (std::size_t i = 25; i < 30; ++i) {
    EXPECT_EQ(s[i].motivo, "Misma categoría");
    EXPECT_EQ(s[i].it->id(), std::to_string(i - 24));
  }
}

TEST(SugerenciasCanal, TiposYIdsRepetidos) {
  Vivos v{{"1", "Uno", "a"}, {"2", "Dos viejo", "a"}, {"2", "Dos nuevo", "a"}, {"3", "Tres", "a"}};
  v.items[3].poner_tipo(TipoItem::pelicula);
  v.items[0].poner_tipo(TipoItem::ninguno);  // no type counts as live
  const Json fav = registros({{"yo", "1"}, {"yo", "2"}, {"yo", "3"}});
  sc::Fuentes f;
  f.vivos = &v.ptrs;
  f.favoritos = &fav;
  f.acc = "yo";
  const auto s = sc::sugerir(f);
  ASSERT_EQ(s.size(), 2u);
  EXPECT_EQ(s[0].it->id(), "1");
  EXPECT_EQ(s[1].it->nombre(), "Dos nuevo");  // the later record of a repeated id
}

TEST(SugerenciasCanal, Busqueda) {
  std::vector<ItemCatalogo> items;
  auto canal = [&](std::string id, std::string n) {
    ItemCatalogo it;
    it.poner_tipo(TipoItem::vivo);
    it.poner_id(std::move(id));
    it.poner_nombre(std::move(n));
    items.push_back(it);
  };
  canal("1", "ESPN Premium HD");
  canal("2", "ESPN 2");
  canal("3", "Discovery Channel");
  canal("4", "Telemundo");
  for (int i = 0; i < 60; ++i) canal("n" + std::to_string(i), "Noticias " + std::to_string(i));
  std::vector<const ItemCatalogo*> ptrs;
  for (const auto& it : items) ptrs.push_back(&it);
  const busqueda::Indice ix(ptrs, sc::clave);
  auto ids = [](const std::vector<const ItemCatalogo*>& r) {
    std::vector<std::string> v;
    for (auto* it : r) v.push_back(std::string(it->id()));
    return v;
  };
  using V = std::vector<std::string>;
  EXPECT_EQ(ids(sc::buscar(ix, "espn", {})), (V{"2", "1"}));
  // An excluded id is never returned, whatever its name.
  EXPECT_EQ(ids(sc::buscar(ix, "espn", {"2"})), (V{"1"}));
  // A typo: fewer than five names match, the approximate comparison finds it.
  EXPECT_EQ(ids(sc::buscar(ix, "discovry", {})), (V{"3"}));
  // At most 40 by default; the excluded ones do not take places.
  EXPECT_EQ(sc::buscar(ix, "noticias", {}).size(), sc::LIMITE);
  const auto sin = sc::buscar(ix, "noticias", {"n0", "n1", "n2"});
  EXPECT_EQ(sin.size(), sc::LIMITE);
  for (auto* it : sin) EXPECT_TRUE(it->id() != "n0" && it->id() != "n1" && it->id() != "n2");
  EXPECT_EQ(sc::buscar(ix, "noticias", {}, 5).size(), 5u);
  // A text the search reads as empty lists every channel left, uncut and in list order.
  const auto todos = sc::buscar(ix, " - ", {"3"});
  EXPECT_EQ(todos.size(), items.size() - 1);
  EXPECT_EQ(todos.front()->id(), "1");
  EXPECT_TRUE(sc::buscar(ix, "zzzz", {}).empty());
}

}  // namespace
