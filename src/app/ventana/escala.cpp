/*
 * Turns the display's pixels per inch into the two multipliers that dp and dpp apply to design
 * lengths. paso_escala drives the rest: it sets ESC from Tk's measurement, then derives PAN from
 * the work area's width at that ESC, so the order matters. Both globals hold 1.0 until then, and
 * lengths converted earlier come out unscaled.
 */
#include "app/ventana/escala.h"

#include "texto/unicode.h"
#include "tk/tk.h"

#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

namespace app {

double ESC = 1.0;
double PAN = 1.0;

int dp(double n) { return static_cast<int>(std::nearbyint(n * ESC)); }

int dpp(double n) { return static_cast<int>(std::nearbyint(n * ESC * PAN)); }

namespace {

// A decimal number (no hexadecimal form), blanks around it allowed.
std::optional<double> leer_real(std::string_view s) {
  std::string t(texto::recortar(s));
  if (t.empty()) return std::nullopt;
  errno = 0;
  char* fin = nullptr;
  double v = std::strtod(t.c_str(), &fin);
  if (fin != t.c_str() + t.size()) return std::nullopt;
  if (t.find_first_of("xXpP") != std::string::npos) return std::nullopt;  // no hex floats
  return v;
}

// A decimal integer, blanks around it and a sign allowed.
std::optional<int> leer_entero(std::string_view s) {
  std::string t(texto::recortar(s));
  if (t.empty()) return std::nullopt;
  // strtol would stop quietly at the first foreign character, so the digits are checked
  // beforehand: "12a" and a lone sign are refused.
  std::size_t i = (t[0] == '+' || t[0] == '-') ? 1 : 0;
  if (i == t.size()) return std::nullopt;
  for (std::size_t j = i; j < t.size(); ++j) {
    if (t[j] < '0' || t[j] > '9') return std::nullopt;
  }
  errno = 0;
  long v = std::strtol(t.c_str(), nullptr, 10);
  if (errno == ERANGE || v > 1'000'000'000L || v < -1'000'000'000L) return std::nullopt;
  return static_cast<int>(v);
}

}  // namespace

double escala_de_ppp(double ppp) {
  double v = ppp / 96.0;
  // Infinity takes the upper limit; NaN fails the comparison and, like minus infinity, takes the
  // lower one.
  if (!std::isfinite(v)) return v > 0 ? 3.0 : 1.0;
  // printf rounds the exact binary value to two decimals, ties to even.
  char buf[64];
  // 108 pixels per inch gives 1.125, an exact tie, which becomes 1.12.
  std::snprintf(buf, sizeof buf, "%.2f", v);
  double r = std::strtod(buf, nullptr);
  return std::max(1.0, std::min(3.0, r));
}

std::optional<Area> area_fingida(std::string_view entrada) {
  std::string s = texto::minusculas(entrada);
  std::vector<int> piezas;
  std::size_t desde = 0;
  while (true) {
    std::size_t x = s.find('x', desde);
    auto pieza = leer_entero(std::string_view(s).substr(desde, x == std::string::npos ? std::string::npos : x - desde));
    if (!pieza) return std::nullopt;
    piezas.push_back(*pieza);
    if (x == std::string::npos) break;
    desde = x + 1;
  }
  if (piezas.size() < 2) return std::nullopt;
  return Area{0, 0, piezas[0], piezas[1]};
}

double factor_panel(const Area& area, double esc) {
  if (esc < 1.01) return 1.0;
  // A 1366-pixel-wide area at scale 1.5 holds about 911 design pixels, so the factor is about
  // 0.67.
  double v = static_cast<double>(area.x2 - area.x1) / esc / 1366.0;
  if (!std::isfinite(v)) return 1.0;
  return std::max(0.6, std::min(1.0, v));
}

Area paso_escala(std::string_view raiz) {
  // Tk counts pixels per point, 72 points to the inch: 1.5 becomes 2.0, which the measurement
  // below reads as 144 per inch, giving ESC 1.5. It must therefore run before that measurement.
  if (const char* e = std::getenv("KUVO_ESCALA"); e && *e) {
    // A scale the display refuses leaves the measured one.
    if (auto s = leer_real(e)) tk::llamar_si_vive({"tk", "scaling", "-displayof", tk::Obj(raiz), 96.0 * *s / 72.0});
  }
  const auto ppp = tk::llamar_si_vive({"winfo", "fpixels", tk::Obj(raiz), "1i"});
  ESC = ppp ? escala_de_ppp(ppp->real()) : 1.0;
  Area area = area_de_trabajo(raiz);
  if (const char* p = std::getenv("KUVO_PANTALLA"); p && *p) {
    if (auto a = area_fingida(p)) area = *a;
  }
  PAN = factor_panel(area, ESC);
  return area;
}

}  // namespace app
