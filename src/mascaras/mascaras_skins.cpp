/*
 * Loads and prepares club crests, then draws them with their plate, ribbon and gripping hands onto
 * a Lienzo. A crest goes from disc through background removal and cropping into cache_, where
 * later requests for the same id find it; base_ and cache_ share one mutex, and the slow picture
 * work happens outside it. poner_escudo turns the crest's alpha into a silhouette from which
 * shadow, plate and highlight are derived. club_fin layers ribbon, crest and finish in that order,
 * while agarre draws one layer per call, so hands around a piece take two calls.
 */
#include "mascaras/mascaras_skins.h"

#include <algorithm>
#include <cmath>
#include <deque>
#include <map>
#include <mutex>
#include <numbers>
#include <stdexcept>
#include <string>

namespace mascaras_skins {

using imagen::Imagen;
using mascaras_arte::Gris;
using mascaras_arte::Trazo;

namespace {

std::mutex cerrojo;
std::filesystem::path base_;                                             // guarded by cerrojo
std::map<std::string, std::shared_ptr<const Imagen>, std::less<>> cache_;  // guarded by cerrojo

// Colour distance of the crest background fill: the sum of the channel differences.
int distancia(const std::uint8_t* p, const std::uint8_t* q) {
  return std::abs(p[0] - q[0]) + std::abs(p[1] - q[1]) + std::abs(p[2] - q[2]);
}

// Paints with marca every pixel 4-connected to (x, y) whose colour lies within 40 of the seed
// colour (each compared with the seed, not with its neighbour).
void inundar(Imagen& im, int x, int y, const std::uint8_t* marca) {
  std::uint8_t semilla[3];
  const std::uint8_t* s = im.datos() + static_cast<std::size_t>(y) * im.paso() + x * 4;
  // The seed colour is copied because its own pixel is the first one painted over; a pointer into
  // the picture would then read marca.
  std::copy_n(s, 3, semilla);
  // When one background touches several corners, the first fill has already painted the others,
  // and this test ends those calls at once.
  if (distancia(semilla, marca) <= 40) return;
  const int w = im.ancho(), h = im.alto();
  std::vector<std::uint8_t> visto(static_cast<std::size_t>(w) * h, 0);
  std::deque<std::pair<int, int>> cola{{x, y}};
  // Pixels are marked on entering the queue, not on leaving it, so one reached from several
  // neighbours is queued once.
  visto[static_cast<std::size_t>(y) * w + x] = 1;
  while (!cola.empty()) {
    auto [cx, cy] = cola.front();
    cola.pop_front();
    std::uint8_t* p = im.datos() + static_cast<std::size_t>(cy) * im.paso() + cx * 4;
    std::copy_n(marca, 3, p);
    const int vx[4] = {cx - 1, cx + 1, cx, cx}, vy[4] = {cy, cy, cy - 1, cy + 1};
    for (int i = 0; i < 4; ++i) {
      if (vx[i] < 0 || vy[i] < 0 || vx[i] >= w || vy[i] >= h) continue;
      const std::size_t k = static_cast<std::size_t>(vy[i]) * w + vx[i];
      if (visto[k]) continue;
      const std::uint8_t* q = im.datos() + static_cast<std::size_t>(vy[i]) * im.paso() + vx[i] * 4;
      if (distancia(q, semilla) > 40) continue;
      visto[k] = 1;
      cola.push_back({vx[i], vy[i]});
    }
  }
}

// A crest without any transparency loses the background that touches its corners, and any
// pixel close to the fill colour.
void quitar_fondo(Imagen& im) {
  const std::uint8_t marca[3] = {255, 0, 255};
  // The fill paints a copy, so im keeps its own colours and changes in alpha alone.
  Imagen rgb = im;
  const int w = im.ancho(), h = im.alto();
  const std::pair<int, int> esquinas[4] = {{0, 0}, {w - 1, 0}, {0, h - 1}, {w - 1, h - 1}};
  for (auto [x, y] : esquinas) inundar(rgb, x, y, marca);
  const std::size_t n = static_cast<std::size_t>(w) * h;
  for (std::size_t i = 0; i < n; ++i) {
    const std::uint8_t* p = rgb.datos() + i * 4;
    const int r = std::abs(p[0] - marca[0]), g = std::abs(p[1] - marca[1]), b = std::abs(p[2] - marca[2]);
    // Weighted difference from the fill colour, rounded to nearest by the 500. A pixel that
    // differs by 50 in green alone gives 29850 / 1000 = 29 and turns transparent; a difference of
    // 51 gives 30 and stays opaque.
    const int luma = (299 * r + 587 * g + 114 * b + 500) / 1000;
    im.datos()[i * 4 + 3] = luma < 30 ? 0 : 255;
  }
}

// The visible box is taken after the background has gone, so the margin cleared by quitar_fondo is
// cropped too. One pixel with alpha below 255 is enough to keep the picture's own transparency. A
// picture with no visible pixel has no box and comes back uncropped.
Imagen preparar(Imagen im) {
  const std::size_t n = static_cast<std::size_t>(im.ancho()) * im.alto();
  std::uint8_t minimo = 255;
  for (std::size_t i = 0; i < n; ++i) minimo = std::min(minimo, im.datos()[i * 4 + 3]);
  // An empty picture leaves minimo at 255; testing n keeps quitar_fondo from seeding a fill at
  // corner -1.
  if (minimo == 255 && n) quitar_fondo(im);
  const auto b = mascaras_arte::caja(mascaras_arte::alfa(im));
  if (b && ((*b)[0] || (*b)[1] || (*b)[2] != im.ancho() || (*b)[3] != im.alto()))
    im = imagen::recortar(im, (*b)[0], (*b)[1], (*b)[2] - (*b)[0], (*b)[3] - (*b)[1]);
  return im;
}

}  // namespace

const std::array<Original, 11> ORIGINALES{{
    {"colocolo", "colocolo.png"},
    {"ucatolica", "ucatolica.png"},
    {"unionespanola", "unionespanola.png"},
    {"audax", "audax.png"},
    {"palestino", "palestino.png"},
    {"realmadrid", "realmadrid.png"},
    {"barcelona", "barcelona.png"},
    {"river", "river.png"},
    {"boca", "boca.png"},
    {"cobreloa", "cobreloa.png"},
    {"udechile", "udechile.png"},
}};

// Crests already in cache_ are still served from the old folder after this call, until
// olvidar_escudos empties it.
void poner_base(const std::filesystem::path& b) {
  std::lock_guard l(cerrojo);
  base_ = b;
}

std::filesystem::path base() {
  std::lock_guard l(cerrojo);
  return base_;
}

// A caller still holding a crest keeps it, since its shared_ptr outlives the cache entry.
void olvidar_escudos() {
  std::lock_guard l(cerrojo);
  cache_.clear();
}

std::shared_ptr<const Imagen> escudo_oficial(std::string_view nombre) {
  const auto fila = std::find_if(ORIGINALES.begin(), ORIGINALES.end(), [&](const Original& o) { return o.id == nombre; });
  if (fila == ORIGINALES.end()) throw std::out_of_range("sin escudo para el tema " + std::string(nombre));
  std::filesystem::path ruta;
  {
    // The lock covers the lookup and the reading of base_, and is released before the file is
    // read, so a slow decode does not hold up other threads.
    std::lock_guard l(cerrojo);
    if (auto it = cache_.find(nombre); it != cache_.end()) return it->second;
    ruta = base_ / "skins" / "originales" / fila->archivo;
  }
  std::error_code ec;
  // With ec the check yields false on an error instead of throwing. The nullptr is not cached, so
  // a file added later is found on the next call.
  if (!std::filesystem::is_regular_file(ruta, ec)) return nullptr;
  auto listo = std::make_shared<const Imagen>(preparar(imagen::leer(ruta)));
  std::lock_guard l(cerrojo);
  // Two threads preparing one crest store equal pictures; the first stored is kept.
  return cache_.emplace(std::string(nombre), std::move(listo)).first->second;
}

void poner_escudo(Lienzo& L, std::string_view nombre, double cx, double cy, double ancho, double alto,
                  const Rgb& filo, const Rgb& filo_osc, double grosor) {
  const double e = L.e;
  const auto original = escudo_oficial(nombre);
  Gris sil(L.W, L.H);
  Imagen esc;
  int x = 0, y = 0;
  if (original && original->ancho() > 0) {
    const int w0 = original->ancho(), h0 = original->alto();
    // The smaller ratio wins, so the crest fits both ways and keeps its proportions: 600 × 700
    // into 300 × 280 at e = 1 gives min(0.5, 0.4) = 0.4, hence 240 × 280.
    const double k = std::min(ancho * e / w0, alto * e / h0);
    esc = imagen::escalar(*original, std::max(1, static_cast<int>(w0 * k)), std::max(1, static_cast<int>(h0 * k)));
    const int w = esc.ancho(), h = esc.alto();
    x = static_cast<int>(cx * e) - w / 2;
    y = static_cast<int>(cy * e) - h / 2;
    // The loop bounds are clipped to the canvas, because a crest may overhang it.
    for (int yy = std::max(0, y); yy < std::min(L.H, y + h); ++yy) {
      const std::uint8_t* s = esc.datos() + static_cast<std::size_t>(yy - y) * esc.paso();
      std::uint8_t* d = sil.fila(yy);
      // Alpha above 60 counts as solid, so the faintest edge pixels of the scaled crest do not
      // widen the plate.
      for (int xx = std::max(0, x); xx < std::min(L.W, x + w); ++xx) d[xx] = s[(xx - x) * 4 + 3] > 60 ? 255 : 0;
    }
  } else {
    // No crest file: a plain plate in the shape of a shield filling the box.
    const double x0 = cx - ancho / 2, y0 = cy - alto / 2, x1 = cx + ancho / 2, y1 = cy + alto / 2;
    Trazo(sil).poligono(L.Ps(mascaras_arte::pts_escudo(x0, y0, x1, y1 - 0.2 * alto, 0.12 * ancho, 0.25 * alto)));
  }
  // The | 1 makes the filter window odd, so it has a centre pixel: grosor 9 at e = 2 gives 18,
  // then 19.
  const int g = std::max(3, static_cast<int>(grosor * e)) | 1;
  const Gris filo_mk = mascaras_arte::maximo(mascaras_arte::maximo(sil, g), g);
  // Drop shadow.
  {
    // The shadow is cast by the widened plate, not by the crest; cast by the crest it would lie
    // mostly hidden under the rim.
    const Gris s = mascaras_arte::desplazar(mascaras_arte::desenfocar(filo_mk, 10 * e), static_cast<int>(6 * e),
                                            static_cast<int>(10 * e));
    Imagen sombra(L.W, L.H);
    const std::size_t n = static_cast<std::size_t>(L.W) * L.H;
    for (std::size_t i = 0; i < n; ++i) sombra.datos()[i * 4 + 3] = static_cast<std::uint8_t>(std::nearbyint(s.datos()[i] * 0.6));
    mascaras_arte::componer(L.im, sombra);
  }
  L.capa_de(filo_mk, filo, filo_osc, 70);
  // Without a crest file esc is still empty, and the plate drawn just before stays plain.
  if (!esc.vacia()) mascaras_arte::componer(L.im, esc, x, y);
  const auto bb = mascaras_arte::caja(sil);
  // A silhouette with no pixel, such as a crest placed wholly off the canvas, has no box to size
  // the highlight from.
  if (!bb) return;
  const double hb = (*bb)[3] - (*bb)[1];
  Gris bri(L.W, L.H);
  // The ellipse starts half a silhouette height above the top and ends 42% down. With the top at
  // 100 and a height of 200 it spans 0 to 184, so its lower curve crosses the crest.
  Trazo(bri).elipse((*bb)[0], (*bb)[1] - 0.5 * hb, (*bb)[2], (*bb)[1] + 0.42 * hb, 60);
  bri = mascaras_arte::desenfocar(bri, 10 * e);
  // Multiplying after the blur cuts off the light that spread past the silhouette; the other way
  // round it would bleed onto the background.
  mascaras_arte::multiplicar(bri, sil);
  Imagen luz(L.W, L.H, imagen::Color{255, 255, 255, 0});
  mascaras_arte::poner_alfa(luz, bri);
  mascaras_arte::componer(L.im, luz);
}

void pintar_cinta(Lienzo& L, double y, const Rgb& c, const Rgb& co, double x0, double x1) {
  L.capa(
      [&](Trazo& d, Lienzo& l) {
        // Six corners, 44 units high; the default x0 and x1 put the points at 228 and 592,
        // symmetric about 410.
        d.poligono(l.Ps({{x0, y - 22}, {x1, y - 22}, {x1 + 22, y}, {x1, y + 22}, {x0, y + 22}, {x0 - 22, y}}));
      },
      c, co);
}

ArteZonas club_fin(Lienzo& L, const Puntos& pts, std::string_view nombre, Punto cerrar, const Rgb& c_boton,
                    std::optional<Rgb> c_play, mascara::Encima encima, const OpcionesClubFin& op) {
  // The ribbon's height of 590 must match the label position handed to terminar below, or the name
  // would leave the band.
  if (op.cinta) pintar_cinta(L, 590, op.cinta->c, op.cinta->co, op.cinta->x0, op.cinta->x1);
  poner_escudo(L, nombre, op.escudo[0], op.escudo[1], op.escudo[2], op.escudo[3], op.filo, op.filo_osc);
  return L.terminar(pts, CLUB_BOTONES.transporte, CLUB_BOTONES.volumen, CLUB_BOTONES.volver, cerrar, {410, 590},
                    c_boton, c_play, op.rotulo_color, encima);
}

// Both hands come from one set of formulas: s is -1 at the left edge and 1 at the right, and each
// offset multiplied by s is mirrored. Positive offsets lead outwards, negative ones over the
// piece.
void agarre(Lienzo& L, CapaAgarre capa, double y, const Rgb& piel, const Rgb& piel_o,
             std::pair<double, double> bordes, const OpcionesAgarre& op) {
  using mascaras_arte::m;
  const double lw = std::max(1, static_cast<int>(2 * L.e));
  const double pi = std::numbers::pi;
  for (const int s : {-1, 1}) {
    const double bx = s < 0 ? bordes.first : bordes.second;
    if (capa == CapaAgarre::brazos) {
      // hdx is a distance from the centre line at 410, not an x position: the default 200 puts the
      // shoulders at 210 and 610.
      const auto [hdx, hy] = op.hombros ? *op.hombros : std::pair<double, double>{200, y - 210};
      const Punto hombro{410 + s * hdx, hy}, muneca{bx + 6 * s, y + 12}, codo{bx + 48 * s, (hy + y) / 2 + 24};
      const Gris brazo = L.mascara([&](Trazo& d, Lienzo& l) {
        // A tapered limb: (vx, vy) is the unit normal of p0-p1, and w0 and w1 are half widths.
        // Going straight down with w0 = 30, the starting end is 60 wide.
        auto tramo = [&](Punto p0, Punto p1, double w0, double w1) {
          const double dx = p1.x - p0.x, dy = p1.y - p0.y;
          double n = std::hypot(dx, dy);
          // Coinciding ends would divide by zero; with n = 1 the normal is zero and the limb
          // collapses to a point.
          if (n == 0) n = 1;
          const double vx = -dy / n, vy = dx / n;
          d.poligono(l.Ps({{p0.x + w0 * vx, p0.y + w0 * vy},
                           {p1.x + w1 * vx, p1.y + w1 * vy},
                           {p1.x - w1 * vx, p1.y - w1 * vy},
                           {p0.x - w0 * vx, p0.y - w0 * vy}}));
        };
        tramo(hombro, codo, 30, 26);
        tramo(codo, muneca, 26, 20);
        // Two straight limbs meeting at an angle leave a notch at the elbow; this circle, one unit
        // wider than their half width of 26, fills it.
        const Punto a = l.P(codo.x - 27, codo.y - 27), b = l.P(codo.x + 27, codo.y + 27);
        d.elipse(a.x, a.y, b.x, b.y);
      });
      const auto [claro, osc] = op.manga ? *op.manga : std::pair<Rgb, Rgb>{piel, piel_o};
      L.capa_de(brazo, claro, osc);
      // The hand back is a layer of its own in skin colour, so it stays bare when a sleeve covers
      // the arm.
      L.capa(
          [&](Trazo& d, Lienzo& l) {
            const Punto a = l.P(bx + 10 * s - 24, y - 20), b = l.P(bx + 10 * s + 24, y + 62);
            d.elipse(a.x, a.y, b.x, b.y);
          },
          piel, piel_o);
      if (op.venas)
        L.plano(
            [&](Trazo& d, Lienzo& l) {
              for (int i = 0; i < 2; ++i)
                d.linea(l.Ps({{410 + s * (196 - 6.0 * i), y - 200 + 10.0 * i}, {bx + s * (48 - 6.0 * i), y - 78 + 8.0 * i}}),
                        lw);
            },
            *op.venas, 150);
      continue;
    }
    for (int k = 0; k < op.dedos; ++k) {
      // Lengths repeat when there are more fingers than entries: with four, a fifth finger takes
      // the first again. largos must not be empty.
      const double largo = op.largos[static_cast<std::size_t>(k) % op.largos.size()];
      const double fy = y - 6 + k * op.ancho * 1.08;
      // The last finger is slimmer: 0.86 × 19 = 16.34.
      const double w0 = k == op.dedos - 1 ? 0.86 * op.ancho : op.ancho;
      const double base_x = bx + 8 * s;
      const Gris dedo = L.mascara([&](Trazo& d, Lienzo& l) {
        Puntos arriba, abajo;
        for (int j = 0; j <= 14; ++j) {
          const double t = j / 14.0, xx = bx + 8 * s - s * largo * t, yc = fy + 7 * t * t;
          // The half width shrinks by 22% towards the tip, where it equals r below, so the rounded
          // end joins without a step.
          const double w = w0 * (1 - 0.22 * t) / 2;
          arriba.push_back({xx, yc - w});
          abajo.push_back({xx, yc + w});
        }
        const double tip_x = arriba.back().x, tip_y = fy + 7, r = w0 * 0.78 / 2;
        Puntos contorno = arriba;
        for (int i = 0; i <= 8; ++i) {
          const double a = pi * i / 8;
          contorno.push_back({tip_x - s * r * std::sin(a), tip_y - r * std::cos(a)});
        }
        // The lower edge is added from tip to base, continuing the outline round the tip; in its
        // stored order the polygon would cross itself.
        contorno.insert(contorno.end(), abajo.rbegin(), abajo.rend());
        d.poligono(l.Ps(contorno));
        const double rk = 0.52 * w0;
        const Punto a = l.P(base_x - rk, fy - rk), b = l.P(base_x + rk, fy + rk);
        d.elipse(a.x, a.y, b.x, b.y);
      });
      L.capa_de(dedo, m(piel, {255, 255, 255}, 0.08), piel_o);
      for (const double t : {0.36, 0.68}) {
        const double xx = bx + 8 * s - s * largo * t;
        L.plano(
            [&](Trazo& d, Lienzo& l) {
              const Punto a = l.P(xx - 4, fy + 7 * t * t - 0.35 * w0), b = l.P(xx + 4, fy + 7 * t * t + 0.35 * w0);
              // The two angle ranges are opposite halves of the ellipse, which mirrors the crease
              // between the hands.
              if (s > 0) d.arco(a.x, a.y, b.x, b.y, 90, 270, lw);
              else d.arco(a.x, a.y, b.x, b.y, 270, 90, lw);
            },
            m(piel_o, {0, 0, 0}, 0.3), 190);
      }
      // Nail, claw and blood are placed from this point at 90% of the finger's length, so they
      // follow largos.
      const double tx = bx + 8 * s - 0.9 * s * largo;
      if (op.unas)
        L.capa(
            [&](Trazo& d, Lienzo& l) {
              const Punto a = l.P(tx - 7, fy + 6 - 0.26 * w0), b = l.P(tx + 7, fy + 6 + 0.26 * w0);
              d.elipse(a.x, a.y, b.x, b.y);
            },
            *op.unas, m(*op.unas, {0, 0, 0}, 0.35));
      if (op.garras)
        L.capa([&](Trazo& d, Lienzo& l) { d.poligono(l.Ps({{tx - 2 * s, fy + 2}, {tx - 24 * s, fy + 10}, {tx - 2 * s, fy + 12}})); },
               *op.garras, m(*op.garras, {0, 0, 0}, 0.4));
      if (op.sangre && k % 2 == 0)
        L.plano(
            [&](Trazo& d, Lienzo& l) {
              const Punto a = l.P(tx + 10 * s - 4, fy + 8), b = l.P(tx + 10 * s + 4, fy + 22);
              d.elipse(a.x, a.y, b.x, b.y);
            },
            {130, 10, 16}, 210);
    }
  }
}

}  // namespace mascaras_skins
