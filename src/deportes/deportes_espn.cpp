/*
 * Reads ESPN scoreboards and turns them into guide rows and score records for one day in Chilean
 * time. A daily call goes through por_ligas, which asks for every league in LIGAS_ESPN twice, for
 * the day before and the day itself. Each task takes its document from espn_json, which answers
 * from the cache or sends a request, and eventos_espn then keeps the competitions whose local
 * start falls on the wanted day. The cache, failure and lock tables share one key, league path
 * plus queried day, and are used here under cerrojo_. A failed request ends as an older copy or as
 * no rows.
 */
#include "deportes/espn.h"

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <string>
#include <set>

#include "deportes/json_suelto.h"
#include "plataforma/reloj.h"
#include "texto/json.h"
#include "texto/regex.h"
#include "texto/unicode.h"

namespace deportes {
namespace {

using namespace std::chrono;
using suelto::miembro;
using suelto::o_vacio;
using suelto::texto_de;
using suelto::vacio;

// Eight digits with zero padding, so 5 March 2024 gives "20240305". The same text is the "dates"
// parameter of the request and the day half of the cache key, so changing the format changes both.
std::string dia_texto(Fecha f) {
  char b[16];
  std::snprintf(b, sizeof b, "%04d%02u%02u", static_cast<int>(f.year()), static_cast<unsigned>(f.month()),
                static_cast<unsigned>(f.day()));
  return b;
}

Fecha fecha_de(hora_chile::FechaHora t) { return Fecha{floor<days>(t)}; }

// The competitions of an event: its own, else those of its groupings in order.
std::vector<const Json*> competiciones(const Json* e) {
  auto comps = suelto::lista(miembro(e, "competitions"));
  if (!comps.empty()) return comps;
  for (const Json* g : suelto::lista(miembro(e, "groupings")))
    for (const Json* c : suelto::lista(miembro(g, "competitions"))) comps.push_back(c);
  return comps;
}

// The start of a competition as epoch seconds, from its own date or its event's.
std::optional<double> inicio(const Json* e, const Json* c) {
  // An event with several competitions can start them at different hours, so the competition's own
  // date goes first and the event's is only the fallback.
  const Json* d = miembro(c, "date");
  if (vacio(d)) d = miembro(e, "date");
  if (vacio(d)) return std::nullopt;
  std::string t = texto_de(d);
  // instante_iso wants a numeric offset, so "2024-05-01T20:30Z" becomes "2024-05-01T20:30+00:00".
  // The replacement holds no Z, so searching again from the same position ends.
  for (std::size_t p = t.find('Z'); p != std::string::npos; p = t.find('Z', p)) t.replace(p, 1, "+00:00");
  return instante_iso(t);
}

// The competition's status wins over the event's, so one finished bout does not speak for the rest
// of its card. The result passes through o_vacio, and callers go straight on to read "type" from
// it.
const Json* nodo_estado(const Json* e, const Json* c) {
  const Json* st = miembro(c, "status");
  if (vacio(st)) st = miembro(e, "status");
  return o_vacio(st);
}

double reloj_sistema() { return plataforma::segundos_epoca(); }

}  // namespace

// Subtracting the start of the day leaves the time since midnight, and seconds are cut, not
// rounded: 14:05:59 gives "14:05".
std::string texto_hhmm(hora_chile::FechaHora t) {
  const hh_mm_ss<minutes> h{floor<minutes>(t - floor<days>(t))};
  char b[8];
  std::snprintf(b, sizeof b, "%02d:%02d", static_cast<int>(h.hours().count()), static_cast<int>(h.minutes().count()));
  return b;
}

// Epoch seconds of an ISO date and time with a mandatory numeric offset; seconds and up to six
// decimals are optional. The whole text must match, and a date or time out of range, such as 30
// February or hour 24, gives nullopt.
std::optional<double> instante_iso(std::string_view t) {
  static const texto::Regex re(
      R"(([0-9]{4})-([0-9]{2})-([0-9]{2})[T ]([0-9]{2}):([0-9]{2})(?::([0-9]{2})(?:\.([0-9]{1,6}))?)?([+-])([0-9]{2}):?([0-9]{2})(?::?([0-9]{2}))?)");
  const auto m = re.coincidir_completo(t);
  if (!m) return std::nullopt;
  const auto num = [&](std::size_t i) { return std::stoi(std::string(m->grupo(i))); };
  const year_month_day f{year{num(1)}, month{static_cast<unsigned>(num(2))}, day{static_cast<unsigned>(num(3))}};
  const int h = num(4), mi = num(5), s = m->participa(6) ? num(6) : 0;
  const int oh = num(9), om = num(10), os = m->participa(11) ? num(11) : 0;
  if (!f.ok() || h > 23 || mi > 59 || s > 59 || oh > 23 || om > 59 || os > 59) return std::nullopt;
  double frac = 0;
  if (m->participa(7)) {
    const std::string fr(m->grupo(7));
    frac = std::stod("0." + fr);
  }
  // The offset is taken away from the local reading to reach UTC. 20:30-04:00 has an offset of
  // -14400 s, so subtracting it adds four hours and lands on 00:30 of the next day.
  const double desfase = (m->grupo(8) == "-" ? -1 : 1) * (oh * 3600.0 + om * 60.0 + os);
  const double local = static_cast<double>(sys_days{f}.time_since_epoch().count()) * 86400 + h * 3600.0 + mi * 60.0 + s + frac;
  return local - desfase;
}

// The competitions of a document that start on dia in Chile, in document order. Each result keeps
// raw pointers into j, so the caller must hold the document for as long as it uses them. A null j
// gives an empty list, and a competition without a readable start is dropped.
std::vector<Competicion> eventos_espn(const Json* j, Fecha dia) {
  std::vector<Competicion> r;
  if (!j) return r;
  for (const Json* e : suelto::lista(miembro(j, "events"))) {
    for (const Json* c : competiciones(e)) {
      const auto ts = inicio(e, c);
      if (!ts) continue;
      const auto ini = hora_chile::de_ts(*ts);
      // The day is compared after conversion to Chilean time: the day a document was asked for
      // does not decide which rows it yields.
      if (fecha_de(ini) != dia) continue;
      Competicion k{e, c, ini, suelto::lista(miembro(c, "competitors")), {}, {}};
      for (const Json* x : k.lados) k.nombres.push_back(nombre_equipo(*x));
      const bool dos = k.nombres.size() == 2 && !k.nombres[0].empty() && !k.nombres[1].empty();
      if (dos) {
        // Finds the side marked "home" or "away", else falls back to the given position. With
        // sides A (away) and B (home) the title is "B vs. A"; with no marks it is "A vs. B".
        const auto del_lado = [&](std::string_view cual, std::size_t si_no) {
          for (std::size_t i = 0; i < k.lados.size(); ++i)
            if (texto_de(miembro(k.lados[i], "homeAway")) == cual) return i;
          return si_no;
        };
        k.evento = k.nombres[del_lado("home", 0)] + " vs. " + k.nombres[del_lado("away", 1)];
      } else {
        // Without two named sides the title is the event's own name, then its short one. It may
        // end up empty, and both users of this list skip such entries.
        const Json* n = miembro(e, "name");
        if (vacio(n)) n = miembro(e, "shortName");
        k.evento = vacio(n) ? std::string() : std::string(texto::recortar(texto_de(n)));
      }
      r.push_back(std::move(k));
    }
  }
  return r;
}

// The first field is both the lookup key of liga and a piece of the request path, and the third is
// the sport that later code compares against. The order matters too: por_ligas gives its rows in
// this order, and on a duplicate the earlier league wins.
const std::vector<Liga>& LIGAS_ESPN() {
  static const std::vector<Liga> l{
      {"basketball/nba", "NBA", "basquetbol"},
      {"basketball/wnba", "WNBA", "basquetbol"},
      {"baseball/mlb", "MLB", "beisbol"},
      {"football/nfl", "NFL", "americano"},
      {"hockey/nhl", "NHL", "hockey"},
      {"soccer/uefa.champions", "UEFA Champions League", "futbol"},
      {"soccer/uefa.europa", "UEFA Europa League", "futbol"},
      {"soccer/eng.1", "Premier League", "futbol"},
      {"soccer/esp.1", "LaLiga", "futbol"},
      {"soccer/ita.1", "Serie A", "futbol"},
      {"soccer/ger.1", "Bundesliga", "futbol"},
      {"soccer/fra.1", "Ligue 1", "futbol"},
      {"soccer/chi.1", "Primera División de Chile", "futbol"},
      {"soccer/arg.1", "Liga Profesional Argentina", "futbol"},
      {"soccer/bra.1", "Brasileirão", "futbol"},
      {"soccer/conmebol.libertadores", "Copa Libertadores", "futbol"},
      {"soccer/conmebol.sudamericana", "Copa Sudamericana", "futbol"},
      {"soccer/usa.1", "MLS", "futbol"},
      {"soccer/mex.1", "Liga MX", "futbol"},
      {"soccer/eng.league_cup", "Carabao Cup", "futbol"},
      {"tennis/atp", "ATP", "tenis"},
      {"tennis/wta", "WTA", "tenis"},
      {"mma/ufc", "UFC", "combate"},
      {"racing/f1", "Fórmula 1", "motor"},
  };
  return l;
}

// Null when the path is not in the table. The pointer goes into a static constant vector, so it
// stays good for the rest of the program.
const Liga* liga(std::string_view ruta) {
  for (const auto& l : LIGAS_ESPN())
    if (l.ruta == ruta) return &l;
  return nullptr;
}

std::string ruta_marcador(std::string_view ruta) {
  return "/apis/site/v2/sports/" + std::string(ruta) + "/scoreboard";
}

// Tells whether a document deserves the short refresh time: something is in play, or a competition
// still marked "pre" has its start within VENTANA_CALIENTE seconds of ahora.
bool esta_caliente(const Json* j, double ahora) {
  if (!j) return false;
  for (const Json* e : suelto::lista(miembro(j, "events"))) {
    for (const Json* c : competiciones(e)) {
      const EstadoPartido estado = estado_de(texto_de(miembro(o_vacio(miembro(nodo_estado(e, c), "type")), "state")));
      if (estado == EstadoPartido::in) return true;
      if (estado != EstadoPartido::pre) continue;
      const auto ts = inicio(e, c);
      // The window reaches to both sides of the start, so a match that is running late and still
      // says "pre" keeps being refreshed often.
      if (ts && *ts - ahora >= -VENTANA_CALIENTE && *ts - ahora <= VENTANA_CALIENTE) return true;
    }
  }
  return false;
}

// Minutes since midnight from "HH:MM": "21:30" gives 21 * 60 + 30 = 1290. Hours come from the
// first two characters and minutes from the two after the separator; if either is not a number the
// result is nullopt.
std::optional<int> min_hora(std::string_view h) {
  const auto leer = [](std::string_view s) -> std::optional<int> {
    s = texto::recortar(s);
    bool negativo = false;
    if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
      negativo = s[0] == '-';
      s.remove_prefix(1);
    }
    if (s.empty() || !std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; })) return std::nullopt;
    int n = 0;
    for (char c : s) n = n * 10 + (c - '0');
    return negativo ? -n : n;
  };
  const auto hh = leer(texto::subcadena(h, 0, 2));
  const auto mm = leer(texto::subcadena(h, 3, 2));
  if (!hh || !mm) return std::nullopt;
  return *hh * 60 + *mm;
}

