// The keyboard's rings as the window draws them, read from the widgets themselves: a widget
// wears one when its highlight border is 2 pixels or more and its colour (the focus colour
// while Tk's focus is in it) stands out from the widget and from the ground around it. The
// room a widget keeps for its ring, drawn in the ground's colour, is no ring.
#pragma once

#include "tk/tk.h"

#include <cmath>
#include <string>
#include <vector>

namespace anillos {

// How far apart two colours look, 0 to about 440 (0..255 a channel).
inline double distancia(const std::string& a, const std::string& b) {
  const auto x = tk::llamar({"winfo", "rgb", ".", a}).elementos();
  const auto y = tk::llamar({"winfo", "rgb", ".", b}).elementos();
  double s = 0;
  for (int i = 0; i < 3; ++i) {
    const double d = (std::stod(x[i].str()) - std::stod(y[i].str())) / 257.0;
    s += d * d;
  }
  return std::sqrt(s);
}

inline bool lleva_anillo(const std::string& w, const std::string& foco) {
  try {
    if (tk::llamar({w, "cget", "-highlightthickness"}).entero() < 2) return false;
    const std::string anillo = tk::llamar({w, "cget", w == foco ? "-highlightcolor" : "-highlightbackground"}).str();
    const std::string propio = tk::llamar({w, "cget", "-background"}).str();
    const std::string padre = tk::llamar({"winfo", "parent", w}).str();
    const std::string fuera = padre.empty() ? propio : tk::llamar({padre, "cget", "-background"}).str();
    return distancia(anillo, propio) >= 60 && distancia(anillo, fuera) >= 60;
  } catch (const tk::Error&) {
    return false;  // a widget without a highlight border (a themed one)
  }
}

inline void recorrer(const std::string& w, const std::string& top, const std::string& foco,
                     std::vector<std::string>& r) {
  for (const auto& h : tk::llamar({"winfo", "children", w}).elementos()) {
    const std::string x = h.str();
    if (tk::llamar({"winfo", "toplevel", x}).str() != top || !tk::llamar({"winfo", "viewable", x}).booleano()) continue;
    if (lleva_anillo(x, foco)) r.push_back(x);
    recorrer(x, top, foco, r);
  }
}

// The widgets shown under `raiz` (in its window) that wear a ring, depth first.
inline std::vector<std::string> bajo(const std::string& raiz) {
  std::vector<std::string> r;
  if (!tk::existe(raiz)) return r;
  const std::string top = tk::llamar({"winfo", "toplevel", raiz}).str();
  recorrer(raiz, top, tk::llamar({"focus"}).str(), r);
  return r;
}

}  // namespace anillos
