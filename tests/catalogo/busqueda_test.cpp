#include "catalogo/busqueda.h"

#include <gtest/gtest.h>

#include <atomic>
#include <deque>
#include <random>
#include <string>
#include <thread>
#include <unordered_map>
#include <vector>

namespace {

std::vector<std::string> buscar(const std::vector<std::string>& nombres, std::string_view texto,
                                std::optional<std::size_t> limite = std::nullopt, bool ordenar = true) {
  return busqueda::filtrar(nombres, texto, [](const std::string& n) { return n; }, limite, ordenar);
}

using Lista = std::vector<std::string>;

TEST(Cerca, DistanciaDeAlineacionOptima) {
  struct Caso {
    std::string a, b;
    int maximo;
    bool cerca;
  };
  const std::vector<Caso> casos = {
      {"casa", "casa", 0, true},     {"casa", "caza", 1, true},       {"casa", "acsa", 1, true},
      {"casa", "cas", 1, true},      {"casa", "casas", 1, true},      {"casa", "cosas", 1, false},
      {"casa", "cosas", 2, true},    {"ca", "abc", 2, false},         {"ca", "abc", 3, true},
      {"Casa", "casa", 0, false},    {"\u00F1and\u00FA", "nandu", 1, false}, {"\u00F1andu", "nandu", 1, true},
      {"abc", "abcdef", 2, false},   {"", "ab", 2, true},             {"", "", 0, true},
      {"abcdef", "badcfe", 3, true}, {"abcdef", "badcfe", 2, false},
  };
  for (const auto& c : casos) EXPECT_EQ(busqueda::cerca_en_letras(c.a, c.b, c.maximo), c.cerca) << c.a << " / " << c.b;
}

TEST(Filtrar, OrdenPorPuntos) {
  const Lista nombres = {"La casa de papel", "Casa", "Casablanca", "Mi casa es tu casa", "Encasados", "Papel"};
  EXPECT_EQ(buscar(nombres, "casa"), (Lista{"Casa", "La casa de papel", "Mi casa es tu casa", "Casablanca", "Encasados"}));
  EXPECT_EQ(buscar(nombres, "CASA", std::nullopt, false),
            (Lista{"La casa de papel", "Casa", "Casablanca", "Mi casa es tu casa", "Encasados"}));
  EXPECT_EQ(buscar(nombres, "casa", 2), (Lista{"Casa", "La casa de papel"}));
  EXPECT_EQ(buscar(nombres, "casa", 0), Lista{});
  EXPECT_EQ(buscar(nombres, "casa pap"), (Lista{"La casa de papel"}));
  EXPECT_EQ(buscar(nombres, "zzz"), Lista{});
  // Nothing to search for: everything, in order, uncut.
  EXPECT_EQ(buscar(nombres, "  \u00BF? ", 1), nombres);
  EXPECT_EQ(buscar(nombres, ""), nombres);
}

TEST(Filtrar, NormalizaTextoYClaves) {
  const Lista nombres = {"Pok\u00E9mon: La pel\u00EDcula", "POKEMON", "Disney+ Kids", "Se\u00F1al 2"};
  EXPECT_EQ(buscar(nombres, "pokemon"), (Lista{"POKEMON", "Pok\u00E9mon: La pel\u00EDcula"}));
  EXPECT_EQ(buscar(nombres, "Pok\u00C9MON la"), (Lista{"Pok\u00E9mon: La pel\u00EDcula"}));
  EXPECT_EQ(buscar(nombres, "disney plus"), (Lista{"Disney+ Kids"}));
  EXPECT_EQ(buscar(nombres, "senal"), (Lista{"Se\u00F1al 2"}));
}

TEST(Filtrar, PalabrasAproximadasSoloConMenosDeCinco) {
  const Lista pocas = {"Matrix", "The Matrix Revolutions", "Animatrix", "Matrix Reloaded", "Titanic"};
  // No exact match: the typo-tolerant pass finds the swapped letters, shorter titles first.
  EXPECT_EQ(buscar(pocas, "matirx"), (Lista{"Matrix", "Matrix Reloaded", "The Matrix Revolutions"}));
  // A word being typed, one letter wrong, matches the start of a word.
  EXPECT_EQ(buscar(pocas, "titna"), (Lista{"Titanic"}));
  // Two mistakes need eight letters or more.
  EXPECT_EQ(buscar({"Interstellar", "Intersecci\u00F3n"}, "intrestelar"), (Lista{"Interstellar"}));
  EXPECT_EQ(buscar({"Titanic"}, "tatinc"), Lista{});
  // Short words are never approximated.
  EXPECT_EQ(buscar({"Up", "Pop"}, "ip"), Lista{});

  // Four exact hits: the typo pass runs and adds the near one, after them.
  Lista cuatro = {"Matrix 1", "Matrix 2", "Matrlx", "Matrix 3", "Matrix 4"};
  EXPECT_EQ(buscar(cuatro, "matrix"), (Lista{"Matrix 1", "Matrix 2", "Matrix 3", "Matrix 4", "Matrlx"}));
  // Five exact hits: no typo pass.
  cuatro.push_back("Matrix 5");
  EXPECT_EQ(buscar(cuatro, "matrix"), (Lista{"Matrix 1", "Matrix 2", "Matrix 3", "Matrix 4", "Matrix 5"}));
}

// Titles split by a hyphen or a blank are typed joined: a word of the text also matches
// neighbouring words of the title read as one.
TEST(Filtrar, PalabrasVecinasUnidas) {
  const Lista nombres = {"Spiderman: Lejos de casa", "Spider-Man (2002)", "Spider-Man: Sin camino a casa", "Spider",
                         "Colo Colo", "Colocolo FC", "La casa de papel", "Man Spider"};
  struct Caso {
    std::string texto;
    Lista esperado;
  };
  const std::vector<Caso> casos = {
      {"spiderman", {"Spiderman: Lejos de casa", "Spider-Man (2002)", "Spider-Man: Sin camino a casa"}},
      // Three hits: the typo pass adds the near "spider" after them.
      {"spiderm", {"Spiderman: Lejos de casa", "Spider-Man (2002)", "Spider-Man: Sin camino a casa", "Spider",
                   "Man Spider"}},
      {"spider-man", {"Spider-Man (2002)", "Spider-Man: Sin camino a casa", "Man Spider", "Spiderman: Lejos de casa"}},
      {"spiderman 2002", {"Spider-Man (2002)"}},
      {"colocolo", {"Colocolo FC", "Colo Colo"}},
      {"lacasadepapel", {"La casa de papel"}},
      {"casadep", {"La casa de papel"}},
      {"lacasa papel", {"La casa de papel"}},
      // A join starts at a word's start and is read in order.
      {"mancasa", Lista{}},
      {"manspider", {"Man Spider"}},
      {"olocolo", {"Colocolo FC"}},
  };
  for (const auto& c : casos) EXPECT_EQ(buscar(nombres, c.texto), c.esperado) << c.texto;
}

TEST(Filtrar, RegistrosPorPunteroYClaveDelItem) {
  std::deque<ItemCatalogo> r;
  auto poner = [&](std::string t, std::string n) -> const ItemCatalogo* {
    ItemCatalogo it;
    it.poner_tipo(tipo_de_texto(std::move(t)));
    it.poner_nombre(std::move(n));
    r.push_back(it);
    return &r.back();
  };
  const std::vector<const ItemCatalogo*> items = {poner("live", "ES | Canal 2019 HD"), poner("vod", "VOD | Matrix (1999) [4K]"),
                                                  poner("series", "Lost"), poner("", "Sin tipo (2001)")};
  EXPECT_EQ(busqueda::clave_item(*items[0]), "ES | Canal 2019 HD");
  EXPECT_EQ(busqueda::clave_item(*items[1]), "Matrix 1999");
  EXPECT_EQ(busqueda::clave_item(*items[2]), "Lost");
  EXPECT_EQ(busqueda::clave_item(*items[3]), "Sin tipo (2001)");
  EXPECT_EQ(busqueda::anio_item(*items[0]), 0);
  EXPECT_EQ(busqueda::anio_item(*items[1]), 1999);
  EXPECT_EQ(busqueda::anio_item(*items[2]), 0);

  const auto hall = busqueda::filtrar(items, "matrix 1999", busqueda::clave_item, std::nullopt, true, busqueda::anio_item);
  ASSERT_EQ(hall.size(), 1u);
  EXPECT_EQ(hall[0], items[1]);  // the very record
  EXPECT_EQ(busqueda::filtrar(items, "4k", busqueda::clave_item).size(), 0u);  // quality notes are not searched
}

class Saga : public testing::Test {
 protected:
  void SetUp() override {
    for (const char* n : {"Saga (2001)", "Saga: La venganza (2005)", "Saga 2 (2003)", "Saga: El final (2009)",
                          "Saga: El final (2009)", "Otra saga (1999)", "Sagaz (2004)"}) {
      ItemCatalogo it;
      it.poner_tipo(TipoItem::pelicula);
      it.poner_nombre(n);
      registros.push_back(it);
    }
    for (const auto& it : registros) items.push_back(&it);
  }
  std::vector<std::string> buscar_saga(std::string_view texto, bool con_anio = true) {
    std::vector<const ItemCatalogo*> h =
        con_anio ? busqueda::filtrar(items, texto, busqueda::clave_item, std::nullopt, true, busqueda::anio_item)
                 : busqueda::filtrar(items, texto, busqueda::clave_item);
    std::vector<std::string> out;
    for (const auto* it : h) out.push_back(std::string(it->nombre()));
    return out;
  }
  std::deque<ItemCatalogo> registros;
  std::vector<const ItemCatalogo*> items;
};

TEST_F(Saga, NumeroQueNingunTituloLlevaEligeElEnesimoPorAnio) {
  // By year: Saga 2001, Saga 2 2003, La venganza 2005, El final 2009 (two copies count once).
  EXPECT_EQ(buscar_saga("saga 4"), (Lista{"Saga: El final (2009)"}));
  EXPECT_EQ(buscar_saga("saga 3"), (Lista{"Saga: La venganza (2005)"}));
  // "1" only starts the year of a title outside the saga; the first by year goes before it.
  EXPECT_EQ(buscar_saga("saga 1"), (Lista{"Saga (2001)", "Otra saga (1999)"}));
  // A title that carries the number: plain ranking.
  EXPECT_EQ(buscar_saga("saga 2")[0], "Saga 2 (2003)");
  // No N-th title, or no year function: plain ranking.
  EXPECT_EQ(buscar_saga("saga 9"), Lista{});
  EXPECT_EQ(buscar_saga("saga 4", false), Lista{});
}

// The saga's title put first, found or not by the text itself, is the first of the list shown
// first and counted once.
TEST_F(Saga, LosPrimerosDeUnaParteLlevanElTituloDeLaSaga) {
  const busqueda::Indice ix(items, busqueda::clave_item);
  const auto parte = ix.parte(items);
  ASSERT_TRUE(parte);
  for (const char* t : {"saga 4", "saga 1", "saga 2", "saga"}) {
    const auto todo = busqueda::filtrar_indice(ix, parte, t, std::nullopt, true, busqueda::anio_item);
    ASSERT_FALSE(todo.empty()) << t;
    const auto p = busqueda::primeros_indice(ix, parte, t, 1, busqueda::anio_item);
    EXPECT_EQ(p.items, std::vector<const ItemCatalogo*>{todo[0]}) << t;
    EXPECT_EQ(p.total, todo.size()) << t;
    EXPECT_EQ(p.con_tipo, todo.size()) << t;
  }
}

// A country prefix of the panel is no part of the title: the film still belongs to its saga.
TEST(Filtrar, SagaConPrefijoDePais) {
  std::deque<ItemCatalogo> r;
  std::vector<const ItemCatalogo*> items;
  for (const char* n : {"Batman vs Superman (2016)", "ES - Batman Begins (2005)", "Batman (1989)", "Otra (2005)"}) {
    ItemCatalogo it;
    it.poner_tipo(TipoItem::pelicula);
    it.poner_nombre(n);
    r.push_back(it);
    items.push_back(&r.back());
  }
  const auto h = busqueda::filtrar(items, "batman 2", busqueda::clave_item, std::nullopt, true, busqueda::anio_item);
  ASSERT_FALSE(h.empty());
  EXPECT_EQ(h[0]->nombre(), "ES - Batman Begins (2005)");
}

TEST(Alias, PideAliasYUnir) {
  EXPECT_TRUE(busqueda::pide_alias("R\u00E1pidos", 0));
  EXPECT_TRUE(busqueda::pide_alias("a b c d", 2));
  EXPECT_FALSE(busqueda::pide_alias("matrix", 3));
  EXPECT_FALSE(busqueda::pide_alias("abc", 0));
  EXPECT_FALSE(busqueda::pide_alias("1234 5678", 0));

  std::deque<ItemCatalogo> r(4);
  const ItemCatalogo *a = &r[0], *b = &r[1], *c = &r[2], *d = &r[3];  // equal contents, four records
  const auto unidos = busqueda::unir_alias({a, b}, {{c, a}, {}, {d, c, b}});
  EXPECT_EQ(unidos, (std::vector<const ItemCatalogo*>{a, b, c, d}));
}

// The index gives exactly what the plain scan gives, for any text.
// A list small enough for one builder, and one that helpers build a block each of (fewer
// texts at random there: each is checked against a scan of every record).
class IndicePorTamano : public ::testing::TestWithParam<std::pair<int, int>> {};

TEST_P(IndicePorTamano, MismosResultadosQueLaBusquedaSimple) {
  const auto [registros, al_azar] = GetParam();
  const auto en_vivo = static_cast<std::ptrdiff_t>(registros * 7 / 12);
  const std::vector<std::string> palabras = {"casa",  "papel",   "matrix", "saga",    "amor",   "se\u00F1al",
                                             "noche", "caf\u00E9", "r\u00EDo", "guerra", "estrella", "futbol",
                                             "2",     "3",       "II",     "Latino",  "4K",     "pel\u00EDcula"};
  std::mt19937 azar(7);
  auto elegir = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(azar); };
  auto listas = std::make_shared<std::vector<ItemCatalogo>>();
  for (int i = 0; i < registros; ++i) {
    ItemCatalogo it;
    it.poner_tipo(tipo_de_texto(i % 3 == 0 ? "live" : (i % 3 == 1 ? "vod" : "series")));
    const std::size_t largo = 1 + elegir(4);
    for (std::size_t k = 0; k < largo; ++k) it.poner_nombre(std::string(it.nombre()) + (k ? " " : "") + palabras[elegir(palabras.size())]);
    if (it.tipo() != TipoItem::vivo && elegir(2)) it.poner_nombre(std::string(it.nombre()) + " (" + std::to_string(1990 + elegir(30)) + ")");
    listas->push_back(it);
  }
  auto vivos = std::make_shared<std::vector<ItemCatalogo>>(listas->begin(), listas->begin() + en_vivo);
  auto resto = std::make_shared<std::vector<ItemCatalogo>>(listas->begin() + en_vivo, listas->end());
  // Search texts worked out once, so the many scans below stay quick.
  std::unordered_map<const ItemCatalogo*, std::pair<std::string, int>> claves;
  for (const auto& l : {vivos, resto}) {
    for (const ItemCatalogo& it : *l) claves[&it] = {busqueda::clave_item(it), busqueda::anio_item(it)};
  }
  auto clave = [&](const ItemCatalogo& it) { return claves.at(&it).first; };
  auto anio = [&](const ItemCatalogo& it) { return claves.at(&it).second; };

