// Matches: a team's calendar, the phases of a cup and the games in play.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <set>

#include <nlohmann/json.hpp>

#include "deportes/estadisticas.h"
#include "deportes/estadisticas_lectura.h"
#include "texto/regex.h"
#include "texto/unicode.h"

namespace estadisticas {

using namespace lectura;
using deportes::EstadoPartido;

namespace {

// A finite number that fits a whole number once truncated.
std::optional<Entero> truncado(double d) {
  // Converting NaN, an infinity or a value out of range to an integer is undefined in C++, so
  // these are refused before the cast. The limit stays a little under 2^63, about 9.22e18.
  // Truncation goes towards zero: 2.9 gives 2 and -2.9 gives -2.
  if (!std::isfinite(d) || std::fabs(d) >= 9e18) return std::nullopt;
  return static_cast<Entero>(d);
}

std::optional<Entero> numero(const Json& v) {
  // Whole numbers are read directly, since a trip through double would lose digits above 2^53.
  // Booleans are not numbers to the JSON library and give nothing.
  if (v.is_number_integer()) return v.get<Entero>();
  if (v.is_number()) return truncado(v.get<double>());
  return std::nullopt;
}

// A season or calendar year: a number, or the text of one.
std::optional<Entero> anio_de(const Json* v) {
  // Must come first, because the pointer is dereferenced right after.
  if (vacio(v)) return std::nullopt;
  if (v->is_string()) return digitos(texto::recortar(v->get_ref<const std::string&>()));
  return numero(*v);
}

// The home side: the first marked "home", else (`primero_si_no`) the first side; the away
// side: the first other one. Either may be null.
std::pair<const Json*, const Json*> lados(const std::vector<const Json*>& l, bool primero_si_no) {
  // Sides are told apart by address and not by their mark, so when both say "home" the first is
  // the home side and the second still becomes the away side.
  const Json* casa = nullptr;
  for (const Json* x : l)
    if (texto_de(miembro(x, "homeAway")) == "home") {
      casa = x;
      break;
    }
  if (!casa && primero_si_no && !l.empty()) casa = l.front();
  const Json* visita = nullptr;
  for (const Json* x : l)
    if (x != casa) {
      visita = x;
      break;
    }
  return {casa, visita};
}

}  // namespace

// ---- Team calendars ----

std::optional<Entero> goles_lado(const Json* lado) {
  // The score comes in three shapes: an object with a "value", a text, or a bare number. No
  // readable score gives nullopt and never 0, so that resultado can tell a missing score from a
  // goalless one.
  const Json* s = miembro(lado, "score");
  if (!s) return std::nullopt;
  if (s->is_object()) {
    const auto it = s->find("value");
    return it == s->end() ? std::nullopt : numero(*it);
  }
  if (s->is_string()) {
    std::string_view t = texto::recortar(s->get_ref<const std::string&>());
    // from_chars does not accept a leading plus sign, so it is removed by hand.
    if (t.starts_with('+')) t.remove_prefix(1);
    double d = 0;
    const auto [fin, ec] = std::from_chars(t.data(), t.data() + t.size(), d);
    // The whole text must be consumed: "2" gives 2 and "2.0" also gives 2, but "2a" is refused
    // instead of being read as 2.
    if (t.empty() || ec != std::errc() || fin != t.data() + t.size()) return std::nullopt;
    return truncado(d);
  }
  return numero(*s);
}

// Builds one entry per event in which the wanted team and an opponent are both found; other events
// are skipped. The result is sorted oldest first, an order that resumen depends on.
std::vector<PartidoEquipo> parsear_calendario(const Json& j, std::string_view equipo_id) {
  std::vector<PartidoEquipo> r;
  for (const Json* e : lista(miembro(&j, "events"))) {
    const Json* c = primero(miembro(e, "competitions"));
    const Json *propio = nullptr, *rival = nullptr;
    for (const Json* x : lista(miembro(c, "competitors")))
      if (!propio && texto_de(miembro(o_vacio(miembro(x, "team")), "id")) == equipo_id)
        propio = x;
      else if (!rival)
        rival = x;
    // The rival is the first side other than ours, even when it came before ours.
    if (!propio || !rival) continue;
    const Json* completo = miembro(o_vacio(miembro(o_vacio(miembro(c, "status")), "type")), "completed");
    PartidoEquipo p;
    // Just a real JSON true counts as finished; a missing field or another type leaves the match
    // pending.
    p.terminado = completo && completo->is_boolean() && completo->get<bool>();
    const Json* equipo = o_vacio(miembro(rival, "team"));
    const Json* nombre = miembro(equipo, "shortDisplayName");
    // The long name steps in when the short one is missing or empty.
    if (vacio(nombre)) nombre = miembro(equipo, "displayName");
    p.rival = texto_de(nombre);
    p.rival_logo = logo_de(equipo);
    p.local = texto_de(miembro(propio, "homeAway")) == "home";
    // Goals are left unset for a pending match, even if the source already sends a score for it.
    if (p.terminado) {
      p.gf = goles_lado(propio);
      p.gc = goles_lado(rival);
    }
    p.fecha = texto_de(miembro(e, "date"));
    r.push_back(std::move(p));
  }
  // Dates are compared as text, which follows time as long as they share one ISO layout and zone.
  // Matches with equal dates keep the source's order.
  std::stable_sort(r.begin(), r.end(), [](const PartidoEquipo& a, const PartidoEquipo& b) { return a.fecha < b.fecha; });
  return r;
}

std::string resultado(const PartidoEquipo& p) {
  // An unfinished match, or one lacking either score, has no result letter. Otherwise 2-1 gives G,
  // 1-1 gives E and 0-1 gives P, seen from our team.
  if (!p.terminado || !p.gf || !p.gc) return {};
  return *p.gf > *p.gc ? "G" : *p.gf == *p.gc ? "E" : "P";
}

std::pair<std::vector<PartidoEquipo>, std::optional<PartidoEquipo>> resumen(const std::vector<PartidoEquipo>& ps,
                                                                             std::size_t n) {
  std::pair<std::vector<PartidoEquipo>, std::optional<PartidoEquipo>> r;
  // Expects the oldest-first order of parsear_calendario. Walking backwards puts the latest
  // finished match first: with A, B, C finished, D, E pending and n = 2, the result is C, B and
  // the next match is D.
  for (auto it = ps.rbegin(); it != ps.rend() && r.first.size() < n; ++it)
    if (it->terminado) r.first.push_back(*it);
  const auto proximo = std::find_if(ps.begin(), ps.end(), [](const PartidoEquipo& p) { return !p.terminado; });
  if (proximo != ps.end()) r.second = *proximo;
  return r;
}

std::vector<PartidoEquipo> Estadisticas::calendario(const LigaEstadisticas& l, std::string_view equipo_id) {
  // Rankings, racing and an empty id are turned away before any request is made.
  if (l.ranking || l.ruta.starts_with("racing") || equipo_id.empty()) return {};
  // The id comes from outside answers: one encoded path segment, never a path of its own.
  const Respuesta j = consultar(BASE() + "site/v2/sports/" + l.ruta + "/teams/" + cita(equipo_id) + "/schedule");
  // Checked before the answer is dereferenced below. No answer, a failed parse and an empty
  // calendar look the same to the caller: an empty list.
  if (vacio(j.get())) return {};
  try {
    return parsear_calendario(*j, equipo_id);
  } catch (const std::exception&) {
    _registrar("calendario");
    return {};
  }
}

// ---- Cups ----

std::string gol_txt(const Json* x) {
  // The text to show for a side's score. Unlike goles_lado it prefers the source's "displayValue"
  // and passes texts on without checking that they are numbers.
  const Json* s = miembro(x, "score");
  if (s && s->is_object()) return texto_de(miembro(s, "displayValue"));
  if (s && s->is_number_integer()) return texto_de(s);
  if (s && s->is_number()) {
    const double w = std::trunc(s->get<double>());
    // Truncating -0.4 gives negative zero, which would print as "-0".
    if (w == 0) return "0";
    // The largest double has 309 digits before the point, so any finite value fits with its sign.
    char b[400];
    std::snprintf(b, sizeof b, "%.0f", w);
    return b;
  }
  return vacio(s) ? std::string() : texto_de(s);
}

std::string nombre_ronda(std::string_view slug) {
  struct Ronda {
    std::string_view clave, nombre;
  };
  // First key held by the slug wins: "quarterfinal" and "third-place" before "final".
  static constexpr Ronda RONDAS[] = {
      {"group", "Fase de grupos"},       {"league", "Fase de liga"},        {"preliminary", "Fase previa"},
      {"qualifying", "Clasificación"},   {"round-of-64", "Treintaidosavos"}, {"round-of-32", "Dieciseisavos"},
      {"round-of-16", "Octavos de final"}, {"quarterfinal", "Cuartos de final"}, {"semifinal", "Semifinales"},
      {"third-place", "Tercer lugar"},   {"final", "Final"},                {"first-round", "Primera ronda"},
      {"second-round", "Segunda ronda"}, {"third-round", "Tercera ronda"},  {"fourth-round", "Cuarta ronda"},
      {"fifth-round", "Quinta ronda"},   {"playoff", "Repechaje"},
  };
  const std::string bajo = texto::minusculas(slug);
  // The key may stand anywhere in the slug, in any letter case. A slug without a known key is
  // tidied instead: "grand-slam" becomes "Grand slam", and an empty one becomes "Partidos".
  for (const Ronda& r : RONDAS)
    if (bajo.find(r.clave) != std::string::npos) return std::string(r.nombre);
  std::string s(slug);
  std::replace(s.begin(), s.end(), '-', ' ');
  s = std::string(texto::recortar(s));
  if (s.empty()) return "Partidos";
  const auto primera = texto::subcadena(s, 0, 1);
  // The capital replaces the whole first piece, and the rest starts after as many bytes as that
  // piece took, so an accented initial is not cut in two.
  return texto::mayusculas(primera) + s.substr(primera.size());
}

std::string traducir_nota_partido(std::string_view n) {
  struct Cambio {
    texto::Regex re;
    const char* por;
  };
  // Compiled once, on the first call.
  static const Cambio cambios[] = {
      {texto::Regex("^2nd Leg - ", texto::ignorar_mayusculas), "Vuelta: "},
      {texto::Regex("^1st Leg$", texto::ignorar_mayusculas), "Ida"},
      {texto::Regex("^2nd Leg$", texto::ignorar_mayusculas), "Vuelta"},
      {texto::Regex(R"( advance (\d+-\d+) on penalties)", texto::ignorar_mayusculas), R"( pasa \1 en penales)"},
      {texto::Regex(R"( win (\d+-\d+) on penalties)", texto::ignorar_mayusculas), R"( gana \1 en penales)"},
      {texto::Regex(R"( (?:advance|win) (\d+-\d+) on aggregate)", texto::ignorar_mayusculas),
       R"( pasa \1 en el global)"},
      {texto::Regex(R"( lead (\d+-\d+) on aggregate)", texto::ignorar_mayusculas),
       R"( gana \1 en el global (falta la vuelta))"},
      {texto::Regex(" advance$", texto::ignorar_mayusculas), " pasa"},
  };
  std::string r(n);
  // The rules run in order, each on the result of the one before, so one note can change twice:
  // "2nd Leg - A advance 3-1 on aggregate" becomes "Vuelta: A pasa 3-1 en el global". The bare "
  // advance" rule matches just at the end of the text, for notes without a score.
  for (const Cambio& c : cambios) r = c.re.sustituir(r, c.por);
  return r;
}

std::vector<PartidoCopa> ordenar_fase(const std::vector<PartidoCopa>& partidos) {
  std::vector<PartidoCopa> en, post, resto;
  // Games in play come first in the order given, then finished ones from the latest back, then the
  // rest from the earliest on. A state that is neither in nor post falls into the last group.
  for (const auto& p : partidos)
    (p.estado == EstadoPartido::in ? en : p.estado == EstadoPartido::post ? post : resto).push_back(p);
  std::stable_sort(post.begin(), post.end(), [](const auto& a, const auto& b) { return a.fecha > b.fecha; });
  std::stable_sort(resto.begin(), resto.end(), [](const auto& a, const auto& b) { return a.fecha < b.fecha; });
  en.insert(en.end(), post.begin(), post.end());
  en.insert(en.end(), resto.begin(), resto.end());
  return en;
}

// Groups the events into phases by translated round name, the latest phase first. The events are
// borrowed pointers, so the answers they come from must stay alive during the call; the phases
// returned own their texts.
std::vector<FaseCopa> parsear_copa(const std::vector<const Json*>& eventos, std::optional<Entero> temporada) {
  std::vector<std::pair<std::string, const Json*>> ordenados;
  for (const Json* e : eventos) ordenados.emplace_back(texto_de(miembro(o_vacio(e), "date")), e);
  // The order decides two things below: which copy of a repeated event is kept, and in which order
  // the phases are created. For equal dates the copy that came first in the input wins.
  std::stable_sort(ordenados.begin(), ordenados.end(), [](const auto& a, const auto& b) { return a.first < b.first; });

  std::vector<FaseCopa> fases;
  std::set<std::string> vistos;
  for (const auto& [fecha, e] : ordenados) {
    const Json* id = miembro(o_vacio(e), "id");
    // The same match can arrive from a yearly query and from the current scoreboard, so ids are
    // remembered. The key is the JSON form, in which the text "12" and the number 12 differ;
    // events without an id share the key "null", so one of them passes.
    if (!vistos.insert(id ? id->dump() : "null").second) continue;
    const Json* se = o_vacio(miembro(e, "season"));
    // An event without season data is kept, but one whose season has no readable year is dropped.
    // With no wanted season nothing is filtered here.
    if (temporada && !vacio(se) && anio_de(miembro(se, "year")) != temporada) continue;
    const Json* c = primero(miembro(e, "competitions"));
    const auto [casa, visita] = lados(lista(miembro(c, "competitors")), true);
    if (vacio(casa) || vacio(visita)) continue;
    const Json* st = o_vacio(miembro(o_vacio(miembro(c, "status")), "type"));
    PartidoCopa p;
    p.fecha = fecha;
    const Json* eq_casa = o_vacio(miembro(casa, "team"));
    const Json* eq_visita = o_vacio(miembro(visita, "team"));
    p.local = texto_de(miembro(eq_casa, "shortDisplayName"));
    p.visita = texto_de(miembro(eq_visita, "shortDisplayName"));
    p.logo_local = logo_de(eq_casa);
    p.logo_visita = logo_de(eq_visita);
    p.estado = deportes::estado_de(texto_de(miembro(st, "state")));
    // Before kick-off the goals stay empty, so a 0 sent in advance is not shown as a score.
    if (p.estado != EstadoPartido::pre) {
      p.gl = gol_txt(casa);
      p.gv = gol_txt(visita);
    }
    p.detalle = texto_de(miembro(st, "shortDetail"));
    p.nota = traducir_nota_partido(texto_de(miembro(primero(miembro(c, "notes")), "headline")));
    const std::string fase = nombre_ronda(texto_de(miembro(se, "slug")));
    auto it = std::find_if(fases.begin(), fases.end(), [&](const FaseCopa& f) { return f.nombre == fase; });
    // Inserting may move the whole vector, so the iterator is taken anew from the insertion.
    if (it == fases.end()) it = fases.insert(fases.end(), FaseCopa{fase, {}});
    it->partidos.push_back(std::move(p));
  }
  // Phases were created in the order of their earliest match, so group stage, round of 16 and
  // final turn into final, round of 16 and group stage.
  std::reverse(fases.begin(), fases.end());
  for (auto& f : fases) f.partidos = ordenar_fase(f.partidos);
  return fases;
}

// Asks for the current scoreboard to learn the season's span, then for up to two calendar years of
// matches, and parses them together. No scoreboard, or an exception on the way, gives nullopt,
// which differs from a cup with no phases.
std::optional<std::vector<FaseCopa>> Estadisticas::copa(const LigaEstadisticas& l) {
  const std::string base = BASE() + "site/v2/sports/" + l.ruta + "/scoreboard";
  const Respuesta actual = consultar(base);
  if (vacio(actual.get())) return std::nullopt;
  try {
    const Json* se = o_vacio(miembro(primero(miembro(actual.get(), "leagues")), "season"));
    const Entero anio = static_cast<int>(config_.hoy().year());
    const auto cuatro = [&](const char* campo) {
      // Takes the year from the first four characters of the date; a missing or unreadable one
      // counts as the current year.
      return digitos(texto::subcadena(texto_de(miembro(se, campo)), 0, 4)).value_or(anio);
    };
    const Entero desde = cuatro("startDate");
    const Entero hasta = std::min(anio, cuatro("endDate"));
    std::vector<Respuesta> anios;  // keeps the events below alive
    std::vector<const Json*> eventos;
    // Covers the last year and at most the one before. A season from 2024 to 2025 seen in 2025
    // asks for both; seen in 2024, the end is capped and just 2024 is asked. A start later than
    // the end also gives a single query.
    for (Entero a = std::max(std::min(desde, hasta), hasta - 1); a <= hasta; ++a) {
      anios.push_back(consultar(base + "?dates=" + std::to_string(a) + "&limit=400"));
      // A year that did not answer is passed over, and the others still count.
      if (anios.back()) {
        const auto ev = lista(miembro(o_vacio(anios.back().get()), "events"));
        eventos.insert(eventos.end(), ev.begin(), ev.end());
      }
    }
    const auto ev = lista(miembro(actual.get(), "events"));
    // Added last, so the yearly copy of a match wins a tie, while the current matches remain if
    // the yearly queries fail.
    eventos.insert(eventos.end(), ev.begin(), ev.end());
    return parsear_copa(eventos, anio_de(miembro(se, "year")));
  } catch (const std::exception&) {
    _registrar("copa");
    return std::nullopt;
  }
}

// ---- Games in play ----

std::vector<PartidoEnJuego> parsear_en_juego(const Json& j) {
  std::vector<PartidoEnJuego> r;
  for (const Json* ev : lista(miembro(&j, "events"))) {
    const Json* c = primero(miembro(ev, "competitions"));
    const Json* st = o_vacio(miembro(c, "status"));
    const Json* tipo = o_vacio(miembro(st, "type"));
    if (deportes::estado_de(texto_de(miembro(tipo, "state"))) != EstadoPartido::in) continue;
    // No fallback to the first side here: without a "home" mark the match is skipped, as goals
    // credited to the wrong side would alter the live table.
    const auto [casa, visita] = lados(lista(miembro(c, "competitors")), false);
    if (vacio(casa) || vacio(visita)) continue;
    // A score that is not made of digits counts as 0.
    const auto goles = [](const Json* x) { return digitos(gol_txt(x)).value_or(0); };
    const Json* corto = miembro(tipo, "shortDetail");
    // The clock text is the short detail when that is a non-empty string, else the status's
    // display clock.
    r.push_back({texto_de(miembro(o_vacio(miembro(casa, "team")), "id")),
                 texto_de(miembro(o_vacio(miembro(visita, "team")), "id")), goles(casa), goles(visita),
                 corto && corto->is_string() && !corto->get_ref<const std::string&>().empty()
                     ? texto_de(corto)
                     : texto_de(miembro(st, "displayClock"))});
  }
  return r;
}

std::vector<PartidoEnJuego> Estadisticas::en_juego(const LigaEstadisticas& l) {
  // The same condition as pagina::con_vivo; keep the two in step.
  if (!l.ruta.starts_with("soccer/") || l.copa) return {};
  const Respuesta j = consultar(BASE() + "site/v2/sports/" + l.ruta + "/scoreboard", TTL_EN_JUEGO);
  // A failure gives an empty list, just like a day without games, and en_vivo then hands back the
  // official table untouched.
  if (vacio(j.get())) return {};
  try {
    return parsear_en_juego(*j);
  } catch (const std::exception&) {
    _registrar("partidos en juego");
    return {};
  }
}

}  // namespace estadisticas
