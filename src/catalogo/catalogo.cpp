#include "catalogo/catalogo.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstdint>
#include <cstdio>
#include <limits>
#include <numeric>
#include <optional>
#include <random>
#include <string_view>
#include <unordered_map>
#include <unordered_set>
#include <utility>

#include "catalogo/en_paralelo.h"
#include "texto/cartelera_norm.h"
#include "texto/regex.h"
#include "texto/unicode.h"

namespace catalogo {

namespace {

using Conjunto = std::unordered_set<std::string_view>;

// Words (as cartelera::norm writes them) that mark a version of a title rather than the title.
// They are dropped at the end of a name and make a bracketed note droppable.
const Conjunto& palabras_version() {
  static const Conjunto c = {
      // quality and source
      "hd", "fhd", "uhd", "sd", "hq", "4k", "8k", "2k", "1080p", "1080", "720p", "2160p", "480p", "hdr",
      "hdr10", "hevc", "h264", "h265", "x264", "x265", "3d", "cam", "hdrip", "bdrip", "brrip", "webrip",
      "webdl", "dvdrip", "bluray", "remux",
      // language
      "dual", "latino", "latina", "latam", "castellano", "subtitulado", "subtitulada", "subtitulos", "vose",
      "multi", "multiaudio", "espanol", "ingles", "english", "spanish", "doblado", "doblada", "dubbed",
      // platforms
      "netflix", "nflx", "amazon", "amzn", "hbo", "hbomax", "disney", "dsnp", "appletv", "atvp", "paramount",
      "hulu", "peacock", "crunchyroll", "vix", "movistar", "mubi", "filmin", "starz", "showtime",
      "skyshowtime", "rakuten"};
  return c;
}

// Short or common words that only count inside a bracketed note or in a prefix before "|",
// where they cannot be part of the title.
const Conjunto& palabras_nota() {
  static const Conjunto c = {"vod", "es",  "en",   "lat",   "sub",  "subs",  "vo",    "vos",    "cast",
                             "esp", "spa", "eng",  "audio", "mx",   "ar",    "pt",    "br",     "fr",
                             "it",  "us",  "uk",   "max",   "prime", "video", "apple", "tv",     "star",
                             "plus", "fox", "web", "claro", "pluto", "nf",   "d",     "original"};
  return c;
}

// Country and language codes that panels put before a title ("ES - ", "CL | ", "[MX] ").
// Only read as codes before "|", before a dash or alone in brackets, written in capitals for
// the last two, since several are also words ("de", "do", "it").
const Conjunto& codigos_pais() {
  static const Conjunto c = {
      "ar",  "bo",  "cl",  "co",  "cr",  "cu",  "do",  "ec",    "gt",  "hn",  "mx",  "ni",  "pa",  "pe",
      "pr",  "py",  "sv",  "uy",  "ve",  "es",  "us",  "usa",   "uk",  "gb",  "ca",  "br",  "pt",  "fr",
      "de",  "it",  "nl",  "be",  "ch",  "at",  "ie",  "au",    "tr",  "ru",  "pl",  "ro",  "gr",  "in",
      "jp",  "kr",  "cn",  "eu",  "lat", "latam", "latino", "spa", "esp", "eng", "en", "por", "ita", "ger",
      "fre", "fra", "deu", "cat", "vo",  "vos", "sub", "dual", "multi"};
  return c;
}

bool es_de_version(std::string_view palabra) { return palabras_version().count(palabra) != 0; }
bool es_de_nota(std::string_view palabra) { return es_de_version(palabra) || palabras_nota().count(palabra) != 0; }
bool es_codigo(std::string_view palabra) { return codigos_pais().count(palabra) != 0; }

std::vector<std::string_view> partir(std::string_view normal) {
  std::vector<std::string_view> out;
  std::size_t i = 0;
  while (i < normal.size()) {
    const std::size_t j = std::min(normal.find(' ', i), normal.size());
    out.push_back(normal.substr(i, j - i));
    i = j + 1;
  }
  return out;
}

bool blanco_ascii(unsigned char c) { return (c >= 0x09 && c <= 0x0D) || (c >= 0x1C && c <= 0x20); }

// The words of `s` (runs of characters that are not white space) joined by one blank. It runs
// per title of a list: one pass, each word copied whole, without a list of the words.
std::string colapsar(std::string_view s) {
  std::string out;
  out.reserve(s.size());
  const auto espacio = [s](std::size_t& i) {
    const auto b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
      ++i;
      return blanco_ascii(b);
    }
    return texto::es_espacio(texto::siguiente(s, i));
  };
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t ini = i;
    if (espacio(i)) continue;
    std::size_t fin = i;
    for (std::size_t j = fin; fin < s.size() && !espacio(j);) fin = j;
    if (!out.empty()) out += ' ';
    out.append(s.substr(ini, fin - ini));
    i = fin;
  }
  return out;
}

