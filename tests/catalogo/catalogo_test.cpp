/*
 * Checks the functions that clean titles, episode names and category names, detect adult names and
 * format ratings, and those that pick, sort and group catalogue records. The text functions run
 * against tables of input and expected output, and the adult check also runs against a slow
 * reference rule on random names. The list functions take vectors of pointers, so a test keeps the
 * records themselves in a deque that must outlive those vectors. Grouping receives its short name,
 * quality and event rules as function arguments, and small local versions are passed in here.
 */
#include "catalogo/catalogo.h"
#include "texto/cartelera_norm.h"
#include "texto/unicode.h"

#include "soporte/memoria_pico.h"

#include <gtest/gtest.h>

#include <deque>
#include <optional>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace {

struct CasoTitulo {
  std::string nombre, titulo, anio;
};

class TituloLimpio : public testing::TestWithParam<CasoTitulo> {};

TEST_P(TituloLimpio, TituloYAnio) {
  const auto& c = GetParam();
  const auto [titulo, anio] = catalogo::titulo_limpio(c.nombre);
  EXPECT_EQ(titulo, c.titulo);
  EXPECT_EQ(anio, c.anio);
}

// A bare final year counts only if some title is left before it: "Blade Runner 2049" gives 2049,
// while "1917" stays a title. "Titanic 1897" stays whole, since 1897 is not taken as a year. Of
// two bracketed years the first is used and the second stays in the title. A name made only of
// tags, such as "HD 4K" or "Dual", is kept rather than emptied, and "(2019)" is both title and
// year. Bytes that are not valid UTF-8 pass through unchanged.
INSTANTIATE_TEST_SUITE_P(
    Casos, TituloLimpio,
    testing::Values(CasoTitulo{"VOD | Los feos (Uglies) (2024) dual", "Los feos (Uglies)", "2024"},
                    CasoTitulo{"", "", ""}, CasoTitulo{"  Toy   Story  ", "Toy Story", ""},
                    CasoTitulo{"Matrix (1999)", "Matrix", "1999"},
                    CasoTitulo{"Matrix [1999] [4K HDR]", "Matrix", "1999"},
                    CasoTitulo{"NETFLIX | El hoyo 2 (2024) (Latino)", "El hoyo 2", "2024"},
                    CasoTitulo{"VOD | NF | Narcos", "Narcos", ""},
                    CasoTitulo{"Avatar 2009", "Avatar", "2009"}, CasoTitulo{"Avatar_2009", "Avatar", "2009"},
                    CasoTitulo{"Blade Runner 2049", "Blade Runner", "2049"}, CasoTitulo{"1917", "1917", ""},
                    CasoTitulo{"Titanic 1897", "Titanic 1897", ""},
                    CasoTitulo{"Coco (Castellano) - HD", "Coco", ""},
                    CasoTitulo{"Interstellar 4K HDR Latino", "Interstellar", ""},
                    CasoTitulo{"Misi\u00F3n: Imposible (1996) (Doblaje Latino)", "Misi\u00F3n: Imposible", "1996"},
                    CasoTitulo{"Duna: Parte Dos (2024)", "Duna: Parte Dos", "2024"},
                    CasoTitulo{"Mad Max (2015)", "Mad Max", "2015"},
                    CasoTitulo{"Mi pel\u00EDcula (Versi\u00F3n Espa\u00F1ol)", "Mi pel\u00EDcula", ""},
                    CasoTitulo{"Lo que el viento se llev\u00F3 | Cl\u00E1sico", "Lo que el viento se llev\u00F3 | Cl\u00E1sico", ""},
                    CasoTitulo{"- Up \u00B7", "Up", ""}, CasoTitulo{"Dual", "Dual", ""},
                    CasoTitulo{"(2019)", "(2019)", "2019"}, CasoTitulo{"Pel\u00EDcula (2010) (2012)", "Pel\u00EDcula (2012)", "2010"},
                    // Country and language prefixes of real panels.
                    CasoTitulo{"ES - Batman Begins (2005)", "Batman Begins", "2005"},
                    CasoTitulo{"ES| Batman Begins", "Batman Begins", ""},
                    CasoTitulo{"|ES| Batman Begins", "Batman Begins", ""},
                    CasoTitulo{"[ES] Batman Begins", "Batman Begins", ""},
                    CasoTitulo{"CL | Colo Colo: La pel\u00EDcula", "Colo Colo: La pel\u00EDcula", ""},
                    CasoTitulo{"LAT- Coco (2017) [CL]", "Coco", "2017"},
                    CasoTitulo{"|ES|  4K | Dune", "Dune", ""},
                    // Only codes in capitals before a dash, and only codes: these are titles.
                    CasoTitulo{"It - Cap\u00EDtulo 2 (2019)", "It - Cap\u00EDtulo 2", "2019"},
                    CasoTitulo{"AC/DC - Live", "AC/DC - Live", ""}, CasoTitulo{"X-Men (2000)", "X-Men", "2000"},
                    CasoTitulo{"Coco (De vuelta)", "Coco (De vuelta)", ""},
                    // White space of every kind, and the words that end a name, as the index
                    // meets them in a long list.
                    CasoTitulo{"\tToy\u00A0\u00A0Story\u3000(1995)\n", "Toy Story", "1995"},
                    CasoTitulo{"Toy\x1FStory \x80 HD", "Toy Story \x80", ""},
                    CasoTitulo{"Amor \xFF\xFE (2001)", "Amor \xFF\xFE", "2001"},
                    CasoTitulo{"Inception 1080p x264-HD", "Inception", ""},
                    CasoTitulo{"Inception x265.HEVC", "Inception", ""},
                    CasoTitulo{"Inception HD+", "Inception HD+", ""},
                    CasoTitulo{"Inception LATINO", "Inception", ""},
                    CasoTitulo{"Inception Espa\u00F1ol", "Inception", ""},
                    CasoTitulo{"Inception \uFF28\uFF24", "Inception", ""},
                    CasoTitulo{"Inception -HD-", "Inception", ""},
                    CasoTitulo{"Inception Skyshowtimeskyshowtime", "Inception Skyshowtimeskyshowtime", ""},
                    CasoTitulo{"Inception Crunchyroll", "Inception", ""},
                    CasoTitulo{"HD 4K", "HD 4K", ""}, CasoTitulo{"Up (2009) HD", "Up", "2009"},
                    CasoTitulo{"Mar adentro_", "Mar adentro_", ""},
                    CasoTitulo{"Mar adentro ..", "Mar adentro ..", ""}));

