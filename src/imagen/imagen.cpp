#include "imagen/imagen.h"

#include "plataforma/archivos.h"

#include <vips/vips8>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <mutex>
#include <string>
#include <unistd.h>

namespace imagen {

using vips::VImage;
using vips::VInterpolate;

std::optional<Color> color_hex(std::string_view t) {
  if (t.empty() || t[0] != '#') return std::nullopt;
  t.remove_prefix(1);
  if (t.size() != 3 && t.size() != 6) return std::nullopt;
  auto digito = [](char c) -> int {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
  };
  int v[6];
  for (std::size_t i = 0; i < t.size(); ++i)
    if ((v[i] = digito(t[i])) < 0) return std::nullopt;
  auto canal = [&](int i) {
    return static_cast<std::uint8_t>(t.size() == 3 ? v[i] * 17 : v[2 * i] * 16 + v[2 * i + 1]);
  };
  return Color{canal(0), canal(1), canal(2), 255};
}

// --- Imagen -------------------------------------------------------------------------------

namespace {
std::size_t tam_bytes(int ancho, int alto) {
  if (ancho < 0 || alto < 0) throw Error("tamaño de imagen negativo");
  return static_cast<std::size_t>(ancho) * static_cast<std::size_t>(alto) * 4;
}
}  // namespace

Imagen::Imagen(int ancho, int alto, Color relleno)
    : ancho_(ancho), alto_(alto), px_(tam_bytes(ancho, alto)) {
  rellenar(relleno);
}

Imagen::Imagen(int ancho, int alto, std::vector<std::uint8_t> rgba)
    : ancho_(ancho), alto_(alto), px_(std::move(rgba)) {
  if (px_.size() != tam_bytes(ancho, alto)) throw Error("los datos no miden ancho × alto × 4");
}

Color Imagen::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= ancho_ || y >= alto_) throw Error("pixel fuera de la imagen");
  const std::uint8_t* p = &px_[(static_cast<std::size_t>(y) * ancho_ + x) * 4];
  return {p[0], p[1], p[2], p[3]};
}

void Imagen::poner(int x, int y, Color c) {
  if (x < 0 || y < 0 || x >= ancho_ || y >= alto_) throw Error("pixel fuera de la imagen");
  std::uint8_t* p = &px_[(static_cast<std::size_t>(y) * ancho_ + x) * 4];
  p[0] = c.r, p[1] = c.g, p[2] = c.b, p[3] = c.a;
}

void Imagen::rellenar(Color c) {
  for (std::size_t i = 0; i < px_.size(); i += 4) {
    px_[i] = c.r, px_[i + 1] = c.g, px_[i + 2] = c.b, px_[i + 3] = c.a;
  }
}

std::vector<std::uint8_t> Imagen::soltar() && {
  ancho_ = alto_ = 0;
  return std::move(px_);
}

// --- libvips plumbing ------------------------------------------------------------------------