// Removes the characters of " -|·:" at both ends.
std::string_view recortar_marcas(std::string_view s) {
  static constexpr std::string_view punto = "\xC2\xB7";  // U+00B7
  auto ascii = [](char c) { return c == ' ' || c == '-' || c == '|' || c == ':'; };
  for (;;) {
    if (!s.empty() && ascii(s.front())) {
      s.remove_prefix(1);
    } else if (s.starts_with(punto)) {
      s.remove_prefix(punto.size());
    } else {
      break;
    }
  }
  for (;;) {
    if (!s.empty() && ascii(s.back())) {
      s.remove_suffix(1);
    } else if (s.ends_with(punto)) {
      s.remove_suffix(punto.size());
    } else {
      break;
    }
  }
  return s;
}

bool es_anio(std::string_view s) {
  if (s.size() != 4) return false;
  for (char c : s) {
    if (c < '0' || c > '9') return false;
  }
  return s.starts_with("19") || s.starts_with("20");
}

std::string_view sin_blancos(std::string_view s) {
  while (!s.empty() && s.front() == ' ') s.remove_prefix(1);
  while (!s.empty() && s.back() == ' ') s.remove_suffix(1);
  return s;
}

// Whether the text has words and every one of them passes `prueba`.
bool todas_las_palabras(std::string_view s, bool (*prueba)(std::string_view)) {
  const std::string n = cartelera::norm(s);
  const auto ps = partir(n);
  return !ps.empty() && std::all_of(ps.begin(), ps.end(), prueba);
}

// A prefix before "|" made only of VOD, platform, language, quality words and country codes.
bool es_prefijo(std::string_view s) {
  return todas_las_palabras(s, [](std::string_view p) { return es_de_nota(p) || es_codigo(p); });
}

// Country or language codes in capitals, alone or several ("ES", "ES/EN", "MX, AR").
bool son_codigos(std::string_view s) {
  const bool mayusculas = std::all_of(s.begin(), s.end(), [](char c) {
    return (c >= 'A' && c <= 'Z') || c == ' ' || c == '/' || c == ',' || c == '-';
  });
  return mayusculas && todas_las_palabras(s, es_codigo);
}

bool nota_de_version(std::string_view dentro) {
  const std::string n = cartelera::norm(dentro);
  for (std::string_view p : partir(n)) {
    if (es_de_nota(p)) return true;
  }
  return son_codigos(dentro);
}

// The name without the prefixes of real panels: "VOD | ", "NETFLIX | ", "ES| ", "|ES| ",
// "CL | " and a code in capitals before a dash ("ES - ", "LAT- ").
std::string_view sin_prefijos(std::string_view s) {
  for (;;) {
    s = sin_blancos(s);
    if (s.starts_with('|')) {
      s.remove_prefix(1);
      continue;
    }
    if (const std::size_t barra = s.find('|'); barra != std::string_view::npos && es_prefijo(s.substr(0, barra))) {
      s.remove_prefix(barra + 1);
      continue;
    }
    const std::size_t guion = s.find('-');
    if (guion != std::string_view::npos && guion + 1 < s.size() && s[guion + 1] == ' ' &&
        son_codigos(s.substr(0, guion))) {
      s.remove_prefix(guion + 1);
      continue;
    }
    return s;
  }
}

