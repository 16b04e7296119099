// The text normaliser of channel, event, team and title names, the vocabulary of the sports
// listings (deportes/cartelera.h). The catalogue's search is built on it too, and the sports
// modules use the catalogue, so it lives in the text layer below both. Pure; any thread.
#pragma once

#include <string>
#include <string_view>

namespace cartelera {

// Lower-case "a"-"z", digits and single blanks, no blank at either end; may be empty.
// Letters are folded through NFKD (accents, full-width and mathematical forms), "+" becomes
// the word "plus", everything else becomes a blank.
std::string norm(std::string_view t);

}  // namespace cartelera