// Whether a row still belongs on the list. Doubt keeps it: another day or an unreadable hour gives
// true. With a duration of 120 minutes and now at 1320 (22:00), a start at 1200 stays and one at
// 1199 goes.
bool es_vigente(const Horario& e, bool es_hoy, int ahora_min) {
  if (e.estado == EstadoPartido::in || !es_hoy) return true;
  const auto m = min_hora(e.hora);
  if (!m) return true;
  return *m >= ahora_min - hora_chile::duracion_min(e.deporte, e.competencia);
}

// Here doubt means no, the reverse of es_vigente: an unreadable hour or another day gives false,
// even for a row whose state is "in". Otherwise the start must lie between now minus the usual
// duration and now, both ends included.
bool en_juego(const Horario& e, bool es_hoy, int ahora_min) {
  if (e.estado == EstadoPartido::in) return es_hoy;
  const auto m = min_hora(e.hora);
  if (!es_hoy || !m) return false;
  return ahora_min - hora_chile::duracion_min(e.deporte, e.competencia) <= *m && *m <= ahora_min;
}

// ---- ApiEspn ----

ApiEspn::ApiEspn(Config c) : config_(std::move(c)) {
  // Hooks left empty get their real implementation here, so later code calls them without
  // checking. reloj is the exception: _reloj resolves it at each call.
  if (!config_.pedir) {
    // The client is held by shared_ptr because std::function needs a copyable callable; copies of
    // the hook then share one client.
    auto cliente = std::make_shared<red::Cliente>();
    config_.pedir = [cliente](const red::Peticion& p) { return cliente->enviar(p); };
  }
  if (!config_.ahora) config_.ahora = [] { return hora_chile::ahora_ts(); };
  if (!config_.hoy) config_.hoy = [] { return hora_chile::hoy(); };
  if (!config_.aprender) config_.aprender = [](const red::Respuesta& r, double t0, double t1) { hora_chile::aprender(r, t0, t1); };
}

