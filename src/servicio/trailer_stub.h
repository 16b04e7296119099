// Stand-in for the trailer window until it is built: the card's trailer command lands here
// with everything the window will need, and the request is kept for whoever looks (tests).
#pragma once

#include <optional>
#include <string>

namespace trailer {

struct Pedido {
  std::string vid;     // the video id the Xtream info gave, or "" to look it up by title
  std::string titulo;  // clean title of the list item
  std::string anio;
  std::string tipo;    // "movie" or "tv"
};

// The last request. UI thread.
inline std::optional<Pedido>& ultimo() {
  static std::optional<Pedido> p;
  return p;
}

inline void _trailer_ver(Pedido p) { ultimo() = std::move(p); }

}  // namespace trailer
