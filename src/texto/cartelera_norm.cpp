/*
 * Hands the text to texto::norma and adds no rule of its own.
 */
#include "texto/cartelera_norm.h"

#include "texto/norma.h"

namespace cartelera {

std::string norm(std::string_view t) { return texto::norma(t); }

}  // namespace cartelera
