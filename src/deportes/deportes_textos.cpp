/*
 * Turns the raw fields of a scoreboard into the Spanish texts shown to the user: the state of a
 * match, its score line, and the name, logo and abbreviation of each side. estado_es is the
 * centre: it normalizes the server's detail text, settles the states common to all sports, and
 * then words the period by sport. The functions keep no state beyond constant tables, and a value
 * that cannot be read ends as an empty or generic text.
 */
#include <algorithm>
#include <array>
#include <charconv>
#include <cmath>
#include <map>
#include <unordered_set>

#include "deportes/deportes.h"
#include "deportes/json_suelto.h"
#include "texto/regex.h"
#include "texto/unicode.h"

namespace deportes {
namespace {

using suelto::miembro;
using suelto::o_vacio;
using suelto::texto_de;

// Keys are in lower case because estado_es lowers the detail before looking it up; a key with a
// capital would not be found. std::less<> allows the search with a string_view without building a
// string.
const std::map<std::string, std::string, std::less<>>& DETALLE_ES() {
  static const std::map<std::string, std::string, std::less<>> t{
      {"halftime", "Entretiempo"},       {"half time", "Entretiempo"},      {"half-time", "Entretiempo"},
      {"ht", "Entretiempo"},             {"full time", "Final"},            {"full-time", "Final"},
      {"ft", "Final"},                   {"final", "Final"},                {"final/ot", "Final (prórroga)"},
      {"final/so", "Final (penales)"},   {"ft-pens", "Final (penales)"},    {"pens", "Final (penales)"},
      {"aet", "Final (prórroga)"},       {"ft-et", "Final (prórroga)"},     {"final/2ot", "Final (2 prórrogas)"},
      {"final/3ot", "Final (3 prórrogas)"}, {"postponed", "Postergado"},    {"canceled", "Cancelado"},
      {"cancelled", "Cancelado"},        {"suspended", "Suspendido"},       {"delayed", "Demorado"},
      {"rain delay", "Demorado por lluvia"}, {"abandoned", "Abandonado"},   {"forfeit", "Walkover"},
      {"walkover", "Walkover"},          {"end of period", "Fin del periodo"}, {"extra time", "Prórroga"},
      {"penalties", "Penales"},          {"shootout", "Penales"},
  };
  return t;
}

std::string detalle_es(std::string_view d, std::string_view defecto = {}) {
  const auto it = DETALLE_ES().find(d);
  return it == DETALLE_ES().end() ? std::string(defecto) : it->second;
}

template <std::size_t N>
bool en(std::string_view d, const std::array<std::string_view, N>& lista) {
  return std::find(lista.begin(), lista.end(), d) != lista.end();
}

// Entries of this list, DETENIDO and ALARGUE also need a key in DETALLE_ES, since estado_es
// returns the translation directly and a missing one would leave the text empty.
constexpr std::array<std::string_view, 5> APLAZADO{"postponed", "canceled", "cancelled", "delayed", "suspended"};
constexpr std::array<std::string_view, 4> ENTRETIEMPO{"halftime", "half time", "half-time", "ht"};
constexpr std::array<std::string_view, 7> DETENIDO{"postponed", "canceled", "cancelled", "suspended",
                                                   "delayed",   "rain delay", "abandoned"};
// Readings that count as no running clock, so a period is not shown with a useless zero beside it.
constexpr std::array<std::string_view, 4> SIN_RELOJ{"0:00", "0.0", "0'", "00:00"};
constexpr std::array<std::string_view, 3> ALARGUE{"extra time", "penalties", "shootout"};

std::string ordinal(long long n) {
  switch (n) {
    case 1: return "1.er";
    case 2: return "2.º";
    case 3: return "3.er";
    default: return std::to_string(n) + ".º";
  }
}

std::string ordinal_texto(std::string_view digito) {
  if (digito == "1" || digito == "2" || digito == "3") return ordinal(digito[0] - '0');
  return std::string(digito) + ".º";
}

// A whole number from a JSON value: whole numbers, texts of one (blanks and a sign allowed),
// fractions cut; anything else 0.
long long entero(const Json& v) {
  if (v.is_number_integer()) return v.get<long long>();
  if (v.is_number_unsigned()) return static_cast<long long>(v.get<unsigned long long>());
  if (v.is_number_float()) {
    const double d = v.get<double>();
    // Converting a double outside the range of long long is undefined, so the size is checked
    // first; NaN and infinity give 0 as well.
    return std::isfinite(d) && std::fabs(d) < 9e18 ? static_cast<long long>(d) : 0;
  }
  if (v.is_boolean()) return v.get<bool>() ? 1 : 0;
  if (!v.is_string()) return 0;
  std::string_view s = texto::recortar(v.get_ref<const std::string&>());
  // from_chars reads a minus sign but not a plus, so the plus is removed by hand. The whole text
  // must be used up: "+3" gives 3, while "3rd" gives 0.
  if (!s.empty() && s[0] == '+') s.remove_prefix(1);
  long long n = 0;
  const auto [p, ec] = std::from_chars(s.data(), s.data() + s.size(), n);
  return ec == std::errc() && p == s.data() + s.size() && !s.empty() ? n : 0;
}

std::string reemplazar_comilla(std::string s) {
  static const std::string curva = "\u2019";
  for (std::size_t p = s.find(curva); p != std::string::npos; p = s.find(curva, p + 1)) s.replace(p, curva.size(), "'");
  return s;
}

}  // namespace

// Exact, lower-case match; any other text, the empty one included, is ninguno. nombre is the way
// back and gives an empty text for ninguno.
EstadoPartido estado_de(std::string_view s) {
  if (s == "pre") return EstadoPartido::pre;
  if (s == "in") return EstadoPartido::in;
  if (s == "post") return EstadoPartido::post;
  return EstadoPartido::ninguno;
}

std::string_view nombre(EstadoPartido e) {
  switch (e) {
    case EstadoPartido::pre: return "pre";
    case EstadoPartido::in: return "in";
    case EstadoPartido::post: return "post";
    case EstadoPartido::ninguno: break;
  }
  return "";
}

// The checks run from general to specific: not started, finished, break, stopped, and only then
// the wording of each sport. hora and hoy count only before the start; periodo and reloj_ only
// during play.
std::string estado_es(EstadoPartido estado, const Json& periodo, const Json& reloj_, const Json& detalle,
                      std::string_view deporte_, std::string_view hora, bool hoy) {
  const std::string d = texto::minusculas(texto::recortar(suelto::vacio(&detalle) ? std::string() : texto_de(&detalle)));
  const std::string reloj(texto::recortar(suelto::vacio(&reloj_) ? std::string() : texto_de(&reloj_)));
  if (estado == EstadoPartido::pre) {
    // A postponed match may still be marked "pre"; without this check it would be announced with
    // its old hour.
    if (en(d, APLAZADO)) return detalle_es(d);
    if (hora.empty()) return {};
    return hoy ? "Hoy " + std::string(hora) : std::string(hora);
  }
  // A detail not in the table still gives "Final", because the state alone proves the match is
  // over.
  if (estado == EstadoPartido::post) return detalle_es(d, "Final");
  if (en(d, ENTRETIEMPO)) return "Entretiempo";
  if (en(d, DETENIDO)) return detalle_es(d);
  const long long p = entero(periodo);
  const bool reloj_ok = !reloj.empty() && !en(std::string_view(reloj), SIN_RELOJ);

  if (deporte_ == "basquetbol" || deporte_ == "americano" || deporte_ == "hockey") {
    const bool hockey = deporte_ == "hockey";
    // Regular periods: three in hockey, four in the other two. In basketball, period 2 with the
    // clock at 10:32 gives "2.º cuarto · 10:32", and period 5 gives "Prórroga".
    const long long max = hockey ? 3 : 4;
    const std::string_view unidad = hockey ? "tiempo" : "cuarto";
    std::string periodo_txt;
    if (p > 0 && p <= max) periodo_txt = ordinal(p) + " " + std::string(unidad);
    else if (p > max) periodo_txt = "Prórroga";
    if (periodo_txt.empty()) return "En vivo";
    static const texto::Regex fin_de(R"(end of (\d))");
    // Only with the clock stopped: "end of 1st quarter" at "0:00" gives "Fin del 1.er cuarto". A
    // running clock means play has gone on, so the period and clock win.
    if (const auto m = fin_de.coincidir(d); m && !reloj_ok)
      return "Fin del " + ordinal_texto(m->grupo(1)) + " " + std::string(unidad);
    return reloj_ok ? periodo_txt + " \u00B7 " + reloj : periodo_txt;
  }
  if (deporte_ == "tenis") {
    static const texto::Regex set(R"(set (\d))");
    std::string n = p != 0 ? std::to_string(p) : std::string();
    // The set named in the detail wins over the period number: period 2 with "set 3" gives "3.º
    // set".
    if (const auto m = set.buscar(d)) n = std::string(m->grupo(1));
    if (n.empty() || n == "0") return "En vivo";
    return n + ".º set";
  }
  if (deporte_ == "beisbol") {
    // "top 7th" gives "Alta 7.ª" and "end of the 3rd" gives "Fin 3.ª"; both "bot" and "bottom"
    // give "Baja". The ordinal is feminine here, so ordinal is not used.
    static const texto::Regex entrada(R"((top|bot|bottom|mid|end)\s+(?:of\s+)?(?:the\s+)?(\d+))");
    const auto m = entrada.coincidir(d);
    if (!m) return "En vivo";
    const std::string_view w = m->grupo(1);
    const std::string_view es = w == "top" ? "Alta" : w == "mid" ? "Mitad" : w == "end" ? "Fin" : "Baja";
    return std::string(es) + " " + std::string(m->grupo(2)) + ".ª";
  }
  // Also serves sports that deporte does not know. The minute is taken from the clock, then from
  // the start of the detail, and only then is extra time or a shootout named, so a known minute is
  // not hidden by a phase.
  if (deporte_ == "futbol" || !deporte(deporte_)) {
    static const texto::Regex minuto_reloj(R"(\d['’])");
    static const texto::Regex minuto_detalle(R"(\d+['’])");
    if (minuto_reloj.encuentra(reloj)) return reemplazar_comilla(reloj);
    if (minuto_detalle.empieza(d)) return reemplazar_comilla(d);
    if (en(d, ALARGUE)) return detalle_es(d);
    return "En vivo";
  }
  return "En vivo";
}

// Both scores or nothing: "2" and "1" give "2 – 1", and one empty side gives an empty text instead
// of half a score.
std::string linea_marcador(const Json& local, const Json& visita) {
  const std::string a(texto::recortar(texto_de(&local)));
  const std::string b(texto::recortar(texto_de(&visita)));
  if (a.empty() || b.empty()) return {};
  return a + " \u2013 " + b;
}

// Games per set, first side against second: 6, 3, 7 and 4, 6, 5 give "6-4 3-6 7-5". The order is
// that of lados, and sides past the second are ignored.
std::string sets_partido(const std::vector<const Json*>& lados) {
  std::vector<std::vector<std::string>> listas;
  for (std::size_t i = 0; i < lados.size() && i < 2; ++i) {
    std::vector<std::string> l;
    for (const Json* s : suelto::lista(miembro(lados[i], "linescores"))) {
      const Json* v = miembro(s, "value");
      if (!v || v->is_null()) continue;
      std::string t = texto_de(v);
      // Games are whole numbers, so a value written as "6.0" is cut to "6".
      if (const auto p = t.find('.'); p != std::string::npos) t.resize(p);
      l.push_back(std::move(t));
    }
    listas.push_back(std::move(l));
  }
  // Lists of different length cannot be paired set by set, so the result is empty, as it is with
  // no sets at all.
  if (listas.size() != 2 || listas[0].empty() || listas[0].size() != listas[1].size()) return {};
  std::string r;
  for (std::size_t i = 0; i < listas[0].size(); ++i) {
    if (i) r += ' ';
    r += listas[0][i] + "-" + listas[1][i];
  }
  return r;
}

// Tries the team's logo, then the athlete's photo, then the athlete's flag, so individual sports
// get an image too. Empty if none has a link.
std::string logo_equipo(const Json& x) {
  const Json* logo = miembro(o_vacio(miembro(&x, "team")), "logo");
  if (!suelto::vacio(logo)) return texto_de(logo);
  const Json* atleta = o_vacio(miembro(&x, "athlete"));
  if (const Json* h = miembro(atleta, "headshot"); h && h->is_object()) {
    const Json* href = miembro(h, "href");
    if (!suelto::vacio(href)) return texto_de(href);
  }
  const Json* bandera = miembro(o_vacio(miembro(atleta, "flag")), "href");
  return suelto::vacio(bandera) ? std::string() : texto_de(bandera);
}

// A side is a team or, in individual sports, an athlete; the team wins when both are present.
std::string nombre_equipo(const Json& x) {
  const Json* equipo = miembro(&x, "team");
  const Json* quien = suelto::vacio(equipo) ? miembro(&x, "athlete") : equipo;
  return texto_de(miembro(o_vacio(quien), "displayName"));
}

// Four attempts in order: a fixed abbreviation, the official one if it is well formed, the
// initials of up to three words, and the first three letters when only one word is left.
std::string sigla(std::string_view nombre, std::string_view oficial) {
  static const std::map<std::string, std::string, std::less<>> fijas{
      {"colo colo", "CC"},          {"universidad de chile", "UCH"}, {"u de chile", "UCH"},
      {"universidad catolica", "UC"}, {"union espanola", "UE"},     {"union la calera", "ULC"},
  };
  static const std::unordered_set<std::string_view> ruido{"ac", "afc", "ca", "cd", "cf", "club", "de", "del",
                                                          "deportes", "deportivo", "el", "fc", "fk", "la",
                                                          "los", "sc", "sk", "sv"};
  const std::string n = cartelera::norm(nombre);
  // The search uses the normalized name, so new keys must be written in the form norm returns.
  if (const auto it = fijas.find(n); it != fijas.end()) return it->second;
  const std::string o = texto::mayusculas(texto::recortar(oficial));
  // Counts characters, not bytes, so an accented letter does not make a valid abbreviation look
  // too long. Between two and four letters or digits are accepted; a space or a hyphen rejects it.
  const auto largo = texto::longitud(o);
  if (largo >= 2 && largo <= 4) {
    bool bien = true;
    for (std::size_t i = 0; i < o.size() && bien;) {
      const char32_t c = texto::siguiente(o, i);
      bien = texto::es_alfa(c) || texto::es_numerico(c);
    }
    if (bien) return o;
  }
  std::vector<std::string_view> ws;
  // Words common to many clubs say nothing about which one it is. "club deportivo palestino" keeps
  // one word and gives "PAL"; "real madrid" keeps two and gives "RM".
  for (const auto w : texto::palabras(n))
    if (!ruido.contains(w)) ws.push_back(w);
  // When the name is made only of such words, its raw text is used, so a name like "FC" still gets
  // an abbreviation.
  if (ws.empty()) return texto::mayusculas(texto::subcadena(texto::recortar(nombre), 0, 3));
  if (ws.size() == 1) return texto::mayusculas(ws[0].substr(0, 3));
  std::string r;
  for (std::size_t i = 0; i < ws.size() && i < 3; ++i) r += ws[i][0];
  return texto::mayusculas(r);
}

std::string sigla_equipo(const Json& x) {
  const Json* equipo = miembro(&x, "team");
  // Only teams bring an official abbreviation here; for an athlete it is worked out from the name.
  return sigla(nombre_equipo(x), texto_de(miembro(o_vacio(equipo), "abbreviation")));
}

}  // namespace deportes