struct CasoEpisodio {
  std::string titulo, numero, esperado;
};

class EpisodioLimpio : public testing::TestWithParam<CasoEpisodio> {};

TEST_P(EpisodioLimpio, Titulo) {
  EXPECT_EQ(catalogo::episodio_limpio(GetParam().titulo, GetParam().numero), GetParam().esperado);
}

// The season and episode marker goes together with all that precedes it. If nothing is left, the
// number builds "Episodio 5"; with no number either, the trimmed original is returned, as in
// "Serie S01E05 |". The resolution 1920x1080 has the shape of a 1x05 marker but must not be cut.
INSTANTIATE_TEST_SUITE_P(Casos, EpisodioLimpio,
                         testing::Values(CasoEpisodio{"Breaking Bad S01E02 - Gray Matter", "2", "Gray Matter"},
                                         CasoEpisodio{"La casa T2 E03: El atraco", "3", "El atraco"},
                                         CasoEpisodio{"serie s1e4 la fuga", "4", "la fuga"},
                                         CasoEpisodio{"Lost 1x05 \u00B7 White Rabbit", "5", "White Rabbit"},
                                         CasoEpisodio{"Serie S01E05", "5", "Episodio 5"},
                                         CasoEpisodio{" Serie S01E05 | ", "", "Serie S01E05 |"},
                                         CasoEpisodio{"El piloto (2008)", "1", "El piloto"},
                                         CasoEpisodio{"Episodio 4", "4", "Episodio 4"},
                                         CasoEpisodio{"Resolution 1920x1080", "1", "Resolution 1920x1080"}));

