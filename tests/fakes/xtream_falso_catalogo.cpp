// The generated catalogue of the fake Xtream panel. Every value comes from a hash of the seed,
// the section, the entry and the field, so one entry never depends on how many others exist.
#include "fakes/xtream_falso.h"
#include "fakes/xtream_falso_json.h"
#include "fakes/xtream_falso_medios.h"
#include "texto/base64.h"
#include "texto/unicode.h"

#include <algorithm>
#include <array>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace fakes {

namespace json_php {

void texto_latin1(std::string& o, std::string_view s) {
  o += '"';
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t antes = i;
    // Moves `i` past one whole code point, so s.substr(antes, i - antes) below is exactly that
    // character.
    const char32_t cp = texto::siguiente(s, i);
    if (cp >= 0x80 && cp <= 0xFF) {
      o += static_cast<char>(cp);
    } else {
      std::string t;
      texto(t, s.substr(antes, i - antes));
      // texto() puts its own quotes around the character; this copies only what lies between them.
      o.append(t, 1, t.size() - 2);
    }
  }
  o += '"';
}

void texto(std::string& o, std::string_view s) {
  static constexpr char HEX[] = "0123456789abcdef";
  auto u = [&o](unsigned v) {
    o += "\\u";
    o += HEX[(v >> 12) & 15];
    o += HEX[(v >> 8) & 15];
    o += HEX[(v >> 4) & 15];
    o += HEX[v & 15];
  };
  o += '"';
  for (std::size_t i = 0; i < s.size();) {
    const auto c = static_cast<unsigned char>(s[i]);
    if (c >= 0x80) {
      const char32_t cp = texto::siguiente(s, i);
      // Code points above U+FFFF need two escapes, a surrogate pair. For U+1F3AC, subtracting
      // 0x10000 leaves F3AC; its high bits give D83C and its low ten bits DFAC.
      if (cp >= 0x10000) {
        u(0xD800 + ((cp - 0x10000) >> 10));
        u(0xDC00 + ((cp - 0x10000) & 0x3FF));
      } else {
        u(cp);
      }
      // siguiente() has already moved `i`, so the increment below must be skipped.
      continue;
    }
    ++i;
    switch (c) {
      case '"': o += "\\\""; break;
      case '\\': o += "\\\\"; break;
      case '/': o += "\\/"; break;
      case '\n': o += "\\n"; break;
      case '\r': o += "\\r"; break;
      case '\t': o += "\\t"; break;
      default:
        if (c < 0x20)
          u(c);
        else
          o += static_cast<char>(c);
    }
  }
  o += '"';
}

}  // namespace json_php

