// Which sources apply to an account channel, which channel of a source file it is, and the
// lookup of now and next that ties the sources together.
#include <algorithm>
#include <cctype>
#include <cmath>
#include <unordered_map>

#include "catalogo/busqueda.h"
#include "deportes/cartelera.h"
#include "deportes/epg_web.h"
#include "deportes/hora_chile.h"
#include "plataforma/reloj.h"
#include "texto/regex.h"
#include "texto/unicode.h"

namespace epg_web {
namespace {

struct Tablas {
  std::set<std::string, std::less<>> params{"4k",  "canal", "chile", "de",    "del", "fhd",           "hd",  "hdtv",
                                            "hq",  "latam", "latino", "latinoamerica", "ott", "qhd", "sd", "uhd"};
  std::unordered_map<std::string, std::string> alias{
      {"chv", "chilevision"}, {"t13", "13"}, {"premiun", "premium"}, {"wolrd", "world"}, {"theather", "theater"}};
  // Multi-word spellings need their own table because alias sees one word at a time; the outer
  // spaces restrict a match to whole words.
  std::vector<std::pair<std::string, std::string>> frases{
      {" directv sports ", " dsports "}, {" nat geo ", " national geographic "}, {" warner channel ", " warner "},
      {" warner tv ", " warner "},       {" tvn 24 horas ", " 24 horas "},          {" tnt sport ", " tnt sports "}};
  std::unordered_map<std::string, std::string> codigos_pais{
      {"chi", "cl"}, {"cl", "cl"},  {"chl", "cl"}, {"arg", "ar"}, {"ar", "ar"}, {"col", "co"}, {"co", "co"},
      {"mex", "mx"}, {"mx", "mx"},  {"per", "pe"}, {"pe", "pe"},  {"uru", "uy"}, {"uy", "uy"}, {"urg", "uy"},
      {"bra", "br"}, {"br", "br"},  {"esp", "es"}, {"es", "es"},  {"usa", "us"}, {"us", "us"}, {"ecu", "ec"},
      {"ec", "ec"},  {"bol", "bo"}, {"bo", "bo"},  {"par", "py"}, {"py", "py"}, {"ven", "ve"}, {"ve", "ve"},
      {"cr", "cr"},  {"pan", "pa"}, {"pa", "pa"},  {"uk", "uk"},  {"fr", "fr"}, {"pt", "pt"}, {"ita", "it"}};
  std::unordered_map<std::string, std::string> paises_nombre{
      {"chile", "cl"},  {"argentina", "ar"}, {"bolivia", "bo"}, {"colombia", "co"}, {"mexico", "mx"}, {"peru", "pe"},
      {"uruguay", "uy"}, {"paraguay", "py"}, {"brasil", "br"}, {"ecuador", "ec"}, {"venezuela", "ve"},
      {"espana", "es"}, {"canada", "ca"},    {"usa", "us"},     {"portugal", "pt"}, {"francia", "fr"}};
  texto::Regex paren{R"(\([^)]*\))"};
  texto::Regex pais{R"(\(\s*([A-Za-z]{2,4})\s*\))"};
  // Matches shifts such as "+1h" or "- 2 hrs", whose programme times would not fit the guide's.
  texto::Regex desfase{R"((?i)[-+]\s*\d+\s*h(ra|rs|r|s)?\b)"};
  texto::Regex pref_barra{R"(^\s*([A-Za-z]{2,5})\s*\*?\s*\|)"};
  texto::Regex pref_otro{R"(^\s*([A-Za-z_]{2,8})\s*[•:]\s*)"};
  texto::Regex marca{R"(»\d+«)"};
};

const Tablas& tablas() {
  static const Tablas t;
  return t;
}

std::string minusculas_ascii(std::string_view s) {
  std::string r(s);
  std::transform(r.begin(), r.end(), r.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return r;
}

void reemplazar_todo(std::string& s, std::string_view de, std::string_view a) {
  for (std::size_t i = 0; (i = s.find(de, i)) != std::string::npos; i += a.size()) s.replace(i, de.size(), a);
}

std::optional<std::string> codigo(std::string_view prefijo) {
  const auto& c = tablas().codigos_pais;
  const auto it = c.find(minusculas_ascii(prefijo));
  if (it == c.end()) return std::nullopt;
  return it->second;
}

bool tiene_digito(const std::string& s) { return std::any_of(s.begin(), s.end(), [](unsigned char c) { return std::isdigit(c); }); }

std::int64_t segundos_corregidos(double ahora) { return static_cast<std::int64_t>(std::trunc(hora_chile::corregir(ahora))); }

}  // namespace

// Reduces a name to an unordered set of words: phrases are unified first, then single-word
// aliases, then filler is dropped. A normalised "canal 13 hd" and "t13" both end as {13}.
Claves claves_texto(std::string_view t) {
  const Tablas& tb = tablas();
  std::string s = " " + cartelera::norm(t) + " ";
  for (const auto& [de, a] : tb.frases) reemplazar_todo(s, de, a);
  Claves k;
  for (const auto w : texto::palabras(s)) {
    const auto a = tb.alias.find(std::string(w));
    k.insert(a == tb.alias.end() ? std::string(w) : a->second);
  }
  std::erase_if(k, [&](const std::string& w) { return tb.params.contains(w); });
  // A first channel may be listed with or without its number: {espn, 1} becomes {espn}, while
  // {espn, 2} stays distinct.
  if (k.contains("1") && k.size() >= 2 && (k.contains("espn") || k.contains("dsports") || (k.contains("fox") && k.contains("sports"))))
    k.erase("1");
  return k;
}

// Looks for a country name inside parentheses, in reading order, and stops at the first one found;
// outside them a country word is ignored.
std::optional<std::string> pais_fuente(std::string_view nombre) {
  std::optional<std::string> r;
  tablas().paren.recorrer(nombre, [&](const texto::Coincidencia& m) {
    const std::string n = cartelera::norm(m.grupo());
    for (const auto w : texto::palabras(n)) {
      if (const auto it = tablas().paises_nombre.find(std::string(w)); it != tablas().paises_nombre.end()) {
        r = it->second;
        return false;
      }
    }
    return true;
  });
  return r;
}

// Country evidence is weighed by overwriting: prefix, then code in parentheses, then country name
// in parentheses, with cl when none is found. "AR | ESPN (CHI)" starts as ar and ends as cl.
std::optional<Analisis> analizar(std::string_view nombre) {
  const Tablas& tb = tablas();
  if (cartelera::es_evento(nombre) || tb.desfase.encuentra(nombre)) return std::nullopt;
  std::string n(nombre);
  // Superscript parentheses become plain ones so that the country patterns below can see them.
  reemplazar_todo(n, "\u207D", "(");
  reemplazar_todo(n, "\u207E", ")");
  // Markers go before the prefix match, which is anchored to the start: "»3« CL | ..." would
  // otherwise show no prefix.
  n = tb.marca.sustituir(n, " ");
  std::optional<std::string> prefijo;
  if (const auto m = tb.pref_barra.coincidir(n)) {
    prefijo = std::string(m->grupo(1));
  } else if (const auto o = tb.pref_otro.coincidir(n)) {
    const std::string_view g = o->grupo(1);
    const std::size_t barra = g.rfind('_');
    prefijo = std::string(barra == std::string_view::npos ? g : g.substr(barra + 1));
    // Rewrites to the bar form with just the part after the last underscore: "tv_ar: espn" becomes
    // "ar|espn".
    n = *prefijo + "|" + n.substr(o->fin());
  }
  if (texto::recortar_izq(n).starts_with("\u0299\u0280")) prefijo = "br";
  std::optional<std::string> pais;
  if (prefijo && !prefijo->empty()) pais = codigo(*prefijo);
  tb.pais.recorrer(n, [&](const texto::Coincidencia& m) {
    if (const auto c = codigo(m.grupo(1))) {
      pais = c;
      return false;
    }
    return true;
  });
  if (auto p = pais_fuente(n)) pais = std::move(p);
  Claves k = claves_texto(cartelera::base_canal(n));
  if (k.empty()) return std::nullopt;
  return Analisis{pais.value_or("cl"), std::move(k)};
}

// Compares whole sets with no credit for overlap: {espn} against {espn, 2} gives 0.0, since the
// extra word may mean another channel.
double confianza(const Claves& cuenta, const Claves& fuente) {
  if (cuenta.empty() || fuente.empty()) return 0.0;
  if (cuenta == fuente) return 1.0;
  if (cuenta.size() == 1 && fuente.size() == 1) {
    const std::string& a = *cuenta.begin();
    const std::string& b = *fuente.begin();
    // The near match is for misspelt single words; short words and words with digits are excluded
    // because one character can make them another channel.
    if (a.size() >= 6 && b.size() >= 6 && !tiene_digito(a) && !tiene_digito(b) && busqueda::cerca_en_letras(a, b, 1)) return 0.85;
  }
  return 0.0;
}

// A Chilean channel uses the main file plus any file whose marcas_chile shares a key with it, so
// the key win also reaches CO1. Other countries match by code and skip the main file.
bool aplica(const Fuente& f, const Analisis& c) {
  if (c.pais == "cl")
    return f.principal || std::any_of(c.claves.begin(), c.claves.end(), [&](const std::string& w) { return f.marcas_chile.contains(w); });
  return !f.principal && f.pais == c.pais;
}

std::vector<std::string> mapear_en(std::string_view nombre_cuenta, const std::vector<CanalXmltv>& canales, const Fuente& f) {
  const auto c = analizar(nombre_cuenta);
  if (!c || !aplica(f, *c)) return {};
  double mejor = 0.0;
  std::vector<std::string> ids;
  for (const auto& [cid, nombre] : canales) {
    // Compared with the file's country, not the account channel's: a Chilean win channel is looked
    // up among CO1's Colombian entries. A name without a country is accepted as the file's own.
    if (const auto q = pais_fuente(nombre); q && *q != f.pais) continue;
    // Parenthesised text is removed first, or "ESPN (Peru)" would yield the extra key peru and
    // miss {espn}.
    const double s = confianza(c->claves, claves_texto(tablas().paren.sustituir(nombre, " ")));
    if (s > mejor + 1e-9) {
      // A better score discards the earlier ties: after two ids at 0.85, one at 1.0 is left alone
      // in the list.
      mejor = s;
      ids = {cid};
    } else if (s > 0 && std::fabs(s - mejor) < 1e-9 && std::find(ids.begin(), ids.end(), cid) == ids.end()) {
      ids.push_back(cid);
    }
  }
  return mejor >= UMBRAL ? ids : std::vector<std::string>{};
}

// Uses the main source, so a channel from another country maps to nothing.
std::vector<std::string> mapear_en(std::string_view nombre_cuenta, const std::vector<CanalXmltv>& canales) {
  return mapear_en(nombre_cuenta, canales, FUENTES()[0]);
}

std::optional<std::string> mapear(std::string_view nombre_cuenta, const std::vector<CanalXmltv>& canales) {
  auto ids = mapear_en(nombre_cuenta, canales);
  if (ids.size() != 1) return std::nullopt;
  return std::move(ids[0]);
}

// Tries the applicable sources in turn and loads the next one when the current gives no guide, no
// matching id or no programme still to end. It blocks while a source loads.
std::optional<Consulta> consultar(const std::filesystem::path& carpeta, std::string_view nombre_cuenta, double ahora,
                                  const std::vector<Fuente>& fuentes, Cargador& cargador) {
  if (ahora == 0) ahora = plataforma::segundos_epoca();
  const auto c = analizar(nombre_cuenta);
  if (!c) return std::nullopt;
  std::vector<const Fuente*> candidatas;
  for (const auto& f : fuentes)
    if (aplica(f, *c)) candidatas.push_back(&f);
  for (const Fuente* f : candidatas) {
    const auto g = cargador.cargar(*f, carpeta, ahora);
    if (!g) continue;
    // The loader takes the uncorrected clock for ages and pauses; programme times are compared
    // with the corrected one.
    const std::int64_t ahora_s = segundos_corregidos(ahora);
    std::vector<ProgramaEpg> mejor;
    for (const auto& id : mapear_en(nombre_cuenta, g->canales, *f)) {
      const auto it = g->programas.find(id);
      if (it == g->programas.end()) continue;
      auto v = ventana(it->second, ahora_s);
      // Among tied ids the one with the longest window wins; on equal length the first in the file
      // stays.
      if (v.size() > mejor.size()) mejor = std::move(v);
    }
    if (!mejor.empty()) return Consulta{std::move(mejor), f->etiqueta};
  }
  return std::nullopt;
}

std::optional<Consulta> consultar(const std::filesystem::path& carpeta, std::string_view nombre_cuenta, double ahora) {
  return consultar(carpeta, nombre_cuenta, ahora, FUENTES(), cargador());
}

}  // namespace epg_web