ApiEspn::ApiEspn() : ApiEspn(Config{}) {}

ApiEspn::~ApiEspn() = default;

double ApiEspn::_reloj() const { return config_.reloj ? config_.reloj() : reloj_sistema(); }

// One request for a league and a day, without touching the cache. An exception, a status of 400 or
// more, or a body that is not a JSON object all become nullopt, which espn_json records as a
// failure.
std::optional<Json> ApiEspn::_pedir(std::string_view ruta, const std::string& dia) {
  red::Peticion p;
  p.url = config_.base + ruta_marcador(ruta);
  p.parametros = {{"dates", dia}};
  p.opciones.conexion = std::chrono::milliseconds(5000);
  p.opciones.lectura = std::chrono::milliseconds(10000);
  p.opciones.tope = TOPE_RESPUESTA;
  p.opciones.bundle = config_.bundle;
  try {
    const double t0 = _reloj();
    const red::Respuesta r = config_.pedir(p);
    // Runs before the status is checked, so an error answer also reaches the hook, along with the
    // clock readings taken just before and after the request.
    config_.aprender(r, t0, _reloj());
    if (r.estado >= 400) return std::nullopt;
    Json j = texto::leer_json(r.cuerpo, TOPE_RESPUESTA);
    if (!j.is_object()) return std::nullopt;
    return j;
  } catch (...) {
    return std::nullopt;
  }
}