namespace {


// Used as a hash rather than a sequence: the same input gives the same output, and neighbouring
// inputs give unrelated ones. Overflow is intended and well defined on unsigned integers.
std::uint64_t mezclar(std::uint64_t x) {  // splitmix64
  x += 0x9e3779b97f4a7c15ull;
  x = (x ^ (x >> 30)) * 0xbf58476d1ce4e5b9ull;
  x = (x ^ (x >> 27)) * 0x94d049bb133111ebull;
  return x ^ (x >> 31);
}

// Fields hashed separately, so adding one never shifts the others.
enum Campo : unsigned {
  // These values enter the hash, so new fields belong at the end: inserting one in the middle
  // would renumber those after it and change the catalogue of every seed.
  C_NOMBRE,
  C_NOMBRE2,
  C_CALIDAD,
  C_NOTA,
  C_FORMA,
  C_ANADIDO,
  C_ANIO,
  C_EXT,
  C_EPG,
  C_TEMPORADAS,
  C_EPISODIOS,
  C_TRAMA,
  C_ELENCO,
  C_PROGRAMA,
  C_EVENTO,
  C_RAREZA,
};

// Source of every generated value. It keeps no state, so calls can come in any order and from
// several threads, and a value can be computed again instead of stored.
struct Azar {
  std::uint32_t semilla;
  std::uint64_t operator()(Seccion s, std::uint64_t i, unsigned campo) const {
    // The section takes the top byte and the index the bits below, so equal indexes in two
    // sections hash differently. The field is mixed in a round of its own.
    return mezclar(mezclar(mezclar(semilla) ^ (static_cast<std::uint64_t>(s) << 56) ^ i) ^ campo);
  }
};

// Picks an element by remainder. Callers shift one hash by different amounts to draw several
// independent-looking choices from it.
template <class T, std::size_t N>
const T& elegir(const T (&lista)[N], std::uint64_t h) {
  return lista[h % N];
}

// ---- word lists -------------------------------------------------------------------------------

enum class Tipo { canales, eventos, adultos, titulos };

// Template of one category. Its position in the tables below is the index stored in
// EntradaXtream::categoria.
struct DefCategoria {
  const char* nombre;
  // Share of the section's entries, relative to the sum of the weights in the same table.
  int peso;
  Tipo tipo;
  // Titles use it as well: for adult films it is put before each name, for other films before
  // about half of them.
  const char* prefijo;                 // channels: before the name
  std::span<const char* const> lista;  // channels: names
  const char* genero;                  // films and series
};

constexpr const char* CHILE[] = {
    "TVN",       "Mega",        "Chilevisión", "Canal 13",         "La Red",           "TV+", "24 Horas",
    "CNN Chile", "T13 en vivo", "UCV TV",      "Canal del Fútbol", "TNT Sports Chile", "13C", "Rec TV"};
constexpr const char* ARGENTINA[] = {"Telefe",     "El Trece",       "América TV", "TV Pública", "TN",  "C5N",
                                     "TyC Sports", "ESPN Argentina", "Canal 9",    "A24",        "LN+", "Crónica TV"};
constexpr const char* ESPANA[] = {
    "La 1",        "La 2",        "Antena 3", "Cuatro", "Telecinco", "laSexta", "Movistar LaLiga",
    "DAZN LaLiga", "Teledeporte", "24h",      "Neox",   "Nova",      "Clan"};
constexpr const char* MEXICO[] = {"Las Estrellas", "Canal 5", "Azteca Uno", "Azteca 7", "Imagen TV",
                                  "Milenio",       "TUDN",    "Canal Once", "Foro TV",  "adn40"};
constexpr const char* DEPORTES[] = {"ESPN",       "ESPN 2",      "ESPN 3",    "Fox Sports", "DirecTV Sports",
                                    "Win Sports", "beIN Sports", "Eurosport", "TNT Sports", "Fox Sports Premium",
                                    "GolTV",      "DAZN 1"};
constexpr const char* NOTICIAS[] = {"CNN en Español", "DW Español", "France 24 Español", "Telesur",
                                    "NTN24",          "EWTN",       "Euronews",          "Canal 24 Horas"};
constexpr const char* INFANTILES[] = {"Cartoon Network", "Disney Channel", "Nick Jr.",    "Discovery Kids",
                                      "Disney Junior",   "Baby TV",        "Nickelodeon", "Tooncast"};
constexpr const char* CINE[] = {
    "HBO",          "HBO 2", "Cinemax",           "Star Channel", "TNT", "Space", "AMC", "Warner Channel",
    "Universal TV", "Sony",  "Paramount Channel", "Cinecanal"};
constexpr const char* DOCUMENTALES[] = {
    "Discovery Channel", "History", "National Geographic", "Animal Planet", "Nat Geo Wild", "Discovery Science", "H2"};
constexpr const char* MUSICA[] = {"MTV", "HTV", "Telehit", "Vh1", "Los 40"};
constexpr const char* ADULTOS[] = {"Venus", "Playboy TV", "Hot TV", "Private TV", "Sextreme"};

// The order fixes the category ids and the indexes, so a new category in the middle shifts those
// after it. The events category has no name list because evento() makes its names.
const DefCategoria CATS_VIVO[] = {
    {"CL | CHILE", 10, Tipo::canales, "CL| ", CHILE, ""},  {"AR | ARGENTINA", 8, Tipo::canales, "AR| ", ARGENTINA, ""},
    {"ES | ESPAÑA", 8, Tipo::canales, "ES| ", ESPANA, ""}, {"MX | MÉXICO", 7, Tipo::canales, "MX| ", MEXICO, ""},
    {"⚽ DEPORTES", 14, Tipo::canales, "", DEPORTES, ""},   {"EVENTOS EN VIVO", 5, Tipo::eventos, "", {}, ""},
    {"NOTICIAS", 6, Tipo::canales, "", NOTICIAS, ""},      {"INFANTILES", 6, Tipo::canales, "", INFANTILES, ""},
    {"🎬 CINE Y SERIES", 9, Tipo::canales, "", CINE, ""},   {"DOCUMENTALES", 5, Tipo::canales, "", DOCUMENTALES, ""},
    {"MÚSICA", 3, Tipo::canales, "", MUSICA, ""},          {"ADULTOS +18", 3, Tipo::adultos, "XXX| ", ADULTOS, ""},
};
// Must be the position of "DEPORTES" in CATS_VIVO.
constexpr std::size_t CAT_DEPORTES = 4;  // opens with one channel in three qualities

const DefCategoria CATS_PELICULAS[] = {
    {"VOD | ESTRENOS", 8, Tipo::titulos, "", {}, "Drama"},
    {"VOD | ACCIÓN", 12, Tipo::titulos, "", {}, "Acción"},
    {"VOD | COMEDIA", 10, Tipo::titulos, "", {}, "Comedia"},
    {"VOD | DRAMA", 10, Tipo::titulos, "", {}, "Drama"},
    {"VOD | TERROR", 7, Tipo::titulos, "", {}, "Terror"},
    {"VOD | CIENCIA FICCIÓN", 6, Tipo::titulos, "", {}, "Ciencia ficción"},
    {"VOD | ANIMACIÓN", 7, Tipo::titulos, "", {}, "Animación"},
    {"VOD | DOCUMENTALES", 4, Tipo::titulos, "", {}, "Documental"},
    {"VOD | CINE CHILENO", 4, Tipo::titulos, "", {}, "Drama"},
    {"VOD | CINE ARGENTINO", 4, Tipo::titulos, "", {}, "Comedia dramática"},
    {"NETFLIX", 8, Tipo::titulos, "NF | ", {}, "Suspenso"},
    {"DISNEY+", 5, Tipo::titulos, "", {}, "Familia"},
    {"4K UHD", 3, Tipo::titulos, "", {}, "Aventura"},
    {"ADULTOS +18", 2, Tipo::adultos, "XXX | ", {}, "Adultos"},
};
// Positions in CATS_PELICULAS: the first gets recent years, the other a " 4K" mark on each title.
constexpr std::size_t CAT_ESTRENOS = 0, CAT_4K = 12;

const DefCategoria CATS_SERIES[] = {
    {"SERIES | NETFLIX", 10, Tipo::titulos, "", {}, "Drama"},
    {"SERIES | HBO MAX", 8, Tipo::titulos, "", {}, "Drama"},
    {"SERIES | DISNEY+", 6, Tipo::titulos, "", {}, "Aventura"},
    {"SERIES | AMAZON PRIME", 6, Tipo::titulos, "", {}, "Comedia"},
    {"NOVELAS", 7, Tipo::titulos, "", {}, "Telenovela"},
    {"SERIES TURCAS", 5, Tipo::titulos, "", {}, "Romance"},
    {"ANIME", 5, Tipo::titulos, "", {}, "Animación"},
    {"DOCUSERIES", 3, Tipo::titulos, "", {}, "Documental"},
    {"SERIES | INFANTILES", 4, Tipo::titulos, "", {}, "Infantil"},
};

// Ids run on from these starts, so channels have 1 to 12, films 101 to 114 and series 201 to 209.
// A section of more than 100 categories would run into the next one's ids.
constexpr int PRIMERA_CATEGORIA[] = {1, 101, 201};  // category ids are unique across sections

// The gender selects the article and the adjective's form in titulo().
struct Sustantivo {
  const char* palabra;
  bool femenino;
};
constexpr Sustantivo SUSTANTIVOS[] = {
    {"secreto", false}, {"noche", true},     {"sombra", true},    {"viaje", false},   {"silencio", false},
    {"ciudad", true},   {"guardián", false}, {"tormenta", true},  {"herencia", true}, {"camino", false},
    {"promesa", true},  {"río", false},      {"invierno", false}, {"isla", true},     {"frontera", true},
    {"espejo", false},  {"jardín", false},   {"memoria", true},   {"leyenda", true},  {"regreso", false},
    {"verano", false},  {"casa", true},      {"tren", false},     {"carta", true},    {"faro", false},
    {"danza", true},    {"bosque", false},   {"voz", true},       {"llave", true},    {"misión", true},
};
// Masculine form first, feminine second; titulo() indexes the pair by gender.
constexpr std::array<const char*, 2> ADJETIVOS[] = {
    {"oscuro", "oscura"},       {"perdido", "perdida"},       {"eterno", "eterna"}, {"último", "última"},
    {"prohibido", "prohibida"}, {"silencioso", "silenciosa"}, {"dorado", "dorada"}, {"infinito", "infinita"},
    {"salvaje", "salvaje"},     {"invisible", "invisible"},   {"rojo", "roja"},     {"olvidado", "olvidada"},
    {"peligroso", "peligrosa"}, {"imposible", "imposible"},   {"helado", "helada"},
};
constexpr const char* COMPLEMENTOS[] = {
    "del desierto",      "de los Andes", "de medianoche",    "en Valparaíso", "de papel",       "sin retorno",
    "de otoño",          "en la niebla", "del sur",          "de cristal",    "bajo la lluvia", "en Buenos Aires",
    "del fin del mundo", "de Madrid",    "entre dos mundos", "de mi padre",   "sin nombre",     "en Chiloé",
};
// Each starts with its own space, as they are appended directly to a title.
constexpr const char* SUFIJOS[] = {" [LAT]", " (Dual)", " [SUB]", " (Castellano)", " HD"};

constexpr const char* NOMBRES[] = {"Ana",    "Pedro",     "Camila",   "Joaquín",   "Valentina", "Matías", "Isidora",
                                   "Tomás",  "Florencia", "Benjamín", "Josefa",    "Agustín",   "Lucía",  "Martín",
                                   "Renata", "Diego",     "Antonia",  "Sebastián", "Fernanda",  "Nicolás"};
constexpr const char* APELLIDOS[] = {"Torres",  "Muñoz",     "González", "Rojas",    "Díaz",      "Pérez",
                                     "Soto",    "Contreras", "Silva",    "Martínez", "Sepúlveda", "Morales",
                                     "Fuentes", "Araya",     "Espinoza", "Núñez",    "Ibáñez",    "Castillo"};
constexpr const char* PERSONAJES[] = {
    "Una detective de Santiago", "Un profesor retirado", "Una joven abogada",     "Un músico callejero",
    "Una familia de pescadores", "Una periodista",       "Un ladrón arrepentido", "Una científica",
    "Un niño curioso",           "Un boxeador"};
constexpr const char* ACCIONES[] = {"busca la verdad sobre un crimen", "intenta escapar de su pasado",
                                    "descubre un secreto familiar",    "vuelve a casa después de veinte años",
                                    "lucha por salvar su pueblo",      "recibe una carta inesperada",
                                    "se enfrenta a una tormenta"};
constexpr const char* LUGARES[] = {
    "en Valparaíso",       "en Buenos Aires",          "en Madrid", "en un pueblo del sur", "en la Patagonia",
    "en Ciudad de México", "en el desierto de Atacama"};
constexpr const char* PAISES[] = {"Chile", "Argentina", "España", "México", "Colombia", "Estados Unidos"};

// A league and its teams. partidos_del_dia() pairs neighbours in list order, so that order decides
// who plays whom.
struct Liga {
  const char* nombre;
  std::span<const char* const> equipos;
};
constexpr const char* EQ_CHILE[] = {
    "Colo-Colo", "Universidad de Chile", "Universidad Católica", "Cobreloa",  "Everton",
    "Palestino", "Audax Italiano",       "Huachipato",           "O'Higgins", "Unión Española"};
constexpr const char* EQ_ESPANA[] = {"Real Madrid", "Barcelona",     "Atlético de Madrid", "Sevilla",   "Real Betis",
                                     "Valencia",    "Athletic Club", "Real Sociedad",      "Villarreal"};
constexpr const char* EQ_ARGENTINA[] = {"Boca Juniors", "River Plate",     "Racing Club", "Independiente",
                                        "San Lorenzo",  "Vélez Sarsfield", "Estudiantes"};
constexpr const char* EQ_INGLATERRA[] = {"Manchester City", "Liverpool",         "Arsenal",
                                         "Chelsea",         "Manchester United", "Tottenham"};
// Half of these teams also stand in the Chilean or Argentine list. Those are taken by the time
// this league has its turn, which leaves two matches here: Flamengo with Palmeiras and Nacional
// with Peñarol.
constexpr const char* EQ_AMERICA[] = {
    "Flamengo", "Palmeiras", "Colo-Colo", "River Plate", "Boca Juniors", "Universidad de Chile", "Nacional", "Peñarol"};
constexpr const char* EQ_NBA[] = {"Lakers", "Celtics", "Warriors", "Bulls", "Heat", "Knicks"};
const Liga LIGAS[] = {
    {"Campeonato Nacional", EQ_CHILE},  {"LaLiga", EQ_ESPANA},
    {"Liga Profesional", EQ_ARGENTINA}, {"Premier League", EQ_INGLATERRA},
    {"Copa Libertadores", EQ_AMERICA},  {"NBA", EQ_NBA},
};
constexpr const char* PROGRAMAS[] = {"Noticiero central",
                                     "Matinal",
                                     "Resumen deportivo",
                                     "Telenovela: Pasión de otoño",
                                     "Documental: La Patagonia salvaje",
                                     "Dibujos animados",
                                     "Cine de la tarde",
                                     "Magazine del mediodía",
                                     "Entrevista en profundidad",
                                     "Música en vivo",
                                     "Fútbol: Colo-Colo vs. Universidad de Chile",
                                     "Informe especial"};

// Bits of EntradaXtream::rareza.
constexpr std::uint8_t R_ID_TEXTO = 1;  // the id as a text of digits
// The oddities are separate bits, so one entry can have several at once.
constexpr std::uint8_t R_LATIN1 = 2;    // the name in Latin-1 bytes, not UTF-8
constexpr std::uint8_t R_NULOS = 4;     // picture null, "added" missing, rating null

// One entry in 3 has its id as text, one in 25 its name in Latin-1 and one in 20 the nulls. Each
// test reads other bits of the hash, so they combine freely.
std::uint8_t rareza(std::uint64_t h) {
  std::uint8_t r = 0;
  if (h % 3 == 0) r |= R_ID_TEXTO;
  if ((h >> 8) % 25 == 0) r |= R_LATIN1;
  if ((h >> 16) % 20 == 0) r |= R_NULOS;
  return r;
}

// Bits of EntradaXtream::forma.
constexpr std::uint8_t F_NOTA = 3;           // 0 text "7.3", 1 number 7.3, 2 text "7,3"
// From here on the bits are single flags. The two below them hold a number from 0 to 2, so F_NOTA
// is compared with a value, not tested as a flag.
constexpr std::uint8_t F_SIN_ICONO = 4;      // empty picture address
constexpr std::uint8_t F_ICONO_ROTO = 8;     // an address the server answers 404
constexpr std::uint8_t F_ICONO_APARTE = 16;  // series: empty "cover", picture in "stream_icon"
constexpr std::uint8_t F_NUM_TEXTO = 32;     // series: episode numbers as text, ids as numbers
constexpr std::uint8_t F_LISTA_SUELTA = 64;  // series: one season, "episodes" as a bare list
constexpr std::uint8_t F_SIN_GUIA = 128;     // channels: no guide

// Capitalises the first code point rather than the first byte, so an accented first letter would
// stay whole.
std::string capital(const char* palabra) {
  const std::string_view p = palabra;
  std::size_t i = 0;
  texto::siguiente(p, i);
  return texto::mayusculas(p.substr(0, i)) + std::string(p.substr(i));
}

// Builds a title from one hash: the remainder by 5 picks the pattern and higher bits the words.
// "noche" with the pair "oscuro"/"oscura" gives "La noche oscura" in pattern 0; with "del sur" it
// gives "Noche del sur" in pattern 2. The same hash gives the same title, which
// info_pelicula_json() relies on.
std::string titulo(std::uint64_t h) {
  const Sustantivo& s = elegir(SUSTANTIVOS, h >> 8);
  const char* adj = elegir(ADJETIVOS, h >> 16)[s.femenino ? 1 : 0];
  const char* art = s.femenino ? "La " : "El ";
  const char* comp = elegir(COMPLEMENTOS, h >> 24);
  switch (h % 5) {
    case 0: return std::string(art) + s.palabra + " " + adj;
    case 1: return std::string(art) + s.palabra + " " + comp;
    case 2: return capital(s.palabra) + " " + comp;
    case 3: return std::string(art) + s.palabra + " " + adj + " " + comp;
    default: return "Operación " + capital(s.palabra);
  }
}

std::string persona(std::uint64_t h) { return std::string(elegir(NOMBRES, h)) + " " + elegir(APELLIDOS, h >> 12); }

std::string dos(int n) { return (n < 10 ? "0" : "") + std::to_string(n); }
// Seconds as a clock time: 3725 gives "01:02:05".
std::string hms(int s) { return dos(s / 3600) + ":" + dos(s / 60 % 60) + ":" + dos(s % 60); }

// Splits `total` by weight, rounding each share down and then giving what is left, one each, to
// the first categories. The live weights add up to 84, so 60 channels give 7, 5, 5, 5, 10 and so
// on, 56 in all; the first four categories get one more.
std::vector<int> repartir(int total, std::span<const DefCategoria> defs) {
  std::int64_t peso = 0;
  for (const auto& d : defs) peso += d.peso;
  std::vector<int> n;
  int hecho = 0;
  for (const auto& d : defs) {
    // Multiplied in 64 bits, so that a large catalogue does not overflow an int.
    n.push_back(static_cast<int>(std::int64_t{total} * d.peso / peso));
    hecho += n.back();
  }
  // Rounding down loses less than one entry per category, so this ends before a second round. The
  // counts then add up to exactly `total`.
  for (std::size_t i = 0; hecho < total; i = (i + 1) % n.size(), ++hecho) ++n[i];
  return n;
}

// Out of 100 channels about 50 carry no mark, 30 " HD", 10 " FHD", 5 " SD" and 5 " 4K".
std::string calidad(std::uint64_t h) {
  const unsigned p = h % 100;
  if (p < 50) return "";
  if (p < 80) return " HD";
  if (p < 90) return " FHD";
  if (p < 95) return " SD";
  return " 4K";
}

// A later copy of a channel name (large catalogues repeat the lists): "+1", then "Alt N".
std::string repeticion(std::size_t vuelta) {
  if (vuelta == 0) return "";
  if (vuelta == 1) return " +1";
  return " Alt " + std::to_string(vuelta);
}

// The day's matches of the event channels: the leagues take turns, and each team plays once
// (the teams two leagues share too), so that no two matches name the same sides.
struct Partido {
  const Liga* liga;
  // Indexes into liga->equipos.
  std::size_t a, b;
};
const std::vector<Partido>& partidos_del_dia() {
  // Built once, on first use; initialisation of a local static is thread-safe in C++. The result
  // does not depend on the seed, so all catalogues share these matches.
  static const std::vector<Partido> r = [] {
    std::vector<std::vector<Partido>> por_liga;
    // Shared by all the leagues and compared by text, so the same club in two lists counts once.
    std::set<std::string_view> usados;
    for (const Liga& l : LIGAS) {
      por_liga.emplace_back();
      // The team still waiting for a rival; a plain number, as GCC at -O3 takes an optional's
      // value for unset here.
      constexpr std::size_t NADIE = static_cast<std::size_t>(-1);
      std::size_t libre = NADIE;
      for (std::size_t i = 0; i < l.equipos.size(); ++i) {
        // A taken team is passed over without disturbing the one that is waiting for a rival.
        if (!usados.insert(l.equipos[i]).second) continue;
        if (libre == NADIE) {
          libre = i;
        } else {
          // Pairs the waiting team with this one. In a league with an odd number of free teams the
          // last one gets no match: nine Spanish teams make four.
          por_liga.back().push_back({&l, libre, i});
          libre = NADIE;
        }
      }
    }
    std::vector<Partido> todos;
    // Takes the first match of each league, then the second of each, and so on, skipping leagues
    // that have run out. It ends on the first round that adds nothing. The lists above give 20
    // matches.
    for (std::size_t vuelta = 0;; ++vuelta) {
      const std::size_t antes = todos.size();
      for (const auto& pl : por_liga)
        if (vuelta < pl.size()) todos.push_back(pl[vuelta]);
      if (todos.size() == antes) break;
    }
    return todos;
  }();
  return r;
}

// The k-th channel of the events category: the k-th match of the day at its own time in the
// provider's zone; once every match has its channel, a second signal of each, in FHD.
std::string evento(std::size_t k, const Azar& azar) {
  const auto& ps = partidos_del_dia();
  // With 20 matches, channel 23 is match 3 again, marked "FHD".
  const std::size_t m = k % ps.size();
  const Partido& p = ps[m];
  // Hashed by the match and not by the channel, so both signals of a match show the same time.
  const std::uint64_t h = azar(Seccion::vivo, m, C_EVENTO);
  // Hours from 10 to 23, and below them minutes in quarters of an hour.
  const int hh = 10 + static_cast<int>((h >> 24) % 14);
  const int mm = 15 * static_cast<int>((h >> 32) % 4);
  return dos(hh) + ":" + dos(mm) + " ◘ " + p.liga->equipos[p.a] + " vs. " + p.liga->equipos[p.b] + " ◘ " +
         p.liga->nombre + (k >= ps.size() ? " ◘ FHD" : "");
}

// Draws the writing oddities of an entry, for any section. Bits that mean something only in
// another section are set all the same and are not read there.
std::uint8_t forma(std::uint64_t h) {
  std::uint8_t f = 0;
  const unsigned p = h % 100;
  // About 75 % write the rating as text with a point, 20 % as a number and 5 % as text with a
  // comma.
  f |= p < 75 ? 0 : p < 95 ? 1 : 2;
  const unsigned q = (h >> 8) % 100;
  // One draw for both picture faults, so an entry has an empty address or a broken one, not both.
  if (q < 4)
    f |= F_SIN_ICONO;
  else if (q < 7)
    f |= F_ICONO_ROTO;
  if ((h >> 16) % 50 == 0) f |= F_ICONO_APARTE;
  if ((h >> 24) % 2) f |= F_NUM_TEXTO;
  if ((h >> 32) % 40 == 0) f |= F_LISTA_SUELTA;
  if ((h >> 40) % 5 == 0) f |= F_SIN_GUIA;
  return f;
}

std::int16_t nota(std::uint64_t h) {
  const unsigned p = h % 100;
  if (p < 5) return -1;
  if (p < 8) return 0;
  return static_cast<std::int16_t>(40 + (h >> 8) % 56);
}

// Keeps ASCII letters, in lower case, and digits, and drops every other byte: "CNN Chile" gives
// "cnnchile", "CL| " gives "cl" and "Chilevisión" gives "chilevisin".
std::string slug(std::string_view nombre) {
  std::string s;
  for (const char c : nombre) {
    if (c >= 'A' && c <= 'Z')
      s += static_cast<char>(c - 'A' + 'a');
    else if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9'))
      s += c;
  }
  return s;
}

}  // namespace

