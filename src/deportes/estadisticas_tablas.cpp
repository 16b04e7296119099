// League tables, rankings and the live provisional table.
#include <algorithm>
#include <cmath>
#include <map>
#include <tuple>

#include <nlohmann/json.hpp>

#include "deportes/estadisticas.h"
#include "deportes/estadisticas_lectura.h"
#include "texto/unicode.h"

namespace estadisticas {

using namespace lectura;

namespace {

struct Nota {
  std::string_view clave, zona;
};
// First key held by the lower-cased description wins: longer keys before their prefixes.
constexpr Nota NOTAS[] = {
    {"champions league", "Champions League"},
    {"europa league", "Europa League"},
    {"conference league", "Conference League"},
    {"relegation playoff", "Repechaje de descenso"},
    {"relegation", "Descenso"},
    {"libertadores", "Copa Libertadores"},
    {"sudamericana", "Copa Sudamericana"},
    {"round of 16", "Clasifica a octavos"},
    {"knockout", "Clasifica a playoffs"},
    {"playoff", "Playoffs"},
    {"promotion", "Ascenso"},
};

// Position as a sort key: its number when all digits, else after every numbered place.
Entero orden_pos(std::string_view pos) { return digitos(pos).value_or(999); }

// A rankings "points" value: a number (truncated) or the text of a whole number.
Entero puntos_ranking(const Json* v) {
  // A missing value counts as 0, whereas a text such as "12.5" reaches the throw at the end. That
  // exception leaves parsear_ranking and makes Estadisticas::tabla give up the whole ranking.
  if (vacio(v)) return 0;
  if (v->is_number_integer()) return v->get<Entero>();
  if (v->is_number()) {
    const double d = v->get<double>();
    if (std::isfinite(d) && std::fabs(d) < 9e18) return static_cast<Entero>(d);
  } else if (v->is_string()) {
    std::string_view s = texto::recortar(v->get_ref<const std::string&>());
    const bool menos = s.starts_with('-');
    // One sign is taken off first because digitos accepts digits alone: "-12" is read as 12 and
    // then negated.
    if (menos || s.starts_with('+')) s.remove_prefix(1);
    if (const auto n = digitos(s)) return menos ? -*n : *n;
  } else if (v->is_boolean()) {
    return 1;
  }
  throw deportes::suelto::FormaInvalida();
}

}  // namespace

std::string traducir_nota(std::string_view d) {
  const std::string bajo = texto::minusculas(d);
  // The key may stand anywhere in the text, so a longer sentence about relegation still gives
  // "Descenso". A description without a known key is returned as it came.
  for (const Nota& n : NOTAS)
    if (bajo.find(n.clave) != std::string::npos) return std::string(n.zona);
  return std::string(d);
}

std::string traducir_grupo(std::string_view n) {
  // "Group A" becomes "Grupo A". The names below must match whole and in the same letter case;
  // others stay as they are.
  if (n.starts_with("Group ")) return "Grupo " + std::string(n.substr(6));
  static const std::map<std::string_view, std::string_view> nombres{
      {"Eastern Conference", "Conferencia Este"}, {"Western Conference", "Conferencia Oeste"},
      {"American Football Conference", "AFC"},    {"National Football Conference", "NFC"},
      {"Driver Standings", "Pilotos"},            {"Constructor Standings", "Escuderías"},
  };
  const auto it = nombres.find(n);
  return std::string(it == nombres.end() ? n : it->second);
}

TablaPosiciones parsear_tabla(const LigaEstadisticas& l, const Json& j) {
  const auto cols = columnas(l);
  std::vector<const Json*> nodos = lista(miembro(&j, "children"));
  // A league without subdivisions carries its standings at the top level, so the document itself
  // serves as the one node. This also guarantees that nodos.front() exists further down.
  if (nodos.empty()) nodos.push_back(&j);

  TablaPosiciones t;
  t.liga = l;
  for (const auto& [etiqueta, _] : cols) t.columnas.push_back(etiqueta);
  for (const Json* nodo : nodos) {
    const Json* entradas = miembro(o_vacio(miembro(nodo, "standings")), "entries");
    // A node without entries adds no group, though it still counts for the naming test below.
    if (!entradas || entradas->is_null()) continue;
    GrupoPosiciones g;
    if (nodos.size() > 1) g.nombre = traducir_grupo(texto_de(miembro(nodo, "name")));
    const auto lista_entradas = lista(entradas);
    for (std::size_t k = 0; k < lista_entradas.size(); ++k) {
      const Json* e = lista_entradas[k];
      std::map<std::string, std::string> stats;
      // Figures are looked up by name, so their order in the source does not matter; a repeated
      // name keeps its last value, and an absent one reads as empty text.
      for (const Json* s : lista(miembro(e, "stats")))
        stats[texto_de(miembro(s, "name"))] = texto_de(miembro(s, "displayValue"));
      const auto stat = [&](const std::string& n) {
        const auto it = stats.find(n);
        return it == stats.end() ? std::string() : it->second;
      };
      const Json* sujeto = miembro(e, "team");
      // Team leagues name a "team" and individual sports an "athlete"; both are read through the
      // same fields.
      if (vacio(sujeto)) sujeto = miembro(e, "athlete");
      sujeto = o_vacio(sujeto);
      const Json* nota = miembro(e, "note");
      std::string zona, color;
      if (!vacio(nota)) {
        zona = traducir_nota(texto_de(miembro(nota, "description")));
        if (const Json* c = miembro(nota, "color"); !vacio(c)) {
          const std::string crudo = texto_de(c);
          // Ends with exactly one "#" whether the source sends none or several. For a text made of
          // "#" alone the search gives npos, and the min keeps substr within range.
          color = "#" + crudo.substr(std::min(crudo.find_first_not_of('#'), crudo.size()));
        }
      }
      // A zone enters the legend once, with the colour of its first row. This must happen before
      // zona and color are moved into the row.
      if (!zona.empty() && !color.empty() &&
          std::none_of(t.leyenda.begin(), t.leyenda.end(), [&](const auto& p) { return p.second == zona; }))
        t.leyenda.emplace_back(color, zona);
      std::string pos;
      // "rank" goes before "playoffSeed", and "0" is treated as no place. With neither, the
      // entry's place in the source list is used, counted from 1.
      for (const char* n : {"rank", "playoffSeed"})
        if (const std::string v = stat(n); !v.empty() && v != "0") {
          pos = v;
          break;
        }
      if (pos.empty()) pos = std::to_string(k + 1);
      std::vector<std::string> valores;
      for (const auto& [_, nombre] : cols) valores.push_back(stat(nombre));
      g.filas.push_back(nueva_fila(std::move(pos), texto_de(miembro(sujeto, "id")), texto_de(miembro(sujeto, "displayName")),
                              logo_de(sujeto), std::move(valores), std::move(zona), std::move(color),
                              digitos(stat("pointsFor")).value_or(0)));
    }
    // Stable, so teams sharing a place, and those without a numeric one, keep the source's order.
    std::stable_sort(g.filas.begin(), g.filas.end(),
                     [](const FilaPosiciones& a, const FilaPosiciones& b) { return orden_pos(a.pos) < orden_pos(b.pos); });
    t.grupos.push_back(std::move(g));
  }
  const Json* nombre = miembro(o_vacio(miembro(&j, "season")), "displayName");
  if (vacio(nombre)) nombre = miembro(o_vacio(miembro(nodos.front(), "standings")), "seasonDisplayName");
  t.temporada = temporada(texto_de(nombre));
  return t;
}

TablaPosiciones parsear_ranking(const LigaEstadisticas& l, const Json& j) {
  const Json* ranking = primero(miembro(&j, "rankings"));
  const auto ranks = lista(miembro(ranking, "ranks"));
  GrupoPosiciones g;
  // At most the first hundred entries are read. An entry without a current place gets its index
  // plus one.
  for (std::size_t k = 0; k < ranks.size() && k < 100; ++k) {
    const Json* r = ranks[k];
    const Json* actual = miembro(r, "current");
    const Json* atleta = o_vacio(miembro(r, "athlete"));
    g.filas.push_back(nueva_fila(actual && !actual->is_null() ? texto_de(actual) : std::to_string(k + 1),
                            texto_de(miembro(atleta, "id")), texto_de(miembro(atleta, "displayName")), logo_de(atleta),
                            {std::to_string(puntos_ranking(miembro(r, "points")))}));
  }
  TablaPosiciones t;
  t.liga = l;
  t.columnas = {"Pts"};
  // An empty ranking yields a table with no groups, not a group with no rows.
  if (!g.filas.empty()) t.grupos.push_back(std::move(g));
  return t;
}

std::vector<FilaPosiciones> filas(const TablaPosiciones* t) {
  // The rows are copies in table order, group after group, so a position in this list is the one
  // Tecla::pos counts. A null table gives an empty list.
  std::vector<FilaPosiciones> r;
  if (t)
    for (const auto& g : t->grupos) r.insert(r.end(), g.filas.begin(), g.filas.end());
  return r;
}

const FilaPosiciones* equipo_del_tema(std::string_view nombre_tema, const TablaPosiciones* tabla) {
  const auto junto = [](std::string_view s) {
    std::string n = norm(s);
    std::erase(n, ' ');
    return n;
  };
  const std::string t = junto(nombre_tema);
  // Names under four bytes, once normalised and stripped of spaces, are refused because they would
  // turn up inside unrelated club names.
  if (t.size() < 4 || !tabla) return nullptr;
  for (const auto& g : tabla->grupos)
    for (const auto& f : g.filas) {
      const std::string x = junto(f.nombre);
      // Either name may contain the other, so a theme with a longer or shorter form of the club's
      // name still matches. The first such row in table order wins.
      if (x == t || x.find(t) != std::string::npos || t.find(x) != std::string::npos) return &f;
    }
  return nullptr;
}

Tabla Estadisticas::tabla(const LigaEstadisticas& l) {
  // Rankings and standings live under different roots, and the same flag picks the matching parser
  // below.
  const std::string url = BASE() + (l.ranking ? "site/v2/sports/" + l.ruta + "/rankings" : "v2/sports/" + l.ruta + "/standings");
  const Respuesta j = consultar(url);
  // Null covers both a missing answer and a parse that threw. A table that is returned is const
  // and can be shared; en_vivo works on a copy.
  if (vacio(j.get())) return nullptr;
  try {
    return std::make_shared<const TablaPosiciones>(l.ranking ? parsear_ranking(l, *j) : parsear_tabla(l, *j));
  } catch (const std::exception&) {
    _registrar(l.ranking ? "ranking" : "tabla");
    return nullptr;
  }
}

// ---- Live provisional table ----

namespace {

// A shown value as a number: "+" dropped, an optional "-" and digits; anything else 0.
Entero valor(const std::vector<std::string>& v, std::size_t i) {
  // "+7" gives 7, "-3" gives -3, and a missing column, an empty text or "12.5" gives 0.
  if (i >= v.size()) return 0;
  std::string s = v[i];
  std::erase(s, '+');
  std::string_view x = s;
  const bool menos = x.starts_with('-');
  if (menos) x.remove_prefix(1);
  const auto n = digitos(x);
  return n ? (menos ? -*n : *n) : 0;
}

// A game seen from one team: a is its own goals, b the other side's.
struct EnJuego {
  Entero a, b;
  std::string texto;
};

}  // namespace

Tabla en_vivo(const Tabla& t, const std::vector<PartidoEnJuego>& juegos) {
  // The update below addresses the columns by index, so a table with another set or order of
  // columns is returned as it is.
  static const std::vector<std::string> FUTBOL{"PJ", "G", "E", "P", "DG", "Pts"};
  if (juegos.empty() || !t || t->columnas != FUTBOL) return t;
  std::map<std::string, EnJuego> vivos;
  for (const auto& p : juegos) {
    const std::string final_ = " · " + p.reloj;
    // Each game is stored twice, once per team id with the goals swapped: 2–1 for the home side
    // reads 1–2 for the visitors.
    vivos[p.local] = {p.gl, p.gv, std::to_string(p.gl) + "–" + std::to_string(p.gv) + final_};
    vivos[p.visita] = {p.gv, p.gl, std::to_string(p.gv) + "–" + std::to_string(p.gl) + final_};
  }
  const bool alguno = std::any_of(t->grupos.begin(), t->grupos.end(), [&](const GrupoPosiciones& g) {
    return std::any_of(g.filas.begin(), g.filas.end(), [&](const FilaPosiciones& f) { return vivos.contains(f.id); });
  });
  // With none of the playing teams in the table, the same pointer goes back and no copy is made.
  if (!alguno) return t;

  auto r = std::make_shared<TablaPosiciones>(*t);
  for (auto& g : r->grupos) {
    // Kept from before the sort, because the zones are handed out again by place at the end.
    const std::vector<FilaPosiciones> oficial = g.filas;
    for (auto& f : g.filas) {
      const auto it = vivos.find(f.id);
      if (it == vivos.end()) continue;
      const auto& [a, b, txt] = it->second;
      Entero v[6];
      for (std::size_t i = 0; i < 6; ++i) v[i] = valor(f.valores, i);
      // The game counts as if it ended now. A row with PJ 10, G 5, E 2, P 3, DG +4, Pts 17 that is
      // losing 0–1 becomes 11, 5, 2, 4, +3, 17.
      v[0] += 1;
      v[a > b ? 1 : a == b ? 2 : 3] += 1;
      v[4] += a - b;
      v[5] += a > b ? 3 : a == b ? 1 : 0;
      f.valores.clear();
      // A positive goal difference gets its plus sign back; valor drops it again when the sort
      // reads the text.
      for (std::size_t i = 0; i < 6; ++i) f.valores.push_back((i == 4 && v[i] > 0 ? "+" : "") + std::to_string(v[i]));
      f.gf += a;
      f.vivo = txt;
    }
    std::stable_sort(g.filas.begin(), g.filas.end(), [](const FilaPosiciones& x, const FilaPosiciones& y) {
      const auto clave = [](const FilaPosiciones& f) {
        // Points, goal difference and goals scored are negated so that more comes first; the
        // official place breaks what is still level. It can do so because pos is rewritten after
        // the sort.
        return std::make_tuple(-valor(f.valores, 5), -valor(f.valores, 4), -f.gf, orden_pos(f.pos));
      };
      return clave(x) < clave(y);
    });
    for (std::size_t i = 0; i < g.filas.size(); ++i) {
      auto& f = g.filas[i];
      const auto puesto = static_cast<Entero>(i + 1);
      // Places gained: from 5 to 3 gives 2, and a fall is negative. Must run before pos is
      // overwritten; a place that is not a number counts as no change.
      f.sube = digitos(f.pos).value_or(puesto) - puesto;
      f.pos = std::to_string(puesto);
      // Zone and colour belong to the place and not to the team, so the row now at index i takes
      // those the official row i had.
      f.zona = oficial[i].zona;
      f.color = oficial[i].color;
    }
  }
  return r;
}

}  // namespace estadisticas
