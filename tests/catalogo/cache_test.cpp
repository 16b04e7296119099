#include "catalogo/cache.h"

#include "soporte/memoria_pico.h"
#include "texto/json.h"

#include <gtest/gtest.h>

#include <unistd.h>

#include <fstream>
#include <iterator>
#include <limits>
#include <optional>
#include <set>
#include <string>

namespace {

namespace fs = std::filesystem;

constexpr double T0 = 1'700'000'000.0;
constexpr double DIA = 86400.0;
const std::string SERVIDOR = "http://iptv.example:8080";

class Cache : public testing::Test {
 protected:
  void SetUp() override {
    carpeta = fs::temp_directory_path() / ("kuvo_cache_" + std::to_string(::getpid()) + "_" +
                                           testing::UnitTest::GetInstance()->current_test_info()->name());
    fs::remove_all(carpeta);
    carpeta /= "cache";  // not there yet: guardar makes it
  }
  void TearDown() override { fs::remove_all(carpeta.parent_path()); }

  std::size_t archivos() const {
    std::size_t n = 0;
    for ([[maybe_unused]] const auto& e : fs::directory_iterator(carpeta)) ++n;
    return n;
  }

  fs::path carpeta;
};

const char* CATS = R"([{"category_id": "5", "category_name": "Noticias"}])";

TEST_F(Cache, GuardaYLeeLosRegistros) {
  const std::string streams = R"([
    {"stream_id": 0, "name": "", "stream_icon": "http://i/0.png", "category_id": 5, "rating": 0, "added": "1700000000"},
    {"stream_id": "", "name": "sin id"},
    "no es un mapa",
    {"stream_id": " 012 ", "name": "Canal \u00d1", "rating": "7,5", "added": " -12 ", "container_extension": "ts"},
    {"stream_id": 13, "name": "Otro", "rating": 8.25, "added": "ayer", "last_modified": 99, "category_id": null},
    {"stream_id": 14, "name": "Viejo", "added": 0, "last_modified": "1600000000", "rating": "0"}
  ])";
  cache::guardar(carpeta, SERVIDOR, "ana", "live", CATS, streams, T0);
  const auto copia = cache::leer(carpeta, SERVIDOR, "ana", "live", T0 + 60);
  ASSERT_TRUE(copia);
  EXPECT_EQ(copia->guardado, T0);
  EXPECT_EQ(copia->cats, nlohmann::json::parse(CATS));
  ASSERT_EQ(copia->items.size(), 4u);

  const ItemCatalogo& a = copia->items[0];
  EXPECT_EQ(a.tipo(), TipoItem::vivo);
  EXPECT_EQ(a.id(), "0");
  EXPECT_EQ(a.nombre(), "Sin nombre");
  EXPECT_EQ(a.clave(), "sin nombre");
  EXPECT_EQ(a.icono(), "http://i/0.png");
  EXPECT_EQ(a.categoria(), "5");
  EXPECT_EQ(a.nota(), "");
  EXPECT_FALSE(a.nota_es_numero());
  EXPECT_EQ(a.agregado(), 1700000000);

  const ItemCatalogo& b = copia->items[1];
  EXPECT_EQ(b.id(), "12");
  EXPECT_EQ(b.nombre(), "Canal \u00D1");
  EXPECT_EQ(b.clave(), "canal \u00F1");
  EXPECT_EQ(b.nota(), "7,5");
  EXPECT_FALSE(b.nota_es_numero());
  EXPECT_EQ(b.agregado(), -12);
  EXPECT_EQ(b.extension(), "ts");

  const ItemCatalogo& c = copia->items[2];
  EXPECT_EQ(c.nota(), "8.25");
  EXPECT_TRUE(c.nota_es_numero());
  EXPECT_EQ(c.agregado(), 0);  // "added" is set but is no number: last_modified is not used
  EXPECT_EQ(c.categoria(), "");

  EXPECT_EQ(copia->items[3].agregado(), 1600000000);
  EXPECT_EQ(copia->items[3].nota(), "0");  // a text "0" is a rating as sent
}