// Everything behind a catalogue. The arrays are indexed by the value of Seccion, and entries[i] of
// a section has the id primer_id + i. Nothing changes once the constructor is done, so copies of a
// catalogue share it and threads read it without a lock. Seasons, plots and people are not stored
// but computed from the hash when asked for.
struct CatalogoXtream::Datos {
  Azar azar;
  std::array<std::vector<CategoriaXtream>, 3> cats;
  // Pointers into the static tables above, parallel to `cats`.
  std::array<std::vector<const DefCategoria*>, 3> defs;
  std::array<std::vector<EntradaXtream>, 3> entradas;
  std::array<std::int64_t, 3> primer_id{};
  std::vector<std::int64_t> primer_episodio;  // per series, and one past the last
  std::vector<std::string> epg_id;            // per channel; empty: no guide

  const std::vector<EntradaXtream>& de(Seccion s) const { return entradas[static_cast<int>(s)]; }

  // One to four seasons, but exactly one for a series whose episodes are written as a bare list,
  // since that list has no season keys.
  int temporadas(std::size_t serie) const {
    const EntradaXtream& e = entradas[2][serie];
    if (e.forma & F_LISTA_SUELTA) return 1;
    return 1 + static_cast<int>(azar(Seccion::series, serie, C_TEMPORADAS) % 4);
  }
  int episodios_en(std::size_t serie, int temporada) const {
    // From 3 to 10 episodes. Multiplying by 64 keeps each pair of series and season on its own
    // hash index, as seasons stay far below 64.
    return 3 + static_cast<int>(azar(Seccion::series, serie * 64 + temporada, C_EPISODIOS) % 8);
  }
  // New releases get 2024 or 2025, other titles 1975 to 2024. The title, the release date and the
  // info answer all take the year from here, so they agree.
  std::int64_t anio(Seccion s, std::size_t i, std::uint32_t categoria) const {
    const std::uint64_t h = azar(s, i, C_ANIO);
    if (s == Seccion::peliculas && categoria == CAT_ESTRENOS) return 2024 + static_cast<std::int64_t>(h % 2);
    return 1975 + static_cast<std::int64_t>(h % 50);
  }
  std::string fecha_estreno(Seccion s, std::size_t i) const {
    // Month and day use higher bits than the year does. Days stop at 28, so each date exists in
    // any month.
    const std::uint64_t h = azar(s, i, C_ANIO) >> 16;
    return std::to_string(anio(s, i, de(s)[i].categoria)) + "-" + dos(1 + static_cast<int>(h % 12)) + "-" +
           dos(1 + static_cast<int>((h >> 8) % 28));
  }
  // `i` only feeds the hash and need not be a valid index: info_serie_json() passes episode ids to
  // get a plot for each episode.
  std::string trama(Seccion s, std::size_t i) const {
    const std::uint64_t h = azar(s, i, C_TRAMA);
    std::string t =
        std::string(elegir(PERSONAJES, h)) + " " + elegir(ACCIONES, h >> 8) + " " + elegir(LUGARES, h >> 16) + ".";
    // A third of the plots carry an HTML line break, so clients meet markup inside a text.
    if ((h >> 24) % 3 == 0) t += "<br />Nada volverá a ser igual.";
    return t;
  }
  std::string elenco(Seccion s, std::size_t i) const {
    const std::uint64_t h = azar(s, i, C_ELENCO);
    return persona(h) + ", " + persona(h >> 20) + ", " + persona(h >> 40);
  }
  // Shares the cast's hash, shifted so that other bits choose the name.
  std::string director(Seccion s, std::size_t i) const { return persona(azar(s, i, C_ELENCO) >> 7); }
  std::string genero(Seccion s, std::size_t i) const {
    return defs[static_cast<int>(s)][entradas[static_cast<int>(s)][i].categoria]->genero;
  }
  // The fields a series has both in the list and in its own answer, from "plot" on.
  void campos_serie(std::string& o, std::size_t i, std::string_view base) const;
};

