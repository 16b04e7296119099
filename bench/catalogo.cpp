// Catalogue figures on an account of 50,000 channels, 200,000 films and 30,000 series:
// list cache write and read, search index build, the search per keystroke and per pasted
// title, and peak memory. Prints one figure a line as "name value unit"; writes only into a
// temporary folder of its own, removed at the end. `bench_catalogo --help` lists the figures.
#include <sched.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdio>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "cifras.h"
#include "catalogo/busqueda.h"
#include "catalogo/cache.h"
#include "catalogo/xtream.h"
#include "soporte/carpeta_temporal.h"

namespace {

using cifras::mediana;
using cifras::ms_desde;

namespace fs = std::filesystem;
using Reloj = std::chrono::steady_clock;

// Many of these words hold accented letters, which take two bytes each in UTF-8, so the generated
// titles exercise the multi-byte path of the readers, the search and `tecleado`.
const std::vector<std::string> PALABRAS = {
    "amor", "noche", "guerra", "estrella", "ciudad", "sombra", "fuego", "mar", "cielo", "tierra", "camino",
    "secreto", "último", "perdido", "rey", "reina", "corazón", "misión", "imposible", "rápidos", "furiosos",
    "caballero", "oscuro", "leyenda", "dragón", "señor", "anillos", "piratas", "caribe", "hombre", "araña",
    "mujer", "maravilla", "niño", "pequeño", "gran", "héroe", "villano", "tiempo", "futuro", "pasado",
    "regreso", "venganza", "final", "origen", "despertar", "sueño", "miedo", "terror", "casa", "papel",
    "fútbol", "liga", "copa", "mundial", "campeón", "deportes", "noticias", "música", "cine", "comedia",
    "drama", "acción", "aventura", "historia", "planeta", "océano", "montaña", "desierto", "isla", "río",
    "bosque", "lobo", "tigre", "león", "águila", "serpiente", "sangre", "hielo", "luz", "oro", "plata",
    "hierro", "acero", "cristal", "espejo", "puerta", "llave", "ventana", "jardín", "invierno", "verano",
    "otoño", "primavera", "lluvia", "tormenta", "viento", "trueno", "matrix", "galaxia", "universo"};

// Appends every piece to s (plain appends keep GCC 12's -Wrestrict quiet at -O3).
template <class... Piezas>
void agregar(std::string& s, const Piezas&... piezas) {
  (s.append(piezas), ...);
}

// Builds server answers as JSON text from one random engine with a fixed seed, so runs of the same
// build measure the same catalogue. Every draw advances that shared engine: adding, removing or
// reordering one changes all the text generated after it, and figures from before and after such a
// change no longer compare.
struct Generador {
  std::mt19937 azar{2024};
  std::vector<std::string> raras;  // a long tail of rarer words, as real catalogues have

  // Each rare word joins 2 to 4 syllables: `elegir(3)` gives 0 to 2, plus 2. The 24 below is the
  // length of `silabas` and must change with it. Repeated words are kept, so there may be fewer
  // than 60,000 different ones.
  Generador() {
    static const char* silabas[] = {"ka", "lo", "mi", "ra", "te", "su", "no", "ve", "da", "pi", "zo", "gu",
                                    "fe", "cha", "bri", "tor", "lan", "mer", "qui", "sol", "ven", "dor", "al", "es"};
    for (int i = 0; i < 60000; ++i) {
      std::string p;
      const std::size_t n = 2 + elegir(3);
      for (std::size_t k = 0; k < n; ++k) p += silabas[elegir(24)];
      raras.push_back(p);
    }
  }
  // Uniform in 0 to n - 1, both ends included, which makes it a direct index into a table of n
  // entries. `n` must be at least 1, because 0 - 1 wraps to the largest size_t.
  std::size_t elegir(std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(azar); }
  std::string numero(std::size_t n) { return std::to_string(n); }
  std::string titulo(std::size_t palabras) {
    std::string t;
    for (std::size_t i = 0; i < palabras; ++i) {
      // One word in three comes from the 60,000 rare ones and the rest from the short common list.
      // Common words therefore match a great many titles while a rare one matches few.
      std::string p = elegir(3) == 0 ? raras[elegir(raras.size())] : PALABRAS[elegir(PALABRAS.size())];
      // Only the first byte is raised. In the default C locale toupper leaves bytes above 127
      // alone, so "amor" becomes "Amor" but "último" stays as it is and its UTF-8 remains valid.
      if (i == 0) p[0] = static_cast<char>(std::toupper(static_cast<unsigned char>(p[0])));
      if (i) t += ' ';
      t += p;
    }
    return t;
  }
  // Quotes the text and escapes just the quote and the backslash, so `s` must hold no control
  // characters, which JSON forbids raw inside a string. The words and prefixes used here have
  // none.
  static std::string json_texto(const std::string& s) {
    std::string out = "\"";
    for (char c : s) {
      if (c == '"' || c == '\\') out += '\\';
      out += c;
    }
    out += '"';
    return out;
  }

