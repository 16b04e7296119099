/*
 * Turns a format key, frame size and source size into player settings or into the rectangle the
 * picture covers, and holds the arithmetic for volume, full screen, window geometry and snapshot
 * names. The settings and the rectangle are worked out separately but branch on the same key
 * strings and zoom factors, so a change to a format has to be made in both. No state lives here:
 * the switch guard's time and the pointer record belong to the caller and are updated through
 * references.
 */
#include "reproduccion/formato_imagen.h"

#include "app/constantes.h"

#include <algorithm>
#include <charconv>
#include <cmath>

namespace formato_imagen {

namespace {

constexpr double GUARDIA_S = 0.3;
constexpr double OCULTAR_S = 3.0;

}  // namespace

bool es_clave(std::string_view clave) {
  return std::any_of(app::ASPECTOS.begin(), app::ASPECTOS.end(), [&](const auto& a) { return a.first == clave; });
}

std::string_view siguiente(std::string_view clave) {
  const auto n = app::ASPECTOS.size();
  for (std::size_t i = 0; i < n; ++i)
    if (app::ASPECTOS[i].first == clave) return app::ASPECTOS[(i + 1) % n].first;
  // An unknown key starts over at the first format.
  return app::ASPECTOS[0].first;
}

bool sigue_al_marco(std::string_view clave) { return clave == "stretch" || clave == "zoom"; }

std::string recorte_centrado(unsigned vw, unsigned vh, double factor) {
  // Both sizes and offsets are cut toward zero: 1920x1080 at 1.15 gives "1669x939+125+70". The
  // factor must not be below 1, or the unsigned subtractions would wrap.
  const auto cw = static_cast<unsigned>(vw / factor), ch = static_cast<unsigned>(vh / factor);
  return std::to_string(cw) + "x" + std::to_string(ch) + "+" + std::to_string((vw - cw) / 2) + "+" +
         std::to_string((vh - ch) / 2);
}

Ajuste ajuste(std::string_view clave, int w, int h, unsigned vw, unsigned vh) {
  w = std::max(w, 1);
  h = std::max(h, 1);
  Ajuste a;
  const std::string marco = std::to_string(w) + ":" + std::to_string(h);
  if (clave == "16:9" || clave == "4:3" || clave == "21:9" || clave == "1:1") {
    a.aspecto = std::string(clave);
  } else if (clave == "stretch") {
    a.aspecto = marco;
  } else if (clave == "zoom") {
    a.recorte = marco;
  } else if (clave == "zoom115" || clave == "zoom133") {
    if (vw == 0 || vh == 0) a.esperar_tamano = true;
    else a.recorte = recorte_centrado(vw, vh, clave == "zoom115" ? 1.15 : 1.33);
  }
  return a;
}

std::optional<Rect> lugar_imagen(std::string_view clave, int w, int h, unsigned vw, unsigned vh) {
  if (w <= 0 || h <= 0) return std::nullopt;
  if (clave == "stretch" || clave == "zoom") return Rect{0, 0, w, h};
  // The source's own shape is the default; an unknown size leaves a 0 here, which ends in no
  // rectangle further down.
  long long an = vw, ad = vh;
  if (clave == "16:9" || clave == "4:3" || clave == "21:9" || clave == "1:1") {
    const auto dos = clave.find(':');
    std::from_chars(clave.data(), clave.data() + dos, an);
    std::from_chars(clave.data() + dos + 1, clave.data() + clave.size(), ad);
  } else if ((clave == "zoom115" || clave == "zoom133") && vw > 0 && vh > 0) {
    const double factor = clave == "zoom115" ? 1.15 : 1.33;
    // Cut to whole pixels as in recorte_centrado, so the shape matches the crop really requested.
    an = static_cast<long long>(vw / factor);
    ad = static_cast<long long>(vh / factor);
  }
  if (an <= 0 || ad <= 0) return std::nullopt;
  Rect r;
  // Full height is tried first. A 1000x1000 frame at 16:9 would need a width of 1777, so the width
  // becomes 1000, the height 562 and y 219.
  if (const long long ancho = h * an / ad; ancho <= w) {
    r.ancho = static_cast<int>(ancho);
    r.alto = h;
  } else {
    r.ancho = w;
    r.alto = static_cast<int>(w * ad / an);
  }
  r.x = (w - r.ancho) / 2;
  r.y = (h - r.alto) / 2;
  return r;
}

int volumen_de_deslizador(double v) {
  // NaN would pass through the clamp, and converting it to int is undefined.
  if (!std::isfinite(v)) return 0;
  // nearbyint rounds in the default mode: to the nearest, ties to even.
  return static_cast<int>(std::nearbyint(std::clamp(v, 0.0, 1.0) * 100.0));
}

int volumen_mas(int volumen, int d) {
  // Widened before adding, so that a large change cannot overflow int.
  return static_cast<int>(std::clamp<long long>(static_cast<long long>(volumen) + d, 0, 100));
}

int volumen_guardado(int v) { return std::clamp(v, 0, 100); }

std::optional<bool> objetivo(std::optional<bool> forzar, bool actual, double ahora, double& ultimo) {
  if (forzar) return forzar;
  // An ignored switch leaves `ultimo` alone, so repeated presses do not prolong the guard.
  if (ahora - ultimo < GUARDIA_S) return std::nullopt;
  ultimo = ahora;
  return !actual;
}

std::string texto_geometria(const Rect& r) {
  return std::to_string(r.ancho) + "x" + std::to_string(r.alto) + "+" + std::to_string(r.x) + "+" +
         std::to_string(r.y);
}

namespace {

// A whole number, with a sign of its own, at the front of `t`; advances past it.
std::optional<int> numero(std::string_view& t) {
  int v = 0;
  const char* ini = t.data();
  // from_chars accepts a minus but not a plus, so the plus is skipped by hand.
  if (!t.empty() && t.front() == '+') ++ini;
  auto [fin, ec] = std::from_chars(ini, t.data() + t.size(), v);
  if (ec != std::errc() || fin == ini) return std::nullopt;
  t.remove_prefix(static_cast<std::size_t>(fin - t.data()));
  return v;
}

}  // namespace

std::optional<Rect> leer_geometria(std::string_view t, int pantalla_w, int pantalla_h) {
  Rect r;
  auto w = numero(t);
  if (!w || *w < 0 || t.empty() || t.front() != 'x') return std::nullopt;
  t.remove_prefix(1);
  auto h = numero(t);
  if (!h || *h < 0) return std::nullopt;
  r.ancho = *w;
  r.alto = *h;
  // The separator picks the edge and the number may carry its own sign: "+-1920" is -1920, while
  // "-10" for an 800 wide window on a 1920 screen is 1110. The size must be known by now.
  for (int* eje : {&r.x, &r.y}) {
    if (t.empty() || (t.front() != '+' && t.front() != '-')) return std::nullopt;
    const bool desde_fin = t.front() == '-';
    t.remove_prefix(1);
    auto v = numero(t);
    if (!v) return std::nullopt;
    if (!desde_fin) *eje = *v;
    else if (eje == &r.x) *eje = pantalla_w - r.ancho - *v;
    else *eje = pantalla_h - r.alto - *v;
  }
  if (!t.empty()) return std::nullopt;
  return r;
}

Barra paso_poll(Poll& p, std::pair<int, int> puntero, const Rect& v, double ahora, bool barra_visible) {
  const auto [x, y] = puntero;
  if (puntero != p.pos) {
    // Recorded even outside the window, so a pointer resting there is not taken for a new movement
    // on the next pass.
    p.pos = puntero;
    const bool dentro = v.x <= x && x <= v.x + v.ancho && v.y <= y && y <= v.y + v.alto;
    if (!dentro) return Barra::igual;
    p.movido = ahora;
    return Barra::mostrar;
  }
  if (ahora - p.movido > OCULTAR_S && barra_visible) return Barra::ocultar;
  return Barra::igual;
}

std::string sello(const std::tm& t) {
  char b[32];
  const std::size_t n = std::strftime(b, sizeof b, "%Y%m%d_%H%M%S", &t);
  return std::string(b, n);
}

std::string nombre_captura(std::string_view sello, int n) {
  std::string r = "captura_" + std::string(sello);
  if (n > 1) r += "_" + std::to_string(n);
  return r + ".png";
}

}  // namespace formato_imagen
