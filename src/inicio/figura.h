// A canvas shape described without a canvas: what the home's theme layers draw (particles and
// card adornments), built by pure rules and created item by item by the window. Only the
// options that are set are passed to the canvas; the rest keep the canvas defaults.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace inicio {

struct Figura {
  enum class Tipo { rectangulo, ovalo, poligono, linea };
  Tipo tipo = Tipo::rectangulo;
  std::vector<double> xy;              // corners of the box, the polygon's points or the line's ends
  std::optional<std::string> fill;     // "" is the empty colour
  std::optional<std::string> outline;  // "" is the empty colour
  std::optional<double> width;
  std::vector<int> dash;               // empty: solid
  bool operator==(const Figura&) const = default;
};

}  // namespace inicio
