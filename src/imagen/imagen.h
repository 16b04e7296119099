// The program's picture: 8-bit RGBA with straight (not premultiplied) alpha, rows packed
// top to bottom. Decoding, writing and resampling go through libvips, in a module of its own
// (libkuvo_imagen_vips.so beside the program) opened on the first of them; without it they
// throw Error. Every function here is safe to call from any thread on different pictures.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <span>
#include <stdexcept>
#include <string_view>
#include <vector>

namespace imagen {

class Error : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Color {
  std::uint8_t r = 0, g = 0, b = 0, a = 255;
  friend bool operator==(const Color&, const Color&) = default;
};

// "#rgb" or "#rrggbb" (either case), opaque.
std::optional<Color> color_hex(std::string_view texto);

class Imagen {
 public:
  Imagen() = default;
  Imagen(int ancho, int alto, Color relleno = {0, 0, 0, 0});
  // Takes rgba as it is: ancho × alto × 4 bytes, else Error.
  Imagen(int ancho, int alto, std::vector<std::uint8_t> rgba);

  int ancho() const { return ancho_; }
  int alto() const { return alto_; }
  bool vacia() const { return px_.empty(); }
  std::size_t bytes() const { return px_.size(); }
  std::uint8_t* datos() { return px_.data(); }
  const std::uint8_t* datos() const { return px_.data(); }
  int paso() const { return ancho_ * 4; }

  Color pixel(int x, int y) const;
  void poner(int x, int y, Color c);
  void rellenar(Color c);
  std::vector<std::uint8_t> soltar() &&;

  friend bool operator==(const Imagen&, const Imagen&) = default;

 private:
  int ancho_ = 0, alto_ = 0;
  std::vector<std::uint8_t> px_;
};

// Decoding refuses pictures whose header announces more pixels than this, before any pixel
// is decoded.
inline constexpr std::uint64_t MAX_PIXELES = 40'000'000;

enum class Formato { jpeg, png, gif, webp };

struct Cabecera {
  Formato formato;
  int ancho, alto;
};

// Reads only the header. Error for anything that is not JPEG, PNG, GIF or WebP.
Cabecera leer_cabecera(std::span<const std::uint8_t> bytes);

// JPEG, PNG, GIF (first frame) or WebP (first frame) to RGBA. Error when the format is
// another one, the data is damaged or truncated, or the picture is larger than max_pixeles.
Imagen decodificar(std::span<const std::uint8_t> bytes, std::uint64_t max_pixeles = MAX_PIXELES);
Imagen leer(const std::filesystem::path& archivo, std::uint64_t max_pixeles = MAX_PIXELES);
// The whole file as it is; Error when it cannot be opened or read.
std::vector<std::uint8_t> leer_bytes(const std::filesystem::path& archivo);

std::vector<std::uint8_t> codificar_png(const Imagen& img);
// calidad 0-100; sin_perdida keeps every pixel. Alpha is kept either way.
std::vector<std::uint8_t> codificar_webp(const Imagen& img, int calidad = 90, bool sin_perdida = false);
// The mask masters' encodings: WebP at quality 92 and effort 6, and a one-bit grey PNG of one
// byte a pixel (0 or 255) at the highest compression; both without metadata.
std::vector<std::uint8_t> codificar_webp_maestra(const Imagen& img);
std::vector<std::uint8_t> codificar_png_1bit(std::span<const std::uint8_t> gris, int ancho, int alto);
// Written through a temporary file in the same folder and renamed over the target.
void guardar_png(const Imagen& img, const std::filesystem::path& archivo);
void guardar_webp(const Imagen& img, const std::filesystem::path& archivo, int calidad = 90,
                  bool sin_perdida = false);

// To exactly ancho × alto: Lanczos-3 along an axis that shrinks, bicubic along one that grows
// (as libvips' resize does). Colours are weighted by alpha, so transparent pixels lend none.
Imagen escalar(const Imagen& img, int ancho, int alto);
// The source box (x0, y0)-(x1, y1) in real pixel coordinates (edges, not centres), resampled
// to ancho × alto: output pixel i samples the source at x0 + (i + 0.5) × (x1 − x0) / ancho.
// The box must lie inside the picture.
Imagen recortar_escalar(const Imagen& img, double x0, double y0, double x1, double y1, int ancho,
                        int alto);
// Shrinks to fit inside ancho × alto keeping proportions; never enlarges (a copy when it fits).
Imagen reducir_para_caber(const Imagen& img, int ancho, int alto);
// The largest centred box of the aspect ancho:alto, resampled to exactly ancho × alto.
Imagen cubrir(const Imagen& img, int ancho, int alto);

// ancho × alto from (x, y); what lies outside the picture comes out transparent.
Imagen recortar(const Imagen& img, int x, int y, int ancho, int alto);

// Gaussian blur of standard deviation sigma, alpha-weighted. sigma <= 0 gives a copy.
Imagen desenfocar(const Imagen& img, double sigma);

// Lays arriba over abajo with its top-left corner at (x, y) by the "over" rule; parts
// outside abajo are dropped.
void componer(Imagen& abajo, const Imagen& arriba, int x, int y);

// Opens the picture engine now (a worker's call, so that the first picture does not wait for
// it); quiet when it cannot, the pictures themselves then tell why.
void preparar_motor();

// Premultiplied RGBA (each colour times alpha / 255, rounded) and back.
Imagen premultiplicar(const Imagen& img);
Imagen despremultiplicar(const Imagen& premultiplicada);

}  // namespace imagen