  // Ids run from 1 to n, written as strings. The item generators draw their `category_id` from a
  // fixed range, so `n` has to match it: 400 for channels, 300 for films and 150 for series, as
  // `main` passes them.
  std::string categorias(int n, const char* prefijo) {
    std::string s = "[";
    for (int i = 0; i < n; ++i) {
      if (i) s += ", ";
      std::string nombre = prefijo;
      nombre += titulo(2);
      agregar(s, "{\"category_id\": \"", numero(i + 1), "\", \"category_name\": ", json_texto(nombre),
              ", \"parent_id\": 0}");
    }
    return s + "]";
  }

  // Stream ids count up from 100000, so 50,000 channels end at 149999, below the films, which
  // start at 500000, and the series, which start at 900000. No id is repeated across the three
  // lists at the sizes `main` asks for.
  std::string vivos(int n) {
    static const char* paises[] = {"ES | ", "AR | ", "MX | ", "CL* | ", "US| ", ""};
    static const char* calidades[] = {" FHD", " HD", " SD", " 4K", ""};
    std::string s = "[";
    for (int i = 0; i < n; ++i) {
      if (i) s += ", ";
      std::string nombre = paises[elegir(6)];
      agregar(nombre, titulo(1 + elegir(3)), " ", numero(elegir(10)), calidades[elegir(5)]);
      agregar(s, "{\"num\": ", numero(i + 1), ", \"name\": ", json_texto(nombre),
              ", \"stream_type\": \"live\", \"stream_id\": ", numero(100000 + i),
              ", \"stream_icon\": \"http://logos.example/canales/", numero(i), ".png\", \"epg_channel_id\": \"canal",
              numero(i), ".es\", \"added\": \"", numero(1600000000 + i), "\", \"is_adult\": \"0\", \"category_id\": \"",
              numero(1 + elegir(400)), "\", \"custom_sid\": \"\", \"tv_archive\": 0, \"direct_source\": \"\",",
              " \"tv_archive_duration\": 0}");
    }
    return s + "]";
  }

  std::string peliculas(int n) {
    // The repeated empty entries are weights: three films in five get no provider prefix, and one
    // in three gets no note after the year, since two of the six `notas` are empty.
    static const char* prefijos[] = {"VOD | ", "NETFLIX | ", "", "", ""};
    static const char* notas[] = {"", " (Latino)", " [4K]", " dual", " HD", ""};
    std::string s = "[";
    for (int i = 0; i < n; ++i) {
      if (i) s += ", ";
      std::string nombre = prefijos[elegir(5)];
      nombre += titulo(1 + elegir(4));
      // One film in four gets a sequel number from 2 to 5 before its year, giving titles such as
      // "Noche Oscura 3 (1999)" in which two separate numbers compete in a search.
      if (elegir(4) == 0) agregar(nombre, " ", numero(2 + elegir(4)));
      agregar(nombre, " (", numero(1960 + elegir(65)), ")", notas[elegir(6)]);
      char nota[16];
      // The draw of 0 to 99 becomes a rating from "0.0" to "9.9", so 87 prints as "8.7". It goes
      // out as a JSON string, while `rating_5based` is a bare number.
      std::snprintf(nota, sizeof nota, "%.1f", static_cast<double>(elegir(100)) / 10);
      agregar(s, "{\"num\": ", numero(i + 1), ", \"name\": ", json_texto(nombre),
              ", \"stream_type\": \"movie\", \"stream_id\": ", numero(500000 + i),
              ", \"stream_icon\": \"https://image.tmdb.example/t/p/w600_and_h900_bestv2/", numero(i),
              "abcdefghij.jpg\", \"rating\": \"", nota, "\", \"rating_5based\": 3.5, \"added\": \"",
              numero(1500000000 + i * 7), "\", \"is_adult\": \"0\", \"category_id\": \"", numero(1 + elegir(300)),
              "\", \"container_extension\": \"mkv\", \"custom_sid\": \"\", \"direct_source\": \"\"}");
    }
    return s + "]";
  }

