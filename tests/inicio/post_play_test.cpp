// What to watch next: saga keys and the two suggestion rows (the credits window is tested with
// the end-of-title rules).
#include "inicio/post_play.h"

#include "ayudas.h"

#include <gtest/gtest.h>

#include <deque>
#include <initializer_list>
#include <stdexcept>
#include <utility>

namespace {

using post_play::FilaSugerencia;
using prueba::ids;

// Owns the test titles and hands them out as the pointer list the rules take. The deque matters:
// its push_back never moves existing elements, so the pointers in `items` and the references that
// agregar returned earlier stay valid. A vector would leave them dangling as soon as it grew.
struct Catalogo {
  std::deque<ItemCatalogo> guardados;
  std::vector<const ItemCatalogo*> items;
  const ItemCatalogo& agregar(std::string id, std::string n, std::string cid = "1", std::string r = "",
                              std::int64_t add = 0) {
    ItemCatalogo it;
    it.poner_tipo(TipoItem::pelicula);
    it.poner_id(std::move(id));
    it.poner_nombre(std::move(n));
    it.poner_categoria(std::move(cid));
    it.poner_nota(std::move(r));
    it.poner_agregado(add);
    guardados.push_back(it);
    items.push_back(&guardados.back());
    return guardados.back();
  }
};

TEST(PostPlay, ClavesDeSagaYContinuaciones) {
  struct Caso {
    const char* nombre;
    const char* saga;
    bool cont;
  };
  // A sequel number, and whatever follows it, is cut from the key, as is a leading article: "La
  // Ciudad Perdida 2: El Regreso" gives "ciudad perdida". "El Camino 10" loses its two digits, but
  // the three of "Agente 300" belong to the name. "Los 2" keeps its article, since nothing else
  // would be left.
  for (const auto& c : {Caso{"Noche Eterna III", "noche eterna", true}, Caso{"Noche Eterna", "noche eterna", false},
                        Caso{"Noche Eterna 2", "noche eterna", true},
                        Caso{"Noche Eterna: El Origen", "noche eterna", true},
                        Caso{"La Ciudad Perdida 2: El Regreso", "ciudad perdida", true},
                        Caso{"Saga Azul 2 Parte 1", "saga azul", true}, Caso{"El Camino 10", "camino", true},
                        Caso{"Agente 300", "agente 300", false}, Caso{"Los 2", "los", true},
                        Caso{"VOD | Matrix (1999) dual", "matrix", false}})
    EXPECT_EQ(post_play::saga(c.nombre), c.saga) << c.nombre;
  // A subtitle after a colon is enough to make a continuation, even without a number. The 300 in
  // "Agente 300" does not count as one, in line with its saga key above.
  for (const auto& c : {Caso{"Noche Eterna", "", false}, Caso{"Noche Eterna 2", "", true},
                        Caso{"Noche Eterna: El Origen", "", true}, Caso{"Agente 300", "", false}})
    EXPECT_EQ(post_play::es_continuacion(c.nombre), c.cont) << c.nombre;
  struct Par {
    const char* base;
    const char* b;
    bool misma;
  };
  // A one-word base needs an exact match, so "roca" does not pull in "roca negra", while a
  // two-word base also takes longer keys that begin with it. Dropping the last word is not
  // decisive by itself: "ciudad" still matches "ciudad perdida", but "mar" does not match "mar
  // azul".
  for (const auto& p : {Par{"", "", false}, Par{"roca", "roca", true}, Par{"roca", "roca negra", false},
                        Par{"ciudad perdida", "ciudad perdida norte", true}, Par{"ciudad perdida", "ciudad", true},
                        Par{"mar azul", "mar", false}, Par{"mar azul", "mar azul x", true}})
    EXPECT_EQ(post_play::misma_saga(p.base, p.b), p.misma) << p.base << " / " << p.b;
}

TEST(PostPlay, NotaYClaveDeCopia) {
  struct Caso {
    const char* r;
    double v;
  };
  // Text that is not wholly a number rates 0 instead of being read in part: "7,5" gives 0.0, not
  // 7. Spaces around the number are accepted.
  for (const auto& c : {Caso{"7.5", 7.5}, Caso{" 8 ", 8.0}, Caso{"", 0.0}, Caso{"7,5", 0.0}, Caso{"abc", 0.0}}) {
    ItemCatalogo it;
    it.poner_nota(c.r);
    EXPECT_DOUBLE_EQ(post_play::nota_item(it), c.v) << c.r;
  }
  // Two listings of one film must share a key whatever their provider prefix, letter case, year
  // brackets or quality tags. The words inside "(Uglies)" stay in the key, and the year follows
  // after a bar, which keeps a remake from another year apart.
  ItemCatalogo a, b;
  a.poner_nombre("VOD | Los feos (Uglies) (2024) dual");
  b.poner_nombre("Los Feos (Uglies) [2024] 4K");
  EXPECT_EQ(post_play::clave_dup(a), post_play::clave_dup(b));
  EXPECT_EQ(post_play::clave_dup(a), "los feos uglies|2024");
}

TEST(PostPlay, IndiceDeSagas) {
  Catalogo c;
  c.agregar("1", "Ciudad Perdida (2010)");
  c.agregar("2", "Ciudad Perdida Norte (2012)");
  c.agregar("3", "Ciudad (2001)");
  c.agregar("4", "Mar (2000)");
  c.agregar("5", "Mar Azul 2");
  c.agregar("6", "Roca Negra");
  c.agregar("7", "Roca 2");
  c.agregar("8", "Ab 2");
  const post_play::Indice ix(c.items, {});
  // Gathers the ids into a set, so the checks below say which titles are found and nothing about
  // their order.
  auto de = [&](const std::string& base) {
    std::set<std::string> r;
    for (const auto* x : ix.de_saga(base)) r.insert(std::string(x->id()));
    return r;
  };
  // The lookup follows the same rules as misma_saga: the longer "Ciudad Perdida Norte" and the
  // shorter "Ciudad" both come with the base, while "Mar" stays out of "mar azul" and "Roca Negra"
  // out of "roca".
  EXPECT_EQ(de("ciudad perdida"), (std::set<std::string>{"1", "2", "3"}));
  EXPECT_EQ(de("mar azul"), (std::set<std::string>{"5"}));
  EXPECT_EQ(de("roca"), (std::set<std::string>{"7"}));
  // "Ab 2" would have the two-letter key "ab", which is below the three-character minimum the loop
  // checks on the index's keys, so the lookup finds nothing.
  EXPECT_TRUE(de("ab").empty());
  for (const auto& k : ix.sagas()) EXPECT_GE(k.size(), 3u) << k;
}

TEST(PostPlay, SugerirSagaYCategoria) {
  Catalogo c;
  const auto& actual = c.agregar("1", "Noche Eterna (1990)", "10");
  c.agregar("2", "Noche Eterna (2015)", "10", "9");
  c.agregar("3", "Noche Eterna 2 (1993)", "20");
  c.agregar("4", "Noche Eterna: El Origen", "20");
  c.agregar("5", "Noche Eterna 3 (1991)", "20");
  c.agregar("6", "Noche Eterna 3 (1991) HD", "10");  // another copy of 5
  c.agregar("7", "Noche Eterna [1990] dual", "10");  // a copy of the title itself
  c.agregar("8", "Otra Cosa (2001)", "10", "8", 5);
  c.agregar("9", "Mas Otra (2002)", "10", "8", 9);
  c.agregar("10", "XXX Caliente", "10", "9.9");
  c.agregar("11", "Poca Nota", "10", "1");
  const std::map<std::string, std::string> cats{{"10", "VOD ★ Terror"}, {"20", "Otras"}};
  const auto filas = post_play::sugerir(actual, c.items, cats, {}, true);
  ASSERT_EQ(filas.size(), 2u);
  EXPECT_EQ(filas[0].motivo, "Más de la saga");
  // Years order the row: 5 is from 1991, 3 from 1993, and 4 has none. Title 6 is a copy of 5 and
  // the earlier entry stands for both, even though 6 is the one that shares the current title's
  // category.
  EXPECT_EQ(ids(filas[0]), (std::vector<std::string>{"5", "3", "4"})) << "by year, yearless last, copies once";
  EXPECT_EQ(filas[1].motivo, "Más de Terror");
  // 2 leads with a rating of 9. Titles 9 and 8 tie at 8, so the later added time, 9 against 5,
  // decides, and 11 closes with 1. Title 7 is missing because it is a copy of the current one.
  EXPECT_EQ(ids(filas[1]), (std::vector<std::string>{"2", "9", "8", "11"}))
      << "the remake under the same name is no sequel; rating then time added; adult and saga items left out";

  // Without parental control the adult title may come; `vistos` and `maximo` cut the category row.
  const auto libres = post_play::sugerir(actual, c.items, cats, {"2"}, false, 2);
  ASSERT_EQ(libres.size(), 2u);
  EXPECT_EQ(ids(libres[0]), (std::vector<std::string>{"5", "3"}));
  EXPECT_EQ(ids(libres[1]), (std::vector<std::string>{"10", "9"}));
  // A saga candidate beyond the cut is not offered in the category row either.
  for (const auto& x : libres[1].items) EXPECT_NE(x.id(), "4");
}

// Titles of the demo's catalogue: one name in several years, and the sequel's own name twice.
// A tile shows the clean title alone, so the saga row shows each once and never the film's own.
TEST(PostPlay, LaSagaMuestraCadaTituloUnaVez) {
  Catalogo c;
  for (const auto& [id, n] : std::initializer_list<std::pair<const char*, const char*>>{
           {"507", "Operación Faro (2025)"},
           {"676", "Operación Faro (2025)"},
           {"824", "Operación Faro 2006"},
           {"884", "Operación Faro 2 (2008) (Dual)"},
           {"1614", "Operación Faro (2007)"},
           {"1622", "Operación Faro 3 (1995)"},
           {"1779", "Operación Faro (1989)"},
           {"1923", "Operación Faro 3 (1980)"},
           {"729", "Faro en la niebla (2013)"}})
    c.agregar(id, n, "101");
  const post_play::Indice ix(c.items, {});
  // Throws on an unknown id, so a mistyped entry in the table fails the test instead of returning
  // a reference to nothing.
  auto de = [&](const std::string& id) -> const ItemCatalogo& {
    for (const auto* x : c.items)
      if (x->id() == id) return *x;
    throw std::out_of_range(id);
  };
  struct Caso {
    const char* actual;
    std::vector<std::string> saga;
  };
  // For 507 the other "Operación Faro" entries share its name and drop out. Of the two "Operación
  // Faro 3" the 1980 one stands for the title, then comes 884 from 2008. Seen from 1622 it is the
  // first film that has several years, and its 1989 entry is the one shown.
  for (const auto& k : {Caso{"507", {"1923", "884"}}, Caso{"1622", {"1779", "884"}}, Caso{"884", {"1923", "1779"}}}) {
    const auto filas = post_play::sugerir(de(k.actual), c.items, {}, {}, false, 8, &ix);
    ASSERT_FALSE(filas.empty()) << k.actual;
    EXPECT_EQ(filas[0].motivo, "Más de la saga") << k.actual;
    EXPECT_EQ(ids(filas[0]), k.saga) << k.actual;
    for (const auto& f : filas)
      for (const auto& x : f.items) EXPECT_NE(x.id(), k.actual) << f.motivo;
  }
}

TEST(PostPlay, TitulosDeLaFilaDeCategoria) {
  Catalogo c;
  const auto& actual = c.agregar("1", "Uno", "10");
  c.agregar("2", "Dos", "10");
  c.agregar("3", "Tres", "30");
  const auto& otro = c.agregar("4", "Cuatro", "30");
  c.agregar("5", "Sola", "40");
  const std::map<std::string, std::string> cats{{"10", ""}, {"30", "Adultos XXX"}};
  const post_play::Indice ix(c.items, cats);
  // The item list passed here is empty, yet a row comes back: with an index given, the candidates
  // are taken from it.
  auto f = post_play::sugerir(actual, {}, cats, {}, false, 8, &ix);
  ASSERT_EQ(f.size(), 1u);
  EXPECT_EQ(f[0].motivo, "Te puede gustar");
  f = post_play::sugerir(otro, {}, cats, {}, false, 8, &ix);
  ASSERT_EQ(f.size(), 1u);
  EXPECT_EQ(f[0].motivo, "Te puede gustar") << "an adult category never titles a row";
  // Under parental control the adult category gives no row at all, where the call above only
  // withheld its name.
  EXPECT_TRUE(post_play::sugerir(otro, {}, cats, {}, true, 8, &ix).empty());
  // "Sola" has no saga and no other title in its category, so there is no row to offer.
  EXPECT_TRUE(post_play::sugerir(*c.items[4], c.items, cats).empty());
}

// The detail card and the end-of-film suggestions share one index per section's list: a list
// is indexed once, a new publication gets its own, and asking without building never builds.
TEST(PostPlay, UnIndicePorListaPublicada) {
  auto publicar = [](const std::vector<std::string>& nombres) {
    auto base = std::make_shared<std::vector<ItemCatalogo>>();
    for (std::size_t i = 0; i < nombres.size(); ++i) {
      ItemCatalogo it;
      it.poner_tipo(TipoItem::pelicula);
      it.poner_id(std::to_string(i + 1));
      it.poner_nombre(nombres[i]);
      base->push_back(it);
    }
    auto c = std::make_shared<secciones::Contenido>();
    // The pointers are taken only once the vector is full, because an earlier push_back could have
    // reallocated it. Handing `base` to the content afterwards keeps the pointed-to items alive as
    // long as the publication.
    for (const auto& it : *base) c->items.push_back(&it);
    c->base = std::move(base);
    return secciones::Publicado(std::move(c));
  };
  post_play::Indices ixs;
  const auto pelis = publicar({"Roca (2001)", "Roca 2"});
  // With the last argument false the call only looks up. Nothing has been built yet, so it returns
  // null, and the later calls with the same flag show what has been stored since.
  EXPECT_EQ(ixs.de(Seccion::peliculas, pelis, {}, false), nullptr);
  const auto a = ixs.de(Seccion::peliculas, pelis, {});
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(ixs.de(Seccion::peliculas, pelis, {}, false), a);
  EXPECT_EQ(ixs.de(Seccion::peliculas, pelis, {}), a);
  // The section is part of the lookup: the same list asked for under another section has no index
  // yet.
  EXPECT_EQ(ixs.de(Seccion::series, pelis, {}, false), nullptr);

  const auto nuevas = publicar({"Mar (2000)"});
  const auto b = ixs.de(Seccion::peliculas, nuevas, {});
  ASSERT_NE(b, nullptr);
  EXPECT_NE(b, a);
  EXPECT_EQ(b->de_saga("mar").size(), 1u);
  // An empty list and a null publication give no index even when building is allowed, so callers
  // must handle null.
  EXPECT_EQ(ixs.de(Seccion::peliculas, publicar({}), {}), nullptr);
  EXPECT_EQ(ixs.de(Seccion::peliculas, nullptr, {}), nullptr);
}

}  // namespace