namespace {

void iniciar_vips() {
  static std::once_flag hecho;
  std::call_once(hecho, [] {
    if (VIPS_INIT("kuvotv") != 0) throw Error("no se pudo iniciar libvips");
    // Damaged pictures from outside are refused through exceptions; libvips' own warnings
    // about them would only fill the terminal.
    g_log_set_handler("VIPS", G_LOG_LEVEL_WARNING, [](const gchar*, GLogLevelFlags, const gchar*, gpointer) {},
                      nullptr);
    // Results are always copied out at once; the operation cache would only hold memory.
    vips_cache_set_max(0);
    // Pictures are small and come from several of the program's workers at once: two
    // helpers an operation do the work, where one a core would only hold threads. A
    // setting of the user's own stays.
    if (!std::getenv("VIPS_CONCURRENCY")) vips_concurrency_set(2);
  });
}

// Runs f, turning libvips' errors into ours.
template <class F>
auto con_vips(const char* que, F&& f) {
  iniciar_vips();
  try {
    return f();
  } catch (const vips::VError& e) {
    throw Error(std::string(que) + ": " + e.what());
  }
}

void exigir_no_vacia(const Imagen& img) {
  if (img.vacia()) throw Error("imagen vacía");
}

// A view of the picture's own memory; valid while img lives and is not changed.
VImage vista(const Imagen& img) {
  exigir_no_vacia(img);
  VImage v = VImage::new_from_memory(const_cast<std::uint8_t*>(img.datos()), img.bytes(), img.ancho(),
                                     img.alto(), 4, VIPS_FORMAT_UCHAR);
  return v.copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
}

// Evaluates a 4-band image straight into a new picture.
Imagen materializar(VImage im) {
  if (im.format() != VIPS_FORMAT_UCHAR) {
    // cast truncates; round first so 254.6 stays 255 rather than 254.
    im = im.round(VIPS_OPERATION_ROUND_RINT).cast(VIPS_FORMAT_UCHAR);
  }
  if (im.bands() != 4) throw Error("la imagen no quedó en RGBA");
  Imagen res(im.width(), im.height());
  VImage destino = VImage::new_from_memory(res.datos(), res.bytes(), res.ancho(), res.alto(), 4,
                                           VIPS_FORMAT_UCHAR);
  im.write(destino);
  return res;
}

// Any decoded image to 8-bit sRGB with alpha.
VImage a_rgba(VImage im) {
  const bool rgb8 = im.format() == VIPS_FORMAT_UCHAR && im.bands() >= 3 &&
                    im.interpretation() != VIPS_INTERPRETATION_CMYK;
  if (!rgb8) im = im.colourspace(VIPS_INTERPRETATION_sRGB);
  if (im.format() != VIPS_FORMAT_UCHAR) im = im.cast(VIPS_FORMAT_UCHAR);
  if (im.bands() == 3) im = im.bandjoin_const({255});
  if (im.bands() > 4) im = im.extract_band(0, VImage::option()->set("n", 4));
  return im;
}

std::optional<Formato> olfatear(std::span<const std::uint8_t> b) {
  auto empieza = [&](std::string_view m, std::size_t en = 0) {
    return b.size() >= en + m.size() && std::memcmp(b.data() + en, m.data(), m.size()) == 0;
  };
  if (empieza("\xFF\xD8\xFF")) return Formato::jpeg;
  if (empieza("\x89PNG\r\n\x1A\n")) return Formato::png;
  if (empieza("GIF87a") || empieza("GIF89a")) return Formato::gif;
  if (empieza("RIFF") && empieza("WEBP", 8)) return Formato::webp;
  return std::nullopt;
}

// A lazy image: libvips has read the header only.
VImage abrir(std::span<const std::uint8_t> bytes, Formato f) {
  VipsBlob* blob = vips_blob_new(nullptr, bytes.data(), bytes.size());
  auto* opciones = VImage::option()->set("fail_on", VIPS_FAIL_ON_ERROR);
  VImage im;
  try {
    switch (f) {
      case Formato::jpeg: im = VImage::jpegload_buffer(blob, opciones); break;
      case Formato::png: im = VImage::pngload_buffer(blob, opciones); break;
      case Formato::gif: im = VImage::gifload_buffer(blob, opciones); break;
      case Formato::webp: im = VImage::webpload_buffer(blob, opciones); break;
    }
  } catch (...) {
    vips_area_unref(VIPS_AREA(blob));
    throw;
  }
  vips_area_unref(VIPS_AREA(blob));
  return im;
}

void exigir_tope(const VImage& im, std::uint64_t max_pixeles) {
  const std::uint64_t n = static_cast<std::uint64_t>(im.width()) * static_cast<std::uint64_t>(im.height());
  if (n > max_pixeles)
    throw Error("imagen demasiado grande: " + std::to_string(im.width()) + "×" +
                std::to_string(im.height()));
}

std::vector<std::uint8_t> a_bytes(VipsBlob* blob) {
  std::size_t n = 0;
  const auto* datos = static_cast<const std::uint8_t*>(vips_blob_get(blob, &n));
  std::vector<std::uint8_t> v(datos, datos + n);
  vips_area_unref(VIPS_AREA(blob));
  return v;
}

void escribir_atomico(const std::filesystem::path& archivo, const std::vector<std::uint8_t>& bytes) {
  try {
    plataforma::escribir_atomico(archivo, {reinterpret_cast<const char*>(bytes.data()), bytes.size()});
  } catch (const std::system_error&) {
    throw Error("no se pudo escribir " + archivo.string());
  }
}

// Resampling along one axis. Output pixel i samples the source at the edge coordinate
// x0 + (i + 0.5) × s: pixel centres, so a box cut from the picture keeps its place. Downsizing is
// Lanczos-3 (reduce), after a block shrink for large factors; upsizing is bicubic.
VImage eje(VImage im, bool horizontal, double x0, double s, int n) {
  auto largo = [&](const VImage& i) { return horizontal ? i.width() : i.height(); };
  auto cortar = [&](const VImage& i, int desde, int cuantos) {
    return horizontal ? i.crop(desde, 0, cuantos, i.height()) : i.crop(0, desde, i.width(), cuantos);
  };
  auto bicubico = [] { return VInterpolate::new_from_name("bicubic"); };
  const int L = largo(im);
  const double x1 = x0 + s * n;

  if (s < 1) {
    // Affine maps index x to X = x / s + o; the centre rule above gives this o.
    const double o = -(x0 - 0.5) / s - 0.5;
    auto* op = VImage::option()
                   ->set("interpolate", bicubico())
                   ->set("extend", VIPS_EXTEND_COPY)
                   ->set(horizontal ? "odx" : "ody", o)
                   ->set("oarea", horizontal ? std::vector<int>{0, 0, n, im.height()}
                                             : std::vector<int>{0, 0, im.width(), n});
    return im.affine(horizontal ? std::vector<double>{1 / s, 0, 0, 1} : std::vector<double>{1, 0, 0, 1 / s},
                     op);
  }

  if (s == 1 && x0 == std::floor(x0)) return cortar(im, static_cast<int>(x0), n);

  // Take real neighbours for the kernel where the picture has them, a whole number of output
  // pixels on each side so the grid stays put.
  const double margen = 3 * s + 3;
  const int k = static_cast<int>(std::min(std::ceil(margen / s), std::floor(x0 / s)));
  const int kd = static_cast<int>(std::min(std::ceil(margen / s), std::floor((L - x1) / s + 1e-9)));
  double inicio = x0 - k * s;
  const double fin = x1 + std::max(kd, 0) * s;
  int ci = static_cast<int>(std::floor(inicio));
  const int ce = std::min(L, static_cast<int>(std::ceil(fin - 1e-9)));
  im = cortar(im, ci, std::max(1, ce - ci));
  inicio -= ci;

  const int bloque = static_cast<int>(std::floor(s / 2));
  if (bloque >= 2 && largo(im) >= bloque) {
    im = horizontal ? im.shrinkh(bloque) : im.shrinkv(bloque);
    inicio /= bloque;
    s /= bloque;
  }
  ci = static_cast<int>(std::floor(inicio));
  if (ci > 0) im = cortar(im, ci, largo(im) - ci);
  auto reducir = [&](const VImage& i) {
    auto* o = VImage::option()->set("kernel", VIPS_KERNEL_LANCZOS3);  // each call takes its options
    return horizontal ? i.reduceh(s, o) : i.reducev(s, o);
  };
  // libvips 8.14 centres reduce's output over its input: it samples (L − out × s) / 2 pixels
  // off the grid above. Building the operation reads no pixels, so ask it for out.
  const double desvio = s != 1 ? (largo(im) - largo(reducir(im)) * s) / 2 : 0;
  // result(u) = im(u + d), so that the grid starts at inicio.
  const double d = (inicio - ci) - desvio;
  if (std::abs(d) > 1e-6) {
    im = im.affine({1, 0, 0, 1}, VImage::option()
                                     ->set("interpolate", bicubico())
                                     ->set("extend", VIPS_EXTEND_COPY)
                                     ->set("oarea", std::vector<int>{0, 0, im.width(), im.height()})
                                     ->set(horizontal ? "odx" : "ody", -d));
  }
  if (s != 1) im = reducir(im);
  if (largo(im) < k + n) {
    im = horizontal ? im.embed(0, 0, k + n, im.height(), VImage::option()->set("extend", VIPS_EXTEND_COPY))
                    : im.embed(0, 0, im.width(), k + n, VImage::option()->set("extend", VIPS_EXTEND_COPY));
  }
  return cortar(im, k, n);
}

// libpng in libvips 8.14 hands back a truncated PNG with the missing rows blank, whatever
// fail_on says; refuse one whose chunks do not reach IEND.
bool png_completo(std::span<const std::uint8_t> b) {
  std::size_t p = 8;
  while (p + 12 <= b.size()) {
    const std::uint64_t largo = std::uint64_t{b[p]} << 24 | std::uint64_t{b[p + 1]} << 16 |
                                std::uint64_t{b[p + 2]} << 8 | b[p + 3];
    if (std::memcmp(&b[p + 4], "IEND", 4) == 0) return true;
    p += 12 + largo;
  }
  return false;
}

}  // namespace

