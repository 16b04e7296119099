// Draws the mascot's ten cat faces and a crest for every club theme. The faces are
// "kuvo_<n>.png" with their blinking frame "kuvo_<n>_p.png" (eyes shut), 256 px square, in
// the assets folder "avatares"; the crests are "<theme id>.png", a shield in the club's scene
// colours with the theme's initials, in the program folder's "skins" (and 800 px square in its
// "skins/originales", for the mask designs). No crest of any club is
// copied: each is our own drawing.
//
//   generar_avatares <avatares folder> <skins folder>
#include "imagen/imagen.h"
#include "ui/generador/colores.h"
#include "imagen/lienzo.h"
#include "mascaras/temas.h"
#include "ui/escenas.h"

#include <vips/vips8>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <numbers>
#include <string>

namespace fs = std::filesystem;
using generador::BLANCO;
using generador::hex;
using generador::mezcla;
using imagen::Color;
using imagen::Imagen;
using imagen::Lienzo;
using imagen::Punto;

namespace {

constexpr int LADO = 256;
constexpr int LADO_ORIGINAL = 800;
constexpr Color TINTA{0x1A, 0x14, 0x12, 255};

// One face: fur, a second colour for the marks, eyes, background and the kind of marks.
struct Cara {
  const char* pelo;
  const char* marca;
  const char* ojos;
  const char* fondo;
  enum Dibujo { liso, rayas, mancha, antifaz, calcetin } dibujo;
};

constexpr std::array<Cara, 10> CARAS = {{
    {"#F2A541", "#C9731E", "#3FA34D", "#2E5AA8", Cara::rayas},    // orange tabby
    {"#4A4A52", "#2A2A30", "#F2C230", "#C23B4E", Cara::liso},     // grey
    {"#F4F1EA", "#2B2B2B", "#5BB4EC", "#30A46C", Cara::mancha},   // white with a black patch
    {"#2B2B2E", "#F4F1EA", "#9BE15D", "#8E4EC6", Cara::calcetin}, // black with a white chin
    {"#D9C3A0", "#6B4A2E", "#3E7CE0", "#12A594", Cara::antifaz},  // siamese
    {"#B0B7C3", "#6F7785", "#F5A524", "#E5484D", Cara::rayas},    // silver tabby
    {"#E8893A", "#F4F1EA", "#30A46C", "#1D3768", Cara::calcetin}, // ginger and white
    {"#8A6A4F", "#4E3A29", "#E0C341", "#2EC4B6", Cara::rayas},    // brown tabby
    {"#F4F1EA", "#E8893A", "#4CC38A", "#D7182A", Cara::mancha},   // white with a ginger patch
    {"#5A6B8C", "#3A4762", "#F2F2F2", "#F5A524", Cara::liso},     // blue
}};

void dibujar_cara(Imagen& img, const Cara& c, bool pestanea) {
  Lienzo l(img);
  const double u = LADO / 100.0;
  const Color pelo = hex(c.pelo), marca = hex(c.marca), fondo = hex(c.fondo);
  const Color borde = mezcla(pelo, TINTA, 0.55);
  l.elipse(1 * u, 1 * u, 99 * u, 99 * u, imagen::relleno(fondo));
  l.elipse(6 * u, 6 * u, 94 * u, 94 * u, imagen::relleno(mezcla(fondo, BLANCO, 0.12)));
  // Ears, then the head over their base.
  for (int lado : {-1, 1}) {
    const double x = 50 + lado * 24;
    l.poligono({{(x - lado * 16) * u, 44 * u}, {(x + lado * 10) * u, 12 * u}, {(x + lado * 14) * u, 48 * u}},
               {pelo, borde, 2.5 * u});
    l.poligono({{(x - lado * 8) * u, 40 * u}, {(x + lado * 8) * u, 20 * u}, {(x + lado * 10) * u, 42 * u}},
               imagen::relleno(hex("#F2A7B5")));
  }
  l.elipse(16 * u, 28 * u, 84 * u, 88 * u, {pelo, borde, 2.5 * u});
  switch (c.dibujo) {
    case Cara::rayas:
      for (int i = -1; i <= 1; ++i)
        l.poligono({{(50 + i * 9 - 3) * u, 29 * u}, {(50 + i * 9 + 3) * u, 29 * u}, {(50 + i * 7) * u, 42 * u}},
                   imagen::relleno(marca));
      for (int lado : {-1, 1})
        for (int i = 0; i < 2; ++i)
          l.linea({{(50 + lado * 33) * u, (56 + i * 7) * u}, {(50 + lado * 24) * u, (58 + i * 7) * u}}, marca, 2.5 * u);
      break;
    case Cara::mancha:
      l.elipse(52 * u, 30 * u, 80 * u, 58 * u, imagen::relleno(marca));
      break;
    case Cara::antifaz:
      l.elipse(28 * u, 44 * u, 72 * u, 84 * u, imagen::relleno(mezcla(marca, pelo, 0.25)));
      break;
    case Cara::calcetin:
      l.elipse(32 * u, 60 * u, 68 * u, 87 * u, imagen::relleno(marca));
      break;
    case Cara::liso:
      break;
  }
  // Eyes: open with a slit pupil and a spark, or shut as a smiling curve.
  for (int lado : {-1, 1}) {
    const double x = 50 + lado * 14;
    if (pestanea) {
      l.arco((x - 8) * u, 46 * u, (x + 8) * u, 60 * u, 200, 340, TINTA, 3 * u);
    } else {
      l.elipse((x - 8) * u, 44 * u, (x + 8) * u, 60 * u, {hex(c.ojos), TINTA, 2 * u});
      l.elipse((x - 2.2) * u, 45.5 * u, (x + 2.2) * u, 58.5 * u, imagen::relleno(TINTA));
      l.elipse((x + 1.5) * u, 47 * u, (x + 4.5) * u, 50 * u, imagen::relleno(BLANCO));
    }
  }
  // Nose, mouth and whiskers.
  l.poligono({{46 * u, 64 * u}, {54 * u, 64 * u}, {50 * u, 69 * u}}, imagen::relleno(hex("#E07A8B")));
  l.arco(42 * u, 64 * u, 50 * u, 74 * u, 20, 160, TINTA, 1.8 * u);
  l.arco(50 * u, 64 * u, 58 * u, 74 * u, 20, 160, TINTA, 1.8 * u);
  for (int lado : {-1, 1})
    for (int i = -1; i <= 1; ++i)
      l.linea({{(50 + lado * 12) * u, (68 + i * 2) * u}, {(50 + lado * 36) * u, (66 + i * 6) * u}},
              mezcla(BLANCO, pelo, 0.2), 1.2 * u);
  l.terminar();
}

// A shield: a flat top with rounded shoulders and a point at the bottom.
std::vector<Punto> escudo(double x0, double y0, double x1, double y1) {
  const double w = x1 - x0, h = y1 - y0;
  std::vector<Punto> p = {{x0, y0 + h * 0.08}, {x0 + w * 0.5, y0}, {x1, y0 + h * 0.08}, {x1, y0 + h * 0.5}};
  for (int i = 0; i <= 12; ++i) {  // the right flank curving to the point
    const double t = i / 12.0;
    p.push_back({x1 - w * 0.5 * t, y0 + h * 0.5 + h * 0.5 * std::sin(t * std::numbers::pi / 2)});
  }
  for (int i = 1; i <= 12; ++i) {  // and back up the left one
    const double t = 1 - i / 12.0;
    p.push_back({x0 + w * 0.5 * t, y0 + h * 0.5 + h * 0.5 * std::sin(t * std::numbers::pi / 2)});
  }
  p.push_back({x0, y0 + h * 0.5});
  return p;
}

void dibujar_escudo(Imagen& img, const temas::Tema& t, const ui::Escena& e) {
  Lienzo l(img);
  const double u = img.ancho() / 100.0;
  const Color c1 = hex(e.colores.at(0)), c2 = hex(e.colores.at(1));
  // A first colour too light to read on gets the theme's dark background as its field.
  const auto luz = [](Color c) { return 0.299 * c.r + 0.587 * c.g + 0.114 * c.b; };
  const Color campo = luz(c1) > 200 ? hex(t.c[0].valor) : c1;
  const Color franja = luz(c1) > 200 ? c1 : c2;
  l.poligono(escudo(8 * u, 4 * u, 92 * u, 96 * u), imagen::relleno(BLANCO));
  l.poligono(escudo(14 * u, 10 * u, 86 * u, 90 * u), imagen::relleno(campo));
  l.poligono({{14 * u, 36 * u}, {86 * u, 22 * u}, {86 * u, 34 * u}, {14 * u, 48 * u}}, imagen::relleno(franja));
  const std::string siglas(t.siglas);
  imagen::Fuente f{"DejaVu Sans", siglas.size() > 2 ? 17 * u : 24 * u, true};
  const auto m = l.medir(siglas, f);
  const Color letra = luz(campo) > 150 ? TINTA : BLANCO;
  l.texto((img.ancho() - m.ancho) / 2, 64 * u - m.alto() / 2, siglas, f, letra);
    l.terminar();
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 3) {
    std::fprintf(stderr, "uso: %s <carpeta avatares> <carpeta skins>\n", argv[0]);
    return 2;
  }
  if (VIPS_INIT(argv[0])) return 1;
  const fs::path caras = argv[1], escudos = argv[2];
  try {
    fs::create_directories(caras);
    fs::create_directories(escudos / "originales");
    for (std::size_t n = 0; n < CARAS.size(); ++n) {
      for (bool p : {false, true}) {
        Imagen img(LADO, LADO);
        dibujar_cara(img, CARAS[n], p);
        imagen::guardar_png(img, caras / ("kuvo_" + std::to_string(n) + (p ? "_p" : "") + ".png"));
      }
    }
    for (const auto& t : temas::TEMAS) {
      if (t.serie || t.id == temas::DEFECTO) continue;
      for (const auto& [id, e] : ui::ESCENAS) {
        if (id != t.id) continue;
        Imagen img(LADO, LADO);
        dibujar_escudo(img, t, e);
        imagen::guardar_png(img, escudos / (std::string(t.id) + ".png"));
        // The same crest, large, for the mask designs that wear it as their head.
        Imagen grande(LADO_ORIGINAL, LADO_ORIGINAL);
        dibujar_escudo(grande, t, e);
        imagen::guardar_png(grande, escudos / "originales" / (std::string(t.id) + ".png"));
      }
    }
  } catch (const std::exception& ex) {
    std::fprintf(stderr, "generar_avatares: %s\n", ex.what());
    return 1;
  }
  return 0;
}
