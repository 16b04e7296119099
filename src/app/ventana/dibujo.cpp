/*
 * Turns names, texts and times into what the window draws. Fitting text is the costly part, as
 * each try measures a string, so the recortar overload that asks Tk for the font size passes
 * through a memo shared by all callers. RECORTES, MDL2 and SONIDOS are plain globals without a
 * lock.
 */
#include "app/ventana/dibujo.h"

#include "app/carpetas.h"
#include "plataforma/sonido.h"
#include "texto/unicode.h"

#include <cmath>
#include <cstdio>
#include <stdexcept>

namespace app {

const std::map<std::string_view, std::pair<std::string_view, std::string_view>, std::less<>> ICONOS = {
    {"home", {"\uE80F", "\u2302"}},     {"search", {"\uE721", "\u2315"}}, {"fav", {"\uEB51", "\u2661"}},
    {"recent", {"\uE81C", "\u27F2"}},   {"tv", {"\uE7F4", "\u25AD"}},     {"movie", {"\uE714", "\u25B6"}},
    {"series", {"\uE8F1", "\u2263"}},   {"stats", {"\uE9D2", "\u25A4"}},  {"guia", {"\uE787", "\u26BD"}},
    {"settings", {"\uE713", "\u2699"}}, {"prev", {"\uE892", "\u23EE"}},   {"next", {"\uE893", "\u23ED"}},
    {"play", {"\uE768", "\u25B6"}},     {"pause", {"\uE769", "\u23F8"}},  {"stop", {"\uE71A", "\u23F9"}},
    {"vol", {"\uE767", "\u266A"}},      {"mute", {"\uE74F", "\u2715"}},   {"refresh", {"\uE72C", "\u27F3"}},
    {"chev", {"\uE70D", "\u25BE"}},     {"more", {"\uE712", "\u22EF"}},   {"panel", {"\uE700", "\u2630"}},
    {"full", {"\uE740", "\u26F6"}},     {"window", {"\uE73F", "\u2750"}}, {"close", {"\uE711", "\u2715"}},
    {"mini", {"\uE8A7", "\u25E9"}},
};

bool MDL2 = false;

std::string ic(std::string_view nombre) {
  auto it = ICONOS.find(nombre);
  if (it == ICONOS.end()) throw std::out_of_range("icono desconocido: " + std::string(nombre));
  return std::string(MDL2 ? it->second.first : it->second.second);
}

std::map<ClaveRecorte, std::string> RECORTES;

namespace {

// The fitting itself: the whole text when it fits, else a bisection over the prefixes of its
// first px / 4 + 3 characters (a longer prefix is never narrower).
std::string ajustar(std::string_view txt, double px, const std::function<int(std::string_view)>& medir) {
  // `px` bounds the measured width, ellipsis included, whenever the text has to be cut.
  if (medir(txt) <= px) return std::string(txt);
  // The cap keeps the number of measurements small however long the text is: 100 pixels give 25 +
  // 3 = 28 characters, settled in about five steps.
  auto base = texto::subcadena(txt, 0, static_cast<std::size_t>(std::floor(px / 4)) + 3);
  std::size_t lo = 0, hi = texto::longitud(base);
  while (lo < hi) {
    // Rounding up is what ends the loop: with lo = 4 and hi = 5, rounding down would try 4 again
    // and leave lo unchanged for ever.
    std::size_t m = (lo + hi + 1) / 2;
    if (medir(std::string(texto::subcadena(base, 0, m)) + "\u2026") <= px) {
      lo = m;
    } else {
      hi = m - 1;
    }
  }
  // When not even one character fits, lo is 0 and the result is the ellipsis alone.
  return std::string(texto::subcadena(base, 0, lo)) + "\u2026";
}

}  // namespace

std::string recortar(std::string_view txt, std::string_view nombre_fuente, int tam, double px,
                     const std::function<int(std::string_view)>& medir) {
  // Written as a negation so that a NaN width also gives the empty text.
  if (!(px > 10)) return {};
  // Widths are keyed by whole pixels: 120.2 and 120.9 share an entry, and the one asked for first
  // decides the text for both.
  ClaveRecorte clave{std::string(txt), std::string(nombre_fuente), tam, static_cast<long long>(std::trunc(px))};
  if (auto it = RECORTES.find(clave); it != RECORTES.end()) return it->second;
  std::string r = ajustar(txt, px, medir);
  // The memo is emptied whole rather than by age; entries are only a saving and are worked out
  // again on demand.
  if (RECORTES.size() > RECORTES_MAX) RECORTES.clear();
  RECORTES.emplace(std::move(clave), r);
  return r;
}

std::string recortar(std::string_view txt, std::string_view fuente, double px) {
  if (!(px > 10)) return {};
  tk::Obj f(fuente);
  auto medir = [&f](std::string_view s) { return tk::medir(f, s); };
  // The size is asked for on each call, so after a font is resized the old entries no longer
  // match.
  const auto tam = tk::llamar_si_vive({"font", "configure", f, "-size"});
  if (!tam) return ajustar(txt, px, medir);  // no key without the size: no memo this time
  return recortar(txt, fuente, tam->entero(), px, medir);
}

int rrect(std::string_view cv, double x1, double y1, double x2, double y2, double r,
          const std::vector<tk::Obj>& opciones) {
  // Each corner is given as three points: one `r` before it, the corner, and one `r` after. Tk's
  // smoothing passes through the midpoints between neighbours, so with r = 8 the bend starts 4
  // pixels from the corner and the sides stay straight.
  std::vector<tk::Obj> args = {tk::Obj(cv), "create", "polygon",
                               x1 + r, y1, x2 - r, y1, x2, y1, x2, y1 + r,
                               x2, y2 - r, x2, y2, x2 - r, y2, x1 + r, y2,
                               x1, y2, x1, y2 - r, x1, y1 + r, x1, y1,
                               "-smooth", 1};
  args.insert(args.end(), opciones.begin(), opciones.end());
  return tk::llamar(args).entero();
}

Sonidos SONIDOS;

void sonido() {
  if (!SONIDOS.activos()) return;
  try {
    plataforma::reproducir_sonido(SONIDO_OK);
  } catch (const std::exception&) {
    // No sound output: the click stays silent.
  }
}

std::string fmt_t(double ms) {
  double seg = std::floor(ms / 1000.0);
  // NaN, infinities and negative times become 0 before the cast, which is undefined for values
  // that do not fit an integer.
  long long s = (std::isfinite(seg) && seg > 0) ? static_cast<long long>(seg) : 0;
  // For example, 3,725,900 ms is floored to 3725 s, giving h = 1, m = 2, x = 5 and the text
  // "1:02:05".
  long long h = s / 3600, m = (s % 3600) / 60, x = s % 60;
  char buf[48];
  if (h > 0) {
    std::snprintf(buf, sizeof buf, "%lld:%02lld:%02lld", h, m, x);
  } else {
    std::snprintf(buf, sizeof buf, "%02lld:%02lld", m, x);
  }
  return buf;
}

}  // namespace app
