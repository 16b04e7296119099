// Helpers shared by the tests of this folder.
#pragma once

#include "catalogo/item.h"
#include "inicio/post_play.h"

#include <string>
#include <vector>

namespace prueba {

// The ids of some items, in their order.
inline std::vector<std::string> ids(const std::vector<const ItemCatalogo*>& l) {
  std::vector<std::string> r;
  for (const auto* x : l) r.push_back(std::string(x->id()));
  return r;
}
inline std::vector<std::string> ids(const post_play::FilaSugerencia& f) {
  std::vector<std::string> r;
  for (const auto& x : f.items) r.push_back(std::string(x.id()));
  return r;
}

}  // namespace prueba
