/*
 * Matches guide events to catalogue channels by two routes: the platform text and the names of the
 * two teams. Channel lists are first turned into indexes, one keyed by base name and one holding
 * the word set of each event channel, and both store pointers into the caller's list. A lookup
 * normalises its text, widens it with the alias tables and gathers those pointers. The tables sit
 * behind one shared published version: aplicar_reglas prepares a new one apart and publishes it,
 * while a lookup works from the version it took at its start.
 */
#include "deportes/cartelera_canales.h"

#include <algorithm>
#include <utility>

#include <nlohmann/json.hpp>

#include "deportes/cartelera.h"
#include "deportes/publicado.h"
#include "texto/regex.h"
#include "texto/unicode.h"

namespace cartelera {
namespace {

// Both sides are compared as they stand with texts that went through norm, and nothing normalises
// these literals, so a new entry must be typed in normalised form or it will not match.
TablasAlias tablas_de_fabrica() {
  TablasAlias t;
  // The platform's own name is searched in any case, so a list names only the further keys.
  t.ALIAS = {
      {"dsports", {"dsports 1"}},
      {"espn", {"espn 1"}},
      {"tyc sports internacional", {"tyc sports inter", "tyc sports"}},
  };
  // Each value is a single word because it is looked up in a set of single words: "sudafrica"
  // gives "africa", which a name such as "South Africa" contains. A short value like "st" works
  // too, since the channel's word set has no minimum length.
  t.ALIAS_EQ = {
      // Cities and clubs.
      {"internazionale", "inter"}, {"munchen", "bayern"}, {"psg", "paris"}, {"saint", "st"},
      {"paranaense", "athletico"}, {"niza", "nice"}, {"marsella", "marseille"}, {"napoles", "napoli"},
      {"oporto", "porto"}, {"basilea", "basel"}, {"brujas", "brugge"}, {"copenhague", "copenhagen"},
      {"colonia", "koln"}, {"friburgo", "freiburg"}, {"hamburgo", "hamburg"}, {"praga", "prague"},
      {"atenas", "athens"}, {"estrasburgo", "strasbourg"}, {"burdeos", "bordeaux"}, {"augsburgo", "augsburg"},
      {"wolfsburgo", "wolfsburg"}, {"francfort", "frankfurt"}, {"maguncia", "mainz"}, {"belgrado", "belgrade"},
      {"salzburgo", "salzburg"}, {"lisboa", "lisbon"}, {"tolosa", "toulouse"},
      // Countries.
      {"alemania", "germany"}, {"francia", "france"}, {"espana", "spain"}, {"inglaterra", "england"},
      {"italia", "italy"}, {"holanda", "netherlands"}, {"belgica", "belgium"}, {"suiza", "switzerland"},
      {"croacia", "croatia"}, {"japon", "japan"}, {"corea", "korea"}, {"argelia", "algeria"},
      {"marruecos", "morocco"}, {"egipto", "egypt"}, {"sudafrica", "africa"}, {"escocia", "scotland"},
      {"gales", "wales"}, {"irlanda", "ireland"}, {"suecia", "sweden"}, {"noruega", "norway"},
      {"dinamarca", "denmark"}, {"polonia", "poland"}, {"turquia", "turkey"}, {"grecia", "greece"},
      {"rusia", "russia"}, {"ucrania", "ukraine"}, {"rumania", "romania"}, {"hungria", "hungary"},
      {"chequia", "czechia"}, {"zimbabue", "zimbabwe"}, {"camerun", "cameroon"}, {"brasil", "brazil"},
      {"islandia", "iceland"}, {"finlandia", "finland"}, {"eslovaquia", "slovakia"}, {"eslovenia", "slovenia"},
      {"tunez", "tunisia"}, {"catar", "qatar"}, {"irak", "iraq"}, {"jordania", "jordan"},
      {"filipinas", "philippines"}, {"tailandia", "thailand"},
  };
  return t;
}

// Built on first use and kept for the whole run, so the reference handed out by BASE() stays valid
// whatever is published later.
const std::shared_ptr<const TablasAlias>& base_compartida() {
  static const auto b = std::make_shared<const TablasAlias>(tablas_de_fabrica());
  return b;
}

// Starts from the built-in tables, so lookups work before any rules have been applied.
deportes::Publicado<TablasAlias>& vigentes() {
  static deportes::Publicado<TablasAlias> v{base_compartida()};
  return v;
}

// The spaces around the slash belong to the separator: "ESPN 2 / Disney+ Premium" splits into
// "ESPN 2" and "Disney+ Premium".
const texto::Regex& re_barra() {
  static const texto::Regex r(R"(\s*/\s*)");
  return r;
}

// Normalised parts of a platform text, empty ones left out.
std::vector<std::string> partes(std::string_view plataforma) {
  std::vector<std::string> r;
  for (const auto& p : re_barra().dividir(plataforma))
    if (auto n = norm(p); !n.empty()) r.push_back(std::move(n));
  return r;
}

std::vector<std::string> palabras_de(std::string_view normalizado) {
  std::vector<std::string> r;
  for (const auto w : texto::palabras(normalizado)) r.emplace_back(w);
  return r;
}

// Up to MAX_CANALES channels of the given keys, each (by id) once, best first.
Canales elegir(const std::vector<std::string_view>& claves, const IndicePlataforma& idx) {
  std::vector<std::pair<Preferencia, const ItemCatalogo*>> vistos;
  std::unordered_set<std::string_view> ids;
  for (const auto clave : claves) {
    const auto it = idx.find(std::string(clave));
    // A key without channels is an ordinary case, as aliases are tried whether or not the account
    // has them.
    if (it == idx.end()) continue;
    // A channel reached by both a platform name and its alias is kept once, so it cannot take two
    // of the places.
    for (const ItemCatalogo* c : it->second)
      if (ids.insert(c->id()).second) vistos.emplace_back(preferencia(*c), c);
  }
  // Only the preference is compared; channels equal in feed, quality and name stay in the order of
  // the keys that found them.
  std::stable_sort(vistos.begin(), vistos.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  Canales r;
  // The cut comes after the sort, so it keeps the best of all the keys and not the first ones
  // found.
  for (std::size_t i = 0; i < vistos.size() && i < MAX_CANALES; ++i) r.push_back(vistos[i].second);
  return r;
}

bool texto_aceptable(std::string_view t) {
  const auto n = texto::longitud(t);
  return n >= 1 && n <= 60;
}

// The type test must come first: get_ref throws on a value that is not a string.
bool aceptable(const nlohmann::ordered_json& v) { return v.is_string() && texto_aceptable(v.get_ref<const std::string&>()); }

// These two overloads let one template walk both lists of records and lists of pointers. They
// return a reference to the caller's record, never a copy, because the indexes store its address.
const ItemCatalogo& registro(const ItemCatalogo& c) { return c; }
const ItemCatalogo& registro(const ItemCatalogo* c) { return *c; }

template <class Lista>
IndicePlataforma indexar_de(const Lista& items) {
  // Keys are looked up by the listings' platform texts and their aliases (60 characters at
  // most), none a kilobyte long: such a key is never asked for, and kept it would hold a list
  // of long names again for the whole session.
  constexpr std::size_t MAX_CLAVE = 1024;
  IndicePlataforma idx;
  for (const auto& x : items) {
    const ItemCatalogo& c = registro(x);
    // Channels whose names reduce to the same key share one entry, in list order.
    if (std::string k = base_canal(c.nombre()); k.size() <= MAX_CLAVE) idx[std::move(k)].push_back(&c);
  }
  return idx;
}

template <class Lista>
IndiceEventos indexar_eventos_de(const Lista& items, const NombreCategoria& nombre_categoria) {
  IndiceEventos idx;
  for (const auto& x : items) {
    const ItemCatalogo& c = registro(x);
    // The category name is upper-cased before the search, so "Eventos" passes as well.
    if (texto::mayusculas(nombre_categoria(c.categoria())).find("EVENTO") == std::string::npos) continue;
    CanalEvento e{&c, {}};
    const std::string n = norm(c.nombre());
    for (const auto w : texto::palabras(n)) e.palabras.emplace(w);
    idx.push_back(std::move(e));
  }
  return idx;
}

}  // namespace

// Tested against the event's words only, before aliases: "internazionale" still finds channels
// through its alias "inter", although "inter" is listed here.
const std::unordered_set<std::string>& GENERICAS() {
  static const std::unordered_set<std::string> g{
      "ac",  "afc", "athletic", "atletico", "cf",  "city",   "club",     "de",       "del",   "deportes",
      "deportivo", "el", "fc", "femenino", "inter", "la", "las", "los", "racing", "real",
      "sc",  "sporting", "the", "union", "united", "universidad", "vs", "women",
  };
  return g;
}

// The pointer keeps its version alive for as long as the caller holds it, even if another is
// published meanwhile.
std::shared_ptr<const TablasAlias> alias_vigentes() { return vigentes().leer(); }

const TablasAlias& BASE() { return *base_compartida(); }

// Starts from BASE() and not from the current tables, so rules do not pile up: an entry absent
// from the new record is gone, and a record that is not an object brings back the built-in tables.
void aplicar_reglas(const nlohmann::ordered_json& reglas) {
  auto nuevas = std::make_shared<TablasAlias>(BASE());
  if (reglas.is_object()) {
    if (const auto eq = reglas.find("alias_eq"); eq != reglas.end() && eq->is_object()) {
      std::size_t vistas = 0;
      // The counter also advances on rejected entries, which bounds the work and not just the
      // result.
      for (auto it = eq->begin(); it != eq->end() && vistas < 500; ++it, ++vistas) {
        if (!texto_aceptable(it.key()) || !aceptable(it.value())) continue;
        auto k = norm(it.key());
        auto v = norm(it.value().get_ref<const std::string&>());
        // A rule overrides the built-in entry with the same key, and of two keys that normalise
        // alike the later one stays.
        if (!k.empty() && !v.empty()) nuevas->ALIAS_EQ[std::move(k)] = std::move(v);
      }
    }
    if (const auto al = reglas.find("alias"); al != reglas.end() && al->is_object()) {
      std::size_t vistas = 0;
      for (auto it = al->begin(); it != al->end() && vistas < 500; ++it, ++vistas) {
        const auto& v = it.value();
        auto k = texto_aceptable(it.key()) ? norm(it.key()) : std::string();
        if (k.empty() || !v.is_array() || v.empty() || v.size() > 10) continue;
        std::vector<std::string> lista;
        // The first bad text ends the loop and leaves lista shorter than v, which drops the whole
        // entry below: with three texts and a bad second one, 1 is not 3.
        for (const auto& e : v) {
          if (!aceptable(e)) break;
          auto n = norm(e.get_ref<const std::string&>());
          if (n.empty()) break;
          lista.push_back(std::move(n));
        }
        if (lista.size() == v.size()) nuevas->ALIAS[std::move(k)] = std::move(lista);
      }
    }
  }
  // Published once, after all entries are in, so no reader meets half-filled tables.
  vigentes().publicar(std::move(nuevas));
}

std::vector<std::string> palabras_texto(std::string_view texto) {
  std::vector<std::string> r;
  const std::string n = norm(texto);
  for (const auto w : texto::palabras(n))
    if (w.size() >= 3) r.emplace_back(w);
  return r;
}

// Lower sorts first and fields count in order: a Chilean channel without HD, {0, 2}, goes ahead of
// another feed in FHD, {1, 0}.
Preferencia preferencia(const ItemCatalogo& canal) {
  std::string n = texto::mayusculas(canal.nombre());
  const int feed = n.find("(CHI)") != std::string::npos || n.starts_with("CHI") ? 0 : 1;
  // "FHD" contains "HD", so it has to be tested first.
  const int calidad = n.find("FHD") != std::string::npos ? 0 : n.find("HD") != std::string::npos ? 1 : 2;
  return {feed, calidad, std::move(n)};
}

IndicePlataforma indexar(const std::vector<ItemCatalogo>& items) { return indexar_de(items); }
IndicePlataforma indexar(const Canales& items) { return indexar_de(items); }

IndiceEventos indexar_eventos(const std::vector<ItemCatalogo>& items, const NombreCategoria& nombre_categoria) {
  return indexar_eventos_de(items, nombre_categoria);
}
IndiceEventos indexar_eventos(const Canales& items, const NombreCategoria& nombre_categoria) {
  return indexar_eventos_de(items, nombre_categoria);
}

// For "Real Madrid vs. Niza (ida)" the bracketed note goes, the sides give "madrid" ("real" is
// generic) and "niza", and a channel whose words include "madrid" and "nice" matches through the
// alias.
Canales eventos_para(std::string_view evento, const IndiceEventos& idx_ev) {
  static const texto::Regex parentesis(R"(\(.*?\))");
  // White space is required on both sides, so "vs" inside a word does not split the text.
  static const texto::Regex vs(R"(\s+vs\.?\s+)", texto::ignorar_mayusculas);
  const auto lados = vs.dividir(parentesis.sustituir(evento, ""));
  // Without exactly two sides there are no two teams to look for.
  if (lados.size() != 2) return {};
  std::array<std::vector<std::string>, 2> claves;
  for (std::size_t i = 0; i < 2; ++i) {
    auto todas = palabras_texto(lados[i]);
    for (const auto& w : todas)
      if (!GENERICAS().contains(w)) claves[i].push_back(w);
    // A side made of generic words alone, such as "Racing", falls back to all its words rather
    // than becoming unsearchable.
    if (claves[i].empty()) claves[i] = std::move(todas);
    if (claves[i].empty()) return {};
  }
  const auto tablas = alias_vigentes();
  // One word of the side is enough, either as written or through its alias.
  const auto nombra = [&](const std::vector<std::string>& lado, const std::unordered_set<std::string>& palabras) {
    return std::any_of(lado.begin(), lado.end(), [&](const std::string& x) {
      if (palabras.contains(x)) return true;
      const auto eq = tablas->ALIAS_EQ.find(x);
      return eq != tablas->ALIAS_EQ.end() && palabras.contains(eq->second);
    });
  };
  Canales r;
  for (const auto& e : idx_ev)
    if (nombra(claves[0], e.palabras) && nombra(claves[1], e.palabras)) r.push_back(e.canal);
  return r;
}

// "ESPN / TyC Sports Internacional" searches "espn", "espn 1", "tyc sports internacional", "tyc
// sports inter" and "tyc sports", then ranks all the finds together.
Canales canales_para(std::string_view plataforma, const IndicePlataforma& idx) {
  const auto tablas = alias_vigentes();
  const auto ps = partes(plataforma);
  // These views point into ps and into the table version held by tablas; both must stay alive and
  // unchanged until elegir returns.
  std::vector<std::string_view> claves;
  for (const auto& p : ps) {
    claves.push_back(p);
    if (const auto a = tablas->ALIAS.find(p); a != tablas->ALIAS.end())
      for (const auto& k : a->second) claves.push_back(k);
  }
  return elegir(claves, idx);
}

// "hbo" counts as a word anywhere in a part, but "max" only when it is the whole part, so "TNT
// Sports en Max" does not qualify.
bool es_hbo_max(std::string_view plataforma) {
  for (const auto& p : partes(plataforma)) {
    const auto ws = palabras_de(p);
    if (std::find(ws.begin(), ws.end(), "hbo") != ws.end() || (ws.size() == 1 && ws[0] == "max")) return true;
  }
  return false;
}

Canales alternativas_max(std::string_view plataforma, const IndicePlataforma& idx) {
  if (!es_hbo_max(plataforma)) return {};
  // The platform text only opens the gate; the keys searched are fixed and must equal what
  // base_canal yields for those channels.
  return elegir({CANALES_MAX.begin(), CANALES_MAX.end()}, idx);
}

}  // namespace cartelera
