/*
 * Checks the recent searches kept per account inside one Json setting: saving, newest-first
 * listing, the size cap, clearing, and recovery from a malformed value.
 */
#include "catalogo/busquedas_recientes.h"

#include <gtest/gtest.h>

namespace {

using catalogo::Json;

TEST(BusquedasRecientes, GuardarListarYBorrar) {
  Json b;  // missing setting
  EXPECT_TRUE(busquedas::lista(b, "a").empty());
  struct Paso {
    const char* acc;
    const char* txt;
    bool guardada;
  };
  // One character left after trimming is refused; "ß" counts as one despite its two UTF-8 bytes.
  for (const auto& p : {Paso{"a", " x ", false}, Paso{"a", "la casa", true}, Paso{"a", "  Matrix ", true},
                        Paso{"b", "otra cuenta", true}, Paso{"a", "LA CASA", true}, Paso{"a", "ß", false}}) {
    EXPECT_EQ(busquedas::guardar(b, p.acc, p.txt), p.guardada) << p.txt;
  }
  // "LA CASA" replaced "la casa", ignoring case, and moved to the front.
  EXPECT_EQ(busquedas::lista(b, "a"), (std::vector<std::string>{"LA CASA", "Matrix"}));
  EXPECT_EQ(busquedas::lista(b, "b"), (std::vector<std::string>{"otra cuenta"}));
  for (int i = 0; i < 9; ++i) busquedas::guardar(b, "a", "texto " + std::to_string(i));
  const auto l = busquedas::lista(b, "a");
  ASSERT_EQ(l.size(), busquedas::MAX);
  EXPECT_EQ(l.front(), "texto 8");
  // Nine saves against a cap of eight push out "texto 0" and both older searches.
  EXPECT_EQ(l.back(), "texto 1");
  EXPECT_TRUE(busquedas::borrar(b, "a"));
  EXPECT_FALSE(busquedas::borrar(b, "a"));
  EXPECT_TRUE(busquedas::lista(b, "a").empty());
  EXPECT_EQ(busquedas::lista(b, "b").size(), 1u);
  // A setting of the wrong JSON type is overwritten by the save.
  Json roto = "texto";
  EXPECT_TRUE(busquedas::guardar(roto, "a", "ok"));
  EXPECT_EQ(busquedas::lista(roto, "a"), (std::vector<std::string>{"ok"}));
}

}  // namespace