// A word in ASCII needs no normaliser: its words are its runs of letters and digits in lower
// case, and a "+" stands for "plus", which marks no version.
bool palabra_final_de_version(std::string_view palabra) {
  if (!texto::es_ascii(palabra)) return todas_las_palabras(palabra, es_de_version);
  constexpr std::size_t LARGO = 16;  // longer than any word of palabras_version
  char trozo[LARGO];
  std::size_t largo = 0, partes = 0;
  bool larga = false;
  auto cerrar = [&] {
    if (!largo && !larga) return true;
    ++partes;
    const bool es = !larga && es_de_version(std::string_view(trozo, largo));
    largo = 0;
    larga = false;
    return es;
  };
  for (const char c : palabra) {
    const bool letra = (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9');
    if (letra || (c >= 'A' && c <= 'Z')) {
      if (largo == LARGO) {
        larga = true;
      } else {
        trozo[largo++] = letra ? c : static_cast<char>(c - 'A' + 'a');
      }
      continue;
    }
    if (c == '+' || !cerrar()) return false;
  }
  return cerrar() && partes > 0;
}

char cierre_de(char c) { return c == '(' ? ')' : ']'; }

std::optional<double> numero(std::string_view r) {
  std::string t(texto::recortar(r));
  std::replace(t.begin(), t.end(), ',', '.');
  if (!t.empty() && t.front() == '+') t.erase(0, 1);
  if (t.empty()) return std::nullopt;
  double v = 0;
  const auto [fin, ec] = std::from_chars(t.data(), t.data() + t.size(), v);
  if (ec != std::errc() || fin != t.data() + t.size()) return std::nullopt;
  return v;
}

// Rating 0-10 as a number, 0 when missing, unreadable or outside that range.
double nota_de(std::string_view r) {
  const auto v = numero(r);
  if (!v || !(*v >= 0 && *v <= 10)) return 0;
  return *v;
}

}  // namespace

std::pair<std::string, std::string> titulo_limpio(std::string_view nombre) {
  const std::string completo = colapsar(nombre);
  std::string t(sin_prefijos(completo));

  std::string anio;
  for (std::size_t i = 0; i < t.size() && anio.empty(); ++i) {
    if (t[i] != '(' && t[i] != '[') continue;
    const std::size_t j = t.find(cierre_de(t[i]), i + 1);
    if (j == std::string::npos) continue;
    const std::string_view dentro = sin_blancos(std::string_view(t).substr(i + 1, j - i - 1));
    if (es_anio(dentro)) {
      anio = dentro;
      std::string sin_anio = t.substr(0, i);
      sin_anio += ' ';
      sin_anio.append(t, j + 1);
      t = std::move(sin_anio);
    }
  }
  if (anio.empty() && t.size() > 4) {
    const std::string_view cola = std::string_view(t).substr(t.size() - 4);
    const char antes = t[t.size() - 5];
    if (es_anio(cola) && (antes == ' ' || antes == '_')) {
      anio = cola;
      t.resize(t.size() - 5);
    }
  }

  std::string sin_notas;
  sin_notas.reserve(t.size());
  for (std::size_t i = 0; i < t.size(); ++i) {
    std::size_t abre = i;
    while (abre < t.size() && t[abre] != '(' && t[abre] != '[') ++abre;
    sin_notas.append(t, i, abre - i);
    if (abre == t.size()) break;
    i = abre;
    const std::size_t j = t.find(cierre_de(t[i]), i + 1);
    if (j != std::string::npos && nota_de_version(std::string_view(t).substr(i + 1, j - i - 1))) {
      sin_notas += ' ';
      i = j;
      continue;
    }
    sin_notas += t[i];
  }

  // `t` came collapsed: only a year or a note taken out leaves blanks to collapse again.
  std::string limpio = sin_notas.size() == t.size() && anio.empty() ? std::move(sin_notas) : colapsar(sin_notas);
  std::string_view v = recortar_marcas(limpio);
  for (;;) {
    const std::size_t blanco = v.rfind(' ');
    const std::string_view ultima = blanco == std::string_view::npos ? v : v.substr(blanco + 1);
    if (v.empty() || !palabra_final_de_version(ultima)) break;
    v = recortar_marcas(v.substr(0, blanco == std::string_view::npos ? 0 : blanco));
  }
  if (v.empty()) return {completo, anio};
  return {std::string(v), anio};
}

