/*
 * Builds and reads reminder keys of the form date|hour|event, and decides from them which
 * reminders are due. inicio turns a key into a local time and the caller's a_ts turns that into
 * the same clock as ahora_ts. tic does the work of one pass, returning the records kept, the
 * notices to show and whether the list changed; proximo says when the next pass will have
 * something to do. The two share the marks avisado and a10 and the same limits, so a change to one
 * has to be matched in the other.
 */
#include "perfiles/recordatorios.h"

#include <cmath>
#include <cstdio>

namespace recordatorios {

namespace {

using namespace std::chrono;

// Sets no limit on the number of digits; min_hora passes it two characters at most.
std::optional<int> dos_digitos(std::string_view s) {
  // A sign or blank is accepted before the digits, as a number reader would.
  std::size_t i = 0;
  while (i < s.size() && s[i] == ' ') ++i;
  bool neg = false;
  if (i < s.size() && (s[i] == '+' || s[i] == '-')) neg = s[i++] == '-';
  int v = 0, n = 0;
  for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i, ++n) v = v * 10 + (s[i] - '0');
  while (i < s.size() && s[i] == ' ') ++i;
  if (n == 0 || i != s.size()) return std::nullopt;
  return neg ? -v : v;
}

// An absent or null field is false, as are 0, an empty text and an empty array or object.
bool verdadero(const Json& r, const char* campo) {
  auto it = r.find(campo);
  if (it == r.end() || it->is_null()) return false;
  if (it->is_boolean()) return it->get<bool>();
  if (it->is_number()) return it->get<double>() != 0;
  if (it->is_string()) return !it->get<std::string>().empty();
  return !it->empty();
}

// Characters (code points) [desde, desde + n) of a UTF-8 text.
std::string_view corte(std::string_view s, std::size_t desde, std::size_t n) {
  // ini starts at the end, so a cut that begins past the text is empty. For "09:30" from 3, length
  // 2, ini becomes 3 and the loop stops at 5, giving "30".
  std::size_t i = 0, cp = 0, ini = s.size();
  for (; i <= s.size(); ++cp) {
    if (cp == desde) ini = i;
    if (cp == desde + n || i == s.size()) break;
    ++i;
    while (i < s.size() && (static_cast<unsigned char>(s[i]) & 0xC0) == 0x80) ++i;
  }
  if (ini > s.size()) return {};
  return s.substr(ini, i - ini);
}

std::optional<year_month_day> fecha_iso(std::string_view s) {
  if (s.size() != 10 || s[4] != '-' || s[7] != '-') return std::nullopt;
  for (std::size_t i : {0, 1, 2, 3, 5, 6, 8, 9})
    if (s[i] < '0' || s[i] > '9') return std::nullopt;
  const int a = std::stoi(std::string(s.substr(0, 4)));
  const unsigned m = static_cast<unsigned>(std::stoi(std::string(s.substr(5, 2))));
  const unsigned d = static_cast<unsigned>(std::stoi(std::string(s.substr(8, 2))));
  year_month_day f{year{a}, month{m}, day{d}};
  // ok() refuses days the calendar lacks, such as 30 February; year 0 is refused apart because
  // chrono accepts it.
  if (!f.ok() || a < 1) return std::nullopt;
  return f;
}

}  // namespace

std::string rec_clave(year_month_day dia, std::string_view hora, std::string_view ev) {
  char b[16];
  std::snprintf(b, sizeof b, "%04d-%02u-%02u", static_cast<int>(dia.year()), static_cast<unsigned>(dia.month()),
                static_cast<unsigned>(dia.day()));
  std::string k = b;
  k += '|';
  k += hora;
  k += '|';
  k += ev;
  return k;
}

// "09:30" gives 9 * 60 + 30 = 570, while "9:30" gives -1 because its first two characters are
// "9:". Hours are not held to 23: "24:30" gives 1470.
int min_hora(std::string_view h) {
  auto hh = dos_digitos(corte(h, 0, 2));
  auto mm = dos_digitos(corte(h, 3, 2));
  if (!hh || !mm) return -1;
  return *hh * 60 + *mm;
}

