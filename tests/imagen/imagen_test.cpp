/*
 * Puts 8-bit RGBA pictures through the codecs, the compositing, the scaling, the cropping, the
 * blur and the premultiplying, and compares the results with pixels worked out by hand. Most
 * inputs are built in memory, either by a generator whose channels vary with position or as flat
 * areas with a known edge. Formats that need a foreign encoder are made by running ffmpeg on a PNG
 * saved first, so those cases need ffmpeg on the PATH. Comparisons are exact where an operation
 * loses nothing, and otherwise allow a small difference per channel. Bad input is expected to
 * throw imagen::Error.
 */
#include "imagen/imagen.h"
#include "soporte/carpeta_temporal.h"

#include <gtest/gtest.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <utility>
#include <vector>

// Handed to posix_spawnp so that ffmpeg runs with this process's own environment.
extern char** environ;

namespace {

namespace fs = std::filesystem;
using imagen::Color;
using imagen::Imagen;

Imagen patron(int w, int h) {
  Imagen img(w, h);
  // Red follows x, green follows y and blue alternates, so a shifted, flipped or transposed
  // picture does not compare equal. The max(1, ...) keeps a side of one pixel from dividing by
  // zero. Alpha wraps at 256, so it is 0 at (0, 0) and again wherever 7x + 13y is 256, as at (18,
  // 10).
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      img.poner(x, y, Color{static_cast<std::uint8_t>(x * 255 / std::max(1, w - 1)),
                            static_cast<std::uint8_t>(y * 255 / std::max(1, h - 1)),
                            static_cast<std::uint8_t>((x + y) % 2 ? 200 : 30),
                            static_cast<std::uint8_t>((x * 7 + y * 13) % 256)});
  return img;
}


std::vector<std::uint8_t> leer_bytes(const fs::path& p) {
  // A file that cannot be opened gives an empty vector, not an error.
  std::ifstream f(p, std::ios::binary);
  return {std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
}

// ffmpeg converts our PNG into the formats we only read.
void convertir(const fs::path& de, const fs::path& a, const char* formato_pixel = nullptr) {
  std::vector<std::string> args = {"ffmpeg", "-v", "error", "-y", "-i", de.string()};
  if (formato_pixel) args.insert(args.end(), {"-pix_fmt", formato_pixel});
  args.push_back(a.string());
  // argv holds pointers into the strings of args, so args must be complete before this loop and
  // outlive the spawn. The closing null marks the end of the list.
  std::vector<char*> argv;
  for (auto& s : args) argv.push_back(s.data());
  argv.push_back(nullptr);
  pid_t pid;
  // posix_spawnp returns the error number itself, 0 on success. The ASSERT macros return from the
  // function without a value, so this helper has to stay void.
  ASSERT_EQ(posix_spawnp(&pid, "ffmpeg", nullptr, nullptr, argv.data(), environ), 0);
  int estado = 0;
  // Waiting here both collects the child and makes sure the output file is finished before the
  // caller reads it.
  ASSERT_EQ(waitpid(pid, &estado, 0), pid);
  ASSERT_TRUE(WIFEXITED(estado) && WEXITSTATUS(estado) == 0) << "ffmpeg falló con " << a;
}

// The CRC-32 that PNG chunks carry, one bit at a time from the lowest. 0 - (c & 1) is all ones
// when the low bit is set and zero otherwise, so the polynomial is mixed in without a branch. No
// bytes at all give 0.
std::uint32_t crc32(const std::uint8_t* p, std::size_t n) {
  std::uint32_t c = 0xFFFFFFFFu;
  for (std::size_t i = 0; i < n; ++i) {
    c ^= p[i];
    for (int k = 0; k < 8; ++k) c = (c >> 1) ^ (0xEDB88320u & (0u - (c & 1u)));
  }
  return ~c;
}

// Writes the highest byte first, as PNG stores its integers: 100000 is 0x000186A0 and becomes 00
// 01 86 A0.
void poner_be32(std::uint8_t* p, std::uint32_t v) {
  p[0] = static_cast<std::uint8_t>(v >> 24), p[1] = static_cast<std::uint8_t>(v >> 16);
  p[2] = static_cast<std::uint8_t>(v >> 8), p[3] = static_cast<std::uint8_t>(v);
}

// The largest difference of a channel, alpha included. The subtraction is done in int, so 0
// against 255 counts as 255 and does not wrap.
int dif(Color a, Color b) {
  return std::max({std::abs(a.r - b.r), std::abs(a.g - b.g), std::abs(a.b - b.b), std::abs(a.a - b.a)});
}

TEST(Color, Hexadecimal) {
  EXPECT_EQ(imagen::color_hex("#FF8000"), (Color{255, 128, 0, 255}));
  EXPECT_EQ(imagen::color_hex("#ff8000"), (Color{255, 128, 0, 255}));
  // The short form doubles each digit: 8 becomes 0x88, which is 136.
  EXPECT_EQ(imagen::color_hex("#f80"), (Color{255, 136, 0, 255}));
  for (const char* malo : {"", "#", "FF8000", "#FF800", "#GG0000", "#FF80001"})
    EXPECT_FALSE(imagen::color_hex(malo)) << malo;
}

TEST(Imagen, TamanoYDatosCoinciden) {
  // 2 × 2 pixels of 4 bytes need 16 bytes, so 15 are refused.
  EXPECT_THROW(Imagen(2, 2, std::vector<std::uint8_t>(15)), imagen::Error);
  Imagen a(3, 2, Color{1, 2, 3, 4});
  EXPECT_EQ(a.bytes(), 24u);
  EXPECT_EQ(a.pixel(2, 1), (Color{1, 2, 3, 4}));
  EXPECT_THROW(a.pixel(3, 0), imagen::Error);
  Imagen b = std::move(a);
  EXPECT_EQ(b.ancho(), 3);
  // soltar is called on an rvalue: it gives up the picture's buffer, here 3 × 2 × 4 = 24 bytes, so
  // b is not used afterwards.
  auto bytes = std::move(b).soltar();
  EXPECT_EQ(bytes.size(), 24u);
}

// A fill reaches every pixel whatever the count (it is laid down in doubling copies), and a
// second fill, transparent black too, replaces the first everywhere.
TEST(Imagen, RellenoLlegaACadaPixel) {
  const Color azul{10, 20, 200, 255}, nada{0, 0, 0, 0};
  const auto todos = [](const Imagen& im, Color c) {
    for (int y = 0; y < im.alto(); ++y)
      for (int x = 0; x < im.ancho(); ++x)
        if (im.pixel(x, y) != c) return false;
    return true;
  };
  // 15, 7 and 2112 pixels are not powers of two, so the last doubling step has to stop short. 0 ×
  // 0 has no pixel to check and only shows that an empty fill is accepted.
  for (const auto& [w, h] : {std::pair{0, 0}, {1, 1}, {3, 5}, {7, 1}, {64, 33}}) {
    SCOPED_TRACE(std::to_string(w) + "×" + std::to_string(h));
    EXPECT_TRUE(todos(Imagen(w, h), nada));
    Imagen im(w, h, azul);
    EXPECT_TRUE(todos(im, azul));
    im.rellenar(nada);
    EXPECT_TRUE(todos(im, nada));
  }
}

TEST(Codecs, IdaYVueltaSinPerdida) {
  // This size holds two fully transparent pixels, (0, 0) and (18, 10), which the comparison below
  // leaves out.
  const Imagen img = patron(23, 17);
  struct Caso {
    const char* nombre;
    std::function<std::vector<std::uint8_t>(const Imagen&)> codificar;
  };
  for (const Caso& c : {Caso{"png", [](const Imagen& i) { return imagen::codificar_png(i); }},
                        Caso{"webp", [](const Imagen& i) { return imagen::codificar_webp(i, 90, true); }}}) {
    SCOPED_TRACE(c.nombre);
    const auto bytes = c.codificar(img);
    const Imagen de = imagen::decodificar(bytes);
    ASSERT_EQ(de.ancho(), 23);
    ASSERT_EQ(de.alto(), 17);
    // Lossless WebP may change the colour of fully transparent pixels; nothing else.
    for (int y = 0; y < 17; ++y)
      for (int x = 0; x < 23; ++x)
        if (img.pixel(x, y).a != 0) {
          ASSERT_EQ(de.pixel(x, y), img.pixel(x, y)) << x << "," << y;
        }
  }
}

TEST(Codecs, WebpConPerdidaConservaAlfa) {
  Imagen img(32, 32, Color{200, 40, 40, 255});
  for (int y = 0; y < 32; ++y)
    for (int x = 16; x < 32; ++x) img.poner(x, y, Color{0, 0, 0, 0});
  const Imagen de = imagen::decodificar(imagen::codificar_webp(img, 80));
  // (4, 4) and (28, 28) lie well away from the edge at x = 16, where lossy coding may mix the two
  // halves. Colour gets some tolerance, but alpha must come back exactly 0.
  EXPECT_LE(dif(de.pixel(4, 4), img.pixel(4, 4)), 12);
  EXPECT_EQ(de.pixel(28, 28).a, 0);
}

TEST(Codecs, JpegYGifHechosPorOtro) {
  CarpetaTemporal t;
  // Pure colours survive ffmpeg's fixed GIF palette.
  Imagen img(40, 20, Color{255, 0, 0, 255});
  for (int y = 0; y < 20; ++y)
    for (int x = 20; x < 40; ++x) img.poner(x, y, Color{0, 0, 255, 255});
  imagen::guardar_png(img, t / "origen.png");
  for (const char* nombre : {"a.jpg", "a.gif", "a.webp"}) {
    SCOPED_TRACE(nombre);
    convertir(t / "origen.png", t / nombre);
    const Imagen de = imagen::leer(t / nombre);
    ASSERT_EQ(de.ancho(), 40);
    ASSERT_EQ(de.alto(), 20);
    // Both samples are 15 pixels from the colour change at x = 20, clear of JPEG's ringing and
    // shared chroma; the tolerance covers what remains.
    EXPECT_LE(dif(de.pixel(5, 10), img.pixel(5, 10)), 24);
    EXPECT_LE(dif(de.pixel(35, 10), img.pixel(35, 10)), 24);
    const auto bytes = leer_bytes(t / nombre);
    EXPECT_EQ(imagen::decodificar(bytes), de);
    // A file cut to two thirds still has a good header, so the decoder has to report the missing
    // data and not return a half-filled picture.
    EXPECT_THROW(imagen::decodificar(std::span(bytes).first(bytes.size() * 2 / 3)), imagen::Error);
  }
  // Grey and 16-bit PNGs come out as 8-bit RGBA too.
  for (const char* formato : {"gray", "ya8", "rgb48be", "rgba64be"}) {
    SCOPED_TRACE(formato);
    convertir(t / "origen.png", t / (std::string(formato) + ".png"), formato);
    const Imagen de = imagen::leer(t / (std::string(formato) + ".png"));
    ASSERT_EQ(de.ancho(), 40);
    // Of the four formats only the colour ones begin with r. Grey ones lose the hue, so for them
    // only equal channels can be asked for; the colour ones must give back the exact pixels.
    const bool gris = formato[0] != 'r';
    const Color izq = de.pixel(5, 10), der = de.pixel(35, 10);
    EXPECT_EQ(izq.a, 255);
    if (gris) {
      EXPECT_EQ(izq.r, izq.g);
      EXPECT_EQ(izq.g, izq.b);
    } else {
      EXPECT_EQ(izq, img.pixel(5, 10));
      EXPECT_EQ(der, img.pixel(35, 10));
    }
  }
  EXPECT_EQ(imagen::leer_cabecera(leer_bytes(t / "a.jpg")).formato, imagen::Formato::jpeg);
  EXPECT_EQ(imagen::leer_cabecera(leer_bytes(t / "a.gif")).formato, imagen::Formato::gif);
}

TEST(Codecs, GuardarEsAtomicoYReemplaza) {
  CarpetaTemporal t;
  const fs::path destino = t / "x.png";
  imagen::guardar_png(Imagen(2, 2, Color{1, 1, 1, 255}), destino);
  imagen::guardar_webp(patron(5, 5), t / "x.webp", 90, true);
  // Saving over an existing file of another size: reading back 4 × 3 shows that nothing of the
  // first 2 × 2 picture remains.
  imagen::guardar_png(patron(4, 3), destino);
  EXPECT_EQ(imagen::leer(destino), patron(4, 3));
  int archivos = 0;
  for ([[maybe_unused]] auto& e : fs::directory_iterator(t / "")) ++archivos;
  EXPECT_EQ(archivos, 2);  // no temporary left behind
}

TEST(Codecs, DatosQueNoSonImagenOEstanDanados) {
  const auto png = imagen::codificar_png(patron(30, 30));
  std::vector<std::vector<std::uint8_t>> malos = {
      {},
      {'h', 'o', 'l', 'a'},
      // An SVG is a picture libvips could read, but not one we accept from outside.
      {'<', 's', 'v', 'g', ' ', 'x', '/', '>'},
      std::vector<std::uint8_t>(png.begin(), png.begin() + static_cast<long>(png.size() / 2)),
  };
  // The inputs are no bytes, plain text, an SVG and half a PNG; each must end in the same
  // exception type.
  for (const auto& m : malos) EXPECT_THROW(imagen::decodificar(m), imagen::Error) << m.size();
  EXPECT_THROW(imagen::leer("/no/existe.png"), imagen::Error);
}

TEST(Codecs, TopeDePixelesAntesDeDecodificar) {
  // A header announcing 100000 × 100000 over the data of an 8 × 8 picture: if the decoder
  // ran, it would fail for the missing data; the refusal must come from the size alone.
  const auto png = imagen::codificar_png(patron(8, 8));
  auto cabecera = png;
  // In a PNG the width is at byte 16 and the height at byte 20. The header's checksum is at byte
  // 29 and covers the 17 bytes from 12: the 4 of the chunk's name and its 13 of data. It is
  // computed last because it covers both new sizes; with the old one the header could be refused
  // for its checksum and not for its size.
  poner_be32(&cabecera[16], 100000);
  poner_be32(&cabecera[20], 100000);
  poner_be32(&cabecera[29], crc32(&cabecera[12], 17));
  const auto c = imagen::leer_cabecera(cabecera);
  EXPECT_EQ(c.ancho, 100000);
  EXPECT_EQ(c.alto, 100000);
  try {
    imagen::decodificar(cabecera);
    FAIL() << "se decodificó una imagen sobre el tope";
  } catch (const imagen::Error& e) {
    EXPECT_NE(std::string(e.what()).find("demasiado grande"), std::string::npos) << e.what();
  }
  // The cap is inclusive and applies to complete pictures as well.
  EXPECT_NO_THROW(imagen::decodificar(png, 64));
  // 8 × 8 is 64 pixels: a cap of 64 lets it through and 63 does not.
  EXPECT_THROW(imagen::decodificar(png, 63), imagen::Error);
}

TEST(Componer, ReglaOverEnPixelesConocidos) {
  struct Caso {
    Color abajo, arriba, esperado;
  };
  // In the half-transparent case alpha is 0.752, or 192; red's share is 0.502 / 0.752, giving 170,
  // and blue keeps the other 85. In the last case the lower pixel has alpha 0, so its colour must
  // not show in the result.
  const Caso casos[] = {
      {{0, 0, 255, 255}, {255, 0, 0, 255}, {255, 0, 0, 255}},
      {{0, 0, 255, 255}, {255, 0, 0, 0}, {0, 0, 255, 255}},
      {{0, 0, 255, 255}, {255, 0, 0, 128}, {128, 0, 127, 255}},
      // Both half transparent: alpha 0.502 + 0.502 × 0.498; colours weighted by their share.
      {{0, 0, 255, 128}, {255, 0, 0, 128}, {170, 0, 85, 192}},
      {{10, 200, 30, 0}, {90, 60, 250, 64}, {90, 60, 250, 64}},
  };
  for (const Caso& c : casos) {
    Imagen abajo(3, 3, c.abajo);
    imagen::componer(abajo, Imagen(1, 1, c.arriba), 1, 1);
    EXPECT_LE(dif(abajo.pixel(1, 1), c.esperado), 1)
        << int(abajo.pixel(1, 1).r) << " " << int(abajo.pixel(1, 1).g) << " " << int(abajo.pixel(1, 1).b) << " "
        << int(abajo.pixel(1, 1).a);
    EXPECT_EQ(abajo.pixel(0, 0), c.abajo);  // untouched outside the laid picture
    EXPECT_EQ(abajo.pixel(2, 2), c.abajo);
  }
}

TEST(Componer, DesplazamientoYRecorteEnLosBordes) {
  Imagen abajo(4, 4, Color{0, 0, 0, 255});
  const Imagen arriba(3, 3, Color{255, 255, 255, 255});
  // The upper picture covers x from -1 to 1 and y from 2 to 4, so only columns 0 and 1 of rows 2
  // and 3 fall inside.
  imagen::componer(abajo, arriba, -1, 2);  // only its lower-right 2 × 2 lands... partly
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 4; ++x)
      EXPECT_EQ(abajo.pixel(x, y).r, (x < 2 && y >= 2) ? 255 : 0) << x << "," << y;
  imagen::componer(abajo, arriba, 10, 10);  // wholly outside: nothing
  EXPECT_EQ(abajo.pixel(3, 3).r, 0);
}

TEST(Escalar, TamanoExacto) {
  const Imagen img = patron(37, 23);
  // Covers a single pixel, the unchanged size, one pixel less, and pairs such as 100 × 7 that
  // enlarge one axis while reducing the other.
  const std::pair<int, int> tamanos[] = {{1, 1}, {10, 6}, {37, 23}, {100, 7}, {3, 90}, {150, 225}, {36, 22}};
  for (auto [w, h] : tamanos) {
    const Imagen r = imagen::escalar(img, w, h);
    EXPECT_EQ(r.ancho(), w);
    EXPECT_EQ(r.alto(), h);
  }
  // Small pictures to every small size: no "shrunk to nothing" on the way.
  for (int w0 = 1; w0 <= 7; ++w0)
    for (int w = 1; w <= 9; ++w) {
      const Imagen r = imagen::escalar(patron(w0, 3), w, 2);
      ASSERT_EQ(r.ancho(), w) << w0;
      ASSERT_EQ(r.alto(), 2) << w0;
    }
  // A side of zero and a source without pixels are errors; neither yields an empty picture.
  EXPECT_THROW(imagen::escalar(img, 0, 5), imagen::Error);
  EXPECT_THROW(imagen::escalar(Imagen(), 5, 5), imagen::Error);
}

TEST(Escalar, ColorPlanoQuedaPlanoYTransparenteNoTine) {
  const Imagen plano(50, 40, Color{10, 120, 250, 77});
  for (auto [w, h] : {std::pair{13, 9}, std::pair{120, 97}}) {
    const Imagen r = imagen::escalar(plano, w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) ASSERT_LE(dif(r.pixel(x, y), plano.pixel(0, 0)), 1) << x << "," << y;
  }
  // Opaque red beside fully transparent green: the green must not bleed into the edge.
  Imagen img(40, 40, Color{255, 0, 0, 255});
  // Straight averaging of the channels would bring green into the edge pixels. Weighting colour by
  // alpha prevents it, and the loop below checks this for a reduction and an enlargement. Pixels
  // left with alpha 0 are skipped, since their colour is not seen.
  for (int y = 0; y < 40; ++y)
    for (int x = 20; x < 40; ++x) img.poner(x, y, Color{0, 255, 0, 0});
  for (auto [w, h] : {std::pair{15, 15}, std::pair{70, 70}}) {
    const Imagen r = imagen::escalar(img, w, h);
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x)
        if (r.pixel(x, y).a > 0) {
          ASSERT_LE(r.pixel(x, y).g, 1) << x << "," << y;
        }
  }
}

