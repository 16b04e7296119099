/*
 * Checks the theme table, how a theme is laid over a palette, how the saved choice is read back
 * and where a crest is looked up. The table checks run over temas::TEMAS itself, so a new theme is
 * covered without changing them, while the palette cases fix chosen colours by value. The disk
 * cases write small files into a temporary folder of their own and pass its path to the code, so
 * the tests share no state and need no order.
 */
#include "mascaras/temas.h"
#include "soporte/carpeta_temporal.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <optional>
#include <regex>
#include <set>
#include <string>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

using Paleta = std::map<std::string, std::string>;


// Binary mode keeps bytes such as 0xFF as given, and the stream closes on return, so the text is
// on disk before it is read.
void escribir(const fs::path& p, const std::string& texto) {
  std::ofstream f(p, std::ios::binary);
  f << texto;
}

// Every theme can be found by its id and gives aplicar a whole palette: each role once, each a
// colour.
TEST(Temas, CadaTemaEsUnaPaletaCompleta) {
  const std::regex hex("#[0-9A-F]{6}");
  std::set<std::string_view> vistos;
  for (const temas::Tema& t : temas::TEMAS) {
    EXPECT_TRUE(vistos.insert(t.id).second) << "id repetido " << t.id;
    EXPECT_TRUE(temas::existe(t.id)) << t.id;
    EXPECT_GE(t.siglas.size(), 1u) << t.id;
    EXPECT_LE(t.siglas.size(), 4u) << t.id;
    std::set<std::string_view> roles;
    for (const auto& c : t.c) {
      EXPECT_TRUE(roles.insert(c.rol).second) << t.id << " repite " << c.rol;
      EXPECT_TRUE(std::regex_match(std::string(c.valor), hex)) << t.id << " " << c.rol;
    }
    // Together with the check for repeated roles, the equal count catches a theme that lacks a
    // role the first one has.
    EXPECT_EQ(roles.size(), temas::TEMAS[0].c.size()) << t.id;
  }
  EXPECT_TRUE(temas::existe(temas::DEFECTO));
  EXPECT_FALSE(temas::existe("no_es_un_tema"));
}

TEST(Temas, AplicarEscribeSemanticosTemaYError) {
  struct Caso {
    std::string id;
    std::map<std::string, std::string> espera;
  };
  const std::vector<Caso> casos = {
      {"colocolo", {{"rojo", "#F2F2F2"}, {"sobre", "#111111"}, {"bg", "#0E0E0F"}}},
      {"boca", {{"rojo", "#F3B229"}, {"t3", "#737E9C"}, {"azul_sel", "#152A5C"}}},
      // Unknown ids take the default theme's colours.
      {"no-existe", {{"rojo", "#2EC4B6"}, {"bg", "#121417"}, {"t3", "#7A838E"}}},
      {"", {{"rojo", "#2EC4B6"}, {"sobre", "#0A1F1C"}}},
  };
  for (const auto& caso : casos) {
    // envivo and error start with values that aplicar must replace; negro and propio belong to no
    // theme and must survive.
    Paleta C = {{"negro", "#000000"}, {"envivo", "#123456"}, {"error", "#ABCDEF"},
                {"propio", "#010203"}};
    temas::aplicar(C, caso.id);
    for (const auto& [k, v] : caso.espera) EXPECT_EQ(C[k], v) << caso.id << " " << k;
    EXPECT_EQ(C["negro"], "#000000") << caso.id;
    EXPECT_EQ(C["propio"], "#010203") << caso.id;
    EXPECT_EQ(C["error"], "#F26D6D") << caso.id;
    EXPECT_EQ(C["envivo"], "#D62838") << caso.id;
    EXPECT_EQ(C["envivo_t"], "#FFFFFF") << caso.id;
    EXPECT_EQ(C["verde"], "#2FBF71") << caso.id;
    EXPECT_EQ(C["baja"], "#E65050") << caso.id;
    EXPECT_EQ(C["ambar"], "#E8BE46") << caso.id;
    EXPECT_EQ(C["tinta"], "#0C0E10") << caso.id;
    // Six fixed colours, thirteen from the theme, and three that were there before and are in
    // neither group: negro, propio and error. A stray key would change the total.
    EXPECT_EQ(C.size(), 6u + 13u + 3u) << caso.id;
  }
}