// --- decoding and writing -----------------------------------------------------------------------

Cabecera leer_cabecera(std::span<const std::uint8_t> bytes) {
  auto f = olfatear(bytes);
  if (!f) throw Error("formato de imagen no admitido");
  return con_vips("cabecera", [&] {
    VImage im = abrir(bytes, *f);
    return Cabecera{*f, im.width(), im.height()};
  });
}

Imagen decodificar(std::span<const std::uint8_t> bytes, std::uint64_t max_pixeles) {
  auto f = olfatear(bytes);
  if (!f) throw Error("formato de imagen no admitido");
  return con_vips("decodificar", [&] {
    VImage im = abrir(bytes, *f);
    exigir_tope(im, max_pixeles);
    if (*f == Formato::png && !png_completo(bytes)) throw Error("PNG incompleto");
    return materializar(a_rgba(im));
  });
}

Imagen leer(const std::filesystem::path& archivo, std::uint64_t max_pixeles) {
  std::ifstream f(archivo, std::ios::binary);
  if (!f) throw Error("no se pudo abrir " + archivo.string());
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  if (f.bad()) throw Error("no se pudo leer " + archivo.string());
  return decodificar(bytes, max_pixeles);
}

std::vector<std::uint8_t> codificar_png(const Imagen& img) {
  return con_vips("png", [&] {
    return a_bytes(vista(img).pngsave_buffer());
  });
}

