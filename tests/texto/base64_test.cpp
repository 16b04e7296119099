#include "texto/base64.h"

#include <gtest/gtest.h>

namespace {

using texto::Alfabeto;
using texto::codificar_base64;
using texto::decodificar_base64;

TEST(Base64, Codificar) {
  struct {
    std::string bytes;
    const char* estandar;
    const char* url_sin_relleno;
  } casos[] = {
      {"", "", ""},
      {"f", "Zg==", "Zg"},
      {"fo", "Zm8=", "Zm8"},
      {"foo", "Zm9v", "Zm9v"},
      {"foobar", "Zm9vYmFy", "Zm9vYmFy"},
      {"\xfb\xff\xbf", "+/+/", "-_-_"},
      {std::string("\0\xff", 2), "AP8=", "AP8"},
  };
  for (const auto& c : casos) {
    EXPECT_EQ(codificar_base64(c.bytes), c.estandar);
    EXPECT_EQ(codificar_base64(c.bytes, Alfabeto::url, false), c.url_sin_relleno);
    EXPECT_EQ(decodificar_base64(c.estandar, Alfabeto::estandar, true), c.bytes);
  }
  // 9 bytes always give 12 characters, with no padding to drop.
  EXPECT_EQ(codificar_base64("123456789", Alfabeto::url, false).size(), 12u);
}

struct CasoDec {
  const char* texto;
  Alfabeto alfabeto;
  bool estricto;
  bool completar;
  std::optional<std::string> esperado;
};

// Each text in both alphabets, read strictly and tolerantly; the strict reading also rejects
// excess "=".
TEST(Base64, DecodificarEstrictoYTolerante) {
  const auto E = Alfabeto::estandar;
  const auto U = Alfabeto::url;
  const std::nullopt_t no = std::nullopt;
  const CasoDec casos[] = {
      {"YQ==", E, false, false, "a"},
      {"YQ", E, false, false, no},  // padding missing
      {"YQ=", E, false, false, no},
      {"YQ", E, false, true, "a"},
      {"YQ=", E, false, true, "a"},
      {"YQ===", E, false, false, "a"},
      {"Y Q = =", E, false, false, "a"},  // characters outside the alphabet are skipped
      {"YQ==\n", E, false, false, "a"},
      {"=YQ==", E, false, false, "a"},
      {"YQ==YWJj", E, false, false, "a"},  // data after the padding is ignored
      {"YWJj=", E, false, false, "abc"},
      {"YQ=a=", E, false, false, "a\x06"},
      {"Y", E, false, false, no},
      {"YWJjZ", E, false, true, no},  // one character more than a group cannot decode
      {"====", E, false, false, ""},
      {"", E, false, false, ""},
      {"YR==", E, true, false, "a"},  // leftover bits need not be zero
      {"YQ==", E, true, false, "a"},
      {"YWI=", E, true, false, "ab"},
      {"", E, true, false, ""},
      {"YQ==YWJj", E, true, false, no},
      {"=YQ==", E, true, false, no},
      {"YWJj=", E, true, false, no},
      {"YWI==", E, true, false, no},
      {"YQ=a=", E, true, false, no},
      {"YQ== ", E, true, false, no},
      {"YWJj\n", E, true, false, no},
      {"YQ=", E, true, false, no},
      {"YQ", E, true, false, no},
      {"YQ", E, true, true, "a"},
      {"Y-_b", E, true, false, no},
      {"Y-_b", E, false, false, no},  // "-" and "_" skipped, "Yb" lacks padding
      {"-_-_", U, false, false, "\xfb\xff\xbf"},
      {"-_+/", U, false, false, "\xfb\xff\xbf"},  // the tolerant URL-safe reading takes both alphabets
      {"-_+/", U, true, false, no},
      {"-_8", U, false, true, "\xfb\xff"},
      {"5pel5pys6Kqe", E, true, false, "日本語"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(testing::Message() << '"' << c.texto << "\" estricto=" << c.estricto << " completar=" << c.completar);
    EXPECT_EQ(decodificar_base64(c.texto, c.alfabeto, c.estricto, c.completar), c.esperado);
  }
}

TEST(Base64, IdaYVueltaDeTodosLosBytes) {
  std::string bytes;
  for (int i = 0; i < 256; ++i) bytes += char(i);
  for (std::size_t n = 0; n <= bytes.size(); n += 37) {
    const std::string trozo = bytes.substr(bytes.size() - n);
    for (const auto a : {Alfabeto::estandar, Alfabeto::url}) {
      EXPECT_EQ(decodificar_base64(codificar_base64(trozo, a), a, true), trozo);
      EXPECT_EQ(decodificar_base64(codificar_base64(trozo, a, false), a, true, true), trozo);
    }
  }
}

}  // namespace