// Centre of brightness along the axis, in edge coordinates.
double centroide(const Imagen& img, bool vertical) {
  // Reads red alone, enough for a grey picture, along the middle row or column. Pixels 50 and 51
  // lit alike give (50.5 + 51.5) / 2 = 51. An entirely black line would divide by zero, so the
  // band must fall inside the box.
  double suma = 0, peso = 0;
  const int n = vertical ? img.alto() : img.ancho();
  for (int i = 0; i < n; ++i) {
    const Color c = vertical ? img.pixel(img.ancho() / 2, i) : img.pixel(i, img.alto() / 2);
    suma += c.r * (i + 0.5);
    peso += c.r;
  }
  return suma / peso;
}

TEST(Escalar, RegionFraccionariaCaeDondeDebe) {
  // A white band over source pixels 50 and 51 ([50, 52) in edge coordinates) on black.
  auto banda = [](bool vertical) {
    Imagen img(100, 100, Color{0, 0, 0, 255});
    for (int i = 0; i < 100; ++i)
      for (int j = 50; j < 52; ++j) img.poner(vertical ? i : j, vertical ? j : i, Color{255, 255, 255, 255});
    return img;
  };
  struct Caso {
    double a0, a1;  // box along the axis across the band
    int n;          // output pixels along it
  };
  const Caso casos[] = {
      {40.5, 60.5, 20},   // same scale, half-pixel offset
      {30.5, 70.5, 20},   // halved
      {45.25, 55.25, 40}, // enlarged 4 times
      {20.3, 80.3, 12},   // reduced 5 times
      {0, 100, 33},
  };
  for (bool vertical : {false, true}) {
    const Imagen img = banda(vertical);
    for (const Caso& c : casos) {
      SCOPED_TRACE(testing::Message() << (vertical ? "v " : "h ") << c.a0 << "-" << c.a1 << " → " << c.n);
      // The box is given as left, top, right, bottom and then the output size, so the vertical
      // case swaps each pair. The other axis has a fixed box, 10 to 90, away from the borders.
      const Imagen r = vertical ? imagen::recortar_escalar(img, 10, c.a0, 90, c.a1, 16, c.n)
                                : imagen::recortar_escalar(img, c.a0, 10, c.a1, 90, c.n, 16);
      // Source pixels per output pixel. The band's centre is at 51, so the box 30.5 to 70.5 over
      // 20 pixels has s = 2 and expects the centre at 20.5 / 2 = 10.25. Dropping the fraction of
      // the box would move it by 0.25, well over the tolerance.
      const double s = (c.a1 - c.a0) / c.n;
      EXPECT_NEAR(centroide(r, vertical), (51 - c.a0) / s, 0.08);
    }
  }
}

