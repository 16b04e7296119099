// The privacy policy and the component notices as the long-text window prints them.
#include "servicio/licencias_terceros.h"
#include "servicio/privacidad.h"

#include "texto/unicode.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

namespace {

std::string todo(const privacidad::Secciones& s) {
  std::string r;
  for (const auto& [t, ps] : s) {
    r += t + "\n";
    for (const auto& p : ps) r += p + "\n";
  }
  return r;
}

TEST(TextosLegales, PoliticaDePrivacidad) {
  const auto& s = privacidad::SECCIONES();
  const char* titulos[] = {"1. Quiénes somos", "2. Qué datos se guardan en tu computador", "3. Servicios de terceros",
                           "4. Seguridad", "5. Tus derechos", "6. Menores de edad", "7. Cambios a esta política"};
  ASSERT_EQ(s.size(), std::size(titulos));
  for (std::size_t i = 0; i < s.size(); ++i) {
    EXPECT_EQ(s[i].first, titulos[i]);
    EXPECT_FALSE(s[i].second.empty()) << titulos[i];
  }
  EXPECT_TRUE(s[0].second.at(0).ends_with(std::string(privacidad::RESPONSABLE) + "."));
  EXPECT_TRUE(s[4].second.at(0).ends_with(" Responderemos dentro de los plazos legales."));
  EXPECT_EQ(s[1].second.size(), 6u);  // five items and the closing sentence
  EXPECT_EQ(s[2].second.size(), 8u);
  for (const auto& p : s[1].second) EXPECT_EQ(p.starts_with("• "), &p != &s[1].second.back()) << p;
  // The policy names only the folders and services this build really uses.
  const std::string t = todo(s);
  for (const char* ajeno : {"Windows", "DPAPI", "%APPDATA%", "Edge"}) EXPECT_EQ(t.find(ajeno), std::string::npos) << ajeno;
}

TEST(TextosLegales, AvisosDeComponentes) {
  const auto s = licencias_terceros::SECCIONES("3.0.24 Vetinari");
  ASSERT_EQ(s.size(), 9u);
  EXPECT_NE(s[0].first.find("libVLC 3.0.24 Vetinari"), std::string::npos);
  EXPECT_EQ(licencias_terceros::SECCIONES("")[0].first, "Reproductor multimedia: libVLC (VideoLAN)");
  const std::string t = todo(s);
  // The system's VLC carries GPL modules: the notice says so and never the opposite.
  const std::string bajo = texto::minusculas(t);
  for (const char* falso : {"sin componentes gpl", "without gpl", "vlc\\copying.lib", "edge"})
    EXPECT_EQ(bajo.find(falso), std::string::npos) << falso;
  EXPECT_NE(t.find("GNU General Public License (GPL)"), std::string::npos);
  EXPECT_NE(t.find("LGPL"), std::string::npos);
  EXPECT_NE(t.find(licencias_terceros::COPYRIGHT_VLC), std::string::npos);
  // The file the notice points to is the installed package's.
  EXPECT_TRUE(std::filesystem::exists(licencias_terceros::COPYRIGHT_VLC));
  for (const auto& [titulo, ps] : s) EXPECT_FALSE(ps.empty()) << titulo;
}

}  // namespace
