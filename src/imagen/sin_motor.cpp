#include "imagen/sin_motor.h"

#include <cairo.h>

#include <algorithm>
#include <cstring>
#include <fstream>
#include <iterator>
#include <memory>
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

Superficie superficie_de(const Imagen& img) {
  Superficie s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, img.ancho(), img.alto()));
  if (cairo_surface_status(s.get()) != CAIRO_STATUS_SUCCESS) throw Error("no se pudo crear la superficie");
  cairo_surface_flush(s.get());
  unsigned char* base = cairo_image_surface_get_data(s.get());
  const int paso = cairo_image_surface_get_stride(s.get());
  for (int y = 0; y < img.alto(); ++y) {
    const std::uint8_t* o = img.datos() + static_cast<std::size_t>(y) * img.paso();
    auto* d = reinterpret_cast<std::uint32_t*>(base + static_cast<std::ptrdiff_t>(y) * paso);
    for (int x = 0; x < img.ancho(); ++x, o += 4) {
      const unsigned a = o[3];
      auto pre = [a](unsigned c) { return (c * a + 127) / 255; };
      d[x] = a << 24 | pre(o[0]) << 16 | pre(o[1]) << 8 | pre(o[2]);
    }
  }
  cairo_surface_mark_dirty(s.get());
  return s;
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

// One pass of Cairo's best filter.
Superficie paso_escala(cairo_surface_t* origen, int ancho, int alto) {
  Superficie s(cairo_image_surface_create(CAIRO_FORMAT_ARGB32, ancho, alto));
  if (cairo_surface_status(s.get()) != CAIRO_STATUS_SUCCESS) throw Error("no se pudo crear la superficie");
  cairo_t* cr = cairo_create(s.get());
  cairo_scale(cr, static_cast<double>(ancho) / cairo_image_surface_get_width(origen),
              static_cast<double>(alto) / cairo_image_surface_get_height(origen));
  cairo_set_source_surface(cr, origen, 0, 0);
  cairo_pattern_set_filter(cairo_get_source(cr), CAIRO_FILTER_BEST);
  // The edges repeat the border pixels instead of fading into nothing.
  cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
  cairo_set_operator(cr, CAIRO_OPERATOR_SOURCE);
  cairo_paint(cr);
  const cairo_status_t estado = cairo_status(cr);
  cairo_destroy(cr);
  if (estado != CAIRO_STATUS_SUCCESS) throw Error("no se pudo escalar la imagen");
  return s;
}

}  // namespace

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
  std::ifstream f(archivo, std::ios::binary);
  if (!f) throw Error("no se pudo abrir " + archivo.string());
  std::vector<std::uint8_t> bytes((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  if (f.bad()) throw Error("no se pudo leer " + archivo.string());
  return decodificar_png_sin_motor(bytes, max_pixeles);
}

Imagen escalar_sin_motor(const Imagen& img, int ancho, int alto) {
  if (img.vacia()) throw Error("imagen vacía");
  if (ancho <= 0 || alto <= 0) throw Error("tamaño de destino vacío");
  if (ancho == img.ancho() && alto == img.alto()) return img;
  Superficie s = superficie_de(img);
  int w = img.ancho(), h = img.alto();
  do {
    w = std::max(ancho, (w + 3) / 4);
    h = std::max(alto, (h + 3) / 4);
    s = paso_escala(s.get(), w, h);
  } while (w != ancho || h != alto);
  return imagen_de(s.get());
}

}  // namespace imagen
