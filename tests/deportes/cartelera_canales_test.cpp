#include <gtest/gtest.h>

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "deportes/cartelera_canales.h"

#include "ayudas.h"

namespace {

using Json = nlohmann::ordered_json;

using prueba::canal;

std::vector<std::string> nombres(const cartelera::Canales& cs) {
  std::vector<std::string> r;
  for (const auto* c : cs) r.push_back(std::string(c->nombre()));
  return r;
}

std::string categoria(std::string_view cid) {
  if (cid == "ev") return "Eventos PPV";
  if (cid == "ev2") return "EVENTOS";
  if (cid == "dep") return "Deportes";
  return "";
}

class Canales : public ::testing::Test {
 protected:
  void TearDown() override { cartelera::aplicar_reglas(Json::object()); }
};

TEST_F(Canales, EventosPorSusDosEquipos) {
  const std::vector<ItemCatalogo> items{
      canal("1", "\u25D8 Bayern vs Paris SG \u25D8", "ev"),
      canal("2", "Germany vs France", "ev2"),
      canal("3", "Alemania vs Francia", "ev"),
      canal("4", "CHI | Chile vs Peru 21:00", "ev"),
      canal("5", "Colo Colo v Audax Italiano", "ev"),
      canal("6", "Real Club Audax", "ev"),
      canal("7", "\u25D8 Colo Colo vs Audax \u25D8", "dep"),  // not an event category
  };
  const auto idx = cartelera::indexar_eventos(items, categoria);
  ASSERT_EQ(idx.size(), 6u);
  EXPECT_TRUE(idx[0].palabras.contains("sg"));  // words of any length in the set
  struct Caso {
    const char* evento;
    std::vector<std::string> ids;
  };
  const Caso casos[] = {
      {"Bayern München vs. PSG", {"1"}},  // «psg» found as «paris»
      {"Alemania vs. Francia", {"2", "3"}},
      {"Germany vs. France", {"2"}},  // the table works one way only
      {"Chile (F) vs. Perú (F)", {"4"}},
      {"Colo Colo VS Audax", {"5"}},
      {"Colo Colo Vs. Audax", {"5"}},
      {"Real Club vs. Audax", {"6"}},  // only generic words: they stay as key words
      {"Colo Colo vs Audax vs Wanderers", {}},
      {"Colo Colo - Audax", {}},
      {"Colo ColovsAudax", {}},
      {"AC vs. Audax", {}},  // a side without a word of three letters
      {"", {}},
  };
  for (const auto& c : casos) {
    std::vector<std::string> ids;
    for (const auto* x : cartelera::eventos_para(c.evento, idx)) ids.push_back(std::string(x->id()));
    EXPECT_EQ(ids, c.ids) << c.evento;
  }
}

TEST_F(Canales, CanalesDeUnaPlataforma) {
  const std::vector<ItemCatalogo> items{
      canal("1", "ESPN 2 HD"),       canal("2", "ESPN 2 (CHI)"),  canal("3", "ESPN 2 FHD"),
      canal("4", "CHI| ESPN 2 FHD"), canal("5", "ESPN"),          canal("6", "AR | ESPN 1"),
      canal("7", "TyC Sports Inter"), canal("8", "TyC Sports"),  canal("9", "TyC Sports Internacional"),
      canal("1", "ESPN 2"),  // a repeated id counts once
  };
  const auto idx = cartelera::indexar(items);
  EXPECT_EQ(idx.at("espn 2").size(), 5u);
  EXPECT_EQ(nombres(cartelera::canales_para("ESPN 2", idx)),
            (std::vector<std::string>{"CHI| ESPN 2 FHD", "ESPN 2 (CHI)", "ESPN 2 FHD", "ESPN 2 HD"}));
  // «espn», its alias «espn 1» and «espn 2»: 6 of the 7 distinct channels.
  const auto varias = cartelera::canales_para("ESPN / ESPN 2", idx);
  EXPECT_EQ(nombres(varias),
            (std::vector<std::string>{"CHI| ESPN 2 FHD", "ESPN 2 (CHI)", "ESPN 2 FHD", "ESPN 2 HD", "AR | ESPN 1", "ESPN"}));
  EXPECT_EQ(nombres(cartelera::canales_para("TyC Sports Internacional", idx)),
            (std::vector<std::string>{"TyC Sports", "TyC Sports Inter", "TyC Sports Internacional"}));
  EXPECT_TRUE(cartelera::canales_para("ESPN 2 HD", idx).empty());  // the platform keeps its «hd»
  EXPECT_TRUE(cartelera::canales_para("", idx).empty());
  EXPECT_TRUE(cartelera::canales_para(" / ", idx).empty());
}

TEST_F(Canales, UnNombreMasLargoQueCualquierPlataformaQuedaFueraDelIndice) {
  // The index is asked by platform texts and aliases, all short: a channel of a name kilobytes
  // long could never be found, and its key would hold the name again for the whole session.
  const std::string sesenta = "Canal " + std::string(54, 'x');
  std::vector<ItemCatalogo> items{canal("1", "ESPN"), canal("2", sesenta)};
  for (int i = 0; i < 300; ++i) items.push_back(canal(std::to_string(i + 3), "Canal " + std::to_string(i) + std::string(8192, 'x')));
  const auto idx = cartelera::indexar(items);
  EXPECT_EQ(idx.size(), 2u);
  EXPECT_EQ(nombres(cartelera::canales_para("ESPN", idx)), (std::vector<std::string>{"ESPN"}));
  EXPECT_EQ(nombres(cartelera::canales_para(sesenta, idx)), (std::vector<std::string>{sesenta}));
}

TEST_F(Canales, ElTopeSeAplicaDespuesDeOrdenar) {
  std::vector<ItemCatalogo> items;
  for (int i = 0; i < 7; ++i) items.push_back(canal("a" + std::to_string(i), "Canal A"));
  items.push_back(canal("b", "Canal B (CHI) FHD"));
  const auto idx = cartelera::indexar(items);
  const auto r = cartelera::canales_para("Canal A / Canal B", idx);
  ASSERT_EQ(r.size(), cartelera::MAX_CANALES);
  EXPECT_EQ(r[0]->id(), "b");  // found through the last part, still first
  EXPECT_EQ(r[1]->id(), "a0");
}

TEST_F(Canales, HboYMax) {
  struct Caso {
    const char* plataforma;
    bool es;
  };
  const Caso casos[] = {{"ESPN / Max", true}, {"HBO 2", true},   {"HBO Max", true},  {"Max", true},
                        {"beIN Max", false},  {"Max+", false},   {"Sky Max", false}, {"Max Prime", false},
                        {"", false}};
  for (const auto& c : casos) EXPECT_EQ(cartelera::es_hbo_max(c.plataforma), c.es) << c.plataforma;
  const std::vector<ItemCatalogo> items{canal("1", "Estadio TNT"), canal("2", "TNT Sports en Max HD"),
                                        canal("3", "CL | Estadio TNT (CHI)")};
  const auto idx = cartelera::indexar(items);
  EXPECT_TRUE(cartelera::alternativas_max("ESPN", idx).empty());
  EXPECT_EQ(nombres(cartelera::alternativas_max("HBO", idx)),
            (std::vector<std::string>{"CL | Estadio TNT (CHI)", "TNT Sports en Max HD", "Estadio TNT"}));
}

TEST_F(Canales, PalabrasYPreferencia) {
  EXPECT_EQ(cartelera::palabras_texto("El Real Madrid"), (std::vector<std::string>{"real", "madrid"}));
  EXPECT_EQ(cartelera::palabras_texto("Fútbol: Colo-Colo 2 vs 1 Audax"),
            (std::vector<std::string>{"futbol", "colo", "colo", "audax"}));
  EXPECT_EQ(cartelera::preferencia(canal("1", "Chilevisión")).feed, 0);
  EXPECT_EQ(cartelera::preferencia(canal("1", "ESPN UHD")).calidad, 1);
  EXPECT_EQ(cartelera::preferencia(canal("1", "espn fhd (chi)")), (cartelera::Preferencia{0, 0, "ESPN FHD (CHI)"}));
}

TEST_F(Canales, ReglasRemotasDeAlias) {
  const auto base = cartelera::BASE();
  const auto igual_a_base = [&] {
    const auto t = cartelera::alias_vigentes();
    return t->ALIAS == base.ALIAS && t->ALIAS_EQ == base.ALIAS_EQ;
  };
  ASSERT_TRUE(igual_a_base());
  EXPECT_EQ(base.ALIAS_EQ.size(), 69u);
  EXPECT_EQ(base.ALIAS.size(), 3u);

  const std::string k60(60, 'k'), k61(61, 'k');
  cartelera::aplicar_reglas(Json::parse(R"({
    "alias_eq": {"Múnich": "Bayern", "PSG": "Paris", ")" + k60 + R"(": "x", ")" + k61 + R"(": "y",
                 "": "z", "vacio": "¡!", "varias": "Paris SG", "numero": 5},
    "alias": {"ESPN": ["ESPN 1", "ESPN 3"], "Star+": ["Star Plus"], "texto": "ESPN",
              "vacia": [], "once": ["a","b","c","d","e","f","g","h","i","j","k"],
              "larga": ["ok", ")" + k61 + R"("], "num": ["ok", 5], "diez": ["a","b","c","d","e","f","g","h","i","j"]}
  })"));
  auto t = cartelera::alias_vigentes();
  EXPECT_EQ(t->ALIAS_EQ.at("munich"), "bayern");
  EXPECT_EQ(t->ALIAS_EQ.at("psg"), "paris");
  EXPECT_EQ(t->ALIAS_EQ.at(k60), "x");
  EXPECT_FALSE(t->ALIAS_EQ.contains(k61));
  EXPECT_FALSE(t->ALIAS_EQ.contains("vacio"));
  EXPECT_EQ(t->ALIAS_EQ.at("varias"), "paris sg");
  EXPECT_FALSE(t->ALIAS_EQ.contains("numero"));
  EXPECT_EQ(t->ALIAS_EQ.size(), 69u + 3u);
  EXPECT_EQ(t->ALIAS.at("espn"), (std::vector<std::string>{"espn 1", "espn 3"}));
  EXPECT_EQ(t->ALIAS.at("star plus"), std::vector<std::string>{"star plus"});
  EXPECT_EQ(t->ALIAS.at("diez").size(), 10u);
  for (const char* k : {"texto", "vacia", "once", "larga", "num"}) EXPECT_FALSE(t->ALIAS.contains(k)) << k;
  EXPECT_EQ(t->ALIAS.at("dsports"), base.ALIAS.at("dsports"));

  // The new tables reach the matching.
  const std::vector<ItemCatalogo> items{canal("1", "Bayern vs Dortmund", "ev"), canal("2", "ESPN 3")};
  EXPECT_EQ(cartelera::eventos_para("Múnich vs. Dortmund", cartelera::indexar_eventos(items, categoria)).size(), 1u);
  EXPECT_EQ(nombres(cartelera::canales_para("ESPN", cartelera::indexar(items))), std::vector<std::string>{"ESPN 3"});

  // Every call starts again from the built-in tables.
  for (const Json& vacia : {Json::object(), Json::array(), Json("texto"), Json::parse(R"({"otra": 1})")}) {
    cartelera::aplicar_reglas(Json::parse(R"({"alias_eq": {"a1": "b1"}})"));
    ASSERT_FALSE(igual_a_base());
    cartelera::aplicar_reglas(vacia);
    EXPECT_TRUE(igual_a_base()) << vacia.dump();
  }
}

TEST_F(Canales, SoloSeExaminanLasPrimeras500) {
  Json eq = Json::object();
  for (int i = 0; i < 600; ++i) eq["p" + std::to_string(i)] = i == 3 ? Json(5) : Json("v");
  cartelera::aplicar_reglas(Json{{"alias_eq", eq}});
  const auto t = cartelera::alias_vigentes();
  EXPECT_EQ(t->ALIAS_EQ.size(), 69u + 499u);
  EXPECT_TRUE(t->ALIAS_EQ.contains("p499"));
  EXPECT_FALSE(t->ALIAS_EQ.contains("p500"));
  EXPECT_FALSE(t->ALIAS_EQ.contains("p3"));
}

}  // namespace
