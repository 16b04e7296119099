/*
 * Turns the account's event channels into guide entries and finds further channels that may carry
 * a given event. The first part reads the list's UTC offset and day from a channel name, then
 * converts each channel's hour to Chile time and groups channels of the same event. The second
 * part works on word sets: tournament and court words are sought in event channels, team and
 * generic sport words in the others. Tags are tried from the most specific to the vaguest, and a
 * channel keeps the first one it gets.
 */
#include <algorithm>
#include <map>

#include "deportes/cartelera.h"
#include "deportes/deportes.h"
#include "texto/regex.h"
#include "texto/unicode.h"

namespace deportes {
namespace {

using namespace std::chrono;

// stoi throws on text without a number; the callers pass regex groups of one or two digits, at
// most with a minus in front.
int entero(std::string_view digitos) { return std::stoi(std::string(digitos)); }

}  // namespace

std::vector<EntradaGuia> eventos_cuenta(const cartelera::Canales& items, const cartelera::NombreCategoria& nombre_categoria,
                                        std::optional<hora_chile::FechaHora> ahora_, bool de_jornada,
                                        const DeporteDe& deporte_de) {
  static const texto::Regex re_desfase(R"(\bG[TM]{2}\s*([+-][0-9]{1,2})\b)");
  static const texto::Regex re_dia(R"(\b([0-9]{1,2})\s+DE\b)");
  static const texto::Regex re_reloj(R"(([0-9]{1,2}):([0-9]{2}))");
  static const std::string MARCA = "\u25D8";

  int desfase = -5;
  std::optional<int> dia_lista;
  // The first name with an offset speaks for the whole list, and the day is read from that same
  // name only: "EVENTOS 12 DE MARZO GMT-5" gives offset -5 and day 12. Names are upper-cased
  // because the patterns are case-sensitive. Without such a name, -5 and no day remain.
  for (const ItemCatalogo* it : items) {
    const std::string n = texto::mayusculas(it->nombre());
    if (const auto m = re_desfase.buscar(n)) {
      desfase = entero(m->grupo(1).substr(m->grupo(1)[0] == '+' ? 1 : 0));
      if (const auto d = re_dia.buscar(n)) dia_lista = entero(d->grupo(1));
      break;
    }
  }
  desfase = std::max(-12, std::min(14, desfase));

  const hora_chile::FechaHora ahora = ahora_ ? *ahora_ : hora_chile::ahora();
  // Carries the Chile calendar date over as a plain day count, with no zone shift, so it can be
  // used in the arithmetic below.
  const sys_days hoy{floor<days>(ahora).time_since_epoch()};
  const bool madrugada = de_jornada && duration_cast<hours>(ahora - floor<days>(ahora)).count() < 6;

  sys_days base = hoy;
  if (dia_lista) {
    bool hallada = false;
    // The name gives a day number without using its month, so it is sought among today, yesterday
    // and tomorrow, whose numbers always differ. On the 10th, a list for the 12th matches none of
    // them and the result is empty.
    for (const sys_days d : {hoy, hoy - days(1), hoy + days(1)}) {
      if (static_cast<unsigned>(year_month_day{d}.day()) == static_cast<unsigned>(*dia_lista)) {
        base = d;
        hallada = true;
        break;
      }
    }
    if (!hallada) return {};
  }

  std::vector<EntradaGuia> r;
  std::map<std::pair<std::string, std::string>, std::size_t> por_titulo;
  for (const ItemCatalogo* it : items) {
    const std::string cat = nombre_categoria(it->categoria());
    if (texto::mayusculas(cat).find("EVENTO") == std::string::npos || it->nombre().find(MARCA) == std::string::npos) continue;
    std::vector<std::string> partes;
    // When no mark is left, `q` becomes the end of the name and the next `p` lies beyond it, which
    // ends the loop. Empty pieces are dropped, so a closing mark adds no part.
    for (std::size_t p = 0; p <= it->nombre().size();) {
      std::size_t q = it->nombre().find(MARCA, p);
      if (q == std::string::npos) q = it->nombre().size();
      if (const auto t = texto::recortar(std::string_view(it->nombre()).substr(p, q - p)); !t.empty()) partes.emplace_back(t);
      p = q + MARCA.size();
    }
    if (partes.size() < 2) continue;
    const auto m = re_reloj.coincidir(partes[0]);
    if (!m) continue;
    const int h = entero(m->grupo(1)), mi = entero(m->grupo(2));
    if (h > 23 || mi > 59) continue;
    sys_days d_base = base;
    // In the small hours, an undated list's hour from noon on is taken as last evening's. A list
    // with its own day needs no such guess.
    if (madrugada && !dia_lista && h >= 12) d_base -= days(1);
    // Subtracting the offset gives UTC: 21:00 at -5 becomes 02:00 UTC of the next day, which is
    // 23:00 of the same day when Chile is at UTC-3.
    const double ts = static_cast<double>(d_base.time_since_epoch().count()) * 86400 + h * 3600.0 + mi * 60.0 -
                      desfase * 3600.0;
    const auto ini = hora_chile::de_ts(ts);
    // The date is tested after the conversion, since the change of zone can carry an event over
    // midnight. At 01:30 on the 11th, an event from 22:00 on the 10th passes only when the sports
    // day was asked for.
    if (Fecha{floor<days>(ini)} != Fecha{hoy} && !(madrugada && jornada(ini) == jornada(ahora))) continue;
    const std::string& liga = partes.size() > 2 ? partes[2] : cat;
    // Channels with the same Chile hour and normalised title become one entry with several links;
    // league and sport stay those of the first channel.
    auto clave = std::make_pair(texto_hhmm(ini), cartelera::norm(partes[1]));
    if (const auto e = por_titulo.find(clave); e != por_titulo.end()) {
      r[e->second].enlaces.push_back(it);
      continue;
    }
    por_titulo.emplace(std::move(clave), r.size());
    r.push_back(entrada_guia(texto_hhmm(ini), partes[1], liga, deporte_evento(liga, cat, partes[1], deporte_de), {}, {it}));
  }
  return r;
}

std::vector<EntradaGuia> eventos_cuenta(const std::vector<ItemCatalogo>& items,
                                        const cartelera::NombreCategoria& nombre_categoria,
                                        std::optional<hora_chile::FechaHora> ahora, bool de_jornada,
                                        const DeporteDe& deporte_de) {
  // The entries will point at the elements of `items`, so the vector must outlive them and not be
  // reallocated.
  cartelera::Canales punteros;
  for (const auto& it : items) punteros.push_back(&it);
  return eventos_cuenta(punteros, nombre_categoria, ahora, de_jornada, deporte_de);
}

// ---- Channels related to an event ----

namespace {

// Words that do not tell one tournament from another. They are compared with words of a
// cartelera::norm text, so additions must be written in that form.
const Palabras& NO_TORNEO() {
  static const Palabras p{"atp",     "challenger", "championship", "championships", "cup",     "del",
                          "doubles", "final",      "finals",       "first",         "international",
                          "ladies",  "las",        "los",          "masters",       "men",     "open",
                          "qualifying", "quarterfinal", "round",   "second",        "semifinal", "singles",
                          "tenis",   "tennis",     "the",          "third",         "tournament", "women", "wta"};
  return p;
}

const Palabras& NO_CANCHA() {
  static const Palabras p{"arena", "cancha", "court", "courts", "estadio", "indoor", "pista", "quadra", "stadium"};
  return p;
}

// The lookup takes the whole upper-cased competition, so "nba" finds its row and "NBA Playoffs"
// does not. The value is the word that a channel of that league must contain.
const std::map<std::string, std::string, std::less<>>& LIGAS_EQUIPO() {
  static const std::map<std::string, std::string, std::less<>> l{
      {"NBA", "nba"}, {"WNBA", "wnba"}, {"MLB", "mlb"}, {"MLS", "mls"}, {"NHL", "nhl"}};
  return l;
}

// A channel fits a sport when it has all the words of at least one set: for basketball, both "nba"
// and "ppv", or just "basquet".
const std::vector<Palabras>* GENERICO(std::string_view deporte) {
  static const std::map<std::string, std::vector<Palabras>, std::less<>> g{
      {"tenis", {{"tennis"}, {"tenis"}}},
      {"basquetbol", {{"nba", "ppv"}, {"basquet"}}},
      {"combate", {{"ufc"}}},
  };
  const auto it = g.find(deporte);
  return it == g.end() ? nullptr : &it->second;
}

bool contiene_todas(const std::unordered_set<std::string>& ws, const Palabras& p) {
  return std::all_of(p.begin(), p.end(), [&](const std::string& w) { return ws.contains(w); });
}

}  // namespace

Palabras distintivas(std::string_view t, const std::vector<const Palabras*>& fuera) {
  Palabras r;
  const std::string n = cartelera::norm(t);
  for (const auto w : texto::palabras(n)) {
    // Short words and bare numbers are dropped, so "Court 7" yields nothing under NO_CANCHA:
    // "court" is excluded and "7" is too short.
    if (w.size() < 3 || std::all_of(w.begin(), w.end(), [](char c) { return c >= '0' && c <= '9'; })) continue;
    const std::string s(w);
    if (std::any_of(fuera.begin(), fuera.end(), [&](const Palabras* f) { return f->contains(s); })) continue;
    // relacionados makes the same change to the channels' words; the two have to stay in step.
    r.insert(s == "centre" ? "center" : s);
  }
  return r;
}

cartelera::Canales por_equipo(std::string_view evento, const std::vector<const cartelera::CanalEvento*>& fijos,
                               std::string_view liga) {
  static const texto::Regex parentesis(R"(\(.*?\))");
  static const texto::Regex vs(R"(\s+vs\.?\s+)", texto::ignorar_mayusculas);
  const auto lados = vs.dividir(parentesis.sustituir(evento, ""));
  if (lados.size() != 2) return {};
  cartelera::Canales r;
  for (const auto& lado_txt : lados) {
    std::vector<std::string> claves;
    for (auto& w : cartelera::palabras_texto(lado_txt))
      if (!cartelera::GENERICAS().contains(w)) claves.push_back(std::move(w));
    // Unlike claves_evento, a side with only generic words is not given them back, as they would
    // fit many teams' channels.
    if (claves.empty()) continue;
    const auto presente = [](const std::string& k, const std::unordered_set<std::string>& ws) {
      return ws.contains(k) || ws.contains(k + "s");
    };
    std::vector<std::pair<const cartelera::CanalEvento*, std::size_t>> completos;
    for (const auto* f : fijos)
      if (std::all_of(claves.begin(), claves.end(), [&](const std::string& k) { return presente(k, f->palabras); }))
        completos.emplace_back(f, 0);
    // Among channels with all the side's words, those with the fewest foreign words win. For
    // "Boston Celtics" in "nba", the words nba, boston, celtics have none, while an added "replay"
    // counts one unless it is generic, so that channel is left out.
    if (!completos.empty()) {
      std::size_t menor = SIZE_MAX;
      for (auto& [f, extra] : completos) {
        for (const auto& w : f->palabras) {
          if (w.size() < 3 || w == liga || cartelera::GENERICAS().contains(w)) continue;
          const bool es_clave = std::any_of(claves.begin(), claves.end(),
                                            [&](const std::string& k) { return w == k || w == k + "s"; });
          if (!es_clave) ++extra;
        }
        menor = std::min(menor, extra);
      }
      for (const auto& [f, extra] : completos)
        if (extra == menor) r.push_back(f->canal);
    } else {
      // With no full match, the side's last word is enough: a channel with "celtics" but no
      // "boston" is still found. A channel can be added for both sides; relacionados removes the
      // repeat.
      for (const auto* f : fijos)
        if (presente(claves.back(), f->palabras)) r.push_back(f->canal);
    }
  }
  return r;
}

std::vector<std::pair<const ItemCatalogo*, std::string_view>> relacionados(const EntradaGuia& em,
                                                                           const cartelera::IndiceEventos& idx_ev,
                                                                           bool es_hoy, bool hay_exactos) {
  std::vector<std::pair<const ItemCatalogo*, std::string_view>> r;
  std::unordered_set<std::string_view> vistos;
  const auto poner = [&](const ItemCatalogo* c, std::string_view etiqueta) {
    // Repeats are dropped by id, so the order of the calls below decides which tag a channel
    // keeps.
    if (vistos.insert(c->id()).second) r.emplace_back(c, etiqueta);
  };
  const auto es_evento = [](const cartelera::CanalEvento& e) { return cartelera::es_evento(e.canal->nombre()); };

  const Palabras torneo = distintivas(em.torneo.value_or(""), {&NO_TORNEO()});
  const Palabras cancha = distintivas(em.cancha.value_or(""), {&NO_CANCHA(), &NO_TORNEO()});
  if (!torneo.empty() && es_hoy) {
    std::vector<const ItemCatalogo*> en_cancha, en_torneo;
    // Two shared words are asked for when the tournament has them: "Monte Carlo Masters" leaves
    // monte and carlo, and a channel with only one fails. "Miami Open" leaves just miami, so one
    // is enough.
    const std::size_t minimo = std::min<std::size_t>(2, torneo.size());
    for (const auto& e : idx_ev) {
      if (!es_evento(e)) continue;
      std::unordered_set<std::string> ws = e.palabras;
      if (ws.erase("centre")) ws.insert("center");
      const auto comunes = std::count_if(torneo.begin(), torneo.end(), [&](const std::string& w) { return ws.contains(w); });
      if (static_cast<std::size_t>(comunes) < minimo) continue;
      (!cancha.empty() && contiene_todas(ws, cancha) ? en_cancha : en_torneo).push_back(e.canal);
    }
    for (const auto* c : en_cancha) poner(c, CANCHA);
    for (const auto* c : en_torneo) poner(c, TORNEO);
  }

  if (const auto l = LIGAS_EQUIPO().find(texto::mayusculas(em.competencia)); l != LIGAS_EQUIPO().end()) {
    std::vector<const cartelera::CanalEvento*> fijos;
    for (const auto& e : idx_ev)
      if (!es_evento(e) && e.palabras.contains(l->second)) fijos.push_back(&e);
    for (const auto* c : por_equipo(em.evento, fijos, l->second)) poner(c, EQUIPO);
  }

  // The vague guess is made only when nothing above matched and the caller has no exact channel.
  if (r.empty() && !hay_exactos) {
    if (const auto* conjuntos = GENERICO(em.deporte)) {
      for (const auto& e : idx_ev) {
        if (es_evento(e)) continue;
        if (std::any_of(conjuntos->begin(), conjuntos->end(), [&](const Palabras& p) { return contiene_todas(e.palabras, p); }))
          poner(e.canal, POSIBLE);
      }
    }
  }
  return r;
}

}  // namespace deportes