std::string episodio_limpio(std::string_view titulo, std::string_view numero_ep) {
  static const texto::Regex marca(R"(\b(?:[ST]\d{1,3}\s*[._-]?\s*EP?\s*\d{1,4}|\d{1,3}x\d{1,4})\b)",
                                  texto::ignorar_mayusculas);
  if (const auto m = marca.buscar(titulo)) {
    const std::string_view despues = recortar_marcas(titulo.substr(m->fin()));
    if (!despues.empty()) return std::string(despues);
    if (!numero_ep.empty()) return std::string("Episodio ").append(numero_ep);
    return std::string(texto::recortar(titulo));
  }
  return titulo_limpio(titulo).first;
}

std::string categoria_limpia(std::string_view nombre) {
  static constexpr std::string_view puntuacion = ".,;:!?'\"&/+%()[]-";
  static constexpr std::string_view invertidos[] = {"\xC2\xBF", "\xC2\xA1"};  // ¿ ¡
  std::string s;
  s.reserve(nombre.size());
  for (std::size_t i = 0; i < nombre.size();) {
    const std::size_t ini = i;
    const char32_t c = texto::siguiente(nombre, i);
    const std::string_view car = nombre.substr(ini, i - ini);
    const char clase = texto::categoria(c)[0];
    const bool guarda = clase == 'L' || clase == 'M' || clase == 'N' ||
                        (c < 0x80 && puntuacion.find(static_cast<char>(c)) != std::string_view::npos) ||
                        car == invertidos[0] || car == invertidos[1];
    if (guarda && !texto::es_espacio(c)) {
      s.append(car);
    } else {
      s += ' ';
    }
  }

  static const texto::Regex vod(R"(\bVOD\b)", texto::ignorar_mayusculas);
  static const texto::Regex vacios(R"(\(\s*\)|\[\s*\])");
  s = vod.sustituir(s, " ");
  for (std::size_t hechas = 1; hechas != 0;) s = vacios.sustituir(s, " ", 0, &hechas);

  std::string limpio = colapsar(s);
  std::string_view v = limpio;
  auto borde = [](char c) { return c == ' ' || c == '-' || c == ':' || c == '.' || c == ',' || c == ';' || c == '/'; };
  while (!v.empty() && borde(v.front())) v.remove_prefix(1);
  while (!v.empty() && borde(v.back())) v.remove_suffix(1);
  if (v.empty()) return colapsar(nombre);

  std::string out(v);
  const std::string bajas = texto::minusculas(out);
  if (texto::mayusculas(out) == out && bajas != out) {
    // Shouting: sentence case, words holding digits (4K, T2) kept as written.
    std::string frase;
    for (std::string_view p : partir(out)) {
      if (!frase.empty()) frase += ' ';
      const bool con_digito = std::any_of(p.begin(), p.end(), [](char c) { return c >= '0' && c <= '9'; });
      frase += con_digito ? std::string(p) : texto::minusculas(p);
    }
    for (std::size_t i = 0; i < frase.size();) {
      const std::size_t ini = i;
      const char32_t c = texto::siguiente(frase, i);
      if (texto::es_alfa(c)) {
        frase.replace(ini, i - ini, texto::mayusculas(frase.substr(ini, i - ini)));
        break;
      }
    }
    out = frase;
  }
  return out;
}