namespace {

// Writes a picture value as null, an empty text or an address, in that order of precedence.
// `marca` is "s" for series, whose ids overlap the channels'; the picture route tells them apart
// by it.
void agregar_icono(std::string& o, std::string_view base, const EntradaXtream& e, const char* marca = "") {
  if (e.rareza & R_NULOS) {
    o += "null";
    return;
  }
  if (e.forma & F_SIN_ICONO) {
    o += "\"\"";
    return;
  }
  std::string url(base);
  // The extra path step keeps the address out of the picture route, so the server answers it with
  // 404.
  url += (e.forma & F_ICONO_ROTO) ? "/img/rota/" : "/img/";
  url += marca;
  url += std::to_string(e.id);
  url += ".png";
  json_php::texto(o, url);
}

// Writes both rating fields. Null goes first, then "no rating" as an empty text, then the number
// or text form chosen by F_NOTA.
void agregar_nota(std::string& o, const EntradaXtream& e) {
  o += ",\"rating\":";
  if (e.rareza & R_NULOS) {
    o += "null";
  } else if (e.nota < 0) {
    o += "\"\"";
  } else if ((e.forma & F_NOTA) == 1) {
    json_php::decimal(o, e.nota);
  } else {
    o += '"';
    json_php::decimal(o, e.nota, (e.forma & F_NOTA) == 2 ? ',' : '.');
    o += '"';
  }
  o += ",\"rating_5based\":";
  // The rating over 5 is half of the one over 10, rounded up in tenths: 73 gives 37, that is 3.7.
  // It stays a number even when "rating" is null; no rating counts as 0.
  json_php::decimal(o, e.nota < 0 ? 0 : (e.nota + 1) / 2);
}

void agregar_categoria(std::string& o, const CategoriaXtream& c) {
  o += ",\"category_id\":";
  json_php::texto(o, c.id);
  o += ",\"category_ids\":[";
  // Written without quotes, so the same id appears as a text in category_id and as a number in
  // category_ids.
  o += c.id;
  o += ']';
}

}  // namespace

