#include "imagen/sin_motor.h"

#include <cairo.h>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <memory>
#include <numbers>
#include <string>
#include <vector>

namespace imagen {

namespace {

struct Soltar {
  void operator()(cairo_surface_t* s) const { cairo_surface_destroy(s); }
};
using Superficie = std::unique_ptr<cairo_surface_t, Soltar>;

std::uint32_t be32(const std::uint8_t* p) {
  return std::uint32_t{p[0]} << 24 | std::uint32_t{p[1]} << 16 | std::uint32_t{p[2]} << 8 | p[3];
}

// The chunks from the signature on must reach IEND: Cairo's reader would hand back a
// truncated picture with its missing rows blank.
bool png_completo(std::span<const std::uint8_t> b) {
  std::size_t p = 8;
  while (p + 12 <= b.size()) {
    if (std::memcmp(&b[p + 4], "IEND", 4) == 0) return true;
    p += 12 + std::size_t{be32(&b[p])};
  }
  return false;
}

struct Lectura {
  std::span<const std::uint8_t> bytes;
  std::size_t pos = 0;
};

cairo_status_t leer_trozo(void* cierre, unsigned char* datos, unsigned int n) {
  auto* l = static_cast<Lectura*>(cierre);
  if (l->bytes.size() - l->pos < n) return CAIRO_STATUS_READ_ERROR;
  std::memcpy(datos, l->bytes.data() + l->pos, n);
  l->pos += n;
  return CAIRO_STATUS_SUCCESS;
}

// ARGB32 (premultiplied, native words) to straight RGBA.
Imagen imagen_de(cairo_surface_t* s) {
  cairo_surface_flush(s);
  const int ancho = cairo_image_surface_get_width(s), alto = cairo_image_surface_get_height(s);
  const int paso = cairo_image_surface_get_stride(s);
  const unsigned char* base = cairo_image_surface_get_data(s);
  const cairo_format_t formato = cairo_image_surface_get_format(s);
  if (formato != CAIRO_FORMAT_ARGB32 && formato != CAIRO_FORMAT_RGB24) throw Error("PNG de un formato no admitido");
  Imagen res(ancho, alto);
  for (int y = 0; y < alto; ++y) {
    const auto* o = reinterpret_cast<const std::uint32_t*>(base + static_cast<std::ptrdiff_t>(y) * paso);
    std::uint8_t* d = res.datos() + static_cast<std::size_t>(y) * res.paso();
    for (int x = 0; x < ancho; ++x, d += 4) {
      const std::uint32_t p = o[x];
      const unsigned a = formato == CAIRO_FORMAT_ARGB32 ? p >> 24 : 255;
      auto recto = [a](unsigned c) {
        return static_cast<std::uint8_t>(a == 0 ? 0 : std::min(255u, (c * 255 + a / 2) / a));
      };
      d[0] = recto(p >> 16 & 0xFF), d[1] = recto(p >> 8 & 0xFF), d[2] = recto(p & 0xFF);
      d[3] = static_cast<std::uint8_t>(a);
    }
  }
  return res;
}

double lanczos3(double x) {
  x = std::abs(x);
  if (x < 1e-9) return 1;
  if (x >= 3) return 0;
  const double px = std::numbers::pi * x;
  return 3 * std::sin(px) * std::sin(px / 3) / (px * px);
}

// The weights of one axis: output pixel i samples the source around (i + 0.5) × s, with the
// kernel stretched by s when it shrinks; the weights past the edges go to the border pixel.
struct Pesos {
  std::vector<int> desde, taps;  // of each output pixel: its first source index and how many
  std::vector<float> w;          // `ancho` a pixel
  int ancho = 0;
};

Pesos pesos(int origen, int destino) {
  const double s = static_cast<double>(origen) / destino;
  const double escala = std::max(1.0, s);
  const double radio = 3 * escala;
  Pesos p;
  p.ancho = static_cast<int>(std::ceil(radio)) * 2 + 1;
  p.desde.resize(destino);
  p.taps.resize(destino);
  p.w.assign(static_cast<std::size_t>(destino) * p.ancho, 0.f);
  std::vector<double> w(static_cast<std::size_t>(origen));
  for (int i = 0; i < destino; ++i) {
    const double centro = (i + 0.5) * s - 0.5;
    const int d = static_cast<int>(std::floor(centro - radio)) + 1;
    int lo = origen, hi = -1;
    double suma = 0;
    std::fill(w.begin(), w.end(), 0.0);
    for (int k = 0; k < p.ancho; ++k) {
      const double v = lanczos3((d + k - centro) / escala);
      const int x = std::clamp(d + k, 0, origen - 1);
      w[static_cast<std::size_t>(x)] += v;
      suma += v;
      lo = std::min(lo, x);
      hi = std::max(hi, x);
    }
    p.desde[i] = lo;
    p.taps[i] = hi - lo + 1;
    for (int x = lo; x <= hi; ++x)
      p.w[static_cast<std::size_t>(i) * p.ancho + (x - lo)] = static_cast<float>(w[static_cast<std::size_t>(x)] / suma);
  }
  return p;
}

}  // namespace

Imagen escalar_sin_motor(const Imagen& img, int ancho, int alto) {
  if (img.vacia()) throw Error("imagen vacía");
  if (ancho <= 0 || alto <= 0) throw Error("tamaño de destino vacío");
  if (ancho == img.ancho() && alto == img.alto()) return img;
  const int W = img.ancho(), H = img.alto();
  // Colours weighted by alpha, so that transparent pixels lend none.
  std::vector<float> pre(static_cast<std::size_t>(W) * H * 4);
  for (std::size_t i = 0; i < pre.size(); i += 4) {
    const float a = img.datos()[i + 3] / 255.f;
    for (int c = 0; c < 3; ++c) pre[i + c] = img.datos()[i + c] * a;
    pre[i + 3] = img.datos()[i + 3];
  }
  const Pesos px = pesos(W, ancho), py = pesos(H, alto);
  // Rows first: each output row is a weighted sum of whole source rows, which runs over
  // contiguous memory; then each row is resampled along x.
  std::vector<float> filas(static_cast<std::size_t>(W) * alto * 4);
  const std::size_t largo = static_cast<std::size_t>(W) * 4;
  for (int j = 0; j < alto; ++j) {
    float* d = &filas[static_cast<std::size_t>(j) * largo];
    const float* w = &py.w[static_cast<std::size_t>(j) * py.ancho];
    for (int k = 0; k < py.taps[j]; ++k) {
      const float* o = &pre[static_cast<std::size_t>(py.desde[j] + k) * largo];
      const float peso = w[k];
      for (std::size_t t = 0; t < largo; ++t) d[t] += peso * o[t];
    }
  }
  Imagen res(ancho, alto);
  for (int j = 0; j < alto; ++j) {
    const float* o = &filas[static_cast<std::size_t>(j) * largo];
    std::uint8_t* d = res.datos() + static_cast<std::size_t>(j) * res.paso();
    for (int i = 0; i < ancho; ++i, d += 4) {
      const float* w = &px.w[static_cast<std::size_t>(i) * px.ancho];
      const float* p = o + static_cast<std::size_t>(px.desde[i]) * 4;
      // The four channels of a pixel as one vector.
      using Canales = float __attribute__((vector_size(16)));
      Canales v = {0, 0, 0, 0};
      for (int k = 0; k < px.taps[i]; ++k, p += 4) {
        Canales q;
        std::memcpy(&q, p, sizeof q);
        v += w[k] * q;
      }
      // The colour from the alpha as it came out: clamping it first would brighten an overshoot.
      const float a = v[3];
      for (int c = 0; c < 3; ++c)
        d[c] = a < 0.5f ? 0 : static_cast<std::uint8_t>(std::lround(std::clamp(v[c] * 255.f / a, 0.f, 255.f)));
      d[3] = static_cast<std::uint8_t>(std::lround(std::clamp(a, 0.f, 255.f)));
    }
  }
  return res;
}

Imagen decodificar_png_sin_motor(std::span<const std::uint8_t> bytes, std::uint64_t max_pixeles) {
  static constexpr std::uint8_t FIRMA[] = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1A, '\n'};
  if (bytes.size() < 8 || std::memcmp(bytes.data(), FIRMA, 8) != 0) throw Error("no es un PNG");
  // The header chunk comes first: its size is known before any pixel is decoded.
  if (bytes.size() < 33 || std::memcmp(&bytes[12], "IHDR", 4) != 0) throw Error("PNG sin cabecera");
  const std::uint64_t ancho = be32(&bytes[16]), alto = be32(&bytes[20]);
  if (ancho * alto > max_pixeles)
    throw Error("imagen demasiado grande: " + std::to_string(ancho) + "×" + std::to_string(alto));
  if (!png_completo(bytes)) throw Error("PNG incompleto");
  Lectura l{bytes};
  Superficie s(cairo_image_surface_create_from_png_stream(leer_trozo, &l));
  if (cairo_surface_status(s.get()) != CAIRO_STATUS_SUCCESS)
    throw Error(std::string("PNG dañado: ") + cairo_status_to_string(cairo_surface_status(s.get())));
  return imagen_de(s.get());
}

Imagen leer_png_sin_motor(const std::filesystem::path& archivo, std::uint64_t max_pixeles) {
  return decodificar_png_sin_motor(leer_bytes(archivo), max_pixeles);
}

}  // namespace imagen
