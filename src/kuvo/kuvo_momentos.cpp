// Important moments: two successive scoreboard reads compared match by match. Score and clock
// texts come from the sports service; anything odd reads as missing, never as an error.
#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdlib>
#include <string>

#include "kuvo/kuvo.h"
#include "texto/regex.h"
#include "texto/unicode.h"

namespace kuvo {

namespace {

using deportes::EstadoPartido;
using deportes::RegistroMarcador;

// Far above any real score, far below overflow when two are added.
constexpr long long TOPE = 1'000'000'000'000LL;

bool solo_cifras(std::string_view s) {
  // The empty text is refused, so a lone sign or a half-written pair such as "6-" reads as missing
  // instead of as zero.
  return !s.empty() && std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; });
}

long long numero(std::string_view cifras) {
  long long v = 0;
  for (char c : cifras) {
    v = v * 10 + (c - '0');
    // Checking after each digit keeps `v` below the cap before the next multiplication, so no
    // length of digits can overflow.
    if (v >= TOPE) return TOPE;
  }
  return v;
}

// A whole number with optional blanks around and a sign, as the service's texts carry them.
std::optional<long long> entero(std::string_view s) {
  s = texto::recortar(s);
  bool negativo = false;
  if (!s.empty() && (s[0] == '+' || s[0] == '-')) {
    negativo = s[0] == '-';
    s.remove_prefix(1);
  }
  // Only one sign was removed, so "+-3" fails here.
  if (!solo_cifras(s)) return std::nullopt;
  const long long v = numero(s);
  return negativo ? -v : v;
}

// A decimal number cut to its whole part ("45.2" is 45); none for anything else, infinities
// and not-a-number included.
std::optional<long long> decimal_entero(std::string_view s) {
  // `strtod` alone would also take "inf", "nan" and hexadecimal, so the form is checked first.
  // Being static, it is built once.
  static const texto::Regex forma(R"([+-]?(?:[0-9]+\.?[0-9]*|\.[0-9]+)(?:[eE][+-]?[0-9]+)?)");
  const std::string t(texto::recortar(s));
  if (!forma.completo(t)) return std::nullopt;
  const double v = std::strtod(t.c_str(), nullptr);
  // "1e999" has the right form and still converts to infinity.
  if (!std::isfinite(v)) return std::nullopt;
  // The cap comes before the cast, since casting a double outside the range of the integer is
  // undefined.
  if (std::fabs(v) >= static_cast<double>(TOPE)) return v < 0 ? -TOPE : TOPE;
  return static_cast<long long>(std::trunc(v));
}

long long periodo_de(const deportes::Json& p) {
  if (p.is_number_integer()) return std::clamp<long long>(p.get<long long>(), -TOPE, TOPE);
  if (p.is_number_unsigned()) return std::min<unsigned long long>(p.get<unsigned long long>(), TOPE);
  if (p.is_number_float()) {
    const double v = p.get<double>();
    // Clamped before the cast for the same reason; 3.9 gives period 3, and a value that is not
    // finite gives 0, the same as a missing period.
    return std::isfinite(v) ? static_cast<long long>(std::trunc(std::clamp<double>(v, -TOPE, TOPE))) : 0;
  }
  if (p.is_string()) return entero(p.get_ref<const std::string&>()).value_or(0);
  return 0;
}

struct Candidato {
  std::size_t prioridad;
  bool dorado;
};

// The position in `PRIORIDAD` is the rank, lower first. `momentos` uses it to index the array
// again, so a title passed here must be in the list with exactly the same spelling.
std::size_t prioridad(std::string_view titulo) {
  return static_cast<std::size_t>(std::find(std::begin(PRIORIDAD), std::end(PRIORIDAD), titulo) -
                                  std::begin(PRIORIDAD));
}

}  // namespace

