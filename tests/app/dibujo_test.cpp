/*
 * Checks time formatting, icon characters, text shortening and rounded rectangles, first on plain
 * values and then with a real Tk canvas and font. The Recortar tests hand in a measure that counts
 * its calls, which tells a remembered answer from a measured one without any Tk font. The memo
 * app::RECORTES and the flag app::MDL2 are global, so both fixtures empty the memo and the icon
 * test puts the flag back itself.
 */
#include "app/ventana/dibujo.h"

#include "tk/tk.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// Milliseconds are cut to whole seconds, not rounded: 61500.7 gives 01:01. Negative times show as
// zero. The hour appears from 3600000 on and is not padded: 3909000 is 3909 seconds, so 1:05:09.
TEST(FmtT, Casos) {
  struct Caso {
    double ms;
    const char* texto;
  };
  for (const Caso& c : std::vector<Caso>{
           {-5000, "00:00"}, {0, "00:00"}, {999, "00:00"}, {59999, "00:59"}, {3599999, "59:59"},
           {3600000, "1:00:00"}, {3909000, "1:05:09"}, {360000000, "100:00:00"}, {61500.7, "01:01"},
       }) {
    EXPECT_EQ(app::fmt_t(c.ms), c.texto) << c.ms;
  }
}

TEST(Ic, FuenteDeIconosOReemplazo) {
  EXPECT_EQ(app::ic("close"), "\u2715");
  EXPECT_EQ(app::ic("mute"), "\u2715");
  app::MDL2 = true;
  EXPECT_EQ(app::ic("close"), "\uE711");
  EXPECT_EQ(app::ic("mute"), "\uE74F");
  // The flag must be off again before the loop, which checks the replacement characters, and for
  // whatever test runs next.
  app::MDL2 = false;
  // Without the icon font every icon falls back to one ordinary character: a private-use one
  // would draw as an empty box, and Tk does not join several into one glyph.
  for (const auto& [nombre, par] : app::ICONOS) {
    const std::string g = app::ic(nombre);
    ASSERT_FALSE(g.empty()) << nombre;
    const auto b = [&](std::size_t i) { return static_cast<unsigned char>(g[i]); };
    char32_t cp = 0;
    // The first byte tells the length of the UTF-8 sequence, and the mask on the next line keeps
    // its payload bits. For U+2715 the bytes are E2 9C 95: length 3, mask 0x0F, then 2, 0x1C and
    // 0x15 join into 0x2715.
    std::size_t largo = b(0) < 0x80 ? 1 : b(0) < 0xE0 ? 2 : b(0) < 0xF0 ? 3 : 4;
    cp = largo == 1 ? b(0) : b(0) & (0x3F >> (largo - 1));
    for (std::size_t i = 1; i < largo && i < g.size(); ++i) cp = (cp << 6) | (b(i) & 0x3F);
    EXPECT_EQ(g.size(), largo) << nombre << " tiene más de un carácter";
    EXPECT_FALSE(cp >= 0xE000 && cp <= 0xF8FF) << nombre << " cae en el área privada";
  }
  EXPECT_THROW(app::ic("nada"), std::out_of_range);
}

// Every character is 10 pixels wide; the calls are counted.
struct Medida {
  int llamadas = 0;
  int operator()(std::string_view s) {
    ++llamadas;
    int n = 0;
    // UTF-8 continuation bytes look like 10xxxxxx and are skipped, so "ñ" counts as one character
    // although it takes two bytes.
    for (unsigned char c : s) n += (c & 0xC0) != 0x80;
    return 10 * n;
  }
};

class Recortar : public ::testing::Test {
 protected:
  void SetUp() override { app::RECORTES.clear(); }
  void TearDown() override { app::RECORTES.clear(); }

  std::string recortar(std::string_view txt, double px, int tam = 10) {
    // Passed by reference so that the calls are counted in the fixture's own object and not in a
    // copy.
    return app::recortar(txt, "kuvo_prueba", tam, px, std::ref(medida));
  }
  Medida medida;
};

