/*
 * Computes when a card is due, what it says and how the mascot moves at each instant of a pass.
 * `decidir` splits the waiting moments into those kept and those shown now, and `aviso_de` folds a
 * list of moments into one title and its matches; `subtitulo`, `liga_corta` and `linea` make the
 * remaining texts. `posicion`, `cuadro` and `opacidad` divide the same `t` into entering, sitting
 * and leaving, so they must share the phase constants. Nothing is remembered between calls:
 * pending moments and the times of the last pass and summary come in as arguments.
 */
#include "kuvo/kuvo.h"

#include <algorithm>
#include <cmath>
#include <set>

#include "deportes/relevancia.h"

namespace kuvo {

std::string modo_valido(const Json& m) {
  if (m.is_string()) {
    const auto& s = m.get_ref<const std::string&>();
    if (s == MODO_MOMENTOS || s == MODO_EQUIPOS) return s;
  }
  return std::string(MODO_RESUMEN);
}

int cada_valida(const Json& n) {
  if (!n.is_number()) return CADA_DEFECTO;
  const double v = n.get<double>();
  // There is no rounding to the nearest choice: 14.9 equals none of them and gives the default 8.
  for (int c : CADAS)
    if (v == c) return c;  // 15.0 is 15, and is written back as "15"
  return CADA_DEFECTO;
}

std::string texto_cuando(const Json& modo, const Json& cada) {
  const std::string m = modo_valido(modo);
  if (m == MODO_MOMENTOS) return "solo momentos importantes";
  if (m == MODO_EQUIPOS) return "solo mis equipos";
  return "momentos + resumen cada " + std::to_string(cada_valida(cada)) + " min";
}

std::vector<RegistroMomento> de_mis_equipos(const std::vector<RegistroMomento>& ms,
                                            const std::vector<std::string>& nombres, const EsTuEquipo& es_tu_equipo) {
  std::vector<RegistroMomento> r;
  // Without team names nothing passes the filter, rather than everything.
  if (nombres.empty()) return r;
  for (const auto& x : ms)
    if (x.m && es_tu_equipo(*x.m, nombres)) r.push_back(x);
  return r;
}

Decision decidir(const std::vector<RegistroMomento>& pend, double ahora, double ultimo_pase, double ultimo_resumen,
                 const Json& modo, const Json& cada_min, bool hay_resumen) {
  std::vector<RegistroMomento> vivos;
  for (const auto& x : pend)
    if (ahora - x.t <= VIEJO_S) vivos.push_back(x);
  // Too soon after a pass, the fresh moments go back to wait. `VIEJO_S` (360) is twice `TOPE_S`
  // (180), so a moment found just after a pass outlives the wait.
  if (ahora - ultimo_pase < TOPE_S) return {std::move(vivos), {}, false};
  // Everything waiting goes into a single pass and the pending list empties. Moments therefore
  // come before a summary, whatever the mode.
  if (!vivos.empty()) return {{}, std::move(vivos), false};
  const bool resumen = modo_valido(modo) == MODO_RESUMEN && hay_resumen &&
                       ahora - ultimo_resumen >= cada_valida(cada_min) * 60.0;
  return {{}, {}, resumen};
}

Aviso aviso_de(const std::vector<RegistroMomento>& ms) {
  std::vector<const RegistroMomento*> kept;
  for (const auto& x : ms) {
    const std::string& ev = x.m ? x.m->evento : std::string();
    // Erasing the earlier entry before appending puts a match at its latest place: moments of A,
    // B, A leave B, A. Moments without a match share the empty key, so only the last of them
    // stays.
    std::erase_if(kept, [&](const RegistroMomento* k) { return (k->m ? k->m->evento : std::string()) == ev; });
    kept.push_back(&x);
  }
  Aviso a;
  if (kept.empty()) {
    a.titulo = "Momentos importantes";
    return a;
  }
  a.titulo = kept.front()->titulo;
  for (const auto* k : kept) {
    if (k->titulo != a.titulo) a.titulo = "Momentos importantes";
    a.partidos.push_back(k->m);
    a.dorado = a.dorado || k->dorado;
  }
  return a;
}

namespace {

bool es_blanco(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f' || c == '\v'; }

std::string_view recortar(std::string_view s) {
  while (!s.empty() && es_blanco(s.front())) s.remove_prefix(1);
  while (!s.empty() && es_blanco(s.back())) s.remove_suffix(1);
  return s;
}

std::size_t puntos(std::string_view s) {
  // UTF-8 continuation bytes look like 10xxxxxx; counting the others counts code points, so "ó" is
  // one though it takes two bytes.
  return static_cast<std::size_t>(std::count_if(s.begin(), s.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// The first n code points of s.
std::string_view primeros(std::string_view s, std::size_t n) {
  std::size_t i = 0;
  for (std::size_t k = 0; i < s.size(); ++i) {
    // `k` advances only on lead bytes, so the cut falls just before a whole code point and never
    // inside one.
    if ((s[i] & 0xC0) != 0x80 && k++ == n) break;
  }
  return s.substr(0, i);
}

}  // namespace

// Tries the full name, then the name without "Copa ", then as many whole words as fit, and last a
// cut word. "Copa Libertadores" has 17 code points and becomes "Libertadores", with 12.
std::string liga_corta(std::string_view s) {
  const std::string_view t = recortar(s);
  if (puntos(t) <= LIGA_MAX) return std::string(t);
  if (t.starts_with("Copa ")) {
    const std::string_view c = recortar(t.substr(5));
    if (c != t && puntos(c) <= LIGA_MAX) return std::string(c);
  }
  std::string r;
  std::size_t i = 0;
  while (i < t.size()) {
    while (i < t.size() && es_blanco(t[i])) ++i;
    std::size_t j = i;
    while (j < t.size() && !es_blanco(t[j])) ++j;
    if (j == i) break;
    std::string sig = r.empty() ? std::string(t.substr(i, j - i)) : r + " " + std::string(t.substr(i, j - i));
    if (puntos(sig) > LIGA_MAX) break;
    r = std::move(sig);
    i = j;
  }
  if (!r.empty()) return r;
  // Reached when the first word alone is too long: 13 code points plus the ellipsis make the 14
  // allowed.
  return std::string(recortar(primeros(t, LIGA_MAX - 1))) + "\u2026";
}

std::pair<std::string, bool> subtitulo(const deportes::EntradaGuia& actual,
                                       const std::vector<const deportes::RegistroMarcador*>& partidos,
                                       const std::vector<std::string>& deportes) {
  const std::set<std::string> elegidos(deportes.begin(), deportes.end());
  // Choosing just the watched sport counts the same as choosing none.
  if (!elegidos.empty() && elegidos != std::set<std::string>{actual.deporte}) return {"Tus deportes", false};
  std::set<std::string> ligas;
  // Only the matches that fit on the card decide whether the leagues differ.
  const std::size_t n = std::min(partidos.size(), MAX_PARTIDOS);
  for (std::size_t i = 0; i < n; ++i) ligas.insert(relevancia::norm(partidos[i]->competencia));
  if (ligas.size() <= 1) return {n ? partidos[0]->competencia : actual.competencia, false};
  return {"Otros partidos", true};
}

std::string linea(const deportes::RegistroMarcador& m) {
  const std::string& reloj = !m.detalle.empty() ? m.detalle : m.reloj;
  // Trimming removes the joining space when the event or the score is empty.
  std::string r(recortar(m.evento + " " + m.marcador));
  if (!reloj.empty() && m.estado == deportes::EstadoPartido::in) r += " \u00B7 " + reloj;
  return r;
}

double posicion(double t, double ancho, double largo) {
  const double medio = (ancho - largo) / 2;
  if (t < ENTRA_S) {
    const double u = t / ENTRA_S;
    // Slows down on arrival: with width 1000 and length 200 the middle is 400, and halfway through
    // the entry (u = 0.5) the position is already 550.
    return ancho + (medio - ancho) * (1 - (1 - u) * (1 - u));
  }
  if (t < ENTRA_S + QUIETO_S) return medio;
  // The cap at 1 holds the sprite at `-largo`, just past the left edge, once the exit is over.
  const double u = std::min(1.0, (t - ENTRA_S - QUIETO_S) / SALE_S);
  return medio + (-largo - medio) * u * u;
}

// Seated frames follow the clock and trotting frames the distance, which ties the paws to the
// ground covered. At t = 3.6, 2.3 s of sitting over 0.45 gives frame 5; 100 pixels at stride 96 is
// 12.5 frames, so frame 0. `recorrido` must not be negative, because `fmod` keeps the sign and the
// index would be negative.
Cuadro cuadro(double t, double recorrido, double zancada) {
  if (ENTRA_S <= t && t < ENTRA_S + QUIETO_S)
    return {true, static_cast<int>(std::fmod(std::floor((t - ENTRA_S) / SIENTA_CUADRO_S), N_SIENTA))};
  // fmod keeps the remainder exact where the frame count outgrows any integer (a zero stride)
  const double vueltas = std::floor(recorrido / std::max(0.000001, zancada) * N_TROTE);
  return {false, static_cast<int>(std::fmod(vueltas, N_TROTE))};
}

// Fades over 0.2 s at both ends: t = 0.1 gives 0.5. The outer clamp gives 0 before the start and
// after `VISIBLE_S`.
double opacidad(double t) { return std::max(0.0, std::min({1.0, t / 0.2, (VISIBLE_S - t) / 0.2})); }

}  // namespace kuvo