// Looks in the cache whatever the entry's age and sends nothing. The shared pointer keeps the
// document alive even if a trim drops the entry meanwhile.
ApiEspn::Respuesta ApiEspn::guardada(std::string_view ruta, Fecha consulta) const {
  std::lock_guard<std::mutex> l(cerrojo_);
  const auto it = cache_.find(Clave{std::string(ruta), dia_texto(consulta)});
  return it == cache_.end() ? nullptr : it->second.j;
}

// Predicts whether espn_json would answer without the network: a copy younger than ttl, or a
// failure less than ESPERA_FALLO seconds old. It is only a hint for placing work, since the tables
// can change once the lock is released. A copy stored at 1000 with a ttl of 60 counts at 1059 and
// no longer at 1060.
bool ApiEspn::sin_pedido(std::string_view ruta, Fecha consulta, double ttl) const {
  const Clave k{std::string(ruta), dia_texto(consulta)};
  std::lock_guard<std::mutex> l(cerrojo_);
  const double ahora = _reloj();
  if (const auto it = cache_.find(k); it != cache_.end() && ahora - it->second.cuando < ttl) return true;
  const auto f = fallos_.find(k);
  return f != fallos_.end() && ahora - f->second < ESPERA_FALLO;
}

std::size_t ApiEspn::claves() const {
  std::lock_guard<std::mutex> l(cerrojo_);
  return cache_.size();
}