std::vector<std::uint8_t> codificar_webp(const Imagen& img, int calidad, bool sin_perdida) {
  return con_vips("webp", [&] {
    return a_bytes(vista(img).webpsave_buffer(VImage::option()
                                                  ->set("Q", std::clamp(calidad, 0, 100))
                                                  ->set("lossless", sin_perdida)
                                                  ->set("alpha_q", 100)));
  });
}

void guardar_png(const Imagen& img, const std::filesystem::path& archivo) {
  escribir_atomico(archivo, codificar_png(img));
}

void guardar_webp(const Imagen& img, const std::filesystem::path& archivo, int calidad, bool sin_perdida) {
  escribir_atomico(archivo, codificar_webp(img, calidad, sin_perdida));
}

// --- resampling ---------------------------------------------------------------------------------

Imagen escalar(const Imagen& img, int ancho, int alto) {
  exigir_no_vacia(img);
  return recortar_escalar(img, 0, 0, img.ancho(), img.alto(), ancho, alto);
}

Imagen recortar_escalar(const Imagen& img, double x0, double y0, double x1, double y1, int ancho,
                        int alto) {
  exigir_no_vacia(img);
  if (ancho <= 0 || alto <= 0) throw Error("tamaño de destino vacío");
  if (!(x0 >= 0 && y0 >= 0 && x1 <= img.ancho() && y1 <= img.alto() && x1 > x0 && y1 > y0))
    throw Error("la caja no está dentro de la imagen");
  if (x0 == 0 && y0 == 0 && x1 == img.ancho() && y1 == img.alto() && ancho == img.ancho() &&
      alto == img.alto())
    return img;
  return con_vips("escalar", [&] {
    VImage im = vista(img).premultiply();
    // The larger reduction first keeps the second pass small.
    const double sx = (x1 - x0) / ancho, sy = (y1 - y0) / alto;
    if (sx >= sy) {
      im = eje(im, true, x0, sx, ancho);
      im = eje(im, false, y0, sy, alto);
    } else {
      im = eje(im, false, y0, sy, alto);
      im = eje(im, true, x0, sx, ancho);
    }
    return materializar(im.unpremultiply());
  });
}

Imagen reducir_para_caber(const Imagen& img, int ancho, int alto) {
  exigir_no_vacia(img);
  if (img.ancho() <= ancho && img.alto() <= alto) return img;
  const double k = std::min(static_cast<double>(ancho) / img.ancho(), static_cast<double>(alto) / img.alto());
  return escalar(img, std::max(1, static_cast<int>(img.ancho() * k)),
                 std::max(1, static_cast<int>(img.alto() * k)));
}