TEST(Escalar, CajaFueraDeLaImagen) {
  const Imagen img = patron(10, 10);
  // Refused in turn: a left edge below 0, a right edge past the width of 10, and a box of no
  // width.
  EXPECT_THROW(imagen::recortar_escalar(img, -0.5, 0, 5, 5, 4, 4), imagen::Error);
  EXPECT_THROW(imagen::recortar_escalar(img, 0, 0, 10.5, 5, 4, 4), imagen::Error);
  EXPECT_THROW(imagen::recortar_escalar(img, 5, 0, 5, 5, 4, 4), imagen::Error);
  // The box is 5 × 6 source pixels on whole coordinates and the output is 5 × 6 too, so nothing
  // may be resampled and the result equals a plain crop.
  EXPECT_EQ(imagen::recortar_escalar(img, 2, 3, 7, 9, 5, 6), imagen::recortar(img, 2, 3, 5, 6));
}

TEST(Escalar, CubrirYCaber) {
  // Red | blue (middle half) | red: a square cover keeps only the blue middle.
  Imagen img(200, 100, Color{255, 0, 0, 255});
  for (int y = 0; y < 100; ++y)
    for (int x = 50; x < 150; ++x) img.poner(x, y, Color{0, 0, 255, 255});
  // A square cover of 200 × 100 takes the middle 100 × 100, x from 50 to 150, which is exactly the
  // blue part.
  const Imagen c = imagen::cubrir(img, 30, 30);
  ASSERT_EQ(c.ancho(), 30);
  ASSERT_EQ(c.alto(), 30);
  // The kernel reaches past the box, so the edge columns may see red.
  for (int x = 3; x < 27; ++x) EXPECT_LE(dif(c.pixel(x, 15), Color{0, 0, 255, 255}), 4) << x;

  // The tighter side decides: 50 / 200 is less than 50 / 100, so both sides are divided by 4. A
  // box larger than the picture does not enlarge it.
  const Imagen f = imagen::reducir_para_caber(img, 50, 50);
  EXPECT_EQ(f.ancho(), 50);
  EXPECT_EQ(f.alto(), 25);
  const Imagen igual = imagen::reducir_para_caber(img, 500, 500);
  EXPECT_EQ(igual, img);
}

