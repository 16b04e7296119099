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

}  // namespace