// Counts sets won from pairs such as "6-4 3-6 2-1": in play the last pair is still open, giving
// 1-1; finished, it counts too, giving 2-1.
std::optional<Marcador> sets_ganados(std::string_view sets, bool terminado) {
  std::string t(sets);
  for (std::size_t p; (p = t.find("–")) != std::string::npos;) t.replace(p, std::string_view("–").size(), "-");
  std::vector<Marcador> pares;
  for (const auto token : texto::palabras(t)) {
    const std::size_t guion = token.find('-');
    // One malformed pair discards the whole text, because a partial count could look like a real
    // score.
    if (guion == std::string_view::npos || token.find('-', guion + 1) != std::string_view::npos) return std::nullopt;
    const auto a = token.substr(0, guion), b = token.substr(guion + 1);
    if (!solo_cifras(a) || !solo_cifras(b)) return std::nullopt;
    pares.push_back({numero(a), numero(b)});
  }
  if (pares.empty()) return std::nullopt;
  if (!terminado) pares.pop_back();
  Marcador r{0, 0};
  for (const auto& p : pares) {
    // A level pair gives the set to neither side.
    if (p.a > p.b) ++r.a;
    if (p.b > p.a) ++r.b;
  }
  return r;
}

// Outside tennis, takes the first two runs of digits and ignores everything around them: "2 - 1
// (4-3)" gives 2 and 1. Fewer than two runs means no score.
Marcador puntaje(const RegistroMarcador& m) {
  if (m.deporte == "tenis") return sets_ganados(m.marcador, m.estado == EstadoPartido::post).value_or(Marcador{-1, -1});
  std::vector<long long> cifras;
  const std::string_view s = m.marcador;
  for (std::size_t i = 0; i < s.size() && cifras.size() < 2;) {
    if (s[i] < '0' || s[i] > '9') {
      ++i;
      continue;
    }
    std::size_t j = i;
    while (j < s.size() && s[j] >= '0' && s[j] <= '9') ++j;
    cifras.push_back(numero(s.substr(i, j - i)));
    i = j;
  }
  if (cifras.size() < 2) return {-1, -1};
  return {cifras[0], cifras[1]};
}

std::optional<long long> reloj_seg(std::string_view r) {
  const std::string_view t = texto::recortar(r);
  if (t.empty()) return std::nullopt;
  const std::size_t dos = t.find(':');
  // Without a colon the text is plain seconds: "45.2" is 45, while "1:45.2" is 105.
  if (dos == std::string_view::npos) return decimal_entero(t);
  if (t.find(':', dos + 1) != std::string_view::npos) return std::nullopt;
  const auto min = entero(t.substr(0, dos));
  const auto seg = decimal_entero(t.substr(dos + 1));
  if (!min || !seg) return std::nullopt;
  return *min * 60 + *seg;
}

bool fin_periodo(const RegistroMarcador& m) {
  const std::string d = texto::minusculas(m.detalle);
  return d.starts_with("end of") || d == "halftime";
}

FotoPartido foto(const RegistroMarcador& m, const FotoPartido* antes) {
  const Marcador p = puntaje(m);
  int lider = 0;
  // -1 marks a missing score, so it must not be compared as if it were one.
  if (p.a >= 0 && p.b >= 0) lider = p.a > p.b ? 1 : p.b > p.a ? -1 : 0;
  FotoPartido f;
  f.a = p.a;
  f.b = p.b;
  f.periodo = periodo_de(m.periodo);
  f.estado = m.estado;
  // Keeping the last leader through a tie lets a lead that passes from A to level to B still count
  // as a change when B goes ahead.
  f.lider = lider != 0 ? lider : antes ? antes->lider : 0;
  f.fin = fin_periodo(m);
  // What was already announced travels from photo to photo; losing it would repeat the close
  // finish or the run at the next read.
  f.apretado = antes && antes->apretado;
  f.entrada = antes ? antes->entrada : -1;
  return f;
}

