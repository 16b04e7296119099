/*
 * Draws shapes and text onto an Imagen through a Cairo surface that holds a premultiplied copy of
 * its pixels. The constructor loads that copy, each shape call builds a path and hands it to
 * pintar, which paints and clears it, and volcar brings the result back. The picture therefore
 * shows nothing new until terminar or the destructor runs, and changes made to it directly in
 * between are overwritten. redondear_esquinas uses a Lienzo of its own to draw a coverage mask and
 * copies that into the alpha channel.
 */
#include "imagen/lienzo.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <numbers>
#include <string>
#include <string_view>

namespace imagen {

// Owns the surface and the context; destino is only borrowed. Each drawing call must leave the
// path empty, since the next one starts from whatever is there.
struct Lienzo::Impl {
  Imagen* destino;
  cairo_surface_t* sup = nullptr;
  cairo_t* cr = nullptr;
  bool suave = true;

  explicit Impl(Imagen& img) : destino(&img) {
    sup = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, img.ancho(), img.alto());
    if (cairo_surface_status(sup) != CAIRO_STATUS_SUCCESS) {
      // The destructor does not run when a constructor throws, so the surface has to go here.
      cairo_surface_destroy(sup);
      throw Error("no se pudo crear la superficie de dibujo");
    }
    cargar();
    nuevo_contexto();
  }
  ~Impl() {
    cairo_destroy(cr);
    cairo_surface_destroy(sup);
  }