// The cached document of a league and day, requested again once it is ttl seconds old. After a
// failure it returns the previous copy, however old, or null if there was none, so callers must
// accept both.
ApiEspn::Respuesta ApiEspn::espn_json(std::string_view ruta, Fecha consulta, double ttl) {
  const Clave k{std::string(ruta), dia_texto(consulta)};
  // The key's lock is shared with the table: a trim never frees a lock someone holds.
  std::shared_ptr<std::mutex> cerrojo;
  {
    // The table lock is released before waiting on the key's lock. Waiting with it held would stop
    // every other key, and would deadlock with a holder that needs the table to store its result.
    std::lock_guard<std::mutex> l(cerrojo_);
    auto& c = locks_[k];
    if (!c) c = std::make_shared<std::mutex>();
    cerrojo = c;
  }
  // Held through the request: a second caller for the same key waits here and then finds the fresh
  // copy instead of asking again. Other keys go on in parallel.
  std::lock_guard<std::mutex> lk(*cerrojo);
  Respuesta previa;
  double cuando = 0, fallo = 0;
  {
    // Read only after the key's lock is ours, so that what the previous holder stored is seen.
    std::lock_guard<std::mutex> l(cerrojo_);
    if (const auto it = cache_.find(k); it != cache_.end()) {
      previa = it->second.j;
      cuando = it->second.cuando;
    }
    if (const auto it = fallos_.find(k); it != fallos_.end()) fallo = it->second;
  }
  if (previa && _reloj() - cuando < ttl) return previa;
  // After a failure the key rests for ESPERA_FALLO seconds, which keeps a server that is down from
  // being asked at every call. fallo stays 0 when none is recorded.
  if (_reloj() - fallo < ESPERA_FALLO) return previa;

  // cerrojo_ is free during the request, so a slow answer does not block readers of the cache.
  auto j = _pedir(ruta, k.second);
  std::lock_guard<std::mutex> l(cerrojo_);
  if (!j) {
    fallos_[k] = _reloj();
    return previa;
  }
  fallos_.erase(k);
  auto nueva = std::make_shared<const Json>(std::move(*j));
  const double ahora = _reloj();
  if (auto it = cache_.find(k); it != cache_.end()) {
    it->second.cuando = ahora;
    it->second.j = nueva;
  } else {
    // The running number breaks ties between entries stored at the same clock reading, so the trim
    // order stays defined.
    cache_.emplace(k, Guardada{ahora, nueva, entradas_++});
  }
  // Past the limit, the RECORTE entries with the oldest store time go in one batch, which spares a
  // sort at each insertion. Reading an entry does not renew it; only a new answer does.
  if (cache_.size() > MAX_CLAVES) {
    std::vector<std::pair<std::pair<double, std::uint64_t>, Clave>> orden;
    for (const auto& [clave, g] : cache_) orden.push_back({{g.cuando, g.orden}, clave});
    std::sort(orden.begin(), orden.end());
    for (std::size_t i = 0; i < RECORTE && i < orden.size(); ++i) {
      // Refers to the copy in orden, not to the key inside cache_, so it is still usable for the
      // other two tables after the first erase.
      const Clave& viejo = orden[i].second;
      cache_.erase(viejo);
      fallos_.erase(viejo);
      // A lock some call still holds or waits on stays registered, so its key keeps one
      // request at a time.
      if (const auto it = locks_.find(viejo); it != locks_.end() && it->second.use_count() == 1) locks_.erase(it);
    }
  }
  return nueva;
}

// Turns whatever _espn_liga throws, an unknown league included, into an empty list, so one league
// cannot spoil the day.
std::vector<EntradaGuia> ApiEspn::espn_liga(std::string_view ruta, Fecha consulta, Fecha dia) {
  try {
    return _espn_liga(ruta, consulta, dia);
  } catch (...) {
    return {};
  }
}

// consulta is the day asked of the server and dia the day the rows must fall on; por_ligas passes
// different values for the two in half of its tasks.
std::vector<EntradaGuia> ApiEspn::_espn_liga(std::string_view ruta, Fecha consulta, Fecha dia) {
  const Liga* l = liga(ruta);
  if (!l) throw std::out_of_range("liga desconocida");
  // This pointer must live through the loop, because the entries of eventos_espn point into the
  // document.
  const Respuesta j = espn_json(ruta, consulta);
  std::vector<EntradaGuia> r;
  for (const auto& k : eventos_espn(j.get(), dia)) {
    Extra extra;
    // In tennis the title usually holds the two players, so the tournament and the court travel
    // apart as extras.
    if (l->deporte == "tenis") {
      const Json* n = miembro(k.e, "name");
      extra.torneo = vacio(n) ? std::string() : texto_de(n);
      const Json* cancha = miembro(o_vacio(miembro(k.c, "venue")), "court");
      extra.cancha = vacio(cancha) ? std::string() : texto_de(cancha);
    }
    if (k.evento.empty()) continue;
    r.push_back(entrada_guia(texto_hhmm(k.ini), k.evento, std::string(l->nombre), std::string(l->deporte), {}, {}, extra));
  }
  return r;
}

