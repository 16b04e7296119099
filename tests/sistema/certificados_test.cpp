/*
 * Checks how extra certificates are turned into PEM text, joined to the system's bundle and
 * written to a file that an environment variable then names. The early tests take the steps one at
 * a time: wrapping the Base64, choosing certificates from the stores, and joining without repeats.
 * The Preparar tests run the whole path on a temporary folder with a small base file. The stores
 * are lambdas and the environment is a plain map, so neither the real stores nor the process's own
 * variables are touched by the calls that receive them.
 */
#include "sistema/certificados.h"

#include "soporte/carpeta_temporal.h"
#include "soporte/leer_archivo.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

namespace fs = std::filesystem;
using certificados::Certificado;

namespace {

using soporte::leer;

// Needs a line feed at the end of the last line too, which the caller asserts first: the search
// for the next start counts on finding one. That final line feed adds no empty line to the result.
std::vector<std::string> lineas(const std::string& s) {
  std::vector<std::string> r;
  std::size_t i = 0;
  while (i < s.size()) {
    auto j = s.find('\n', i);
    r.push_back(s.substr(i, j - i));
    i = j + 1;
  }
  return r;
}

TEST(Pem, LineasDe64) {
  struct Caso {
    std::size_t bytes;
    std::vector<std::size_t> largos;  // of the Base64 lines
  };
  // 100 bytes make 136 Base64 characters, split 64 + 64 + 8. 96 bytes make exactly 128, which must
  // not leave an empty third line.
  for (const Caso& c : {Caso{100, {64, 64, 8}}, Caso{96, {64, 64}}, Caso{3, {4}}}) {
    std::string p = certificados::pem(std::string(c.bytes, '\x5a'));
    ASSERT_EQ(p.back(), '\n');
    EXPECT_EQ(p.find('\r'), std::string::npos);
    auto l = lineas(p);
    // The two extra lines are the BEGIN and END marks. The assertion guards the indexing below.
    ASSERT_EQ(l.size(), c.largos.size() + 2) << c.bytes;
    EXPECT_EQ(l.front(), "-----BEGIN CERTIFICATE-----");
    EXPECT_EQ(l.back(), "-----END CERTIFICATE-----");
    for (std::size_t i = 0; i < c.largos.size(); ++i) EXPECT_EQ(l[i + 1].size(), c.largos[i]) << c.bytes;
  }
}

TEST(CertificadosWindows, SoloLosDeServidor) {
  const std::string servidor = "1.3.6.1.5.5.7.3.1";
  // A certificate with no set of uses is good for everything and is kept; one with a set is kept
  // only if the set holds servidor. The pkcs_7_asn entry is dropped for its encoding, although its
  // uses are unrestricted.
  auto enumerar = [&](std::string_view almacen) -> std::vector<Certificado> {
    if (almacen == "ROOT") {
      return {
          {"todo", "x509_asn", std::nullopt},
          {"cliente", "x509_asn", std::set<std::string>{"1.3.6.1.5.5.7.3.2"}},
          {"firma", "x509_asn", std::set<std::string>{"1.3.6.1.5.5.7.3.3"}},
          {"varios", "x509_asn", std::set<std::string>{"1.3.6.1.5.5.7.3.2", servidor}},
          {"pkcs7", "pkcs_7_asn", std::nullopt},
      };
    }
    return {{"todo", "x509_asn", std::nullopt}, {"ca", "x509_asn", std::set<std::string>{servidor}}};
  };
  EXPECT_EQ(certificados::certificados_extra(enumerar),
            (std::vector<std::string>{certificados::pem("todo"), certificados::pem("varios"), certificados::pem("todo"),
                                      certificados::pem("ca")}));
  EXPECT_TRUE(certificados::certificados_extra().empty()) << "Linux no tiene almacenes propios";

  // A store that throws is passed over, and the certificates of the other one still arrive.
  auto falla_root = [](std::string_view almacen) -> std::vector<Certificado> {
    if (almacen == "ROOT") throw std::runtime_error("sin acceso");
    return {{"ca", "x509_asn", std::nullopt}};
  };
  EXPECT_EQ(certificados::certificados_extra(falla_root), std::vector<std::string>{certificados::pem("ca")});
}

TEST(Armar, UnSaltoYSinRepetidos) {
  const std::string a = certificados::pem("a"), b = certificados::pem("b"), c = certificados::pem("c");
  struct Caso {
    const char* nombre;
    std::string base;
    std::vector<std::string> extra;
    std::string esperado;
  };
  // Trailing blanks of the base shrink to one line feed, and a missing one is added, so that a
  // BEGIN mark starts its own line. Extras keep the order of their first appearance; {a, b, a}
  // gives a, then b.
  const std::vector<Caso> casos = {
      {"blancos al final", "BASE\n\n \t\r\n\n", {a}, "BASE\n" + a},
      {"sin salto final", "BASE", {a}, "BASE\n" + a},
      {"repetido entre almacenes", "BASE\n", {a, b, a}, "BASE\n" + a + b},
      {"ya en la base", "BASE\n" + c + "\n\n", {c, a}, "BASE\n" + c + a},
      {"todos ya en la base", "BASE\n" + c, {c}, "BASE\n" + c},
      {"sin extras", "BASE\n", {}, "BASE\n"},
  };
  for (const auto& k : casos) EXPECT_EQ(certificados::armar(k.base, k.extra), k.esperado) << k.nombre;
}

class Preparar : public ::testing::Test {
 protected:
  void SetUp() override {
    // Ends in two line feeds so that the tests can see them reduced to one.
    base_ = dir_ / "sistema.crt";
    std::ofstream(base_) << "SISTEMA\n\n";
  }
  // Must stay declared before dir_, whose initializer reads it; members are built in order of
  // declaration.
  CarpetaTemporal carpeta_;
  const fs::path dir_ = carpeta_.ruta();
  fs::path base_;
};

TEST_F(Preparar, EscribeUnaVezYFijaLaVariable) {
  // An empty value counts as not set, so the bundle is still prepared and the variable filled in.
  certificados::Entorno entorno = {{"REQUESTS_CA_BUNDLE", ""}};
  fs::path carpeta = dir_ / "datos" / "KuvoTV";
  auto ruta = certificados::preparar(carpeta, {}, &entorno, base_);
  ASSERT_TRUE(ruta);
  EXPECT_EQ(*ruta, carpeta / "certificados.pem");
  EXPECT_EQ(leer(*ruta), "SISTEMA\n");
  EXPECT_EQ(entorno["REQUESTS_CA_BUNDLE"], ruta->string());

  // Same contents: the file is left alone.
  // Dated an hour back: a rewrite, however quick, would date it now.
  const auto antes = fs::last_write_time(*ruta) - std::chrono::hours(1);
  fs::last_write_time(*ruta, antes);
  certificados::Entorno otro;
  EXPECT_EQ(certificados::preparar(carpeta, {}, &otro, base_), ruta);
  EXPECT_EQ(fs::last_write_time(*ruta), antes);
  // The variable is set even when the file needed no writing, since each start has its own
  // environment.
  EXPECT_EQ(otro["REQUESTS_CA_BUNDLE"], ruta->string());

  // New certificates: rewritten.
  auto enumerar = [](std::string_view a) -> std::vector<Certificado> {
    if (a == "CA") return {{"x", "x509_asn", std::nullopt}};
    return {};
  };
  certificados::Entorno tercero;
  EXPECT_EQ(certificados::preparar(carpeta, enumerar, &tercero, base_), ruta);
  EXPECT_EQ(leer(*ruta), "SISTEMA\n" + certificados::pem("x"));
  EXPECT_FALSE(fs::exists(carpeta / "certificados.pem.tmp"));
}

TEST_F(Preparar, RespetaUnBundleYaNombrado) {
  for (const char* variable : {"REQUESTS_CA_BUNDLE", "CURL_CA_BUNDLE", "SSL_CERT_FILE"}) {
    // Any one of the three variables with a value is enough to step aside: no path returned, no
    // folder made and the map unchanged.
    certificados::Entorno entorno = {{variable, "/otro/bundle.pem"}};
    EXPECT_FALSE(certificados::preparar(dir_ / "d", {}, &entorno, base_)) << variable;
    EXPECT_FALSE(fs::exists(dir_ / "d")) << variable;
    EXPECT_EQ(entorno, (certificados::Entorno{{variable, "/otro/bundle.pem"}}));
  }
}

TEST_F(Preparar, SinAlmacenDelSistemaNoHayBundle) {
  certificados::Entorno entorno;
  // Without a readable base there is nothing to add to, and the variable must stay unset, or it
  // would name a file that does not exist.
  EXPECT_FALSE(certificados::preparar(dir_ / "d", {}, &entorno, dir_ / "no_existe.crt"));
  EXPECT_TRUE(entorno.empty());
  EXPECT_FALSE(fs::exists(dir_ / "d" / "certificados.pem"));
}

}  // namespace