void CatalogoXtream::Datos::campos_serie(std::string& o, std::size_t i, std::string_view base) const {
  // Continues an object the caller has opened: it starts with a comma and leaves the brace open,
  // so the caller can add fields and must close it.
  const auto s = Seccion::series;
  const EntradaXtream& e = entradas[2][i];
  o += ",\"plot\":";
  json_php::texto(o, trama(s, i));
  o += ",\"cast\":";
  json_php::texto(o, elenco(s, i));
  o += ",\"director\":";
  json_php::texto(o, director(s, i));
  o += ",\"genre\":";
  json_php::texto(o, genero(s, i));
  o += ",\"releaseDate\":";
  json_php::texto(o, fecha_estreno(s, i));
  o += ",\"last_modified\":";
  json_php::entero_texto(o, e.anadido);
  agregar_nota(o, e);
  o += ",\"backdrop_path\":[";
  // Without a picture the array stays empty instead of holding an empty text.
  if (!(e.forma & F_SIN_ICONO)) agregar_icono(o, base, e, "s");
  o += "],\"youtube_trailer\":\"\",\"episode_run_time\":\"45\"";
  agregar_categoria(o, cats[2][e.categoria]);
}

CatalogoXtream::CatalogoXtream(const OpcionesCatalogo& op) {
  auto d = std::make_shared<Datos>();
  d->azar = Azar{op.semilla};
  const std::span<const DefCategoria> defs[] = {CATS_VIVO, CATS_PELICULAS, CATS_SERIES};
  for (int s = 0; s < 3; ++s) {
    // Ids are handed out in table order, which keeps `cats` and `defs` parallel.
    int id = PRIMERA_CATEGORIA[s];
    for (const auto& def : defs[s]) {
      d->cats[s].push_back({std::to_string(id++), def.nombre});
      d->defs[s].push_back(&def);
    }
  }
  // A negative count is taken as an empty section.
  const int totales[] = {std::max(op.canales, 0), std::max(op.peliculas, 0), std::max(op.series, 0)};
  // Channels, films and episodes share one run of stream ids, while series are numbered apart from
  // 1. With 60 channels and 120 films, the films are 61 to 180 and the first episode is 181.
  d->primer_id = {1, 1 + totales[0], 1};

  for (int s = 0; s < 3; ++s) {
    const Seccion sec = static_cast<Seccion>(s);
    auto& lista = d->entradas[s];
    lista.reserve(totales[s]);
    // Entries of a category are consecutive, in table order, and their number depends on the
    // section's total.
    const auto cuantos = repartir(totales[s], defs[s]);
    for (std::uint32_t c = 0; c < cuantos.size(); ++c) {
      const DefCategoria& def = defs[s][c];
      for (int k = 0; k < cuantos[c]; ++k) {
        const std::size_t i = lista.size();
        EntradaXtream e;
        // The id follows from the position, which is what lets buscar() find an entry without
        // searching. An entry must not be skipped or reordered after this.
        e.id = d->primer_id[s] + static_cast<std::int64_t>(i);
        e.categoria = c;
        e.forma = forma(d->azar(sec, i, C_FORMA));
        e.rareza = rareza(d->azar(sec, i, C_RAREZA));
        // Spread over 120 million seconds, a little under four years, from a fixed start and not
        // from the clock, so that the catalogue stays reproducible.
        e.anadido = 1'600'000'000 + static_cast<std::int64_t>(d->azar(sec, i, C_ANADIDO) % 120'000'000);
        const std::uint64_t h = d->azar(sec, i, C_NOMBRE);
        std::string guia;  // channels: the guide's id; empty: no guide
        if (def.tipo == Tipo::eventos) {
          e.nombre = evento(static_cast<std::size_t>(k), d->azar);
          // An event has no fixed programme, so the flag agrees with the empty guide id.
          e.forma |= F_SIN_GUIA;
        } else if (sec == Seccion::vivo) {
          // The first three sports channels are one station in three qualities, and they share one
          // guide id.
          if (c == CAT_DEPORTES && k < 3) {
            static constexpr const char* TRES[] = {" HD", " FHD", " 4K"};
            e.nombre = std::string(DEPORTES[0]) + TRES[k];
            guia = "espn.tv";
          } else {
            // Those three used up only the first name of the list, so the fourth channel (k = 3)
            // goes on with name 1, "ESPN 2".
            const std::size_t j = c == CAT_DEPORTES ? static_cast<std::size_t>(k) - 2 : static_cast<std::size_t>(k);
            // When the list runs out it starts over with a mark: with 12 Argentine names, k = 0 is
            // "Telefe", k = 12 "Telefe +1" and k = 24 "Telefe Alt 2".
            const std::string canal = def.lista[j % def.lista.size()] + repeticion(j / def.lista.size());
            e.nombre = def.prefijo + canal + calidad(d->azar(sec, i, C_CALIDAD));
            // The guide id leaves the quality out: "CL| CNN Chile HD" has "cnnchile.cl". A channel
            // without a prefix ends in ".tv", and adult channels get no guide.
            if (def.tipo == Tipo::canales && !(e.forma & F_SIN_GUIA))
              guia = slug(canal) + "." + (def.prefijo[0] ? slug(def.prefijo) : std::string("tv"));
          }
        } else {
          // Not every title of a platform's category carries the platform's mark.
          if (def.tipo == Tipo::adultos || h % 2) e.nombre = def.prefijo;
          e.nombre += titulo(h);
          // A second hash for the trimmings: sequel number, place of the year and suffix. They
          // vary without touching the base title, which comes from `h` alone.
          const std::uint64_t g = d->azar(sec, i, C_NOMBRE2);
          if (g % 29 == 0)
            e.nombre += " 2";
          else if (g % 29 == 1)
            e.nombre += " 3";
          const std::string anio = std::to_string(d->anio(sec, i, c));
          const unsigned p = (g >> 8) % 100;
          const bool al_final = sec == Seccion::peliculas && p < 5;  // "Title 2019", the year last
          // Films carry the year in brackets unless it goes last; about 15 % of the series carry
          // it as well.
          if (sec == Seccion::peliculas ? !al_final : p < 15) e.nombre += " (" + anio + ")";
          if (sec == Seccion::peliculas && c == CAT_4K)
            e.nombre += " 4K";
          else if ((g >> 16) % 100 < 25)
            e.nombre += elegir(SUFIJOS, g >> 24);
          // After the suffix on purpose: a name can read "El faro eterno [LAT] 2019".
          if (al_final) e.nombre += " " + anio;
          e.nota = nota(d->azar(sec, i, C_NOTA));
          // About two titles in five are "mkv".
          e.mkv = d->azar(sec, i, C_EXT) % 5 < 2;
        }
        lista.push_back(std::move(e));
        // Added for each channel, also when empty, so that epg_id keeps the same indexes as the
        // channel list.
        if (sec == Seccion::vivo) d->epg_id.push_back(std::move(guia));
      }
    }
  }

  // Gives each series a run of consecutive episode ids after the last film. Series of 5 and 8
  // episodes starting at 181 give 181, 186 and a final 194.
  std::int64_t siguiente = d->primer_id[1] + totales[1];
  for (std::size_t i = 0; i < d->entradas[2].size(); ++i) {
    d->primer_episodio.push_back(siguiente);
    for (int t = 1, n = d->temporadas(i); t <= n; ++t) siguiente += d->episodios_en(i, t);
  }
  // The end of the last series. It lets buscar_episodio() check the range and also exists when
  // there are no series.
  d->primer_episodio.push_back(siguiente);
  d_ = std::move(d);
}