bool es_adulto(std::string_view nombre) {
  // Called for every record of a list: the words are read straight from the text, without a
  // copy, when it is ASCII (normalising ASCII only lower-cases and splits it).
  static constexpr std::array<std::string_view, 19> ADULTAS = {
      "xxx",     "adult",   "adults",   "adulto",   "adultos", "adulta",  "adultas",  "porn",   "porno", "porns",
      "erotic",  "erotico", "erotica",  "eroticos", "eroticas", "playboy", "hustler", "brazzers", "onlyfans"};
  static constexpr std::size_t MAX = 8;
  std::string normal;
  if (!std::all_of(nombre.begin(), nombre.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
    normal = cartelera::norm(nombre);
    nombre = normal;
  }
  char palabra[MAX];
  std::size_t largo = 0;
  bool larga = false;
  enum class Previa { otra, dieciocho, plus } previa = Previa::otra;
  // A finished word: true when it, or it with the one before, is an adult word.
  auto cerrar = [&](std::string_view p) {
    // Most words start with a letter no adult word starts with: no list walk for them.
    bool candidata = false;
    if (p.size() >= 3) {
      switch (p[0]) {
        case 'x': case 'a': case 'p': case 'e': case 'h': case 'b': case 'o': candidata = true; break;
        default: break;
      }
    }
    if (candidata && std::find(ADULTAS.begin(), ADULTAS.end(), p) != ADULTAS.end()) return true;
    const bool dieciocho = p.size() == 2 && p[0] == '1' && p[1] == '8';
    const bool plus = p.size() == 4 && p[0] == 'p' && p[1] == 'l' && p[2] == 'u' && p[3] == 's';
    const Previa esta = dieciocho ? Previa::dieciocho : plus ? Previa::plus : Previa::otra;
    if (esta != Previa::otra && previa != Previa::otra && esta != previa) return true;
    previa = esta;
    return false;
  };
  for (std::size_t i = 0; i <= nombre.size(); ++i) {
    char c = i < nombre.size() ? nombre[i] : ' ';
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
      if (largo < MAX) palabra[largo] = c;
      else larga = true;
      ++largo;
      continue;
    }
    if (largo > 0) {
      if (larga) previa = Previa::otra;
      else if (cerrar(std::string_view(palabra, largo))) return true;
    }
    largo = 0;
    larga = false;
    if (c == '+' && cerrar("plus")) return true;
  }
  return false;
}

std::string nota_txt(std::string_view r) {
  const auto v = numero(r);
  if (!v || !(*v > 0 && *v <= 10)) return {};
  char buf[16];
  std::snprintf(buf, sizeof buf, "%.1f", *v);
  return buf;
}

const ItemCatalogo* sorpresa(const std::vector<const ItemCatalogo*>& items,
                             const std::function<std::size_t(std::size_t)>& azar) {
  if (items.empty()) return nullptr;
  std::vector<const ItemCatalogo*> buenas;
  for (const ItemCatalogo* it : items) {
    const double n = nota_de(it->nota());
    if (n >= 6.5 && n < 9.95) buenas.push_back(it);
  }
  const auto& bolsa = buenas.empty() ? items : buenas;
  std::size_t i = 0;
  if (azar) {
    i = azar(bolsa.size());
  } else {
    thread_local std::mt19937_64 motor{std::random_device{}()};
    i = std::uniform_int_distribution<std::size_t>(0, bolsa.size() - 1)(motor);
  }
  return bolsa[std::min(i, bolsa.size() - 1)];
}

namespace {

// Sorts by the first member, keeping the order of equal ones: one counting pass per byte of
// the key (least significant first), skipping the bytes every key shares.
void ordenar_por_clave(std::vector<std::pair<std::uint64_t, std::size_t>>& v) {
  std::vector<std::pair<std::uint64_t, std::size_t>> otro(v.size());
  for (unsigned byte = 0; byte < 8; ++byte) {
    const unsigned corre = byte * 8;
    std::array<std::size_t, 257> cuenta{};
    for (const auto& e : v) ++cuenta[((e.first >> corre) & 0xFF) + 1];
    if (std::any_of(cuenta.begin() + 1, cuenta.end(), [&](std::size_t c) { return c == v.size(); })) continue;
    for (std::size_t d = 1; d < cuenta.size(); ++d) cuenta[d] += cuenta[d - 1];
    for (const auto& e : v) otro[cuenta[(e.first >> corre) & 0xFF]++] = e;
    v.swap(otro);
  }
}

}  // namespace