// Only the first two bars separate, so the event may contain '|' but the hour may not. The hour
// keeps five characters: "21:00:00" becomes "21:00".
std::optional<Clave> partir(std::string_view k) {
  const auto a = k.find('|');
  if (a == std::string_view::npos) return std::nullopt;
  const auto b = k.find('|', a + 1);
  if (b == std::string_view::npos) return std::nullopt;
  auto f = fecha_iso(k.substr(0, a));
  if (!f) return std::nullopt;
  return Clave{*f, std::string(corte(k.substr(a + 1, b - a - 1), 0, 5)), std::string(k.substr(b + 1))};
}

std::optional<local_seconds> inicio(std::string_view k) {
  auto c = partir(k);
  if (!c) return std::nullopt;
  const std::string& h = c->hora;
  std::size_t i = 0;
  int hh = 0;
  while (i < h.size() && i < 2 && h[i] >= '0' && h[i] <= '9') hh = hh * 10 + (h[i++] - '0');
  // The length test must precede the reads at i + 1 and i + 2. One hour digit is enough here:
  // "9:05" is accepted.
  if (i == 0 || i + 3 > h.size() || h[i] != ':' || h[i + 1] < '0' || h[i + 1] > '9' || h[i + 2] < '0' ||
      h[i + 2] > '9')
    return std::nullopt;
  const int mm = (h[i + 1] - '0') * 10 + (h[i + 2] - '0');
  if (hh > 23 || mm > 59) return std::nullopt;
  return local_days{c->dia} + hours{hh} + minutes{mm};
}

int minutos_faltan(double falta) {
  // The nearest whole minute, a half going to the even one.
  const double m = std::nearbyint(falta / 60.0);
  return std::max(1, static_cast<int>(m));
}

ResultadoTic tic(const Json& lista, double ahora_ts, const ATs& a_ts) {
  ResultadoTic r;
  if (!lista.is_array()) return r;
  for (const Json& rec0 : lista) {
    Json rec = rec0;
    std::optional<local_seconds> ini;
    std::optional<Clave> c;
    if (rec.is_object())
      if (auto it = rec.find("k"); it != rec.end() && it->is_string()) {
        const auto& k = it->get_ref<const std::string&>();
        ini = inicio(k);
        c = partir(k);
      }
    if (!ini || !c) {
      r.cambio = true;
      continue;
    }
    const double falta = a_ts(*ini) - ahora_ts;
    // Tested before the notices, so a reminder found this late is dropped without one.
    if (falta < -OLVIDO_S) {
      r.cambio = true;
      continue;
    }
    const bool avisado = verdadero(rec, "avisado");
    // The start has come: both marks are set, so neither notice can follow on a later pass.
    if (falta <= 0 && !avisado) {
      rec["avisado"] = true;
      rec["a10"] = true;
      r.cambio = true;
      r.avisos.push_back({c->ev, c->hora, 0, rec.value("k", "")});
    } else if (falta <= ANTES_S && !avisado && !verdadero(rec, "a10")) {
      rec["a10"] = true;
      r.cambio = true;
      // With a minute or less to go, a10 is set but no early notice is given; at 45 s left only
      // the start notice will appear.
      if (falta > 60) r.avisos.push_back({c->ev, c->hora, minutos_faltan(falta), rec.value("k", "")});
    }
    r.lista.push_back(std::move(rec));
  }
  return r;
}

std::optional<double> proximo(const Json& lista, const ATs& a_ts) {
  if (!lista.is_array()) return std::nullopt;
  std::optional<double> r;
  const auto antes = [&r](double t) {
    if (!r || t < *r) r = t;
  };
  for (const Json& rec : lista) {
    std::optional<local_seconds> ini;
    if (rec.is_object())
      if (auto it = rec.find("k"); it != rec.end() && it->is_string() && partir(it->get_ref<const std::string&>()))
        ini = inicio(it->get_ref<const std::string&>());
    // An unreadable record makes a pass due at once, since tic drops it; 0 is earlier than any
    // present time.
    if (!ini) return 0.0;
    const double t = a_ts(*ini);
    // The drop needs more than OLVIDO_S gone: the first whole second past it.
    antes(t + OLVIDO_S + 1);
    // Once the start was announced, only the drop time added above remains.
    if (verdadero(rec, "avisado")) continue;
    // Before the early notice the next step is ANTES_S ahead of the start; after it, the start
    // itself.
    antes(verdadero(rec, "a10") ? t : t - ANTES_S);
  }
  return r;
}

}  // namespace recordatorios