Imagen cubrir(const Imagen& img, int ancho, int alto) {
  exigir_no_vacia(img);
  if (ancho <= 0 || alto <= 0) throw Error("tamaño de destino vacío");
  const double W = img.ancho(), H = img.alto();
  const double objetivo = static_cast<double>(ancho) / alto;
  double bw = W, bh = H;
  if (W / H > objetivo)
    bw = H * objetivo;
  else
    bh = W / objetivo;
  const double x0 = (W - bw) / 2, y0 = (H - bh) / 2;
  return recortar_escalar(img, x0, y0, x0 + bw, y0 + bh, ancho, alto);
}

namespace {
// Copies a w × h block of rows; the caller keeps both inside their pictures.
void copiar_bloque(const Imagen& de, int dx, int dy, Imagen& a, int ax, int ay, int w, int h) {
  for (int f = 0; f < h; ++f)
    std::memcpy(a.datos() + (static_cast<std::size_t>(ay + f) * a.ancho() + ax) * 4,
                de.datos() + (static_cast<std::size_t>(dy + f) * de.ancho() + dx) * 4,
                static_cast<std::size_t>(w) * 4);
}
}  // namespace

Imagen recortar(const Imagen& img, int x, int y, int ancho, int alto) {
  if (ancho <= 0 || alto <= 0) throw Error("tamaño de recorte vacío");
  Imagen res(ancho, alto);
  const int ix0 = std::max(x, 0), iy0 = std::max(y, 0);
  const int ix1 = std::min(x + ancho, img.ancho()), iy1 = std::min(y + alto, img.alto());
  if (ix0 < ix1 && iy0 < iy1) copiar_bloque(img, ix0, iy0, res, ix0 - x, iy0 - y, ix1 - ix0, iy1 - iy0);
  return res;
}

Imagen desenfocar(const Imagen& img, double sigma) {
  exigir_no_vacia(img);
  if (sigma <= 0) return img;
  return con_vips("desenfocar", [&] {
    VImage im = vista(img).premultiply().gaussblur(sigma, VImage::option()->set("precision", VIPS_PRECISION_FLOAT));
    return materializar(im.unpremultiply());
  });
}

void componer(Imagen& abajo, const Imagen& arriba, int x, int y) {
  if (abajo.vacia() || arriba.vacia()) return;
  // Only the overlap is worked on; the rest of abajo keeps its bytes.
  const int x0 = std::max(x, 0), y0 = std::max(y, 0);
  const int x1 = std::min(x + arriba.ancho(), abajo.ancho()), y1 = std::min(y + arriba.alto(), abajo.alto());
  if (x0 >= x1 || y0 >= y1) return;
  const int w = x1 - x0, h = y1 - y0;
  const Imagen zona = con_vips("componer", [&] {
    VImage base = vista(abajo).crop(x0, y0, w, h);
    VImage encima = vista(arriba).crop(x0 - x, y0 - y, w, h);
    return materializar(base.composite2(
        encima, VIPS_BLEND_MODE_OVER, VImage::option()->set("compositing_space", VIPS_INTERPRETATION_sRGB)));
  });
  copiar_bloque(zona, 0, 0, abajo, x0, y0, w, h);
}

Imagen premultiplicar(const Imagen& img) {
  Imagen res = img;
  std::uint8_t* p = res.datos();
  for (std::size_t i = 0; i < res.bytes(); i += 4) {
    const unsigned a = p[i + 3];
    for (int c = 0; c < 3; ++c) p[i + c] = static_cast<std::uint8_t>((p[i + c] * a + 127) / 255);
  }
  return res;
}

Imagen despremultiplicar(const Imagen& img) {
  Imagen res = img;
  std::uint8_t* p = res.datos();
  for (std::size_t i = 0; i < res.bytes(); i += 4) {
    const unsigned a = p[i + 3];
    for (int c = 0; c < 3; ++c)
      p[i + c] = a == 0 ? 0 : static_cast<std::uint8_t>(std::min(255u, (p[i + c] * 255 + a / 2) / a));
  }
  return res;
}

}  // namespace imagen