TEST(CategoriaLimpia, Casos) {
  // A name wholly in capitals becomes sentence case, with 4K left as it is, while mixed case is
  // kept as written. The word VOD is dropped at the front or in the middle, but a name that is
  // nothing else keeps it.
  const std::vector<std::pair<std::string, std::string>> casos = {
      {"\u2605 ACCI\u00D3N Y AVENTURA \u2605", "Acci\u00F3n y aventura"},
      {"VOD | DRAMA", "Drama"},
      {"VOD - Comedia", "Comedia"},
      {"Acci\u00F3n VOD Latino", "Acci\u00F3n Latino"},
      {"Pel\u00EDculas de Terror ()", "Pel\u00EDculas de Terror"},
      {"\u25B6 Estrenos [ ] \u25C0", "Estrenos"},
      {"SERIES 4K", "Series 4K"},
      {"Netflix Series 4K", "Netflix Series 4K"},
      {"DISNEY+", "Disney+"},
      {"\u00BFQU\u00C9 VER HOY?", "\u00BFQu\u00E9 ver hoy?"},
      {"\U0001F3AC Cine  \U0001F37F  cl\u00E1sico", "Cine cl\u00E1sico"},
      {"", ""},
      {"   ", ""},
      {"VOD", "VOD"},
  };
  for (const auto& [nombre, esperado] : casos) EXPECT_EQ(catalogo::categoria_limpia(nombre), esperado) << nombre;
}

TEST(EsAdulto, PalabrasDeAdultos) {
  // Words are compared after normalising, so accents and fullwidth letters match too. A plus sign
  // reads as the word plus, and it counts beside 18 in either order: "Canal+ 18" becomes canal,
  // plus, 18.
  for (const char* si : {"XXX", "Canal Adultos", "+18 Hot", "Cine 18+", "ADULT", "Porno", "For Adults Only",
                         "\u00C9r\u00F3tico", "XXX-Files", "18 PLUS", "plus 18", "Cine 18 +", "\uFF38\uFF38\uFF38 TV",
                         "Canal+ 18", "\u00C9 18+", "Brazzers: S\u00E1bado"}) {
    EXPECT_TRUE(catalogo::es_adulto(si)) << si;
  }
  // Near misses: "Adulterio" only begins with a listed word, "Canal 18" has no plus, and "18plus"
  // is one word, not two.
  for (const char* no : {"", "Acci\u00F3n", "Sex Education", "Middlesex", "Canal 18", "xxxtentacion", "Adulterio",
                         "18plus", "Plus 1 8", "18 18", "plus plus", "Canal+", "Onlyfansxx", "Adultos2"}) {
    EXPECT_FALSE(catalogo::es_adulto(no)) << no;
  }
}

// The fast reading of ASCII names must agree with the plain rule: the normalised name's words.
TEST(EsAdulto, IgualQueLasPalabrasNormalizadas) {
  // The plain rule: split the normalised name at blanks, then look for a listed word or for 18 and
  // plus side by side.
  auto referencia = [](std::string_view n) {
    static const std::set<std::string> adultas = {
        "xxx",    "adult",   "adults",   "adulto",   "adultos", "adulta",  "adultas", "porn",     "porno", "porns",
        "erotic", "erotico", "erotica",  "eroticos", "eroticas", "playboy", "hustler", "brazzers", "onlyfans"};
    std::vector<std::string> ps;
    std::istringstream in(cartelera::norm(n));
    for (std::string p; in >> p;) ps.push_back(p);
    for (std::size_t i = 0; i < ps.size(); ++i) {
      if (adultas.count(ps[i])) return true;
      // The bound on i + 1 keeps the last word from being paired with one past the end.
      if (i + 1 < ps.size() && ((ps[i] == "18" && ps[i + 1] == "plus") || (ps[i] == "plus" && ps[i + 1] == "18")))
        return true;
    }
    return false;
  };
  // Pieces are joined with nothing between them, so words form and break at the joins: "porn" and
  // "o" make porno, "1" and "8" make 18, and "er" with the accented piece makes a word that
  // matches only once its accent is folded.
  const std::vector<std::string> piezas = {"xxx", "XX", "x", "porn", "o", "18", "1", "8", "plus", "Plus", "+", " ",
                                           "-", ":", "adult", "s", "A", "\u00E9", "\u00B7", "onlyfans", "erotic",
                                           "a", "\u00F3tico", "er", "  ", "9"};
  // The fixed seed makes the engine repeat its sequence on each run, so a failing name can be
  // reproduced with the same standard library.
  std::mt19937 azar(7);
  int adultos = 0;
  for (int n = 0; n < 20000; ++n) {
    std::string nombre;
    // Draws zero to seven pieces, so the empty name is tried as well.
    for (int k = std::uniform_int_distribution<int>(0, 7)(azar); k > 0; --k)
      nombre += piezas[std::uniform_int_distribution<std::size_t>(0, piezas.size() - 1)(azar)];
    const bool r = referencia(nombre);
    adultos += r;
    ASSERT_EQ(catalogo::es_adulto(nombre), r) << nombre;
  }
  // If hardly any random name were adult, two rules that answer false would agree and prove
  // little; this demands a fair share of positives.
  EXPECT_GT(adultos, 1000);
}

