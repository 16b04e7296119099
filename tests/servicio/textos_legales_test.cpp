// The privacy policy and the component notices as the long-text window prints them.
#include "plataforma/carpetas.h"
#include "servicio/licencias_terceros.h"
#include "servicio/privacidad.h"

#include "texto/unicode.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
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
  // The policy names the folder the program really keeps its data in (the home written "~"),
  // and the session's keyring, where the key of the saved password lives.
  const std::string t = todo(s);
  ::setenv("HOME", "/home/alguien", 1);
  ::unsetenv("XDG_DATA_HOME");
  const std::string carpeta = "~" + plataforma::carpeta_datos().string().substr(std::strlen("/home/alguien"));
  EXPECT_NE(t.find("la carpeta " + carpeta), std::string::npos) << carpeta;
  EXPECT_NE(t.find("llavero de tu sesión"), std::string::npos);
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