  // What is already drawn stays, as it lives in the surface. Of the context's state only the
  // antialias setting is carried over; colour, font and line width are set again by the calls that
  // use them.
  void nuevo_contexto() {
    if (cr) cairo_destroy(cr);
    cr = cairo_create(sup);
    cairo_set_antialias(cr, suave ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
  }
  // A Cairo context that met an error ignores every later call; start a fresh one.
  void revisar() {
    if (cairo_status(cr) != CAIRO_STATUS_SUCCESS) nuevo_contexto();
  }

  // Straight RGBA to Cairo's premultiplied native-endian ARGB32, and back.
  void cargar() {
    // Cairo must finish pending drawing before its bytes are touched directly, and be told
    // afterwards (mark_dirty) that they changed.
    cairo_surface_flush(sup);
    unsigned char* base = cairo_image_surface_get_data(sup);
    const int paso = cairo_image_surface_get_stride(sup);
    for (int y = 0; y < destino->alto(); ++y) {
      const std::uint8_t* s = destino->datos() + static_cast<std::size_t>(y) * destino->paso();
      auto* d = reinterpret_cast<std::uint32_t*>(base + static_cast<std::ptrdiff_t>(y) * paso);
      for (int x = 0; x < destino->ancho(); ++x, s += 4) {
        const std::uint32_t a = s[3];
        // Adding 127 rounds to nearest: 200 at alpha 128 gives 25727 / 255 = 100. A colour of 255
        // gives exactly a, so no channel exceeds alpha, as Cairo requires.
        auto pm = [a](std::uint32_t c) { return (c * a + 127) / 255; };
        d[x] = a << 24 | pm(s[0]) << 16 | pm(s[1]) << 8 | pm(s[2]);
      }
    }
    cairo_surface_mark_dirty(sup);
  }
  // Can run more than once, as it only reads the surface. The loops go by the picture's size, so
  // that must still be the one the surface was made with.
  void volcar() {
    cairo_surface_flush(sup);
    const unsigned char* base = cairo_image_surface_get_data(sup);
    const int paso = cairo_image_surface_get_stride(sup);
    for (int y = 0; y < destino->alto(); ++y) {
      const auto* s = reinterpret_cast<const std::uint32_t*>(base + static_cast<std::ptrdiff_t>(y) * paso);
      std::uint8_t* d = destino->datos() + static_cast<std::size_t>(y) * destino->paso();
      for (int x = 0; x < destino->ancho(); ++x, d += 4) {
        const std::uint32_t v = s[x], a = v >> 24;
        // Opaque pixels come back exactly; others may shift even where nothing was drawn: 200 at
        // alpha 128 was stored as 100 and returns as 25564 / 128 = 199. Fully transparent pixels
        // lose their colour and become 0, 0, 0, 0.
        auto up = [a](std::uint32_t c) {
          return a == 0 ? 0u : std::min<std::uint32_t>(255, (c * 255 + a / 2) / a);
        };
        d[0] = static_cast<std::uint8_t>(up(v >> 16 & 0xFF));
        d[1] = static_cast<std::uint8_t>(up(v >> 8 & 0xFF));
        d[2] = static_cast<std::uint8_t>(up(v & 0xFF));
        d[3] = static_cast<std::uint8_t>(a);
      }
    }
  }

  void fuente(const Fuente& f) {
    cairo_select_font_face(cr, f.familia.c_str(), f.cursiva ? CAIRO_FONT_SLANT_ITALIC : CAIRO_FONT_SLANT_NORMAL,
                           f.negrita ? CAIRO_FONT_WEIGHT_BOLD : CAIRO_FONT_WEIGHT_NORMAL);
    cairo_set_font_size(cr, f.tam);
    cairo_font_options_t* o = cairo_font_options_create();
    // Glyphs follow the font options, not the context's antialias, so suave has to be applied here
    // too. Grey smoothing keeps coloured subpixel fringes out of the picture.
    cairo_font_options_set_antialias(o, suave ? CAIRO_ANTIALIAS_GRAY : CAIRO_ANTIALIAS_NONE);
    cairo_set_font_options(cr, o);
    cairo_font_options_destroy(o);
  }

  void fuente_color(Color c) { cairo_set_source_rgba(cr, c.r / 255.0, c.g / 255.0, c.b / 255.0, c.a / 255.0); }

  // Paints the current path as the style says and clears it.
  void pintar(const Estilo& e) {
    // Fill goes first so that the inner half of the outline lies over it. The preserve variants
    // keep the path for the second step, which is why it is cleared explicitly below, even if
    // neither was painted.
    if (e.relleno) {
      fuente_color(*e.relleno);
      cairo_fill_preserve(cr);
    }
    if (e.borde && e.grosor > 0) {
      fuente_color(*e.borde);
      cairo_set_line_width(cr, e.grosor);
      cairo_stroke_preserve(cr);
    }
    cairo_new_path(cr);
    revisar();
  }

  // Path of the arc of the ellipse inscribed in the box, in degrees.
  void trayecto_arco(double x0, double y0, double x1, double y1, double inicio, double fin) {
    const double rx = (x1 - x0) / 2, ry = (y1 - y0) / 2;
    // An empty or reversed box adds no arc; a scale of zero would put the context in error.
    if (rx <= 0 || ry <= 0) return;
    // A unit circle stretched to the box: (0, 0)-(40, 20) gives radii 20 and 10. The path survives
    // the restore, while the scale does not, so a later stroke keeps an even width.
    cairo_save(cr);
    cairo_translate(cr, x0 + rx, y0 + ry);
    cairo_scale(cr, rx, ry);
    // Angles are taken on the circle before stretching: 45 in a 40 × 20 box ends near (34.1,
    // 17.1), not on the true diagonal. When fin is below inicio Cairo adds full turns, so 270 to
    // 90 runs through 360.
    cairo_arc(cr, 0, 0, 1, inicio * std::numbers::pi / 180, fin * std::numbers::pi / 180);
    cairo_restore(cr);
  }
  void centro(double x0, double y0, double x1, double y1) { cairo_move_to(cr, (x0 + x1) / 2, (y0 + y1) / 2); }
};

namespace {
// Bytes of the whole character that starts at s[i], or 0: a nul byte, a stray or missing
// continuation, an overlong form, a surrogate or a code point above U+10FFFF.
std::size_t caracter_entero(std::string_view s, std::size_t i) {
  const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
  const unsigned char c = b(0);
  if (c >= 0x01 && c <= 0x7f) return 1;
  std::size_t n = 0;
  unsigned char bajo = 0x80, alto = 0xbf;  // the second byte's range
  // The narrowed second byte shuts out overlong forms (after E0 and F0), surrogates (after ED) and
  // values above U+10FFFF (after F4). Lead bytes C0, C1 and F5 up match no branch and leave n at
  // 0.
  if (c >= 0xc2 && c <= 0xdf) n = 2;
  else if (c >= 0xe0 && c <= 0xef) n = 3, bajo = c == 0xe0 ? 0xa0 : 0x80, alto = c == 0xed ? 0x9f : 0xbf;
  else if (c >= 0xf0 && c <= 0xf4) n = 4, bajo = c == 0xf0 ? 0x90 : 0x80, alto = c == 0xf4 ? 0x8f : 0xbf;
  // The length test must come before b(1), which reads without a bounds check.
  if (n == 0 || s.size() - i < n || b(1) < bajo || b(1) > alto) return 0;
  for (std::size_t k = 2; k < n; ++k)
    if (b(k) < 0x80 || b(k) > 0xbf) return 0;
  return n;
}

// Valid UTF-8 for Cairo, which refuses anything else: each byte that does not start a whole
// character becomes U+FFFD, and the rest is kept.
std::string utf8_valido(std::string_view s) {
  std::string r;
  r.reserve(s.size());
  for (std::size_t i = 0; i < s.size();) {
    if (const std::size_t n = caracter_entero(s, i)) {
      r.append(s, i, n);
      i += n;
    } else {
      // Only one byte is skipped, so a good character after a broken one survives: C3 41 becomes
      // U+FFFD and "A". A three-byte character cut after two bytes gives two U+FFFD.
      r += "\xef\xbf\xbd";
      ++i;
    }
  }
  return r;
}
}  // namespace

Lienzo::Lienzo(Imagen& destino) : impl_(std::make_unique<Impl>(destino)) {}

Lienzo::~Lienzo() { terminar(); }

// Drawing may go on afterwards; the destructor copies once more.
void Lienzo::terminar() { impl_->volcar(); }

void Lienzo::suavizado(bool si) {
  // Kept as well as applied, because fuente and nuevo_contexto read it later.
  impl_->suave = si;
  cairo_set_antialias(impl_->cr, si ? CAIRO_ANTIALIAS_DEFAULT : CAIRO_ANTIALIAS_NONE);
}

void Lienzo::limpiar(Color c) {
  cairo_save(impl_->cr);
  // SOURCE overwrites instead of blending; with the default operator a transparent colour would
  // change nothing. The restore brings the default back.
  cairo_set_operator(impl_->cr, CAIRO_OPERATOR_SOURCE);
  impl_->fuente_color(c);
  cairo_paint(impl_->cr);
  cairo_restore(impl_->cr);
}

void Lienzo::rectangulo(double x0, double y0, double x1, double y1, const Estilo& e) {
  cairo_rectangle(impl_->cr, x0, y0, x1 - x0, y1 - y0);
  impl_->pintar(e);
}

void Lienzo::rect_redondeado(double x0, double y0, double x1, double y1, double radio, const Estilo& e) {
  // At most half the shorter side, so that opposite corners never overlap: a 100 × 40 box with
  // radius 30 gets 20.
  const double r = std::clamp(radio, 0.0, std::min(x1 - x0, y1 - y0) / 2);
  const double pi = std::numbers::pi;
  cairo_t* cr = impl_->cr;
  // Cairo joins each arc to the current point with a straight line, which draws the sides; the new
  // sub-path keeps the first arc from being joined to anything.
  cairo_new_sub_path(cr);
  cairo_arc(cr, x1 - r, y0 + r, r, -pi / 2, 0);
  cairo_arc(cr, x1 - r, y1 - r, r, 0, pi / 2);
  cairo_arc(cr, x0 + r, y1 - r, r, pi / 2, pi);
  cairo_arc(cr, x0 + r, y0 + r, r, pi, 3 * pi / 2);
  cairo_close_path(cr);
  impl_->pintar(e);
}

void Lienzo::elipse(double x0, double y0, double x1, double y1, const Estilo& e) {
  cairo_new_sub_path(impl_->cr);
  impl_->trayecto_arco(x0, y0, x1, y1, 0, 360);
  cairo_close_path(impl_->cr);
  impl_->pintar(e);
}

void Lienzo::poligono(const std::vector<Punto>& puntos, const Estilo& e) {
  if (puntos.size() < 2) return;
  cairo_move_to(impl_->cr, puntos[0].x, puntos[0].y);
  for (std::size_t i = 1; i < puntos.size(); ++i) cairo_line_to(impl_->cr, puntos[i].x, puntos[i].y);
  cairo_close_path(impl_->cr);
  impl_->pintar(e);
}

void Lienzo::arco(double x0, double y0, double x1, double y1, double inicio, double fin, Color c, double grosor) {
  // The path is empty here, so no line leads into the arc, and it is left open.
  impl_->trayecto_arco(x0, y0, x1, y1, inicio, fin);
  impl_->pintar(borde(c, grosor));
}

void Lienzo::sector(double x0, double y0, double x1, double y1, double inicio, double fin, const Estilo& e) {
  // Starting at the centre makes Cairo draw one radius to the arc's start; closing draws the
  // other. A full turn thus still shows a radius in its outline, unlike elipse.
  impl_->centro(x0, y0, x1, y1);
  impl_->trayecto_arco(x0, y0, x1, y1, inicio, fin);
  cairo_close_path(impl_->cr);
  impl_->pintar(e);
}

void Lienzo::cuerda(double x0, double y0, double x1, double y1, double inicio, double fin, const Estilo& e) {
  cairo_new_sub_path(impl_->cr);
  impl_->trayecto_arco(x0, y0, x1, y1, inicio, fin);
  // With no centre point, closing joins the arc's two ends directly.
  cairo_close_path(impl_->cr);
  impl_->pintar(e);
}

void Lienzo::linea(const std::vector<Punto>& puntos, Color c, double grosor) {
  if (puntos.size() < 2) return;
  cairo_move_to(impl_->cr, puntos[0].x, puntos[0].y);
  for (std::size_t i = 1; i < puntos.size(); ++i) cairo_line_to(impl_->cr, puntos[i].x, puntos[i].y);
  impl_->pintar(borde(c, grosor));
}

void Lienzo::texto(double x, double y, std::string_view utf8, const Fuente& f, Color c) {
  const std::string t = utf8_valido(utf8);
  impl_->fuente(f);
  cairo_font_extents_t fe;
  cairo_font_extents(impl_->cr, &fe);
  impl_->fuente_color(c);
  // Cairo places text by its baseline, so the ascent is added: y = 10 with an ascent of 11 puts it
  // at 21.
  cairo_move_to(impl_->cr, x, y + fe.ascent);
  cairo_show_text(impl_->cr, t.c_str());
  // Showing text leaves a current point at its end, which the next arc would be joined to.
  cairo_new_path(impl_->cr);
  impl_->revisar();
}

Medida Lienzo::medir(std::string_view utf8, const Fuente& f) {
  const std::string t = utf8_valido(utf8);
  // Same font setup as texto, so the measures match what it draws. The advance counts trailing
  // spaces, which the ink width would not.
  impl_->fuente(f);
  cairo_font_extents_t fe;
  cairo_font_extents(impl_->cr, &fe);
  cairo_text_extents_t te;
  cairo_text_extents(impl_->cr, t.c_str(), &te);
  impl_->revisar();
  return {te.x_advance, fe.ascent, fe.descent};
}

namespace {

// The coverage drawn at three times the size and reduced, in the red channel.
Imagen cobertura(int w, int h, double radio) {
  // White on opaque black makes red the coverage, 0 to 255; with alpha at 255 throughout, the
  // alpha weighting in escalar has no effect.
  Imagen m(3 * w, 3 * h, Color{0, 0, 0, 255});
  {
    // The inner scope ends the Lienzo, and so fills m, before escalar reads it.
    Lienzo l(m);
    l.rect_redondeado(0, 0, 3 * w, 3 * h, 3 * radio, relleno({255, 255, 255, 255}));
  }
  return escalar(m, w, h);
}

}  // namespace

// The former alpha is replaced, not multiplied, so earlier transparency is lost; colours stay.
void redondear_esquinas(Imagen& img, double radio) {
  const int w = img.ancho(), h = img.alto();
  if (w < 1 || h < 1) return;
  // Away from its corners the coverage changes only across the picture's edge: a small picture
  // with the same corners, and between them more room than the reduction reaches, holds every
  // value the big one would. Each pixel takes the value of its place in the small one.
  constexpr int HOLGURA = 8;
  const int lado = static_cast<int>(std::ceil(std::max(radio, 0.0))) + HOLGURA;
  // If either axis is too short for two corners with their margin, the mask is made at full size
  // and lugar returns i unchanged. Otherwise radio is below lado, so the small mask never clamps
  // it.
  const bool pequena = 2 * lado >= w || 2 * lado >= h;
  const int cw = pequena ? w : 2 * lado, ch = pequena ? h : 2 * lado;
  const Imagen c = cobertura(cw, ch, radio);
  // For radio 10 and a width of 200, lado is 18 and the mask 36 wide: column 5 reads 5, column 100
  // reads 18, and column 195 reads 195 − 164 = 31.
  const auto lugar = [lado, pequena](int i, int n) { return pequena || i < lado ? i : i >= n - lado ? i - (n - 2 * lado) : lado; };
  std::uint8_t* p = img.datos();
  const std::uint8_t* q = c.datos();
  for (int y = 0; y < h; ++y) {
    const std::size_t fila = static_cast<std::size_t>(lugar(y, h)) * cw;
    for (int x = 0; x < w; ++x) p[(static_cast<std::size_t>(y) * w + x) * 4 + 3] = q[(fila + lugar(x, w)) * 4];
  }
}

}  // namespace imagen
