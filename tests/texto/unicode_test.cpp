/*
 * Checks the Unicode helpers of texto on UTF-8 text: normal forms, mark removal, case mapping,
 * character classes, trimming, and the repair and decoding of bad bytes. Tables give one input
 * with the exact result of several functions, so functions that should agree are tested on the
 * same data. Invalid input is not an error here: the functions read it as U+FFFD, read it as
 * Latin-1, or leave it in place, depending on the function. Positions mean code points for
 * subcadena but bytes for siguiente.
 */
#include "texto/unicode.h"

#include <gtest/gtest.h>

namespace {


struct CasoNormal {
  const char* entrada;
  const char* nfd;
  const char* nfc;
  const char* nfkd;
  const char* nfkc;
};

TEST(Unicode, FormasNormales) {
  // Canonical forms leave compatibility characters alone; the K forms replace them. "½" becomes
  // "1", U+2044 and "2", so "½²" reads "1⁄22". For "ǅ" the caron joins the z again in NFKC, but
  // the pair D and ž is not put back into one character.
  const CasoNormal casos[] = {
      {"plain ascii", "plain ascii", "plain ascii", "plain ascii", "plain ascii"},
      {"ﬁ½²ª Ａ１", "ﬁ½²ª Ａ１", "ﬁ½²ª Ａ１", "fi1⁄22a A1", "fi1⁄22a A1"},
      {"Cámara niños", "Ca\u0301mara nin\u0303os", "Cámara niños", "Ca\u0301mara nin\u0303os", "Cámara niños"},
      {"e\u0301", "e\u0301", "é", "e\u0301", "é"},
      {"①", "①", "①", "1", "1"},
      {"ǅ", "ǅ", "ǅ", "Dz\u030c", "Dž"},
      {"a\xff", "a\uFFFD", "a\uFFFD", "a\uFFFD", "a\uFFFD"},  // invalid bytes read as U+FFFD
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.entrada);
    EXPECT_EQ(texto::nfd(c.entrada), c.nfd);
    EXPECT_EQ(texto::nfc(c.entrada), c.nfc);
    EXPECT_EQ(texto::nfkd(c.entrada), c.nfkd);
    EXPECT_EQ(texto::nfkc(c.entrada), c.nfkc);
  }
}

TEST(Unicode, SinMarcasQuitaSoloMn) {
  // Decomposing first turns accents into separate Mn marks that can be dropped. "Ø" and "ß" have
  // no decomposition and so stay.
  EXPECT_EQ(texto::sin_marcas(texto::nfd("Cámara niños Ørsted ß")), "Camara ninos Ørsted ß");
  // The compatibility form also turns the full-width letters into ASCII ones.
  EXPECT_EQ(texto::sin_marcas(texto::nfkd("Ｃａｆé")), "Cafe");
  // Spacing (Mc) and enclosing (Me) marks stay.
  EXPECT_EQ(texto::sin_marcas("क\u093e\u20dd"), "क\u093e\u20dd");
  EXPECT_EQ(texto::sin_marcas("abc"), "abc");
}

// The results may be longer than the input, so mapping a character cannot be assumed to give one
// character.
struct CasoCaso {
  const char* entrada;
  const char* lower;
  const char* upper;
  const char* casefold;
  const char* title;
};

