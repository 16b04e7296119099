#include "reproduccion/variantes.h"

#include "catalogo/item.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>


TEST(Variantes, CadaPerfilVeSusPreferencias) {
  const auto cfg = nlohmann::ordered_json::parse(R"({"|espn": "1", "p2|espn": "3", "p2|fox": "7",
      "sinbarra": "9", "|raro": 5, "p|x|y": "8"})");
  EXPECT_EQ(variantes::preferencias(cfg, ""), (std::map<std::string, std::string>{{"espn", "1"}}));
  EXPECT_EQ(variantes::preferencias(cfg, "p2"), (std::map<std::string, std::string>{{"espn", "3"}, {"fox", "7"}}));
  EXPECT_EQ(variantes::preferencias(cfg, "p"), (std::map<std::string, std::string>{{"x|y", "8"}}));
  EXPECT_TRUE(variantes::preferencias(nlohmann::ordered_json(), "").empty());
  EXPECT_TRUE(variantes::preferencias(nlohmann::ordered_json::array(), "").empty());
  EXPECT_EQ(variantes::clave_pref("", "espn"), "|espn");
  EXPECT_EQ(variantes::clave_pref("p2", "espn"), "p2|espn");
}

TEST(Variantes, RondasDeRespaldo) {
  const std::vector<std::string> ids = {"A", "B", "C"};
  const int lista = 0, otra = 0;
  const double t0 = 100000;
  std::optional<variantes::Ronda> r;
  std::map<std::string, double> caidos;
  // A fails -> B; B fails -> C; C fails -> none, even with A's failure long past by then.
  caidos["A"] = t0;
  EXPECT_EQ(variantes::alternativa(r, &lista, ids, "A", caidos, t0), 1u);
  caidos["B"] = t0 + 5;
  EXPECT_EQ(variantes::alternativa(r, &lista, ids, "B", caidos, t0 + 5), 2u);
  caidos["C"] = t0 + 10;
  EXPECT_EQ(variantes::alternativa(r, &lista, ids, "C", caidos, t0 + 2000), std::nullopt);

  // A round ended by a stream found playing: failures within 900 s still keep a variant out;
  // a mark of exactly 900 s no longer does.
  struct C {
    double hace;
    bool ofrecida;
  };
  for (const C& c : std::vector<C>{{899, false}, {900, true}, {0, false}, {5000, true}}) {
    std::optional<variantes::Ronda> nueva;
    std::map<std::string, double> m{{"A", t0}, {"B", t0 + 1000 - c.hace}};
    const auto res = variantes::alternativa(nueva, &lista, {"A", "B"}, "A", m, t0 + 1000);
    EXPECT_EQ(res.has_value(), c.ofrecida) << c.hace;
  }

  // A variant tried in this round stays out whatever its mark says.
  r.reset();
  caidos.clear();
  EXPECT_EQ(variantes::alternativa(r, &lista, ids, "A", caidos, t0), 1u);
  EXPECT_EQ(variantes::alternativa(r, &lista, ids, "B", caidos, t0), 2u);
  EXPECT_EQ(variantes::alternativa(r, &lista, ids, "C", caidos, t0), std::nullopt);
  // A new list (a refresh), even with the same content, starts a new round.
  EXPECT_EQ(variantes::alternativa(r, &otra, ids, "C", caidos, t0), 0u);
  EXPECT_EQ(r->lista, &otra);
  EXPECT_EQ(r->probados, (std::set<std::string>{"C"}));
  // Fewer than two variants: nothing to try, and the round is left as it was.
  EXPECT_EQ(variantes::alternativa(r, &lista, {"A"}, "A", caidos, t0), std::nullopt);
  EXPECT_EQ(r->lista, &otra);
}

TEST(Variantes, FilasDelMenuDeCalidad) {
  const std::vector<std::string> ids = {"1", "2", "3"}, tags = {"FHD", "HD", "SD"};
  auto f = variantes::filas_calidad(ids, tags, "2", "3");
  ASSERT_EQ(f.size(), 5u);
  EXPECT_EQ(f[0].texto, "FHD · opción 1");
  EXPECT_EQ(f[1].texto, "HD · opción 2");
  EXPECT_EQ(f[2].texto, "SD · opción 3  ★ tu preferida");
  EXPECT_FALSE(f[0].marca);
  EXPECT_TRUE(f[1].marca);
  EXPECT_FALSE(f[2].marca);
  EXPECT_EQ(f[2].indice, 2u);
  EXPECT_TRUE(f[3].separador);
  EXPECT_TRUE(f[4].mejor);
  EXPECT_EQ(f[4].texto, "Volver a la mejor calidad");
  // Without a preference: no star, no separator, no way back; a name without a tag.
  f = variantes::filas_calidad({"1", "2"}, {"", "HD"}, "1", "");
  ASSERT_EQ(f.size(), 2u);
  EXPECT_EQ(f[0].texto, "Normal · opción 1");
  EXPECT_TRUE(f[0].marca);
  EXPECT_TRUE(variantes::filas_calidad({}, {}, "", "").empty());
}

