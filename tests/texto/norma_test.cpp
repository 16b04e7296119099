// The one name normaliser under the rules of its two kinds of callers.
#include "texto/norma.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(Norma, LasDosReglasSoloCambianElMasYLasMayusculasSinDescomposicion) {
  struct Caso {
    std::string entrada, listados, reglas;  // default rules; "+" blank and lower-case table only
  };
  const std::vector<Caso> casos{
      {"ESPN+", "espn plus", "espn"},
      {"Disney+Star", "disney plus star", "disney star"},
      {"ØSTERSUND", "ostersund", "stersund"},
      {"Bodø/Glimt", "bodo glimt", "bodo glimt"},
      {"Łódź Æther", "lodz aether", "odz ther"},
      {"  Colo-Colo  ", "colo colo", "colo colo"},
      {"Ｆｕｌｌ　ｗｉｄｔｈ", "full width", "full width"},
      {"+", "plus", ""},
      {"", "", ""},
  };
  for (const auto& c : casos) {
    EXPECT_EQ(texto::norma(c.entrada), c.listados) << c.entrada;
    EXPECT_EQ(texto::norma(c.entrada, {.mas_es_plus = false, .tabla_completa = false}), c.reglas) << c.entrada;
  }
}

// Names whose only characters outside ASCII are Latin-1 letters take a short way; a combining
// mark after the last letter sends the same name the long way, through the normaliser, and
// changes nothing else: both ways agree for every character of the range, between letters and
// at either end, under both rules.
TEST(Norma, LetrasLatinasPorElCaminoCortoComoPorElNormalizador) {
  const std::string acento = "\u0301";
  std::vector<std::string> nombres = {"Canción de Año", "ÉRÓTICO ÜBER straße", "Ærø Ðoþ ×÷ ÿ", "Ñandú 18+"};
  for (char32_t c = 0x80; c <= 0xFF; ++c) {
    std::string letra;
    letra += static_cast<char>(0xC0 | (c >> 6));
    letra += static_cast<char>(0x80 | (c & 0x3F));
    nombres.push_back(letra + "x");
    nombres.push_back("a" + letra + "b" + letra + "z");
  }
  for (const std::string& n : nombres) {
    for (const texto::ReglasNorma reglas : {texto::ReglasNorma{}, texto::ReglasNorma{.mas_es_plus = false, .tabla_completa = false}}) {
      const std::string corto = texto::norma(n, reglas);
      const std::string largo = texto::norma(n + acento, reglas);
      EXPECT_EQ(corto, largo) << n << " completa=" << reglas.tabla_completa;
    }
  }
  EXPECT_EQ(texto::norma("Canción de Año"), "cancion de ano");
  EXPECT_EQ(texto::norma("ÉRÓTICO ÜBER straße"), "erotico uber strasse");
}

}  // namespace
