// The owl design of theme "udechile": it makes its own canvas (820 × 750) and finishes it
// itself, ending with the kit's reducir.
#pragma once

#include "mascaras/zonas.h"

#include <cstdint>
#include <optional>
#include <string_view>

namespace mascara_chuncho {

mascara::ArteZonas generar(double e = 1.0, mascara::Encima encima = {},
                           std::optional<std::uint64_t> semilla = std::nullopt);

}  // namespace mascara_chuncho
