// The one normaliser of names (channels, events, teams, titles): lower-case "a"-"z", digits
// and single blanks, no blank at either end; may be empty. Letters are folded through NFKD
// (accents, full-width and mathematical forms) and a small table of letters that have no
// decomposition but read as plain Latin ones; every other character separates words. The
// callers differ in two rules, given as options. Pure; any thread.
#pragma once

#include <string>
#include <string_view>

namespace texto {

struct ReglasNorma {
  // "+" becomes the word "plus" (channel names: "ESPN+" is not "ESPN"), else a blank.
  bool mas_es_plus = true;
  // The table also takes the capital forms (Ø Ł Đ) and æ/Æ; without it only ø ß ł đ fold,
  // and a capital Ø, Ł or Đ is dropped.
  bool tabla_completa = true;
};

std::string norma(std::string_view t, const ReglasNorma& reglas = {});

}  // namespace texto
