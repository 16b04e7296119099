/*
 * Computes where the small mask window goes, how large it is and what picture it shows. The
 * placement functions choose a monitor by its full geometry but fit the window into its work area.
 * componer builds the picture on a copy of the art: first the play icon, then the label from
 * rotulo_img, last the hover rings, so later steps lie on top. hueco_video separately derives the
 * shape of the video hole. No state is kept between calls; a drag's progress lives in the caller's
 * Arrastre.
 */
#include "mascaras/mini_mascara.h"

#include "imagen/lienzo.h"
#include "mascaras/mascara_geometria.h"
#include "mascaras/mascara_primitivas.h"
#include "mascaras/mascaras_arte.h"
#include "texto/unicode.h"

#include <algorithm>
#include <cmath>
#include <limits>
#include <stdexcept>

namespace mascara {

namespace ma = mascaras_arte;
using imagen::Imagen;

// Swaps red and blue and scales each colour by alpha, rounding down, so no colour exceeds its
// alpha: 200 at alpha 128 becomes 25600 / 255 = 100. Fully transparent pixels become all zero.
std::vector<std::uint8_t> premultiplicar_bgra(const Imagen& im) {
  const std::size_t n = static_cast<std::size_t>(im.ancho()) * static_cast<std::size_t>(im.alto());
  std::vector<std::uint8_t> r(n * 4);
  const std::uint8_t* s = im.datos();
  for (std::size_t i = 0; i < n; ++i, s += 4) {
    const unsigned a = s[3];
    r[i * 4] = static_cast<std::uint8_t>(s[2] * a / 255);
    r[i * 4 + 1] = static_cast<std::uint8_t>(s[1] * a / 255);
    r[i * 4 + 2] = static_cast<std::uint8_t>(s[0] * a / 255);
    r[i * 4 + 3] = static_cast<std::uint8_t>(a);
  }
  return r;
}

// Bits are removed before others are added, so a bit present in both quitar and poner ends up set.
std::int32_t estilo(std::uint32_t actual, std::uint32_t quitar, std::uint32_t poner) {
  const std::uint32_t nuevo = (actual & ~quitar) | poner;
  return static_cast<std::int32_t>(nuevo);  // two's complement: same bits, bit 31 the sign
}

// ---------------------------------------------------------------------------------------------
// Placement

namespace {

// Squared distance to the nearest pixel of r, 0 inside. The right and bottom edges are exclusive:
// for x = 0 and w = 1920, the point 1920 is 1 away from the last column, 1919.
long distancia2(const plataforma::Rect& r, double x, double y) {
  const double dx = x < r.x ? r.x - x : x >= r.x + r.w ? x - (r.x + r.w - 1) : 0;
  const double dy = y < r.y ? r.y - y : y >= r.y + r.h ? y - (r.y + r.h - 1) : 0;
  return static_cast<long>(dx * dx + dy * dy);
}

// Rounds down where plain integer division rounds towards zero: -5 / 2 gives -3 here, not -2.
int div_piso(int a, int b) { return static_cast<int>(std::floor(static_cast<double>(a) / b)); }

}  // namespace

Area area_de(const plataforma::Monitor& m) {
  return {m.trabajo.x, m.trabajo.y, m.trabajo.x + m.trabajo.w, m.trabajo.y + m.trabajo.h};
}

std::optional<std::size_t> monitor_de_punto(const std::vector<plataforma::Monitor>& lista, double x, double y,
                                            bool cercano) {
  // NaN and infinity match no monitor, not even the nearest.
  if (!std::isfinite(x) || !std::isfinite(y)) return std::nullopt;
  const double xi = std::trunc(x), yi = std::trunc(y);
  std::optional<std::size_t> mejor;
  long dmin = std::numeric_limits<long>::max();
  for (std::size_t i = 0; i < lista.size(); ++i) {
    const long d = distancia2(lista[i].geometria, xi, yi);
    // The first monitor containing the point wins, which settles overlapping ones by list order;
    // the strict comparison below does the same for equal distances.
    if (d == 0) return i;
    if (d < dmin) dmin = d, mejor = i;
  }
  return cercano ? mejor : std::nullopt;
}

// The centre decides, and the nearest monitor is accepted, so a window dragged mostly off screen
// still belongs to one.
std::optional<std::size_t> monitor_de_ventana(const std::vector<plataforma::Monitor>& lista,
                                              const plataforma::Rect& v) {
  return monitor_de_punto(lista, v.x + div_piso(v.w, 2), v.y + div_piso(v.h, 2), true);
}

// A saved position is used when the window's centre would lie on the monitor that holds the
// application; otherwise the window goes to the bottom right of that monitor's work area. With an
// area of 1920 × 1040 from the origin, size 400 × 300 and margen 20, that is (1500, 720).
std::pair<int, int> posicion_inicial(const std::vector<plataforma::Monitor>& lista,
                                     const std::optional<plataforma::Rect>& ventana_app,
                                     const std::optional<std::array<double, 2>>& guardada,
                                     std::pair<int, int> tam_aprox, int margen) {
  const std::optional<std::size_t> mon_app = ventana_app ? monitor_de_ventana(lista, *ventana_app) : std::nullopt;
  const auto [w, h] = tam_aprox;
  // The limit of 1e7 keeps the casts and the sums below within int; converting a larger double to
  // int would be undefined.
  if (guardada && mon_app && std::isfinite((*guardada)[0]) && std::isfinite((*guardada)[1]) &&
      std::abs((*guardada)[0]) < 1e7 && std::abs((*guardada)[1]) < 1e7) {
    const int gx = static_cast<int>(std::trunc((*guardada)[0])), gy = static_cast<int>(std::trunc((*guardada)[1]));
    // With cercano false a point outside all monitors yields nullopt, which never equals the
    // engaged mon_app.
    if (monitor_de_punto(lista, gx + div_piso(w, 2), gy + div_piso(h, 2), false) == mon_app) return {gx, gy};
  }
  if (mon_app) {
    const Area a = area_de(lista[*mon_app]);
    // If the window is larger than the area, max keeps its top left corner in view and lets the
    // far side overhang.
    return {std::max(a.l, a.r - w - margen), std::max(a.t, a.b - h - margen)};
  }
  return {100, 100};
}

// A window 400 wide at x = 1700 on a 1920 wide area moves to 1520. The max is applied last, so an
// oversized window lines up with the left and top edges.
std::pair<int, int> dentro_de_pantalla(const std::vector<plataforma::Monitor>& lista, int x, int y, int w, int h) {
  const auto m = monitor_de_punto(lista, x + div_piso(w, 2), y + div_piso(h, 2), true);
  if (!m) return {x, y};
  const Area a = area_de(lista[*m]);
  return {std::max(a.l, std::min(x, a.r - w)), std::max(a.t, std::min(y, a.b - h))};
}

// ---------------------------------------------------------------------------------------------
// Size and pointer

namespace {
// Must stay in ascending order: tam_rueda moves through it by index.
constexpr std::array<double, 3> TAMS{0.55, 0.75, 1.0};
}

// Matches exactly, so a size that is merely close, such as 0.74, also becomes 0.75.
double tam_normal(double tam) {
  for (double t : TAMS)
    if (tam == t) return t;
  return 0.75;
}

double tam_siguiente(double tam) {
  if (tam == 1.0) return 0.75;
  if (tam == 0.75) return 0.55;
  return 1.0;
}

// The sign of n counts, not its amount: each call moves one step and stops at the ends. A size
// outside TAMS is treated as the middle one, so 0.6 with a positive n gives 1.0.
double tam_rueda(double tam, long n) {
  if (n == 0) return tam;
  int i = 1;
  for (int k = 0; k < 3; ++k)
    if (TAMS[static_cast<std::size_t>(k)] == tam) i = k;
  const int nuevo = std::clamp(i + (n > 0 ? 1 : -1), 0, 2);
  return TAMS[static_cast<std::size_t>(nuevo)];
}

// Movement is measured from the press point and added to the window's starting place, so rounding
// cannot build up. A drag begins at 4 pixels of combined movement: (2, 1) is ignored, (2, 2)
// starts it. Once begun, smaller distances count too, so the window can return to its start.
std::optional<std::pair<int, int>> arrastrar(Arrastre& a, int x, int y) {
  const int dx = x - a.px, dy = y - a.py;
  if (!a.movido && std::abs(dx) + std::abs(dy) < 4) return std::nullopt;
  a.movido = true;
  return std::pair{a.mx + dx, a.my + dy};
}

// ---------------------------------------------------------------------------------------------
// Hole

Hueco hueco_video(const Zonas& zonas, int w, int h) {
  Gris m;
  // A mask of another size cannot be matched pixel for pixel; the box in zonas.hueco is drawn
  // instead.
  if (zonas.hueco_mascara && zonas.hueco_mascara->ancho() == w && zonas.hueco_mascara->alto() == h) {
    m = *zonas.hueco_mascara;
  } else {
    if (!zonas.hueco) throw std::runtime_error("el arte de la máscara no tiene hueco");
    Imagen lienzo(w, h, imagen::Color{0, 0, 0, 255});
    {
      imagen::Lienzo l(lienzo);
      // Without smoothing the corners come out hard, as the on-or-off mask needs.
      l.suavizado(false);
      const auto& c = *zonas.hueco;
      // Inclusive of x1 and y1: the box covers their pixels too.
      l.rect_redondeado(c[0], c[1], c[2] + 1, c[3] + 1, zonas.radio_hueco, imagen::relleno({255, 255, 255, 255}));
    }
    m = Gris(w, h);
    for (std::size_t i = 0; i < static_cast<std::size_t>(w) * static_cast<std::size_t>(h); ++i)
      m.datos()[i] = lienzo.datos()[i * 4] >= 128 ? 255 : 0;
  }
  // The hole is widened before it is measured, so both the box and forma describe the widened
  // shape.
  const Gris crecida = ma::maximo(m, 5);
  const auto caja = ma::caja(crecida);
  if (!caja) throw std::runtime_error("el hueco de la máscara está vacío");
  const auto [x0, y0, x1, y1] = *caja;
  Hueco r{*caja, Gris(x1 - x0, y1 - y0)};
  // forma is relative to the box: its row 0 is row y0 of the picture.
  for (int y = y0; y < y1; ++y) std::copy(crecida.fila(y) + x0, crecida.fila(y) + x1, r.forma.fila(y - y0));
  return r;
}

// ---------------------------------------------------------------------------------------------
// Label

int alto_rotulo(double esc) { return std::max(10, static_cast<int>(19 * esc)); }
int tope_rotulo(double esc) { return static_cast<int>(300 * esc); }
int grosor_anillo(double esc) { return std::max(2, static_cast<int>(2 * esc)); }

namespace {

// Code points of a UTF-8 text (malformed bytes count one each).
std::vector<std::string> letras(const std::string& t) {
  std::vector<std::string> r;
  for (std::size_t i = 0; i < t.size();) {
    const auto c = static_cast<unsigned char>(t[i]);
    // The lead byte gives the length: 0xC3 >> 5 is 6, so two bytes. A stray continuation byte
    // matches no pattern and counts as one.
    std::size_t n = c < 0x80 ? 1 : (c >> 5) == 6 ? 2 : (c >> 4) == 14 ? 3 : (c >> 3) == 30 ? 4 : 1;
    // A sequence cut off by the end of the text keeps just the bytes that are there.
    n = std::min(n, t.size() - i);
    r.push_back(t.substr(i, n));
    i += n;
  }
  return r;
}

bool blanco(const std::string& letra) {
  return letra == " " || letra == "\t" || letra == "\n" || letra == "\r" || letra == "\xc2\xa0";
}

}  // namespace

// Shrinks first and cuts second. The size drops a pixel at a time until the text fits or px is at
// most 62% of alto: 19 goes no lower than 11. If that is not enough, letters give way to an
// ellipsis, and the text may end up empty.
Ajuste ajustar_rotulo(std::string t, int alto, int resto, const std::function<int(const std::string&, int)>& tinta) {
  int px = alto;
  int tw = tinta(t, px);
  while (!(tw <= resto || px <= alto * 0.62)) tw = tinta(t, --px);
  while (!t.empty() && tw > resto) {
    auto l = letras(t);
    if (l.size() > 2) {
      // The first round drops two letters; later ones drop the ellipsis and one letter: ABCDE,
      // ABC…, AB…, A…, then nothing. The text shrinks each round, so the loop ends even when resto
      // is negative.
      l.resize(l.size() - 2);
      while (!l.empty() && blanco(l.back())) l.pop_back();
      t.clear();
      for (const auto& c : l) t += c;
      t += "\xe2\x80\xa6";
    } else {
      t.clear();
    }
    tw = tinta(t, px);
  }
  return {px, t};
}

namespace {

struct Tinta {
  int l = 0, t = 0, r = 0, b = 0;
};

// Measuring and drawing both take their font from here, so the floor of 8 pixels applies to both
// and the measured width holds.
imagen::Fuente fuente(std::string_view familia, int px) {
  imagen::Fuente f;
  if (!familia.empty()) f.familia = std::string(familia);
  else f.negrita = true;  // the program's own face, bold as a label wants
  f.tam = std::max(8, px);
  return f;
}

// The ink box of t drawn with its line box starting at (0, 0).
Tinta tinta_de(const std::string& t, const imagen::Fuente& f) {
  if (t.empty()) return {};
  Imagen vacia(1, 1);
  imagen::Medida m;
  {
    imagen::Lienzo l(vacia);
    m = l.medir(t, f);
  }
  // Glyphs can reach outside their line box; the margin keeps that ink on the picture, and it is
  // subtracted again at the end, so the result may have negative edges.
  const int mx = static_cast<int>(f.tam) + 4;
  const int w = static_cast<int>(m.ancho) + 2 * mx, h = static_cast<int>(m.alto()) + 2 * mx;
  Imagen im(std::max(1, w), std::max(1, h));
  {
    imagen::Lienzo l(im);
    l.texto(mx, mx, t, f, {255, 255, 255, 255});
  }
  // Starts inverted so that the first inked pixel sets all four sides; r.r still at -1 means there
  // was no ink, as with blanks.
  Tinta r{im.ancho(), im.alto(), -1, -1};
  for (int y = 0; y < im.alto(); ++y)
    for (int x = 0; x < im.ancho(); ++x)
      if (im.datos()[(static_cast<std::size_t>(y) * im.ancho() + x) * 4 + 3]) {
        r.l = std::min(r.l, x), r.t = std::min(r.t, y), r.r = std::max(r.r, x + 1), r.b = std::max(r.b, y + 1);
      }
  if (r.r < 0) return {};
  return {r.l - mx, r.t - mx, r.r - mx, r.b - mx};
}

// The smallest box holding every pixel of non-zero alpha; the picture itself when none or all.
Imagen recortar_visible(const Imagen& im) {
  int x0 = im.ancho(), y0 = im.alto(), x1 = -1, y1 = -1;
  for (int y = 0; y < im.alto(); ++y)
    for (int x = 0; x < im.ancho(); ++x)
      if (im.datos()[(static_cast<std::size_t>(y) * im.ancho() + x) * 4 + 3]) {
        x0 = std::min(x0, x), y0 = std::min(y0, y), x1 = std::max(x1, x), y1 = std::max(y1, y);
      }
  if (x1 < 0) return im;
  return imagen::recortar(im, x0, y0, x1 - x0 + 1, y1 - y0 + 1);
}

}  // namespace

Imagen rotulo_img(std::string_view texto, const Imagen* logo_en, int alto, int ancho_max, std::string_view color,
                  std::string_view familia) {
  const int sep = static_cast<int>(alto * 0.35);
  std::optional<Imagen> logo;
  if (logo_en && !logo_en->vacia()) {
    Imagen l = recortar_visible(*logo_en);
    // The logo may be 1.25 times the text height and 42% of the width. For alto 19 and ancho_max
    // 300 that is 23.75 × 126, so a 100 × 50 logo scales by 0.475 to 47 × 23. Small logos are
    // enlarged.
    const double k = std::min(alto * 1.25 / std::max(1, l.alto()), ancho_max * 0.42 / std::max(1, l.ancho()));
    logo = imagen::escalar(l, std::max(1, static_cast<int>(l.ancho() * k)), std::max(1, static_cast<int>(l.alto() * k)));
  }
  const int resto = logo ? ancho_max - (logo->ancho() + sep) : ancho_max;
  // Capitals are made before fitting, since they are usually wider than the letters given.
  const Ajuste aj = ajustar_rotulo(texto::mayusculas(texto), alto, resto, [&](const std::string& t, int px) {
    const Tinta c = tinta_de(t, fuente(familia, px));
    return c.r - c.l;
  });
  const imagen::Fuente f = fuente(familia, aj.px);
  const Tinta c = tinta_de(aj.texto, f);
  const int tw = c.r - c.l, th = std::max(1, c.b - c.t);
  const int lw = logo ? logo->ancho() : 0, lh = logo ? logo->alto() : 0;
  // The gap is counted only when text follows the logo.
  const int A = logo ? (aj.texto.empty() ? lw : lw + sep) : 0;
  const int W = std::max(1, A + (aj.texto.empty() ? 0 : tw));
  const int H = std::max(th, lh) + 4;
  Imagen im(W + 4, H + 4);
  int x = 2;
  if (logo) {
    // p leaves room around the logo for the halo to grow by half of g, plus a pixel for its blur:
    // alto 19 gives g = 3 and p = 2.
    const int g = std::max(3, static_cast<int>(alto * 0.16)) | 1, p = g / 2 + 1;
    Imagen pad(lw + 2 * p, lh + 2 * p);
    ma::componer(pad, *logo, p, p);
    Gris a = ma::alfa(pad);
    for (std::size_t i = 0; i < static_cast<std::size_t>(a.ancho()) * a.alto(); ++i)
      a.datos()[i] = a.datos()[i] > 40 ? 255 : 0;
    a = ma::desenfocar(ma::maximo(a, g), 0.6);
    Imagen halo(pad.ancho(), pad.alto(), imagen::Color{255, 255, 255, 0});
    for (std::size_t i = 0; i < static_cast<std::size_t>(a.ancho()) * a.alto(); ++i)
      halo.datos()[i * 4 + 3] = static_cast<std::uint8_t>(a.datos()[i] * 235 / 255);
    ma::componer(halo, pad, 0, 0);
    // Shifting back by p puts the logo itself at x, as its halo picture starts p pixels earlier.
    ma::componer(im, halo, std::max(0, x - p), std::max(0, 2 + (H - lh) / 2 - p));
    x += lw + sep;
  }
  if (!aj.texto.empty()) {
    // Subtracting c.t centres the visible ink, not the line box with its empty space above the
    // letters.
    const int y = 2 + (H - th) / 2 - c.t;
    const imagen::Color col = imagen::color_hex(color).value_or(imagen::Color{255, 255, 255, 255});
    imagen::Lienzo l(im);
    // The dark copy goes first, one pixel right and down, so the text covers all but its edge.
    l.texto(x + 1, y + 1, aj.texto, f, {0, 0, 0, 150});
    l.texto(x, y, aj.texto, f, col);
  }
  return im;
}

Imagen componer(const Imagen& arte, const Zonas& zonas, double esc, std::string_view titulo, const Imagen* logo,
                const Encima& encima, std::string_view familia, bool pausa) {
  Imagen marco = arte;
  if (pausa) {
    Pincel d(marco);
    for (const Boton& b : zonas.botones) {
      if (b.accion != AccionBoton::play || b.icono != Icono::pausa) continue;
      // Below the icon and the gloss the button shows its plain body colour.
      const int sx = b.x, sy = static_cast<int>(b.y + 0.7 * b.r);
      if (sx < 0 || sy < 0 || sx >= marco.ancho() || sy >= marco.alto()) continue;
      // Sampled from arte, which no step here alters, so a repainted button cannot affect the
      // colour read.
      const imagen::Color c = arte.pixel(sx, sy);
      pintar_boton(d, b.x, b.y, b.r, Rgb{c.r, c.g, c.b}, Icono::play, esc, false, false);
    }
  }
  const int alto = alto_rotulo(esc);
  const auto [l, r] = espacio_rotulo(zonas, marco.ancho(), alto * 0.65);
  if (!titulo.empty() || (logo && !logo->vacia())) {
    // Leaves 8 pixels free, caps the width and never goes below 20: a space of 250 at esc 0.75
    // gives min(242, 225) = 225.
    const int ancho = std::max(20, std::min(r - l - 8, tope_rotulo(esc)));
    const Imagen rot = rotulo_img(titulo, logo, alto, ancho, zonas.rotulo_color.value_or("#FFFFFF"), familia);
    ma::componer(marco, rot, static_cast<int>(zonas.rotulo[0] - rot.ancho() / 2.0),
                 static_cast<int>(zonas.rotulo[1] - rot.alto() / 2.0));
  }
  if (encima) {
    const int g = grosor_anillo(esc);
    for (const Boton& b : zonas.botones) {
      if (b.accion != *encima) continue;
      // With g = 2 the white ring covers r + 1 to r + 3 and the yellow one r + 4 to r + 6, leaving
      // one pixel of frame between them.
      for (const auto& [k, c] : {std::pair{3, imagen::Color{255, 255, 255, 230}}, std::pair{6, imagen::Color{255, 211, 77, 230}}}) {
        // Ring pixels replace the frame's: drawn hard-edged on a plane, then written through.
        const double R = b.r + k;
        for (int y = static_cast<int>(std::floor(b.y - R)); y <= static_cast<int>(std::ceil(b.y + R)); ++y)
          for (int x = static_cast<int>(std::floor(b.x - R)); x <= static_cast<int>(std::ceil(b.x + R)); ++x) {
            if (x < 0 || y < 0 || x >= marco.ancho() || y >= marco.alto()) continue;
            // The 0.5 measures from pixel centres; without it the ring would sit half a pixel off.
            const double dx = x + 0.5 - b.x, dy = y + 0.5 - b.y, d = std::sqrt(dx * dx + dy * dy);
            if (d <= R && d > R - g) marco.poner(x, y, c);
          }
      }
    }
  }
  return marco;
}

}  // namespace mascara