  const busqueda::Indice ix(std::vector<ListaItems>{vivos, resto}, clave);
  ASSERT_EQ(ix.items().size(), static_cast<std::size_t>(registros));
  EXPECT_EQ(ix.items()[static_cast<std::size_t>(en_vivo)], &(*resto)[0]);

  std::vector<std::string> textos = {"casa", "cas", "c", "casa papel", "matirx", "sga", "estrela", "pelicula 2",
                                     "saga 3", "amor 1", "2", "cafe", "guerra estrellas", "xyz", "", "  ",
                                     "papel casa", "e", "ii", "casapapel", "casapa", "latino4k", "pelicula2",
                                     "sagasaga", "noche2", "estrellaguerra"};
  for (int i = 0; i < al_azar; ++i) {
    std::string t = palabras[elegir(palabras.size())];
    t = t.substr(0, 1 + elegir(t.size()));
    if (elegir(3) == 0 && t.size() > 3) t[elegir(t.size())] = 'x';
    if (elegir(3) == 0) t += " " + palabras[elegir(palabras.size())];
    if (elegir(4) == 0) t += " " + std::to_string(1 + elegir(5));
    // Two words typed as one, the second maybe cut.
    if (elegir(4) == 0) {
      const std::string otra = palabras[elegir(palabras.size())];
      t = palabras[elegir(palabras.size())] + otra.substr(0, 1 + elegir(otra.size()));
    }
    textos.push_back(t);
  }
  std::vector<const ItemCatalogo*> todos = ix.items();
  for (const std::string& t : textos) {
    for (auto limite : {std::optional<std::size_t>{}, std::optional<std::size_t>{7}}) {
      for (bool ordenar : {true, false}) {
        const auto simple = busqueda::filtrar(todos, t, clave, limite, ordenar, anio);
        const auto indexada = busqueda::filtrar_indice(ix, t, limite, ordenar, anio);
        ASSERT_EQ(simple, indexada) << "texto «" << t << "»";
      }
    }
    ASSERT_EQ(busqueda::filtrar(todos, t, clave), busqueda::filtrar_indice(ix, t)) << t;
  }
  // The one-character tables worked out after the build: the same before and after.
  const busqueda::Indice tarde(std::vector<ListaItems>{vivos, resto}, clave, false);
  for (const bool preparadas : {false, true}) {
    if (preparadas) tarde.preparar_primeras_teclas();
    for (const std::string t : {"c", "e", "2", "z"}) {
      const std::optional<std::size_t> limite = 7;
      EXPECT_EQ(busqueda::filtrar(todos, t, clave, limite, true, anio), busqueda::filtrar_indice(tarde, t, limite, true, anio))
          << "«" << t << "» " << (preparadas ? "with" : "without") << " its table";
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Indice, IndicePorTamano, ::testing::Values(std::pair{1200, 150}, std::pair{9000, 20}));

// Texts searched one after another on one index, as the search box sends them: typed letter by
// letter (the index then looks only at the last text's hits), erased, changed in an earlier
// word, pasted whole; each gives exactly what the plain scan of every record gives.
TEST(Indice, TecleadoYPegadoComoLaBusquedaSimple) {
  const std::vector<std::string> comunes = {"casa", "papel", "coraz\u00F3n", "le\u00F3n", "ni\u00F1o", "acci\u00F3n",
                                            "noche", "estrella", "guerra", "spider-man", "colo colo", "mar", "2", "3"};
  const char* silabas[] = {"ka", "lo", "mi", "ra", "te", "ol", "an", "ca", "sa", "pa"};
  std::mt19937 azar(29);
  auto elegir = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(azar); };
  // Rarer words built of the same syllables, so one or two letters are found inside many.
  std::vector<std::string> raras;
  for (int i = 0; i < 300; ++i) {
    std::string p;
    for (std::size_t k = 0, n = 2 + elegir(3); k < n; ++k) p += silabas[elegir(std::size(silabas))];
    raras.push_back(p);
  }
  auto lista = std::make_shared<std::vector<ItemCatalogo>>();
  const char* prefijos[] = {"VOD | ", "ES | ", "", ""};
  for (int i = 0; i < 2500; ++i) {
    ItemCatalogo it;
    it.poner_tipo(i % 4 == 0 ? TipoItem::vivo : (i % 4 == 3 ? TipoItem::serie : TipoItem::pelicula));
    std::string nombre = prefijos[elegir(4)];
    for (std::size_t k = 0, n = 1 + elegir(4); k < n; ++k) {
      nombre += (k ? " " : "") + (elegir(3) ? comunes[elegir(comunes.size())] : raras[elegir(raras.size())]);
    }
    if (it.tipo() != TipoItem::vivo) nombre += " (" + std::to_string(1980 + elegir(40)) + ")";
    it.poner_nombre(nombre);
    lista->push_back(std::move(it));
  }
  std::unordered_map<const ItemCatalogo*, std::pair<std::string, int>> claves;
  for (const ItemCatalogo& it : *lista) claves[&it] = {busqueda::clave_item(it), busqueda::anio_item(it)};
  auto clave = [&](const ItemCatalogo& it) { return claves.at(&it).first; };
  auto anio = [&](const ItemCatalogo& it) { return claves.at(&it).second; };
  const busqueda::Indice ix(std::vector<ListaItems>{lista}, clave);
  const std::vector<const ItemCatalogo*> todos = ix.items();

  // Every start of a text, cut between code points, as typed.
  auto tecleado = [](const std::string& t) {
    std::vector<std::string> out;
    for (std::size_t n = 1; n <= t.size(); ++n) {
      if (n == t.size() || (static_cast<unsigned char>(t[n]) & 0xC0) != 0x80) out.push_back(t.substr(0, n));
    }
    return out;
  };
  std::vector<std::string> textos;
  auto teclear = [&](const std::string& t) {
    const auto partes = tecleado(t);
    textos.insert(textos.end(), partes.begin(), partes.end());
  };
  for (const char* t : {"coraz\u00F3n de le\u00F3n", "spiderman 2", "casa de papel 3", "colocolo", "lo", "ol ka",
                        "a", "kalo mira", "zzzq qqq", "estrela guera", "LE\u00D3N", "ni\u00F1o 1"}) {
    teclear(t);
  }
  for (int i = 0; i < 8; ++i) teclear(claves.at(&(*lista)[elegir(lista->size())]).first);
  // Erasing letter by letter, then changing the first word of two.
  for (const char* t : {"matrix", "matri", "matr", "mat", "ma", "m", "casa papel", "cosa papel", "kasa papel"}) {
    textos.emplace_back(t);
  }
  // One letter, then that letter inside a word; then a word of the text lengthened before the last.
  for (const char* t : {"l", "la", "lo", "o", "ol", "c", "ca", "ca pa", "cas pa", "casa pa", "", "   ", "\u00BF?"}) {
    textos.emplace_back(t);
  }
  // Whole names pasted at once, with their prefixes, years and accents.
  for (int i = 0; i < 20; ++i) textos.emplace_back((*lista)[elegir(lista->size())].nombre());
  // Names pasted with a slip at their start, where few or no records hold the words unchanged:
  // the approximate words are looked for among the words starting like them.
  const std::vector<std::string> con_errata = {"casa", "papel", "noche", "estrella", "guerra", "spider-man",
                                               raras[0], raras[1], raras[2], raras[3]};
  for (std::size_t k = 0; k < con_errata.size(); ++k) {
    const std::string& p = con_errata[k];
    const std::string otra = k % 2 ? " " + comunes[k] : "";
    for (const std::string& mal : {"x" + p.substr(1), p.substr(1), "o" + p, p.substr(1, 1) + p.substr(0, 1) + p.substr(2),
                                   p.substr(0, 1) + "z" + p.substr(2), p.substr(2), "ka" + p, "lo" + p.substr(1),
                                   p.substr(1, 1) + "e" + p.substr(2), "xq" + p.substr(2)}) {
      textos.push_back(mal + otra);
    }
  }

  for (const std::string& t : textos) {
    const auto simple = busqueda::filtrar(todos, t, clave, 400, true, anio);
    const auto indexada = busqueda::filtrar_indice(ix, t, 400, true, anio);
    ASSERT_EQ(simple, indexada) << "texto \u00AB" << t << "\u00BB";
  }
  // The same texts again, each also in list order and uncut: the hits kept from before serve.
  for (const std::string& t : textos) {
    ASSERT_EQ(busqueda::filtrar(todos, t, clave, std::nullopt, false, anio),
              busqueda::filtrar_indice(ix, t, std::nullopt, false, anio))
        << "texto \u00AB" << t << "\u00BB";
  }
}

}  // namespace

