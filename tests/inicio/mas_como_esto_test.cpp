// Matching the back end's works to the account's titles and the staged "Más como esto" rows,
// with the back-end calls replaced by tables.
#include "inicio/ficha_extra.h"

#include "ayudas.h"

#include <gtest/gtest.h>

#include <deque>

namespace {

using ficha_extra::Json;
using ficha_extra::ObraFicha;
using post_play::FilaSugerencia;
using prueba::ids;

// An account's list as the matching code takes it: pointers in items to titles owned by guardados.
// The owner is a deque because adding at its end leaves earlier elements in place; with a vector,
// growth would break the pointers and the references that agregar returns. A copy of the struct
// would still point into the source's titles.
struct CatalogoMixto {
  std::deque<ItemCatalogo> guardados;
  std::vector<const ItemCatalogo*> items;
  const ItemCatalogo& agregar(std::string id, std::string n, std::string cid = "1", std::string t = "vod") {
    ItemCatalogo it;
    it.poner_tipo(tipo_de_texto(std::move(t)));
    it.poner_id(std::move(id));
    it.poner_nombre(std::move(n));
    it.poner_categoria(std::move(cid));
    guardados.push_back(it);
    items.push_back(&guardados.back());
    return guardados.back();
  }
};

// Keeps the row order, so comparing the result checks both which rows exist and how they are
// sorted.
std::vector<std::string> motivos(const std::vector<FilaSugerencia>& f) {
  std::vector<std::string> r;
  for (const auto& x : f) r.push_back(x.motivo);
  return r;
}

// Each case lists works and the ids they should find, in order. A year accepts its neighbours and
// titles without one: 2011 takes 2010, 2011, 2012 and the plain "Parte", but not 2009 or 2013.
TEST(Calzan, TituloOriginalAnioYCopias) {
  CatalogoMixto c;
  c.agregar("1", "Parte (2009)");
  c.agregar("2", "Parte (2010)");
  c.agregar("3", "Parte (2011) HD");
  c.agregar("4", "Parte (2012)");
  c.agregar("5", "Parte (2013)");
  c.agregar("6", "Parte");
  c.agregar("7", "Original Title (2011)");
  c.agregar("8", "Parte (2011) 4K");  // a second copy of 3
  c.agregar("9", "Mismo (2000)");
  struct Caso {
    std::vector<ObraFicha> ps;
    std::vector<std::string> esperados;
  };
  // Id 8 never appears because 3 is the same title and comes first. "2010-05" counts as 2010, and
  // an empty year accepts every year. When the name finds nothing, the original title can still
  // match, as with id 7. Works keep their order, and the repeated "Mismo" adds nothing.
  for (const auto& k : {Caso{{{"Parte", "", "2011"}}, {"2", "3", "4", "6"}},
                        Caso{{{"Parte", "", "2010-05"}}, {"1", "2", "3", "6"}},
                        Caso{{{"Parte", "", ""}}, {"1", "2", "3", "4", "5", "6"}},
                        Caso{{{"Nada", "Original Title", "2011"}}, {"7"}},
                        Caso{{{"Mismo", "mismo", ""}}, {"9"}},
                        Caso{{{"Mismo", "", ""}, {"Parte", "", "2013"}, {"Mismo", "", ""}}, {"9", "4", "5", "6"}}})
    EXPECT_EQ(ids(ficha_extra::calzan(k.ps, c.items)), k.esperados) << k.ps[0].t << " " << k.ps[0].a;
  // Of the 2, 3, 4 and 6 that this work finds above, the set of ids removes 2 and the filter
  // rejects 4.
  EXPECT_EQ(ids(ficha_extra::calzan({{"Parte", "", "2011"}}, c.items, {"2"},
                                    {}, [](const ItemCatalogo& x) { return x.id() != "4"; })),
            (std::vector<std::string>{"3", "6"}));
}

// Stands in for the back end: card answers every title query, obras answers by person, and pedidas
// logs the calls in order. The functions it hands out capture this, so the object must stay alive
// and in place while they are used.
struct Falsas {
  Json card = Json::object();
  std::map<std::string, std::vector<ObraFicha>> obras;
  std::vector<std::string> pedidas;
  ficha_extra::Fuentes fuentes() {
    ficha_extra::Fuentes f;
    f.datos = [this](std::string_view n, bool serie) {
      pedidas.push_back(std::string("datos ") + std::string(n) + (serie ? " tv" : ""));
      return card;
    };
    f.persona = [this](std::string_view n, bool director, bool) {
      pedidas.push_back(std::string(director ? "director " : "actor ") + std::string(n));
      auto o = obras.find(std::string(n));
      // A person without an entry gives an empty list, just like someone with no known works.
      return o == obras.end() ? std::vector<ObraFicha>{} : o->second;
    };
    return f;
  }
};

TEST(MasComoEsto, FilasPorEtapas) {
  CatalogoMixto c;
  const auto& peli = c.agregar("1", "Ciudad Perdida (2010)", "10");
  c.agregar("2", "Ciudad Perdida 2 (2013)", "10");
  c.agregar("3", "El Regreso (2015)", "20");
  // Fifteen parts plus "El Regreso" are more than a row holds, so the cut at MAX_FILA is
  // exercised.
  for (int i = 0; i < 15; ++i) c.agregar("s" + std::to_string(i), "Saga Larga " + std::to_string(i + 1), "30");
  c.agregar("a1", "Con Ana Uno", "10");
  c.agregar("a2", "Con Ana Dos", "10");
  c.agregar("d1", "Sola Del Director", "10");
  c.agregar("c1", "Otra Del Genero", "10");
  c.agregar("c2", "Otra Mas Del Genero", "10");
  c.agregar("x", "Ciudad Perdida [2010] HD", "10");  // a copy of the card's own title
  Falsas f;
  std::vector<ObraFicha> saga{{"El Regreso", "", "2014"}, {"Ciudad Perdida", "", "2010"}};
  // Listed from 15 down to 1, so that "s14" in second place can only come from the back end's
  // order and not from the numbering or the catalogue.
  for (int i = 14; i >= 0; --i) saga.push_back({"Saga Larga " + std::to_string(i + 1), "", ""});
  f.card = {{"saga", {{"partes", Json::array()}}}, {"reparto", {"Ana"}}, {"director", {"Dire"}}};
  for (const auto& o : saga)
    f.card["saga"]["partes"].push_back({{"t", o.t}, {"a", o.a}});
  // "El Regreso" is also in the saga, which is filled first, so Ana's row keeps only a1 and a2.
  f.obras["Ana"] = {{"Con Ana Uno", "", ""}, {"Con Ana Dos", "", ""}, {"El Regreso", "", ""}};
  // Ana's row takes "Con Ana Uno", which leaves the director a single title, too few for a row.
  f.obras["Dire"] = {{"Sola Del Director", "", ""}, {"Con Ana Uno", "", ""}};
  std::vector<std::vector<FilaSugerencia>> etapas;
  const auto final = ficha_extra::mas_como_esto(f.fuentes(), peli, c.items, {{"10", "Drama"}}, false, {},
                                                [&](const auto& filas) { etapas.push_back(filas); });
  ASSERT_EQ(etapas.size(), 2u) << "local rows first, then the final ones";
  EXPECT_EQ(motivos(etapas[0]), (std::vector<std::string>{"Más de la saga", "Más de Drama"}));
  EXPECT_EQ(etapas[1], final);
  EXPECT_EQ(motivos(final), (std::vector<std::string>{"Más de la saga", "Con Ana", "Más de Drama"}))
      << "the director has one title left once the cast row took the other";
  ASSERT_EQ(final[0].items.size(), ficha_extra::MAX_FILA);
  // The saga says 2014 and the catalogue 2015, which still match. The card's own title, second in
  // the saga, is skipped, so s14 follows.
  EXPECT_EQ(ids(final[0])[0], "3") << "the back end's order first";
  EXPECT_EQ(ids(final[0])[1], "s14");
  EXPECT_EQ(ids(final[1]), (std::vector<std::string>{"a1", "a2"})) << "saga items are used up";
  for (const auto& x : final[2].items) {
    EXPECT_NE(x.id(), "a1");
    EXPECT_NE(x.id(), "x");
    EXPECT_NE(x.id(), "2") << "a saga item past the cut stays out of the local rows";
  }
  // One title query, sent with the year in the name, then the cast before the director. That order
  // decides who keeps a shared title.
  EXPECT_EQ(f.pedidas, (std::vector<std::string>{"datos Ciudad Perdida (2010)", "actor Ana", "director Dire"}));
}

// The back end names the saga's films without years: every year of a name matches, and the
// row still shows each title once and never the card's own.
TEST(MasComoEsto, LaSagaDelBackEndMuestraCadaTituloUnaVez) {
  CatalogoMixto c;
  const auto& peli = c.agregar("507", "Operación Faro (2025)");
  // Without a year, "Operación Faro" matches 507, 676, 824 and 1779, all of them the card's own
  // title, so that part adds nothing to the row.
  c.agregar("676", "Operación Faro (2025)");
  c.agregar("824", "Operación Faro 2006");
  c.agregar("884", "Operación Faro 2 (2008) (Dual)");
  c.agregar("1622", "Operación Faro 3 (1995)");
  c.agregar("1779", "Operación Faro (1989)");
  c.agregar("1923", "Operación Faro 3 (1980)");
  Falsas f;
  f.card = {{"saga", {{"partes", {{{"t", "Operación Faro 3"}}, {{"t", "Operación Faro"}}}}}}};
  const auto final = ficha_extra::mas_como_esto(f.fuentes(), peli, c.items, {}, false, {}, {});
  ASSERT_FALSE(final.empty());
  EXPECT_EQ(final[0].motivo, "Más de la saga");
  // "Operación Faro 3" matches 1622 and 1923, and only the first stays. The back end does not name
  // 884; it comes from the local saga and therefore goes last.
  EXPECT_EQ(ids(final[0]), (std::vector<std::string>{"1622", "884"}));
}

TEST(MasComoEsto, SinBackEndSinFilasYSeries) {
  CatalogoMixto c;
  const auto& peli = c.agregar("1", "Uno (2001)", "10");
  c.agregar("2", "Uno 2 (2003)", "20");
  c.agregar("3", "Dos (2001)", "10");
  Falsas f;
  int llamadas = 0;
  auto contar = [&](const auto&) { ++llamadas; };
  auto r = ficha_extra::mas_como_esto(f.fuentes(), peli, c.items, {}, false, {}, contar);
  // An empty card still produces both stages, the local rows and then the final ones.
  EXPECT_EQ(llamadas, 2);
  EXPECT_EQ(motivos(r), (std::vector<std::string>{"Más de la saga"}))
      << "without the back end the local rows are rebuilt; a category row of one title is left out";
  llamadas = 0;
  // A series outside any catalogue, searched against an empty list, so no local row can be built.
  const ItemCatalogo solo = [] {
    ItemCatalogo x;
    x.poner_tipo(TipoItem::serie);
    x.poner_id("9");
    x.poner_nombre("Serie Sola");
    return x;
  }();
  // The card does name a director, so the missing query below is due to the title being a series.
  f.card = {{"reparto", {"Ana"}}, {"director", {"Dire"}}};
  r = ficha_extra::mas_como_esto(f.fuentes(), solo, {}, {}, false, {}, contar);
  EXPECT_TRUE(r.empty());
  EXPECT_EQ(llamadas, 1) << "one call, with the empty final rows";
  // The director would be asked after the cast, so an actor as the last call shows that no
  // director query was made.
  EXPECT_EQ(f.pedidas.back(), "actor Ana") << "a series gets no director row";
}

}  // namespace
