// The series designs (one .cpp each), 820 × 760 (TAM_S).
#pragma once

#include "mascaras/disenos.h"

namespace mascaras_skins {

ArteZonas galaxia(Lienzo& L, mascara::Encima encima);
ArteZonas apocalipsis(Lienzo& L, mascara::Encima encima);
ArteZonas laboratorio(Lienzo& L, mascara::Encima encima);
ArteZonas reinos(Lienzo& L, mascara::Encima encima);
ArteZonas mafia(Lienzo& L, mascara::Encima encima);
ArteZonas misterio80(Lienzo& L, mascara::Encima encima);

}  // namespace mascaras_skins
