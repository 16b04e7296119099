#include "plataforma/fuentes.h"

#include <gtest/gtest.h>

#include <fstream>
#include <iterator>
#include <string>

#include "soporte/carpeta_temporal.h"

namespace {

namespace fs = std::filesystem;

// A copy of DejaVu Sans whose family is renamed, so it is a family fontconfig has not seen.
// FreeType does not check the table checksums.
fs::path fuente_renombrada(const CarpetaTemporal& t, const std::string& nueva) {
  std::ifstream f("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf", std::ios::binary);
  std::string datos{std::istreambuf_iterator<char>(f), std::istreambuf_iterator<char>()};
  const std::string vieja = "DejaVu Sans";
  auto utf16 = [](const std::string& s) {
    std::string r;
    for (char c : s) r += '\0', r += c;
    return r;
  };
  for (const auto& [de, a] : {std::pair{vieja, nueva}, std::pair{utf16(vieja), utf16(nueva)}})
    for (std::size_t p = datos.find(de); p != std::string::npos; p = datos.find(de, p + a.size()))
      datos.replace(p, de.size(), a);
  const fs::path ruta = t / "propia.ttf";
  std::ofstream(ruta, std::ios::binary) << datos;
  return ruta;
}

TEST(Fuentes, RegistrarLaHaceVisible) {
  if (!fs::exists("/usr/share/fonts/truetype/dejavu/DejaVuSans.ttf")) GTEST_SKIP() << "sin DejaVu";
  CarpetaTemporal t;
  // As long as "DejaVu Sans", and new each time the case runs: what a process registers stays
  // registered for the rest of it.
  static char vez = 'a';
  const std::string familia = std::string("Kuvo Prueb") + vez++;
  const fs::path ruta = fuente_renombrada(t, familia);
  EXPECT_FALSE(plataforma::familia_instalada(familia));
  EXPECT_TRUE(plataforma::registrar_fuente(ruta));
  EXPECT_TRUE(plataforma::familia_instalada(familia));
  EXPECT_TRUE(plataforma::familia_instalada("kuvo prueb" + familia.substr(10))) << "without regard to case";
  EXPECT_TRUE(plataforma::registrar_fuente(ruta));  // again: harmless
}

TEST(Fuentes, LoQueNoEsFuenteNoSeRegistra) {
  CarpetaTemporal t;
  std::ofstream(t / "texto.ttf") << "no soy una fuente";
  EXPECT_FALSE(plataforma::registrar_fuente(t / "texto.ttf"));
  EXPECT_FALSE(plataforma::registrar_fuente(t / "no-existe.ttf"));
  EXPECT_FALSE(plataforma::familia_instalada("Familia Que No Existe 123"));
}

}  // namespace
