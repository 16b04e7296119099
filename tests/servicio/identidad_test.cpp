// The device id and the account proof.
#include "servicio/identidad.h"
#include "soporte/carpeta_temporal.h"
#include "soporte/leer_archivo.h"

#include <gtest/gtest.h>

#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace {

namespace fs = std::filesystem;


using soporte::leer;

TEST(Identidad, PruebaConocida) {
  // Computed apart with another PBKDF2-HMAC over the same length-prefixed salt.
  EXPECT_EQ(servicio::prueba("http://srv:8080", "ana", "clave"),
            "3991f54e4d8205261a447dd8d72dce586d85e72c3679b86fcd3ab7006aa76b3c");
  EXPECT_EQ(servicio::derivar("", servicio::sal_prueba("", ""), 1000),
            "155ae6b7e314329ecec7c83e2197829c1def8a27a5eddc6aae0c187381b4c0de");
}

TEST(Identidad, PruebaSinAmbiguedades) {
  const std::string base = servicio::prueba("http://srv", "a|b", "c");
  EXPECT_EQ(base.size(), 64u);
  EXPECT_EQ(base, servicio::prueba("http://srv", "a|b", "c"));
  EXPECT_NE(base, servicio::prueba("http://srv", "a", "b|c"));
  EXPECT_NE(base, servicio::prueba("http://otro", "a|b", "c"));
  EXPECT_NE(servicio::sal_prueba("ab", "c"), servicio::sal_prueba("a", "bc"));
  EXPECT_EQ(servicio::prueba("http://srv", "ana", "").size(), 64u);
}

TEST(Identidad, HwidDeLaMaquina) {
  CarpetaTemporal c;
  std::ofstream(c.ruta() / "machine-id") << "0123456789abcdef0123456789abcdef\n";
  const std::string a = servicio::hwid(c.ruta() / "datos", c.ruta() / "machine-id");
  EXPECT_EQ(a.size(), 32u);
  EXPECT_EQ(a, servicio::hwid(c.ruta() / "datos", c.ruta() / "machine-id"));
  EXPECT_FALSE(fs::exists(c.ruta() / "datos" / "hwid_local"));
  std::ofstream(c.ruta() / "machine-id2") << "otra";
  EXPECT_NE(a, servicio::hwid(c.ruta() / "datos", c.ruta() / "machine-id2"));
}

TEST(Identidad, IdLocalSinMaquina) {
  struct Caso {
    const char* guardado;
    bool se_conserva;
  };
  const std::string bueno = "0123456789abcdef0123456789abcdef";
  const Caso casos[] = {
      {"0123456789abcdef0123456789abcdef", true},
      {"  0123456789abcdef0123456789abcdef\n", true},
      {"0123456789ABCDEF0123456789ABCDEF", false},
      {"0123456789abcdef0123456789abcde", false},
      {"hola", false},
  };
  for (const auto& caso : casos) {
    CarpetaTemporal c;
    std::ofstream(c.ruta() / "hwid_local") << caso.guardado;
    const std::string id = servicio::id_local(c.ruta());
    EXPECT_EQ(id == bueno, caso.se_conserva) << caso.guardado;
    EXPECT_EQ(id.size(), 32u);
    if (!caso.se_conserva) {
      EXPECT_EQ(leer(c.ruta() / "hwid_local"), id);
    }
    EXPECT_EQ(servicio::hwid(c.ruta(), c.ruta() / "no-hay"), servicio::hwid(c.ruta(), c.ruta() / "no-hay"));
  }
  // A folder that cannot be written: an id for this process all the same.
  CarpetaTemporal c;
  fs::permissions(c.ruta(), fs::perms::owner_read | fs::perms::owner_exec);
  const std::string id = servicio::id_local(c.ruta() / "sub");
  EXPECT_EQ(id.size(), 32u);
  EXPECT_EQ(id, servicio::id_local(c.ruta() / "sub"));
}

}  // namespace
