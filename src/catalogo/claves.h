// The three keys that tag what the program stores per account and profile, and the profile
// state they are made from:
//   account key  = server base "|" user name + profile suffix  ("http://x:8080|ana~p1")
//   item key     = type ":" id                                  ("vod:12")
//   progress key = item key + profile suffix                    ("vod:12~p1")
// The main profile's suffix is empty, so what was stored before profiles existed stays its.
// Pure over the settings passed in; nothing is cached.
#pragma once

#include "catalogo/item.h"
#include "perfiles/perfiles.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include <nlohmann/json.hpp>

namespace app {
class CfgPerfil;
}

namespace catalogo {

using Json = nlohmann::ordered_json;

// A stored value as text: "" when missing or null, texts as they are, numbers in decimal.
std::string texto_de(const Json& v);
// The member `k` of an object as text ("" when absent or not an object).
std::string texto_de(const Json& o, std::string_view k);
// A stored value as a whole number: integers, decimals cut toward zero, texts holding a
// whole number; `defecto` for anything else.
std::int64_t entero_de(const Json& v, std::int64_t defecto = 0);

// What favourites and recents copy of a catalogue item, an episode row or a stored entry;
// absent fields are "" (and the kind ninguno). `sid` and `sn` are an episode's series.
struct DatosItem {
  TipoItem t = TipoItem::ninguno;
  std::string id, n, icon, ext, cid, sid, sn;
};
DatosItem datos_item(const ItemCatalogo& it);
DatosItem datos_item(const Json& registro);

// Item key of any record with "t" and "id" (a missing one counts as "").
std::string clave(const ItemCatalogo& it);
std::string clave(const DatosItem& it);
std::string clave(const Json& registro);

// The kind of a stored record or episode row, from its "t" (ninguno when absent or unknown).
TipoItem tipo_de(const Json& registro);

std::string clave_cuenta(std::string_view base, std::string_view user, std::string_view pid);
std::string clave_progreso(std::string_view clave_item, std::string_view pid);

// The profiles of this PC from the setting "perfiles".
std::vector<perfiles::RegistroPerfil> lista_perfiles(const app::CfgPerfil& cfg);
// The setting "perfil" when it names a listed profile, else "" (the main profile).
std::string perfil_id(const app::CfgPerfil& cfg);
perfiles::RegistroPerfil perfil_activo(const app::CfgPerfil& cfg);
// Adult content is hidden when the household setting "parental" is on (the default) or the
// active profile is a child profile.
bool parental(const app::CfgPerfil& cfg);

}  // namespace catalogo
