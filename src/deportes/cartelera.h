// The channel-name vocabulary shared by every screen, and (in later sections) the sports
// listings and channel matching built on it.
#pragma once

#include <string>
#include <string_view>

#include "texto/cartelera_norm.h"  // cartelera::norm

namespace cartelera {

// ---- Channel-name vocabulary -----------------------------------------------------------------
// Pure functions of a channel name (or any text); none fails, none keeps state.

// Matching key: the name without a country prefix ("DEP|"), the pieces after the first "|"
// and before the last " - ", notes in parentheses and trailing quality words, normalised.
std::string base_canal(std::string_view nombre);

// True when the name carries the per-event mark "◘".
bool es_evento(std::string_view nombre);

// Short display name: without country prefix, before the first "|", after the last " - ",
// white space collapsed; the trimmed name when that leaves nothing.
std::string nombre_corto(std::string_view nombre);

// Channel-picker name: without a prefix of 2-5 letters of any script, the "|" pieces joined
// with " · "; the trimmed name when that leaves nothing.
std::string nombre_visible(std::string_view nombre);

// "4K", "UHD", "FHD", "HD" or "SD" (the first of these found as a tag in the upper-cased
// name, with no letter A-Z touching it), or "".
std::string calidad(std::string_view nombre);

}  // namespace cartelera
