/*
 * Decides which sport a text belongs to by looking for whole keywords in it, and holds the tables
 * behind that choice. A text is lower-cased once and tried against the rows; deporte_evento chains
 * this test with the football words and a team lookup supplied by the caller, in a fixed order
 * where the first answer wins. The tables are function-local statics, built on first use and
 * handed out as const, so pointers and references into them stay valid while the program runs. The
 * builder of guide entries and the plain search over them are here too.
 */
#include "deportes/deportes.h"

#include <algorithm>

#include "texto/regex.h"
#include "texto/unicode.h"

namespace deportes {
namespace {

// Upper-case letters are not in the set and so act as separators, which is why the text has to be
// lower-cased before it is tested.
bool letra_de_palabra(char32_t c) {
  return (c >= U'a' && c <= U'z') || (c >= U'0' && c <= U'9') || c == U'á' || c == U'é' || c == U'í' ||
         c == U'ó' || c == U'ú' || c == U'ñ';
}

// The code point that ends right before byte `i`.
char32_t anterior(std::string_view s, std::size_t i) {
  // UTF-8 continuation bytes have the form 10xxxxxx, so going back over them and then one byte
  // more lands on the lead byte. Otherwise the last byte of «ñ» would be read as a character of
  // its own. The caller checks that `i` is above 0.
  std::size_t j = i;
  while (j > 0 && (static_cast<unsigned char>(s[j - 1]) & 0xC0) == 0x80) --j;
  if (j > 0) --j;
  return texto::siguiente(s, j);
}

bool calza_minusculas(std::string_view t, const std::vector<std::string>& claves) {
  for (const auto& clave : claves) {
    // The table's "box " is sought as "box"; the whole-word test does the rest. A key that is
    // empty once trimmed would be found at any position, hence the skip.
    const std::string_view k = texto::recortar(clave);
    if (k.empty()) continue;
    // A hit inside a longer word does not end the search for that key: in "laliga y liga" the key
    // "liga" is refused at byte 2, where an "a" precedes it, and accepted at byte 9.
    for (std::size_t p = t.find(k); p != std::string_view::npos; p = t.find(k, p + 1)) {
      if (p > 0 && letra_de_palabra(anterior(t, p))) continue;
      std::size_t fin = p + k.size();
      if (fin < t.size() && letra_de_palabra(texto::siguiente(t, fin))) continue;
      return true;
    }
  }
  return false;
}

}  // namespace

const std::vector<Deporte>& DEPORTES() {
  static const std::vector<Deporte> d{
      {"futbol", "Fútbol", "\u26BD"},         {"basquetbol", "Básquetbol", "\U0001F3C0"},
      {"tenis", "Tenis", "\U0001F3BE"},       {"beisbol", "Béisbol", "\u26BE"},
      {"americano", "Fútbol americano", "\U0001F3C8"}, {"hockey", "Hockey", "\U0001F3D2"},
      {"motor", "Motor", "\U0001F3CE"},       {"combate", "Combate", "\U0001F94A"},
      {"otros", "Otros", "\U0001F3C5"},
  };
  return d;
}

const Deporte* deporte(std::string_view clave) {
  for (const auto& d : DEPORTES())
    if (d.clave == clave) return &d;
  return nullptr;
}

// Row order matters because clasificar stops at the first row with a hit: "Gran Premio de
// ciclismo" gives "motor", since "gran premio" stands in an earlier row than "ciclismo". Keys must
// be lower case, and accented and plain spellings need separate keys, as lower-casing keeps
// accents.
const std::vector<FilaClaves>& filas_claves() {
  static const std::vector<FilaClaves> filas{
      {{"nba", "wnba", "euroliga", "basquet", "básquet", "basket", "acb", "lnb", "fiba", "basketball", "basquetbol",
        "básquetbol", "baloncesto", "euroleague", "eurocup", "liga endesa", "ncaab", "college basketball",
        "ncaa basketball", "march madness", "nbl"},
       "basquetbol"},
      {{"atp", "wta", "tenis", "tennis", "roland", "wimbledon", "us open", "davis", "billie jean", "m1000", "m500",
        "m250", "masters 1000", "wta 1000", "wta 500", "challenger", "itf", "laver cup", "united cup",
        "australian open", "abierto de australia", "french open"},
       "tenis"},
      {{"mlb", "beisbol", "béisbol", "baseball", "serie del caribe", "lmp", "lidom", "liga mexicana del pacífico",
        "liga mexicana del pacifico", "lvbp", "kbo", "npb", "lbprc", "softball", "sóftbol", "roberto clemente"},
       "beisbol"},
      {{"nfl", "ncaa football", "college football", "futbol americano", "fútbol americano", "american football", "cfl",
        "ncaaf", "ncaa fbs", "ncaa fcs", "ufl"},
       "americano"},
      {{"nhl", "hockey"}, "hockey"},
      {{"f1", "formula", "fórmula", "motogp", "nascar", "indycar", "rally", "dakar", "grand prix", "gran premio"},
       "motor"},
      {{"ufc", "boxeo", "box ", "mma", "pelea", "wwe", "lucha", "wrestling", "fighting", "lfa", "bellator", "pfl",
        "kickboxing", "one championship"},
       "combate"},
      {{"voleibol", "vóleibol", "volley", "rugby", "golf", "pga", "ciclismo", "tour de", "balonmano", "handball",
        "atletismo", "natación", "padel", "pádel", "esports", "hípica", "hipica", "turf", "breeders",
        "carreras de caballos", "dp world tour", "liv golf", "lpga", "iwf", "halterofilia", "squash", "urba", "top 14",
        "six nations", "seis naciones", "super rugby", "cricket", "darts", "dardos", "snooker", "billar", "vóley",
        "voley", "polo", "triatlón", "triathlon", "surf", "esquí", "ski"},
       "otros"},
  };
  return filas;
}

// Many of these words also occur in other sports, so deporte_evento tries the league against the
// rows first: "Copa Davis" is tennis through "davis" before "copa" can make it football.
const std::vector<std::string>& claves_futbol() {
  static const std::vector<std::string> f{
      "liga",         "laliga",   "league",    "copa",      "cup",        "coupe",         "coppa",    "taça",
      "taca",         "fc",       "cf",        "sc",        "club",       "united",        "city",     "real",
      "atletico",     "atlético", "sporting",  "deportivo", "primera",    "segunda",       "serie",    "division",
      "división",     "bundesliga", "ligue",   "eredivisie", "premier",   "championship",  "soccer",   "futbol",
      "fútbol",       "amistoso", "friendly",  "eliminatorias", "mundial", "libertadores", "sudamericana",
      "concacaf",     "conmebol", "uefa",      "fifa",      "brasileirao", "brasileirão",  "mls",      "femenil",
      "expansion",    "expansión", "superliga",
  };
  return f;
}

bool calza(std::string_view texto, const std::vector<std::string>& claves) {
  return calza_minusculas(texto::minusculas(texto), claves);
}

std::optional<std::string> clasificar(std::string_view competencia, std::optional<std::string> defecto) {
  const std::string t = texto::minusculas(competencia);
  for (const auto& fila : filas_claves())
    if (calza_minusculas(t, fila.claves)) return fila.deporte;
  return defecto;
}

std::optional<std::string> deporte_por_equipos(std::string_view titulo, const DeporteDe& deporte_de) {
  // Blanks are required on both sides of the separator, so the hyphen of "Al-Hilal" does not split
  // a name. A title such as "A vs. B - Final" gives three parts and therefore no answer.
  static const texto::Regex sep(R"(\s+(?:vs\.?|v\.?|x|-)\s+)", texto::ignorar_mayusculas);
  std::vector<std::string> lados;
  for (const auto& p : sep.dividir(titulo))
    if (const auto r = texto::recortar(p); !r.empty()) lados.emplace_back(r);
  if (lados.size() != 2 || !deporte_de) return std::nullopt;
  // Holds the distinct sports found. A side without a known sport adds nothing, so one known side
  // decides, while two sides of different sports leave two values and give none.
  std::vector<std::string> vistos;
  for (const auto& l : lados) {
    auto d = deporte_de(l);
    if (!d) continue;
    if (*d == "seleccion") d = "futbol";
    if (std::find(vistos.begin(), vistos.end(), *d) == vistos.end()) vistos.push_back(*d);
  }
  if (vistos.size() == 1) return vistos[0];
  return std::nullopt;
}

std::string deporte_evento(std::string_view liga, std::string_view cat, std::string_view titulo,
                           const DeporteDe& deporte_de) {
  // Passing nullopt as the default makes a miss visible; with the default argument every miss
  // would come back as football and the later steps would never run.
  if (auto d = clasificar(liga, std::nullopt)) return *d;
  if (auto d = clasificar(cat, std::nullopt)) return *d;
  if (calza(liga, claves_futbol())) return "futbol";
  if (auto d = deporte_por_equipos(titulo, deporte_de)) return *d;
  if (auto d = clasificar(titulo, std::nullopt)) return *d;
  return calza(titulo, claves_futbol()) ? "futbol" : "otros";
}

EntradaGuia entrada_guia(std::string hora, std::string evento, std::string competencia, std::string deporte,
                     std::string plataforma, const cartelera::Canales& enlaces, Extra extra) {
  // The fields are filled by position, and the struct has the platform before the sport while the
  // parameters have them the other way round. Both are strings, so a mix-up would compile.
  return EntradaGuia{std::move(hora),       std::move(evento), std::move(competencia),
                     std::move(plataforma), std::move(deporte), enlaces,
                     std::move(extra.torneo), std::move(extra.cancha)};
}

std::vector<const EntradaGuia*> buscar(const std::vector<EntradaGuia>& entradas, std::string_view texto,
                                       std::string_view deporte_) {
  // The result points into `entradas`, which must outlive it unchanged. A text that normalises to
  // nothing lets every entry of the chosen sport through.
  const std::string q = cartelera::norm(texto);
  std::vector<const EntradaGuia*> r;
  for (const auto& e : entradas) {
    if (!deporte_.empty() && e.deporte != deporte_) continue;
    if (!q.empty()) {
      // An entry whose sport is empty or not one of the keys is searched under the name "Otros".
      const Deporte* d = deporte(e.deporte);
      const std::string_view nombre = d ? d->nombre : std::string_view("Otros");
      std::string t = e.evento;
      t.append(" ").append(e.competencia).append(" ").append(nombre);
      if (cartelera::norm(t).find(q) == std::string::npos) continue;
    }
    r.push_back(&e);
  }
  return r;
}

}  // namespace deportes
