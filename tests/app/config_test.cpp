/*
 * Checks a settings document in which some keys belong to a profile and others to the whole
 * household. A write of a profile key goes to the active profile's box under "por_perfil", or to
 * the box "_" when no listed profile is active; a read looks in that box first and then at the top
 * level. The active profile is itself a key of the document, so setting "perfil" changes what
 * later reads and writes reach. Most cases build a document from JSON text, act on it and compare
 * the result.
 */
#include "app/config.h"

#include <gtest/gtest.h>

#include <stdexcept>

using Json = app::CfgPerfil::Json;

namespace {

app::CfgPerfil cfg(const char* json) { return app::CfgPerfil(Json::parse(json)); }

TEST(CfgPerfil, EscriturasPorPerfil) {
  struct Caso {
    const char* nombre;
    const char* antes;
    const char* clave;
    Json valor;
    const char* despues;
  };
  // With "p1" active and listed, the write creates the box "p1" and leaves the top-level "sonidos"
  // at true. "p3" is not in the list, so its write goes to "_", as it does for a null or empty
  // profile. "volumen" is shared and gets no box even with "p2" active.
  const std::vector<Caso> casos = {
      {"documento vacío, perfil principal", "{}", "sonidos", false, R"({"por_perfil":{"_":{"sonidos":false}}})"},
      {"perfil sin caja", R"({"sonidos":true,"perfil":"p1","perfiles":[{"id":"p1","nombre":"A"},{"id":"p2","nombre":"B"}]})", "sonidos", false,
       R"({"sonidos":true,"perfil":"p1","perfiles":[{"id":"p1","nombre":"A"},{"id":"p2","nombre":"B"}],"por_perfil":{"p1":{"sonidos":false}}})"},
      {"perfil que no está en la lista va a _", R"({"perfil":"p3","perfiles":[{"id":"p1","nombre":"A"},{"id":"p2","nombre":"B"}]})", "sonidos", false,
       R"({"perfil":"p3","perfiles":[{"id":"p1","nombre":"A"},{"id":"p2","nombre":"B"}],"por_perfil":{"_":{"sonidos":false}}})"},
      {"perfil nulo va a _", R"({"perfil":null})", "aspecto", "4:3", R"({"perfil":null,"por_perfil":{"_":{"aspecto":"4:3"}}})"},
      {"perfil vacío va a _", R"({"perfil":""})", "aspecto", "4:3", R"({"perfil":"","por_perfil":{"_":{"aspecto":"4:3"}}})"},
      {"clave compartida arriba", R"({"perfil":"p2"})", "volumen", 70, R"({"perfil":"p2","volumen":70})"},
      {"por_perfil que no es mapa se reemplaza", R"({"por_perfil":[1]})", "kuvo", true,
       R"({"por_perfil":{"_":{"kuvo":true}}})"},
      {"caja que no es mapa se reemplaza", R"({"por_perfil":{"_":5}})", "kuvo", true,
       R"({"por_perfil":{"_":{"kuvo":true}}})"},
  };
  for (const auto& c : casos) {
    auto x = cfg(c.antes);
    x.set(c.clave, c.valor);
    // Comparing the dumped text is stricter than comparing values: 70 and 70.0 are equal as JSON
    // numbers but differ here.
    EXPECT_EQ(x.doc().dump(), Json::parse(c.despues).dump()) << c.nombre;
  }
}

TEST(CfgPerfil, LecturasCaenAlHogar) {
  auto x = cfg(R"({"sonidos":true,"perfil":"p1","perfiles":[{"id":"p1","nombre":"A"},{"id":"p2","nombre":"B"}],"por_perfil":{"p2":{"sonidos":false}}})");
  EXPECT_EQ(x.at("sonidos"), true);
  EXPECT_TRUE(x.contains("sonidos"));
  // Writes to the box of "p1" alone. The top level stays true, which is what the later reads under
  // other profiles depend on.
  x.set("sonidos", false);
  EXPECT_EQ(x.at("sonidos"), false);
  x.set("perfil", "");
  EXPECT_EQ(x.at("sonidos"), true) << "el perfil principal sigue viendo el valor del hogar";
  x.set("perfil", "p2");
  EXPECT_EQ(x.at("sonidos"), false);
  // This profile stays active to the end of the test, so the list written further down lands in
  // the box "_".
  x.set("perfil", "borrado");
  EXPECT_EQ(x.at("sonidos"), true) << "un perfil que ya no existe ve el hogar";

  // Neither the box nor the top level has these keys. at() throws then, while get() returns null
  // or the default it was given, without failing.
  EXPECT_THROW(x.at("kuvo"), std::out_of_range);
  EXPECT_THROW(x.at("volumen"), std::out_of_range);
  EXPECT_EQ(x.get("kuvo"), Json());
  EXPECT_EQ(x.get("volumen", 50), 50);
  EXPECT_FALSE(x.contains("kuvo"));

  // A read hands out the stored value itself.
  x.set("recordatorios", Json::array());
  x.at("recordatorios").push_back("k1");
  EXPECT_EQ(x.doc()["por_perfil"]["_"]["recordatorios"], Json::parse(R"(["k1"])"))
      << "un perfil que ya no existe escribe en la caja del principal";
}

TEST(CfgPerfil, SetdefaultYPop) {
  auto x = cfg(R"({"aspecto":"16:9"})");
  // A value visible from the top level counts as present, so nothing is written. Only a key
  // missing from both places, like "pip_pos" next, has its default stored, and in the box.
  EXPECT_EQ(x.setdefault("aspecto", "auto"), "16:9");
  EXPECT_FALSE(x.doc().contains("por_perfil")) << "el valor del hogar basta";
  EXPECT_EQ(x.setdefault("pip_pos", "se"), "se");
  EXPECT_EQ(x.doc()["por_perfil"]["_"]["pip_pos"], "se");

  // The box now holds "4:3" over the top level's "16:9". Each pop removes the value currently
  // visible, so the first uncovers "16:9" and the second takes that out too; the third finds
  // nothing and needs a default to avoid throwing.
  x.set("aspecto", "4:3");
  EXPECT_EQ(x.pop("aspecto"), "4:3");
  EXPECT_EQ(x.at("aspecto"), "16:9") << "se vuelve a ver el valor del hogar";
  EXPECT_EQ(x.pop("aspecto"), "16:9");
  EXPECT_FALSE(x.doc().contains("aspecto"));
  EXPECT_EQ(x.pop("aspecto", "nada"), "nada");
  EXPECT_THROW(x.pop("aspecto"), std::out_of_range);

  // The plain erase touches only the top level.
  x.set("kuvo", true);
  // doc() bypasses the profile rules: this adds a top-level false beside the true in the box, and
  // the erase then removes only the former.
  x.doc()["kuvo"] = false;
  x.doc().erase("kuvo");
  EXPECT_EQ(x.at("kuvo"), true);
}

TEST(CfgPerfil, MigrarRecordatorios) {
  struct Caso {
    const char* nombre;
    const char* antes;
    bool resultado;
    const char* despues;
  };
  // The old top-level list moves into "_", unless that box already has one, which then wins: "b"
  // stays and "a" is dropped. A value that is not a list is discarded, leaving an empty box, and
  // still counts as a change. Null is left in place and reports none.
  const std::vector<Caso> casos = {
      {"lista sin caja", R"({"recordatorios":["a"],"perfil":"p1"})", true,
       R"({"perfil":"p1","por_perfil":{"_":{"recordatorios":["a"]}}})"},
      {"la caja ya tiene", R"({"recordatorios":["a"],"por_perfil":{"_":{"recordatorios":["b"]}}})", true,
       R"({"por_perfil":{"_":{"recordatorios":["b"]}}})"},
      {"no es lista", R"({"recordatorios":"a"})", true, R"({"por_perfil":{"_":{}}})"},
      {"nulo se queda", R"({"recordatorios":null})", false, R"({"recordatorios":null})"},
      {"nada que mover", R"({"x":1})", false, R"({"x":1})"},
  };
  for (const auto& c : casos) {
    auto x = cfg(c.antes);
    EXPECT_EQ(x.migrar_recordatorios(), c.resultado) << c.nombre;
    EXPECT_EQ(x.doc().dump(), Json::parse(c.despues).dump()) << c.nombre;
    // Where the first call returned true it took the top-level key out, so a repeat must find
    // nothing to move.
    EXPECT_FALSE(x.migrar_recordatorios() && c.resultado) << "la segunda vez no hay nada: " << c.nombre;
  }
}

}  // namespace