// Compares each match with its photo from the previous read and builds a new set of photos. The
// caller must pass the returned `fotos` as `antes` next time, and must set `t` on the moments
// before `decidir` measures their age.
Momentos momentos(const Fotos& antes, const std::vector<RegistroMarcador>& ahora) {
  Momentos r;
  for (const auto& m : ahora) {
    if (m.estado != EstadoPartido::in && m.estado != EstadoPartido::post) continue;
    const auto it = antes.find(m.evento);
    const FotoPartido* p = it == antes.end() ? nullptr : &it->second;
    FotoPartido f = foto(m, p);
    // Without an earlier photo in play there is nothing to compare, so the match is only recorded.
    // A match first seen finished is not even recorded.
    if (!p || p->estado != EstadoPartido::in) {
      if (m.estado == EstadoPartido::in) r.fotos.insert_or_assign(m.evento, std::move(f));
      continue;
    }
    std::vector<Candidato> cand;
    if (m.estado == EstadoPartido::post) {
      cand.push_back({prioridad("Terminó"), false});
    } else {
      // The total must grow with both scores known at both reads; a score corrected downwards, or
      // one that has just appeared, is no moment.
      const bool sube = p->a >= 0 && p->b >= 0 && f.a >= 0 && f.b >= 0 && f.a + f.b > p->a + p->b;
      const long long per = f.periodo;
      if (m.deporte == "futbol" && sube) cand.push_back({prioridad("¡Gol!"), true});
      if (m.deporte == "americano" && sube) cand.push_back({prioridad("Anotación"), true});
      if (m.deporte == "tenis" && sube) cand.push_back({prioridad("Set"), false});
      if (m.deporte == "beisbol" && sube && p->entrada != per) {
        cand.push_back({prioridad("Carrera"), false});
        f.entrada = per;
      }
      if (m.deporte == "basquetbol") {
        // Catches the end from the text or, if no read fell in the break, from the period going
        // up. `!p->fin` stops a second announcement when the next period starts after a break
        // already seen.
        if (!p->fin && (f.fin || (per > p->periodo && p->periodo > 0)))
          cand.push_back({prioridad("Fin del cuarto"), false});
        if (per >= 4 && f.lider != 0 && p->lider != 0 && f.lider != p->lider)
          cand.push_back({prioridad("Cambio de líder"), false});
        const auto seg = reloj_seg(m.reloj);
        // For example, 98-96 in period 4 with "1:45" left is 105 seconds and 2 points, so it
        // qualifies.
        if (per >= 4 && !p->apretado && seg && *seg <= 120 && f.a >= 0 && f.b >= 0 && std::llabs(f.a - f.b) <= 3) {
          cand.push_back({prioridad("Final apretado"), true});
          f.apretado = true;
        }
      }
    }
    if (!cand.empty()) {
      // Only the best candidate survives and the rest are not kept for later: an end of period
      // beaten by a change of leader is not announced at the next read.
      const auto mejor = std::min_element(cand.begin(), cand.end(),
                                          [](const Candidato& a, const Candidato& b) { return a.prioridad < b.prioridad; });
      r.momentos.push_back({std::string(PRIORIDAD[mejor->prioridad]), &m, mejor->dorado, 0});
    }
    // A finished match leaves the photos, so its final whistle is announced once.
    if (m.estado == EstadoPartido::in) r.fotos.insert_or_assign(m.evento, std::move(f));
  }
  return r;
}

std::vector<const RegistroMarcador*> cambios(const std::map<std::string, std::string>& antes,
                                             const std::vector<RegistroMarcador>& vivos) {
  std::vector<const RegistroMarcador*> r;
  // Compares the score texts exactly, so a change of spacing also counts; a match absent from
  // `antes` is skipped. The pointers refer to `vivos`, which must outlive the result.
  for (const auto& m : vivos)
    if (const auto it = antes.find(m.evento); it != antes.end() && it->second != m.marcador) r.push_back(&m);
  return r;
}

}  // namespace kuvo
