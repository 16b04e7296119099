/*
 * Decodes UTF-8 through siguiente, which reads an ill-formed part as U+FFFD, and builds the
 * character tests, trimming, word splitting and slicing on it. Normal forms and non-ASCII case
 * mapping go to ICU: the text is made well-formed first, ICU appends its output to a string
 * through a byte sink, and a failing status becomes a std::runtime_error. Trimming, palabras and
 * subcadena return views into the caller's text, which must outlive them. The functions keep no
 * state between calls.
 */
#include "texto/unicode.h"

#include <unicode/bytestream.h>
#include <unicode/casemap.h>
#include <unicode/normalizer2.h>
#include <unicode/stringoptions.h>
#include <unicode/uchar.h>
#include <unicode/utf8.h>

#include <array>
#include <cstdint>
#include <cstring>
#include <stdexcept>

namespace texto {

bool es_ascii(std::string_view s) {
  for (const char c : s)
    if (static_cast<unsigned char>(c) >= 0x80) return false;
  return true;
}

namespace {

// ICU reads ill-formed UTF-8 its own way; make it well-formed first so every function
// agrees with decodificar_utf8.
std::string_view bien_formado(std::string_view s, std::string& copia) {
  // Valid text passes through without a copy. Otherwise the view points into copia, so the caller
  // has to keep copia alive as long as it uses the result.
  if (utf8_valido(s)) return s;
  copia = reparar_utf8(s);
  return copia;
}

void comprobar(UErrorCode e) {
  // ICU warnings are negative codes and pass; U_FAILURE is true for real errors alone.
  if (U_FAILURE(e)) throw std::runtime_error(std::string("ICU: ") + u_errorName(e));
}

using Normalizador = const icu::Normalizer2* (*)(UErrorCode&);

std::string normalizar(std::string_view s, Normalizador instancia) {
  // ASCII text is already in all four normal forms.
  if (es_ascii(s)) return std::string(s);
  std::string copia;
  s = bien_formado(s, copia);
  UErrorCode e = U_ZERO_ERROR;
  // ICU owns the shared instance, so n is not deleted here. The status has to be checked before n
  // is used, since a failed lookup gives no usable instance.
  const icu::Normalizer2* n = instancia(e);
  comprobar(e);
  std::string r;
  r.reserve(s.size() + s.size() / 2);
  icu::StringByteSink<std::string> sink(&r);
  n->normalizeUTF8(0, icu::StringPiece(s.data(), int32_t(s.size())), sink, nullptr, e);
  comprobar(e);
  return r;
}

// The common frame of the non-ASCII case functions. A mapping may change the length in bytes, so
// mapa writes through a sink into a new string, and the reserve is just a first guess.
template <typename Mapa>
std::string mapear(std::string_view s, Mapa mapa) {
  std::string copia;
  s = bien_formado(s, copia);
  std::string r;
  r.reserve(s.size() + 8);
  icu::StringByteSink<std::string> sink(&r);
  UErrorCode e = U_ZERO_ERROR;
  mapa(icu::StringPiece(s.data(), int32_t(s.size())), sink, e);
  comprobar(e);
  return r;
}

// Shifts the letters of one case by delta and leaves other bytes alone: with 'A', 'Z' and 32, 'Q'
// (81) becomes 'q' (113).
std::string ascii_mapeado(std::string_view s, char desde, char hasta, int delta) {
  std::string r(s);
  for (char& c : r)
    if (c >= desde && c <= hasta) c = char(c + delta);
  return r;
}

// White space below 128: \t \n \v \f \r, the separators \x1c-\x1f and the blank.
constexpr bool espacio_ascii(unsigned char c) { return (c >= 0x09 && c <= 0x0D) || (c >= 0x1C && c <= 0x20); }

int32_t tipo_numerico(char32_t c) { return u_getIntPropertyValue(UChar32(c), UCHAR_NUMERIC_TYPE); }

// Stops at the first code point that fails. An ill-formed part reaches prueba as U+FFFD, a symbol,
// so it fails the letter, digit and space tests but counts as printable.
template <typename Prueba>
bool todos(std::string_view s, Prueba prueba) {
  if (s.empty()) return false;
  std::size_t i = 0;
  while (i < s.size())
    if (!prueba(siguiente(s, i))) return false;
  return true;
}

// Length in bytes of the last code point of s when it is well-formed, else 0.
std::size_t ultimo(std::string_view s, char32_t& c) {
  // s must not be empty, or the subtraction wraps around.
  std::size_t inicio = s.size() - 1;
  // Steps back over at most three continuation bytes, as a code point has four bytes at most. For
  // 'a' followed by E3 80 80, inicio goes from 3 to 1 and the result is 3.
  for (int k = 0; k < 3 && inicio > 0 && (static_cast<unsigned char>(s[inicio]) & 0xC0) == 0x80; ++k) --inicio;
  std::size_t i = inicio;
  c = siguiente(s, i);
  // Decoding must end exactly at the end of s. In 'a' followed by a lone 80, it starts at 'a' and
  // ends at 1 of 2, so the result is 0.
  return i == s.size() ? s.size() - inicio : 0;
}

// Copies s with every ill-formed part as U+FFFD and, when asked, without combining marks.
// Bytes that stay are copied in runs.
std::string filtrar(std::string_view s, bool quitar_marcas) {
  std::string r;
  r.reserve(s.size());
  std::size_t i = 0;
  std::size_t copiar_desde = 0;
  while (i < s.size()) {
    if (static_cast<unsigned char>(s[i]) < 0x80) {
      ++i;
      continue;
    }
    const std::size_t aqui = i;
    const char32_t c = siguiente(s, i);
    // A real U+FFFD in the text decodes to the same value as an error, so its bytes tell the two
    // apart.
    const bool invalido = c == 0xFFFD && s.compare(aqui, i - aqui, "\xEF\xBF\xBD") != 0;
    if (invalido || (quitar_marcas && u_charType(UChar32(c)) == U_NON_SPACING_MARK)) {
      // Writes the run that ends before the dropped part and restarts the run after it. For 'e',
      // CC 81, 'x' without marks, "e" is written here, copiar_desde becomes 3 and the last append
      // adds "x".
      r.append(s, copiar_desde, aqui - copiar_desde);
      if (invalido) agregar_utf8(r, c);
      copiar_desde = i;
    }
  }
  r.append(s, copiar_desde);
  return r;
}

}  // namespace

std::string nfd(std::string_view s) { return normalizar(s, &icu::Normalizer2::getNFDInstance); }
std::string nfc(std::string_view s) { return normalizar(s, &icu::Normalizer2::getNFCInstance); }
std::string nfkd(std::string_view s) { return normalizar(s, &icu::Normalizer2::getNFKDInstance); }
std::string nfkc(std::string_view s) { return normalizar(s, &icu::Normalizer2::getNFKCInstance); }

// Works on separate marks: a precomposed letter such as é is a letter by category and stays whole.
// Spacing and enclosing marks stay too.
std::string sin_marcas(std::string_view s) {
  if (es_ascii(s)) return std::string(s);
  return filtrar(s, true);
}

std::string minusculas(std::string_view s) {
  if (es_ascii(s)) return ascii_mapeado(s, 'A', 'Z', 'a' - 'A');
  return mapear(s, [](icu::StringPiece p, icu::ByteSink& k, UErrorCode& e) {
    icu::CaseMap::utf8ToLower("", 0, p, k, nullptr, e);
  });
}

std::string mayusculas(std::string_view s) {
  if (es_ascii(s)) return ascii_mapeado(s, 'a', 'z', 'A' - 'a');
  return mapear(s, [](icu::StringPiece p, icu::ByteSink& k, UErrorCode& e) {
    icu::CaseMap::utf8ToUpper("", 0, p, k, nullptr, e);
  });
}

std::string plegar(std::string_view s) {
  if (es_ascii(s)) return ascii_mapeado(s, 'A', 'Z', 'a' - 'A');
  return mapear(s, [](icu::StringPiece p, icu::ByteSink& k, UErrorCode& e) {
    // The default folding leaves out the Turkic mappings, so 'I' folds to 'i' as on the ASCII
    // path.
    icu::CaseMap::utf8Fold(U_FOLD_CASE_DEFAULT, p, k, nullptr, e);
  });
}

// A character whose predecessor is not cased is titled, the others are lowered. Each run
// that starts at such a character goes to ICU as one piece: first character titled, the
// rest lowered.
std::string titulo(std::string_view s) {
  std::string copia;
  s = bien_formado(s, copia);
  std::string r;
  r.reserve(s.size() + 8);
  icu::StringByteSink<std::string> sink(&r);
  // The first flag makes ICU treat the piece as a single word; the second makes it title the very
  // first character instead of moving on to the first letter. The cuts made below therefore decide
  // alone what is titled.
  const uint32_t opciones = U_TITLECASE_WHOLE_STRING | U_TITLECASE_NO_BREAK_ADJUSTMENT;
  std::size_t inicio = 0;
  std::size_t i = 0;
  bool previo_con_caso = false;
  auto volcar = [&](std::size_t hasta) {
    // Nothing is pending at the first character of the text.
    if (hasta == inicio) return;
    UErrorCode e = U_ZERO_ERROR;
    icu::CaseMap::utf8ToTitle("", opciones, nullptr,
                              icu::StringPiece(s.data() + inicio, int32_t(hasta - inicio)), sink, nullptr, e);
    comprobar(e);
    inicio = hasta;
  };
  while (i < s.size()) {
    const std::size_t aqui = i;
    const char32_t c = siguiente(s, i);
    // Cuts before c when the character before it has no case. "ab 1c" is split into "ab ", "1" and
    // "c" and gives "Ab 1C"; likewise the letter after an apostrophe is titled.
    if (!previo_con_caso) volcar(aqui);
    previo_con_caso = u_hasBinaryProperty(UChar32(c), UCHAR_CASED);
  }
  volcar(s.size());
  return r;
}

bool es_decimal(char32_t c) {
  if (c < 0x80) return c >= '0' && c <= '9';
  return tipo_numerico(c) == U_NT_DECIMAL;
}

// Wider than es_decimal and narrower than es_numerico: the superscript two passes here but is not
// decimal, while the fraction one half passes in es_numerico alone.
bool es_digito(char32_t c) {
  if (c < 0x80) return c >= '0' && c <= '9';
  const int32_t t = tipo_numerico(c);
  return t == U_NT_DECIMAL || t == U_NT_DIGIT;
}

bool es_numerico(char32_t c) {
  if (c < 0x80) return c >= '0' && c <= '9';
  return tipo_numerico(c) != U_NT_NONE;
}

bool es_alfa(char32_t c) {
  // Setting bit 0x20 turns an upper-case letter into its lower case. The neighbours stay outside
  // the range: '@' becomes 0x60 and '[' becomes 0x7B.
  if (c < 0x80) return (c | 0x20) >= 'a' && (c | 0x20) <= 'z';
  return (U_GET_GC_MASK(UChar32(c)) & U_GC_L_MASK) != 0;
}

bool es_alnum(char32_t c) { return es_alfa(c) || es_numerico(c); }

bool es_espacio(char32_t c) {
  if (c < 0x80) return espacio_ascii(static_cast<unsigned char>(c));
  if (u_charType(UChar32(c)) == U_SPACE_SEPARATOR) return true;
  // Catches white space outside category Zs, such as U+0085, a control character, and U+2028, a
  // line separator.
  const UCharDirection d = u_charDirection(UChar32(c));
  return d == U_WHITE_SPACE_NEUTRAL || d == U_BLOCK_SEPARATOR || d == U_SEGMENT_SEPARATOR;
}

bool es_imprimible(char32_t c) {
  if (c < 0x80) return c >= 0x20 && c < 0x7F;
  // Zs is in the mask, so the no-break space is not printable although the ASCII blank, decided
  // above, is.
  constexpr uint32_t no_imprimible = U_GC_CC_MASK | U_GC_CF_MASK | U_GC_CS_MASK | U_GC_CO_MASK | U_GC_CN_MASK |
                                     U_GC_ZL_MASK | U_GC_ZP_MASK | U_GC_ZS_MASK;
  return (U_GET_GC_MASK(UChar32(c)) & no_imprimible) == 0;
}

// The lambda selects the char32_t overload; the overloaded name alone could not be deduced as a
// template argument.
bool es_digito(std::string_view s) { return todos(s, [](char32_t c) { return es_digito(c); }); }
bool es_decimal(std::string_view s) { return todos(s, [](char32_t c) { return es_decimal(c); }); }
bool es_numerico(std::string_view s) { return todos(s, [](char32_t c) { return es_numerico(c); }); }
bool es_alfa(std::string_view s) { return todos(s, [](char32_t c) { return es_alfa(c); }); }
bool es_alnum(std::string_view s) { return todos(s, [](char32_t c) { return es_alnum(c); }); }
bool es_espacio(std::string_view s) { return todos(s, [](char32_t c) { return es_espacio(c); }); }
bool es_imprimible(std::string_view s) {
  return s.empty() || todos(s, [](char32_t c) { return es_imprimible(c); });
}

std::string_view categoria(char32_t c) {
  // Indexed by ICU's UCharCategory.
  static constexpr std::array<std::string_view, U_CHAR_CATEGORY_COUNT> nombres = {
      "Cn", "Lu", "Ll", "Lt", "Lm", "Lo", "Mn", "Me", "Mc", "Nd", "Nl", "No", "Zs", "Zl", "Zp",
      "Cc", "Cf", "Co", "Cs", "Pd", "Ps", "Pe", "Pc", "Po", "Sm", "Sc", "Sk", "So", "Pi", "Pf"};
  // The value is the index into nombres, so the names must keep the enum's order: an upper-case
  // letter has type 1 and gives "Lu".
  const int8_t t = u_charType(UChar32(c));
  return t >= 0 && t < U_CHAR_CATEGORY_COUNT ? nombres[std::size_t(t)] : "Cn";
}

std::string_view recortar_izq(std::string_view s) {
  std::size_t i = 0;
  while (i < s.size()) {
    const unsigned char b = static_cast<unsigned char>(s[i]);
    if (b < 0x80) {
      if (!espacio_ascii(b)) break;
      ++i;
      continue;
    }
    std::size_t j = i;
    // j runs ahead so that i still marks the start of the first code point to keep.
    if (!es_espacio(siguiente(s, j))) break;
    i = j;
  }
  return s.substr(i);
}

std::string_view recortar_der(std::string_view s) {
  while (!s.empty()) {
    const unsigned char b = static_cast<unsigned char>(s.back());
    // A byte below 0x80 is a whole character in UTF-8, so no walk back is needed.
    if (b < 0x80) {
      if (!espacio_ascii(b)) break;
      s.remove_suffix(1);
      continue;
    }
    char32_t c;
    const std::size_t n = ultimo(s, c);
    if (n == 0 || !es_espacio(c)) break;
    s.remove_suffix(n);
  }
  return s;
}

std::string_view recortar(std::string_view s) { return recortar_der(recortar_izq(s)); }

std::vector<std::string_view> palabras(std::string_view s) {
  std::vector<std::string_view> r;
  std::size_t i = 0;
  // npos means that no word is open. In " ab c" a word opens at 1, is stored as "ab" at 3, and the
  // next opens at 4.
  std::size_t inicio = std::string_view::npos;
  while (i < s.size()) {
    const std::size_t aqui = i;
    const bool espacio = es_espacio(siguiente(s, i));
    if (espacio && inicio != std::string_view::npos) {
      r.push_back(s.substr(inicio, aqui - inicio));
      inicio = std::string_view::npos;
    } else if (!espacio && inicio == std::string_view::npos) {
      inicio = aqui;
    }
  }
  // The last word has no white space after it to close it.
  if (inicio != std::string_view::npos) r.push_back(s.substr(inicio));
  return r;
}

// i must be below s.size(). Each call moves i by at least one byte, which is what ends the loops
// that call it.
char32_t siguiente(std::string_view s, std::size_t& i) {
  const unsigned char b = static_cast<unsigned char>(s[i]);
  if (b < 0x80) {
    ++i;
    return b;
  }
  const auto* p = reinterpret_cast<const uint8_t*>(s.data());
  int64_t k = int64_t(i);
  const int64_t n = int64_t(s.size());
  UChar32 c;
  // For E2 82 followed by 'x' this gives one U+FFFD and moves two bytes, leaving 'x' for the next
  // call.
  U8_NEXT_OR_FFFD(p, k, n, c);
  i = std::size_t(k);
  return char32_t(c);
}

bool utf8_valido(std::string_view s) {
  const auto* p = reinterpret_cast<const uint8_t*>(s.data());
  const int64_t n = int64_t(s.size());
  int64_t k = 0;
  while (k < n) {
    if (p[k] < 0x80) {
      ++k;
      continue;
    }
    UChar32 c;
    // Unlike the macro in siguiente, this one gives a negative value on error, so a real U+FFFD in
    // the text counts as valid.
    U8_NEXT(p, k, n, c);
    if (c < 0) return false;
  }
  return true;
}

std::string reparar_utf8(std::string_view s) { return filtrar(s, false); }

void agregar_utf8_latin1(std::string& r, std::string_view s) {
  const auto* p = reinterpret_cast<const uint8_t*>(s.data());
  const int64_t n = int64_t(s.size());
  // Bytes kept as they are go over in runs, from `tramo` to where the next invalid byte stands.
  int64_t k = 0, tramo = 0;
  while (k < n) {
    for (uint64_t w; k + 8 <= n; k += 8) {
      std::memcpy(&w, p + k, 8);
      // The mask tests the top bit of eight bytes at once. A block with a non-ASCII byte, or a
      // tail shorter than eight, goes on byte by byte below.
      if (w & 0x8080808080808080ull) break;
    }
    if (k >= n) break;
    if (p[k] < 0x80) {
      ++k;
      continue;
    }
    const int64_t ini = k;
    UChar32 c;
    U8_NEXT(p, k, n, c);
    if (c < 0) {
      r.append(s.data() + tramo, std::size_t(ini - tramo));
      agregar_utf8(r, char32_t(p[ini]));
      // U8_NEXT may have moved past several bytes, but one alone is converted, so reading resumes
      // right after it. E2 82 'x' becomes U+00E2, U+0082 and 'x'.
      k = tramo = ini + 1;
    }
  }
  r.append(s.data() + tramo, std::size_t(n - tramo));
}

std::string reparar_utf8_latin1(std::string_view s) {
  std::string r;
  r.reserve(s.size() + s.size() / 8);
  agregar_utf8_latin1(r, s);
  return r;
}

std::u32string decodificar_utf8(std::string_view s) {
  std::u32string r;
  // Enough for any input, as each code point takes at least one byte.
  r.reserve(s.size());
  std::size_t i = 0;
  while (i < s.size()) r += siguiente(s, i);
  return r;
}

void agregar_utf8(std::string& d, char32_t c) {
  if ((c >= 0xD800 && c <= 0xDFFF) || c > 0x10FFFF) c = 0xFFFD;
  if (c < 0x80) {
    d += char(c);
  } else if (c < 0x800) {
    // U+00F1 gives C3 (0xC0 | 3) and B1 (0x80 | 0x31).
    d += char(0xC0 | (c >> 6));
    d += char(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    d += char(0xE0 | (c >> 12));
    d += char(0x80 | ((c >> 6) & 0x3F));
    d += char(0x80 | (c & 0x3F));
  } else {
    d += char(0xF0 | (c >> 18));
    d += char(0x80 | ((c >> 12) & 0x3F));
    d += char(0x80 | ((c >> 6) & 0x3F));
    d += char(0x80 | (c & 0x3F));
  }
}

std::string codificar_utf8(std::u32string_view s) {
  std::string r;
  r.reserve(s.size());
  for (const char32_t c : s) agregar_utf8(r, c);
  return r;
}

std::size_t longitud(std::string_view s) {
  std::size_t n = 0;
  std::size_t i = 0;
  while (i < s.size()) {
    siguiente(s, i);
    ++n;
  }
  return n;
}

// Walks from the start, so the cost grows with the offset. In "año", desde 1 and cuantos 1 set i
// to 1 and j to 3, the two bytes of "ñ".
std::string_view subcadena(std::string_view s, std::size_t desde, std::size_t cuantos) {
  std::size_t i = 0;
  for (std::size_t k = 0; k < desde && i < s.size(); ++k) siguiente(s, i);
  std::size_t j = i;
  for (std::size_t k = 0; k < cuantos && j < s.size(); ++k) siguiente(s, j);
  return s.substr(i, j - i);
}

}  // namespace texto
