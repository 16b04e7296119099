// The club designs (one .cpp each). Each draws on a fresh canvas of its size from the table
// in disenos.h and returns what its finish returns.
#pragma once

#include "mascaras/disenos.h"

namespace mascaras_skins {

ArteZonas colocolo(Lienzo& L, mascara::Encima encima);
ArteZonas ucatolica(Lienzo& L, mascara::Encima encima);
ArteZonas cobreloa(Lienzo& L, mascara::Encima encima);
ArteZonas unionespanola(Lienzo& L, mascara::Encima encima);
ArteZonas audax(Lienzo& L, mascara::Encima encima);
ArteZonas palestino(Lienzo& L, mascara::Encima encima);
ArteZonas realmadrid(Lienzo& L, mascara::Encima encima);
ArteZonas barcelona(Lienzo& L, mascara::Encima encima);
ArteZonas river(Lienzo& L, mascara::Encima encima);
ArteZonas boca(Lienzo& L, mascara::Encima encima);

}  // namespace mascaras_skins