  // Series carry a plot of eight random words, a cast and a director besides the name, so each
  // entry makes the reader handle much more text than a channel does.
  std::string series(int n) {
    std::string s = "[";
    for (int i = 0; i < n; ++i) {
      if (i) s += ", ";
      std::string nombre = titulo(1 + elegir(3));
      agregar(nombre, " (", numero(1990 + elegir(35)), ")");
      std::string trama = "Una historia de ";
      agregar(trama, titulo(8), ".");
      agregar(s, "{\"num\": ", numero(i + 1), ", \"name\": ", json_texto(nombre), ", \"series_id\": ",
              numero(900000 + i), ", \"cover\": \"https://image.tmdb.example/t/p/w600/", numero(i),
              "serie.jpg\", \"plot\": ", json_texto(trama), ", \"cast\": ", json_texto(titulo(4)),
              ", \"director\": ", json_texto(titulo(2)),
              ", \"genre\": \"Drama / Acción\", \"releaseDate\": \"2019-05-01\", \"last_modified\": \"",
              numero(1600000000 + i), "\", \"rating\": \"7.4\", \"rating_5based\": 3.7,",
              " \"backdrop_path\": [\"https://image.tmdb.example/t/p/w1280/fondo.jpg\"], \"youtube_trailer\": \"\",",
              " \"episode_run_time\": \"45\", \"category_id\": \"", numero(1 + elegir(150)), "\"}");
    }
    return s + "]";
  }
};

// `campo` must include the colon, as in "VmHWM:", because it is matched as a prefix of the line.
// stol skips the blanks after it and stops at the "kB" unit. A field that is not found gives 0.
long memoria_kb(const char* campo) {
  std::ifstream f("/proc/self/status");
  std::string linea;
  while (std::getline(f, linea)) {
    if (linea.rfind(campo, 0) == 0) return std::stol(linea.substr(std::string(campo).size()));
  }
  return 0;
}

// Takes the vector by value so that sorting leaves the caller's order alone. The index is p times
// the size, rounded down and held to the last element: 40 samples at 0.95 give index 38, the
// second largest, and 3 samples at 0.5 give index 1, the middle one. `v` must not be empty, or
// size() - 1 wraps.
double percentil(std::vector<double> v, double p) {
  std::sort(v.begin(), v.end());
  return v[std::min(v.size() - 1, static_cast<std::size_t>(p * static_cast<double>(v.size())))];
}

// The prefixes of a text as typed one letter at a time: cut only between code points.
std::vector<std::string> tecleado(const std::string& texto) {
  std::vector<std::string> out;
  for (std::size_t n = 1; n <= texto.size(); ++n) {
    // A byte of the form 10xxxxxx continues a code point, so a cut just before it would split a
    // letter. "león" is five bytes, and the cut at n = 3 is skipped because texto[3] is the second
    // byte of "ó"; the result is "l", "le", "leó", "león". The bound check lets the whole text
    // through at the end.
    if (n < texto.size() && (static_cast<unsigned char>(texto[n]) & 0xC0) == 0x80) continue;
    out.push_back(texto.substr(0, n));
  }
  return out;
}

// A busy loop on each of `n` threads, at the bench's own priority, while it lives: the machine
// loaded by programs the search does not know of.
class Carga {
 public:
  explicit Carga(int n) {
    for (int i = 0; i < n; ++i)
      hilos_.emplace_back([this] {
        // Each step needs the previous `x`, and the final value is added to `sumidero_` after the
        // loop, so the arithmetic has a visible use and is not optimised away. The unsigned
        // product wraps by definition.
        unsigned long x = 1;
        while (!fin_.load(std::memory_order_relaxed)) x = x * 6364136223846793005UL + 1;
        sumidero_.fetch_add(x, std::memory_order_relaxed);
      });
  }
  // The flag has to be set before joining, since the threads leave their loop only when they see
  // it. Leaving the scope thus blocks until every spinning thread has ended.
  ~Carga() {
    fin_ = true;
    for (auto& h : hilos_) h.join();
  }
  // The threads hold `this`, so the object must stay at one address. Deleting the copy operations
  // also keeps the implicit moves from being declared.
  Carga(const Carga&) = delete;
  Carga& operator=(const Carga&) = delete;

