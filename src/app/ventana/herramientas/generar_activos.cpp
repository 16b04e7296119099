// Draws the program's logo and window icon and synthesises the navigation click. Run by the
// CMake target "activos_app" with the assets folder as its argument; the results are kept in
// the repository.
#include "imagen/imagen.h"
#include "imagen/lienzo.h"

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <numbers>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

const imagen::Color ROJO{0xC2, 0x3B, 0x4E, 255};
const imagen::Color ROJO_CLARO{0xD4, 0x50, 0x5F, 255};
const imagen::Color FONDO{0x0B, 0x13, 0x22, 255};
const imagen::Color PANTALLA{0x18, 0x2A, 0x48, 255};
const imagen::Color BLANCO{0xEC, 0xF0, 0xF8, 255};

// A television in the accent colour with a play sign on its screen, in a square of `lado`.
imagen::Imagen marca(int lado) {
  imagen::Imagen img(lado, lado);
  {
    imagen::Lienzo l(img);
    const double u = lado / 64.0;  // drawn on a 64-unit grid
    // Antennas.
    l.linea({{32 * u, 14 * u}, {22 * u, 4 * u}}, ROJO, 3 * u);
    l.linea({{32 * u, 14 * u}, {42 * u, 4 * u}}, ROJO, 3 * u);
    l.elipse(19.5 * u, 1.5 * u, 24.5 * u, 6.5 * u, imagen::relleno(ROJO_CLARO));
    l.elipse(39.5 * u, 1.5 * u, 44.5 * u, 6.5 * u, imagen::relleno(ROJO_CLARO));
    // Body, screen and play sign.
    l.rect_redondeado(3 * u, 13 * u, 61 * u, 57 * u, 10 * u, imagen::relleno(ROJO));
    l.rect_redondeado(8 * u, 18 * u, 56 * u, 52 * u, 6 * u, imagen::relleno(FONDO));
    l.rect_redondeado(10 * u, 20 * u, 54 * u, 50 * u, 5 * u, imagen::relleno(PANTALLA));
    l.poligono({{26 * u, 25 * u}, {43 * u, 35 * u}, {26 * u, 45 * u}}, imagen::relleno(BLANCO));
    // Feet.
    l.rect_redondeado(14 * u, 57 * u, 22 * u, 62 * u, 2 * u, imagen::relleno(ROJO));
    l.rect_redondeado(42 * u, 57 * u, 50 * u, 62 * u, 2 * u, imagen::relleno(ROJO));
    l.terminar();
  }
  return img;
}

void escribir_le(std::ofstream& f, std::uint32_t v, int bytes) {
  for (int i = 0; i < bytes; ++i) f.put(static_cast<char>((v >> (8 * i)) & 0xFF));
}

// A soft click: a short tone that falls in pitch and fades fast, with a gentle attack.
void click(const fs::path& archivo) {
  constexpr int frecuencia = 44100;
  constexpr double duracion = 0.045;
  const int n = static_cast<int>(frecuencia * duracion);
  std::vector<std::int16_t> muestras(static_cast<std::size_t>(n));
  double fase = 0;
  for (int i = 0; i < n; ++i) {
    double t = static_cast<double>(i) / frecuencia;
    double tono = 1500.0 - 500.0 * (t / duracion);
    fase += 2 * std::numbers::pi * tono / frecuencia;
    double ataque = std::min(1.0, t / 0.002);
    double caida = std::exp(-t / 0.009);
    double v = 0.35 * ataque * caida * std::sin(fase);
    muestras[static_cast<std::size_t>(i)] = static_cast<std::int16_t>(std::lround(v * 32767));
  }
  std::ofstream f(archivo, std::ios::binary | std::ios::trunc);
  const std::uint32_t datos = static_cast<std::uint32_t>(muestras.size() * 2);
  f.write("RIFF", 4);
  escribir_le(f, 36 + datos, 4);
  f.write("WAVEfmt ", 8);
  escribir_le(f, 16, 4);                  // fmt chunk size
  escribir_le(f, 1, 2);                   // PCM
  escribir_le(f, 1, 2);                   // mono
  escribir_le(f, frecuencia, 4);
  escribir_le(f, frecuencia * 2, 4);      // bytes per second
  escribir_le(f, 2, 2);                   // block align
  escribir_le(f, 16, 2);                  // bits per sample
  f.write("data", 4);
  escribir_le(f, datos, 4);
  for (auto m : muestras) escribir_le(f, static_cast<std::uint16_t>(m), 2);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "uso: %s <carpeta assets>\n", argv[0]);
    return 2;
  }
  fs::path assets = argv[1];
  fs::create_directories(assets / "sonidos");
  imagen::guardar_png(marca(384), assets / "logo.png");
  imagen::guardar_png(marca(256), assets / "logo_icono.png");
  click(assets / "sonidos" / "nav_ok.wav");
  return 0;
}
