/*
 * Fixed-value checks of the helpers that decide when the start-over offer shows and how times and
 * labels read.
 */
#include "reproduccion/retomar_logica.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {


TEST(RetomarLogica, PildoraYBoton) {
  struct Caso {
    int64_t pos;
    bool retomado;
    int64_t t;
    bool muestra;
  };
  // The position must be strictly above 60000 ms and t must lie from 0 to 9999: 10000 and -1 both
  // give false, as does an opening that was not resumed.
  const std::vector<Caso> casos = {
      {60000, true, 0, false},   {60001, true, 0, true},     {120000, true, 9999, true},
      {120000, true, 10000, false}, {120000, true, -1, false}, {120000, false, 0, false},
  };
  for (const auto& c : casos) {
    EXPECT_EQ(retomar_logica::mostrar_desde_inicio(c.pos, c.retomado, c.t), c.muestra) << c.pos << " " << c.t;
  }
  EXPECT_FALSE(retomar_logica::boton_en_controles(60000));
  EXPECT_TRUE(retomar_logica::boton_en_controles(60001));
}

TEST(RetomarLogica, Hora) {
  // Milliseconds are cut off, not rounded, so 59999 reads 0:59. The hours field appears from
  // 3600000 on, and a negative time reads 0:00.
  const std::vector<std::pair<int64_t, std::string>> casos = {
      {0, "0:00"},          {999, "0:00"},         {59999, "0:59"},    {61000, "1:01"},
      {600000, "10:00"},    {3599999, "59:59"},    {3600000, "1:00:00"}, {5025000, "1:23:45"},
      {36000000, "10:00:00"}, {-5000, "0:00"},
  };
  for (const auto& [ms, txt] : casos) EXPECT_EQ(retomar_logica::hora(ms), txt) << ms;
}

TEST(RetomarLogica, Textos) {
  EXPECT_EQ(retomar_logica::texto_seguir(1830000), "Seguir viendo (30:30)");
  EXPECT_EQ(retomar_logica::texto_continuar(2, 5, 754000), "Continuar T2 E5 · 12:34");
  EXPECT_EQ(retomar_logica::texto_continuar(1, 10, 3723000), "Continuar T1 E10 · 1:02:03");
  // Season and episode given as text go in unchanged, and a zero time is still printed.
  EXPECT_EQ(retomar_logica::texto_continuar("Especial", "3b", 0), "Continuar TEspecial E3b · 0:00");
  EXPECT_EQ(retomar_logica::texto_ep_desde_inicio(1, 3), "T1 E3 desde el inicio");
}

}  // namespace