 private:
  std::atomic<bool> fin_{false};
  std::atomic<unsigned long> sumidero_{0};
  std::vector<std::thread> hilos_;
};

// The cores this process may run on.
int nucleos() {
  // The affinity mask respects limits such as taskset, which a plain count of the machine's cores
  // may not. If the call fails, the hardware count is used, and as that may be 0 when unknown,
  // both paths return at least 1.
  cpu_set_t c;
  CPU_ZERO(&c);
  if (sched_getaffinity(0, sizeof c, &c) == 0) return std::max(1, CPU_COUNT(&c));
  return std::max(1u, std::thread::hardware_concurrency());
}

constexpr const char* USO =
    "uso: bench_catalogo [--carga N]\n"
    "Genera un catálogo de 50.000 canales, 200.000 películas y 30.000 series, llena la caché de\n"
    "listas en una carpeta temporal propia (borrada al final) y escribe una cifra por línea:\n"
    "  json_mb                    tamaño de las respuestas del servidor\n"
    "  respuestas_a_registros_ms  respuestas JSON a registros\n"
    "  lista_a_registros_ms       la lista de películas, en el búfer de la descarga, a registros\n"
    "                             (mediana de 5)\n"
    "  piso_simdjson_ms           la misma lista a los mismos registros en una sola pasada\n"
    "                             On-Demand de un hilo (mediana de 5); ratio_lista_a_registros\n"
    "  cache_escritura_ms         escritura de las tres listas en la caché\n"
    "  cache_lectura_ms           caché a las tres listas de registros (presupuesto 400 ms)\n"
    "  registros_mb               memoria de los registros\n"
    "  indice_ms                  construcción del índice de búsqueda\n"
    "  carga_hilos                hilos que giran en vacío, a la prioridad del propio programa,\n"
    "                             mientras se mide la búsqueda (--carga N; uno por núcleo usable\n"
    "                             por omisión, 0 sin carga)\n"
    "  tecla_mediana_ms, tecla_p95_ms, tecla_max_ms\n"
    "                             búsqueda por tecla con el índice, con esa carga (presupuesto 10 ms)\n"
    "  pegado_mediana_ms, pegado_p95_ms\n"
    "                             búsqueda de un título pegado de una vez, con esa carga\n"
    "  sin_indice_ms              búsqueda sin índice (mientras se construye)\n"
    "  rss_mb                     pico de memoria del proceso (presupuesto 600 MB)\n";

}  // namespace