// The one store of groups: the controls read a record's own group, the ladder also a group
// known by the channel's id; a switch keeps the group's list object; the store keeps the
// records it hands out alive after the caller let them go.
TEST(Variantes, ElAlmacenDeGrupos) {
  auto catalogo = std::make_shared<std::vector<ItemCatalogo>>(3);
  const char* nombres[] = {"Canal A HD", "Canal A SD", "Canal B"};
  for (std::size_t i = 0; i < 3; ++i) {
    (*catalogo)[i].poner_tipo(TipoItem::vivo);
    (*catalogo)[i].poner_id(std::to_string(i + 1));
    (*catalogo)[i].poner_nombre(nombres[i]);
  }
  const ItemCatalogo* a_hd = &(*catalogo)[0];
  const ItemCatalogo* a_sd = &(*catalogo)[1];
  const ItemCatalogo* b = &(*catalogo)[2];
  const variantes::Lista grupo = std::make_shared<const std::vector<const ItemCatalogo*>>(std::vector{a_hd, a_sd});
  variantes::Almacen al;
  al.poner_cola({{variantes::Item(catalogo, a_hd), grupo}, {variantes::Item(catalogo, b), nullptr}});
  catalogo.reset();  // the queue is all that held the records

  EXPECT_EQ(al.de_registro(a_hd).lista, grupo);
  EXPECT_FALSE(al.de_registro(b)) << "a row without a group";
  EXPECT_FALSE(al.de_registro(a_sd)) << "a variant not switched to yet";
  // Another record of the same channel (a stored favourite's copy): only the ladder's view
  // takes the group known for its id.
  ItemCatalogo copia = *a_hd;
  EXPECT_FALSE(al.de_registro(&copia));
  ASSERT_EQ(al.de_canal(copia).lista, grupo);
  const auto senales = al.de_canal(copia).items();
  ASSERT_EQ(senales.size(), 2u);
  EXPECT_EQ(senales[1]->nombre(), "Canal A SD");

  // A switch to the second variant: it joins the same list object, so a fallback round over
  // the group goes on, and both views see it.
  EXPECT_TRUE(al.unir(senales[1], copia));
  EXPECT_EQ(al.de_registro(a_sd).lista.get(), grupo.get());
  EXPECT_EQ(al.de_canal(*a_sd).lista.get(), grupo.get());
  ItemCatalogo suelto;
  suelto.poner_id("9");
  EXPECT_FALSE(al.unir(std::make_shared<const ItemCatalogo>(suelto), suelto)) << "no group to join";
  EXPECT_FALSE(al.de_canal(suelto));

  // A group of items held apart: each gets it, and it outlives the caller's pointers.
  {
    auto x = std::make_shared<ItemCatalogo>();
    auto y = std::make_shared<ItemCatalogo>();
    x->poner_id("101");
    y->poner_id("102");
    y->poner_nombre("Canal Uno SD");
    al.poner_senales(x, {x, y});
  }
  ItemCatalogo por_id;
  por_id.poner_id("102");
  const auto dos = al.de_canal(por_id).items();
  ASSERT_EQ(dos.size(), 2u);
  EXPECT_EQ(dos[1]->nombre(), "Canal Uno SD");
  EXPECT_EQ(al.de_registro(dos[0].get()).lista, al.de_registro(dos[1].get()).lista);

  // Full: the old state goes before the new entry is stored, never the new one.
  const variantes::Grupo ga = al.de_canal(copia);
  std::vector<std::pair<variantes::Item, variantes::Lista>> muchas;
  for (std::size_t i = 0; i < variantes::Almacen::LIMITE; ++i) {
    auto it = std::make_shared<ItemCatalogo>();
    it->poner_id("m" + std::to_string(i));
    muchas.emplace_back(it, std::make_shared<const std::vector<const ItemCatalogo*>>(std::vector<const ItemCatalogo*>{it.get()}));
  }
  al.poner_cola(muchas);
  EXPECT_FALSE(al.de_registro(a_hd)) << "the older queue went to make room";
  EXPECT_TRUE(al.de_registro(muchas.back().first.get()));
  al.poner(senales[0], ga);
  EXPECT_EQ(al.size(), 1u);
  EXPECT_EQ(al.de_registro(a_hd).lista, grupo);
}
