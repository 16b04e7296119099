// Helpers shared by the tests of this folder.
#pragma once

#include "catalogo/item.h"

#include <gtest/gtest.h>

#include <memory>
#include <string_view>
#include <vector>

namespace prueba {

// The items of a panel's list answer as the catalog keeps them; a failure of the test, and no
// items, when the answer is no list.
inline ListaItems lista(std::string_view tipo, std::string_view json) {
  auto r = catalogo::items_de_xtream(tipo, json);
  EXPECT_TRUE(r) << json;
  return std::make_shared<const std::vector<ItemCatalogo>>(r ? *r : std::vector<ItemCatalogo>{});
}

}  // namespace prueba
