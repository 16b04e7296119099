/*
 * Blends hex colours, fades a fitted picture into a colour and shortens names to initials. Both
 * colour functions parse their arguments with canales, so a malformed colour throws the same
 * exception from either. afiche builds one mask per axis through rampa and blends with the larger
 * of the two, while siglas_de works apart from them on decoded characters. No state is kept
 * between calls.
 */
#include "ui/mezcla.h"

#include "texto/unicode.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <stdexcept>
#include <vector>

namespace ui {

namespace {

int hex(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

std::array<int, 3> canales(std::string_view c) {
  if (c.size() != 7 || c[0] != '#') throw std::invalid_argument("color no es #RRGGBB: " + std::string(c));
  std::array<int, 3> r{};
  for (int i = 0; i < 3; ++i) {
    // hex gives -1 for a character that is no hex digit, which the length and '#' checks would let
    // through. "1A" becomes 1 * 16 + 10 = 26.
    int a = hex(c[1 + 2 * i]), b = hex(c[2 + 2 * i]);
    if (a < 0 || b < 0) throw std::invalid_argument("color no es #RRGGBB: " + std::string(c));
    r[i] = a * 16 + b;
  }
  return r;
}

// The 256-step ramp stretched over n pixels, at pixel i.
int rampa(int i, int n) {
  // Pixel centres map onto step centres: n = 256 gives i itself, and n = 150 runs from 0 at i = 0
  // to 255 at i = 149.
  double s = (i + 0.5) * 256.0 / n - 0.5;
  return static_cast<int>(std::clamp(std::nearbyint(s), 0.0, 255.0));
}

}  // namespace

std::string mezcla_color(std::string_view a, std::string_view b, double t) {
  auto x = canales(a), y = canales(b);
  char buf[8];
  int v[3];
  for (int i = 0; i < 3; ++i) v[i] = static_cast<int>(std::nearbyint(x[i] + (y[i] - x[i]) * t));
  // The byte mask holds each channel to two digits, so seven characters and the terminator fill
  // buf exactly. Halfway from "#000000" to "#FFFFFF" a channel is 127.5, rounds to 128 and prints
  // as 80.
  std::snprintf(buf, sizeof buf, "#%02X%02X%02X", v[0] & 0xFF, v[1] & 0xFF, v[2] & 0xFF);
  return buf;
}

imagen::Imagen afiche(const imagen::Imagen& im, int ancho, int alto,
                       std::optional<std::string_view> color) {
  imagen::Imagen r = imagen::cubrir(im, ancho, alto);
  if (!color) return r;
  auto c = canales(*color);
  // Left mask: full up to a tenth, then falling to a third at the right edge.
  std::vector<int> izq(static_cast<size_t>(ancho));
  for (int x = 0; x < ancho; ++x) {
    int v = rampa(x, ancho);
    izq[static_cast<size_t>(x)] = v < 26 ? 255 : static_cast<int>(255 - (v - 26) * 170.0 / 229.0);
  }
  // Bottom mask: empty down to half, then rising to full at the bottom edge.
  std::vector<int> abajo(static_cast<size_t>(alto));
  for (int y = 0; y < alto; ++y) {
    int v = rampa(y, alto);
    abajo[static_cast<size_t>(y)] = v < 130 ? 0 : static_cast<int>((v - 130) * 255.0 / 125.0);
  }
  std::uint8_t* p = r.datos();
  for (int y = 0; y < alto; ++y) {
    for (int x = 0; x < ancho; ++x, p += 4) {
      // Taking the larger mask, not the sum, keeps m within 0 to 255. With m = 85 a picture
      // channel of 90 under a colour channel of 0 becomes 90 * 170 / 255 = 60. The fourth byte of
      // each pixel stays as it was.
      int m = std::max(izq[static_cast<size_t>(x)], abajo[static_cast<size_t>(y)]);
      for (int k = 0; k < 3; ++k)
        p[k] = static_cast<std::uint8_t>(std::lround((c[k] * m + p[k] * (255 - m)) / 255.0));
    }
  }
  return r;
}

std::string siglas_de(std::string_view nombre) {
  static constexpr std::array<std::string_view, 7> VACIAS = {"de", "del", "la", "el",
                                                             "fc", "cf", "club"};
  // Parenthesised parts become a blank.
  std::string limpio;
  for (std::size_t i = 0; i < nombre.size();) {
    if (nombre[i] == '(') {
      std::size_t fin = nombre.find(')', i + 1);
      // An opening bracket with no closing one stays in the text and later just separates words.
      if (fin != std::string_view::npos) {
        limpio += ' ';
        i = fin + 1;
        continue;
      }
    }
    limpio += nombre[i++];
  }
  std::vector<std::string> palabras;
  std::string actual;
  auto cerrar = [&] {
    if (actual.empty()) return;
    std::string bajo = texto::minusculas(actual);
    bool vacia = std::find(VACIAS.begin(), VACIAS.end(), bajo) != VACIAS.end();
    // "Real Club (B) de Madrid" keeps only Real and Madrid, hence "RM".
    if (!vacia && !texto::es_digito(actual)) palabras.push_back(actual);
    actual.clear();
  };
  for (std::size_t i = 0; i < limpio.size();) {
    std::size_t ini = i;
    char32_t cp = texto::siguiente(limpio, i);
    if (texto::es_alnum(cp))
      actual.append(limpio, ini, i - ini);
    else
      cerrar();
  }
  // The last word has no separator after it to close it.
  cerrar();
  // With every word dropped, the name's own start stands in: "Club" gives "C".
  if (palabras.empty()) {
    if (nombre.empty()) return "·";
    return texto::mayusculas(texto::subcadena(nombre, 0, 1));
  }
  if (palabras.size() == 1) return texto::mayusculas(texto::subcadena(palabras[0], 0, 3));
  std::string r;
  for (std::size_t i = 0; i < palabras.size() && i < 3; ++i) r += texto::subcadena(palabras[i], 0, 1);
  return texto::mayusculas(r);
}

}  // namespace ui