namespace {

// A part of the index (a section, one of its categories) finds exactly what the plain scan of
// its records alone finds, also while texts are typed into several parts and the whole index
// in turn: the hits kept for one part never stand for another's.
TEST(Indice, UnaParteComoLaBusquedaSimpleDeSusRegistros) {
  const std::vector<std::string> palabras = {"operaci\u00F3n", "faro", "casa", "papel", "noche", "estrella",
                                             "guerra", "2", "3", "mar", "marte", "le\u00F3n"};
  std::mt19937 azar(41);
  auto elegir = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(azar); };
  std::vector<std::shared_ptr<std::vector<ItemCatalogo>>> secciones;
  for (const TipoItem tipo : {TipoItem::vivo, TipoItem::pelicula, TipoItem::serie}) {
    auto l = std::make_shared<std::vector<ItemCatalogo>>();
    for (int i = 0; i < 900; ++i) {
      ItemCatalogo it;
      it.poner_tipo(tipo);
      std::string n;
      for (std::size_t k = 0, m = 1 + elegir(3); k < m; ++k) n += (k ? " " : "") + palabras[elegir(palabras.size())];
      if (tipo != TipoItem::vivo && elegir(2)) n += " (" + std::to_string(1990 + elegir(30)) + ")";
      it.poner_nombre(n);
      l->push_back(std::move(it));
    }
    secciones.push_back(std::move(l));
  }
  // A record of no kind among the films: found, but not counted as a title.
  ItemCatalogo sin_tipo;
  sin_tipo.poner_nombre("Operaci\u00F3n mar");
  secciones[1]->push_back(sin_tipo);
  const busqueda::Indice ix(std::vector<ListaItems>(secciones.begin(), secciones.end()), busqueda::clave_item);
  auto de = [](const std::vector<ItemCatalogo>& l, std::size_t cada, std::size_t resto) {
    std::vector<const ItemCatalogo*> r;
    for (std::size_t i = 0; i < l.size(); ++i)
      if (i % cada == resto) r.push_back(&l[i]);
    return r;
  };
  std::vector<std::vector<const ItemCatalogo*>> vistas = {de(*secciones[1], 1, 0), de(*secciones[1], 7, 3),
                                                          de(*secciones[2], 1, 0), de(*secciones[0], 3, 1), {}};
  // Records of two sections, in the index's order.
  vistas.push_back(de(*secciones[0], 5, 0));
  for (const auto* it : de(*secciones[2], 4, 2)) vistas.back().push_back(it);
  std::vector<std::shared_ptr<const busqueda::Indice::Parte>> partes;
  for (const auto& v : vistas) {
    partes.push_back(ix.parte(v));
    ASSERT_TRUE(partes.back());
    ASSERT_EQ(partes.back()->pos.size(), v.size());
  }

