#include "texto/norma.h"

#include "texto/unicode.h"

namespace texto {

namespace {

// Letters with no decomposition that still read as a plain Latin letter.
const char* sin_tilde(char32_t c, bool completa) {
  switch (c) {
    case U'\u00F8': return "o";
    case U'\u00DF': return "ss";
    case U'\u0142': return "l";
    case U'\u0111': return "d";
    default: break;
  }
  if (!completa) return nullptr;
  switch (c) {
    case U'\u00D8': return "O";
    case U'\u00E6': return "ae";
    case U'\u00C6': return "AE";
    case U'\u0141': return "L";
    case U'\u0110': return "D";
    default: return nullptr;
  }
}

// What NFKD leaves in ASCII of a letter of U+00C0..U+00FF: its base letter, or nothing for
// those without a decomposition (the marks and anything else outside ASCII are dropped
// afterwards anyway).
constexpr char LATIN1[] =
    "AAAAAA\0CEEEEIIII\0NOOOOO\0\0UUUUY\0\0"
    "aaaaaa\0ceeeeiiii\0nooooo\0\0uuuuy\0y";
static_assert(sizeof LATIN1 == 0x40 + 1);

// The ASCII that `t` leaves after the table and NFKD, when every character outside ASCII
// is a letter of U+00C0..U+00FF (the accented names of most lists): no normaliser needed.
bool plegar_latin1(std::string_view t, bool completa, std::string& out) {
  out.reserve(t.size());
  for (std::size_t i = 0; i < t.size();) {
    const auto c = static_cast<unsigned char>(t[i]);
    if (c < 0x80) {
      out += static_cast<char>(c);
      ++i;
      continue;
    }
    const char32_t cp = siguiente(t, i);
    if (const char* f = sin_tilde(cp, completa)) {
      out += f;
    } else if (cp >= 0xC0 && cp <= 0xFF) {
      if (const char base = LATIN1[cp - 0xC0]) out += base;
    } else {
      return false;
    }
  }
  return true;
}

}  // namespace

std::string norma(std::string_view t, const ReglasNorma& reglas) {
  std::string descompuesto;
  // ASCII text is its own NFKD form.
  if (es_ascii(t)) {
  } else if (plegar_latin1(t, reglas.tabla_completa, descompuesto)) {
    t = descompuesto;
  } else {
    descompuesto.clear();
    std::string plegado;
    plegado.reserve(t.size());
    for (std::size_t i = 0; i < t.size();) {
      const std::size_t ini = i;
      const char32_t c = siguiente(t, i);
      if (const char* f = sin_tilde(c, reglas.tabla_completa)) {
        plegado += f;
      } else {
        plegado.append(t.substr(ini, i - ini));
      }
    }
    descompuesto = nfkd(plegado);
    t = descompuesto;
  }

  std::string out;
  out.reserve(t.size());
  bool blanco = false;  // a separator is pending before the next kept character
  auto poner = [&](char c) {
    if (blanco && !out.empty()) out += ' ';
    blanco = false;
    out += c;
  };
  for (unsigned char c : t) {
    if (c >= 0x80) continue;  // every byte of a non-ASCII character: dropped, not a separator
    if (c >= 'A' && c <= 'Z') c = static_cast<unsigned char>(c - 'A' + 'a');
    if ((c >= 'a' && c <= 'z') || (c >= '0' && c <= '9')) {
      poner(static_cast<char>(c));
    } else if (c == '+' && reglas.mas_es_plus) {
      blanco = true;
      for (char p : std::string_view("plus")) poner(p);
      blanco = true;
    } else {
      blanco = true;
    }
  }
  return out;
}

}  // namespace texto
