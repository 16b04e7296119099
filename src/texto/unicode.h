// Unicode text services over ICU: normal forms, full case rules, character classes. Text is
// UTF-8; invalid bytes in input are read as U+FFFD. Pure ASCII takes a fast path.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

namespace texto {

// The four Unicode normal forms: canonical or compatibility, decomposed or composed.
std::string nfd(std::string_view s);
std::string nfc(std::string_view s);
std::string nfkd(std::string_view s);
std::string nfkc(std::string_view s);

// Drops every code point of general category Mn (combining marks). Apply after nfd/nfkd to
// remove accents.
std::string sin_marcas(std::string_view s);

// Lower case, upper case, case folding and title case, with Unicode's full mappings: "ß" becomes
// "SS" in upper case and "ss" folded, and a final sigma is lowered to "ς".
std::string minusculas(std::string_view s);
std::string mayusculas(std::string_view s);
std::string plegar(std::string_view s);
std::string titulo(std::string_view s);

// Per code point tests.
bool es_digito(char32_t c);    // Numeric_Type Digit or Decimal
bool es_decimal(char32_t c);   // Numeric_Type Decimal
bool es_numerico(char32_t c);  // any Numeric_Type
bool es_alfa(char32_t c);      // categories Lu Ll Lt Lm Lo
bool es_alnum(char32_t c);     // es_alfa or es_numerico
bool es_espacio(char32_t c);   // Zs or bidi class WS, B, S
bool es_imprimible(char32_t c);  // not Cc Cf Cs Co Cn Zl Zp Zs, except " "
// Whole-text forms: true when the text is not empty and every code point passes.
bool es_digito(std::string_view s);
bool es_decimal(std::string_view s);
bool es_numerico(std::string_view s);
bool es_alfa(std::string_view s);
bool es_alnum(std::string_view s);
bool es_espacio(std::string_view s);
bool es_imprimible(std::string_view s);  // true for ""

// The general category: two letters such as "Lu", "Mn", "Zs", "Cn".
std::string_view categoria(char32_t c);

// Without the Unicode white space (es_espacio) at both ends, at the start, at the end.
std::string_view recortar(std::string_view s);
std::string_view recortar_izq(std::string_view s);
std::string_view recortar_der(std::string_view s);
// The words: runs of Unicode white space (es_espacio) separate them, and none is empty.
std::vector<std::string_view> palabras(std::string_view s);

// Whether every byte is below 0x80 (the fast paths that need no decoding).
bool es_ascii(std::string_view s);

// UTF-8 helpers. Invalid sequences decode to one U+FFFD per maximal ill-formed part (the
// Unicode standard's recommended practice).
bool utf8_valido(std::string_view s);
std::string reparar_utf8(std::string_view s);
// The same repair for text from servers that mix in single-byte names: each byte of an invalid
// sequence is read as Latin-1 (ISO 8859-1), so "Espa\xF1a" becomes "España".
std::string reparar_utf8_latin1(std::string_view s);
void agregar_utf8_latin1(std::string& destino, std::string_view s);  // the same, appended
std::u32string decodificar_utf8(std::string_view s);
std::string codificar_utf8(std::u32string_view s);
void agregar_utf8(std::string& destino, char32_t c);  // U+FFFD for surrogates and > U+10FFFF
std::size_t longitud(std::string_view s);  // in code points
// Code points [desde, desde + cuantos) of s, cut at code point boundaries; past the end gives
// what is there.
std::string_view subcadena(std::string_view s, std::size_t desde,
                           std::size_t cuantos = std::string_view::npos);
// Reads one code point at byte offset i and moves i past it (U+FFFD for an invalid part).
char32_t siguiente(std::string_view s, std::size_t& i);

}  // namespace texto
