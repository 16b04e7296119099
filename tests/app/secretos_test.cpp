/*
 * Checks that protected text comes back unchanged and that unreadable input gives an empty string
 * instead of an error. Each test starts with its key under the folder uno, set before and reset
 * after; otro stands for another user's key.
 */
#include "app/secretos.h"

#include "plataforma/secretos.h"
#include "texto/base64.h"
#include "soporte/carpeta_temporal.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace fs = std::filesystem;

namespace {

class Secretos : public ::testing::Test {
 protected:
  void SetUp() override {
    fs::create_directories(dir_ / "uno");
    fs::create_directories(dir_ / "otro");
    plataforma::usar_archivo_clave(dir_ / "uno");
  }
  void TearDown() override {
    plataforma::usar_archivo_clave({});
  }
  CarpetaTemporal carpeta_;
  const fs::path dir_ = carpeta_.ruta();
};

TEST_F(Secretos, IdaYVuelta) {
  for (const char* txt : {"clave", "contraseña con eñe y tildes: áéíóú", "😀 fuera del plano básico", "x"}) {
    std::string guardado = app::cifrar_txt(txt);
    ASSERT_FALSE(guardado.empty()) << txt;
    // A text as short as x could turn up in the Base64 by chance.
    if (std::string_view(txt).size() > 4) {
      EXPECT_EQ(guardado.find(txt), std::string::npos) << "nunca en claro";
    }
    EXPECT_TRUE(texto::decodificar_base64(guardado, texto::Alfabeto::estandar, true)) << "Base64 estándar";
    EXPECT_EQ(app::descifrar_txt(guardado), txt);
  }
  EXPECT_NE(app::cifrar_txt("igual"), app::cifrar_txt("igual")) << "cada protección es distinta";
}

TEST_F(Secretos, FallosDanTextoVacio) {
  EXPECT_EQ(app::cifrar_txt(""), "");
  EXPECT_EQ(app::descifrar_txt(""), "");
  std::string guardado = app::cifrar_txt("secreto");
  struct Caso {
    const char* nombre;
    std::string valor;
  };
  std::string alterado = guardado;
  // Swapping one letter keeps the Base64 valid, so the refusal has to come from the protected data
  // itself.
  alterado[10] = alterado[10] == 'A' ? 'B' : 'A';
  // The last row protects two bytes that are not UTF-8, so the refusal there concerns the
  // recovered text.
  const std::vector<Caso> casos = {
      {"no es Base64", "esto no es base64!"},
      {"largo equivocado", guardado.substr(0, guardado.size() - 1)},
      {"Base64 de otra cosa", texto::codificar_base64("secreto")},
      {"alterado", alterado},
      {"UTF-8 inválido dentro", texto::codificar_base64(app::dpapi("\xff\xfe", true))},
  };
  for (const auto& c : casos) EXPECT_EQ(app::descifrar_txt(c.valor), "") << c.nombre;

  // From here on the key comes from another folder, so text protected under uno no longer opens.
  plataforma::usar_archivo_clave(dir_ / "otro");
  EXPECT_EQ(app::descifrar_txt(guardado), "") << "protegido con la clave de otro usuario";
}

}  // namespace