namespace {

// The tasks of one day: each league for the day before, then for the day itself. Those that
// `a_mano` takes run here: waking the crew for them costs more than they do.
template <class T, class F, class A>
std::vector<T> por_ligas(Cuadrilla& obreros, Fecha dia, F una, A a_mano) {
  // A match on dia in Chile may be listed by the server under the day before, so both days are
  // asked and eventos_espn sorts out which rows belong.
  const Fecha ayer{sys_days{dia} - days{1}};
  const auto& ligas = LIGAS_ESPN();
  // One slot per league and day, sized before any task starts. Tasks write to different elements,
  // so they need no lock, and the order of the result does not depend on which finishes first:
  // league 3 owns slots 6 and 7.
  std::vector<std::vector<T>> partes(ligas.size() * 2);
  std::vector<Cuadrilla::Tarea> tareas;
  for (std::size_t i = 0; i < ligas.size(); ++i) {
    for (std::size_t d = 0; d < 2; ++d) {
      const Fecha f = d == 0 ? ayer : dia;
      // The loop variables are captured by value because the task may run after the loop has moved
      // on; the rest is captured by reference and outlives the call to todas.
      auto tarea = [&, i, d, f] { partes[2 * i + d] = una(ligas[i].ruta, f); };
      if (a_mano(ligas[i].ruta, f)) {
        try {
          tarea();
        } catch (...) {
          // As on the crew: a league that fails leaves its slot empty, the others still count.
        }
      } else {
        tareas.push_back(tarea);
      }
    }
  }
  if (!tareas.empty()) obreros.todas(tareas);
  std::vector<T> r;
  std::set<std::pair<std::string, std::string>> vistos;
  // The same match can come back from both queries. Hour and title identify it, and the first one
  // found stays, so the day before wins over the day itself.
  for (auto& p : partes)
    for (auto& x : p)
      if (vistos.emplace(x.hora, x.evento).second) r.push_back(std::move(x));
  return r;
}

}  // namespace

std::vector<EntradaGuia> ApiEspn::espn_dia(Fecha dia) {
  return por_ligas<EntradaGuia>(
      obreros_, dia, [&](std::string_view ruta, Fecha consulta) { return espn_liga(ruta, consulta, dia); },
      [&](std::string_view ruta, Fecha consulta) { return sin_pedido(ruta, consulta, TTL_ESPN); });
}

std::vector<RegistroMarcador> ApiEspn::espn_marcadores(Fecha dia) {
  return por_ligas<RegistroMarcador>(
      obreros_, dia, [&](std::string_view ruta, Fecha consulta) { return marcadores_liga(ruta, consulta, dia); },
      [&](std::string_view ruta, Fecha consulta) {
        // A league in play is read again every 25 s, a few leagues at each refresh of the home:
        // the caller's thread, already awake, does them one after the other.
        const double ttl = _ttl_marcadores(ruta, consulta);
        return ttl == TTL_ESPN_VIVO || sin_pedido(ruta, consulta, ttl);
      });
}

// The refresh time follows from the copy already stored: short if it shows play now or near, else
// the normal one. With nothing stored the value hardly matters, since espn_json has no copy to
// judge.
double ApiEspn::_ttl_marcadores(std::string_view ruta, Fecha consulta) const {
  const Respuesta previa = guardada(ruta, consulta);
  return previa && esta_caliente(previa.get(), config_.ahora()) ? TTL_ESPN_VIVO : TTL_ESPN;
}

