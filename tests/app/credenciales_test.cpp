/*
 * Checks how the remembered account is kept in the settings: the user name beside an encrypted
 * password, saved together and read back into the sign-in fields. Encryption depends on a key
 * folder set for the process, which the fixture points at a temporary folder before each test.
 * Older settings with a clear password are read first, then migrated, and lose their old keys in
 * the step that prepares the document for writing.
 */
#include "app/credenciales.h"

#include "app/almacen_config.h"
#include "app/config.h"
#include "plataforma/secretos.h"
#include "soporte/carpeta_temporal.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

namespace fs = std::filesystem;
using Json = nlohmann::ordered_json;

namespace {

class Credenciales : public testing::Test {
 protected:
  void SetUp() override {
    plataforma::usar_archivo_clave(dir_);
  }
  void TearDown() override {
    // Runs before the fixture's members are destroyed, so the process-wide setting stops naming
    // this folder before carpeta_ goes.
    plataforma::usar_archivo_clave({});
  }
  CarpetaTemporal carpeta_;
  // Must stay declared after carpeta_: members are initialised in declaration order, and this one
  // reads carpeta_.
  const fs::path dir_ = carpeta_.ruta();
};

TEST_F(Credenciales, RecordarGuardaElParProtegido) {
  app::CfgPerfil cfg;
  app::guardar_credenciales(cfg, true, "ana", "contraseña secreta");
  std::string cif = cfg.get("pwd_cif");
  EXPECT_EQ(cfg.get("user"), "ana");
  EXPECT_EQ(app::descifrar_txt(cif), "contraseña secreta");
  app::claves_al_escribir(cfg, true, 80, "auto");
  // Searches the complete serialised text, so a clear copy under whichever key would be found.
  EXPECT_EQ(app::texto_config(cfg.doc()).find("secreta"), std::string::npos) << "nunca en claro en el archivo";

  auto c = app::campos_guardados(cfg);
  EXPECT_EQ(c.user, "ana");
  EXPECT_EQ(c.pwd, "contraseña secreta");
  EXPECT_TRUE(c.recordar);
}

TEST_F(Credenciales, CasosDeGuardado) {
  // Encrypted once and shared, so that every document from con_cuenta() is identical and can be
  // compared whole.
  const std::string viejo = app::cifrar_txt("vieja");
  auto con_cuenta = [&] { return app::CfgPerfil(Json{{"user", "beto"}, {"pwd_cif", viejo}}); };
  // Replaces the encryption in the last case; an empty result means that the password could not be
  // protected.
  auto falla = [](std::string_view) { return std::string(); };

  app::CfgPerfil sin_recordar = con_cuenta();
  // Not remembering erases the stored pair, even though a new name and password are passed in.
  app::guardar_credenciales(sin_recordar, false, "ana", "nueva");
  EXPECT_FALSE(sin_recordar.contains("user"));
  EXPECT_FALSE(sin_recordar.contains("pwd_cif"));

  app::CfgPerfil vacia = con_cuenta();
  app::guardar_credenciales(vacia, true, "ana", "");
  // The name must stay "beto" as well: storing "ana" beside the old password would mix two
  // accounts.
  EXPECT_EQ(vacia.doc(), con_cuenta().doc()) << "contraseña vacía: la cuenta recordada queda";

  app::CfgPerfil sin_proteccion = con_cuenta();
  app::guardar_credenciales(sin_proteccion, true, "ana", "nueva", falla);
  EXPECT_EQ(sin_proteccion.doc(), con_cuenta().doc()) << "sin protección: el par anterior queda";
}

TEST_F(Credenciales, MigracionDeUnaVersionAnterior) {
  for (bool recordar : {true, false}) {
    SCOPED_TRACE(recordar ? "recordar" : "sin recordar");
    app::CfgPerfil cfg(Json{{"url", "http://viejo"}, {"user", "ana"}, {"pwd", "clara"}, {"recordar", recordar}});
    // Read before migrating, because the migration removes the user name when the account is not
    // to be remembered, and its second argument comes from these fields.
    auto c = app::campos_guardados(cfg);
    EXPECT_EQ(c.user, "ana");
    EXPECT_EQ(c.pwd, "clara") << "el campo muestra la contraseña antigua";
    EXPECT_EQ(c.recordar, recordar);

    // Returns true in both rounds, as the document changes either way: with recordar, "clara" is
    // stored encrypted; without it, no account is left.
    EXPECT_TRUE(app::migrar_credenciales(cfg, c.recordar));
    EXPECT_EQ(cfg.contains("pwd_cif"), recordar);
    EXPECT_EQ(cfg.contains("user"), recordar);
    if (recordar) {
      EXPECT_EQ(app::descifrar_txt(cfg.get("pwd_cif").get<std::string>()), "clara");
    }
    app::claves_al_escribir(cfg, c.recordar, 80, "auto");
    EXPECT_FALSE(cfg.contains("pwd"));
    EXPECT_FALSE(cfg.contains("url"));
    EXPECT_FALSE(app::migrar_credenciales(cfg, c.recordar)) << "una sola vez";
  }
}

TEST_F(Credenciales, UrlSinPwdNoCambiaLaCuenta) {
  const std::string cif = app::cifrar_txt("guardada");
  app::CfgPerfil cfg(Json{{"url", "http://viejo"}, {"user", "ana"}, {"pwd_cif", cif}, {"recordar", true}});
  // The old "url" alone is enough for a migration. With no clear password to convert, the
  // encrypted one must survive unchanged.
  EXPECT_TRUE(app::migrar_credenciales(cfg, true));
  EXPECT_EQ(cfg.get("pwd_cif"), cif);
  EXPECT_EQ(cfg.get("user"), "ana");
}

TEST_F(Credenciales, ContrasenaDeOtraCuentaDejaElCampoVacio) {
  std::string cif = app::cifrar_txt("de aquí");
  fs::create_directory(dir_ / "otra");
  // From here on the key comes from another folder, so the text encrypted above can no longer be
  // decrypted. The name is still offered, and the password falls back to a clear "pwd" if there is
  // one, else to empty.
  plataforma::usar_archivo_clave(dir_ / "otra");
  auto c = app::campos_guardados(app::CfgPerfil(Json{{"user", "ana"}, {"pwd_cif", cif}, {"recordar", true}}));
  EXPECT_EQ(c.user, "ana");
  EXPECT_EQ(c.pwd, "");
  auto vieja = app::campos_guardados(app::CfgPerfil(Json{{"pwd_cif", cif}, {"pwd", "antigua"}}));
  EXPECT_EQ(vieja.pwd, "antigua") << "la antigua en claro como respaldo";
  EXPECT_FALSE(vieja.recordar);
}

TEST_F(Credenciales, AjustesDeOtroTipoValenComoAusentes) {
  // A hand-edited or damaged file: nothing of the wrong type reaches the sign-in fields.
  struct Caso {
    const char* nombre;
    Json doc;
  };
  // Nothing is converted: 12345 does not become "12345", and neither 1 nor "sí" counts as true for
  // "recordar". Reading such values without checking their type would throw in the JSON library.
  const std::vector<Caso> casos = {
      {"listas", Json{{"user", Json::array({1, "x", nullptr})}, {"pwd", Json::array({"a"})}, {"recordar", Json::array({1})}}},
      {"objetos", Json{{"user", Json::object({{"a", 1}})}, {"pwd_cif", Json::object()}, {"recordar", Json::object({{"x", 1}})}}},
      {"números", Json{{"user", 12345}, {"pwd", 6789}, {"recordar", 1}}},
      {"nulos y textos", Json{{"user", nullptr}, {"pwd", nullptr}, {"recordar", "sí"}}},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.nombre);
    const auto campos = app::campos_guardados(app::CfgPerfil(c.doc));
    EXPECT_EQ(campos.user, "");
    EXPECT_EQ(campos.pwd, "");
    EXPECT_FALSE(campos.recordar);
  }
}

}  // namespace
