// The series designs (one .cpp each), 820 × 760 (TAM_S).
#pragma once

#include "mascaras/disenos.h"

namespace mascaras_skins {

ArteZonas galaxia(Lienzo& L, std::string_view encima);
ArteZonas apocalipsis(Lienzo& L, std::string_view encima);
ArteZonas laboratorio(Lienzo& L, std::string_view encima);
ArteZonas reinos(Lienzo& L, std::string_view encima);
ArteZonas mafia(Lienzo& L, std::string_view encima);
ArteZonas misterio80(Lienzo& L, std::string_view encima);

}  // namespace mascaras_skins
