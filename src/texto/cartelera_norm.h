// The program-wide text normaliser of channel, event, team and title names. It belongs to the
// channel-name vocabulary (deportes/cartelera.h) but lives here because the search, which
// comes earlier in the build order, is built on it.
#pragma once

#include <string>
#include <string_view>

namespace cartelera {

// Lower-case "a"-"z", digits and single blanks, no blank at either end; may be empty.
// Letters are folded through NFKD (accents, full-width and mathematical forms), "+" becomes
// the word "plus", everything else becomes a blank.
std::string norm(std::string_view t);

}  // namespace cartelera