const std::vector<CategoriaXtream>& CatalogoXtream::categorias(Seccion s) const {
  return d_->cats[static_cast<int>(s)];
}

const std::vector<EntradaXtream>& CatalogoXtream::entradas(Seccion s) const { return d_->de(s); }

const EntradaXtream* CatalogoXtream::buscar(Seccion s, std::int64_t id) const {
  const auto& v = d_->de(s);
  // Plain arithmetic on the id, with both ends checked, so the -1 of an unreadable id gives null.
  // The pointer leads into the shared data and lasts as long as a catalogue holds that data.
  const std::int64_t i = id - d_->primer_id[static_cast<int>(s)];
  if (i < 0 || i >= static_cast<std::int64_t>(v.size())) return nullptr;
  return &v[static_cast<std::size_t>(i)];
}

// Rebuilds the episodes on each call instead of storing them. Ids are counted in the same order of
// seasons as in the constructor, so both must walk temporadas() and episodios_en() alike. An index
// past the end gives an empty list.
std::vector<EpisodioXtream> CatalogoXtream::episodios(std::size_t serie) const {
  std::vector<EpisodioXtream> v;
  if (serie >= d_->entradas[2].size()) return v;
  const EntradaXtream& s = d_->entradas[2][serie];
  const std::uint64_t h = d_->azar(Seccion::series, serie, C_NOMBRE2);
  std::int64_t id = d_->primer_episodio[serie];
  for (int t = 1, nt = d_->temporadas(serie); t <= nt; ++t) {
    for (int n = 1, ne = d_->episodios_en(serie, t); n <= ne; ++n) {
      EpisodioXtream e;
      e.id = id++;
      e.temporada = t;
      e.numero = n;
      e.ext = s.mkv ? "mkv" : "mp4";
      const std::string marca = "S" + dos(t) + "E" + dos(n);
      // The style of the titles is drawn once per series, so all its episodes follow the same
      // pattern.
      switch ((h >> 40) % 4) {
        case 0:
          // The id in the hash gives each episode a title of its own.
          e.titulo = s.nombre + " - " + marca + " - " + titulo(mezclar(h ^ static_cast<std::uint64_t>(e.id)));
          break;
        case 1: e.titulo = s.nombre + " " + marca; break;
        case 2: e.titulo = "Episodio " + std::to_string(n); break;
        default: e.titulo = titulo(mezclar(h ^ static_cast<std::uint64_t>(e.id))); break;
      }
      v.push_back(std::move(e));
    }
  }
  return v;
}

std::optional<EpisodioXtream> CatalogoXtream::buscar_episodio(std::int64_t id) const {
  const auto& p = d_->primer_episodio;
  // With no series the list holds only its end mark, and there is nothing to find.
  if (p.size() < 2 || id < p.front() || id >= p.back()) return std::nullopt;
  // The last series that starts at or before the id. With starts 181, 186 and 194, id 190 makes
  // upper_bound point at 194, and one step back is series 1.
  const std::size_t serie = static_cast<std::size_t>(std::upper_bound(p.begin(), p.end(), id) - p.begin() - 1);
  for (auto& e : episodios(serie))
    if (e.id == id) return e;
  return std::nullopt;
}

