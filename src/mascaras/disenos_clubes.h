// The club designs (one .cpp each). Each draws on a fresh canvas of its size from the table
// in disenos.h and returns what its finish returns.
#pragma once

#include "mascaras/disenos.h"

namespace mascaras_skins {

ArteZonas colocolo(Lienzo& L, std::string_view encima);
ArteZonas ucatolica(Lienzo& L, std::string_view encima);
ArteZonas cobreloa(Lienzo& L, std::string_view encima);
ArteZonas unionespanola(Lienzo& L, std::string_view encima);
ArteZonas audax(Lienzo& L, std::string_view encima);
ArteZonas palestino(Lienzo& L, std::string_view encima);
ArteZonas realmadrid(Lienzo& L, std::string_view encima);
ArteZonas barcelona(Lienzo& L, std::string_view encima);
ArteZonas river(Lienzo& L, std::string_view encima);
ArteZonas boca(Lienzo& L, std::string_view encima);

}  // namespace mascaras_skins