std::vector<const ItemCatalogo*> ordenar(const std::vector<const ItemCatalogo*>& items, std::string_view modo) {
  std::vector<std::size_t> orden(items.size());
  std::iota(orden.begin(), orden.end(), std::size_t{0});
  if (modo == "nota") {
    std::vector<double> notas(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) {
      const double n = nota_de(items[i]->nota());
      notas[i] = n < 9.95 ? n : 0;
    }
    std::stable_sort(orden.begin(), orden.end(), [&](std::size_t a, std::size_t b) {
      if (notas[a] != notas[b]) return notas[a] > notas[b];
      return items[a]->agregado() > items[b]->agregado();
    });
  } else if (modo == "az") {
    std::vector<std::string> claves(items.size());
    for (std::size_t i = 0; i < items.size(); ++i) claves[i] = texto::plegar(titulo_limpio(items[i]->nombre()).first);
    std::stable_sort(orden.begin(), orden.end(), [&](std::size_t a, std::size_t b) { return claves[a] < claves[b]; });
  } else {
    // Newest first, ties in list order. Times side by side, sorted by their bytes: the films
    // wall opens on this order, so it costs a few passes over a small array, never a
    // comparison sort chasing the records across memory.
    // Gathered across the cores: each time is a cache miss into a large list.
    std::vector<std::pair<std::uint64_t, std::size_t>> claves(items.size());
    const std::size_t piezas = piezas_para(items.size(), 16384);
    repartir(piezas, [&](std::size_t p) {
      for (std::size_t i = pieza_desde(items.size(), piezas, p), fin = pieza_desde(items.size(), piezas, p + 1); i < fin; ++i)
        claves[i] = {~(static_cast<std::uint64_t>(items[i]->agregado()) ^ (std::uint64_t{1} << 63)), i};
    });
    ordenar_por_clave(claves);
    for (std::size_t i = 0; i < claves.size(); ++i) orden[i] = claves[i].second;
  }
  std::vector<const ItemCatalogo*> out;
  out.reserve(items.size());
  for (std::size_t i : orden) out.push_back(items[i]);
  return out;
}

std::string clave_canal(std::string_view nombre, const Lector& corto) {
  static const texto::Regex etiqueta(R"(\s+(?:FHD|UHD|HD|SD|HQ|4K|FULL\s+HD|720P|1080P)$)", texto::ignorar_mayusculas);
  const std::string c = corto(nombre);
  const std::string sin = etiqueta.sustituir(texto::recortar(c), "", 1);
  return texto::plegar(sin);
}