std::string CatalogoXtream::lista_json(std::string_view accion, std::string_view base, std::string_view categoria,
                                       bool con_claves) const {
  const Datos& d = *d_;
  Seccion s;
  bool cats;
  // The action fixes the section, and its name tells categories from entries. An empty result
  // means an unknown action, which callers can tell from the empty list "[]".
  if (accion == "get_live_categories" || accion == "get_live_streams")
    s = Seccion::vivo;
  else if (accion == "get_vod_categories" || accion == "get_vod_streams")
    s = Seccion::peliculas;
  else if (accion == "get_series_categories" || accion == "get_series")
    s = Seccion::series;
  else
    return {};
  cats = accion.find("categories") != std::string_view::npos;
  const int si = static_cast<int>(s);

  std::string o;
  o += '[';
  if (cats) {
    for (std::size_t c = 0; c < d.cats[si].size(); ++c) {
      if (c) o += ',';
      o += "{\"category_id\":";
      json_php::texto(o, d.cats[si][c].id);
      o += ",\"category_name\":";
      json_php::texto(o, d.cats[si][c].nombre);
      o += ",\"parent_id\":0}";
    }
    o += ']';
    return o;
  }

  // The category id is turned into an index once, so the loop compares plain numbers.
  std::optional<std::uint32_t> filtro;
  if (!categoria.empty()) {
    for (std::uint32_t c = 0; c < d.cats[si].size(); ++c)
      if (d.cats[si][c].id == categoria) filtro = c;
    // An unknown category is an empty list, also when `con_claves` asks for a map.
    if (!filtro) return "[]";
  }
  const auto id = [](std::string& o, const EntradaXtream& e) {
    if (e.rareza & R_ID_TEXTO)
      json_php::entero_texto(o, e.id);
    else
      json_php::entero(o, e.id);
  };
  const auto agregado = [](std::string& o, const EntradaXtream& e) {
    // The field is left out altogether, not written as null.
    if (e.rareza & R_NULOS) return;
    o += ",\"added\":";
    json_php::entero_texto(o, e.anadido);
  };
  // Replaces the bracket written above; the end of the function closes with the matching one.
  if (con_claves) o[0] = '{';
  const auto& v = d.entradas[si];
  // An estimate per entry that saves repeated growth on large catalogues; a longer text still
  // fits, as the string grows when needed.
  o.reserve(filtro ? 4096 : v.size() * (s == Seccion::series ? 560 : 340));
  bool primero = true;
  for (std::size_t i = 0; i < v.size(); ++i) {
    const EntradaXtream& e = v[i];
    if (filtro && e.categoria != *filtro) continue;
    if (!primero) o += ',';
    if (con_claves) {
      // The key is the index in the whole section, so a filtered map does not start at "0". With
      // 60 channels the first category holds indexes 0 to 7, and the second one's map starts at
      // "8", with "num" 9.
      json_php::entero_texto(o, static_cast<std::int64_t>(i));
      o += ':';
    }
    primero = false;
    o += "{\"num\":";
    json_php::entero(o, static_cast<std::int64_t>(i + 1));
    o += ",\"name\":";
    if (e.rareza & R_LATIN1)
      json_php::texto_latin1(o, e.nombre);
    else
      json_php::texto(o, e.nombre);
    const CategoriaXtream& cat = d.cats[si][e.categoria];
    const bool adulto = d.defs[si][e.categoria]->tipo == Tipo::adultos;
    switch (s) {
      case Seccion::vivo:
        o += ",\"stream_type\":\"live\",\"stream_id\":";
        id(o, e);
        o += ",\"stream_icon\":";
        agregar_icono(o, base, e);
        o += ",\"epg_channel_id\":";
        // A channel without a guide has null here, and epg_corta_json() gives it an empty list.
        if (d.epg_id[i].empty())
          o += "null";
        else
          json_php::texto(o, d.epg_id[i]);
        agregado(o, e);
        o += adulto ? ",\"is_adult\":1" : ",\"is_adult\":0";
        agregar_categoria(o, cat);
        o += ",\"custom_sid\":null,\"tv_archive\":0,\"direct_source\":\"\",\"tv_archive_duration\":0}";
        break;
      case Seccion::peliculas:
        o += ",\"stream_type\":\"movie\",\"stream_id\":";
        id(o, e);
        o += ",\"stream_icon\":";
        agregar_icono(o, base, e);
        agregar_nota(o, e);
        agregado(o, e);
        o += adulto ? ",\"is_adult\":1" : ",\"is_adult\":0";
        agregar_categoria(o, cat);
        o += e.mkv ? ",\"container_extension\":\"mkv\"" : ",\"container_extension\":\"mp4\"";
        o += ",\"custom_sid\":null,\"direct_source\":\"\"}";
        break;
      case Seccion::series:
        o += ",\"series_id\":";
        id(o, e);
        o += ",\"cover\":";
        // These series leave "cover" empty and put the picture in a field that normally belongs to
        // streams.
        if (e.forma & F_ICONO_APARTE) {
          o += "\"\",\"stream_icon\":";
          agregar_icono(o, base, e, "s");
        } else {
          agregar_icono(o, base, e, "s");
        }
        // Adds the rest of the fields but not the closing brace, which follows here.
        d.campos_serie(o, i, base);
        o += '}';
        break;
    }
  }
  o += con_claves ? '}' : ']';
  return o;
}

std::string CatalogoXtream::info_pelicula_json(std::int64_t id, std::string_view base) const {
  const EntradaXtream* e = buscar(Seccion::peliculas, id);
  if (!e) return R"({"info":[],"movie_data":[]})";
  const Datos& d = *d_;
  const auto s = Seccion::peliculas;
  // buscar() has accepted the id, so this index is in range.
  const std::size_t i = static_cast<std::size_t>(id - d.primer_id[1]);
  // Made again from the hash behind the listed name, so it is the bare title without prefix, year
  // or suffix. The full listed name goes into movie_data below.
  const std::string nombre = titulo(d.azar(s, i, C_NOMBRE));
  const std::string trama = d.trama(s, i);
  const std::string elenco = d.elenco(s, i);
  std::string o = "{\"info\":{\"kinopoisk_url\":\"\",\"tmdb_id\":";
  json_php::entero_texto(o, 10000 + static_cast<std::int64_t>(d.azar(s, i, C_ANIO) % 900000));
  o += ",\"name\":";
  json_php::texto(o, nombre);
  o += ",\"o_name\":";
  json_php::texto(o, nombre);
  o += ",\"cover_big\":";
  agregar_icono(o, base, *e);
  o += ",\"movie_image\":";
  agregar_icono(o, base, *e);
  o += ",\"releasedate\":";
  json_php::texto(o, d.fecha_estreno(s, i));
  o += ",\"episode_run_time\":0,\"youtube_trailer\":\"\",\"director\":";
  json_php::texto(o, d.director(s, i));
  o += ",\"actors\":";
  json_php::texto(o, elenco);
  o += ",\"cast\":";
  json_php::texto(o, elenco);
  o += ",\"description\":";
  json_php::texto(o, trama);
  o += ",\"plot\":";
  json_php::texto(o, trama);
  o += ",\"age\":\"\",\"mpaa_rating\":\"\",\"rating_count_kinopoisk\":0,\"country\":";
  // Uses bits of the plot's hash that trama() does not read.
  json_php::texto(o, elegir(PAISES, d.azar(s, i, C_TRAMA) >> 32));
  o += ",\"genre\":";
  json_php::texto(o, d.genero(s, i));
  o += ",\"backdrop_path\":[";
  if (!(e->forma & F_SIN_ICONO)) agregar_icono(o, base, *e);
  o += "],\"duration_secs\":";
  // Taken from the test media, so the announced duration follows the media module and not the
  // catalogue's hash.
  json_php::entero(o, medios::segundos_pelicula());
  o += ",\"duration\":\"" + hms(medios::segundos_pelicula()) + "\"";
  o += ",\"video\":{\"codec_name\":\"h264\",\"width\":320,\"height\":180},"
       "\"audio\":{\"codec_name\":\"aac\",\"channels\":1},\"bitrate\":364";
  agregar_nota(o, *e);
  o += "},\"movie_data\":{\"stream_id\":";
  // A number here even when the list wrote this id as text, so a client has to match both forms.
  json_php::entero(o, e->id);
  o += ",\"name\":";
  json_php::texto(o, e->nombre);
  o += ",\"added\":";
  json_php::entero_texto(o, e->anadido);
  agregar_categoria(o, d.cats[1][e->categoria]);
  o += e->mkv ? ",\"container_extension\":\"mkv\"" : ",\"container_extension\":\"mp4\"";
  o += ",\"custom_sid\":null,\"direct_source\":\"\"}}";
  return o;
}