  std::vector<std::string> tecleados;
  for (const std::string t : {"operacion faro", "casa papel 2", "mar", "marte 3", "estrela", "leon noche"})
    for (std::size_t n = 1; n <= t.size(); ++n) tecleados.push_back(t.substr(0, n));
  tecleados.push_back("\u00BF?");
  for (std::size_t k = 0; k < tecleados.size(); ++k) {
    const std::string& t = tecleados[k];
    // Each text in a part chosen in turn, then the whole index now and then.
    const std::size_t v = (k * 7 + elegir(3)) % vistas.size();
    for (auto limite : {std::optional<std::size_t>{}, std::optional<std::size_t>{7}}) {
      const auto simple = busqueda::filtrar(vistas[v], t, busqueda::clave_item, limite, true, busqueda::anio_item);
      ASSERT_EQ(busqueda::filtrar_indice(ix, partes[v], t, limite, true, busqueda::anio_item), simple)
          << "texto «" << t << "» en la vista " << v;
    }
    // The start of the list shown first is the whole list's, which is counted whole.
    const auto todo = busqueda::filtrar_indice(ix, partes[v], t, std::nullopt, true, busqueda::anio_item);
    for (const std::size_t cuantos : {std::size_t{1}, std::size_t{7}, todo.size() + 1}) {
      const auto p = busqueda::primeros_indice(ix, partes[v], t, cuantos, busqueda::anio_item);
      const std::vector<const ItemCatalogo*> inicio(todo.begin(), todo.begin() + static_cast<std::ptrdiff_t>(
                                                                                     std::min(cuantos, todo.size())));
      ASSERT_EQ(p.items, inicio) << "texto «" << t << "» en la vista " << v << ", " << cuantos << " primeros";
      EXPECT_EQ(p.total, todo.size()) << t;
      EXPECT_EQ(p.con_tipo, static_cast<std::size_t>(std::count_if(todo.begin(), todo.end(), [](const auto* it) {
                              return !it->vacio();
                            }))) << t;
    }
    if (k % 5 == 0) {
      ASSERT_EQ(busqueda::filtrar_indice(ix, t, std::nullopt, true, busqueda::anio_item),
                busqueda::filtrar(ix.items(), t, busqueda::clave_item, std::nullopt, true, busqueda::anio_item))
          << t;
    }
  }

