// The first window's pictures, made without the picture engine, against the engine's own.
#include "imagen/imagen.h"
#include "imagen/sin_motor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>
#include <vector>

#include <unistd.h>

namespace {

using imagen::Color;
using imagen::Imagen;

// Smooth colours over a picture whose alpha runs from clear to opaque, with an opaque band.
Imagen degradado(int w, int h) {
  Imagen img(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x)
      img.poner(x, y, Color{static_cast<std::uint8_t>(x * 255 / (w - 1)), static_cast<std::uint8_t>(y * 255 / (h - 1)),
                            static_cast<std::uint8_t>(255 - x * 255 / (w - 1)),
                            static_cast<std::uint8_t>(y < h / 3 ? 255 : x * 255 / (w - 1))});
  return img;
}

// The largest difference of a channel between two pictures of one size, over the pixels whose
// alpha is at least alfa_min in a (colour means little where a pixel is nearly clear).
int diferencia(const Imagen& a, const Imagen& b, int alfa_min = 0) {
  int peor = 0;
  for (int y = 0; y < a.alto(); ++y)
    for (int x = 0; x < a.ancho(); ++x) {
      const Color p = a.pixel(x, y), q = b.pixel(x, y);
      peor = std::max(peor, std::abs(p.a - q.a));
      if (p.a < alfa_min) continue;
      peor = std::max({peor, std::abs(p.r - q.r), std::abs(p.g - q.g), std::abs(p.b - q.b)});
    }
  return peor;
}

TEST(SinMotor, PngLeidoComoLoLeeElMotor) {
  const Imagen img = degradado(37, 23);
  const auto png = imagen::codificar_png(img);
  const Imagen leida = imagen::decodificar_png_sin_motor(png);
  ASSERT_EQ(leida.ancho(), 37);
  ASSERT_EQ(leida.alto(), 23);
  // Opaque pixels come back exactly; the others lose what premultiplying in 8 bits loses.
  for (int y = 0; y < 23 / 3; ++y)
    for (int x = 0; x < 37; ++x) ASSERT_EQ(leida.pixel(x, y), img.pixel(x, y)) << x << "," << y;
  EXPECT_LE(diferencia(leida, img, 64), 2);
  // A picture with no alpha channel reads opaque.
  Imagen opaca = degradado(9, 5);
  for (std::size_t i = 3; i < opaca.bytes(); i += 4) opaca.datos()[i] = 255;
  EXPECT_EQ(imagen::decodificar_png_sin_motor(imagen::codificar_png(opaca)), opaca);
}

TEST(SinMotor, EscalarComoElMotor) {
  const Imagen img = degradado(384, 384);
  struct Caso {
    int ancho, alto, tolerancia;
  };
  // The splash's and the icon's sizes, a large reduction and an enlargement (the splash of a
  // large scale), where the engine's bicubic parts more from Lanczos at the sharp alpha edge.
  for (const Caso c : {Caso{260, 260, 6}, Caso{64, 64, 6}, Caso{16, 16, 6}, Caso{100, 40, 6}, Caso{500, 450, 16}}) {
    const Imagen propia = imagen::escalar_sin_motor(img, c.ancho, c.alto);
    const Imagen motor = imagen::escalar(img, c.ancho, c.alto);
    ASSERT_EQ(propia.ancho(), c.ancho);
    ASSERT_EQ(propia.alto(), c.alto);
    EXPECT_LE(diferencia(propia, motor, 128), c.tolerancia) << c.ancho << "×" << c.alto;
  }
  // A flat colour stays flat, and clear pixels lend it nothing.
  Imagen plano(50, 50, Color{200, 40, 90, 255});
  for (int x = 25; x < 50; ++x)
    for (int y = 0; y < 50; ++y) plano.poner(x, y, Color{0, 255, 0, 0});
  const Imagen chico = imagen::escalar_sin_motor(plano, 13, 7);
  for (int y = 0; y < 7; ++y)
    for (int x = 0; x < 13; ++x) {
      const Color p = chico.pixel(x, y);
      if (p.a > 8) {
        EXPECT_EQ((Color{p.r, p.g, p.b, 255}), (Color{200, 40, 90, 255})) << x << "," << y;
      }
    }
  EXPECT_EQ(imagen::escalar_sin_motor(img, 384, 384), img);
}

TEST(SinMotor, LoQueNoEsUnPngEnteroSeRechaza) {
  const auto png = imagen::codificar_png(degradado(20, 20));
  auto con = [&](std::size_t desde, std::vector<std::uint8_t> trozo) {
    auto b = png;
    std::copy(trozo.begin(), trozo.end(), b.begin() + static_cast<std::ptrdiff_t>(desde));
    return b;
  };
  auto danado = png;
  for (std::size_t i = 60; i < danado.size() - 20; ++i) danado[i] ^= 0x5A;
  struct Caso {
    const char* nombre;
    std::vector<std::uint8_t> bytes;
  };
  const Caso casos[] = {
      {"vacío", {}},
      {"otro formato", {0xFF, 0xD8, 0xFF, 0xE0, 0, 0x10}},
      {"solo la firma", {png.begin(), png.begin() + 8}},
      {"cortado", {png.begin(), png.begin() + static_cast<std::ptrdiff_t>(png.size() / 2)}},
      {"dañado", danado},
      // 40,000 × 40,000 in the header: refused before any pixel.
      {"demasiado grande", con(16, {0, 0, 0x9C, 0x40, 0, 0, 0x9C, 0x40})},
  };
  for (const auto& c : casos) EXPECT_THROW(imagen::decodificar_png_sin_motor(c.bytes), imagen::Error) << c.nombre;
  EXPECT_THROW(imagen::escalar_sin_motor(Imagen(), 4, 4), imagen::Error);
  EXPECT_THROW(imagen::escalar_sin_motor(degradado(4, 4), 0, 4), imagen::Error);
  EXPECT_THROW(imagen::leer_png_sin_motor("/nonexistent/logo.png"), imagen::Error);
}

// Pictures go through the engine's module: the program itself does not load libvips. Its start,
// on whichever thread asks first, leaves the environment as it was: other threads read it
// meanwhile (each test runs in a process of its own, so the engine starts here).
TEST(SinMotor, LasImagenesPasanPorElModuloDelMotor) {
  std::vector<const char*> antes;
  for (char** e = environ; *e; ++e) antes.push_back(*e);
  char** const lista = environ;
  imagen::decodificar(imagen::codificar_png(degradado(4, 4)));
  EXPECT_EQ(environ, lista) << "a variable was added";
  std::vector<const char*> despues;
  for (char** e = environ; *e; ++e) despues.push_back(*e);
  EXPECT_EQ(despues, antes) << "a variable was written";
  std::ifstream f("/proc/self/maps");
  const std::string mapas((std::istreambuf_iterator<char>(f)), std::istreambuf_iterator<char>());
  EXPECT_NE(mapas.find("/libkuvo_imagen_vips.so"), std::string::npos);
  EXPECT_NE(mapas.find("/libvips.so"), std::string::npos);
}

}  // namespace