TEST(Unicode, MayusculasMinusculasPlegadoYTitulo) {
  // Lower-casing looks at the neighbours: the sigma that ends a word becomes "ς", while folding
  // gives "σ" everywhere. Title case starts a new word after any character without case, hence
  // "3Rd O'Neil", and uses the title form of a letter, so "ß" gives "Ss" and "ǆ" gives "ǅ".
  const CasoCaso casos[] = {
      {"Hola Mundo", "hola mundo", "HOLA MUNDO", "hola mundo", "Hola Mundo"},
      {"ß", "ß", "SS", "ss", "Ss"},
      {"ﬁ", "ﬁ", "FI", "fi", "Fi"},
      {"İ", "i\u0307", "İ", "i\u0307", "İ"},
      {"ΣΑΣ ΑΣ.", "σας ας.", "ΣΑΣ ΑΣ.", "σασ ασ.", "Σας Ας."},  // final sigma
      {"ŉ", "ŉ", "ʼN", "ʼn", "ʼN"},
      {"ǅ", "ǆ", "Ǆ", "ǆ", "ǅ"},
      {"Straße", "straße", "STRASSE", "strasse", "Straße"},
      {"ǰ", "ǰ", "J\u030c", "j\u030c", "J\u030c"},
      {"\u0390", "\u0390", "\u0399\u0308\u0301", "\u03b9\u0308\u0301", "\u0399\u0308\u0301"},
      {"hello wORLD ǆemal ßtraße 3rd o'neil", "hello world ǆemal ßtraße 3rd o'neil",
       "HELLO WORLD ǄEMAL SSTRASSE 3RD O'NEIL", "hello world ǆemal sstrasse 3rd o'neil",
       "Hello World ǅemal Sstraße 3Rd O'Neil"},
      {"Ñandú ÉL", "ñandú él", "ÑANDÚ ÉL", "ñandú él", "Ñandú Él"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.entrada);
    EXPECT_EQ(texto::minusculas(c.entrada), c.lower);
    EXPECT_EQ(texto::mayusculas(c.entrada), c.upper);
    EXPECT_EQ(texto::plegar(c.entrada), c.casefold);
    EXPECT_EQ(texto::titulo(c.entrada), c.title);
  }
}

struct CasoClase {
  char32_t c;
  bool digit, decimal, numeric, alpha, alnum, space, printable;
  const char* categoria;
};

TEST(Unicode, ClasesDeCaracter) {
  // The number classes nest: decimal implies digit, and digit implies numeric. "5" is all three,
  // "²" is not decimal and "½" is only numeric. In these rows alnum is true exactly when alpha or
  // numeric is. Of the white space only U+0020 counts as printable, and U+200B and U+180E are not
  // white space at all.
  const CasoClase casos[] = {
      {U'5', true, true, true, false, true, false, true, "Nd"},
      {U'\u0663', true, true, true, false, true, false, true, "Nd"},
      {U'²', true, false, true, false, true, false, true, "No"},
      {U'①', true, false, true, false, true, false, true, "No"},
      {U'½', false, false, true, false, true, false, true, "No"},
      {U'Ⅷ', false, false, true, false, true, false, true, "Nl"},
      {U'a', false, false, false, true, true, false, true, "Ll"},
      {U'Z', false, false, false, true, true, false, true, "Lu"},
      {U'ñ', false, false, false, true, true, false, true, "Ll"},
      {U'ǅ', false, false, false, true, true, false, true, "Lt"},
      {U'ʰ', false, false, false, true, true, false, true, "Lm"},
      {U'中', false, false, false, true, true, false, true, "Lo"},
      {U'\u0301', false, false, false, false, false, false, true, "Mn"},
      {U' ', false, false, false, false, false, true, true, "Zs"},
      {U'\u2003', false, false, false, false, false, true, false, "Zs"},
      {U'\t', false, false, false, false, false, true, false, "Cc"},
      {U'\x1c', false, false, false, false, false, true, false, "Cc"},
      {U'\u0085', false, false, false, false, false, true, false, "Cc"},
      {U'\u00a0', false, false, false, false, false, true, false, "Zs"},
      {U'\u2028', false, false, false, false, false, true, false, "Zl"},
      {U'\u200b', false, false, false, false, false, false, false, "Cf"},
      {U'\u180e', false, false, false, false, false, false, false, "Cf"},
      {U'_', false, false, false, false, false, false, true, "Pc"},
      {U'\x7f', false, false, false, false, false, false, false, "Cc"},
      {U'\u00ad', false, false, false, false, false, false, false, "Cf"},
      {U'\U000E0001', false, false, false, false, false, false, false, "Cf"},
      {U'\U0010FFFF', false, false, false, false, false, false, false, "Cn"},
  };
  for (const auto& c : casos) {
    // Names the character by its number in hexadecimal, as many of them cannot be seen in a test
    // log. The cast makes the stream print a number.
    SCOPED_TRACE(testing::Message() << std::hex << "U+" << std::uint32_t(c.c));
    EXPECT_EQ(texto::es_digito(c.c), c.digit);
    EXPECT_EQ(texto::es_decimal(c.c), c.decimal);
    EXPECT_EQ(texto::es_numerico(c.c), c.numeric);
    EXPECT_EQ(texto::es_alfa(c.c), c.alpha);
    EXPECT_EQ(texto::es_alnum(c.c), c.alnum);
    EXPECT_EQ(texto::es_espacio(c.c), c.space);
    EXPECT_EQ(texto::es_imprimible(c.c), c.printable);
    EXPECT_EQ(texto::categoria(c.c), c.categoria);
  }
}

