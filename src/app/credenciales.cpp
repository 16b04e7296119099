#include "app/credenciales.h"

#include "app/config.h"
#include "app/json_valor.h"

namespace app {

namespace {

// A stored text; a value of another type (a list, a number, null) reads as empty, as if the
// setting were missing, so that it never reaches the sign-in fields.
std::string texto_clave(const CfgPerfil& cfg, std::string_view clave) {
  const Json v = cfg.get(clave);
  return v.is_string() ? v.get<std::string>() : std::string();
}

}  // namespace

CamposGuardados campos_guardados(const CfgPerfil& cfg, const Cifrado& descifrar) {
  CamposGuardados c;
  c.user = texto_clave(cfg, "user");
  std::string cif = texto_clave(cfg, "pwd_cif");
  c.pwd = cif.empty() ? std::string() : descifrar(cif);
  if (c.pwd.empty()) c.pwd = texto_clave(cfg, "pwd");
  const Json recordar = cfg.get("recordar", false);
  c.recordar = recordar.is_boolean() && recordar.get<bool>();
  return c;
}

bool credenciales_antiguas(const CfgPerfil& cfg) { return cfg.doc().contains("pwd") || cfg.doc().contains("url"); }

void guardar_credenciales(CfgPerfil& cfg, bool recordar, std::string_view usuario, std::string_view pwd,
                          const Cifrado& cifrar) {
  Json& d = cfg.doc();
  if (!recordar) {
    d.erase("user");
    d.erase("pwd_cif");
    return;
  }
  std::string protegido = pwd.empty() ? std::string() : cifrar(pwd);
  if (protegido.empty()) return;
  d["user"] = std::string(usuario);
  d["pwd_cif"] = std::move(protegido);
}

bool migrar_credenciales(CfgPerfil& cfg, bool recordar, const Cifrado& cifrar) {
  if (!credenciales_antiguas(cfg)) return false;
  guardar_credenciales(cfg, recordar, texto_clave(cfg, "user"), texto_clave(cfg, "pwd"), cifrar);
  return true;
}

}  // namespace app