// The stages feed one another: the generated answers become records, the records are written to
// the cache, the cache is read back into `listas`, and the index and searches work on those lists
// rather than on the first records. A stage can't be moved or dropped without supplying what the
// next one reads.
int main(int argc, char** argv) {
  int carga = nucleos();
  for (int i = 1; i < argc; ++i) {
    if (!std::strcmp(argv[i], "--help") || !std::strcmp(argv[i], "-h")) {
      std::fputs(USO, stdout);
      return 0;
    }
    // A trailing `--carga` with no value fails this test and ends as an unknown argument with exit
    // code 2. Negative values become 0, and so does text that is not a number, since atoi gives 0
    // for it; 0 means no load threads.
    if (!std::strcmp(argv[i], "--carga") && i + 1 < argc) {
      carga = std::max(0, std::atoi(argv[++i]));
      continue;
    }
    std::fprintf(stderr, "argumento desconocido: %s\n%s", argv[i], USO);
    return 2;
  }
  const CarpetaTemporal tmp;
  const fs::path& carpeta = tmp.ruta();
  const std::string servidor = "http://127.0.0.1:8080", usuario = "demo";

  Generador g;
  // Position ties everything together: index 0 is live, 1 films and 2 series in `tipos`,
  // `respuestas`, `de_red` and `listas`. Later code picks the films as `[1]` directly.
  const char* tipos[] = {"live", "vod", "series"};
  // Each pair holds the categories answer first and the items answer second. A braced list is
  // evaluated left to right, which fixes the order in which these calls draw from the generator.
  std::vector<std::pair<std::string, std::string>> respuestas = {
      {g.categorias(400, "Canales "), g.vivos(50000)},
      {g.categorias(300, "VOD | "), g.peliculas(200000)},
      {g.categorias(150, "Series "), g.series(30000)}};
  std::size_t bytes = 0;
  for (const auto& [c, s] : respuestas) bytes += c.size() + s.size();
  std::printf("json_mb %.1f MB\n", static_cast<double>(bytes) / 1e6);

  auto t = Reloj::now();
  std::vector<std::vector<ItemCatalogo>> de_red;
  for (int i = 0; i < 3; ++i) {
    de_red.push_back(catalogo::items_de_xtream(tipos[i], respuestas[i].second).value_or(std::vector<ItemCatalogo>{}));
  }
  std::printf("respuestas_a_registros_ms %.1f ms\n", ms_desde(t));
  {
    // The films answer as a download leaves it, read the program's way and in one plain pass.
    std::vector<double> repartido, piso;
    std::size_t iguales = 0;
    for (int vez = 0; vez < 5; ++vez) {
      // The copy is made before the clock starts because the call below consumes it by move, while
      // the original text is still needed by the one-pass reading and by the next rounds. Both
      // results live to the end of the round, so freeing them is not timed either.
      xtream::TextoDescargado descargado(respuestas[1].second);
      auto t0 = Reloj::now();
      const auto a = catalogo::items_de_xtream("vod", std::move(descargado));
      repartido.push_back(ms_desde(t0));
      t0 = Reloj::now();
      const auto b = catalogo::items_de_xtream_un_paso("vod", respuestas[1].second);
      piso.push_back(ms_desde(t0));
      // Adds 1 only when both readings succeeded and gave equal records, so all five rounds must
      // agree for the timings to be printed; otherwise the two would not be measuring the same
      // work.
      iguales += a && b && *a == *b;
    }
    if (iguales != 5) {
      std::fprintf(stderr, "las dos lecturas no dieron los mismos registros\n");
      return 1;
    }
    std::printf("lista_a_registros_ms %.1f ms\n", mediana(repartido));
    std::printf("piso_simdjson_ms %.1f ms\n", mediana(piso));
    std::printf("ratio_lista_a_registros %.2f\n", mediana(repartido) / mediana(piso));
  }
  t = Reloj::now();
  for (int i = 0; i < 3; ++i) cache::guardar(carpeta, servidor, usuario, tipos[i], respuestas[i].first, de_red[i]);
  std::printf("cache_escritura_ms %.1f ms\n", ms_desde(t));
  // The JSON texts and the first records are released before the cache is read, so they don't sit
  // in memory beside the second set. clear() alone would keep the outer vectors' storage.
  respuestas.clear();
  respuestas.shrink_to_fit();
  de_red.clear();
  de_red.shrink_to_fit();

  t = Reloj::now();
  std::vector<ListaItems> listas;
  for (const char* tipo : tipos) {
    auto copia = cache::leer(carpeta, servidor, usuario, tipo);
    if (!copia) {
      std::fprintf(stderr, "no se pudo leer la caché de %s\n", tipo);
      return 1;
    }
    listas.push_back(std::make_shared<const std::vector<ItemCatalogo>>(std::move(copia->items)));
  }
  std::printf("cache_lectura_ms %.1f ms\n", ms_desde(t));
  std::size_t total = 0, bytes_registros = 0;
  for (const auto& l : listas) {
    total += l->size();
    for (const ItemCatalogo& it : *l) {
      // Counts the object itself plus the bytes it reports holding apart. Spare vector capacity
      // and allocator overhead are not included, so this is not comparable with `rss_mb`.
      bytes_registros += sizeof it + it.bytes_aparte();
    }
  }
  std::printf("registros_mb %.0f MB\n", static_cast<double>(bytes_registros) / 1e6);

  t = Reloj::now();
  const busqueda::Indice ix(listas, busqueda::clave_item);
  std::printf("indice_ms %.1f ms\n", ms_desde(t));

  // Typing titles of the catalogue letter by letter, plus mistyped and missing words.
  std::vector<std::string> textos;
  // A separate engine with its own seed picks the search texts, so the choice of positions does
  // not depend on how many draws the generator made.
  std::mt19937 azar(11);
  for (int i = 0; i < 12; ++i) {
    // The index alternates between 1 and 2, giving six film titles and six series titles; channels
    // are not sampled here.
    const auto& l = *listas[1 + static_cast<std::size_t>(i % 2)];
    textos.push_back(busqueda::clave_item(l[azar() % l.size()]));
  }
  for (const char* extra : {"rapidos y furiosos 3", "matirx", "la casa de papel", "futbol liga", "cnal 5 fhd",
                            "zzzz qqq", "estrella galaxa", "corazón de león", "dragónfuego"}) {
    textos.emplace_back(extra);
  }
  std::printf("carga_hilos %d\n", carga);
  std::vector<double> tiempos, pegados;
  std::size_t encontrados = 0;
  {
    // The load lives only in this block. Its destructor stops and joins the threads at the closing
    // brace, so the searches without the index further down run on an unloaded machine.
    const Carga con_carga(carga);
    for (const std::string& texto : textos) {
      for (const std::string& parte : tecleado(texto)) {
        const auto t0 = Reloj::now();
        encontrados += busqueda::filtrar_indice(ix, parte, 400, true, busqueda::anio_item).size();
        tiempos.push_back(ms_desde(t0));
      }
    }
    // Whole titles pasted at once: every word is new to the index's memo of recent words.
    for (int i = 0; i < 40; ++i) {
      const auto& l = *listas[1];
      const auto t0 = Reloj::now();
      // Uses the name as stored rather than the `clave_item` text typed above, and sends it as a
      // single query instead of prefix by prefix.
      encontrados += busqueda::filtrar_indice(ix, l[azar() % l.size()].nombre(), 400, true, busqueda::anio_item).size();
      pegados.push_back(ms_desde(t0));
    }
  }
  std::printf("tecla_mediana_ms %.2f ms\n", percentil(tiempos, 0.5));
  std::printf("tecla_p95_ms %.2f ms\n", percentil(tiempos, 0.95));
  std::printf("tecla_max_ms %.2f ms\n", *std::max_element(tiempos.begin(), tiempos.end()));
  std::printf("pegado_mediana_ms %.2f ms\n", percentil(pegados, 0.5));
  std::printf("pegado_p95_ms %.2f ms\n", percentil(pegados, 0.95));

  // These pointers refer to the records the index covers, so the scan and the index search the
  // same items. `listas` is declared before `ix` and outlives it.
  std::vector<const ItemCatalogo*> todos = ix.items();
  std::vector<double> sin_indice;
  for (const char* texto : {"m", "matrix", "noche estrella"}) {
    const auto t0 = Reloj::now();
    encontrados += busqueda::filtrar(todos, texto, busqueda::clave_item, 400, true, busqueda::anio_item).size();
    sin_indice.push_back(ms_desde(t0));
  }
  std::printf("sin_indice_ms %.0f ms\n", percentil(sin_indice, 0.5));
  // VmHWM is the process's highest resident size since it started, so it also covers generating
  // and parsing the answers, not just the lists and index alive now. Dividing kB by 1024 gives
  // binary megabytes, whereas `json_mb` and `registros_mb` divide bytes by a million.
  std::printf("rss_mb %.0f MB\n", static_cast<double>(memoria_kb("VmHWM:")) / 1024);
  // Goes to stderr so that stdout carries only figures. Printing `encontrados` also gives the
  // result of every timed search a use.
  std::fprintf(stderr, "(%zu registros, %zu teclas, %zu resultados en total)\n", total, tiempos.size(), encontrados);
  cifras::imprimir_carga();
  return 0;
}
