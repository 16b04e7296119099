/*
 * Builds Chile wall time from the PC clock in two independent steps: desfase estimates how far
 * that clock is from a server's, and offset_min picks the UTC offset for an instant. ahora_ts
 * applies the first step, de_ts the second, and a_ts inverts de_ts by testing candidate offsets
 * against offset_min. aprender feeds the first step from HTTP answers, and aplicar_reglas feeds
 * the second from a remote list. The shared state sits in atomics and in published snapshots, so a
 * reader works on one complete value while another thread replaces it.
 */
#include "deportes/hora_chile.h"

#include <curl/curl.h>

#include <algorithm>
#include <array>
#include <atomic>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <exception>
#include <limits>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

#include <nlohmann/json.hpp>

#include "deportes/publicado.h"
#include "plataforma/reloj.h"
#include "red/http.h"
#include "texto/unicode.h"

namespace hora_chile {
namespace {

using namespace std::chrono;

// One step of the remote list: `min` applies from `desde` (epoch seconds, inclusive) until the
// next entry's `desde`, and the last entry has no end.
struct Tramo {
  std::int64_t desde;
  int min;
};
using ListaRemota = std::vector<Tramo>;

struct Confiables {
  std::string host_api;
  std::string sufijo;
};

double reloj_sistema() { return plataforma::segundos_epoca(); }
double reloj_fijo_sistema() { return duration<double>(steady_clock::now().time_since_epoch()).count(); }

// Every value below is replaced whole by one store and read by one load.
std::atomic<double (*)()> g_reloj{&reloj_sistema};
std::atomic<double (*)()> g_reloj_fijo{&reloj_fijo_sistema};
// Server seconds minus monotonic seconds at the moment of anchoring; adding a later monotonic
// reading gives server time even if the PC clock was changed meanwhile.
std::atomic<double> g_ancla{std::numeric_limits<double>::quiet_NaN()};  // NaN: no anchor
// Milliseconds, with 0 meaning none, whereas g_desfase_date is in seconds.
std::atomic<std::int64_t> g_desfase_sync{0};
std::atomic<double> g_desfase_date{0.0};
deportes::Publicado<ListaRemota> g_remoto;
deportes::Publicado<std::function<void(double)>> g_persistir;
deportes::Publicado<Confiables> g_confiables{
    std::make_shared<const Confiables>(Confiables{"site.api.espn.com", ""})};

double reloj() { return g_reloj.load()(); }
double reloj_fijo() { return g_reloj_fijo.load()(); }

// Instants far outside any calendar a caller uses are pinned, so the conversions below stay
// defined whatever a stored offset holds.
constexpr double LIMITE_TS = 2.5e11;
double acotar(double ts) {
  // clamp would let NaN through, and casting NaN to an integer is undefined.
  if (std::isnan(ts)) return 0.0;
  return std::clamp(ts, -LIMITE_TS, LIMITE_TS);
}

// Floor, not truncation: -1 s belongs to 1969-12-31 (day -1), while a plain cast would put it on
// day 0.
sys_days dia_utc(double ts) { return sys_days{days{static_cast<std::int64_t>(std::floor(acotar(ts) / 86400.0))}}; }

// The first Sunday on or after day 2 of `mes`: the day of the month (2 to 8).
unsigned domingo(int anio, unsigned mes) {
  const sys_days d = year{anio} / month{mes} / day{2};
  const unsigned wd = weekday{d}.iso_encoding() - 1;  // Monday 0 ... Sunday 6
  // For April 2025, day 2 is a Wednesday (wd 2), so 2 + 11 % 7 = 6, a Sunday. When day 2 is itself
  // a Sunday, 7 % 7 adds nothing.
  return 2 + (6 + 7 - wd) % 7;
}

double instante(int anio, unsigned mes, unsigned dia, int hora) {
  const sys_days d = year{anio} / month{mes} / day{dia};
  return static_cast<double>(d.time_since_epoch().count()) * 86400.0 + hora * 3600.0;
}

// Cut points by year, packed as the two days of the month; 0 while a year is not known yet.
// Two threads may fill one year at once: both store the same value.
constexpr int PRIMER_ANIO = 1900;
std::array<std::atomic<std::uint8_t>, 500> g_cortes_cache{};

Cortes cortes_de_dias(int anio, unsigned abril, unsigned septiembre) {
  // Both are midnight under the offset that is ending: 03:00 UTC at -180 in April, 04:00 UTC at
  // -240 in September.
  return {instante(anio, 4, abril, 3), instante(anio, 9, septiembre, 4)};
}

double minutos_a_seg(int off) { return 60.0 * off; }

std::shared_ptr<const std::function<void(double)>> persistir_vigente() { return g_persistir.leer(); }

// An optional sign and what follows it, or none when a second sign follows the first.
std::optional<std::string_view> sin_mas(std::string_view s) {
  s = texto::recortar(s);
  if (s.empty() || s.front() != '+') return s;
  // from_chars rejects a leading plus, so it is removed here. Without the check on the next sign,
  // "+-5" would be read as -5.
  s.remove_prefix(1);
  if (!s.empty() && (s.front() == '+' || s.front() == '-')) return std::nullopt;
  return s;
}

std::optional<std::int64_t> entero_decimal(std::string_view texto) {
  const auto s = sin_mas(texto);
  if (!s) return std::nullopt;
  std::int64_t v = 0;
  const auto [p, ec] = std::from_chars(s->data(), s->data() + s->size(), v);
  // The second test refuses trailing characters, so "12x" gives none instead of 12. Empty text and
  // values beyond 64 bits are refused through ec.
  if (ec != std::errc() || p != s->data() + s->size()) return std::nullopt;
  return v;
}

std::optional<double> real_de_texto(std::string_view texto) {
  const auto s = sin_mas(texto);
  if (!s) return std::nullopt;
  double v = 0;
  // from_chars also accepts "inf" and "nan", so callers must check that the result is finite;
  // fijar_desfase_date does.
  const auto [p, ec] = std::from_chars(s->data(), s->data() + s->size(), v);
  if (ec != std::errc() || p != s->data() + s->size()) return std::nullopt;
  return v;
}

std::string host_de(const std::string& url) {
  std::string host;
  CURLU* u = curl_url();
  if (!u) return host;
  // A URL that does not parse leaves the host empty, which host_ok refuses.
  if (curl_url_set(u, CURLUPART_URL, url.c_str(), 0) == CURLUE_OK) {
    char* h = nullptr;
    if (curl_url_get(u, CURLUPART_HOST, &h, 0) == CURLUE_OK && h) {
      host = h;
      curl_free(h);
    }
  }
  curl_url_cleanup(u);
  // host_ok compares exact bytes, so the host is lower-cased first. The unsigned char parameter
  // matters because tolower is undefined for negative values.
  std::transform(host.begin(), host.end(), host.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  return host;
}

}  // namespace

Cortes cambios_de_hora(int anio) {
  const int i = anio - PRIMER_ANIO;
  if (i >= 0 && i < static_cast<int>(g_cortes_cache.size())) {
    // April's day is in the high four bits and September's in the low four: days 6 and 7 are
    // stored as 0x67. Both are at least 2, so a filled entry can't be 0. Relaxed order is enough
    // because the byte is all the data there is.
    const std::uint8_t v = g_cortes_cache[i].load(std::memory_order_relaxed);
    if (v != 0) return cortes_de_dias(anio, v >> 4, v & 0x0f);
  }
  const unsigned abril = domingo(anio, 4);
  const unsigned septiembre = domingo(anio, 9);
  if (i >= 0 && i < static_cast<int>(g_cortes_cache.size()))
    g_cortes_cache[i].store(static_cast<std::uint8_t>(abril << 4 | septiembre), std::memory_order_relaxed);
  return cortes_de_dias(anio, abril, septiembre);
}

int offset_min(double ts) {
  if (const auto remoto = g_remoto.leer(); remoto && !remoto->empty() && ts >= static_cast<double>(remoto->front().desde)) {
    int m = remoto->front().min;
    for (const Tramo& t : *remoto) {
      // Relies on the ascending order that aplicar_reglas enforces; the last entry not later than
      // `ts` wins.
      if (static_cast<double>(t.desde) > ts) break;
      m = t.min;
    }
    return m;
  }
  // The UTC year can differ from the Chilean one for a few hours around New Year, but both
  // readings fall in summer, so the result is the same.
  const int anio = static_cast<int>(year_month_day{dia_utc(ts)}.year());
  const Cortes c = cambios_de_hora(anio);
  if (ts < c.baja || ts >= c.sube) return VERANO;
  return BASE;
}

FechaHora de_ts(double ts) {
  const double s = acotar(ts + minutos_a_seg(offset_min(ts)));
  // Rounding absorbs the binary error of fractional seconds, and the limit in acotar keeps the
  // product within 64 bits.
  return FechaHora{Microsegundos{static_cast<std::int64_t>(std::nearbyint(s * 1e6))}};
}

double a_ts(FechaHora dt) {
  const double w = static_cast<double>(dt.time_since_epoch().count()) / 1e6;
  // An offset fits when the instant it yields has that same offset in force. In 2025, 5 April
  // 23:30 fits both, and summer is tried first, giving 02:30 UTC. 7 September 00:30 fits neither,
  // so the last return gives 04:30 UTC, shown as 01:30.
  const auto encaja = [w](int off) { return offset_min(w - minutos_a_seg(off)) == off; };
  if (encaja(VERANO)) return w - minutos_a_seg(VERANO);
  if (encaja(BASE)) return w - minutos_a_seg(BASE);
  // A remote list may hold offsets other than the two built-in ones; they are tried in ascending
  // order, each once.
  if (const auto remoto = g_remoto.leer()) {
    std::vector<int> otros;
    for (const Tramo& t : *remoto)
      if (t.min != VERANO && t.min != BASE) otros.push_back(t.min);
    std::sort(otros.begin(), otros.end());
    otros.erase(std::unique(otros.begin(), otros.end()), otros.end());
    for (const int off : otros)
      if (encaja(off)) return w - minutos_a_seg(off);
  }
  return w - minutos_a_seg(BASE);
}

std::optional<minutes> Chile::utcoffset(std::optional<FechaHora> dt) const {
  if (!dt) return std::nullopt;
  return minutes{offset_min(a_ts(*dt))};
}

std::optional<minutes> Chile::dst(std::optional<FechaHora> dt) const {
  const auto off = utcoffset(dt);
  if (!off) return std::nullopt;
  return off->count() == VERANO ? minutes{60} : minutes{0};
}

std::optional<std::string> Chile::tzname(std::optional<FechaHora> dt) const {
  const auto off = utcoffset(dt);
  if (!off) return std::nullopt;
  const auto m = off->count();
  // Rounds a partial hour away from zero for negative offsets: -210 gives -(269 / 60) = -4,
  // printed as "-04".
  const long long h = m >= 0 ? m / 60 : -((-m + 59) / 60);
  char b[32];
  std::snprintf(b, sizeof b, "%+03lld", h);
  return std::string(b);
}

FechaHora Chile::fromutc(FechaHora utc) const {
  const double w = static_cast<double>(utc.time_since_epoch().count()) / 1e6;
  return utc + minutes{offset_min(w)};
}

double desfase() {
  double d;
  const double ancla = g_ancla.load();
  if (!std::isnan(ancla)) {
    // If the server read 1000 when the monotonic clock read 50, the anchor is 950. At monotonic 80
    // with the PC at 700, the offset is 950 + 80 - 700 = 330. An anchor takes precedence over both
    // stored offsets.
    d = ancla + reloj_fijo() - reloj();
  } else {
    const std::int64_t sync = g_desfase_sync.load();
    d = sync != 0 ? static_cast<double>(sync) / 1000.0 : g_desfase_date.load();
    // A huge stored offset is believed only while the PC clock is itself implausible; once that
    // clock reads a credible time, the offset is dropped. Anchored values skip this test.
    if (std::fabs(d) > TOPE_GUARDADO && reloj() >= HORA_IMPOSIBLE) d = 0.0;
  }
  return std::fabs(d) > 60.0 ? d : 0.0;
}

double ahora_ts() {
  const double t = reloj();
  return t + desfase();
}

FechaHora ahora() { return de_ts(ahora_ts()); }

year_month_day hoy() { return year_month_day{floor<days>(ahora())}; }

Hora hora() {
  const FechaHora a = ahora();
  return Hora{a - floor<days>(a)};
}

int minutos() {
  const Hora h = hora();
  return static_cast<int>(h.hours().count() * 60 + h.minutes().count());
}

std::string hhmm(double ts) {
  const FechaHora f = de_ts(ts);
  const Hora h{f - floor<days>(f)};
  char b[16];
  std::snprintf(b, sizeof b, "%02d:%02d", static_cast<int>(h.hours().count()), static_cast<int>(h.minutes().count()));
  return b;
}

double corregir(double ts_equipo) { return ts_equipo > 0 ? ts_equipo + desfase() : ts_equipo; }

std::optional<double> corregir(std::optional<double> ts_equipo) {
  if (!ts_equipo) return std::nullopt;
  return corregir(*ts_equipo);
}

int duracion_min(std::string_view deporte, std::string_view competencia) {
  static constexpr std::pair<std::string_view, int> tabla[] = {
      {"futbol", 120}, {"basquetbol", 150}, {"tenis", 240}, {"beisbol", 210},
      {"americano", 210}, {"motor", 150}, {"combate", 300},
  };
  for (const auto& [clave, min] : tabla)
    if (deporte == clave) return min;
  if (deporte != "otros") return 150;
  // Only ASCII words are sought, so ASCII lower-casing finds what full lower-casing finds.
  std::string c(competencia);
  std::transform(c.begin(), c.end(), c.begin(), [](unsigned char x) { return char(std::tolower(x)); });
  const auto contiene = [&](std::initializer_list<std::string_view> palabras) {
    return std::any_of(palabras.begin(), palabras.end(), [&](std::string_view p) { return c.find(p) != std::string::npos; });
  };
  // The blank in "liv " keeps longer words such as "liverpool" from matching.
  if (contiene({"golf", "pga", "lpga", "liv ", "dp world"})) return 480;
  if (contiene({"ciclismo", "tour de", "giro", "vuelta"})) return 300;
  return 150;
}

void anclar(std::optional<double> seg_servidor) {
  if (!seg_servidor || !std::isfinite(*seg_servidor) || !(*seg_servidor > 0)) return;
  g_ancla.store(*seg_servidor - reloj_fijo());
}

void soltar_ancla() { g_ancla.store(std::numeric_limits<double>::quiet_NaN()); }

void fijar_desfase_sync(const nlohmann::ordered_json& ms) {
  std::int64_t v = 0;
  // is_number_integer is also true for unsigned values, so they are excluded here and
  // range-checked in their own branch.
  if (ms.is_number_integer() && !ms.is_number_unsigned()) {
    v = ms.get<std::int64_t>();
  } else if (ms.is_number_unsigned()) {
    const auto u = ms.get<std::uint64_t>();
    v = u <= static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max()) ? static_cast<std::int64_t>(u) : 0;
  } else if (ms.is_number_float()) {
    const double d = std::trunc(ms.get<double>());
    // The bound lies just under the 64-bit maximum, since casting a larger double would be
    // undefined.
    v = std::isfinite(d) && std::fabs(d) < 9.2e18 ? static_cast<std::int64_t>(d) : 0;
  } else if (ms.is_string()) {
    v = entero_decimal(ms.get_ref<const std::string&>()).value_or(0);
  }
  g_desfase_sync.store(v);
}

void fijar_desfase_date(double seg) {
  if (!std::isfinite(seg)) throw std::invalid_argument("desfase no finito");
  // exchange returns the value actually replaced, so concurrent callers each measure the change
  // against their own predecessor.
  const double antes = g_desfase_date.exchange(seg);
  if (std::fabs(seg - antes) > 5.0) {
    // The shared pointer keeps the callback alive during the call even if instalar_persistir
    // replaces it meanwhile.
    if (const auto p = persistir_vigente(); p && *p) {
      try {
        (*p)(seg);
      } catch (const std::exception&) {
        // The offset is kept in memory; a store that fails only loses it at restart.
      }
    }
  }
}

void fijar_desfase_date(const nlohmann::ordered_json& seg) {
  std::optional<double> v;
  if (seg.is_number()) v = seg.get<double>();
  else if (seg.is_string()) v = real_de_texto(seg.get_ref<const std::string&>());
  if (!v) throw std::invalid_argument("el desfase no es un número");
  fijar_desfase_date(*v);
}

void instalar_persistir(std::function<void(double)> persistir) {
  g_persistir.publicar(persistir ? std::make_shared<const std::function<void(double)>>(std::move(persistir)) : nullptr);
}

std::optional<double> desfase_de_date(std::optional<double> date_seg, std::int64_t edad, double t0, double t1) {
  if (!date_seg || *date_seg == 0 || !(*date_seg > 0)) return std::nullopt;
  // An end before the start means the PC clock was set back during the exchange; a long exchange
  // makes the midpoint too vague.
  if (t1 < t0 || t1 - t0 > 10) return std::nullopt;
  if (edad < 0 || edad > 3600) return std::nullopt;
  // Date has whole seconds, so half a second centres it, and Age adds the time spent in caches.
  // With Date 1000, age 0, t0 990 and t1 992, the result is 1000.5 - 991 = 9.5.
  return (*date_seg + 0.5 + static_cast<double>(edad)) - (t0 + (t1 - t0) / 2);
}

void fijar_hosts_confiables(std::string host_api, std::string sufijo_backend) {
  g_confiables.publicar(std::make_shared<const Confiables>(Confiables{std::move(host_api), std::move(sufijo_backend)}));
}

bool host_ok(std::string_view h) {
  const auto c = g_confiables.leer();
  if (!c || h.empty()) return false;
  if (!c->host_api.empty() && h == c->host_api) return true;
  // The leading dot forces a match on a label boundary: with ".b.test", "a.b.test" passes but
  // "ab.test" does not. The bare suffix is refused too.
  return c->sufijo.size() > 1 && c->sufijo.front() == '.' && h.size() > c->sufijo.size() && h.ends_with(c->sufijo);
}

// `t0` and `t1` must be PC clock readings taken just before and after the exchange, and the call
// should follow promptly, because anclar pairs the server time at `t1` with the monotonic clock's
// present reading.
void aprender(const red::Respuesta& r, double t0, double t1) {
  try {
    if (!host_ok(host_de(r.url))) return;
    const auto date = r.cabeceras.valor("Date");
    if (!date || date->empty()) return;
    const time_t fecha = curl_getdate(date->c_str(), nullptr);
    if (fecha == -1) return;
    std::int64_t edad = 0;
    // An unreadable Age counts as 0, while a negative one reaches desfase_de_date and is refused
    // there.
    if (const auto age = r.cabeceras.valor("Age"); age && !age->empty()) edad = entero_decimal(*age).value_or(0);
    const auto x = desfase_de_date(static_cast<double>(fecha), edad, t0, t1);
    if (!x) return;
    fijar_desfase_date(*x);
    anclar(t1 + *x);
  } catch (const std::exception&) {
    // An answer without a usable date leaves the clock as it was.
  }
}

bool aplicar_reglas(const nlohmann::ordered_json& reglas) {
  try {
    if (!reglas.is_object()) return false;
    const auto it = reglas.find("hora_chile");
    // publicar hands back the list it replaces, which tells whether one was in force.
    if (it == reglas.end() || it->is_null()) return g_remoto.publicar(nullptr) != nullptr;
    if (!it->is_object()) return false;
    const auto arr = it->find("offsets");
    if (arr == it->end() || !arr->is_array() || arr->empty() || arr->size() > 40) return false;
    auto lista = std::make_shared<ListaRemota>();
    for (const auto& e : *arr) {
      if (!e.is_object()) return false;
      const auto d = e.find("desde");
      const auto m = e.find("min");
      if (d == e.end() || m == e.end() || !d->is_number() || !m->is_number()) return false;
      const double dv = d->get<double>();
      const double mv = m->get<double>();
      if (!std::isfinite(dv) || !std::isfinite(mv) || std::trunc(dv) != dv || std::trunc(mv) != mv) return false;
      if (dv < 1000000000.0 || dv > 4100000000.0 || mv < -300.0 || mv > -120.0) return false;
      const auto desde = static_cast<std::int64_t>(dv);
      // Strictly ascending starts, so duplicates are refused as well; offset_min stops at the
      // first later entry.
      if (!lista->empty() && desde <= lista->back().desde) return false;
      lista->push_back({desde, static_cast<int>(mv)});
    }
    // Published only after every entry has passed, so a bad entry at the end can't leave half a
    // list in force.
    g_remoto.publicar(std::move(lista));
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

void fijar_relojes(double (*reloj_pc)(), double (*reloj_mono)()) {
  // An existing anchor is left alone, yet it was measured on the previous monotonic clock; release
  // it or anchor again after a swap.
  g_reloj.store(reloj_pc ? reloj_pc : &reloj_sistema);
  g_reloj_fijo.store(reloj_mono ? reloj_mono : &reloj_fijo_sistema);
}

}  // namespace hora_chile