TEST_F(Cache, MedioEmojiEnUnNombreSeGuardaConUFFFD) {
  // A list whose name holds half an emoji, under categories with another, is stored and read
  // back whole.
  cache::guardar(carpeta, SERVIDOR, "ana", "live", R"([{"category_id": "5", "category_name": "Deportes \ud83d cortado"}])",
                 R"([{"stream_id": 1, "name": "Uno"}, {"stream_id": 2, "name": "Canal \ud83d cortado"}, {"stream_id": 3}])", T0);
  const auto copia = cache::leer(carpeta, SERVIDOR, "ana", "live", T0);
  ASSERT_TRUE(copia);
  ASSERT_EQ(copia->items.size(), 3u);
  EXPECT_EQ(copia->items[1].nombre(), "Canal \uFFFD cortado");
  EXPECT_EQ(copia->cats.at(0).value("category_name", ""), "Deportes \uFFFD cortado");
}

TEST_F(Cache, RegistrosDeIdaYVuelta) {
  std::vector<ItemCatalogo> items = {
      ItemCatalogo({TipoItem::pelicula, "1", "Comillas \" y \\ barra\nsalto", "comillas", "http:\\/\\/x", "3", "mkv", "7.5", true, -5}),
      ItemCatalogo({TipoItem::pelicula, "2", "\u00D1and\u00FA \U0001F3AC", "\u00F1and\u00FA", "", "", "", "", false, 0}),
      ItemCatalogo({TipoItem::pelicula, "3", std::string("mal \xFF utf8"), "k", "", "", "", "8,5", false, 9'000'000'000})};
  cache::guardar(carpeta, SERVIDOR, "ana", "vod", "[]", items, T0);
  const auto copia = cache::leer(carpeta, SERVIDOR, "ana", "vod", T0);
  ASSERT_TRUE(copia);
  ASSERT_EQ(copia->items.size(), 3u);
  EXPECT_EQ(copia->items[0], items[0]);
  EXPECT_EQ(copia->items[1], items[1]);
  items[2].poner_nombre("mal \uFFFD utf8");  // invalid bytes are not kept
  EXPECT_EQ(copia->items[2], items[2]);

  // Records come back with the section they were read for.
  cache::guardar(carpeta, SERVIDOR, "ana", "live", "[]", items, T0);
  EXPECT_EQ(cache::leer(carpeta, SERVIDOR, "ana", "live", T0)->items.at(0).tipo(), TipoItem::vivo);
}

TEST_F(Cache, SeriesTomanLaPortada) {
  const std::string series = R"([{"series_id": 7, "name": "S", "cover": "c.jpg", "stream_icon": "i.jpg"},
                                  {"series_id": 8, "name": "T", "cover": "", "stream_icon": "i.jpg"},
                                  {"stream_id": 9, "name": "sin series_id"}])";
  cache::guardar(carpeta, SERVIDOR, "ana", "series", "[]", series, T0);
  const auto copia = cache::leer(carpeta, SERVIDOR, "ana", "series", T0);
  ASSERT_TRUE(copia);
  ASSERT_EQ(copia->items.size(), 2u);
  EXPECT_EQ(copia->items[0].icono(), "c.jpg");
  EXPECT_EQ(copia->items[1].icono(), "i.jpg");
  EXPECT_EQ(copia->items[0].tipo(), TipoItem::serie);
}

// The fingerprint of an entry answer: the same text always gives it, and any other text
// another, one byte changed anywhere in a long one (its pieces hashed apart) or one byte more.
// It travels with the copy; copies written without one, or with something that is not one,
// read back with none.
TEST_F(Cache, HuellaDeLaRespuesta) {
  std::string texto((9u << 20) + 5, 'x');
  const std::string base = cache::huella_lista(texto);
  EXPECT_EQ(base.size(), 64u);
  EXPECT_EQ(base.find_first_not_of("0123456789abcdef"), std::string::npos);
  EXPECT_EQ(cache::huella_lista(texto), base);
  std::set<std::string> vistas = {base};
  constexpr std::size_t MB4 = 4u << 20;
  for (const std::size_t en : {std::size_t{0}, MB4 - 1, MB4, 2 * MB4 + 7, texto.size() - 1}) {
    std::string otro = texto;
    otro[en] = 'y';
    EXPECT_TRUE(vistas.insert(cache::huella_lista(otro)).second) << "byte " << en;
  }
  EXPECT_TRUE(vistas.insert(cache::huella_lista(texto + "x")).second);
  EXPECT_TRUE(vistas.insert(cache::huella_lista("")).second);

  const std::string streams = R"([{"stream_id": 1, "name": "x"}])";
  cache::guardar(carpeta, SERVIDOR, "ana", "vod", CATS, streams, T0);
  EXPECT_EQ(cache::leer(carpeta, SERVIDOR, "ana", "vod", T0)->huella, cache::huella_lista(streams));

  const std::vector<ItemCatalogo> items = {ItemCatalogo({TipoItem::vivo, "1", "Uno", "uno", "", "", "", "", false, 0})};
  for (const std::string& h : {std::string(), std::string(64, 'Z'), std::string("\", \"cats\": 1, \"x\": \"") + std::string(40, 'a'),
                               base.substr(1)}) {
    cache::guardar(carpeta, SERVIDOR, "ana", "live", CATS, items, T0, h);
    const auto copia = cache::leer(carpeta, SERVIDOR, "ana", "live", T0);
    ASSERT_TRUE(copia) << h;
    EXPECT_EQ(copia->huella, "") << h;
    EXPECT_EQ(copia->items, items) << h;
  }
  cache::guardar(carpeta, SERVIDOR, "ana", "live", CATS, items, T0, base);
  EXPECT_EQ(cache::leer(carpeta, SERVIDOR, "ana", "live", T0)->huella, base);

  // Made as the text arrives, in chunks of any size across the fixed ones: the same.
  for (const std::size_t largo : {std::size_t{0}, std::size_t{1}, MB4 - 1, MB4, MB4 + 1, texto.size()}) {
    std::string t = texto.substr(0, largo);
    if (!t.empty()) t[t.size() / 2] = 'z';
    for (const std::size_t trozo : {std::size_t{4093}, std::size_t{1u << 20}, std::max<std::size_t>(largo, 1)}) {
      cache::HuellaEnCurso h;
      for (std::size_t i = 0; i < t.size(); i += trozo) h.agregar(std::string_view(t).substr(i, trozo));
      EXPECT_EQ(h.terminar(), cache::huella_lista(t)) << largo << " en trozos de " << trozo;
    }
  }
}

// Record lines as the writer makes them are read without the parser; a line in any other
// JSON form (blanks, escapes, numbers at the edge of 64 bits) reads to the same record as
// the parser makes of it, and one that is no record line costs the copy, either way.
TEST_F(Cache, LineasDeRegistroEnCualquierFormaJson) {
  cache::guardar(carpeta, SERVIDOR, "ana", "vod", CATS, std::vector<ItemCatalogo>{ItemCatalogo({TipoItem::pelicula, "1", "x", "x", "", "", "", "", false, 0})}, T0);
  const fs::path ruta = cache::archivo(carpeta, SERVIDOR, "ana", "vod");
  std::string cabeza;
  {
    std::ifstream f(ruta);
    std::getline(f, cabeza);
  }
  auto leer_linea = [&](const std::string& linea) {
    std::ofstream(ruta, std::ios::trunc | std::ios::binary) << cabeza << "\n" << linea << "\n]}\n";
    const auto copia = cache::leer(carpeta, SERVIDOR, "ana", "vod", T0);
    return copia ? std::optional<ItemCatalogo>(copia->items.at(0)) : std::nullopt;
  };
  const ItemCatalogo uno({TipoItem::pelicula, "1", "Uno", "uno", "http://i/1.png", "7", "mp4", "7.5", false, 1600000000});
  auto con = [&](auto cambiar) {
    ItemCatalogo it = uno;
    cambiar(it);
    return it;
  };
  const std::vector<std::pair<std::string, std::optional<ItemCatalogo>>> casos = {
      {R"(["1","Uno","uno","http://i/1.png","7","mp4","7.5",false,1600000000])", uno},
      {R"( [ "1" , "Uno","uno","http://i/1.png","7","mp4","7.5", false , 1600000000 ] )", uno},
      {R"(["1","\u0055no","uno","http:\/\/i\/1.png","7","mp4","7.5",false,1600000000])", uno},
      {R"(["1","Uno \"A\"\tB","uno","http://i/1.png","7","mp4","7.5",true,-5])", con([](ItemCatalogo& it) {
         it.poner_nombre("Uno \"A\"\tB");
         it.poner_nota_es_numero(true);
         it.poner_agregado(-5);
       })},
      {"[\"1\",\"\u00D1and\u00FA \U0001F3AC\",\"uno\",\"http://i/1.png\",\"7\",\"mp4\",\"7.5\",false,0]",
       con([](ItemCatalogo& it) {
         it.poner_nombre("\u00D1and\u00FA \U0001F3AC");
         it.poner_agregado(0);
       })},
      {R"(["1","Uno","uno","http://i/1.png","7","mp4","7.5",false,999999999999999999])",
       con([](ItemCatalogo& it) { it.poner_agregado(999'999'999'999'999'999); })},
      {R"(["1","Uno","uno","http://i/1.png","7","mp4","7.5",false,-9223372036854775808])",
       con([](ItemCatalogo& it) { it.poner_agregado(std::numeric_limits<std::int64_t>::min()); })},
      {R"(["1","Uno","uno","http://i/1.png","7","mp4","7.5",false,9223372036854775807])",
       con([](ItemCatalogo& it) { it.poner_agregado(std::numeric_limits<std::int64_t>::max()); })},
      // No record lines.
      {R"(["1","Uno","uno","http://i/1.png","7","mp4","7.5",false,9223372036854775808])", std::nullopt},
      {R"(["1","Uno","uno","http://i/1.png","7","mp4","7.5",false,01])", std::nullopt},
      {R"(["1","Uno","uno","http://i/1.png","7","mp4","7.5",false,1.5])", std::nullopt},
      {R"(["1","Uno","uno","http://i/1.png","7","mp4","7.5",false,1,2])", std::nullopt},
      {R"(["1","Uno","uno","http://i/1.png","7","mp4","7.5","false",1])", std::nullopt},
      {R"(["1","Uno","uno","http://i/1.png","7","mp4",7.5,false,1])", std::nullopt},
      {R"(["1","Uno","uno","http://i/1.png","7","mp4","7.5",false,1]x)", std::nullopt},
      // A bad escape, a bad byte or a raw control character costs those characters of the
      // line, as the list reader mends them, not the copy.
      {R"(["1","U\ud83dno","uno","http://i/1.png","7","mp4","7.5",false,1600000000])",
       con([](ItemCatalogo& it) { it.poner_nombre("U\uFFFDno"); })},
      {R"(["1","U\udc00no","uno","http://i/1.png","7","mp4","7.5",false,1600000000])",
       con([](ItemCatalogo& it) { it.poner_nombre("U\uFFFDno"); })},
      {R"(["1","U\x41no","uno","http://i/1.png","7","mp4","7.5",false,1600000000])",
       con([](ItemCatalogo& it) { it.poner_nombre("U\uFFFD41no"); })},
      {"[\"1\",\"U\tno\",\"uno\",\"http://i/1.png\",\"7\",\"mp4\",\"7.5\",false,1600000000]",
       con([](ItemCatalogo& it) { it.poner_nombre("U no"); })},
      {"[\"1\",\"U\xFFno\",\"uno\",\"http://i/1.png\",\"7\",\"mp4\",\"7.5\",false,1600000000]",
       con([](ItemCatalogo& it) { it.poner_nombre("U\uFFFDno"); })},
  };
  for (const auto& [linea, esperado] : casos) EXPECT_EQ(leer_linea(linea), esperado) << linea;
}

// A long list (well past the first round of lines, so that the rest is found in pieces and
// read in growing rounds) comes back whole and in order; one bad line far into it, of any
// kind, still costs the copy.
TEST_F(Cache, ListaLargaEnOrdenYUnaLineaMalaLejosCortaLaCopia) {
  std::vector<ItemCatalogo> items;
  for (int i = 0; i < 30000; ++i) {
    const std::string n = i % 3 ? "Película " + std::to_string(i) : "Title \"" + std::to_string(i) + "\"";
    items.push_back(ItemCatalogo({TipoItem::pelicula, std::to_string(i), n, "k" + std::to_string(i),
                                  "http://i/" + std::to_string(i) + ".png", std::to_string(i % 17), "mkv",
                                  i % 2 ? "7.5" : "", i % 2 == 0, 1'600'000'000 + i}));
  }
  cache::guardar(carpeta, SERVIDOR, "ana", "vod", CATS, items, T0);
  const auto copia = cache::leer(carpeta, SERVIDOR, "ana", "vod", T0);
  ASSERT_TRUE(copia);
  EXPECT_TRUE(copia->items == items);

  const fs::path ruta = cache::archivo(carpeta, SERVIDOR, "ana", "vod");
  std::string entero;
  {
    std::ifstream f(ruta);
    entero.assign(std::istreambuf_iterator<char>(f), {});
  }
  // The start of the 25,001st record line.
  std::size_t en = entero.find('\n');
  for (int i = 0; i < 25000; ++i) en = entero.find('\n', en + 1);
  ++en;
  const std::size_t fin_linea = entero.find('\n', en);
  const std::string linea = entero.substr(en, fin_linea - en);
  const std::vector<std::pair<std::string, std::string>> malas = {
      {"registro que no es JSON", std::string(linea.size() - 1, 'x') + ","},
      {"línea corta", "[],"},
      {"sin coma", linea.substr(0, linea.size() - 1)},
      {"número que no cabe", linea.substr(0, linea.rfind(',', linea.size() - 2) + 1) + "99999999999999999999],"},
  };
  for (const auto& [que, mala] : malas) {
    std::ofstream(ruta, std::ios::trunc | std::ios::binary) << entero.substr(0, en) << mala << entero.substr(fin_linea);
    EXPECT_FALSE(cache::leer(carpeta, SERVIDOR, "ana", "vod", T0)) << que;
  }
}

// A long list goes to the file in order, and its text is never held whole beside the records:
// many short records, or few with names of 32 KB (which fill the file in a few records each).
TEST_F(Cache, ListaLargaSeEscribeSinJuntarSuTexto) {
  const struct {
    const char* que;
    int registros;
    std::size_t relleno;
  } casos[] = {{"nombres cortos", 100000, 0}, {"nombres largos", 1000, 32768}};
  for (const auto& c : casos) {
    SCOPED_TRACE(c.que);
    std::vector<ItemCatalogo> items;
    for (int i = 0; i < c.registros; ++i) {
      items.push_back(ItemCatalogo({TipoItem::pelicula, std::to_string(i),
                                    "Película " + std::to_string(i) + std::string(c.relleno, 'a' + char(i % 26)),
                                    "pelicula " + std::to_string(i), "http://i/" + std::to_string(i) + ".png",
                                    std::to_string(i % 17), "mkv", "7.5", false, 1'600'000'000 + i}));
    }
    std::optional<soporte::MemoriaPico> pico;
    if (soporte::MemoriaPico::disponible()) pico.emplace();
    cache::guardar(carpeta, SERVIDOR, "ana", "vod", CATS, items, T0);
    const auto bytes = pico ? pico->bytes() : 0;
    pico.reset();
    const auto copia = cache::leer(carpeta, SERVIDOR, "ana", "vod", T0);
    ASSERT_TRUE(copia);
    EXPECT_TRUE(copia->items == items);
    if (!soporte::MemoriaPico::disponible()) continue;
    const auto tamano = static_cast<std::int64_t>(fs::file_size(cache::archivo(carpeta, SERVIDOR, "ana", "vod")));
    EXPECT_GT(bytes, 0) << "el contador no vio nada";
    EXPECT_LT(bytes, tamano / 2) << "pico " << bytes << " para un archivo de " << tamano;
  }
  if (!soporte::MemoriaPico::disponible()) GTEST_SKIP() << "sin contador de memoria fuera del sanitizador";
}

// A category id beyond 64 bits does not cost the copy: it is kept as its text.
TEST_F(Cache, CategoriasConNumerosEnormes) {
  cache::guardar(carpeta, SERVIDOR, "ana", "vod",
                 R"([{"category_id": 123456789012345678901234567890, "category_name": "Cine"}])",
                 R"([{"stream_id": 1, "name": "x", "category_id": 123456789012345678901234567890}])", T0);
  const auto copia = cache::leer(carpeta, SERVIDOR, "ana", "vod", T0);
  ASSERT_TRUE(copia);
  EXPECT_EQ(copia->cats, nlohmann::json::parse(R"([{"category_id": "123456789012345678901234567890",
                                                    "category_name": "Cine"}])"));
  ASSERT_EQ(copia->items.size(), 1u);
  EXPECT_EQ(copia->items[0].categoria(), "123456789012345678901234567890");
}

TEST_F(Cache, RechazaCopiasViejasVaciasOMalFormadas) {
  const std::string uno = R"([{"stream_id": 1, "name": "x"}])";
  cache::guardar(carpeta, SERVIDOR, "ana", "vod", CATS, uno, T0);
  EXPECT_TRUE(cache::leer(carpeta, SERVIDOR, "ana", "vod", T0 + 7 * DIA - 1));
  EXPECT_FALSE(cache::leer(carpeta, SERVIDOR, "ana", "vod", T0 + 7 * DIA));
  EXPECT_FALSE(cache::leer(carpeta, SERVIDOR, "ana", "live", T0));  // never written

  // Written as the server answered, refused when read.
  const std::vector<std::pair<std::string, std::string>> malas = {
      {CATS, "[]"}, {CATS, R"({"user_info": {"auth": 0}})"}, {R"({"error": 1})", uno}, {CATS, "null"}};
  for (const auto& [cats, streams] : malas) {
    cache::guardar(carpeta, SERVIDOR, "ana", "vod", cats, streams, T0);
    EXPECT_GT(cache::guardado_en(carpeta, SERVIDOR, "ana", "vod"), 0);
    EXPECT_FALSE(cache::leer(carpeta, SERVIDOR, "ana", "vod", T0)) << cats << " " << streams;
  }

  // Damaged files: cut short anywhere, or edited out of shape.
  cache::guardar(carpeta, SERVIDOR, "ana", "vod", CATS, R"([{"stream_id": 1}, {"stream_id": 2}])", T0);
  const fs::path ruta = cache::archivo(carpeta, SERVIDOR, "ana", "vod");
  std::string entero;
  {
    std::ifstream f(ruta);
    entero.assign(std::istreambuf_iterator<char>(f), {});
  }
  ASSERT_TRUE(cache::leer(carpeta, SERVIDOR, "ana", "vod", T0));
  for (std::size_t corte = 0; corte < entero.size(); ++corte) {
    std::ofstream(ruta, std::ios::trunc) << entero.substr(0, corte);
    ASSERT_FALSE(cache::leer(carpeta, SERVIDOR, "ana", "vod", T0)) << corte;
  }
  auto cambiar = [&](const std::string& de, const std::string& a) {
    std::string s = entero;
    s.replace(s.find(de), de.size(), a);
    return s;
  };
  for (const std::string& contenido :
       {cambiar("\"ts\": ", "\"ts\": \"hoy\", \"x\": "), cambiar("\"cats\": [", "\"cats\": {\"a\": ["),
        cambiar("],\n", "]\n"), cambiar("]\n]}", "],\n]}"), cambiar("[\"2\"", "[2"), cambiar("false,0]", "false]"),
        std::string("[1, 2]\n]}\n"),
        // Many short lines, as a damaged file may hold: refused before any room is made for them.
        cambiar("],\n", "],\n" + [] {
          std::string cortas;
          for (int i = 0; i < 100000; ++i) cortas += ",\n";
          return cortas;
        }())}) {
    std::ofstream(ruta, std::ios::trunc) << contenido;
    EXPECT_FALSE(cache::leer(carpeta, SERVIDOR, "ana", "vod", T0)) << contenido;
  }
}

TEST_F(Cache, ReemplazoAtomicoYTextosQueNoSonJson) {
  cache::guardar(carpeta, SERVIDOR, "ana", "live", CATS, R"([{"stream_id": 1, "name": "uno"}])", T0);
  cache::guardar(carpeta, SERVIDOR, "ana", "live", CATS, R"([{"stream_id": 2, "name": "dos"}])", T0 + 1);
  auto copia = cache::leer(carpeta, SERVIDOR, "ana", "live", T0 + 2);
  ASSERT_TRUE(copia);
  EXPECT_EQ(copia->items.at(0).nombre(), "dos");
  EXPECT_EQ(archivos(), 1u);  // no temporary file left behind

  // A text that is not one JSON value never reaches the file, not even to add members.
  for (const char* malo : {R"([{"stream_id": 3}], "ts": 9999999999)", "[1", "", "[1] [2]", "{\"a\": tru}"}) {
    cache::guardar(carpeta, SERVIDOR, "ana", "live", CATS, malo, T0 + 3);
    cache::guardar(carpeta, SERVIDOR, "ana", "live", malo, R"([{"stream_id": 4}])", T0 + 3);
    copia = cache::leer(carpeta, SERVIDOR, "ana", "live", T0 + 3);
    ASSERT_TRUE(copia) << malo;
    EXPECT_EQ(copia->guardado, T0 + 1);
  }
  EXPECT_EQ(archivos(), 1u);

  // A folder that cannot be made: nothing written, nothing raised.
  const fs::path bloqueada = carpeta / "archivo";
  std::ofstream(bloqueada) << "x";
  cache::guardar(bloqueada / "cache", SERVIDOR, "ana", "live", CATS, "[1]", T0);
  EXPECT_FALSE(fs::exists(bloqueada / "cache"));
}

TEST_F(Cache, ArchivoPorServidorYUsuarioDentroDeLaCarpeta) {
  const std::string lista = R"([{"stream_id": 1, "name": "a"}])";
  cache::guardar(carpeta, SERVIDOR, "ana", "vod", CATS, lista, T0);
  EXPECT_FALSE(cache::leer(carpeta, "http://otro.example", "ana", "vod", T0));
  EXPECT_FALSE(cache::leer(carpeta, SERVIDOR, "ANA", "vod", T0));
  // Length-prefixed: moving characters between server and user gives another file.
  EXPECT_NE(cache::archivo(carpeta, "ab", "c", "vod"), cache::archivo(carpeta, "a", "bc", "vod"));

  for (const char* usuario : {"../../../etc/passwd", "/abs", "a/b", "..", "", "\u00F1\n\t*?"}) {
    const fs::path ruta = cache::archivo(carpeta, SERVIDOR, usuario, "live");
    EXPECT_EQ(ruta.parent_path(), carpeta) << usuario;
    EXPECT_EQ(ruta.filename().string().find_first_not_of("abcdefghijklmnopqrstuvwxyz0123456789_."), std::string::npos);
    cache::guardar(carpeta, SERVIDOR, usuario, "live", CATS, lista, T0);
    EXPECT_TRUE(cache::leer(carpeta, SERVIDOR, usuario, "live", T0)) << usuario;
  }
  EXPECT_TRUE(cache::archivo(carpeta, SERVIDOR, "ana", "../x").empty());
  cache::guardar(carpeta, SERVIDOR, "ana", "../x", CATS, lista, T0);
  EXPECT_FALSE(fs::exists(carpeta.parent_path() / "x"));
}

TEST_F(Cache, GuardadoEnEsLaHoraDelArchivo) {
  EXPECT_EQ(cache::guardado_en(carpeta, SERVIDOR, "ana", "series"), 0);
  cache::guardar(carpeta, SERVIDOR, "ana", "series", CATS, R"([{"series_id": 1}])");
  const double t = cache::guardado_en(carpeta, SERVIDOR, "ana", "series");
  const double mtime = std::chrono::duration<double>(
                           std::chrono::file_clock::to_sys(fs::last_write_time(cache::archivo(carpeta, SERVIDOR, "ana", "series")))
                               .time_since_epoch())
                           .count();
  EXPECT_NEAR(t, mtime, 1e-3);
  EXPECT_TRUE(cache::leer(carpeta, SERVIDOR, "ana", "series"));  // stamped with the present time
}

}  // namespace

namespace {

std::string anidado(std::size_t niveles) { return std::string(niveles, '[') + std::string(niveles, ']'); }

}  // namespace

TEST_F(Cache, UnaEntradaDemasiadoHondaSeDescartaSolaYLaListaQueda) {
  // The deep entry sits between good ones, in a list and in an index-keyed map; depths near
  // the bound and far past it.
  for (const std::size_t hondo : {300u, 2000u, 100000u}) {
    const std::string lista = R"([{"stream_id": 1, "name": "uno"}, {"stream_id": 2, "x": )" + anidado(hondo) +
                              R"(}, )" + anidado(hondo) + R"(, {"stream_id": 3, "name": "tres [{"}])";
    const std::string mapa = R"({"0": {"stream_id": 1, "name": "uno"}, "1": {"stream_id": 2, "x": )" +
                             anidado(hondo) + R"(}, "2": {"stream_id": 3, "name": "tres [{"}})";
    for (const std::string& texto : {lista, mapa}) {
      const auto items = catalogo::items_de_xtream("live", texto);
      ASSERT_TRUE(items) << hondo;
      ASSERT_EQ(items->size(), 2u) << hondo;
      EXPECT_EQ((*items)[0].id(), "1");
      EXPECT_EQ((*items)[1].id(), "3");
      EXPECT_EQ((*items)[1].nombre(), "tres [{");
    }
  }
  // An entry just inside the bound is kept.
  const std::string justo =
      R"([{"stream_id": 7, "x": )" + anidado(texto::PROFUNDIDAD_MAX - 2) + R"(}])";
  const auto items = catalogo::items_de_xtream("live", justo);
  ASSERT_TRUE(items);
  EXPECT_EQ(items->size(), 1u);
}

TEST_F(Cache, UnRegistroMaloCortaLaLecturaSinHacerLosDemas) {
  // Garbage lines of the shortest length a record line may have (as a damaged or hostile file
  // holds them) after a good head: refused at the first one, holding far less than the file's
  // size. A good first record does not change it.
  constexpr std::size_t TAMANO = 128u << 20;
  const std::string basura = std::string(28, 'x') + ",\n";
  cache::guardar(carpeta, SERVIDOR, "ana", "vod", CATS, R"([{"stream_id": 1, "name": "uno"}])", T0);
  const fs::path ruta = cache::archivo(carpeta, SERVIDOR, "ana", "vod");
  std::string buena;
  {
    std::ifstream f(ruta);
    buena.assign(std::istreambuf_iterator<char>(f), {});
  }
  const std::string cabeza = buena.substr(0, buena.find('\n') + 1);
  const std::string registro = buena.substr(cabeza.size(), buena.find('\n', cabeza.size()) - cabeza.size());
  for (const bool primero_bueno : {false, true}) {
    SCOPED_TRACE(primero_bueno ? "primer registro bueno" : "todo basura");
    {
      std::ofstream f(ruta, std::ios::trunc | std::ios::binary);
      f << cabeza;
      if (primero_bueno) f << registro << ",\n";
      std::size_t escrito = cabeza.size();
      std::string bloque;
      for (int i = 0; i < 4096; ++i) bloque += basura;
      while (escrito + bloque.size() < TAMANO) {
        f << bloque;
        escrito += bloque.size();
      }
      f << "[\"1\",\"a\",\"a\",\"\",\"\",\"\",\"\",false,0]\n]}\n";
    }
    const auto tamano = static_cast<std::int64_t>(fs::file_size(ruta));
    if (!soporte::MemoriaPico::disponible()) GTEST_SKIP() << "sin contador de memoria fuera del sanitizador";
    soporte::MemoriaPico pico;
    EXPECT_FALSE(cache::leer(carpeta, SERVIDOR, "ana", "vod", T0));
    EXPECT_GT(pico.bytes(), 0) << "el contador no vio nada";
    EXPECT_LT(pico.bytes(), tamano * 2) << "pico " << pico.bytes() << " para " << tamano;
    // A record per line would hold about 13 times the file: an eighth of it means the read
    // ended in its first round.
    EXPECT_LT(pico.bytes(), tamano / 8) << "la lectura siguió tras el registro malo: pico " << pico.bytes();
  }
}
