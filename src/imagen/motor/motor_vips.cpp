// The picture engine: decoding, writing and resampling through libvips, built as a module of
// its own that the program opens on its first picture, so that the first window does not wait
// for libvips and the hundred libraries it brings. Every function catches its own errors and
// answers them as text (imagen/motor.h).
#include "imagen/motor.h"

#include <vips/vips8>

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

namespace {

using vips::VImage;
using vips::VInterpolate;
using imagen::motor::Reservar;

// A message of ours, whole as it stands.
struct Fallo : std::runtime_error {
  using std::runtime_error::runtime_error;
};

void copiar_error(const std::string& texto, char* error, std::size_t n_error) {
  if (!error || n_error == 0) return;
  const std::size_t n = std::min(texto.size(), n_error - 1);
  std::memcpy(error, texto.data(), n);
  error[n] = '\0';
}

// Runs f, turning libvips' errors and ours into an answer: 0 when it went well.
template <class F>
int con_vips(const char* que, char* error, std::size_t n_error, F&& f) noexcept {
  try {
    f();
    return 0;
  } catch (const vips::VError& e) {
    copiar_error(std::string(que) + ": " + e.what(), error, n_error);
  } catch (const std::exception& e) {
    copiar_error(e.what(), error, n_error);
  } catch (...) {
    copiar_error(std::string(que) + ": error desconocido", error, n_error);
  }
  return 1;
}

std::uint8_t* reservar_o_fallar(Reservar reservar, void* destino, std::size_t n) {
  std::uint8_t* p = reservar(destino, n);
  if (!p && n > 0) throw Fallo("sin memoria para la imagen");
  return p;
}

std::size_t tam_bytes(int ancho, int alto) {
  if (ancho <= 0 || alto <= 0) throw Fallo("imagen vacía");
  return static_cast<std::size_t>(ancho) * static_cast<std::size_t>(alto) * 4;
}

// A view of the caller's pixels; valid while they live.
VImage vista(const std::uint8_t* rgba, int ancho, int alto) {
  VImage v = VImage::new_from_memory(const_cast<std::uint8_t*>(rgba), tam_bytes(ancho, alto), ancho, alto, 4,
                                     VIPS_FORMAT_UCHAR);
  return v.copy(VImage::option()->set("interpretation", VIPS_INTERPRETATION_sRGB));
}

// Evaluates a 4-band image straight into the caller's room.
void materializar(VImage im, Reservar reservar, void* destino, int* ancho, int* alto) {
  if (im.format() != VIPS_FORMAT_UCHAR) {
    // cast truncates; round first so 254.6 stays 255 rather than 254.
    im = im.round(VIPS_OPERATION_ROUND_RINT).cast(VIPS_FORMAT_UCHAR);
  }
  if (im.bands() != 4) throw Fallo("la imagen no quedó en RGBA");
  const std::size_t n = tam_bytes(im.width(), im.height());
  std::uint8_t* px = reservar_o_fallar(reservar, destino, n);
  VImage salida = VImage::new_from_memory(px, n, im.width(), im.height(), 4, VIPS_FORMAT_UCHAR);
  im.write(salida);
  if (ancho) *ancho = im.width();
  if (alto) *alto = im.height();
}

void a_bytes(VipsBlob* blob, Reservar reservar, void* destino) {
  std::size_t n = 0;
  const auto* datos = static_cast<const std::uint8_t*>(vips_blob_get(blob, &n));
  std::uint8_t* p = reservar(destino, n);
  if (p && n > 0) std::memcpy(p, datos, n);
  vips_area_unref(VIPS_AREA(blob));
  if (!p && n > 0) throw Fallo("sin memoria para la imagen");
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

// A lazy image: libvips has read the header only. formato as imagen::Formato numbers it.
VImage abrir(const std::uint8_t* bytes, std::size_t n, int formato) {
  VipsBlob* blob = vips_blob_new(nullptr, bytes, n);
  auto* opciones = VImage::option()->set("fail_on", VIPS_FAIL_ON_ERROR);
  VImage im;
  try {
    switch (formato) {
      case 0: im = VImage::jpegload_buffer(blob, opciones); break;
      case 1: im = VImage::pngload_buffer(blob, opciones); break;
      case 2: im = VImage::gifload_buffer(blob, opciones); break;
      case 3: im = VImage::webpload_buffer(blob, opciones); break;
      default: throw Fallo("formato de imagen no admitido");
    }
  } catch (...) {
    vips_area_unref(VIPS_AREA(blob));
    throw;
  }
  vips_area_unref(VIPS_AREA(blob));
  return im;
}

// libpng in libvips 8.14 hands back a truncated PNG with the missing rows blank, whatever
// fail_on says; refuse one whose chunks do not reach IEND.
bool png_completo(const std::uint8_t* b, std::size_t tam) {
  std::size_t p = 8;
  while (p + 12 <= tam) {
    const std::uint64_t largo = std::uint64_t{b[p]} << 24 | std::uint64_t{b[p + 1]} << 16 |
                                std::uint64_t{b[p + 2]} << 8 | b[p + 3];
    if (std::memcmp(&b[p + 4], "IEND", 4) == 0) return true;
    p += 12 + largo;
  }
  return false;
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

// --- the table ------------------------------------------------------------------------------

int cabecera(const std::uint8_t* bytes, std::size_t n, int formato, int* ancho, int* alto, char* error,
             std::size_t n_error) noexcept {
  return con_vips("cabecera", error, n_error, [&] {
    VImage im = abrir(bytes, n, formato);
    *ancho = im.width();
    *alto = im.height();
  });
}

int decodificar(const std::uint8_t* bytes, std::size_t n, int formato, std::uint64_t max_pixeles,
                Reservar reservar, void* destino, int* ancho, int* alto, char* error, std::size_t n_error) noexcept {
  return con_vips("decodificar", error, n_error, [&] {
    VImage im = abrir(bytes, n, formato);
    const std::uint64_t px = static_cast<std::uint64_t>(im.width()) * static_cast<std::uint64_t>(im.height());
    if (px > max_pixeles)
      throw Fallo("imagen demasiado grande: " + std::to_string(im.width()) + "×" + std::to_string(im.height()));
    if (formato == 1 && !png_completo(bytes, n)) throw Fallo("PNG incompleto");
    materializar(a_rgba(im), reservar, destino, ancho, alto);
  });
}

int codificar_png(const std::uint8_t* rgba, int ancho, int alto, Reservar reservar, void* destino, char* error,
                  std::size_t n_error) noexcept {
  return con_vips("png", error, n_error,
                  [&] { a_bytes(vista(rgba, ancho, alto).pngsave_buffer(), reservar, destino); });
}

int codificar_webp(const std::uint8_t* rgba, int ancho, int alto, int calidad, int sin_perdida, Reservar reservar,
                   void* destino, char* error, std::size_t n_error) noexcept {
  return con_vips("webp", error, n_error, [&] {
    a_bytes(vista(rgba, ancho, alto)
                .webpsave_buffer(VImage::option()
                                     ->set("Q", std::clamp(calidad, 0, 100))
                                     ->set("lossless", sin_perdida != 0)
                                     ->set("alpha_q", 100)),
            reservar, destino);
  });
}

int codificar_webp_maestra(const std::uint8_t* rgba, int ancho, int alto, Reservar reservar, void* destino,
                           char* error, std::size_t n_error) noexcept {
  return con_vips("webp", error, n_error, [&] {
    VImage v = VImage::new_from_memory(const_cast<std::uint8_t*>(rgba), tam_bytes(ancho, alto), ancho, alto, 4,
                                       VIPS_FORMAT_UCHAR);
    a_bytes(v.webpsave_buffer(VImage::option()->set("Q", 92)->set("alpha_q", 100)->set("effort", 6)->set("strip", true)),
            reservar, destino);
  });
}

int codificar_png_1bit(const std::uint8_t* gris, int ancho, int alto, Reservar reservar, void* destino,
                       char* error, std::size_t n_error) noexcept {
  return con_vips("png", error, n_error, [&] {
    if (ancho <= 0 || alto <= 0) throw Fallo("imagen vacía");
    VImage v = VImage::new_from_memory(const_cast<std::uint8_t*>(gris),
                                       static_cast<std::size_t>(ancho) * static_cast<std::size_t>(alto), ancho, alto,
                                       1, VIPS_FORMAT_UCHAR);
    a_bytes(v.pngsave_buffer(VImage::option()->set("bitdepth", 1)->set("compression", 9)->set("strip", true)),
            reservar, destino);
  });
}

int recortar_escalar(const std::uint8_t* rgba, int ancho, int alto, double x0, double y0, double x1, double y1,
                     int ancho_salida, int alto_salida, Reservar reservar, void* destino, char* error,
                     std::size_t n_error) noexcept {
  return con_vips("escalar", error, n_error, [&] {
    VImage im = vista(rgba, ancho, alto).premultiply();
    // The larger reduction first keeps the second pass small.
    const double sx = (x1 - x0) / ancho_salida, sy = (y1 - y0) / alto_salida;
    if (sx >= sy) {
      im = eje(im, true, x0, sx, ancho_salida);
      im = eje(im, false, y0, sy, alto_salida);
    } else {
      im = eje(im, false, y0, sy, alto_salida);
      im = eje(im, true, x0, sx, ancho_salida);
    }
    materializar(im.unpremultiply(), reservar, destino, nullptr, nullptr);
  });
}

int desenfocar(const std::uint8_t* rgba, int ancho, int alto, double sigma, Reservar reservar, void* destino,
               char* error, std::size_t n_error) noexcept {
  return con_vips("desenfocar", error, n_error, [&] {
    VImage im = vista(rgba, ancho, alto)
                    .premultiply()
                    .gaussblur(sigma, VImage::option()->set("precision", VIPS_PRECISION_FLOAT));
    materializar(im.unpremultiply(), reservar, destino, nullptr, nullptr);
  });
}

int componer(const std::uint8_t* abajo, const std::uint8_t* arriba, int ancho, int alto, Reservar reservar,
             void* destino, char* error, std::size_t n_error) noexcept {
  return con_vips("componer", error, n_error, [&] {
    materializar(vista(abajo, ancho, alto)
                     .composite2(vista(arriba, ancho, alto), VIPS_BLEND_MODE_OVER,
                                 VImage::option()->set("compositing_space", VIPS_INTERPRETATION_sRGB)),
                 reservar, destino, nullptr, nullptr);
  });
}

constexpr imagen::motor::Tabla TABLA{imagen::motor::VERSION, cabecera, decodificar, codificar_png, codificar_webp,
                                     codificar_webp_maestra, codificar_png_1bit, recortar_escalar, desenfocar,
                                     componer};

}  // namespace

extern "C" __attribute__((visibility("default"))) const imagen::motor::Tabla* kuvo_imagen_motor(
    char* error, std::size_t n_error) noexcept {
  try {
    if (VIPS_INIT("kuvotv") != 0) {
      copiar_error("no se pudo iniciar libvips", error, n_error);
      return nullptr;
    }
    // Damaged pictures from outside are refused through their errors; libvips' own warnings
    // about them would only fill the terminal.
    g_log_set_handler("VIPS", G_LOG_LEVEL_WARNING, [](const gchar*, GLogLevelFlags, const gchar*, gpointer) {},
                      nullptr);
    // Results are always copied out at once; the operation cache would only hold memory.
    vips_cache_set_max(0);
    // Pictures are small and come from several of the program's workers at once: two helpers
    // an operation do the work, where one a core would only hold threads. A setting of the
    // user's own stays.
    if (!std::getenv("VIPS_CONCURRENCY")) vips_concurrency_set(2);
    return &TABLA;
  } catch (...) {
    copiar_error("no se pudo iniciar libvips", error, n_error);
    return nullptr;
  }
}
