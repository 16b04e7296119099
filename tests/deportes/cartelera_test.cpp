/*
 * Runs a table of channel names through six cartelera functions and compares each result with the
 * text the row expects. Every CasoNombre row becomes one parameterized test, and the single test
 * body reads it through GetParam. The five text functions are checked where the row fills their
 * field, while es_evento is checked for every row. The functions are called on the raw name,
 * independently of one another, so a row shows how the same input reads to each of them.
 */
#include "deportes/cartelera.h"

#include <gtest/gtest.h>

#include <optional>
#include <string>

namespace {

// One channel name and what each function gives; nullopt where the case says nothing.
struct CasoNombre {
  std::string nombre;
  // Rows fill these by position, in this order, and fields left off the end stay nullopt. An empty
  // string is not the same as nullopt: it demands an empty result.
  std::optional<std::string> norm, base, corto, visible, calidad;
  // A row that omits it still asserts that the name is not an event.
  bool evento = false;
};

class Vocabulario : public testing::TestWithParam<CasoNombre> {};

TEST_P(Vocabulario, CadaFuncion) {
  const CasoNombre& c = GetParam();
  if (c.norm) {
    EXPECT_EQ(cartelera::norm(c.nombre), *c.norm);
  }
  if (c.base) {
    EXPECT_EQ(cartelera::base_canal(c.nombre), *c.base);
  }
  if (c.corto) {
    EXPECT_EQ(cartelera::nombre_corto(c.nombre), *c.corto);
  }
  if (c.visible) {
    EXPECT_EQ(cartelera::nombre_visible(c.nombre), *c.visible);
  }
  if (c.calidad) {
    EXPECT_EQ(cartelera::calidad(c.nombre), *c.calidad);
  }
  EXPECT_EQ(cartelera::es_evento(c.nombre), c.evento);
}

const std::nullopt_t _ = std::nullopt;

// The first part of "AB|CD|EF" is dropped as a prefix, so the base is "cd", but the six letters of
// "ABCDEF| X" are kept as the name. A quality mark leaves the base at the end, as in "ESPN_HD"
// giving "espn", yet "ESPN HD 1" keeps it because a number follows, although calidad still answers
// "HD". "Canal (CHI" has no closing bracket, so its word stays. The test names carry the row's
// position: a row inserted in the middle renumbers those after it.
INSTANTIATE_TEST_SUITE_P(
    Nombres, Vocabulario,
    testing::Values(
        CasoNombre{"DEP|  ESPN 2 (CHI) | HD (ma)", "dep espn 2 chi hd ma", "espn 2", "ESPN 2 (CHI)",
                   "ESPN 2 (CHI) \u00B7 HD (ma)", "HD"},
        CasoNombre{"\u0299\u0280 | ESPN 2", "espn 2", "", "\u0299\u0280", "ESPN 2", ""},
        CasoNombre{"CL* | Canal Uno 2 FHD", _, "canal uno 2", "Canal Uno 2 FHD", "Canal Uno 2 FHD", "FHD"},
        CasoNombre{"AR | ESPN Premium HD 1080p", _, "espn premium", "ESPN Premium HD 1080p", _, "HD"},
        CasoNombre{"ES - Canal Uno 4K", _, "canal uno", "Canal Uno 4K", "ES - Canal Uno 4K", "4K"},
        CasoNombre{"UK| Sports Main - HD", _, "", "HD", "Sports Main - HD", _},
        CasoNombre{"4K | ESPN", _, "", "4K", "4K \u00B7 ESPN", "4K"},
        CasoNombre{"ESPN 2 | HD | ALT", _, "espn 2", "ESPN 2", "ESPN 2 \u00B7 HD \u00B7 ALT", _},
        CasoNombre{"AB|CD|EF", _, "cd", "CD", "CD \u00B7 EF", _},
        CasoNombre{"ABCDEF| X", _, "abcdef", "ABCDEF", "ABCDEF \u00B7 X", _},
        CasoNombre{"\u00C1\u00C9| ESPN", _, "ae", "\u00C1\u00C9", "ESPN", _},
        CasoNombre{"| ESPN", _, "", "| ESPN", "ESPN", _},
        CasoNombre{"ab|", _, "", "ab|", "ab|", _},
        CasoNombre{"ESPN HD 1", _, "espn hd 1", _, _, "HD"},
        CasoNombre{"Canal (CHI) FHD 60fps", _, "canal", _, _, "FHD"},
        CasoNombre{"Canal (HD) 1080p (alt)", _, "canal", _, _, "HD"},
        CasoNombre{"ESPN [4K] ", _, "espn", "ESPN [4K]", _, "4K"},
        CasoNombre{"Canal (CHI", _, "canal chi", _, _, _},
        CasoNombre{"Canal 4mb", _, "canal", _, _, _},
        CasoNombre{"Canal 50FPS", _, "canal", _, _, _},
        CasoNombre{"TV 50p", _, "tv 50p", _, _, _},
        CasoNombre{"Canal HD op2", _, "canal", _, _, _},
        CasoNombre{"Canal 2 backup", _, "canal 2", _, _, _},
        CasoNombre{"UHD 4K ESPN", _, "uhd 4k espn", _, _, "4K"},
        CasoNombre{"ESPN SD/HD", _, "espn", _, _, "HD"},
        CasoNombre{"HDR Canal", _, _, _, _, ""},
        CasoNombre{"ESPN_HD", "espn hd", "espn", _, _, "HD"},
        CasoNombre{"espn hd", _, _, _, _, "HD"},
        CasoNombre{"Disney+ Premium", "disney plus premium"},
        CasoNombre{"S\u00F8ren \u00C6r\u00F8 Stra\u00DFe", "soren aero strasse"},
        CasoNombre{"F\u00FAtbol \u00D1u\u00F1oa", "futbol nunoa"},
        CasoNombre{"1\u00AA Divisi\u00F3n", "1a division"},
        CasoNombre{"A&E", "a e"},
        CasoNombre{"\uFF25\uFF33\uFF30\uFF2E", "espn"},
        CasoNombre{"\U0001D404\U0001D412\U0001D40F\U0001D40D \U0001D7D0", "espn 2"},
        CasoNombre{"C\u0153ur TV", "cur tv"},
        CasoNombre{"TV \u00BD", "tv 12"},
        CasoNombre{"\u0141\u00F3d\u017A \u0111ak", "lodz dak"},
        CasoNombre{"l\u00EDnea\tuno\nDos\u00A0tres_cuatro", "linea uno dos tres cuatro"},
        CasoNombre{"21:00 \u25D8 Equipo A vs. Equipo B \u25D8 Liga \u25D8", "21 00 equipo a vs equipo b liga", _,
                   "21:00 \u25D8 Equipo A vs. Equipo B \u25D8 Liga \u25D8", _, _, true},
        CasoNombre{"   ESPN   2  ", _, "espn 2", "ESPN 2", "ESPN 2", _},
        CasoNombre{"", "", "", "", "", ""},
        CasoNombre{"   ", "", "", "", "", ""}));

}  // namespace
