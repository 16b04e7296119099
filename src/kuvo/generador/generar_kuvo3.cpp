// Draws the mascot Kuvo for its passes across the video: twelve trotting frames
// "kuvo3_trota_<i>.png" and eight seated ones "kuvo3_sienta_<i>.png", 240 × 200 pixels with
// transparency, into the assets folder given. The trot is one full leg cycle over the twelve
// frames, drawn so that the feet on the ground cover 96 pixels in it: that is the stride the
// pass moves the strip by, so the paws do not slide. Seated, the tail swings and the eyes
// blink once.
//
//   generar_kuvo3 <assets folder>
#include "imagen/imagen.h"
#include "imagen/lienzo.h"

#include <vips/vips8>

#include <cmath>
#include <cstdio>
#include <filesystem>
#include <numbers>
#include <string>

namespace fs = std::filesystem;
using imagen::Color;
using imagen::Imagen;
using imagen::Lienzo;
using imagen::Punto;

namespace {

constexpr int ANCHO = 240, ALTO = 200;
constexpr double ZANCADA = 96;  // ground covered by one cycle of 12 frames
constexpr double SUELO = 194;

constexpr Color PELO{0xF2, 0xA5, 0x41, 255};
constexpr Color MARCA{0xC9, 0x73, 0x1E, 255};
constexpr Color TINTA{0x3A, 0x24, 0x12, 255};
constexpr Color PANZA{0xFB, 0xE3, 0xC0, 255};
constexpr Color OJO{0x3F, 0xA3, 0x4D, 255};
constexpr Color ROSA{0xF2, 0xA7, 0xB5, 255};
constexpr Color NEGRO{0x1A, 0x14, 0x12, 255};

imagen::Estilo pelo() { return {PELO, TINTA, 3}; }

// A leg from the hip to the paw, as a thick line with a round paw.
void pata(Lienzo& l, Punto cadera, Punto pie, Color c) {
  l.linea({cadera, pie}, TINTA, 17);
  l.linea({cadera, pie}, c, 12);
  l.elipse(pie.x - 9, pie.y - 6, pie.x + 9, pie.y + 4, {c, TINTA, 2.5});
}

// A paw's place at phase f (0..1) of the cycle: on the ground for the first 60 %, moving
// back at the ground speed; then lifted and carried forward.
Punto pie_en(double cadera_x, double f) {
  const double apoyo = 0.6;
  const double paso = ZANCADA;
  if (f < apoyo) {
    // Walking left, a planted paw drifts back (right) under the body.
    return {cadera_x - paso * (0.5 * apoyo - f), SUELO - 4};
  }
  const double g = (f - apoyo) / (1 - apoyo);
  const double x0 = cadera_x + paso * 0.5 * apoyo;
  const double x1 = cadera_x - paso * 0.5 * apoyo;
  return {x0 + (x1 - x0) * g, SUELO - 4 - 16 * std::sin(g * std::numbers::pi)};
}

void cabeza(Lienzo& l, double cx, double cy, bool ojos_cerrados, double giro) {
  for (int lado : {-1, 1}) {
    const double x = cx + lado * 20 + giro;
    l.poligono({{x - lado * 14, cy - 10}, {x + lado * 6, cy - 40}, {x + lado * 14, cy - 4}}, pelo());
    l.poligono({{x - lado * 6, cy - 12}, {x + lado * 5, cy - 30}, {x + lado * 9, cy - 8}}, imagen::relleno(ROSA));
  }
  l.elipse(cx - 34, cy - 28, cx + 34, cy + 28, pelo());
  for (int i = -1; i <= 1; ++i) l.linea({{cx + i * 9.0, cy - 27}, {cx + i * 7.0, cy - 14}}, MARCA, 4);
  l.elipse(cx - 18 + giro, cy + 2, cx + 18 + giro, cy + 24, imagen::relleno(PANZA));
  for (int lado : {-1, 1}) {
    const double ox = cx + lado * 14 + giro;
    if (ojos_cerrados) {
      l.linea({{ox - 7, cy - 2}, {ox, cy + 2}, {ox + 7, cy - 2}}, NEGRO, 3);
    } else {
      l.elipse(ox - 7, cy - 9, ox + 7, cy + 5, {OJO, NEGRO, 2});
      l.elipse(ox - 2.5, cy - 8, ox + 2.5, cy + 4, imagen::relleno(NEGRO));
      l.elipse(ox - 4, cy - 7, ox - 1, cy - 4, imagen::relleno({255, 255, 255, 255}));
    }
  }
  l.poligono({{cx - 5 + giro, cy + 8}, {cx + 5 + giro, cy + 8}, {cx + giro, cy + 13}}, imagen::relleno(ROSA));
  // A smile: two small curves from under the nose.
  for (int lado : {-1, 1})
    l.linea({{cx + giro, cy + 13}, {cx + lado * 3 + giro, cy + 17}, {cx + lado * 7 + giro, cy + 17}, {cx + lado * 9 + giro, cy + 14}},
            NEGRO, 2);
  for (int lado : {-1, 1})
    for (int k = 0; k < 2; ++k)
      l.linea({{cx + lado * 16 + giro, cy + 11.0 + k * 5}, {cx + lado * 38 + giro, cy + 8.0 + k * 9}}, TINTA, 1.5);
}

// Trotting to the left (the pass goes from right to left): the head leads on the left.
void trotar(Imagen& img, int i) {
  Lienzo l(img);
  const double f = i / 12.0;
  const double bote = 3 * std::sin(f * 4 * std::numbers::pi);
  const double cy = 120 + bote;
  const Color lejos{0xD9, 0x8E, 0x32, 255};
  // Far legs first (darker), opposite phases of the near ones: a trot moves diagonal pairs.
  pata(l, {78, cy + 10}, pie_en(78, std::fmod(f + 0.5, 1.0)), lejos);
  pata(l, {170, cy + 10}, pie_en(170, f), lejos);
  // Tail, swinging up behind.
  const double cola = 10 * std::sin(f * 2 * std::numbers::pi);
  l.linea({{190, cy - 5}, {212, cy - 30 + cola}, {222, cy - 62 + cola}}, TINTA, 15);
  l.linea({{190, cy - 5}, {212, cy - 30 + cola}, {222, cy - 62 + cola}}, PELO, 10);
  // Body.
  l.elipse(56, cy - 30, 200, cy + 28, pelo());
  l.elipse(80, cy + 2, 176, cy + 26, imagen::relleno(PANZA));
  for (int k = 0; k < 3; ++k) l.linea({{120.0 + k * 22, cy - 29}, {114.0 + k * 22, cy - 8}}, MARCA, 5);
  // Near legs.
  pata(l, {84, cy + 14}, pie_en(84, f), PELO);
  pata(l, {176, cy + 14}, pie_en(176, std::fmod(f + 0.5, 1.0)), PELO);
  cabeza(l, 52, cy - 38 - bote * 0.5, false, -4);
}

// Seated, facing the viewer: the tail swings round the paws; frame 5 blinks.
void sentar(Imagen& img, int i) {
  Lienzo l(img);
  const double f = i / 8.0;
  const double cx = 120;
  const double cola = 14 * std::sin(f * 2 * std::numbers::pi);
  l.linea({{cx + 40, SUELO - 10}, {cx + 78, SUELO - 22}, {cx + 92 + cola, SUELO - 60 - cola}}, TINTA, 15);
  l.linea({{cx + 40, SUELO - 10}, {cx + 78, SUELO - 22}, {cx + 92 + cola, SUELO - 60 - cola}}, PELO, 10);
  l.elipse(cx - 50, SUELO - 96, cx + 50, SUELO, pelo());
  l.elipse(cx - 28, SUELO - 84, cx + 28, SUELO - 8, imagen::relleno(PANZA));
  for (int lado : {-1, 1}) l.elipse(cx + lado * 20 - 13, SUELO - 16, cx + lado * 20 + 13, SUELO, {PELO, TINTA, 2.5});
  cabeza(l, cx, SUELO - 118, i == 5, 0);
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::fprintf(stderr, "uso: %s <carpeta assets>\n", argv[0]);
    return 2;
  }
  if (VIPS_INIT(argv[0])) return 1;
  const fs::path dir = argv[1];
  try {
    fs::create_directories(dir);
    for (int i = 0; i < 12; ++i) {
      Imagen img(ANCHO, ALTO);
      trotar(img, i);
      imagen::guardar_png(img, dir / ("kuvo3_trota_" + std::to_string(i) + ".png"));
    }
    for (int i = 0; i < 8; ++i) {
      Imagen img(ANCHO, ALTO);
      sentar(img, i);
      imagen::guardar_png(img, dir / ("kuvo3_sienta_" + std::to_string(i) + ".png"));
    }
  } catch (const std::exception& e) {
    std::fprintf(stderr, "%s\n", e.what());
    return 1;
  }
  return 0;
}
