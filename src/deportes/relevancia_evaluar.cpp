// Bonuses, the evaluation of one event and the home screen's lists.
#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <map>

#include "deportes/hora_chile.h"
#include "deportes/relevancia.h"
#include "texto/unicode.h"

namespace relevancia {

namespace {

constexpr int MIN_EN_JUEGO = 120;  // minutes after the start an event without state counts as in play
constexpr int PUNTOS_FAVORITO = 6;
// Larger than an hour given in minutes of a day, so mas_tarde_rel places events without a readable
// hour last among those of equal phase.
constexpr int SIN_HORA = 1000000;

bool contiene(const std::string& t, const std::string& x) { return t.find(x) != std::string::npos; }

// Looks for the rivalry in either order of the two sides. The first pass leaves out pairs whose
// two names are equal, since containment is too loose for them; the second pass takes those too,
// but through pal.
bool es_clasico(const Tablas& t, const std::string& l1, const std::string& l2) {
  // Plain containment first ("inter" inside "internacional"), only for pairs of two names.
  for (const auto& [a, c] : t.clasicos)
    if (a != c && ((contiene(l1, a) && contiene(l2, c)) || (contiene(l2, a) && contiene(l1, c)))) return true;
  for (const auto& [a, c] : t.clasicos)
    if ((pal(l1, a) && pal(l2, c)) || (pal(l2, a) && pal(l1, c))) return true;
  return false;
}

const std::string& deporte_o_futbol(const EventoDeportivo& e) {
  // Static because a reference is returned: the text must outlive the call.
  static const std::string futbol = "futbol";
  return e.deporte.empty() ? futbol : e.deporte;
}

}  // namespace

std::string_view nombre(Fase f) {
  switch (f) {
    case Fase::por_comenzar: return "porComenzar";
    case Fase::demorado: return "demorado";
    case Fase::ninguna: break;
  }
  return "";
}

// Adds up the points and collects the reason for most of them. A live derby between two big clubs
// in a final gives 30 + 12 + 12 + 10 = 64. The club and derby bonuses need exactly two sides.
Bonos bonos(const Tablas& t, const std::vector<std::string>& ls, Ronda ctx_ronda, Estado estado,
            std::optional<int> falta) {
  Bonos b;
  if (estado == Estado::in) {
    b.puntos += 30;
    b.motivos.emplace_back("en vivo");
  } else if (falta && *falta >= 0 && *falta <= 60) {
    // Both ends count: an event starting this minute or in exactly 60 minutes gets the bonus, one
    // whose start has passed does not.
    b.puntos += 15;
    b.motivos.emplace_back("pronto");
  }
  if (ls.size() == 2) {
    const std::string l1 = norm(ls[0]), l2 = norm(ls[1]);
    if (es_clasico(t, l1, l2)) {
      b.puntos += 12;
      b.motivos.emplace_back("clasico");
    }
    const int grandes = (alguna(l1, t.clubes_grandes) ? 1 : 0) + (alguna(l2, t.clubes_grandes) ? 1 : 0);
    if (grandes > 0) {
      // One big club gives 8, two give 12.
      b.puntos += 8 + 4 * (grandes - 1);
      b.motivos.emplace_back("clubes grandes");
    }
  }
  if (ctx_ronda == Ronda::final) b.puntos += 10;
  if (ctx_ronda == Ronda::semi) b.puntos += 7;
  if (ctx_ronda == Ronda::cuartos) b.puntos += 4;
  if (ctx_ronda != Ronda::ninguna) b.motivos.emplace_back(motivo_de(ctx_ronda));
  return b;
}

ResultadoRelevancia evaluar(const Tablas& t, const EventoDeportivo& e, const ContextoRelevancia& ctx) {
  const int ahora = ctx.ahora ? *ctx.ahora : hora_chile::minutos();
  const std::string tx = texto(e);
  const auto ls = lados(e.evento);
  // The round may be written in any of the three texts, so they are searched as one string.
  const Ronda r = ronda(e.ronda + " " + e.competencia + " " + e.evento);
  const auto ini = minutos(e.hora);
  const std::optional<int> falta = ini ? std::optional<int>(*ini - ahora) : std::nullopt;

  Estado estado = e.estado;
  // The clock decides when the event brings no state. With a start at 1200, minute 1320 gives -120
  // and still counts as in play, while 1321 gives post. Without a readable hour, or before the
  // start, the state stays ninguno.
  if (estado == Estado::ninguno && falta && *falta <= 0) estado = *falta >= -MIN_EN_JUEGO ? Estado::in : Estado::post;

  ResultadoRelevancia res;
  res.tu_equipo = !ctx.tu_equipo.empty() && es_tu_equipo(e.evento, ctx.tu_equipo);
  const Nivel n = nivel_deporte(t, e, tx, r);
  // The user's team overrides the sport's level with 0, yet the event still collects its bonuses
  // below, so several such events can be told apart.
  res.nivel = res.tu_equipo ? 0 : n.nivel;
  res.motivo = res.tu_equipo ? "tu equipo" : n.motivo;

  Bonos b = bonos(t, ls, r, estado, falta);
  if (!e.deporte.empty() && ctx.deportes_pref.contains(e.deporte)) {
    b.puntos += PUNTOS_FAVORITO;
    b.motivos.emplace_back("deporte favorito");
  }
  // A finished event goes to group 2 even if it has a channel; the others are split by channel, 0
  // with and 1 without.
  res.clave.grupo = estado == Estado::post ? 2 : e.con_canal ? 0 : 1;
  res.clave.nivel = res.nivel;
  // Negated so that an ascending comparison puts the higher score first.
  res.clave.menos_puntos = -b.puntos;
  // Distance in either direction: started 20 minutes ago and starting in 20 both give 20. No hour
  // counts as far away.
  res.clave.cercania = falta ? std::abs(*falta) : 9999;
  res.clave.titulo = norm(e.evento);
  res.estado = estado;
  res.bonos = std::move(b.motivos);
  res.fase = fase_sin_arrancar(e.estado, e.detalle, ini, ahora);
  return res;
}

ResultadoRelevancia evaluar(const EventoDeportivo& e, const ContextoRelevancia& ctx) {
  const auto t = tablas();
  return evaluar(*t, e, ctx);
}

// Splits events still marked pre whose hour has arrived. The limit is exclusive: at exactly
// MIN_POR_COMENZAR minutes past the hour the phase is already demorado. A detail found in
// PRE_ANULADOS gets no phase.
Fase fase_sin_arrancar(Estado estado_espn, std::string_view detalle, std::optional<int> ini, int ahora) {
  if (estado_espn != Estado::pre || !ini) return Fase::ninguna;
  const std::string d = texto::minusculas(texto::recortar(detalle));
  if (std::find(std::begin(PRE_ANULADOS), std::end(PRE_ANULADOS), d) != std::end(PRE_ANULADOS)) return Fase::ninguna;
  const int pasado = ahora - *ini;
  if (pasado < 0) return Fase::ninguna;
  return pasado < MIN_POR_COMENZAR ? Fase::por_comenzar : Fase::demorado;
}

// A given estado takes precedence over the event's own. An event with no readable hour counts as
// watchable.
bool puede_ver_ahora(const EventoDeportivo& e, int ahora_min, Estado estado) {
  const Estado s = estado == Estado::ninguno ? e.estado : estado;
  if (s == Estado::in || s == Estado::post) return true;
  const auto m = minutos(e.hora);
  return !m || *m - ahora_min <= MIN_VER_AHORA;
}

bool recordable(Estado estado, std::optional<int> hora_min, std::optional<int> ahora_min) {
  return (estado == Estado::pre || estado == Estado::ninguno) && hora_min && ahora_min && *hora_min > *ahora_min;
}

// Each Par points into eventos, so that vector must outlive the result and not be reallocated.
// Equal keys keep their input order.
std::vector<Par> ordenar(const std::vector<EventoDeportivo>& eventos, const ContextoRelevancia& ctx) {
  const auto t = tablas();  // one version of the tables for the whole list
  std::vector<Par> pares;
  pares.reserve(eventos.size());
  for (const auto& e : eventos) pares.push_back({&e, evaluar(*t, e, ctx)});
  std::stable_sort(pares.begin(), pares.end(), [](const Par& a, const Par& b) { return a.r.clave < b.r.clave; });
  return pares;
}

// Picks up to n entries from an already ordered list, limiting how many share a sport. The result
// points into ordenados.
std::vector<const Par*> destacados(const std::vector<Par>& ordenados, int n, int max_mismo) {
  std::vector<const Par*> pool;
  for (const auto& p : ordenados)
    if (p.r.estado != Estado::post) pool.push_back(&p);
  if (pool.empty())
    for (const auto& p : ordenados) pool.push_back(&p);

  std::vector<const Par*> con_senal;
  std::copy_if(pool.begin(), pool.end(), std::back_inserter(con_senal), [](const Par* p) { return p->r.clave.grupo == 0; });
  if (!con_senal.empty()) pool = std::move(con_senal);

  // One entry of level 2 or better is enough to drop those above level 3; level 3 itself stays.
  if (std::any_of(pool.begin(), pool.end(), [](const Par* p) { return p->r.nivel <= 2; }))
    std::erase_if(pool, [](const Par* p) { return p->r.nivel > 3; });

  std::vector<const Par*> elegidos, saltados;
  std::map<std::string, int> cuenta;
  const auto limite = static_cast<std::size_t>(std::max(n, 0));
  for (std::size_t i = 0; i < pool.size(); ++i) {
    if (elegidos.size() >= limite) break;
    const std::string& dep = deporte_o_futbol(*pool[i]->e);
    bool otros = false;
    // The limit per sport holds back an entry only while another sport of level 2 or better is
    // still waiting further down. With a limit of 2, n of 3 and football, football, football,
    // tennis, the third football match gives its place to tennis.
    for (std::size_t j = i + 1; j < pool.size() && !otros; ++j)
      otros = deporte_o_futbol(*pool[j]->e) != dep && pool[j]->r.nivel <= 2 &&
              std::find(elegidos.begin(), elegidos.end(), pool[j]) == elegidos.end();
    if (cuenta[dep] >= max_mismo && otros) {
      saltados.push_back(pool[i]);
      continue;
    }
    elegidos.push_back(pool[i]);
    ++cuenta[dep];
  }
  // Places left over go to the entries held back, in their original order, so the limit does not
  // shorten the list.
  for (const Par* p : saltados) {
    if (elegidos.size() >= limite) break;
    elegidos.push_back(p);
  }
  return elegidos;
}

std::vector<const Par*> en_vivo_rel(const std::vector<Par>& pares) {
  std::vector<const Par*> r;
  for (const auto& p : pares)
    if (p.r.estado == Estado::in) r.push_back(&p);
  for (const auto& p : pares)
    if (p.r.estado != Estado::in && p.r.fase == Fase::por_comenzar) r.push_back(&p);
  return r;
}

// The cut comes before the sort: the first maximo candidates in the given order are kept, and just
// those are arranged with delayed ones first and then by hour.
std::vector<const Par*> mas_tarde_rel(const std::vector<Par>& pares, std::size_t maximo) {
  std::vector<const Par*> cand;
  for (const auto& p : pares) {
    if (cand.size() >= maximo) break;
    if ((p.r.estado == Estado::pre || p.r.estado == Estado::ninguno) && p.r.fase != Fase::por_comenzar)
      cand.push_back(&p);
  }
  auto clave = [](const Par* p) {
    const auto m = p->e ? minutos(p->e->hora) : std::nullopt;
    return std::pair(p->r.fase == Fase::demorado ? 0 : 1, m ? *m : SIN_HORA);
  };
  std::stable_sort(cand.begin(), cand.end(), [&](const Par* a, const Par* b) { return clave(a) < clave(b); });
  return cand;
}

}  // namespace relevancia