std::vector<Grupo> agrupar_canales(const std::vector<const ItemCatalogo*>& items, const Lector& corto,
                                   const Lector& calidad, const Prueba& es_evento,
                                   const std::map<std::string, std::string>& preferidas) {
  // The names' keys are the costly part: made on several threads, each record's in its place.
  constexpr std::size_t POR_PIEZA = 2048;
  // A key that starts or ends the record's own folded name (a quality tag or a prefix cut off)
  // is read there, not held twice: a list of long names would otherwise hold all of them
  // again while it is grouped. A record whose key is its name lowered is read in its name.
  constexpr std::uint32_t APARTE = std::numeric_limits<std::uint32_t>::max();
  std::vector<std::string> propias(items.size());
  std::vector<std::pair<std::uint32_t, std::uint32_t>> en_registro(items.size(), {APARTE, 0});  // place, length
  auto clave = [&](std::size_t i) -> ItemCatalogo::VistaClave {
    const auto [desde, largo] = en_registro[i];
    return desde == APARTE ? ItemCatalogo::VistaClave{propias[i]} : items[i]->vista_clave().substr(desde, largo);
  };
  std::vector<std::size_t> hashes(items.size());
  std::vector<char> eventos(items.size());
  const std::size_t piezas = piezas_para(items.size(), POR_PIEZA);
  repartir(piezas, [&](std::size_t p) {
    for (std::size_t i = pieza_desde(items.size(), piezas, p), fin = pieza_desde(items.size(), piezas, p + 1); i < fin; ++i) {
      eventos[i] = es_evento(items[i]->nombre());
      if (!eventos[i]) {
        std::string k = clave_canal(items[i]->nombre(), corto);
        const ItemCatalogo::VistaClave suya = items[i]->vista_clave(), propia{k};
        const auto largo = static_cast<std::uint32_t>(k.size());
        const std::size_t n = suya.size();
        hashes[i] = std::hash<std::string_view>{}(k);
        if (n < APARTE && n >= k.size() && suya.substr(0, k.size()) == propia)
          en_registro[i] = {0, largo};
        else if (n < APARTE && n >= k.size() && suya.substr(n - k.size(), k.size()) == propia)
          en_registro[i] = {static_cast<std::uint32_t>(n - k.size()), largo};
        else
          propias[i] = std::move(k);
      }
    }
  });

  // Each record's row, in the order of the rows' first members (an event is a row of its
  // own), through an open table of the keys' hashes (made with the keys); then the rows'
  // members side by side, in list order.
  constexpr std::uint32_t NINGUNA = std::numeric_limits<std::uint32_t>::max();
  std::size_t capacidad = 16;
  while (capacidad < 2 * items.size()) capacidad *= 2;
  std::vector<std::uint32_t> tabla(capacidad, NINGUNA);  // row of a key
  std::vector<std::uint32_t> fila_de(items.size());
  std::vector<std::size_t> primero;                      // first record of each row
  for (std::size_t i = 0; i < items.size(); ++i) {
    if (eventos[i]) {
      fila_de[i] = static_cast<std::uint32_t>(primero.size());
      primero.push_back(i);
      continue;
    }
    for (std::size_t k = hashes[i] & (capacidad - 1);; k = (k + 1) & (capacidad - 1)) {
      if (tabla[k] == NINGUNA) {
        tabla[k] = static_cast<std::uint32_t>(primero.size());
        fila_de[i] = tabla[k];
        primero.push_back(i);
        break;
      }
      if (clave(primero[tabla[k]]) == clave(i)) {
        fila_de[i] = tabla[k];
        break;
      }
    }
  }
  const std::size_t filas = primero.size();
  std::vector<std::size_t> desde(filas + 1, 0);
  for (std::uint32_t f : fila_de) ++desde[f + 1];
  for (std::size_t f = 0; f < filas; ++f) desde[f + 1] += desde[f];
  std::vector<const ItemCatalogo*> miembros(items.size());
  {
    std::vector<std::size_t> puesto(desde.begin(), desde.end() - 1);
    for (std::size_t i = 0; i < items.size(); ++i) miembros[puesto[fila_de[i]]++] = items[i];
  }

  auto rango = [&](const ItemCatalogo* it) {
    const std::string q = calidad(it->nombre());
    if (q == "4K" || q == "UHD") return 0;
    if (q == "FHD") return 1;
    if (q == "HD") return 2;
    if (q == "SD") return 4;
    return 3;
  };
  std::vector<Grupo> out(filas);
  const std::size_t piezas_filas = piezas_para(filas, POR_PIEZA);
  repartir(piezas_filas, [&](std::size_t p) {
    for (std::size_t g = pieza_desde(filas, piezas_filas, p), fin = pieza_desde(filas, piezas_filas, p + 1); g < fin; ++g) {
      std::vector<const ItemCatalogo*> m(miembros.begin() + static_cast<std::ptrdiff_t>(desde[g]),
                                         miembros.begin() + static_cast<std::ptrdiff_t>(desde[g + 1]));
      if (m.size() > 1) {
        std::vector<std::pair<int, const ItemCatalogo*>> r;
        r.reserve(m.size());
        for (const ItemCatalogo* it : m) r.emplace_back(rango(it), it);
        std::stable_sort(r.begin(), r.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
        for (std::size_t i = 0; i < m.size(); ++i) m[i] = r[i].second;
        if (!preferidas.empty()) {
          if (const auto pr = preferidas.find(clave(primero[g]).str()); pr != preferidas.end()) {
            const auto elegido =
                std::find_if(m.begin(), m.end(), [&](const ItemCatalogo* it) { return it->id() == pr->second; });
            if (elegido != m.end()) std::rotate(m.begin(), elegido, elegido + 1);
          }
        }
      }
      out[g] = {m.front(), std::make_shared<const std::vector<const ItemCatalogo*>>(std::move(m))};
    }
  });
  return out;
}

}  // namespace catalogo
