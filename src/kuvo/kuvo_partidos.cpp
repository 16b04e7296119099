// Which other matches the mascot's card may show, and the summary of them.
#include <algorithm>
#include <set>
#include <tuple>

#include "deportes/relevancia.h"
#include "kuvo/kuvo.h"
#include "texto/cartelera_norm.h"
#include "texto/regex.h"
#include "texto/unicode.h"

namespace kuvo {

namespace {

using deportes::EntradaGuia;
using deportes::EstadoPartido;
using deportes::RegistroMarcador;

// Words that never, by themselves, make two team names one team.
const std::set<std::string, std::less<>>& GENERICAS() {
  // The lookup is exact, so a word must already be in lower case and without accents to be found
  // here. The transparent comparator lets contains take a string_view without building a string.
  static const std::set<std::string, std::less<>> g{
      "athletic", "atletico", "borussia", "campeonato", "city",     "club",    "copa",      "cuartos", "deportes",
      "deportivo", "directo", "division", "fecha",      "femenino", "final",   "independiente", "inter", "jornada",
      "league",   "liga",     "nacional", "octavos",    "olympique", "partido", "premier",   "primera", "racing",
      "real",     "saint",    "santa",    "santos",     "semifinal", "serie",  "sport",     "sporting", "torneo",
      "unidos",   "union",    "united",   "universidad", "vivo"};
  return g;
}

// Words that tell apart clubs of one city.
bool es_marca(std::string_view w) { return w == "united" || w == "city"; }

// Splits at blanks only, and a run of blanks gives no empty word. The views point into the text
// behind s, which must outlive them.
std::vector<std::string_view> palabras(std::string_view s) {
  std::vector<std::string_view> r;
  std::size_t i = 0;
  while (i < s.size()) {
    const std::size_t j = std::min(s.find(' ', i), s.size());
    if (j > i) r.push_back(s.substr(i, j - i));
    // When no blank is left, j is s.size(), so i passes the end and the loop stops.
    i = j + 1;
  }
  return r;
}

// Builds the comparison keys of an event: the names given first, then the first two sides read
// from the title. "Copa: Ajax vs Porto (ida)" is cut after the colon, loses the note and gives the
// keys of "Ajax" and "Porto". The separator needs blanks on both sides, so a hyphen inside a name
// does not split it.
std::vector<std::string> equipos_de(std::string_view evento, std::initializer_list<std::string_view> nombres) {
  static const texto::Regex SEP_EQ(R"(\s+(?:vs\.?|v/s|v\.?|x|-|–)\s+)", texto::ignorar_mayusculas);
  static const texto::Regex nota(R"(\([^)]*\))");
  // The last ":" or "|" counts: "Liga | Fecha 3: A vs B" leaves " A vs B".
  const std::size_t corte = evento.find_last_of(":|");
  const std::string titulo =
      nota.sustituir(corte == std::string_view::npos ? evento : evento.substr(corte + 1), " ");
  std::vector<std::string> piezas;
  for (const auto& p : SEP_EQ.dividir(titulo)) {
    const std::string_view t = texto::recortar(p);
    if (!t.empty()) piezas.emplace_back(t);
  }
  std::vector<std::string_view> todos(nombres);
  // A title with a single piece names no pair of sides, so only the names passed in are used then.
  // Pieces after the second are ignored.
  if (piezas.size() >= 2) {
    todos.push_back(piezas[0]);
    todos.push_back(piezas[1]);
  }
  std::vector<std::string> r;
  for (const auto n : todos) {
    std::string k = relevancia::norm(n);
    // Drops keys shorter than two bytes, which takes out empty names, and keys already there, as
    // when the title repeats the record's own names.
    if (k.size() >= 2 && std::find(r.begin(), r.end(), k) == r.end()) r.push_back(std::move(k));
  }
  return r;
}

// Equal normalised titles settle it at once. Otherwise one team in common is enough, whichever
// side it is on in either event.
template <class A, class B>
bool mismo(const A& a, const B& b) {
  if (cartelera::norm(a.evento) == cartelera::norm(b.evento)) return true;
  const auto ea = equipos(a), eb = equipos(b);
  for (const auto& x : ea)
    for (const auto& y : eb)
      if (calza_equipo(x, y)) return true;
  return false;
}

// What the relevance rules read of a scoreboard record; it has no channel and no league text
// of the guide's kind.
relevancia::EventoDeportivo evento_de(const RegistroMarcador& m) {
  relevancia::EventoDeportivo e;
  e.evento = m.evento;
  e.competencia = m.competencia;
  e.deporte = m.deporte;
  e.hora = m.hora;
  e.ronda = m.ronda;
  e.paises = m.paises;
  e.estado = m.estado;
  e.detalle = m.detalle;
  return e;
}

}  // namespace

std::optional<int> minutos_del_dia(std::string_view h) { return deportes::min_hora(h); }

bool misma_comp(std::string_view a, std::string_view b) { return relevancia::norm(a) == relevancia::norm(b); }

std::vector<std::string> equipos(const RegistroMarcador& e) {
  return equipos_de(e.evento, {e.nombre_local, e.nombre_visita});
}

std::vector<std::string> equipos(const EntradaGuia& e) { return equipos_de(e.evento, {}); }

// Compares two normalised names from the strictest rule to the loosest: equality, one inside the
// other, then a shared distinctive word. An empty name matches nothing.
bool calza_equipo(std::string_view x, std::string_view y) {
  if (x.empty() || y.empty()) return false;
  if (x == y) return true;
  // The blanks added around both names make find match whole words only: "inter" is found in
  // "inter miami" but not in "internacional".
  const std::string bx = " " + std::string(x) + " ", by = " " + std::string(y) + " ";
  if (bx.find(by) != std::string::npos || by.find(bx) != std::string::npos) return true;
  const auto px = palabras(x), py = palabras(y);
  std::set<std::string_view> mx, my;
  for (auto w : px)
    if (es_marca(w)) mx.insert(w);
  for (auto w : py)
    if (es_marca(w)) my.insert(w);
  // Must come before the shared-word test: "manchester united" and "manchester city" would
  // otherwise match through "manchester". It rejects only when both names carry such a word and
  // the words differ.
  if (!mx.empty() && !my.empty() && mx != my) return false;
  // "real sociedad" and "real betis" share only "real", which is in the generic list, so they stay
  // two teams.
  auto distintiva = [](std::string_view w) { return w.size() >= 4 && !GENERICAS().contains(w); };
  for (auto wy : py)
    if (distintiva(wy) && std::find(px.begin(), px.end(), wy) != px.end()) return true;
  return false;
}

bool mismo_partido(const RegistroMarcador& a, const EntradaGuia& b) { return mismo(a, b); }
bool mismo_partido(const RegistroMarcador& a, const RegistroMarcador& b) { return mismo(a, b); }

// Filters the records and puts the best first. The pointers returned go into marcadores, so that
// vector must outlive them and must not change meanwhile.
std::vector<const RegistroMarcador*> candidatos(const EntradaGuia& actual,
                                                const std::vector<RegistroMarcador>& marcadores, int ahora_min,
                                                const std::vector<std::string>& deportes,
                                                const std::vector<std::string>& tu_equipo) {
  const std::set<std::string> elegidos(deportes.begin(), deportes.end());
  relevancia::ContextoRelevancia ctx;
  ctx.ahora = ahora_min;
  ctx.tu_equipo = tu_equipo;
  const auto tablas = relevancia::tablas();  // one version of the tables for the whole read

  using Clave = std::tuple<int, int, relevancia::Clave>;
  std::vector<std::pair<Clave, const RegistroMarcador*>> quedan;
  for (const auto& m : marcadores) {
    // Without chosen sports only the sport of the current match passes; with some, only those,
    // even if the current sport is not among them.
    if (elegidos.empty() ? m.deporte != actual.deporte : !elegidos.contains(m.deporte)) continue;
    if (mismo_partido(m, actual)) continue;
    const auto r = relevancia::evaluar(*tablas, evento_de(m), ctx);
    const bool misma = misma_comp(m.competencia, actual.competencia);
    // Football alone has this cut: a level of 4 or more is kept only in the competition being
    // watched.
    if (m.deporte == "futbol" && r.nivel >= 4 && !misma) continue;
    // The smaller key goes first: same sport, then same competition, then the relevance key. A
    // record with {0, 1} therefore comes before one with {1, 0}, whatever their relevance.
    quedan.push_back({Clave{m.deporte == actual.deporte ? 0 : 1, misma ? 0 : 1, r.clave}, &m});
  }
  // Compares the key alone, so records with equal keys keep the scoreboard's order.
  std::stable_sort(quedan.begin(), quedan.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  std::vector<const RegistroMarcador*> r;
  r.reserve(quedan.size());
  for (const auto& q : quedan) r.push_back(q.second);
  return r;
}

// Takes up to two matches in play in the order received, which candidatos has already ranked, and
// up to three coming ones ordered by start time instead.
Resumen resumen_de(const std::vector<const RegistroMarcador*>& mismos, int ahora_min) {
  Resumen r;
  for (const auto* m : mismos)
    if (m->estado == EstadoPartido::in && r.vivos.size() < 2) r.vivos.push_back(m);
  std::vector<std::pair<int, const RegistroMarcador*>> luego;
  for (const auto* m : mismos) {
    if (m->estado != EstadoPartido::pre) continue;
    const auto ini = minutos_del_dia(m->hora);
    // Both ends count: at 1200 (20:00) starts from 20:00 to 23:00 (1380) qualify. A match whose
    // time gives no minute is left out.
    if (ini && *ini >= ahora_min && *ini <= ahora_min + 180) luego.emplace_back(*ini, m);
  }
  std::stable_sort(luego.begin(), luego.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  for (std::size_t i = 0; i < luego.size() && i < 3; ++i) r.luego.push_back(luego[i].second);
  return r;
}

Resumen mientras_tanto(const EntradaGuia& actual, const std::vector<RegistroMarcador>& marcadores, int ahora_min,
                       const std::vector<std::string>& deportes, const std::vector<std::string>& tu_equipo) {
  return resumen_de(candidatos(actual, marcadores, ahora_min, deportes, tu_equipo), ahora_min);
}

}  // namespace kuvo