TEST_F(Recortar, Casos) {
  struct Caso {
    const char* nombre;
    std::string txt;
    double px;
    std::string esperado;
  };
  // At 10 pixels a character, "abcdef" in 45 becomes three letters and the ellipsis, 40 pixels; a
  // fourth letter would make 50. For 100 letters in 200 pixels the prefix limit is 200/4+3 = 53,
  // still more than the 19 that fit beside the ellipsis.
  const std::vector<Caso> casos = {
      {"ancho 10: vacío", "a", 10, ""},
      {"ancho 10.5 mide", "a", 10.5, "a"},
      {"cabe justo", "abcd", 40, "abcd"},
      {"largo que cabe entero", std::string(30, 'x'), 300, std::string(30, 'x')},
      {"corto que no cabe", "abcdef", 45, "abc…"},
      {"ni un carácter", "abcdef", 15, "…"},
      {"prefijo limitado a px/4+3", std::string(100, 'y'), 200, std::string(19, 'y') + "…"},
      {"caracteres, no bytes", "ñañañaña", 45, "ñañ…"},
  };
  for (const auto& c : casos) EXPECT_EQ(recortar(c.txt, c.px), c.esperado) << c.nombre;
}

TEST_F(Recortar, MemoPorTextoFuenteTamYAncho) {
  EXPECT_EQ(recortar("abcdefghij", 60.2), "abcde…");
  int despues_primera = medida.llamadas;
  EXPECT_EQ(recortar("abcdefghij", 60.2), "abcde…");
  EXPECT_EQ(recortar("abcdefghij", 60.9), "abcde…");
  EXPECT_EQ(medida.llamadas, despues_primera) << "misma parte entera: sin medir";
  // Medida ignores the font size, so new calls here can come only from the size being part of the
  // memo's key.
  recortar("abcdefghij", 60.2, 12);
  EXPECT_GT(medida.llamadas, despues_primera) << "otro tamaño de fuente: se mide de nuevo";
}

TEST_F(Recortar, MemoSeVaciaEnteroSobre6000) {
  // These are 6001 different texts. The last one finds 6000 entries, which is not over the limit,
  // and is added; the next new text finds 6001, so the memo is emptied before it goes in.
  for (int i = 0; i <= 6000; ++i) recortar("t" + std::to_string(i), 100);
  EXPECT_EQ(app::RECORTES.size(), 6001u);
  recortar("nuevo", 100);
  EXPECT_EQ(app::RECORTES.size(), 1u);
}

class Lienzo : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    tk::preparar_x();
    tk::iniciar("KuvoTV");
  }
  void TearDown() override {
    // Only the children of the root window go; the root itself has to last, since Tk is started
    // once for the suite.
    for (const auto& h : tk::llamar({"winfo", "children", "."}).elementos()) tk::llamar({"destroy", h});
    app::RECORTES.clear();
  }
};

TEST_F(Lienzo, RrectDoceVerticesSuavizado) {
  tk::llamar({"canvas", ".c"});
  int id = app::rrect(".c", 10, 20, 110, 70);
  auto coords = tk::llamar({".c", "coords", id}).elementos();
  std::vector<double> v;
  for (const auto& o : coords) v.push_back(o.real());
  // With no radius given the corners are cut at 8: 10+8 = 18 and 110-8 = 102 across, 28 and 62
  // down. Each corner gives its own point and one on either side, twelve points in all.
  EXPECT_EQ(v, (std::vector<double>{18, 20, 102, 20, 110, 20, 110, 28, 110, 62, 110, 70, 102, 70, 18, 70,
                                    10, 70, 10, 62, 10, 28, 10, 20}));
  EXPECT_EQ(tk::llamar({".c", "type", id}).str(), "polygon");
  EXPECT_TRUE(tk::llamar({".c", "itemcget", id, "-smooth"}).booleano());

  int otro = app::rrect(".c", 0, 0, 50, 50, 12, {"-fill", "#C23B4E", "-tags", "tarjeta"});
  EXPECT_EQ(tk::llamar({".c", "itemcget", otro, "-fill"}).str(), "#C23B4E");
  EXPECT_EQ(tk::llamar({".c", "find", "withtag", "tarjeta"}).entero(), otro);
}

TEST_F(Lienzo, RecortarConFuenteDeTk) {
  tk::fuente_crear("kuvo_prueba_recorte", "DejaVu Sans", 10);
  const std::string txt = "Película con un título bastante largo para la tarjeta";
  int entero = tk::medir("kuvo_prueba_recorte", txt);
  EXPECT_EQ(app::recortar(txt, "kuvo_prueba_recorte", entero), txt);
  std::string corto = app::recortar(txt, "kuvo_prueba_recorte", entero / 2.0);
  // Checked first because an empty result would also pass the width check below.
  ASSERT_TRUE(corto.ends_with("…"));
  EXPECT_LE(tk::medir("kuvo_prueba_recorte", corto), entero / 2.0);
}

}  // namespace