TEST(Unicode, ClasesDeTextoCompleto) {
  // The text versions ask the question of every character: "²" is a digit but not a decimal, so
  // "12²" passes one and fails the other.
  EXPECT_TRUE(texto::es_digito("12²"));
  EXPECT_FALSE(texto::es_decimal("12²"));
  // Empty text gives false in the class tests, except for es_imprimible, which gives true below.
  EXPECT_FALSE(texto::es_digito(""));
  EXPECT_FALSE(texto::es_alfa(""));
  EXPECT_TRUE(texto::es_alfa("Ñandú"));
  EXPECT_FALSE(texto::es_alfa("Ñandú!"));
  EXPECT_TRUE(texto::es_alnum("abc½"));
  EXPECT_TRUE(texto::es_numerico("½Ⅷ"));
  EXPECT_TRUE(texto::es_espacio(" \u3000\t"));
  EXPECT_FALSE(texto::es_espacio(""));
  EXPECT_TRUE(texto::es_imprimible(""));
  EXPECT_TRUE(texto::es_imprimible("Hola, ¿qué tal? 😀"));
  EXPECT_FALSE(texto::es_imprimible("línea\nnueva"));
  // An invalid byte counts as a character that is not a letter, so it makes the whole text fail.
  EXPECT_FALSE(texto::es_alfa("ab\xff"));
}

TEST(Unicode, RecortarYPalabras) {
  // Blanks of one, two and three bytes stand at the ends, so trimming has to step by whole
  // characters from both sides. The U+2003 inside is kept by trimming but splits words.
  const std::string t = " \u3000\x1c a b\u2003c \u0085\u00a0";
  EXPECT_EQ(texto::recortar(t), "a b\u2003c");
  EXPECT_EQ(texto::recortar_izq(t), "a b\u2003c \u0085\u00a0");
  EXPECT_EQ(texto::recortar_der(t), " \u3000\x1c a b\u2003c");
  EXPECT_EQ(texto::palabras(t), (std::vector<std::string_view>{"a", "b", "c"}));
  EXPECT_EQ(texto::recortar("  \t\n"), "");
  EXPECT_EQ(texto::recortar("\u200bx\u200b"), "\u200bx\u200b");  // zero-width space is not white space
  // An invalid tail stops the trimming without reading past the start.
  EXPECT_EQ(texto::recortar("\x80 x \xe3\x80"), "\x80 x \xe3\x80");
  // 0xA0 is the last byte of U+00A0 in UTF-8, but alone it is no character and must not be trimmed
  // as a blank. In the same way, the \xe3\x80 above is a cut U+3000.
  EXPECT_EQ(texto::recortar_der("\xa0"), "\xa0");
  EXPECT_TRUE(texto::palabras(" \t ").empty());
}

// longitud counts code points after the repair, so each replacement mark adds one.
struct CasoUtf8 {
  std::string entrada;
  bool valido;
  std::string reparado;
  std::size_t longitud;
};

TEST(Unicode, Utf8InvalidoComoDecodeReplace) {
  const std::string r = "\uFFFD";
  // A cut sequence gives one mark for as many bytes as could begin a valid character. F0 90 80
  // could, so it gives one. 80 cannot follow E0, nor A0 follow ED, nor 90 follow F4, so there each
  // byte gets its own mark. A U+FFFD already in the text is valid and stays.
  const CasoUtf8 casos[] = {
      {"", true, "", 0},
      {"añ😀", true, "añ😀", 3},
      {"\uFFFD", true, "\uFFFD", 1},
      {"a\xff" "b", false, "a" + r + "b", 3},
      {"\xe0\x80" "c", false, r + r + "c", 3},          // overlong start: one per byte
      {"\xf0\x90\x80" "d", false, r + "d", 2},           // truncated: one for the whole part
      {"\xed\xa0\x80" "e", false, r + r + r + "e", 4},  // surrogate
      {"\xc0\xaf" "z", false, r + r + "z", 3},
      {"\xf4\x90\x80\x80", false, r + r + r + r, 4},    // beyond U+10FFFF
      {"x\xc3", false, "x" + r, 2},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(testing::PrintToString(c.entrada));
    EXPECT_EQ(texto::utf8_valido(c.entrada), c.valido);
    EXPECT_EQ(texto::reparar_utf8(c.entrada), c.reparado);
    EXPECT_EQ(texto::longitud(c.entrada), c.longitud);
    // Decoding and encoding again must repair the text just as reparar_utf8 does, which ties the
    // two paths to the same rules.
    EXPECT_EQ(texto::codificar_utf8(texto::decodificar_utf8(c.entrada)), c.reparado);
  }
}

