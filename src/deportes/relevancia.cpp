/*
 * Grades sports events by level, 1 (most relevant) to 4, by matching normalised event texts
 * against phrase tables, and picks the events of the user's own club that deserve a notice. The
 * tables start as built-in lists; `combinar` copies them, merges remote rules into the copy, and
 * `aplicar_reglas` publishes the result whole, so a reader holding a snapshot never sees half an
 * update. Grading goes through `norm` first and then `pal` or a regex, which is why both the
 * tables and the texts must be in normal form. Within a sport the first rule that matches decides,
 * so the order of the checks is part of the behaviour. The notice functions use no tables: they
 * split a title into two sides and compare those with the club's names.
 */
#include "deportes/relevancia.h"

#include <algorithm>

#include <nlohmann/json.hpp>

#include "deportes/hora_chile.h"
#include "deportes/publicado.h"
#include "texto/norma.h"
#include "texto/regex.h"
#include "texto/unicode.h"

namespace relevancia {

using Json = nlohmann::ordered_json;

namespace {

// Keeps the order and drops entries whose normal form is empty, as such a phrase could not match
// in `pal`.
std::vector<std::string> normalizadas(std::vector<std::string> v) {
  std::vector<std::string> r;
  for (const auto& x : v) {
    std::string n = norm(x);
    if (!n.empty()) r.push_back(std::move(n));
  }
  return r;
}

// The keys of each inner map are levels, and `nivel_en` tries them from 1 upwards. Phrases can
// therefore overlap between levels: a text that matches levels 1 and 3 counts as 1.
Tablas incorporadas() {
  Tablas t;
  t.ligas["futbol"] = {
      {1, {"libertadores", "sudamericana", "champions league", "mundial", "club world cup", "mundial de clubes",
           "primera division de chile", "campeonato chileno", "campeonato nacional", "copa chile",
           "supercopa de chile", "chi 1", "copa america", "eliminatorias"}},
      {2, {"liga profesional argentina", "liga profesional", "argentina", "brasileirao", "brasileiro",
           "premier league", "laliga", "la liga", "serie a", "europa league", "bra 1", "arg 1", "eng 1", "esp 1",
           "ita 1"}},
      {3, {"bundesliga", "ligue 1", "liga mx", "mls", "conference league", "primera b", "copa del rey", "fa cup",
           "carabao", "eredivisie", "primeira liga", "ger 1", "fra 1", "mex 1", "usa 1"}}};
  // The empty level 1 list is deliberate room for remote rules; without them, level 1 in
  // basketball comes only from the code in `nivel_deporte`.
  t.ligas["basquetbol"] = {{1, {}},
                           {2, {"liga nacional de basquetbol", "lnb chile", "euroliga final four", "final four"}},
                           {3, {"nba", "euroliga", "fiba", "wnba"}}};
  t.ligas["tenis"] = {
      {1, {"copa davis con chile"}},
      {2, {"atp finals", "wta finals", "nitto atp finals"}},
      {3, {"atp 500", "wta 500", "swiss indoors", "erste bank", "rotterdam", "dubai", "acapulco", "queens", "halle",
           "washington", "beijing", "tokyo", "japan open", "doha", "rio open", "barcelona open", "hamburg",
           "vienna"}},
      {4, {"atp 250", "wta 250", "challenger", "itf"}}};
  t.ligas["otros"] = {{1, {"juegos olimpicos", "juegos panamericanos", "panamericanos", "olimpicos"}},
                      {2, {"super bowl", "world series", "serie mundial", "dakar"}},
                      {3, {"motogp", "nfl", "boxeo de titulo", "mundial de boxeo"}}};
  t.grand_slam = {"australian open", "roland garros", "french open", "wimbledon", "us open", "abierto de australia"};
  t.masters_1000 = {"masters 1000", "indian wells", "miami open", "monte carlo", "madrid open", "mutua madrid",
                    "italian open", "internazionali", "rome", "roma", "canadian open", "national bank open",
                    "rogers cup", "cincinnati", "shanghai", "paris masters", "rolex paris"};
  t.majors_golf = {"masters tournament", "pga championship", "u s open", "us open golf", "open championship",
                   "the open"};
  t.nba_populares = {"lakers", "warriors", "celtics", "knicks", "heat", "bulls",
                     "mavericks", "nets", "76ers", "bucks", "suns"};
  t.clubes_grandes = {"real madrid", "barcelona", "river plate", "boca juniors", "flamengo", "palmeiras",
                      "manchester city", "liverpool", "manchester united", "bayern", "paris saint germain", "psg",
                      "juventus", "milan", "inter", "arsenal", "chelsea", "atletico madrid", "colo colo",
                      "universidad de chile", "universidad catolica", "independiente", "racing club",
                      "san lorenzo", "corinthians", "sao paulo"};
  // Twenty full names (some in two forms), four surnames alone, and the national rugby side.
  t.chilenos = {"alexis sanchez", "arturo vidal", "claudio bravo", "gary medel", "charles aranguiz",
                "eduardo vargas", "ben brereton", "ben brereton diaz", "alejandro tabilo", "nicolas jarry",
                "cristian garin", "marcelo rios", "fernando gonzalez", "nicolas massu", "tomas barrios",
                "tomas barrios vera", "francisca crovetto", "kristel kobrich", "yasmani acosta", "joaquin niemann",
                "jarry", "tabilo", "garin", "niemann", "condores"};
  t.clasicos = {{"colo colo", "universidad de chile"}, {"boca juniors", "river plate"}, {"real madrid", "barcelona"},
                {"universidad catolica", "universidad de chile"}, {"colo colo", "universidad catolica"},
                {"manchester city", "manchester united"}, {"liverpool", "everton"}, {"arsenal", "tottenham"},
                {"flamengo", "fluminense"}, {"flamengo", "palmeiras"}, {"milan", "inter"},
                {"atletico madrid", "real madrid"}, {"independiente", "racing club"},
                {"santiago wanderers", "everton"}, {"cobreloa", "colo colo"}};
  // Normalising here lets the literals above be written freely. `pal` compares bytes, so an entry
  // left out of this pass would miss texts that `norm` has changed.
  for (auto& [dep, niveles] : t.ligas)
    for (auto& [n, l] : niveles) l = normalizadas(std::move(l));
  for (auto* l : {&t.grand_slam, &t.masters_1000, &t.majors_golf, &t.nba_populares, &t.clubes_grandes, &t.chilenos})
    *l = normalizadas(std::move(*l));
  for (auto& [a, b] : t.clasicos) a = norm(a), b = norm(b);
  return t;
}

// A function-local static is initialised once, even with concurrent first callers, and holds a
// copy of the built-in tables. `tablas` thus has a valid snapshot before any rules are applied.
deportes::Publicado<Tablas>& vigentes() {
  static deportes::Publicado<Tablas> p(std::make_shared<const Tablas>(base()));
  return p;
}

// A server text: 1 to 60 code points with a non-empty normal form.
std::optional<std::string> aceptado(const Json& v) {
  if (!v.is_string()) return std::nullopt;
  const auto& s = v.get_ref<const std::string&>();
  const std::size_t n = texto::longitud(s);
  if (n < 1 || n > 60) return std::nullopt;
  // The length limit applies to the text as sent, while the result is its normal form, ready to be
  // compared with table entries.
  std::string r = norm(s);
  if (r.empty()) return std::nullopt;
  return r;
}

// Accepts an integer, or a string holding one with optional blanks, sign and leading zeros, and
// yields it only from 1 to 4. `combinar` passes strings, since object keys are strings. For
// example " +03 " leaves the digits "03", then "3", and gives 3; "12", "-2" and "0" give none.
std::optional<int> nivel_de_clave(const Json& k) {
  // The range is tested as long long before narrowing to int, so a huge number cannot wrap into 1
  // to 4.
  if (k.is_number_integer()) return k.get<long long>() >= 1 && k.get<long long>() <= 4 ? std::optional<int>(k.get<int>()) : std::nullopt;
  if (!k.is_string()) return std::nullopt;
  static const texto::Regex num(R"(\s*[+-]?[0-9]+\s*)");
  const auto& s = k.get_ref<const std::string&>();
  if (!num.completo(s)) return std::nullopt;
  std::string d;
  for (char c : s)
    if (c >= '0' && c <= '9') d += c;
  const bool negativo = s.find('-') != std::string::npos;
  // With only zeros `find_first_not_of` gives npos, and `min` turns that into erasing everything;
  // the empty string then fails the size test below. The digits are never converted as a whole, so
  // a long string cannot overflow.
  d.erase(0, std::min(d.find_first_not_of('0'), d.size()));
  if (negativo || d.size() != 1 || d[0] < '1' || d[0] > '4') return std::nullopt;
  return d[0] - '0';
}

// Erases at most one entry; does nothing when `x` is absent.
void quitar_primera(std::vector<std::string>& l, const std::string& x) {
  if (auto it = std::find(l.begin(), l.end(), x); it != l.end()) l.erase(it);
}

bool es_letra(char c) { return c >= 'a' && c <= 'z'; }
bool es_cifra(char c) { return c >= '0' && c <= '9'; }

// A pattern on normalised text preceded by no letter: "(?<![a-z])" is emulated by consuming
// the start or one non-letter.
// PCRE2 rather than std::regex: compiling a std::regex touches the shared locale cache, which
// races when several threads evaluate at once.
bool tras_no_letra(const std::string& t, const std::string& patron) {
  // The inner group keeps a pattern with alternatives together. Without it, "a|b" would tie the
  // leading condition to "a" only.
  return texto::Regex("(?:^|[^a-z])(?:" + patron + ")").encuentra(t);
}
bool hallado(const std::string& t, const char* patron) { return texto::Regex(patron).encuentra(t); }

}  // namespace

// `es_chile` compares these with normalised text by equality, and they do not pass through `norm`,
// so a new entry must be written in normal form.
const std::vector<std::string> SELECCION_CHILE{"chile", "la roja", "seleccion chilena", "seleccion de chile"};

// Relevance rules are written in lower case: only the lower-case letters fold, and "+" is a
// blank.
std::string norm(std::string_view t) { return texto::norma(t, {.mas_es_plus = false, .tabla_completa = false}); }

const Tablas& base() {
  static const Tablas b = incorporadas();
  return b;
}

std::shared_ptr<const Tablas> tablas() { return vigentes().leer(); }

// Starts from the built-in tables, not from those in force, so applying the same rules twice gives
// the same result and a phrase withdrawn from the rules disappears. The caps on sports, levels and
// entries count rejected items too, which bounds the work on oversized input.
Tablas combinar(const Json& reglas) {
  Tablas t = base();
  static const Json vacio = Json::object();
  // Points either at the static empty object or into `reglas`, so the lookups below need no null
  // check.
  const Json* r = &vacio;
  if (reglas.is_object()) {
    if (auto it = reglas.find("relevancia"); it != reglas.end() && it->is_object()) r = &*it;
  }
  // A level 4 added by earlier rules stays as an empty list; whole tables keep no earlier rules.
  if (auto it = r->find("ligas"); it != r->end() && it->is_object()) {
    int deportes = 0;
    for (auto d = it->begin(); d != it->end() && deportes < 20; ++d, ++deportes) {
      // Rules can only extend sports that already have a table; an unknown key is skipped, not
      // created.
      auto s = t.ligas.find(d.key());
      if (s == t.ligas.end() || !d->is_object()) continue;
      int niveles = 0;
      for (auto n = d->begin(); n != d->end() && niveles < 4; ++n, ++niveles) {
        const auto nivel = nivel_de_clave(Json(n.key()));
        if (!nivel || !n->is_array()) continue;
        std::size_t i = 0;
        for (const auto& x : *n) {
          if (i++ >= 300) break;
          const auto a = aceptado(x);
          if (!a) continue;
          // The phrase leaves every level of the sport before it joins the new one, so a rule can
          // demote as well as promote. Listing "nba" under basketball level 1 takes it out of
          // level 3; were it left there, a demotion would have no effect, because lower numbers
          // are tried first. If the rules name a phrase under two levels, the one read last wins.
          for (auto& [k, l] : s->second) quitar_primera(l, *a);
          s->second[*nivel].push_back(*a);
        }
      }
    }
  }
  const std::pair<const char*, std::vector<std::string>*> listas[] = {
      {"grand_slam", &t.grand_slam},         {"masters_1000", &t.masters_1000},
      {"majors_golf", &t.majors_golf},       {"nba_populares", &t.nba_populares},
      {"clubes_grandes", &t.clubes_grandes}, {"chilenos", &t.chilenos}};
  // These lists only grow: rules can add a phrase but not remove a built-in one, and a phrase
  // already present is not added twice.
  for (const auto& [clave, lista] : listas) {
    auto it = r->find(clave);
    if (it == r->end() || !it->is_array()) continue;
    std::size_t i = 0;
    for (const auto& x : *it) {
      if (i++ >= 500) break;
      const auto a = aceptado(x);
      if (a && std::find(lista->begin(), lista->end(), *a) == lista->end()) lista->push_back(*a);
    }
  }
  if (auto it = r->find("clasicos"); it != r->end() && it->is_array()) {
    std::size_t i = 0;
    for (const auto& x : *it) {
      if (i++ >= 300) break;
      if (!x.is_array() || x.size() != 2) continue;
      const auto a = aceptado(x[0]);
      const auto b = aceptado(x[1]);
      if (!a || !b) continue;
      // A pairing has no order, so both directions are compared: ["everton", "liverpool"] adds
      // nothing because {"liverpool", "everton"} is built in.
      const bool ya = std::any_of(t.clasicos.begin(), t.clasicos.end(), [&](const auto& p) {
        return (p.first == *a && p.second == *b) || (p.first == *b && p.second == *a);
      });
      if (!ya) t.clasicos.emplace_back(*a, *b);
    }
  }
  return t;
}

// The new tables are complete before they are published, so an exception in `combinar` leaves the
// old ones in force. The replaced snapshot lives on until its last reader lets go.
void aplicar_reglas(const Json& reglas) { vigentes().publicar(std::make_shared<const Tablas>(combinar(reglas))); }

// An empty `buscar` is treated like a call without result, which avoids invoking an empty
// std::function; both restore the built-in tables.
void actualizar(const BuscadorReglas& buscar) {
  std::optional<Json> r = buscar ? buscar() : std::nullopt;
  aplicar_reglas(r ? *r : Json::object());
}

// Finds `frase` as whole words: the characters on either side must not be a to z or 0 to 9.
// "inter" is found in "inter vs milan" but not in "internazionali". Both arguments are expected in
// normal form, because any other character, such as a capital or an accented letter, counts as a
// word boundary.
bool pal(std::string_view texto, std::string_view frase) {
  if (frase.empty()) return false;
  // Goes on after an occurrence that fails the boundary test, since a later one may pass: in
  // "semifinal final" the second "final" is the match.
  for (std::size_t p = texto.find(frase); p != std::string_view::npos; p = texto.find(frase, p + 1)) {
    const bool antes = p == 0 || !(es_letra(texto[p - 1]) || es_cifra(texto[p - 1]));
    const std::size_t f = p + frase.size();
    const bool despues = f == texto.size() || !(es_letra(texto[f]) || es_cifra(texto[f]));
    if (antes && despues) return true;
  }
  return false;
}

// Returns the first phrase in list order, not the one that comes first in the text.
std::optional<std::string> alguna(std::string_view texto, const std::vector<std::string>& frases) {
  for (const auto& f : frases)
    if (pal(texto, f)) return f;
  return std::nullopt;
}

// Splits a title into its two sides, or returns an empty vector when it is not a head-to-head.
// "Chile (F) vs. Peru" gives {"Chile", "Peru"}; "A vs B vs C" has three parts and gives none. The
// sides keep their original spelling, so callers normalise them before comparing.
std::vector<std::string> lados(std::string_view evento) {
  static const texto::Regex nota(R"(\([^)\n]*?\))");
  static const texto::Regex sep(R"(\s+vs\.?\s+)", texto::ignorar_mayusculas);
  const std::vector<std::string> partes = sep.dividir(nota.sustituir(evento, ""));
  if (partes.size() != 2) return {};
  auto recortar = [](std::string x) {
    const auto a = x.find_first_not_of(" \t\n\r\f\v");
    if (a == std::string::npos) return std::string();
    return x.substr(a, x.find_last_not_of(" \t\n\r\f\v") - a + 1);
  };
  std::string a = recortar(partes[0]), b = recortar(partes[1]);
  if (a.empty() || b.empty()) return {};
  return {a, b};
}

// Needs the whole side to be a name of the national team, or "chile " followed by a "sub"
// category. "chile sub 20" qualifies, whereas "universidad de chile" does not, which keeps clubs
// with the country in their name out.
bool es_chile(std::string_view lado) {
  const std::string n = norm(lado);
  if (std::find(SELECCION_CHILE.begin(), SELECCION_CHILE.end(), n) != SELECCION_CHILE.end()) return true;
  return n.starts_with("chile ") && (n + " ").find(" sub ") != std::string::npos;
}

// A Chilean country entry is enough; otherwise the text is searched for each known name.
bool deportista_chileno(const Tablas& t, std::string_view txt, const std::vector<std::string>& paises) {
  for (const auto& p : paises)
    if (norm(p) == "chile") return true;
  const std::string n = norm(txt);
  for (const auto& nom : t.chilenos) {
    if (pal(n, nom)) return true;
    const auto b = nom.find(' ');
    // Also tries the form with an initial: "alejandro tabilo" becomes "a tabilo". Single-word
    // entries have no such form.
    if (b != std::string::npos && pal(n, nom.substr(0, 1) + nom.substr(b))) return true;
  }
  return false;
}

// The narrower stages are tested before the final because their names may contain the word:
// "quarter final" would otherwise be read as a final.
Ronda ronda(std::string_view txt) {
  const std::string t = norm(txt);
  if (hallado(t, "semi ?final|semifinal")) return Ronda::semi;
  if (hallado(t, "cuartos|quarter ?final|quarterfinal")) return Ronda::cuartos;
  if (hallado(t, "octavos|round of 16|1 8 de final|fourth round|4th round")) return Ronda::octavos;
  // "semifinal" fails as a letter precedes "final", and the lookahead rejects longer words. That
  // also rejects "finales", hence its separate pattern.
  if (tras_no_letra(t, "finals?(?![a-z])") || hallado(t, R"(\bfinales\b)")) return Ronda::final;
  return Ronda::ninguna;
}

std::string_view motivo_de(Ronda r) {
  switch (r) {
    case Ronda::final: return "final";
    case Ronda::semi: return "semi";
    case Ronda::cuartos: return "cuartos";
    case Ronda::octavos: return "octavos";
    case Ronda::ninguna: break;
  }
  return "";
}

// Reads characters 0 and 1 as hours and 3 and 4 as minutes, without looking at the separator:
// "21:30" gives 21 * 60 + 30 = 1290. A blank may pad a part, so " 9:05" gives 545, but "9:05"
// gives none because its first part is "9:".
std::optional<int> minutos(std::string_view h) {
  auto entero = [](std::string_view p) -> std::optional<int> {
    const auto a = p.find_first_not_of(' ');
    if (a == std::string_view::npos) return std::nullopt;
    p = p.substr(a, p.find_last_not_of(' ') - a + 1);
    bool neg = false;
    if (!p.empty() && (p[0] == '+' || p[0] == '-')) neg = p[0] == '-', p.remove_prefix(1);
    if (p.empty() || !std::all_of(p.begin(), p.end(), [](char c) { return c >= '0' && c <= '9'; }))
      return std::nullopt;
    // Each part has at most two characters, so this cannot overflow.
    int v = 0;
    for (char c : p) v = v * 10 + (c - '0');
    return neg ? -v : v;
  };
  const auto hh = entero(h.substr(0, std::min<std::size_t>(2, h.size())));
  // The size test also protects `substr`, which throws when the start lies beyond the end.
  const auto mm = entero(h.size() > 3 ? h.substr(3, 2) : std::string_view{});
  if (!hh || !mm) return std::nullopt;
  return *hh * 60 + *mm;
}

// Leaves out the event title, so team names there cannot match a competition phrase.
std::string texto(const EventoDeportivo& e) { return norm(e.competencia + " " + e.torneo + " " + e.liga); }

Nivel nivel_deporte(const Tablas& t, const EventoDeportivo& e) {
  const std::string tx = texto(e);
  return nivel_deporte(t, e, tx, ronda(e.ronda + " " + e.competencia + " " + e.evento));
}

// Expects `texto_sv` as `texto` builds it and `ctx_ronda` as the overload above derives it.
// Football, basketball and tennis have their own blocks, each of which returns; other sports share
// the Chilean checks first and then split by `dep`.
Nivel nivel_deporte(const Tablas& t, const EventoDeportivo& e, std::string_view texto_sv, Ronda ctx_ronda) {
  const std::string tx(texto_sv);
  const std::string dep = e.deporte.empty() ? "futbol" : e.deporte;
  const auto ls = lados(e.evento);
  const std::string txt_ev = norm(e.evento + " " + e.competencia);
  const bool chileno = deportista_chileno(t, e.evento, e.paises) || deportista_chileno(t, tx);
  const bool femenino = tras_no_letra(norm(e.evento) + " " + tx, "(femenin[oa]s?|women|feminas?)(?![a-z])");
  const bool lado_chile = std::any_of(ls.begin(), ls.end(), [](const std::string& l) { return es_chile(l); });
  auto nivel_en = [&](const std::string& deporte, std::string_view en, int hasta) {
    // `at` throws for a sport without a table. The four names used here exist in the built-in
    // tables, and `combinar` removes no sport.
    const auto& niveles = t.ligas.at(deporte);
    for (int n = 1; n <= hasta; ++n)
      if (auto it = niveles.find(n); it != niveles.end() && alguna(en, it->second)) return n;
    // Level 4 doubles as "nothing matched".
    return 4;
  };
  auto lista = [&](const std::string& deporte, int n) -> const std::vector<std::string>& {
    // Static so that the returned reference stays valid when the level has no list.
    static const std::vector<std::string> nada;
    const auto& niveles = t.ligas.at(deporte);
    auto it = niveles.find(n);
    return it == niveles.end() ? nada : it->second;
  };
  const bool es_final = ctx_ronda == Ronda::final, es_semi = ctx_ronda == Ronda::semi, es_cuartos = ctx_ronda == Ronda::cuartos;

  if (dep == "futbol") {
    // Only the senior side gets level 1 here. "chile sub 20 vs peru" names an age group and falls
    // through to the league rules, where the cap below still brings it to at least level 2.
    if (lado_chile && !tras_no_letra(txt_ev, R"(sub ?[0-9]+(?![0-9]))")) return {1, "seleccion"};
    int n = nivel_en("futbol", tx, 3);
    // Rescues the late stages of a cup that no list names; a listed cup keeps its own level.
    if (n == 4 && (es_final || es_semi) && alguna(tx, {"copa", "cup", "coupe", "coppa"})) n = 2;
    // Runs after the cup rule, so the final of an unlisted women's cup goes from 4 to 2 and ends
    // at 3. Level 4 is the bottom and stays.
    if (femenino && n < 4 && !lado_chile) ++n;
    if (lado_chile && n > 2) n = 2;
    return {n, "liga"};
  }
  if (dep == "basquetbol") {
    if (lado_chile) return {1, "seleccion"};
    const bool nba = pal(tx, "nba");
    // The stage alone is not enough: a conference final also reads as `Ronda::final`, so the text
    // must name the finals themselves.
    if (nba && es_final && hallado(norm(e.ronda) + tx, "nba finals|finales")) return {1, "final nba"};
    int n = nivel_en("basquetbol", tx, 3);
    if (nba) {
      if (hallado(norm(e.ronda) + " " + tx + " " + e.detalle, "playoff|play off|postemporada|postseason") ||
          alguna(txt_ev, t.nba_populares))
        n = std::min(n, 2);
    }
    return {n, "liga"};
  }
  if (dep == "tenis") {
    // Comes before any tournament rule, so a Chilean player is level 1 even in the smallest event.
    if (chileno) return {1, "chileno"};
    if (alguna(txt_ev + " " + tx, {"copa davis", "davis cup"}) && alguna(txt_ev, SELECCION_CHILE))
      return {1, "davis chile"};
    // The stage sets the level within a slam: final 1, from the fourth round to the semi-final 2,
    // earlier or unnamed rounds 3.
    if (alguna(tx, t.grand_slam)) {
      if (es_final) return {1, "final slam"};
      if (es_semi || es_cuartos || ctx_ronda == Ronda::octavos) return {2, "slam"};
      return {3, "slam"};
    }
    if (alguna(tx, lista("tenis", 2))) return {2, "finals"};
    if (alguna(tx, t.masters_1000)) return {es_semi || es_cuartos || es_final ? 2 : 3, "masters"};
    return {nivel_en("tenis", tx, 4), "torneo"};
  }
  // Reached by sports other than the three above. A Chilean athlete or side outranks whatever the
  // sport's own rules would say.
  if (chileno || pal(txt_ev, "condores") || lado_chile) return {1, "chileno"};
  if (alguna(tx, lista("otros", 1)) && (alguna(txt_ev, SELECCION_CHILE) || pal(txt_ev, "chile")))
    return {1, "olimpico chile"};
  const std::string t_all = txt_ev + " " + norm(e.torneo);
  if (dep == "motor") {
    if (pal(txt_ev + " " + tx, "dakar")) return {2, "dakar"};
    // Must precede the race test, because a title such as "formula 1 practice" satisfies both.
    if (hallado(t_all, "practica|practice|libres|clasificacion|qualifying|shootout|fp ?[0-9]|entrenamiento"))
      return {3, "f1 previa"};
    if (hallado(t_all + " " + tx, "formula 1|f1|grand prix|gran premio")) return {2, "f1 carrera"};
    return alguna(tx, lista("otros", 3)) ? Nivel{3, "motor"} : Nivel{4, "otros"};
  }
  if (dep == "combate") {
    // Exactly three digits mark a numbered card: "ufc 300" is level 2, while "ufc fight night"
    // falls to the tests below.
    if (hallado(t_all, R"(\bufc [0-9]{3}\b)")) return {2, "ufc numerado"};
    if (hallado(t_all, "titulo|title|wbc|wba|ibf|wbo|campeonato mundial")) return {3, "titulo"};
    return t_all.find("ufc") != std::string::npos ? Nivel{3, "ufc"} : Nivel{4, "otros"};
  }
  if (dep == "americano") return pal(t_all, "super bowl") ? Nivel{2, "super bowl"} : Nivel{3, "nfl"};
  if (dep == "beisbol") {
    if (alguna(t_all, {"world series", "serie mundial"})) return {2, "serie mundial"};
    if (hallado(t_all + " " + norm(e.ronda), "playoff|postseason|wild card|division series|championship series"))
      return {3, "mlb playoffs"};
    return {4, "mlb"};
  }
  // Names such as "the open" are too general alone, so the word "golf" must also appear in one of
  // the texts.
  if (alguna(t_all, t.majors_golf) && (t_all + tx).find("golf") != std::string::npos) return {2, "major golf"};
  // Also takes Olympic events without Chile, which the level 1 list of "otros" places at level 1
  // when no branch above has returned.
  return {nivel_en("otros", tx + " " + t_all, 3), "otros"};
}

// Own team and notices.

namespace {

// `nombres` are match phrases in normal form; `nombre` is what the user reads, with its article
// where it has one.
struct Club {
  const char* tema;
  std::vector<std::string> nombres;
  const char* nombre;
};

const std::vector<Club>& clubes() {
  // Order matters, as `mi_equipo` takes the first match: a favourite given only as "universidad"
  // is part of two entries and resolves to "la U".
  static const std::vector<Club> c{
      {"udechile", {"universidad de chile", "u de chile"}, "la U"},
      {"colocolo", {"colo colo"}, "Colo-Colo"},
      {"ucatolica", {"universidad catolica", "u catolica"}, "la UC"},
      {"cobreloa", {"cobreloa"}, "Cobreloa"},
      {"unionespanola", {"union espanola"}, "Unión Española"},
      {"audax", {"audax italiano"}, "Audax Italiano"},
      {"palestino", {"palestino"}, "Palestino"},
      {"realmadrid", {"real madrid"}, "el Real Madrid"},
      {"barcelona", {"fc barcelona", "barcelona"}, "el Barça"},
      {"river", {"river plate"}, "River"},
      {"boca", {"boca juniors"}, "Boca"}};
  return c;
}

}  // namespace

// A favourite name takes precedence over `tema`. It matches when either name contains the other,
// so "club universidad de chile" finds "la U". An unknown favourite becomes its own single name
// and is shown as typed; with no match for `tema` either list or club stays empty, which silences
// the notices.
MiEquipo mi_equipo(std::string_view tema, std::string_view fav_nombre) {
  const std::string n = norm(fav_nombre);
  // An empty string is contained in every name, so without this guard a missing favourite would
  // pick the first club.
  if (!n.empty()) {
    for (const auto& c : clubes())
      for (const auto& x : c.nombres)
        if (x == n || n.find(x) != std::string::npos || x.find(n) != std::string::npos)
          return {c.nombres, std::string(c.nombre)};
    return {{n}, std::string(fav_nombre)};
  }
  for (const auto& c : clubes())
    if (c.tema == tema) return {c.nombres, std::string(c.nombre)};
  return {{}, std::nullopt};
}

// Only titles with two sides can match, and the name must stand as whole words within one of them.
bool es_tu_equipo(std::string_view evento, const std::vector<std::string>& nombres) {
  const auto ls = lados(evento);
  for (const auto& nombre : nombres) {
    const std::string x = norm(nombre);
    for (const auto& l : ls) {
      const std::string lado = norm(l);
      if (!pal(lado, x)) continue;
      // Barcelona SC is a different club that shares the word; a side with "sc" as a separate word
      // is passed over.
      if (x == "barcelona" && (" " + lado + " ").find(" sc ") != std::string::npos) continue;
      return true;
    }
  }
  return false;
}

// Identifies an event in the `avisados` set that `aviso_equipo` consults, so the caller must store
// keys made here. The title counts only up to its first "|"; without one, `npos` takes it whole.
std::string clave_aviso(const EntradaAviso& e) {
  return e.deporte + "|" + e.hora + "|" + norm(std::string_view(e.evento).substr(0, e.evento.find('|')));
}

// Returns the earliest unannounced match of the club that starts within the notice window, or
// null. The pointer refers into `entradas` and is valid only while that vector is unchanged.
const EntradaAviso* aviso_equipo(const std::vector<EntradaAviso>& entradas, const std::vector<std::string>& nombres,
                                 int ahora_min, const std::set<std::string>& avisados) {
  if (nombres.empty()) return nullptr;
  const EntradaAviso* mejor = nullptr;
  int mejor_m = 0;
  for (const auto& e : entradas) {
    if (e.estado == Estado::in || e.estado == Estado::post || !es_tu_equipo(e.evento, nombres)) continue;
    const auto m = minutos(e.hora);
    // Both ends count: for a 21:30 start (1290), minutes 1280 to 1290 qualify and 1279 does not.
    if (!m || *m - ahora_min < 0 || *m - ahora_min > AVISO_ANTES_MIN || avisados.contains(clave_aviso(e))) continue;
    if (!mejor || *m < mejor_m) mejor = &e, mejor_m = *m;
  }
  return mejor;
}

std::string titulo_aviso(std::string_view club, int falta) {
  if (falta <= 0) return "Empieza ahora · juega " + std::string(club);
  return "En " + std::to_string(falta) + " min juega " + std::string(club);
}

// Chooses the club's earliest match of the day that is not over. The result points into
// `entradas`, like that of `aviso_equipo`, but matches in play are accepted here.
const EntradaAviso* aviso_diario_elegir(const std::vector<EntradaAviso>& entradas,
                                        const std::vector<std::string>& nombres, int ahora_min) {
  if (nombres.empty()) return nullptr;
  // Larger than anything `minutos` can return, so an entry without a start time is chosen only
  // when no timed one qualifies.
  constexpr int sin_hora = 1000000;
  const EntradaAviso* mejor = nullptr;
  int mejor_m = 0;
  for (const auto& e : entradas) {
    if (e.estado == Estado::post || !es_tu_equipo(e.evento, nombres)) continue;
    const auto m = minutos(e.hora);
    // With no live state to rely on, a match counts as over once its expected duration has passed.
    // Given a duration of 120 at 20:00 (1200), a start before 18:00 (1080) is dropped.
    if (m && e.estado != Estado::in && *m < ahora_min - hora_chile::duracion_min(e.deporte, e.competencia)) continue;
    const int v = m ? *m : sin_hora;
    if (!mejor || v < mejor_m) mejor = &e, mejor_m = v;
  }
  return mejor;
}

bool debe_avisar_diario(std::string_view hoy_iso, std::string_view ultimo_iso, bool activado, bool hay_club,
                        int hora) {
  // Differing dates limit the notice to one a day, provided the caller records the date after
  // showing it. Both hours are inclusive, so 21:59 still qualifies with `hora` 21.
  return activado && hay_club && ultimo_iso != hoy_iso && AVISO_DIARIO_DESDE <= hora && hora <= AVISO_DIARIO_HASTA;
}

std::string texto_aviso_diario(std::string_view club, std::string_view hora) {
  std::string r = "Hoy juega " + std::string(club);
  if (!hora.empty()) r += " · " + std::string(hora);
  return r;
}

}  // namespace relevancia