TEST(Temas, AplicarSobreUnaPaletaYaTematizadaLaCambiaEntera) {
  Paleta C;
  // A role that only the first theme set would survive the second call, so the result is compared
  // with a palette that never saw the first.
  temas::aplicar(C, "realmadrid");
  temas::aplicar(C, "galaxia");
  Paleta solo;
  temas::aplicar(solo, "galaxia");
  EXPECT_EQ(C, solo);
}

TEST(Temas, TemaGuardado) {
  struct Caso {
    const char* nombre;
    std::optional<std::string> config;
    std::optional<std::string> bak;
    std::string espera;
  };
  // The copy is used when config.json is absent, does not parse, has a root that is not an object,
  // or holds a list or object as its theme. When the file gives a simple value or no theme at all,
  // that answer stands, and anything but a known id becomes grafito.
  const std::vector<Caso> casos = {
      {"sin archivos", std::nullopt, std::nullopt, "grafito"},
      {"tema valido", R"({"tema": "river"})", std::nullopt, "river"},
      {"id desconocido no consulta la copia", R"({"tema": "marte"})", R"({"tema": "boca"})",
       "grafito"},
      {"sin miembro tema", R"({"otro": 1})", R"({"tema": "boca"})", "grafito"},
      {"json roto usa la copia", "{\"tema\": ", R"({"tema": "boca"})", "boca"},
      {"raiz lista usa la copia", R"(["river"])", R"({"tema": "boca"})", "boca"},
      {"numero", R"({"tema": 5})", R"({"tema": "boca"})", "grafito"},
      {"booleano", R"({"tema": true})", R"({"tema": "boca"})", "grafito"},
      {"nulo", R"({"tema": null})", R"({"tema": "boca"})", "grafito"},
      {"lista usa la copia", R"({"tema": ["river"]})", R"({"tema": "boca"})", "boca"},
      {"objeto usa la copia", R"({"tema": {"id": "river"}})", R"({"tema": "boca"})", "boca"},
      {"solo la copia", std::nullopt, R"({"tema": "mafia"})", "mafia"},
      // A bad byte is mended where the settings are read, so it costs only its own text.
      {"utf8 invalido en otro texto se repara", "{\"x\": \"\xff\", \"tema\": \"river\"}", R"({"tema": "boca"})",
       "river"},
      {"utf8 invalido en el tema no es un tema", "{\"tema\": \"\xff\"}", R"({"tema": "boca"})", "grafito"},
      {"ambos rotos", "x", "y", "grafito"},
      {"mayusculas no valen", R"({"tema": "River"})", std::nullopt, "grafito"},
  };
  for (const auto& caso : casos) {
    CarpetaTemporal dir;
    fs::path cfg = dir.ruta() / "config.json";
    if (caso.config) escribir(cfg, *caso.config);
    if (caso.bak) escribir(dir.ruta() / "config.json.bak", *caso.bak);
    EXPECT_EQ(temas::tema_guardado(cfg), caso.espera) << caso.nombre;
  }
}

TEST(Temas, Escudo) {
  CarpetaTemporal dir;
  fs::create_directories(dir.ruta() / "skins");
  // One letter is no picture, so the lookup goes by the file's presence and not its content.
  escribir(dir.ruta() / "skins" / "boca.png", "x");
  // This is the file that skins/../secreto.png would reach, so the refusal below comes from the id
  // itself and not from the lack of a file.
  escribir(dir.ruta() / "secreto.png", "x");
  auto e = temas::escudo(dir.ruta(), "boca");
  ASSERT_TRUE(e.has_value());
  EXPECT_EQ(*e, dir.ruta() / "skins" / "boca.png");
  EXPECT_FALSE(temas::escudo(dir.ruta(), "river").has_value());
  // An id is a file name made of lower-case letters and digits, never a path.
  EXPECT_FALSE(temas::escudo(dir.ruta(), "../secreto").has_value());
  EXPECT_FALSE(temas::escudo(dir.ruta(), "").has_value());
}

}  // namespace