TEST(NotaTxt, UnDecimalEntreCeroYDiez) {
  // A rating must be above 0 and at most 10, and comes back with one decimal; anything else gives
  // an empty text. 7.25 is exact in binary, so it is a true tie and goes to the even digit, 7.2.
  // Trailing text, hexadecimal and non-finite numbers are refused even though strtod-style parsing
  // knows some of them.
  const std::vector<std::pair<std::string, std::string>> casos = {
      {"7.5", "7.5"}, {"7,25", "7.2"}, {"8", "8.0"},  {"10", "10.0"}, {" 6.66 ", "6.7"}, {"+7", "7.0"},
      {"10.01", ""},  {"0", ""},       {"-3", ""},    {"", ""},       {"abc", ""},       {"nan", ""},
      {"inf", ""},    {"7.5.1", ""},   {"0x5", ""}};
  for (const auto& [r, esperado] : casos) EXPECT_EQ(catalogo::nota_txt(r), esperado) << r;
}

// Records kept alive for the pointers a test hands around.
struct Catalogo {
  // A deque does not move its elements when it grows at the end, so pointers returned earlier stay
  // valid; a vector could reallocate and leave them dangling.
  std::deque<ItemCatalogo> registros;
  const ItemCatalogo* poner(std::string n, std::string r = "", std::int64_t add = 0, std::string id = "") {
    ItemCatalogo it;
    it.poner_tipo(TipoItem::pelicula);
    // Without an explicit id the record takes its position as id, starting at "0", which keeps the
    // default ids distinct.
    it.poner_id(id.empty() ? std::to_string(registros.size()) : id);
    it.poner_nombre(std::move(n));
    it.poner_nota(std::move(r));
    it.poner_agregado(add);
    registros.push_back(it);
    return &registros.back();
  }
};

std::vector<std::string> nombres(const std::vector<const ItemCatalogo*>& v) {
  std::vector<std::string> out;
  for (const auto* it : v) out.push_back(std::string(it->nombre()));
  return out;
}

TEST(Sorpresa, SoloEntreLasBienValoradas) {
  Catalogo c;
  // Only "b" and "d" belong to the pool. 5 is too low, 9.95 is left out at the top, an empty
  // rating never enters, and the comma in "7,2" is read as a decimal point.
  const std::vector<const ItemCatalogo*> items = {c.poner("a", "9.95"), c.poner("b", "6.5"), c.poner("c", "5"),
                                                  c.poner("d", "7,2"), c.poner("e", "")};
  std::size_t pedido = 0;
  // The chooser gets the pool size and returns an index below it. Storing the size shows that two
  // records were on offer, not five.
  auto primero = [&](std::size_t n) {
    pedido = n;
    return std::size_t{0};
  };
  EXPECT_EQ(catalogo::sorpresa(items, primero)->nombre(), "b");
  EXPECT_EQ(pedido, 2u);
  // Taking the last index yields "d", so the pool keeps the input order.
  EXPECT_EQ(catalogo::sorpresa(items, [](std::size_t n) { return n - 1; })->nombre(), "d");

  // When no record qualifies, the choice falls back on the given list: the last index reaches "y"
  // although its rating is 11.
  const std::vector<const ItemCatalogo*> flojas = {c.poner("x", "3"), c.poner("y", "11")};
  EXPECT_EQ(catalogo::sorpresa(flojas, [](std::size_t n) { return n - 1; })->nombre(), "y");
  EXPECT_EQ(catalogo::sorpresa({}), nullptr);
  // Without a chooser the result is not fixed by the test, so the loop checks only that each pick
  // comes from the pool.
  for (int i = 0; i < 20; ++i) {
    const std::string n = std::string(catalogo::sorpresa(items)->nombre());
    EXPECT_TRUE(n == "b" || n == "d") << n;
  }
}

