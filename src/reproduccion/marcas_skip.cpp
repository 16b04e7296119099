/*
 * Turns a reply of skip marks into typed segments, keeps answers in a bounded cache and decides
 * from a playback position what to offer. parsear decodes the text and passes it to parsear_valor,
 * which reads the three segments independently, so one unreadable segment does not cost the
 * others. usable is the gate: the intro, recap and credits queries call it before they act on a
 * segment, and desde_skip relies on that check having been made. Times are in milliseconds. The
 * cache is shared between threads under its mutex, while the decisions work on their arguments
 * alone.
 */
#include "reproduccion/marcas_skip.h"

#include <algorithm>
#include <cctype>
#include <cmath>

#include <nlohmann/json.hpp>

#include "reproduccion/numeros.h"
#include "texto/json.h"

namespace marcas_skip {

namespace {

using nlohmann::json;
using reproduccion_detalle::entero;
using reproduccion_detalle::real;

// A JSON number (fraction cut toward zero) or a text holding a whole decimal number.
std::optional<int64_t> a_entero(const json& v) {
  if (v.is_number_integer()) {
    // An unsigned value above INT64_MAX would turn negative in the conversion below, so it counts
    // as unreadable.
    if (v.is_number_unsigned() && v.get<uint64_t>() > static_cast<uint64_t>(INT64_MAX)) return std::nullopt;
    return v.get<int64_t>();
  }
  if (v.is_number_float()) {
    const double d = std::trunc(v.get<double>());
    // The bound lies just under 2^63 (about 9.22e18), which keeps the cast defined; infinities and
    // NaN have no whole part to return.
    if (!std::isfinite(d) || std::fabs(d) >= 9.2e18) return std::nullopt;
    return static_cast<int64_t>(d);
  }
  if (v.is_string()) return entero(v.get_ref<const std::string&>());
  return std::nullopt;
}

std::optional<double> a_real(const json& v) {
  if (v.is_number()) return v.get<double>();
  if (!v.is_string()) return std::nullopt;
  return real(v.get_ref<const std::string&>());
}

// Tells "no value given" from "value that cannot be read": in _seg a confidence of "" or null
// leaves 0.0, while one of "abc" discards the segment.
bool vacio(const json& v) {
  return v.is_null() || (v.is_boolean() && !v.get<bool>()) || (v.is_number() && v.get<double>() == 0.0) ||
         (v.is_string() && v.get_ref<const std::string&>().empty()) ||
         ((v.is_array() || v.is_object()) && v.empty());
}

// Reduces any reply to one of the five known words, so later code can compare exactly: "Exact"
// becomes "exact", and an absent, non-text or unknown value becomes OTRO, which usable refuses.
std::string _match(const json* s) {
  if (!s || !s->is_string()) return std::string(OTRO);
  std::string t = s->get<std::string>();
  std::transform(t.begin(), t.end(), t.begin(), [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
  for (const auto v : {EXACT, SHIFTED, AGNOSTIC, OUT_OF_RANGE}) {
    if (t == v) return t;
  }
  return std::string(OTRO);
}

const json* miembro(const json& o, const char* nombre) {
  const auto it = o.find(nombre);
  return it == o.end() ? nullptr : &*it;
}

// Marks further than this from the start (about three years) are nonsense from the service;
// refusing them keeps every sum and product below far from overflowing.
constexpr int64_t MARCA_MAX_MS = 100'000'000'000;

// Negative times pass here; usable is what refuses a negative start.
bool marca_razonable(int64_t ms) { return ms >= -MARCA_MAX_MS && ms <= MARCA_MAX_MS; }

// A start is required. An end that is absent or null means an open end, but an end that is present
// and unreadable or out of range drops the whole segment rather than passing for an open one.
std::optional<Seg> _seg(const json* o) {
  if (!o || !o->is_object()) return std::nullopt;
  const json* ini = miembro(*o, "start_ms");
  if (!ini || ini->is_null()) return std::nullopt;
  Seg s;
  const auto inicio = a_entero(*ini);
  if (!inicio || !marca_razonable(*inicio)) return std::nullopt;
  s.inicio = *inicio;
  if (const json* fin = miembro(*o, "end_ms"); fin && !fin->is_null()) {
    s.fin = a_entero(*fin);
    if (!s.fin || !marca_razonable(*s.fin)) return std::nullopt;
  }
  if (const json* c = miembro(*o, "confidence"); c && !vacio(*c)) {
    const auto conf = a_real(*c);
    if (!conf) return std::nullopt;
    s.confianza = *conf;
  }
  s.match = _match(miembro(*o, "match"));
  return s;
}

// Only credits may run to the end of the episode, and only when its length is known; an open intro
// or recap has no end and so cannot be skipped.
std::optional<int64_t> _fin(const Seg& seg, std::string_view tipo, int64_t duracion_ms) {
  if (seg.fin) return seg.fin;
  if (tipo == CREDITOS && duracion_ms > 0) return duracion_ms;
  return std::nullopt;
}

}  // namespace

std::optional<Marcas> parsear(std::string_view texto) {
  const json v = ::texto::leer_json_o_nada(texto);
  if (v.is_discarded()) return std::nullopt;
  return parsear_valor(v);
}

// Three outcomes that the caller must keep apart: no "segments" member means the reply was not
// understood (none), a "segments" that is no object means there are no marks (SIN_DATOS), and an
// object gives marks of which each may still be empty.
std::optional<Marcas> parsear_valor(const json& valor) {
  if (!valor.is_object()) return std::nullopt;
  const json* segs = miembro(valor, "segments");
  if (!segs) return std::nullopt;
  if (!segs->is_object()) return SIN_DATOS;
  return Marcas{_seg(miembro(*segs, "intro")), _seg(miembro(*segs, "recap")), _seg(miembro(*segs, "outro"))};
}

std::string clave(std::string_view imdb, int64_t temporada, int64_t episodio) {
  return std::string(imdb) + ":" + std::to_string(temporada) + ":" + std::to_string(episodio);
}

std::optional<Marcas> Cache::get(const std::string& k) {
  std::lock_guard bloqueo(cerrojo_);
  const auto it = std::find_if(marcas_.begin(), marcas_.end(), [&](const auto& e) { return e.first == k; });
  if (it == marcas_.end()) return std::nullopt;
  // Moves the hit to the back, the most recently used end: with a, b, c stored, asking for a
  // leaves b, c, a. The iterator then points at another entry, so the answer is taken from the
  // back.
  std::rotate(it, it + 1, marcas_.end());
  return marcas_.back().second;
}

void Cache::put(const std::string& k, const Marcas& v) {
  std::lock_guard bloqueo(cerrojo_);
  const auto it = std::find_if(marcas_.begin(), marcas_.end(), [&](const auto& e) { return e.first == k; });
  // The old entry goes first, so a key is never held twice and a rewritten one counts as the
  // newest.
  if (it != marcas_.end()) marcas_.erase(it);
  marcas_.emplace_back(k, v);
  // Drops from the front, where the least recently used entries are. The count below is updated
  // while the lock is still held, so that size can read it without locking.
  if (marcas_.size() > tope_) marcas_.erase(marcas_.begin(), marcas_.end() - static_cast<std::ptrdiff_t>(tope_));
  cuantas_ = marcas_.size();
}

Cache& cache_global() {
  static Cache cache;
  return cache;
}

// The common checks come first, then those of the kind: credits need a known length, intro and
// recap a plausible duration and an early end.
bool usable(const std::optional<Seg>& seg, std::string_view tipo, int64_t duracion_ms) {
  // Written as a negated >= so that a NaN confidence, for which every comparison is false, is
  // refused too.
  if (!seg || (seg->match != EXACT && seg->match != SHIFTED) || !(seg->confianza >= CONF_MIN)) return false;
  const auto fin = _fin(*seg, tipo, duracion_ms);
  if (!fin || *fin <= seg->inicio || seg->inicio < 0) return false;
  // Credits must start after 60% of the episode, compared in integers: for 3,000,000 ms the start
  // must exceed 1,800,000. The min keeps the product by 6 from overflowing for a huge length.
  if (tipo == CREDITOS) return duracion_ms > 0 && seg->inicio * 10 > std::min(duracion_ms, INT64_MAX / 6) * 6;
  if (tipo == INTRO || tipo == RESUMEN) {
    const int64_t largo = *fin - seg->inicio;
    return largo >= MIN_SEG_MS && largo <= MAX_SEG_MS && *fin < TERMINA_ANTES_MS;
  }
  return true;
}

// Example: a segment from 60,000 to 90,000 is offered from 58,000 until 87,000 and jumps to
// 89,000, a second before its end. A start under 2,000 gives a negative first moment, which only
// means visible from the beginning.
Salto desde_skip(std::string_view tipo, const Seg& seg, int64_t duracion_ms) {
  const int64_t fin = _fin(seg, tipo, duracion_ms).value_or(seg.inicio);
  return Salto{tipo, seg.inicio - ANTES_MS, fin - DESPUES_MS, fin - MARGEN_DESTINO_MS, false};
}

// Uses the margins of the intro namespace; an unqualified ANTES_MS here would silently pick this
// namespace's own.
Salto desde_aprendida(const intro::Marca& m) {
  // A mark read back from the settings may hold any value: saturate instead of overflowing.
  const auto menos = [](int64_t a, int64_t b) { return std::max(a, INT64_MIN + b) - b; };
  return Salto{INTRO, menos(m.inicio, intro::ANTES_MS), menos(m.fin, intro::DESPUES_MS), intro::destino(m), true};
}

bool visible(int64_t pos, const std::optional<Salto>& s) { return s && s->desde <= pos && pos < s->hasta; }

// A usable mark from the service wins over the learned one, which serves only as a fallback and
// only while active. The pointer may be null.
std::optional<Salto> intro_del_capitulo(const std::optional<Marcas>& skip, int64_t duracion_ms,
                                        const intro::Marca* aprendida) {
  if (skip && usable(skip->intro, INTRO, duracion_ms)) return desde_skip(INTRO, *skip->intro, duracion_ms);
  if (aprendida && aprendida->activa) return desde_aprendida(*aprendida);
  return std::nullopt;
}

std::optional<Salto> boton_activo(int64_t pos, int64_t duracion_ms, const std::optional<Marcas>& skip,
                                  const intro::Marca* aprendida) {
  // An intro that exists but is not visible at this position does not end the search, so the recap
  // still gets its turn; where both overlap, the intro wins.
  if (auto i = intro_del_capitulo(skip, duracion_ms, aprendida); visible(pos, i)) return i;
  if (skip && usable(skip->resumen, RESUMEN, duracion_ms)) {
    std::optional<Salto> r = desde_skip(RESUMEN, *skip->resumen, duracion_ms);
    if (visible(pos, r)) return r;
  }
  return std::nullopt;
}

bool usa_aprendida(const std::optional<Marcas>& skip, int64_t duracion_ms, const intro::Marca* aprendida) {
  const auto i = intro_del_capitulo(skip, duracion_ms, aprendida);
  return i && i->aprendido;
}

std::optional<int64_t> inicio_creditos(const std::optional<Marcas>& skip, int64_t duracion_ms) {
  if (skip && usable(skip->creditos, CREDITOS, duracion_ms)) return skip->creditos->inicio;
  return std::nullopt;
}

// A known credits start takes precedence at any length; without one, the last 30 seconds are used,
// but only from 8 minutes up. With 1,800,000 ms and no credits the card starts at 1,770,000, and
// at 1,785,000 its progress is 0.5.
std::pair<bool, double> momento_siguiente(int64_t pos, int64_t duracion_ms, std::optional<int64_t> outro_inicio,
                                          bool hay_siguiente, bool descartada) {
  constexpr std::pair<bool, double> oculta{false, 0.0};
  if (!hay_siguiente || descartada || duracion_ms <= 0) return oculta;
  int64_t inicio = 0;
  if (outro_inicio) {
    inicio = *outro_inicio;
  } else if (duracion_ms >= DUR_MIN_ULTIMOS_MS) {
    inicio = duracion_ms - ULTIMOS_MS;
  } else {
    return oculta;
  }
  // Requiring the start to lie before the end also keeps the divisor below above zero.
  if (inicio < 0 || inicio >= duracion_ms || pos < inicio || pos > duracion_ms) return oculta;
  const double p = static_cast<double>(pos - inicio) / static_cast<double>(duracion_ms - inicio);
  return {true, std::clamp(p, 0.0, 1.0)};
}

bool directo_al_terminar(bool tarjeta_vista, bool descartada) { return tarjeta_vista && !descartada; }

}  // namespace marcas_skip
