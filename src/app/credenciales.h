// The remembered account: its user name and its password, the password kept only in the
// protected form of cifrar_txt ("pwd_cif"). Older versions kept it in clear ("pwd"), with
// the server in "url"; both are read once and removed by the next write of the settings.
#pragma once

#include "app/secretos.h"

#include <functional>
#include <string>
#include <string_view>

namespace app {

class CfgPerfil;

// What the sign-in page shows: "user", the password recovered from "pwd_cif" (else the old
// clear "pwd"), and the "Recordar datos" box from "recordar".
struct CamposGuardados {
  std::string user;
  std::string pwd;
  bool recordar = false;
};

using Cifrado = std::function<std::string(std::string_view)>;

CamposGuardados campos_guardados(const CfgPerfil& cfg, const Cifrado& descifrar = descifrar_txt);

// True while the settings still hold the credentials of an older version ("pwd" or "url").
bool credenciales_antiguas(const CfgPerfil& cfg);

// Stores or forgets the account after an accepted sign-in. Without `recordar`, "user" and
// "pwd_cif" go. With it, both are set together when the password could be protected; an
// empty password or a failed protection leaves the earlier pair as it was. Saves nothing.
void guardar_credenciales(CfgPerfil& cfg, bool recordar, std::string_view usuario, std::string_view pwd,
                          const Cifrado& cifrar = cifrar_txt);

// The move of older credentials into the protected form, with the box state `recordar`;
// false when there was nothing to move. The caller asks for a save, which drops "pwd".
bool migrar_credenciales(CfgPerfil& cfg, bool recordar, const Cifrado& cifrar = cifrar_txt);

}  // namespace app