TEST(Recortar, FueraDeLaImagenQuedaTransparente) {
  const Imagen img = patron(6, 5);
  // Output (x, y) comes from source (x + 4, y - 1). So (0, 1) is source (4, 0), while (0, 0) falls
  // above the picture and (2, 1) to the right of its last column, 5.
  const Imagen r = imagen::recortar(img, 4, -1, 4, 3);
  ASSERT_EQ(r.ancho(), 4);
  ASSERT_EQ(r.alto(), 3);
  EXPECT_EQ(r.pixel(0, 1), img.pixel(4, 0));
  EXPECT_EQ(r.pixel(1, 2), img.pixel(5, 1));
  EXPECT_EQ(r.pixel(0, 0), (Color{0, 0, 0, 0}));
  EXPECT_EQ(r.pixel(2, 1), (Color{0, 0, 0, 0}));
  EXPECT_EQ(imagen::recortar(img, 50, 50, 2, 2), Imagen(2, 2));
}

TEST(Desenfocar, ReparteSinTenirNiMoverse) {
  Imagen img(21, 21, Color{0, 0, 0, 0});
  img.poner(10, 10, Color{255, 255, 255, 255});
  const Imagen r = imagen::desenfocar(img, 2.0);
  EXPECT_LT(r.pixel(10, 10).a, 255);
  EXPECT_GT(r.pixel(12, 10).a, 0);
  // Equal alpha two pixels to either side shows that the blur does not shift the picture.
  EXPECT_EQ(r.pixel(12, 10).a, r.pixel(8, 10).a);
  EXPECT_EQ(r.pixel(10, 12).a, r.pixel(10, 8).a);
  for (int y = 0; y < 21; ++y)
    for (int x = 0; x < 21; ++x)
      if (r.pixel(x, y).a > 8) {
        ASSERT_GE(r.pixel(x, y).r, 250) << x << "," << y;
      }
  EXPECT_EQ(imagen::desenfocar(img, 0), img);
}

TEST(Premultiplicar, IdaYVuelta) {
  Imagen img(3, 1);
  img.poner(0, 0, Color{255, 128, 0, 128});
  img.poner(1, 0, Color{90, 90, 90, 0});
  img.poner(2, 0, Color{12, 34, 56, 255});
  const Imagen p = imagen::premultiplicar(img);
  // Each colour is multiplied by alpha / 255: 128 × 128 / 255 is 64.25, stored as 64. With alpha 0
  // the colour is lost.
  EXPECT_EQ(p.pixel(0, 0), (Color{128, 64, 0, 128}));
  EXPECT_EQ(p.pixel(1, 0), (Color{0, 0, 0, 0}));
  EXPECT_EQ(p.pixel(2, 0), img.pixel(2, 0));
  const Imagen v = imagen::despremultiplicar(p);
  // 64 × 255 / 128 is 127.5, so the way back may miss 128 by one. The opaque pixel returns
  // exactly, and the clear one is not compared because its 90s cannot be recovered.
  EXPECT_LE(dif(v.pixel(0, 0), img.pixel(0, 0)), 1);
  EXPECT_EQ(v.pixel(2, 0), img.pixel(2, 0));
}

}  // namespace