TEST(Ordenar, LosTresModos) {
  Catalogo c;
  const std::vector<const ItemCatalogo*> items = {
      c.poner("VOD | bravo", "8", 100), c.poner("Alfa (2020)", "9.96", 300), c.poner("\u00F1and\u00FA", "", 200),
      c.poner("\u00C9l", "8", 400),     c.poner("charlie", "7,5", 300),     c.poner("delta", "x", 300)};
  // The two records rated 8 tie, and the one added at 400 precedes the one added at 100. 9.96, "x"
  // and the empty rating all count as unrated: they go last, by date 300, 300, 200, with the tie
  // in input order.
  EXPECT_EQ(nombres(catalogo::ordenar(items, "nota")),
            (std::vector<std::string>{"\u00C9l", "VOD | bravo", "charlie", "Alfa (2020)", "delta", "\u00F1and\u00FA"}));
  // The comparison ignores the prefix, so "VOD | bravo" sorts under b, between Alfa and charlie.
  EXPECT_EQ(nombres(catalogo::ordenar(items, "az")),
            (std::vector<std::string>{"Alfa (2020)", "VOD | bravo", "charlie", "delta", "\u00C9l", "\u00F1and\u00FA"}));
  // Newest first; the three records added at 300 keep their input order, which requires a stable
  // sort.
  const auto recientes = (std::vector<std::string>{"\u00C9l", "Alfa (2020)", "charlie", "delta", "\u00F1and\u00FA",
                                                   "VOD | bravo"});
  EXPECT_EQ(nombres(catalogo::ordenar(items, "recientes")), recientes);
  // An unknown mode falls back to newest first.
  EXPECT_EQ(nombres(catalogo::ordenar(items, "otro")), recientes);
  EXPECT_EQ(nombres(items)[0], "VOD | bravo");  // the input list is left as it was
}

std::string sin_prefijo(std::string_view n) {
  // Stands in for cartelera::nombre_corto: drops a "XX | " prefix.
  const auto barra = n.find(" | ");
  // The separator is three characters long. In "CL | Canal Uno FHD" it starts at 2, so the text
  // from 5 on remains.
  return std::string(barra == std::string_view::npos ? n : n.substr(barra + 3));
}

std::string etiqueta_calidad(std::string_view n) {
  // The space put before each tag matters: "Canal UHD" ends in "HD" but not in " HD", so a longer
  // tag is never taken for a shorter one.
  for (const char* q : {"4K", "UHD", "FHD", "HD", "SD", "HQ"}) {
    if (n.ends_with(std::string(" ") + q)) return q;
  }
  return "";
}

bool evento(std::string_view n) { return n.find("\u25D8") != std::string_view::npos; }

TEST(ClaveCanal, SinEtiquetaFinalYPlegada) {
  // Only one final tag is removed, so "Canal FHD HD" keeps its fhd, and a tag inside the name or
  // glued to a word stays. A name that is only a tag remains as its own key. Folding also expands
  // the German sharp s into ss.
  const std::vector<std::pair<std::string, std::string>> casos = {
      {"CL | Canal Uno FHD", "canal uno"}, {"Canal Uno hd", "canal uno"},   {"Canal Uno Full  HD", "canal uno"},
      {"Canal Uno 1080p", "canal uno"},    {"  ESPN  ", "espn"},            {"HD", "hd"},
      {"Stra\u00DFe FHD", "strasse"},      {"Canal HD Norte", "canal hd norte"}, {"CanalHD", "canalhd"},
      {"Canal FHD HD", "canal fhd"}};
  for (const auto& [nombre, clave] : casos) EXPECT_EQ(catalogo::clave_canal(nombre, sin_prefijo), clave) << nombre;
}

