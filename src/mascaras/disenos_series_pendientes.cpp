// Series designs not written yet: each draws the neutral design until its own .cpp replaces
// its line here.
#include "mascaras/disenos_series.h"

namespace mascaras_skins {

ArteZonas galaxia(Lienzo& L, std::string_view encima) { return grafito(L, encima); }
ArteZonas apocalipsis(Lienzo& L, std::string_view encima) { return grafito(L, encima); }
ArteZonas laboratorio(Lienzo& L, std::string_view encima) { return grafito(L, encima); }
ArteZonas reinos(Lienzo& L, std::string_view encima) { return grafito(L, encima); }
ArteZonas mafia(Lienzo& L, std::string_view encima) { return grafito(L, encima); }
ArteZonas misterio80(Lienzo& L, std::string_view encima) { return grafito(L, encima); }

}  // namespace mascaras_skins