TEST(Unicode, Utf8InvalidoLeidoComoLatin1) {
  // Each bad byte becomes the code point of the same value: F1 gives "ñ" and 90 gives U+0090. So
  // F0 90 80 turns into three characters here, where reparar_utf8 writes one mark. Valid sequences
  // are kept even beside bad bytes: C3 A9 E9 gives "éé".
  const std::pair<std::string, std::string> casos[] = {
      {"Espa\xf1" "a TV", "España TV"},
      {"a\xff" "b", "aÿb"},
      {"añ😀", "añ😀"},                             // valid text stays as it is
      {"\xf0\x90\x80" "d", "ð\u0090\u0080d"},  // each byte of a cut sequence on its own
      {"\xed\xa0\x80", "í\u00a0\u0080"},       // a surrogate is no character
      {"x\xc3", "xÃ"},
      {"\xc3\xa9\xe9", "éé"},
  };
  for (const auto& [entrada, esperado] : casos) {
    EXPECT_EQ(texto::reparar_utf8_latin1(entrada), esperado) << testing::PrintToString(entrada);
    EXPECT_TRUE(texto::utf8_valido(texto::reparar_utf8_latin1(entrada)));
    // Plain text runs are taken several bytes at a time: the bad bytes at every place of such
    // a run, and appended after what the destination holds.
    for (std::size_t antes = 0; antes < 18; ++antes) {
      // The two runs add up to 17 letters. As antes goes from 0 to 17 the first copy moves through
      // every offset, and the run before the second copy shrinks from 17 to none, until the copies
      // touch.
      const std::string previo(antes, 'p'), despues(17 - antes, 'q');
      // The function appends, so what the string already holds must stay in front of the result.
      std::string destino = "<";
      texto::agregar_utf8_latin1(destino, previo + entrada + despues + entrada);
      EXPECT_EQ(destino, "<" + previo + esperado + despues + esperado) << testing::PrintToString(entrada) << antes;
    }
  }
}

TEST(Unicode, CodificarYSubcadena) {
  EXPECT_EQ(texto::decodificar_utf8("a😀ñ"), (std::u32string{U'a', U'\U0001F600', U'ñ'}));
  // The surrogate and the value above U+10FFFF are written as casts, since a character literal
  // cannot name them. Neither has a UTF-8 form, so both become U+FFFD.
  EXPECT_EQ(texto::codificar_utf8(std::u32string{U'\u20ac', char32_t(0xD800), char32_t(0x110000)}), "€\uFFFD\uFFFD");
  const std::string t = "añ😀bc";
  // Start and count are in code points: a 0, ñ 1, 😀 2, b 3, c 4. Without a count the rest is
  // taken; a start past the end gives "", and a count that is too large stops at the end.
  EXPECT_EQ(texto::subcadena(t, 1, 2), "ñ😀");
  EXPECT_EQ(texto::subcadena(t, 3), "bc");
  EXPECT_EQ(texto::subcadena(t, 0, 0), "");
  EXPECT_EQ(texto::subcadena(t, 9, 2), "");
  EXPECT_EQ(texto::subcadena(t, 4, 99), "c");
  // i is a byte offset here. "ñ" takes bytes 1 and 2, so the call leaves i at 3, ready for the
  // next character.
  std::size_t i = 1;
  EXPECT_EQ(texto::siguiente(t, i), U'ñ');
  EXPECT_EQ(i, 3u);
}

}  // namespace