std::string CatalogoXtream::info_serie_json(std::int64_t id, std::string_view base) const {
  const EntradaXtream* e = buscar(Seccion::series, id);
  if (!e) return R"({"seasons":[],"info":[],"episodes":[]})";
  const Datos& d = *d_;
  const auto s = Seccion::series;
  const std::size_t i = static_cast<std::size_t>(id - d.primer_id[2]);
  // Ordered by season, which the grouping below depends on.
  const auto eps = episodios(i);
  const int nt = d.temporadas(i);
  const std::string estreno = d.fecha_estreno(s, i);

  std::string o = "{\"seasons\":[";
  for (int t = 1; t <= nt; ++t) {
    if (t > 1) o += ',';
    o += "{\"air_date\":";
    json_php::texto(o, estreno);
    o += ",\"episode_count\":";
    json_php::entero(o, d.episodios_en(i, t));
    o += ",\"id\":";
    // Made from the series and the season: season 2 of series 7 is 702. It is not a stream id.
    json_php::entero(o, e->id * 100 + t);
    o += ",\"name\":\"Temporada " + std::to_string(t) + "\",\"overview\":\"\",\"season_number\":";
    json_php::entero(o, t);
    o += ",\"vote_average\":0,\"cover\":";
    agregar_icono(o, base, *e, "s");
    o += ",\"cover_big\":";
    agregar_icono(o, base, *e, "s");
    o += '}';
  }
  o += "],\"info\":{\"name\":";
  json_php::texto(o, e->nombre);
  o += ",\"cover\":";
  agregar_icono(o, base, *e, "s");
  // Goes on inside the open "info" object, which the next line closes.
  d.campos_serie(o, i, base);
  o += "},\"episodes\":";

  // Two shapes for the episodes: a map from season number to list, {"1":[...],"2":[...]}, or one
  // bare list for a single-season series.
  const bool suelta = e->forma & F_LISTA_SUELTA;
  o += suelta ? '[' : '{';
  // Season whose list is open; 0 means none yet, as seasons start at 1.
  int temporada = 0;
  for (std::size_t k = 0; k < eps.size(); ++k) {
    const EpisodioXtream& ep = eps[k];
    // On a change of season the map closes the previous list and opens the next, so the first
    // episode of each has no comma before it. The bare list opens nothing.
    if (ep.temporada != temporada) {
      if (!suelta) {
        if (temporada) o += "],";
        o += "\"" + std::to_string(ep.temporada) + "\":[";
      } else if (k) {
        o += ',';
      }
      temporada = ep.temporada;
    } else {
      o += ',';
    }
    // A copy of the series entry with the episode's id: the picture keeps the series' oddities
    // (null, empty, broken) but has an address of its own. It takes no "s", as this is a stream
    // id.
    EntradaXtream imagen = *e;
    imagen.id = ep.id;
    // Episode ids and numbers come as texts or as numbers, as on real panels.
    o += "{\"id\":";
    // The id and the number take opposite forms: one is text where the other is a number.
    if (e->forma & F_NUM_TEXTO)
      json_php::entero(o, ep.id);
    else
      json_php::entero_texto(o, ep.id);
    o += ",\"episode_num\":";
    if (e->forma & F_NUM_TEXTO)
      json_php::entero_texto(o, ep.numero);
    else
      json_php::entero(o, ep.numero);
    o += ",\"title\":";
    json_php::texto(o, ep.titulo);
    o += ",\"container_extension\":";
    json_php::texto(o, ep.ext);
    o += ",\"info\":{\"movie_image\":";
    agregar_icono(o, base, imagen);
    o += ",\"plot\":";
    json_php::texto(o, d.trama(s, static_cast<std::size_t>(ep.id)));
    o += ",\"releasedate\":";
    json_php::texto(o, estreno);
    o += ",\"rating\":7,\"name\":";
    json_php::texto(o, ep.titulo);
    o += ",\"duration_secs\":";
    json_php::entero(o, medios::segundos_pelicula());
    o += ",\"duration\":\"" + hms(medios::segundos_pelicula()) + "\",\"bitrate\":364,\"season\":";
    json_php::entero(o, ep.temporada);
    o += "},\"custom_sid\":\"\",\"added\":";
    json_php::entero_texto(o, e->anadido);
    o += ",\"season\":";
    json_php::entero(o, ep.temporada);
    o += ",\"direct_source\":\"\"}";
  }
  // Closes the last season, if one was opened.
  if (!suelta && temporada) o += ']';
  o += suelta ? ']' : '}';
  o += '}';
  return o;
}

std::string CatalogoXtream::epg_corta_json(std::int64_t id, int limite, std::int64_t ahora) const {
  const Datos& d = *d_;
  const EntradaXtream* e = buscar(Seccion::vivo, id);
  // The 0 is only a placeholder: the next test returns before it is used when there is no such
  // channel.
  const std::size_t i = e ? static_cast<std::size_t>(id - d.primer_id[0]) : 0;
  if (!e || d.epg_id[i].empty()) return "{\"epg_listings\":[]}";
  // A limit of zero or less means the usual 4, and at most 48 programmes, two days, are given.
  if (limite <= 0) limite = 4;
  limite = std::min(limite, 48);
  // Start of the current hour in UTC: 7300 gives 7200. The first programme is therefore the one on
  // air now.
  const std::int64_t hora = ahora - ahora % 3600;
  std::string o = "{\"epg_listings\":[";
  for (int k = 0; k < limite; ++k) {
    const std::int64_t ini = hora + 3600 * k;
    // Hashed by channel and absolute hour, not by position, so the next programme of one answer is
    // the current one an hour later. The factor is larger than today's count of hours since the
    // epoch, which keeps channels apart.
    const std::uint64_t h = d.azar(Seccion::vivo, i * 1'000'003 + static_cast<std::uint64_t>(ini / 3600), C_PROGRAMA);
    const std::string titulo_prog = elegir(PROGRAMAS, h);
    const std::string desc = "Emisión de " + titulo_prog + " en " + e->nombre + ".";
    if (k) o += ',';
    o += "{\"id\":";
    // Seven digits in every case, from 1,000,000 to 9,999,999.
    json_php::entero_texto(o, static_cast<std::int64_t>(h % 9'000'000) + 1'000'000);
    o += ",\"epg_id\":\"1\",\"title\":";
    json_php::texto(o, texto::codificar_base64(titulo_prog));
    o += ",\"lang\":\"es\",\"start\":";
    json_php::texto(o, json_php::fecha_hora(ini));
    o += ",\"end\":";
    json_php::texto(o, json_php::fecha_hora(ini + 3600));
    o += ",\"description\":";
    json_php::texto(o, texto::codificar_base64(desc));
    o += ",\"channel_id\":";
    json_php::texto(o, d.epg_id[i]);
    o += ",\"start_timestamp\":";
    json_php::entero_texto(o, ini);
    o += ",\"stop_timestamp\":";
    json_php::entero_texto(o, ini + 3600);
    o += '}';
  }
  o += "]}";
  return o;
}

}  // namespace fakes