// Score records of one league. Like espn_liga it lets no exception out; an unknown league or a
// missing document gives an empty list.
std::vector<RegistroMarcador> ApiEspn::marcadores_liga(std::string_view ruta, Fecha consulta, Fecha dia) {
  try {
    const Liga* l = liga(ruta);
    if (!l) return {};
    const Respuesta j = espn_json(ruta, consulta, _ttl_marcadores(ruta, consulta));
    const Json* raiz = j ? j.get() : o_vacio(nullptr);

    std::string liga_logo;
    auto ligas = suelto::lista(miembro(raiz, "leagues"));
    // The logo is the first one with a link in the first league of the document, and it goes into
    // every record.
    for (const Json* lg : suelto::lista(miembro(ligas.empty() ? o_vacio(nullptr) : ligas[0], "logos"))) {
      const Json* href = miembro(lg, "href");
      if (!vacio(href)) {
        liga_logo = texto_de(href);
        break;
      }
    }
    // What follows the first slash: "soccer/eng.1" gives "eng.1". A path without a slash gives an
    // empty text.
    const std::string slug(ruta.substr(ruta.find('/') == std::string_view::npos ? ruta.size() : ruta.find('/') + 1));
    const Fecha hoy = config_.hoy();

    std::vector<RegistroMarcador> r;
    for (const auto& k : eventos_espn(j.get(), dia)) {
      if (k.evento.empty()) continue;
      const Json* st = nodo_estado(k.e, k.c);
      const Json* tipo = o_vacio(miembro(st, "type"));
      EstadoPartido estado = estado_de(texto_de(miembro(tipo, "state")));
      // An unknown state is treated as not started, so no score is shown for it.
      if (estado == EstadoPartido::ninguno) estado = EstadoPartido::pre;
      const bool cara = k.nombres.size() == 2 && !k.nombres[0].empty() && !k.nombres[1].empty();
      static const Json nada = Json::object();
      // Both pointers always have a target, so the code below can dereference them without checks.
      const Json* local = &nada;
      const Json* visita = &nada;
      if (cara) {
        // Listing order first, then the "home" and "away" marks override it. eventos_espn builds
        // the title by the same rule, so the names and logos line up with it.
        local = k.lados[0];
        visita = k.lados[1];
        for (const Json* x : k.lados)
          if (texto_de(miembro(x, "homeAway")) == "home") {
            local = x;
            break;
          }
        for (const Json* x : k.lados)
          if (texto_de(miembro(x, "homeAway")) == "away") {
            visita = x;
            break;
          }
      }
      std::string marcador;
      if (cara && estado != EstadoPartido::pre) {
        const Json* a = miembro(local, "score");
        const Json* b = miembro(visita, "score");
        marcador = l->deporte == "tenis" ? sets_partido(k.lados) : linea_marcador(a ? *a : Json(), b ? *b : Json());
      }
      const std::string hora = texto_hhmm(k.ini);
      const Json* det = miembro(tipo, "detail");
      if (vacio(det)) det = miembro(tipo, "description");
      const std::string detalle = vacio(det) ? std::string() : texto_de(det);
      const Json* periodo = miembro(st, "period");
      const Json* reloj_ = miembro(st, "displayClock");
      std::string ronda;
      if (const Json* rd = miembro(k.c, "round"); rd && rd->is_object()) {
        const Json* n = miembro(rd, "displayName");
        ronda = vacio(n) ? std::string() : texto_de(n);
      }
      std::vector<std::string> paises;
      // Only sides with an athlete add an entry, so this list can be shorter than lados and is
      // empty for team sports.
      for (const Json* x : k.lados) {
        const Json* atleta = miembro(x, "athlete");
        if (vacio(atleta)) continue;
        paises.push_back(texto_de(miembro(o_vacio(miembro(atleta, "flag")), "alt")));
      }
      RegistroMarcador m;
      m.evento = k.evento;
      m.hora = hora;
      m.competencia = l->nombre;
      m.deporte = l->deporte;
      m.slug = slug;
      m.cara_a_cara = cara;
      if (cara) {
        m.logo_local = logo_equipo(*local);
        m.logo_visita = logo_equipo(*visita);
        m.nombre_local = nombre_equipo(*local);
        m.nombre_visita = nombre_equipo(*visita);
        m.sigla_local = sigla_equipo(*local);
        m.sigla_visita = sigla_equipo(*visita);
      }
      m.marcador = std::move(marcador);
      m.estado = estado;
      m.detalle = detalle;
      // Copied out of the document, because the record outlives j.
      m.periodo = periodo ? *periodo : Json();
      m.reloj = vacio(reloj_) ? std::string() : texto_de(reloj_);
      m.liga_logo = liga_logo;
      m.ronda = std::move(ronda);
      m.paises = std::move(paises);
      // The text says "Hoy" by comparing with the current day from the hook, not with dia, which
      // may be another day.
      m.texto = estado_es(estado, periodo ? *periodo : Json(), reloj_ ? *reloj_ : Json(), Json(detalle), l->deporte, hora,
                          fecha_de(k.ini) == hoy);
      r.push_back(std::move(m));
    }
    return r;
  } catch (...) {
    return {};
  }
}

// One shared instance per base address, so its users share cache and locks. A non-empty
// KUVO_DEPORTES replaces the default address; the variable is read at each call, and a new value
// gets its own instance.
std::shared_ptr<ApiEspn> api_del_programa() {
  static std::map<std::string, std::shared_ptr<ApiEspn>> por_base;
  std::string base = "https://site.api.espn.com";
  if (const char* e = std::getenv("KUVO_DEPORTES"); e && *e) base = e;
  auto& r = por_base[base];
  if (!r) {
    ApiEspn::Config c;
    c.base = base;
    r = std::make_shared<ApiEspn>(std::move(c));
  }
  return r;
}

}  // namespace deportes