TEST(AgruparCanales, UnaFilaPorCanalMejorCalidadPrimero) {
  Catalogo c;
  const std::vector<const ItemCatalogo*> items = {
      c.poner("Canal FHD", "", 0, "1"), c.poner("Canal HD", "", 0, "2"),   c.poner("Otro", "", 0, "3"),
      c.poner("Canal SD", "", 0, "4"),  c.poner("\u25D8 Final \u25D8", "", 0, "5"),
      c.poner("CL | canal 4K", "", 0, "6"), c.poner("\u25D8 Final \u25D8", "", 0, "7"), c.poner("Canal", "", 0, "8")};
  // Copied before grouping so that the last check can prove the records did not change.
  const auto copia = c.registros;

  auto ids = [](const catalogo::Grupo& g) {
    std::vector<std::string> out;
    for (const auto* it : *g.vars) out.push_back(std::string(it->id()));
    return out;
  };
  const auto filas = catalogo::agrupar_canales(items, sin_prefijo, etiqueta_calidad, evento);
  ASSERT_EQ(filas.size(), 4u);
  EXPECT_EQ(filas[0].item->id(), "6");
  // All five share the key "canal" and take the row of the first of them. They are ordered 4K,
  // FHD, HD, untagged, SD, so record 8, without a tag, ranks above the SD one.
  EXPECT_EQ(ids(filas[0]), (std::vector<std::string>{"6", "1", "2", "8", "4"}));
  EXPECT_EQ(ids(filas[1]), (std::vector<std::string>{"3"}));
  EXPECT_EQ(ids(filas[2]), (std::vector<std::string>{"5"}));  // events never group
  EXPECT_EQ(ids(filas[3]), (std::vector<std::string>{"7"}));

  // The last argument maps a channel key to the preferred record id. Record 4 moves to the front
  // and the others keep their quality order; "9" is not in the group of "otro", so it changes
  // nothing.
  const auto pref = catalogo::agrupar_canales(items, sin_prefijo, etiqueta_calidad, evento, {{"canal", "4"}, {"otro", "9"}});
  EXPECT_EQ(pref[0].item->id(), "4");
  EXPECT_EQ(ids(pref[0]), (std::vector<std::string>{"4", "6", "1", "2", "8"}));
  EXPECT_EQ(ids(pref[1]), (std::vector<std::string>{"3"}));

  const auto otra = catalogo::agrupar_canales(items, sin_prefijo, etiqueta_calidad, evento, {{"canal", "99"}});
  EXPECT_EQ(ids(otra[0]), ids(filas[0]));
  EXPECT_TRUE(std::equal(copia.begin(), copia.end(), c.registros.begin()));  // records untouched
}

TEST(AgruparCanales, LosNombresLargosNoSeGuardanOtraVez) {
  // Keys that start the records' own folded names are read there: grouping a list of long names
  // holds a small part of them, not a second copy.
  std::deque<ItemCatalogo> registros;
  std::vector<const ItemCatalogo*> items;
  std::size_t bytes_nombres = 0;
  // Each pair of records shares a number and a letter, and the odd one adds " HD". Records 6 and 7
  // both start "Canal 3 ddd", so 300 records make 150 groups.
  for (int i = 0; i < 300; ++i) {
    const std::string nombre = "Canal " + std::to_string(i / 2) + " " + std::string(8192, char('a' + (i / 2) % 26)) +
                               (i % 2 ? " HD" : "");
    const std::string id = std::to_string(i), clave = texto::plegar(nombre);
    // As the list reader makes them: the name's folded form beside it.
    registros.emplace_back(ItemCatalogo::Datos{.tipo = TipoItem::vivo, .id = id, .nombre = nombre, .clave = clave});
    items.push_back(&registros.back());
    bytes_nombres += nombre.size();
  }
  // Created only after the list is built, so the peak covers the grouping and not the names
  // themselves.
  std::optional<soporte::MemoriaPico> pico;
  if (soporte::MemoriaPico::disponible()) pico.emplace();
  const auto filas = catalogo::agrupar_canales(items, sin_prefijo, etiqueta_calidad, evento);
  // Read before the checks below, whose own allocations could otherwise raise the peak.
  const auto bytes = pico ? pico->bytes() : 0;
  ASSERT_EQ(filas.size(), 150u);
  EXPECT_EQ(filas[3].item->nombre(), items[7]->nombre()) << "the HD one first";
  EXPECT_EQ(filas[3].vars->size(), 2u);
  // The grouping checks above run in any build; only the memory limits depend on the counter.
  if (!soporte::MemoriaPico::disponible()) GTEST_SKIP() << "sin contador de memoria fuera del sanitizador";
  // A reading of zero would satisfy the upper limit without measuring anything.
  EXPECT_GT(bytes, 0) << "el contador no vio nada";
  // The names add up to about 2.46 million bytes, so the limit is near 820,000; a second copy of
  // the keys would go well past it.
  EXPECT_LT(bytes, bytes_nombres / 3) << "pico " << bytes << " para " << bytes_nombres << " bytes de nombres";
}

}  // namespace
