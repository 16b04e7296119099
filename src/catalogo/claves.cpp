/*
 * Turns stored JSON and catalogue records into plain text, numbers and the keys built from them.
 * The `clave` overloads join kind and id alike, so a catalogue record and its stored copy give
 * equal keys when their kind texts match. The profile functions read the settings again on each
 * call, so a change shows at once.
 */
#include "catalogo/claves.h"

#include "app/config.h"
#include "app/json_valor.h"

#include <charconv>
#include <cmath>

namespace catalogo {

std::string texto_de(const Json& v) { return v.is_null() ? std::string() : app::json_texto(v); }

std::string texto_de(const Json& o, std::string_view k) {
  if (!o.is_object()) return {};
  auto it = o.find(k);
  return it == o.end() ? std::string() : texto_de(*it);
}

std::int64_t entero_de(const Json& v, std::int64_t defecto) {
  if (v.is_boolean()) return v.get<bool>() ? 1 : 0;
  if (v.is_number_integer()) return v.get<std::int64_t>();
  if (v.is_number_unsigned()) {
    auto u = v.get<std::uint64_t>();
    return u > std::uint64_t(INT64_MAX) ? defecto : std::int64_t(u);
  }
  if (v.is_number_float()) {
    double d = v.get<double>();
    // The bound lies just under 2^63, because casting a double outside the int64 range is
    // undefined; -3.7 passes and becomes -3.
    if (!std::isfinite(d) || std::fabs(d) >= 9.2e18) return defecto;
    return std::int64_t(d);
  }
  if (v.is_string()) {
    std::string s = v.get<std::string>();
    auto a = s.find_first_not_of(" \t\r\n");
    auto b = s.find_last_not_of(" \t\r\n");
    if (a == std::string::npos) return defecto;
    const char* ini = s.data() + a;
    const char* fin = s.data() + b + 1;
    // from_chars rejects a leading plus, so it is skipped here: " +12 " gives 12. "12a" and "1.5"
    // stop before `fin` and an overflow sets `ec`, so they end in `defecto`.
    if (*ini == '+') ++ini;
    std::int64_t r = 0;
    auto [p, ec] = std::from_chars(ini, fin, r);
    if (ec == std::errc() && p == fin) return r;
  }
  return defecto;
}

DatosItem datos_item(const ItemCatalogo& it) {
  // Filled by position: the order must follow the fields of DatosItem, and a swap of two texts
  // would still compile.
  return DatosItem{it.tipo(),
                   std::string(it.id()),
                   std::string(it.nombre()),
                   std::string(it.icono()),
                   std::string(it.extension()),
                   std::string(it.categoria()),
                   std::string(it.serie_id()),
                   std::string(it.serie_nombre())};
}

DatosItem datos_item(const Json& r) {
  return DatosItem{tipo_de(r),         texto_de(r, "id"),  texto_de(r, "n"),   texto_de(r, "icon"),
                   texto_de(r, "ext"), texto_de(r, "cid"), texto_de(r, "sid"), texto_de(r, "sn")};
}

std::string clave(const ItemCatalogo& it) { return std::string(it.tipo_texto()) + ":" + std::string(it.id()); }

std::string clave(const DatosItem& it) { return std::string(texto_de_tipo(it.t)) + ":" + it.id; }

// Uses the stored "t" as it stands, so an unknown kind keeps its own text in the key.
std::string clave(const Json& registro) { return texto_de(registro, "t") + ":" + texto_de(registro, "id"); }

TipoItem tipo_de(const Json& registro) { return tipo_de_texto(texto_de(registro, "t")); }

std::string clave_cuenta(std::string_view base, std::string_view user, std::string_view pid) {
  return std::string(base) + "|" + std::string(user) + perfiles::sufijo(pid);
}

std::string clave_progreso(std::string_view clave_item, std::string_view pid) {
  return std::string(clave_item) + perfiles::sufijo(pid);
}

std::vector<perfiles::RegistroPerfil> lista_perfiles(const app::CfgPerfil& cfg) {
  return perfiles::leer(cfg.get("perfiles"));
}

std::string perfil_id(const app::CfgPerfil& cfg) { return cfg.perfil_id(); }

perfiles::RegistroPerfil perfil_activo(const app::CfgPerfil& cfg) {
  return perfiles::buscar(lista_perfiles(cfg), perfil_id(cfg));
}

bool parental(const app::CfgPerfil& cfg) {
  // The household setting is tested first; switching it off still leaves a child profile
  // restricted.
  if (app::json_verdadero(cfg.get("parental", true))) return true;
  return perfil_activo(cfg).infantil;
}

}  // namespace catalogo
