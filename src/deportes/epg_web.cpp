/*
 * Builds the table of XMLTV sources and cuts a channel's programmes down to now and next. A source
 * derives its address and cache file name from its id; the folder changes only the address, so one
 * id keeps one cache name. The default set is built once and shared.
 */
#include "deportes/epg_web.h"

#include <algorithm>
#include <cctype>

namespace epg_web {

Fuente::Fuente(std::string id_, std::string pais_, std::string etiqueta_, bool principal_,
               std::set<std::string> marcas_chile_, std::string_view base)
    : id(std::move(id_)),
      pais(std::move(pais_)),
      etiqueta(std::move(etiqueta_)),
      principal(principal_),
      marcas_chile(std::move(marcas_chile_)),
      url(std::string(base) + "epg_ripper_" + id + ".xml.gz") {
  std::string minus = id;
  std::transform(minus.begin(), minus.end(), minus.begin(), [](unsigned char c) { return char(std::tolower(c)); });
  archivo = "epgweb_" + minus + ".xml.gz";
}

std::vector<Fuente> fuentes_en(std::string_view base) {
  // Order matters: mapear_en without a source takes the first entry as the main file.
  return {
      Fuente("CL1", "cl", std::string(FUENTE), true, {}, base),
      Fuente("CO1", "co", "EPG Share (Colombia)", false, {"win"}, base),
      Fuente("AR1", "ar", "EPG Share (Argentina)", false, {}, base),
      Fuente("DIRECTVSPORTS1", "ar", "EPG Share (DSports Argentina)", false, {}, base),
      Fuente("PE1", "pe", "EPG Share (Perú)", false, {}, base),
      Fuente("MX1", "mx", "EPG Share (México)", false, {}, base),
  };
}

const std::vector<Fuente>& FUENTES() {
  static const std::vector<Fuente> f = fuentes_en(BASE_POR_OMISION);
  return f;
}

std::vector<ProgramaEpg> ventana(const std::vector<ProgramaEpg>& programas, std::int64_t ahora) {
  std::vector<ProgramaEpg> r;
  for (const auto& p : programas) {
    if (r.size() == 3) break;
    // Needs start order for the first three to be the earliest; a programme ending exactly at
    // ahora is over.
    if (p.fin > ahora) r.push_back(p);
  }
  return r;
}

}  // namespace epg_web