  // Records out of the index's order, or not among its records, make no part.
  std::vector<const ItemCatalogo*> al_reves = {&(*secciones[1])[5], &(*secciones[1])[2]};
  EXPECT_FALSE(ix.parte(al_reves));
  const ItemCatalogo ajeno;
  EXPECT_FALSE(ix.parte({&(*secciones[1])[0], &ajeno}));
  EXPECT_FALSE(ix.parte({&(*secciones[1])[0], &(*secciones[1])[0]}));
}

// Several threads search one index at once (the alias worker beside the UI thread).
TEST(Indice, BusquedasSimultaneas) {
  auto lista = std::make_shared<std::vector<ItemCatalogo>>();
  for (const char* n : {"Matrix", "Matrix Reloaded", "La casa de papel", "Casablanca", "Casa", "Titanic", "Saga 2"}) {
    ItemCatalogo it;
    it.poner_tipo(TipoItem::pelicula);
    it.poner_nombre(n);
    lista->push_back(it);
  }
  const busqueda::Indice ix(std::vector<ListaItems>{lista}, busqueda::clave_item);
  const std::vector<std::string> textos = {"casa", "matirx", "tita", "saga 1", "m", "papel casa", "xyz"};
  std::vector<std::vector<const ItemCatalogo*>> esperado;
  for (const auto& t : textos) esperado.push_back(busqueda::filtrar_indice(ix, t));
  std::vector<std::jthread> hilos;
  std::atomic<int> errores{0};
  for (int h = 0; h < 4; ++h) {
    hilos.emplace_back([&, h] {
      for (int vuelta = 0; vuelta < 50; ++vuelta) {
        const std::size_t k = static_cast<std::size_t>(vuelta + h) % textos.size();
        if (busqueda::filtrar_indice(ix, textos[k]) != esperado[k]) ++errores;
      }
    });
  }
  hilos.clear();
  EXPECT_EQ(errores.load(), 0);
}

}  // namespace
